#pragma once

#include "platform/core/Range.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextContainer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace text {

class Font;
class LayoutManager;
class TextContainer;
class TextStorage;

namespace detail {
    struct ShapedParagraph;
    struct PlacedSegment;
    struct LineBox;
}

// Every answer is optional: nullopt means "not answered" and the paragraph
// style decides.
class LayoutManagerDelegate {
public:
    virtual ~LayoutManagerDelegate() = default;
    virtual std::optional<double> lineSpacingAfterGlyphAtIndex(LayoutManager&, std::size_t, gfx::Rect)
    {
        return std::nullopt;
    }
    virtual std::optional<double> paragraphSpacingAfterGlyphAtIndex(LayoutManager&, std::size_t, gfx::Rect)
    {
        return std::nullopt;
    }
    virtual std::optional<double> paragraphSpacingBeforeGlyphAtIndex(LayoutManager&, std::size_t, gfx::Rect)
    {
        return std::nullopt;
    }
    virtual void layoutManagerDidInvalidateLayout(LayoutManager&) { }
    virtual void didCompleteLayoutForTextContainer(LayoutManager&, TextContainer*, bool /*atEnd*/) { }
};

// Lays a text storage out in its containers, one after another, and answers
// the platform's questions about the result. One glyph slot stands for each
// UTF-16 unit, so glyph indexes are character indexes. Layout is lazy and
// contiguous: a question lays text out from the first invalid line up to
// what it needs.
class LayoutManager {
public:
    // Core Text frames share this typesetter with a few rules of their own.
    enum class Mode { TextKit, CoreText };

    explicit LayoutManager(Mode mode = Mode::TextKit);
    ~LayoutManager();
    LayoutManager(LayoutManager const&) = delete;
    LayoutManager& operator=(LayoutManager const&) = delete;

    TextStorage* textStorage() const { return m_storage; }
    void addTextContainer(std::shared_ptr<TextContainer> container);
    void removeTextContainerAtIndex(std::size_t index);
    std::vector<std::shared_ptr<TextContainer>> const& textContainers() const { return m_containers; }
    // Held weakly, as the platform does: the caller keeps it alive.
    void setDelegate(LayoutManagerDelegate* delegate) { m_delegate = delegate; }
    LayoutManagerDelegate* delegate() const { return m_delegate; }
    bool usesFontLeading() const { return m_usesFontLeading; }
    void setUsesFontLeading(bool value);
    // Accepted; layout is contiguous either way.
    void setAllowsNonContiguousLayout(bool) { }

    std::size_t numberOfGlyphs() const;
    core::Range glyphRangeForCharacterRange(core::Range range, core::Range* actualCharacterRange = nullptr) const;
    core::Range characterRangeForGlyphRange(core::Range range, core::Range* actualGlyphRange = nullptr) const;
    std::size_t glyphIndexForCharacterAtIndex(std::size_t index) const;
    std::size_t characterIndexForGlyphAtIndex(std::size_t index) const;

    void ensureLayoutForCharacterRange(core::Range range);
    void ensureLayoutForGlyphRange(core::Range range) { ensureLayoutForCharacterRange(range); }
    void ensureLayoutForTextContainer(TextContainer const& container);
    void invalidateLayoutForCharacterRange(core::Range range, core::Range* actualCharacterRange = nullptr);
    void invalidateGlyphsForCharacterRange(core::Range range, long changeInLength, core::Range* actual = nullptr);

    gfx::Rect usedRectForTextContainer(TextContainer const& container);
    core::Range glyphRangeForTextContainer(TextContainer const& container);
    TextContainer* textContainerForGlyphAtIndex(std::size_t glyph, core::Range* effectiveGlyphRange = nullptr);

    gfx::Rect lineFragmentRectForGlyphAtIndex(std::size_t glyph, core::Range* effectiveGlyphRange = nullptr);
    gfx::Rect lineFragmentUsedRectForGlyphAtIndex(std::size_t glyph, core::Range* effectiveGlyphRange = nullptr);
    gfx::Rect lineFragmentRectForGlyphAtIndexWithoutAdditionalLayout(
        std::size_t glyph, core::Range* effectiveGlyphRange = nullptr) const;
    gfx::Rect lineFragmentUsedRectForGlyphAtIndexWithoutAdditionalLayout(
        std::size_t glyph, core::Range* effectiveGlyphRange = nullptr) const;
    // The glyph's origin on the baseline, relative to its line fragment.
    gfx::Point locationForGlyphAtIndex(std::size_t glyph);
    // The characters the ellipsis hides in the fragment of the glyph, or not found.
    core::Range truncatedGlyphRangeInLineFragmentForGlyphAtIndex(std::size_t glyph);

    using LineFragmentVisitor = std::function<void(
        gfx::Rect rect, gfx::Rect usedRect, TextContainer* container, core::Range glyphRange, bool& stop)>;
    void enumerateLineFragmentsForGlyphRange(core::Range range, LineFragmentVisitor const& visit);

    gfx::Rect extraLineFragmentRect();
    gfx::Rect extraLineFragmentUsedRect();
    TextContainer* extraLineFragmentTextContainer();

    gfx::Rect boundingRectForGlyphRange(core::Range range, TextContainer const& container);
    std::size_t glyphIndexForPoint(gfx::Point point, TextContainer const& container, double* fraction = nullptr);
    std::size_t characterIndexForPoint(gfx::Point point, TextContainer const& container, double* fraction = nullptr);
    using RectVisitor = std::function<void(gfx::Rect rect, bool& stop)>;
    void enumerateEnclosingRectsForGlyphRange(
        core::Range range, TextContainer const& container, RectVisitor const& visit);

    void drawBackgroundForGlyphRange(core::Range range, gfx::Point origin, gfx::Canvas& canvas);
    void drawGlyphsForGlyphRange(core::Range range, gfx::Point origin, gfx::Canvas& canvas);
    // Text views draw links in their link colour over the run's own; none
    // (the default) draws every run in its own colour.
    std::optional<gfx::Color> linkForegroundColor() const { return m_linkColor; }
    void setLinkForegroundColor(std::optional<gfx::Color> color) { m_linkColor = color; }

    // For the storage: an edit to process, and the storage going away. An
    // edit of attributes alone keeps the lines of every paragraph whose
    // glyphs and line breaks it cannot change (colours, underlines, links):
    // only what is drawn changes.
    void processEditing(TextStorage& storage, unsigned mask, core::Range newRange, long changeInLength);
    void setTextStorage(TextStorage* storage);
    // For containers: their size or exclusions changed.
    void textContainerChangedGeometry(TextContainer const& container);

    // One line fragment of the layout: what the queries and the Core Text
    // facade read.
    struct Fragment {
        std::size_t container = 0;
        std::size_t start = 0; // characters
        std::size_t length = 0;
        gfx::Rect rect;
        gfx::Rect usedRect;
        double baseline = 0; // y in the container
        double glyphX = 0; // x of the first glyph's origin in the container
        double usedWidth = 0; // glyphs without trailing white space
        double justify = 0; // extra advance of each white space inside the fragment
        double ascent = 0; // of the tallest face, as placed
        double descent = 0; // positive
        double leading = 0;
        std::size_t line = 0; // fragments of one line share it
        std::size_t visibleEnd = 0; // characters before it are drawn
        std::size_t resumeAt = 0; // and those from here (after an ellipsis at the head or middle)
        bool ellipsis = false;
        double ellipsisWidth = 0;
        std::uint32_t ellipsisGlyph = 0;
        double ellipsisX = 0; // in the container
        std::shared_ptr<Font const> ellipsisFont;
        // A word broken inside ends the fragment in a hyphen, after its last
        // glyph (the used width holds it).
        std::shared_ptr<Font const> hyphenFont;
        std::uint32_t hyphenGlyph = 0;
        double lineBottom = 0; // where the next line starts
        std::size_t lineInContainer = 0;
        std::vector<std::pair<std::uint32_t, float>> tabs; // tab characters' advances on this line
    };
    std::vector<Fragment> const& fragmentsForTesting() const { return m_fragments; }
    // Lines laid out since the manager was made, again or not: an edit that
    // only recolours lays none out.
    std::size_t linesLaidOutForTesting() const { return m_linesLaidOut; }
    // Lays out everything and answers the fragments (the Core Text facade).
    std::vector<Fragment> const& layOutAll();
    // Empties this thread's cache of shaped words.
    static void clearWordCacheForTesting();
    // Empties this thread's cache of shaped paragraphs.
    static void clearParagraphCacheForTesting();

private:
    struct State {
        std::size_t next = 0; // first character not laid out
        std::size_t container = 0;
        double y = 0;
        std::size_t linesInContainer = 0;
        std::size_t lineCount = 0;
        bool done = false;
    };

    void invalidateFrom(std::size_t characterIndex, bool dropShapes);
    void attributesEdited(core::Range range);
    void notifyInvalidated();
    // Lays out lines until pred answers true or everything is laid out.
    void layOutUntil(std::function<bool()> const& pred);
    bool layOutNextLine();
    // The steps of a line: the room it fits in (false when the container has
    // none left), what each free segment takes, and its fragments.
    bool placeLine(detail::LineBox& line);
    bool findSegments(detail::LineBox& line, double left, double right);
    std::size_t fillSegments(detail::LineBox const& line); // the line's end in its paragraph
    void appendFragments(detail::LineBox const& line);
    // Moves on to the next container, or ends the layout after the last; answers
    // whether layout goes on.
    bool containerFilled(TextContainer& c);
    void finishLayout();
    detail::ShapedParagraph const* paragraphAt(std::size_t characterIndex);
    std::size_t fragmentIndexForGlyph(std::size_t glyph) const; // NotFound when none
    Fragment const* fragmentForGlyph(std::size_t glyph, core::Range* effective) const;
    // Caret x of each character boundary of the fragment (start..end), in the container.
    void caretPositions(Fragment const& f, detail::ShapedParagraph const& p, std::vector<double>& out) const;
    // Where each character of the fragment is drawn, in the container: the
    // left edge of its box (a cluster's box on its first unit, the rest
    // empty) and its width. Right-to-left runs are in visual order.
    void glyphBoxes(Fragment const& f, detail::ShapedParagraph const& p, std::vector<double>& left,
        std::vector<double>& width) const;
    // The x-extents [a, b) of the fragment's characters covers, left to
    // right: one for a line of one direction, one per visual piece otherwise.
    void rangeSpans(Fragment const& f, detail::ShapedParagraph const& p, std::size_t a, std::size_t b,
        std::vector<std::pair<double, double>>& out) const;
    void truncate(Fragment& f, detail::ShapedParagraph const& p, double available, LineBreakMode mode);
    void layOutContainer(std::size_t index);
    std::size_t containerIndex(TextContainer const& container) const; // NotFound when not ours

    Mode m_mode;
    TextStorage* m_storage = nullptr;
    std::vector<std::shared_ptr<TextContainer>> m_containers;
    LayoutManagerDelegate* m_delegate = nullptr;
    bool m_usesFontLeading = true;
    std::optional<gfx::Color> m_linkColor;

    // By start: a text has a few paragraphs, shaped in order, so a sorted
    // vector holds them without a node each.
    std::vector<detail::ShapedParagraph> m_paragraphs;
    std::vector<Fragment> m_fragments;
    State m_state;
    bool m_hasExtra = false;
    std::size_t m_extraContainer = 0;
    gfx::Rect m_extraRect;
    gfx::Rect m_extraUsedRect;
    bool m_inLayout = false;
    bool m_invalidatedDuringLayout = false;
    std::size_t m_linesLaidOut = 0;
    std::vector<TextContainer::Segment> m_segments; // a line's free segments, kept between lines
    std::vector<detail::PlacedSegment> m_placed; // what a line's segments take, kept between lines
};

}
