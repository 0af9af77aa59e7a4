#pragma once

#include "platform/core/Range.h"
#include "platform/core/URL.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/ScrollView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace text {
class Font;
class LayoutManager;
class TextContainer;
class TextStorage;
}

namespace ui {

class TextView;

// All optional, on top of the scroll view's callbacks.
class TextViewDelegate : public ScrollViewDelegate {
public:
    // A tap on a link: true lets the text view open the URL.
    virtual bool textViewShouldInteractWithURL(TextView&, core::URL const&, core::Range /*characterRange*/)
    {
        return true;
    }
    virtual void textViewDidChangeSelection(TextView&) { }
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual bool textViewShouldChangeTextInRange(TextView&, core::Range, std::u16string const&) { return true; }
    virtual void textViewDidChange(TextView&) { }
};

// A place in the text, as a UTF-16 offset from its beginning.
struct TextPosition {
    std::size_t offset = 0;
    bool operator==(TextPosition const&) const = default;
};

// From start up to end; never reversed.
struct TextRange {
    TextPosition start;
    TextPosition end;
    bool isEmpty() const { return start.offset == end.offset; }
    core::Range range() const { return { start.offset, end.offset - start.offset }; }
};

struct TextSelectionRect {
    gfx::Rect rect;
    bool containsStart = false;
    bool containsEnd = false;
};

// Scrolling styled text over the text engine: a storage, its layout manager
// and one container whose width follows the bounds less the left and right
// insets and whose height is unlimited. The text is drawn at (inset left,
// inset top) in content coordinates, and each layout pass sets the content
// size to (bounds width, used height + top and bottom insets). Links are
// drawn in the link colour, answer taps through the delegate and long
// presses through startLongInteractionWithLinkAtPoint.
class TextView : public ScrollView, public KeyInput {
public:
    TextView();
    explicit TextView(gfx::Rect frame);
    // Shows the given container's layout manager and storage instead of its
    // own (null: its own).
    TextView(gfx::Rect frame, std::shared_ptr<text::TextContainer> container);
    ~TextView() override;
    void didInit();

    // --- The text
    text::AttributedString attributedText() const;
    // The width given and the height the whole text needs at that width,
    // insets included.
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void setAttributedText(text::AttributedString const& string);
    std::u16string const& string() const;
    // The text as UTF-8.
    std::string text() const;
    // Plain text takes the view's font and text colour.
    void setText(std::string_view utf8);
    bool hasText() const override;
    std::shared_ptr<text::Font const> font() const;
    void setFont(std::shared_ptr<text::Font const> font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);

    // A given container's storage is kept alive by whoever made it.
    text::TextStorage& textStorage() const;
    text::LayoutManager& layoutManager() const { return *m_layoutManager; }
    text::TextContainer& textContainer() const { return *m_container; }
    std::shared_ptr<text::TextContainer> const& textContainerHandle() const { return m_container; }

    gfx::EdgeInsets textContainerInset() const { return m_textContainerInset; }
    virtual void setTextContainerInset(gfx::EdgeInsets inset);
    // The colour links are drawn in; the tint colour when none is set.
    std::optional<gfx::Color> linkTextColor() const { return m_linkColor; }
    void setLinkTextColor(std::optional<gfx::Color> color);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }

    // --- Selection and text positions
    core::Range selectedRange() const { return m_selectedRange; }
    // Clamped to the text.
    void setSelectedRange(core::Range range);
    TextPosition beginningOfDocument() const { return { 0 }; }
    TextPosition endOfDocument() const;
    // None when the result lies outside the text.
    std::optional<TextPosition> positionFrom(TextPosition position, long offset) const;
    // Ordered; none when a position lies outside the text.
    std::optional<TextRange> textRange(TextPosition from, TextPosition to) const;
    long offset(TextPosition from, TextPosition to) const { return long(to.offset) - long(from.offset); }
    // One rect per line the range touches, in the text view's coordinates.
    std::vector<TextSelectionRect> selectionRects(TextRange range);
    // The first line's rect; the null rect for a range outside the text.
    gfx::Rect firstRect(TextRange range);
    // The insertion point nearest the point (text view coordinates).
    TextPosition closestPosition(gfx::Point point);
    // The character under a point of the text view, or NotFound.
    std::size_t characterIndexAtPoint(gfx::Point point);

    // Scrolls the least that shows the range's first line.
    void scrollRangeToVisible(core::Range range);

    // --- Editing (when editable and first responder)
    void insertText(std::u16string const& text) override;
    void deleteBackward() override;
    bool acceptsKeys() const override { return m_editable; }
    // Read-only text becomes first responder to show a selection.
    bool canBecomeFirstResponder() const override { return m_editable || m_selectable; }
    // The edit menu's "copy:" and "selectAll:" over the selection.
    bool canPerformAction(std::string_view action, void const* sender) const override;
    void performAction(std::string_view action, void const* sender) override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    std::shared_ptr<TextViewDelegate> textViewDelegate() const { return m_textDelegate.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);

    // A long press on a link. The base shows the link sheet (recorded for
    // tests); subclasses replace it.
    virtual void startLongInteractionWithLinkAtPoint(gfx::Point point);
    std::optional<core::URL> const& linkSheetURLForTesting() const { return m_linkSheetURL; }
    // The link under a point of the text view and its range, if any.
    struct Link {
        core::URL url;
        core::Range range;
    };
    std::optional<Link> linkAtPoint(gfx::Point point);
    // A press held still away from a link: the word under it becomes the
    // selection and the edit menu shows over it.
    void selectWordAtPoint(gfx::Point point);

    void layoutSubviews() override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    std::optional<std::string> displayedText() const override { return text(); }

protected:
    void contentOffsetDidChange() override;
    void boundsSizeDidChange(gfx::Size) override;
    void tintColorDidChange() override;

private:
    void textDidChange();
    void updateContainerSize();
    void updateLinkColor();
    void handleLinkTap(GestureRecognizer& recognizer);
    void handleEditingTap(GestureRecognizer& recognizer);
    void handleLinkLongPress(GestureRecognizer& recognizer);
    void handleSelectionPress(GestureRecognizer& recognizer);
    core::Range visibleCharacterRange();

    std::shared_ptr<text::TextStorage> m_storage; // when the stack is our own
    std::shared_ptr<text::LayoutManager> m_layoutManager;
    std::shared_ptr<text::TextContainer> m_container;
    gfx::EdgeInsets m_textContainerInset { 8, 0, 8, 0 };
    std::shared_ptr<text::Font const> m_font;
    gfx::Color m_textColor = gfx::Color::black();
    std::optional<gfx::Color> m_linkColor;
    bool m_editable = true;
    bool m_selectable = true;
    core::Range m_selectedRange;
    std::weak_ptr<TextViewDelegate> m_textDelegate;
    std::shared_ptr<GestureRecognizer> m_linkTap;
    std::shared_ptr<GestureRecognizer> m_linkLongPress;
    std::shared_ptr<GestureRecognizer> m_selectionPress;
    std::shared_ptr<GestureRecognizer> m_editingTap;
    std::optional<core::URL> m_linkSheetURL;
};

}
