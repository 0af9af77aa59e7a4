/*
 * Shows, selects and edits attributed text inside a scroll view, using a text storage, a layout
 * manager and a container. Changes made through the view go into the storage and then request
 * layout and display; layout turns the laid-out height into the scrollable content size, and
 * drawing covers just the lines near the visible band. Touches reach the view through four
 * recognizers that didInit installs, whose handlers turn a point into a character index, a link or
 * a word. The layout manager works in container coordinates, so points have the text inset
 * subtracted on the way in and rects have it added on the way out. didInit needs the view to be
 * owned by a shared_ptr already.
 */
#include "platform/ui/TextView.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/core/TextBoundaries.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Application.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Pasteboard.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    // Lines this far outside the visible band are drawn too, so a short
    // scroll shows text before the next display pass.
    constexpr double drawMargin = 256;

    // A link attribute may hold a URL or a plain string. A string that does not parse gives
    // nullopt, and linkAtPoint then treats the text as having no link.
    std::optional<core::URL> urlOf(text::AttributeValue const& value)
    {
        if (auto url = value.url())
            return url;
        if (auto const* s = value.string())
            return core::URL::parse(*s);
        return std::nullopt;
    }

    // The text interaction's recognizers begin only over a link, and never
    // keep the view's other recognizers from theirs.
    template<typename Base> class LinkRecognizer : public Base {
    public:
        // The view holds its recognizers, so they refer back to it weakly; a shared pointer here
        // would keep both alive for good.
        LinkRecognizer(std::weak_ptr<TextView> view, GestureRecognizer::Action action)
            : Base(std::move(action))
            , m_textView(std::move(view))
        {
        }
        std::string className() const override { return "TextInteractionRecognizer"; }
        bool shouldBegin() override
        {
            auto view = m_textView.lock();
            // The this-> is needed because locationInView comes from a base that depends on the
            // template parameter, where a bare name is not looked up.
            return view && view->linkAtPoint(this->locationInView(view.get())).has_value();
        }
        bool canPreventGestureRecognizer(GestureRecognizer const&) const override { return false; }

    private:
        std::weak_ptr<TextView> m_textView;
    };

    // The selection's press begins away from links (theirs is above), and
    // once held it keeps the scroll view's pan from taking the finger.
    class SelectionRecognizer : public LongPressGestureRecognizer {
    public:
        SelectionRecognizer(std::weak_ptr<TextView> view, GestureRecognizer::Action action)
            : LongPressGestureRecognizer(std::move(action))
            , m_textView(std::move(view))
        {
        }
        std::string className() const override { return "TextSelectionRecognizer"; }
        bool shouldBegin() override
        {
            // A view that is already gone locks to null and the press is declined. Empty text is
            // declined too, as there is no word to select.
            auto view = m_textView.lock();
            return view && view->isSelectable() && view->hasText()
                && !view->linkAtPoint(locationInView(view.get())).has_value();
        }

    private:
        std::weak_ptr<TextView> m_textView;
    };

    // A tap on editable text away from its links: the caret goes there.
    class EditingTapRecognizer : public TapGestureRecognizer {
    public:
        EditingTapRecognizer(std::weak_ptr<TextView> view, GestureRecognizer::Action action)
            : TapGestureRecognizer(std::move(action))
            , m_textView(std::move(view))
        {
        }
        std::string className() const override { return "TextEditingTapRecognizer"; }
        bool shouldBegin() override
        {
            auto view = m_textView.lock();
            // Unlike the selection press, this does not ask for text, so a tap on an empty
            // editable view can still start editing.
            return view && view->isEditable() && !view->linkAtPoint(locationInView(view.get())).has_value();
        }
        bool canPreventGestureRecognizer(GestureRecognizer const&) const override { return false; }

    private:
        std::weak_ptr<TextView> m_textView;
    };

    // How far either side of a press the word is looked for.
    constexpr std::size_t wordWindow = 64;
}

TextView::TextView()
    : TextView(gfx::Rect {})
{
}

// A null container tells the main constructor to build the whole text system itself.
TextView::TextView(gfx::Rect frame)
    : TextView(frame, nullptr)
{
}

// Takes over a caller's container if it is already wired to a layout manager and a storage, and
// otherwise builds the missing pieces. m_storage is filled just in the second case; in the first
// the view itself holds no owning pointer to the storage.
TextView::TextView(gfx::Rect frame, std::shared_ptr<text::TextContainer> container)
    : ScrollView(frame)
    , m_container(std::move(container))
{
    setOpaque(false);
    if (m_container && m_container->layoutManager() && m_container->layoutManager()->textStorage()) {
        // The storage keeps its layout managers; ours are found from the container.
        auto* storage = m_container->layoutManager()->textStorage();
        // The container gives out a plain pointer, so the storage's list is searched for the
        // shared pointer to the same object, which lets the view share ownership.
        for (auto const& lm : storage->layoutManagers())
            if (lm.get() == m_container->layoutManager())
                m_layoutManager = lm;
    }
    // Also reached when a container was passed without a complete chain behind it. That container
    // is kept and attached to the new layout manager.
    if (!m_layoutManager) {
        m_storage = std::make_shared<text::TextStorage>();
        m_layoutManager = std::make_shared<text::LayoutManager>();
        m_storage->addLayoutManager(m_layoutManager);
        if (!m_container)
            m_container = std::make_shared<text::TextContainer>();
        // Set just on this path: a container that came fully wired keeps its own tracking flags,
        // and updateContainerSize respects them.
        m_container->setWidthTracksTextView(true);
        m_layoutManager->addTextContainer(m_container);
    }
}

TextView::~TextView() = default;

// Separate from the constructor because shared_from_this fails until a shared_ptr owns the object.
void TextView::didInit()
{
    ScrollView::didInit();
    std::weak_ptr<TextView> weak = std::static_pointer_cast<TextView>(shared_from_this());
    // The callback captures the weak pointer rather than this, so a recognizer that outlives the
    // view does nothing instead of reaching a destroyed object.
    m_linkTap = core::make<LinkRecognizer<TapGestureRecognizer>>(weak, [weak](GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleLinkTap(r);
    });
    addGestureRecognizer(m_linkTap);
    m_linkLongPress = core::make<LinkRecognizer<LongPressGestureRecognizer>>(weak, [weak](GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleLinkLongPress(r);
    });
    addGestureRecognizer(m_linkLongPress);
    // A press held on a link is the long press's, never also a tap.
    m_linkTap->requireGestureRecognizerToFail(m_linkLongPress);
    m_selectionPress = core::make<SelectionRecognizer>(weak, [weak](GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleSelectionPress(r);
    });
    addGestureRecognizer(m_selectionPress);
    m_editingTap = core::make<EditingTapRecognizer>(weak, [weak](GestureRecognizer& r) {
        if (auto self = weak.lock())
            self->handleEditingTap(r);
    });
    addGestureRecognizer(m_editingTap);
    // The container gets its width and the links their colour here, so both are set before the
    // first layout and drawing.
    updateContainerSize();
    updateLinkColor();
}

// --- The text

text::TextStorage& TextView::textStorage() const { return *m_layoutManager->textStorage(); }

text::AttributedString TextView::attributedText() const { return textStorage().attributedString(); }

// Replaces the whole text and collapses the selection to a caret, pulled back if the new text is
// shorter: a caret at 10 with a new text of 4 units ends at 4. The delegate is not called from
// here.
void TextView::setAttributedText(text::AttributedString const& string)
{
    UI_MAIN_THREAD();
    textStorage().setAttributedString(string);
    m_selectedRange = { std::min(m_selectedRange.location, string.length()), 0 };
    textDidChange();
}

std::u16string const& TextView::string() const { return textStorage().string(); }

std::string TextView::text() const { return core::fromU16(string()); }

// The new text gets one font and one colour throughout, so attributes of the old text, links
// included, are gone afterwards.
void TextView::setText(std::string_view utf8)
{
    text::Attributes attributes;
    attributes[std::string(text::attr::Font)] = text::AttributeValue(font());
    attributes[std::string(text::attr::ForegroundColor)] = text::AttributeValue(m_textColor);
    setAttributedText(text::AttributedString(utf8, std::move(attributes)));
}

bool TextView::hasText() const { return textStorage().length() > 0; }

// Falls back to a 12 point system font that is created on first use and then shared by all views
// without a font of their own.
std::shared_ptr<text::Font const> TextView::font() const
{
    if (m_font)
        return m_font;
    static auto system = std::shared_ptr<text::Font const>(text::Font::systemFont(12));
    return system;
}

void TextView::setFont(std::shared_ptr<text::Font const> font)
{
    m_font = std::move(font);
    // The parameter hides the method, hence this->font(). Going through the method also means that
    // a null argument applies the system font. The attribute covers the full length, so fonts set
    // on single runs are overwritten; with no text, insertText picks the font up later.
    if (hasText())
        textStorage().addAttribute(text::attr::Font, text::AttributeValue(this->font()), { 0, textStorage().length() });
    textDidChange();
}

void TextView::setTextColor(gfx::Color color)
{
    m_textColor = color;
    // As with the font, this recolours the full text and drops colours that single runs had.
    if (hasText())
        textStorage().addAttribute(text::attr::ForegroundColor, color, { 0, textStorage().length() });
    textDidChange();
}

// The common last step of the view's own text and style changes. Both requests are needed: layout
// recomputes the content height, display repaints the glyphs. It does not inform the delegate; the
// editing methods do that themselves.
void TextView::textDidChange()
{
    setNeedsLayout();
    setNeedsDisplay();
}

// The inset narrows the container, so the container is resized first and the layout that follows
// wraps lines at the new width.
void TextView::setTextContainerInset(gfx::EdgeInsets inset)
{
    m_textContainerInset = inset;
    updateContainerSize();
    setNeedsLayout();
    setNeedsDisplay();
}

// Passing nullopt returns the links to the view's tint colour.
void TextView::setLinkTextColor(std::optional<gfx::Color> color)
{
    m_linkColor = color;
    updateLinkColor();
}

void TextView::updateLinkColor()
{
    m_layoutManager->setLinkForegroundColor(m_linkColor ? *m_linkColor : tintColor());
    setNeedsDisplay();
}

void TextView::tintColorDidChange()
{
    ScrollView::tintColorDidChange();
    // An explicit link colour wins, so a new tint changes links just when none was set.
    if (!m_linkColor)
        updateLinkColor();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    // m_editable is already false at this point. The view gives up first responder even if it held
    // it for a selection alone.
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

// --- Geometry

void TextView::updateContainerSize()
{
    // A container that tracks neither dimension keeps the size its owner chose.
    if (!m_container->widthTracksTextView() && !m_container->heightTracksTextView())
        return;
    // Starts from the current size so that an untracked dimension stays as it was. With a width of
    // 320 and insets of 8 on both sides the container becomes 304 wide; bounds smaller than the
    // insets give 0, not a negative size.
    auto size = m_container->size();
    if (m_container->widthTracksTextView())
        size.width = std::max(0.0, bounds().width() - m_textContainerInset.left - m_textContainerInset.right);
    if (m_container->heightTracksTextView())
        size.height = std::max(0.0, bounds().height() - m_textContainerInset.top - m_textContainerInset.bottom);
    // An equal size would still lay the whole text out again.
    if (!(size == m_container->size()))
        m_container->setSize(size);
}

void TextView::boundsSizeDidChange(gfx::Size size)
{
    ScrollView::boundsSizeDidChange(size);
    updateContainerSize();
    setNeedsLayout();
    setNeedsDisplay();
}

void TextView::contentOffsetDidChange()
{
    ScrollView::contentOffsetDidChange();
    // Only the lines near the visible band are drawn.
    setNeedsDisplay();
}

// Measures a copy of the text at a trial width and leaves the live layout alone. The width comes
// back unchanged, and the height is not capped by the one passed in.
gfx::Size TextView::sizeThatFits(gfx::Size size) const
{
    double padding = m_container ? m_container->lineFragmentPadding() : 0;
    // The padding counts twice because each line is indented at both ends. A width of 320 with
    // side insets of 8 and a padding of 5 leaves 320 - 16 - 10 = 294 for the text.
    double inner = std::max(0.0, size.width - m_textContainerInset.left - m_textContainerInset.right - 2 * padding);
    auto string = attributedText();
    double height = 0;
    if (string.length() > 0) {
        // Measured as the layout manager lays it out: with the fonts' line gap.
        auto used = text::StringDrawing::boundingRect(
            string, { inner, 1e7 }, text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading);
        height = used.isNull() ? 0 : used.maxY();
    }
    return { size.width, height + m_textContainerInset.top + m_textContainerInset.bottom };
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // Must come before the used rect is read, because the container's width decides where lines
    // wrap and so how tall the text is. A used rect ending at 200 with insets of 8 above and below
    // gives a content height of 216.
    updateContainerSize();
    auto used = m_layoutManager->usedRectForTextContainer(*m_container);
    double height = used.isNull() ? 0 : used.maxY();
    setContentSize({ bounds().width(), height + m_textContainerInset.top + m_textContainerInset.bottom });
}

// Finds the characters to draw by probing the layout at the top and bottom of the visible band and
// widening the result to whole lines. Empty text returns early, which also keeps length - 1 below
// from wrapping round.
core::Range TextView::visibleCharacterRange()
{
    auto length = textStorage().length();
    if (length == 0)
        return {};
    auto const& c = *m_container;
    // The bounds origin is the scroll position. For bounds from 1000 to 1480 and a top inset of 8,
    // the band is 736 to 1728 in container coordinates.
    double top = bounds().minY() - m_textContainerInset.top - drawMargin;
    double bottom = bounds().maxY() - m_textContainerInset.top + drawMargin;
    // The first probe is at the left edge and the second at the right edge, so each lands at the
    // outer end of its line.
    std::size_t first = m_layoutManager->characterIndexForPoint({ 0, std::max(0.0, top) }, c);
    std::size_t last = m_layoutManager->characterIndexForPoint({ c.size().width, std::max(0.0, bottom) }, c);
    core::Range line;
    // Called for the line's character range, which it writes into line. The index is held to the
    // last character because a probe may return the text's length.
    m_layoutManager->lineFragmentRectForGlyphAtIndex(std::min(first, length - 1), &line);
    first = std::min(first, line.location);
    m_layoutManager->lineFragmentRectForGlyphAtIndex(std::min(last, length - 1), &line);
    // Turns the last index into an exclusive end: a hit at 41 on a line covering 30 to 50 gives
    // max(42, 50) = 50. The next line stops it running past the text.
    last = std::max(last + 1, line.end());
    last = std::min(last, length);
    return { first, last > first ? last - first : 0 };
}

void TextView::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    if (!hasText())
        return;
    auto range = visibleCharacterRange();
    gfx::Point origin { m_textContainerInset.left, m_textContainerInset.top };
    // The highlight is painted before the glyphs so that it lies beneath them. It needs first
    // responder status, which is why gaining and losing that status both request a redraw.
    if (m_selectable && m_selectedRange.length > 0 && isFirstResponder()) {
        auto selection = tintColor().withAlpha(0.2);
        for (auto const& r : selectionRects({ { m_selectedRange.location }, { m_selectedRange.end() } }))
            canvas.fill(r.rect, selection);
    }
    m_layoutManager->drawBackgroundForGlyphRange(range, origin, canvas);
    m_layoutManager->drawGlyphsForGlyphRange(range, origin, canvas);
}

// --- Selection and positions

void TextView::setSelectedRange(core::Range range)
{
    auto length = textStorage().length();
    // The location is clamped first and the length then cut to what remains, so location plus
    // length is never computed from unchecked values. In a text of 10 units {8, 5} becomes {8, 2}
    // and {20, 3} becomes {10, 0}.
    std::size_t location = std::min(range.location, length);
    core::Range clamped { location, std::min(range.length, length - location) };
    // An unchanged range returns before the delegate is told, so a delegate that sets the same
    // range from its callback does not loop.
    if (clamped == m_selectedRange)
        return;
    m_selectedRange = clamped;
    setNeedsDisplay();
    if (auto d = textViewDelegate())
        d->textViewDidChangeSelection(*this);
}

// The position after the last character is valid; it is where a caret at the end stands.
TextPosition TextView::endOfDocument() const { return { textStorage().length() }; }

std::optional<TextPosition> TextView::positionFrom(TextPosition position, long offset) const
{
    // Computed as signed so that stepping back past the start shows as negative instead of
    // wrapping: offset 2 moved by -3 gives -1 and nullopt. A result equal to the length is
    // allowed.
    long result = long(position.offset) + offset;
    if (result < 0 || std::size_t(result) > textStorage().length())
        return std::nullopt;
    return TextPosition { std::size_t(result) };
}

std::optional<TextRange> TextView::textRange(TextPosition from, TextPosition to) const
{
    // Ends beyond the text are refused rather than clamped, while ends in the wrong order are
    // swapped: from 7 to 3 becomes 3 to 7.
    auto length = textStorage().length();
    if (from.offset > length || to.offset > length)
        return std::nullopt;
    if (to.offset < from.offset)
        std::swap(from, to);
    return TextRange { from, to };
}

// Gives the highlight rects in view coordinates. An empty range, or one left over from a longer
// text, gives no rects.
std::vector<TextSelectionRect> TextView::selectionRects(TextRange range)
{
    std::vector<TextSelectionRect> rects;
    auto length = textStorage().length();
    if (range.end.offset > length || range.isEmpty())
        return rects;
    // Character indices are passed as glyph indices, here and elsewhere in the view, which relies
    // on the layout manager numbering both alike.
    m_layoutManager->enumerateEnclosingRectsForGlyphRange(range.range(), *m_container, [&](gfx::Rect r, bool&) {
        rects.push_back({ r.offset(m_textContainerInset.left, m_textContainerInset.top), false, false });
    });
    // front and back are undefined on an empty vector. When there is a single rect it gets both
    // marks.
    if (!rects.empty()) {
        rects.front().containsStart = true;
        rects.back().containsEnd = true;
    }
    return rects;
}

// For a range over several lines this is the first rect alone; for an empty range it is the
// caret's. A range past the end gives the null rect, which callers must test for.
gfx::Rect TextView::firstRect(TextRange range)
{
    auto length = textStorage().length();
    if (range.end.offset > length)
        return gfx::Rect::null();
    // Empty text has no laid-out line to measure, so the caret takes its height from the font.
    if (range.isEmpty()) {
        // A caret: the insertion point's line, zero wide.
        if (length == 0)
            return { m_textContainerInset.left, m_textContainerInset.top, 0, font()->lineHeight() };
        // A caret stands at the left edge of the character after it. At the end there is none, so
        // the right edge of the last one is used: in a text of 5, offset 2 reads character 2's
        // minX and offset 5 reads character 4's maxX. The height comes from the line, not from the
        // glyph.
        auto g = std::min(range.start.offset, length - 1);
        auto line = m_layoutManager->lineFragmentUsedRectForGlyphAtIndex(g);
        auto box = m_layoutManager->boundingRectForGlyphRange({ g, 1 }, *m_container);
        double x = range.start.offset < length ? box.minX() : box.maxX();
        return { x + m_textContainerInset.left, line.minY() + m_textContainerInset.top, 0, line.height() };
    }
    auto rects = selectionRects(range);
    return rects.empty() ? gfx::Rect::null() : rects.front().rect;
}

// The strict hit test, used to find links: a point in the inset, below the text or beside a line
// gives NotFound. closestPosition is the forgiving one, for placing a caret.
std::size_t TextView::characterIndexAtPoint(gfx::Point point)
{
    if (!hasText())
        return core::NotFound;
    gfx::Point p { point.x - m_textContainerInset.left, point.y - m_textContainerInset.top };
    auto used = m_layoutManager->usedRectForTextContainer(*m_container);
    if (p.y < 0 || p.y >= used.maxY())
        return core::NotFound;
    std::size_t index = m_layoutManager->characterIndexForPoint(p, *m_container);
    // The box lookup below needs an existing character, so an index at the end of the text stops
    // here.
    if (index >= textStorage().length())
        return core::NotFound;
    // Only a point over the character's own box counts.
    auto box = m_layoutManager->boundingRectForGlyphRange({ index, 1 }, *m_container);
    return box.contains(p) ? index : core::NotFound;
}

// Always yields a position within the text, 0 when it is empty.
TextPosition TextView::closestPosition(gfx::Point point)
{
    if (!hasText())
        return { 0 };
    gfx::Point p { point.x - m_textContainerInset.left, point.y - m_textContainerInset.top };
    double fraction = 0;
    std::size_t index = m_layoutManager->characterIndexForPoint(p, *m_container, &fraction);
    // Past the middle of a character the caret goes behind it: index 4 with a fraction of 0.7
    // gives 5, with 0.3 it stays 4. The clamp below covers a step past the end.
    if (fraction > 0.5)
        ++index;
    return { std::min(index, textStorage().length()) };
}

// Finds the link whose character lies under the point and returns its URL with its full range. The
// gesture recognizers ask this before they begin and the handlers ask again, so it has to work on
// the current text each time.
std::optional<TextView::Link> TextView::linkAtPoint(gfx::Point point)
{
    std::size_t index = characterIndexAtPoint(point);
    if (index == core::NotFound)
        return std::nullopt;
    auto const& storage = textStorage();
    core::Range run;
    auto const& attributes = storage.attributesAtIndex(index, &run);
    auto const* value = text::findAttribute(attributes, text::attr::Link);
    if (!value)
        return std::nullopt;
    auto url = urlOf(*value);
    if (!url)
        return std::nullopt;
    // The link's whole extent, over runs that differ in other attributes.
    std::size_t start = run.location, end = run.end();
    // A link over 10 to 30 with bold text at 15 to 20 is stored as three runs. A hit at 17 starts
    // with 15 to 20, this loop moves the start to 10 and the next moves the end to 30.
    while (start > 0) {
        core::Range before;
        auto const* v = text::findAttribute(storage.attributesAtIndex(start - 1, &before), text::attr::Link);
        // Comparing values, not just presence, stops the walk at a neighbouring link with another
        // target. Adjacent runs with equal values count as one link.
        if (!v || !(*v == *value))
            break;
        start = before.location;
    }
    while (end < storage.length()) {
        core::Range after;
        auto const* v = text::findAttribute(storage.attributesAtIndex(end, &after), text::attr::Link);
        if (!v || !(*v == *value))
            break;
        end = after.end();
    }
    return Link { *url, { start, end - start } };
}

void TextView::scrollRangeToVisible(core::Range range)
{
    auto length = textStorage().length();
    // A location past the end is ignored, while a range that merely runs over the end is
    // shortened.
    if (range.location > length)
        return;
    range.length = std::min(range.length, length - range.location);
    // Pending layout is done first, so the content size the scroll relies on matches the current
    // text.
    layoutIfNeeded();
    auto rect = firstRect({ { range.location }, { range.end() } });
    if (rect.isNull())
        return;
    // A caret's rect has no width, so it is widened to 1 to give the scroll a rect with an area.
    scrollRectToVisible({ rect.minX(), rect.minY(), std::max(1.0, rect.width()), rect.height() }, false);
}

// --- Editing

bool TextView::becomeFirstResponder()
{
    // A view that is not editable can still take focus for a selection, and then the delegate's
    // begin-editing calls are skipped.
    if (!m_editable) {
        if (!m_selectable || !ScrollView::becomeFirstResponder())
            return false;
        setNeedsDisplay();
        return true;
    }
    // The delegate is asked before focus moves and told after it has moved, so a refusal by it or
    // by the base class leaves no begin notice behind.
    auto d = textViewDelegate();
    if (d && !d->textViewShouldBeginEditing(*this))
        return false;
    if (!ScrollView::becomeFirstResponder())
        return false;
    if (d)
        d->textViewDidBeginEditing(*this);
    setNeedsDisplay();
    return true;
}

bool TextView::resignFirstResponder()
{
    // Read before the base call, because afterwards the view has lost the status and a real end
    // could not be told from a call on an idle view.
    bool was = isFirstResponder();
    if (!ScrollView::resignFirstResponder())
        return false;
    if (was) {
        if (auto d = textViewDelegate())
            d->textViewDidEndEditing(*this);
        setNeedsDisplay();
    }
    return true;
}

// Decides what is offered and also guards performAction. Select all is withheld once everything is
// selected, and actions not named here are refused.
bool TextView::canPerformAction(std::string_view action, void const*) const
{
    if (action == "copy:")
        return m_selectable && m_selectedRange.length > 0;
    if (action == "selectAll:")
        return m_selectable && hasText() && m_selectedRange.length < textStorage().length();
    return false;
}

void TextView::performAction(std::string_view action, void const* sender)
{
    // Checked again so that a direct call cannot put an empty string on the pasteboard when
    // nothing is selected.
    if (!canPerformAction(action, sender))
        return;
    if (action == "copy:")
        Pasteboard::general().setString(
            core::fromU16(string().substr(m_selectedRange.location, m_selectedRange.length)));
    else if (action == "selectAll:")
        setSelectedRange({ 0, textStorage().length() });
}

// Replaces the selection, or inserts at the caret when its length is 0, once the delegate has
// agreed.
void TextView::insertText(std::u16string const& inserted)
{
    if (!m_editable)
        return;
    auto range = m_selectedRange;
    if (auto d = textViewDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, inserted))
        return;
    core::Range typing;
    text::Attributes attributes;
    // Typed text continues the style of the character before the caret: at 5 it copies from index
    // 4, and at 0 from the first character. Empty text has nothing to copy, so the view's own font
    // and colour are used.
    if (hasText())
        attributes = textStorage().attributesAtIndex(range.location > 0 ? range.location - 1 : 0, &typing);
    else {
        attributes[std::string(text::attr::Font)] = text::AttributeValue(font());
        attributes[std::string(text::attr::ForegroundColor)] = text::AttributeValue(m_textColor);
    }
    textStorage().replaceCharacters(range, text::AttributedString(inserted, std::move(attributes)));
    // The caret lands behind the new text: replacing {3, 2} with 4 units puts it at 7. It is set
    // directly, not through setSelectedRange, so the selection notice is sent below, after text
    // and caret agree.
    m_selectedRange = { range.location + inserted.size(), 0 };
    textDidChange();
    if (auto d = textViewDelegate()) {
        d->textViewDidChangeSelection(*this);
        d->textViewDidChange(*this);
    }
}

// Deletes the selection if there is one, else the character before the caret. At the start of the
// text it returns without asking the delegate.
void TextView::deleteBackward()
{
    if (!m_editable)
        return;
    auto range = m_selectedRange;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // A surrogate pair goes as one character.
        auto const& s = string();
        // The mask keeps the top six bits, which mark the halves of a surrogate pair. With "a" and
        // an emoji (3 units) and the caret at 3, units 2 and 1 are the low and high halves, so n
        // is 2 and the range {1, 2}. Removing one half would leave invalid UTF-16.
        std::size_t n = range.location >= 2 && (s[range.location - 1] & 0xFC00) == 0xDC00
                && (s[range.location - 2] & 0xFC00) == 0xD800
            ? 2
            : 1;
        range = { range.location - n, n };
    }
    if (auto d = textViewDelegate(); d && !d->textViewShouldChangeTextInRange(*this, range, u""))
        return;
    textStorage().deleteCharacters(range);
    m_selectedRange = { range.location, 0 };
    textDidChange();
    if (auto d = textViewDelegate()) {
        d->textViewDidChangeSelection(*this);
        d->textViewDidChange(*this);
    }
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate)
{
    // The same object serves as text and scroll delegate. It is copied here before the move below,
    // which would otherwise leave this one empty.
    m_textDelegate = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

// --- Links

void TextView::handleLinkTap(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended)
        return;
    // The link is looked up afresh, as the recognizer keeps no record of the one it began on.
    auto link = linkAtPoint(recognizer.locationInView(this));
    if (!link)
        return;
    // Without a delegate the link opens; a delegate can refuse, for instance to handle the URL
    // itself.
    auto d = textViewDelegate();
    if (d && !d->textViewShouldInteractWithURL(*this, link->url, link->range))
        return;
    Application::shared().openURL(link->url.absoluteString());
}

void TextView::handleEditingTap(GestureRecognizer& recognizer)
{
    if (recognizer.state() != GestureRecognizerState::Ended)
        return;
    // The point is taken before focus changes, because that step runs delegate code and may move
    // what lies under the finger.
    auto point = recognizer.locationInView(this);
    if (!isFirstResponder() && !becomeFirstResponder())
        return;
    // Brings the layout up to date before the point is turned into a position.
    layoutIfNeeded();
    setSelectedRange({ closestPosition(point).offset, 0 });
}

void TextView::handleLinkLongPress(GestureRecognizer& recognizer)
{
    // Acts once, as soon as the press is recognized and with the finger still down; later states
    // are ignored.
    if (recognizer.state() != GestureRecognizerState::Began)
        return;
    startLongInteractionWithLinkAtPoint(recognizer.locationInView(this));
}

void TextView::handleSelectionPress(GestureRecognizer& recognizer)
{
    if (recognizer.state() == GestureRecognizerState::Began)
        selectWordAtPoint(recognizer.locationInView(this));
}

void TextView::selectWordAtPoint(gfx::Point point)
{
    if (!m_selectable || !hasText())
        return;
    layoutIfNeeded();
    auto const at = closestPosition(point).offset;
    auto const& all = string();
    // Just the text near the press is searched, so the cost does not grow with the document. At
    // 100 in a text of 1000 the window is 36 to 164; a word reaching beyond it is cut at the edge.
    std::size_t const from = at > wordWindow ? at - wordWindow : 0;
    std::size_t const to = std::min(all.size(), at + wordWindow);
    std::optional<core::Range> word;
    for (auto range : core::wordRanges(std::u16string_view(all).substr(from, to - from))) {
        // Word ranges count from the window's start, so they are shifted back to positions in the
        // whole text.
        range.location += from;
        // The word under the point, else the one the point ends.
        if (range.location <= at && at < range.end())
            word = range;
        else if (!word && range.end() == at)
            word = range;
    }
    if (!word)
        return;
    // Focus is needed for the highlight to be drawn, so if it is refused the selection stays as it
    // was.
    if (!isFirstResponder() && !becomeFirstResponder())
        return;
    // Set before the menu is shown, because whether copy and select all are available depends on
    // the selection.
    setSelectedRange(*word);
    auto& menu = MenuController::shared();
    menu.setTargetRect(firstRect({ { word->location }, { word->end() } }), this);
    menu.setMenuVisible(true, true);
}

void TextView::startLongInteractionWithLinkAtPoint(gfx::Point point)
{
    // Away from a link nothing happens, and a URL stored by an earlier press stays in place.
    if (auto link = linkAtPoint(point))
        m_linkSheetURL = link->url;
}

}
