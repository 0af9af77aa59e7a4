#pragma once

#include <vector>

namespace text {

// The platform's text alignment numbers.
enum class TextAlignment : int { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class LineBreakMode : int {
    WordWrapping = 0,
    CharWrapping = 1,
    Clipping = 2,
    TruncatingHead = 3,
    TruncatingTail = 4,
    TruncatingMiddle = 5,
};

// The platform's writing direction numbers; natural takes the direction of
// the paragraph's first strong character.
enum class WritingDirection : int { Natural = -1, LeftToRight = 0, RightToLeft = 1 };

struct TextTab {
    TextAlignment alignment = TextAlignment::Left;
    double location = 0;
    bool operator==(TextTab const&) const = default;
};

// Paragraph settings, a value: copy it, change the copy, put the copy in the
// attributes. The defaults are the platform's (natural alignment, no indents
// or spacing, word wrapping, twelve left tabs 28 points apart).
class ParagraphStyle {
public:
    ParagraphStyle();
    static ParagraphStyle const& defaultStyle();

    TextAlignment alignment() const { return m_alignment; }
    void setAlignment(TextAlignment value) { m_alignment = value; }
    double firstLineHeadIndent() const { return m_firstLineHeadIndent; }
    void setFirstLineHeadIndent(double value) { m_firstLineHeadIndent = value < 0 ? 0 : value; }
    double headIndent() const { return m_headIndent; }
    void setHeadIndent(double value) { m_headIndent = value < 0 ? 0 : value; }
    // Positive: from the leading margin; zero or negative: from the trailing one.
    double tailIndent() const { return m_tailIndent; }
    void setTailIndent(double value) { m_tailIndent = value; }
    // Kept as given, negative too: the typesetter takes a negative value
    // from above the line, never below zero height.
    double lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(double value) { m_lineSpacing = value; }
    double paragraphSpacing() const { return m_paragraphSpacing; }
    void setParagraphSpacing(double value) { m_paragraphSpacing = value < 0 ? 0 : value; }
    double paragraphSpacingBefore() const { return m_paragraphSpacingBefore; }
    void setParagraphSpacingBefore(double value) { m_paragraphSpacingBefore = value < 0 ? 0 : value; }
    // 0 = no limit.
    double minimumLineHeight() const { return m_minimumLineHeight; }
    void setMinimumLineHeight(double value) { m_minimumLineHeight = value < 0 ? 0 : value; }
    double maximumLineHeight() const { return m_maximumLineHeight; }
    void setMaximumLineHeight(double value) { m_maximumLineHeight = value < 0 ? 0 : value; }
    // 0 = the natural height.
    double lineHeightMultiple() const { return m_lineHeightMultiple; }
    void setLineHeightMultiple(double value) { m_lineHeightMultiple = value < 0 ? 0 : value; }
    WritingDirection baseWritingDirection() const { return m_baseWritingDirection; }
    void setBaseWritingDirection(WritingDirection value) { m_baseWritingDirection = value; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode value) { m_lineBreakMode = value; }
    // 0...1.
    float hyphenationFactor() const { return m_hyphenationFactor; }
    void setHyphenationFactor(float value) { m_hyphenationFactor = value < 0 ? 0 : value > 1 ? 1 : value; }
    std::vector<TextTab> const& tabStops() const { return m_ownTabStops ? m_tabStops : defaultTabStops(); }
    void setTabStops(std::vector<TextTab> value);
    // 0 = none: tabs past the last stop advance by one space.
    double defaultTabInterval() const { return m_defaultTabInterval; }
    void setDefaultTabInterval(double value) { m_defaultTabInterval = value < 0 ? 0 : value; }

    bool operator==(ParagraphStyle const&) const = default;

private:
    TextAlignment m_alignment = TextAlignment::Natural;
    double m_firstLineHeadIndent = 0;
    double m_headIndent = 0;
    double m_tailIndent = 0;
    double m_lineSpacing = 0;
    double m_paragraphSpacing = 0;
    double m_paragraphSpacingBefore = 0;
    double m_minimumLineHeight = 0;
    double m_maximumLineHeight = 0;
    double m_lineHeightMultiple = 0;
    LineBreakMode m_lineBreakMode = LineBreakMode::WordWrapping;
    WritingDirection m_baseWritingDirection = WritingDirection::Natural;
    float m_hyphenationFactor = 0;
    // The default stops are shared: every text's style starts as a copy of
    // them, and copying a vector of twelve would allocate each time. A style
    // set to the default stops holds them the same way, so equal styles
    // compare equal.
    static std::vector<TextTab> const& defaultTabStops();
    bool m_ownTabStops = false;
    std::vector<TextTab> m_tabStops;
    double m_defaultTabInterval = 0;
};

namespace ct {

    // Core Text numbers the alignments differently: centre and right swap.
    enum class TextAlignment : int { Left = 0, Right = 1, Center = 2, Justified = 3, Natural = 4 };

    // The platform's own conversion: each alignment to its namesake (a number
    // outside the five gives Left).
    TextAlignment textAlignmentFrom(text::TextAlignment);
    TextAlignment textAlignmentFrom(int platformAlignment);

}

}
