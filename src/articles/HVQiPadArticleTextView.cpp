/*
 * Extends the text view with a content size reported after layout and with text access for
 * accessibility by line and by visible page. Layout passes the size through
 * setTrustworthyContentSize, which tells the layout delegate when it changes. The line methods
 * share one walk over the layout manager's line fragments and turn glyph ranges or rectangles into
 * text and frames. Line fragments are in container coordinates, so the text container's inset is
 * taken off or added at the border.
 */
#include "articles/HVQiPadArticleTextView.h"

#include "config/HVQDefaults.h"

#include "platform/core/Strings.h"
#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextStorage.h"

#include <algorithm>

HVQiPadArticleTextView::HVQiPadArticleTextView()
    : HVQiPadArticleTextView(gfx::Rect {})
{
}

HVQiPadArticleTextView::HVQiPadArticleTextView(gfx::Rect frame)
    : ui::TextView(frame)
{
    setAccessibilityTraits(articleAccessibilityTraits());
}

void HVQiPadArticleTextView::layoutSubviews()
{
    ui::TextView::layoutSubviews();
    setTrustworthyContentSize(contentSize());
}

void HVQiPadArticleTextView::setTrustworthyContentSize(gfx::Size size)
{
    if (size.width == m_trustworthyContentSize.width && size.height == m_trustworthyContentSize.height)
        return;
    // Stored before the delegate is told, so contentViewMaxY already gives the new value inside
    // the callback, and a nested layout of the same size returns early.
    m_trustworthyContentSize = size;
    // An empty size is remembered but not announced. Going back to the earlier size then counts as
    // a change and is announced again.
    if (size.width == 0 && size.height == 0)
        return;
    if (auto delegate = layoutDelegate())
        delegate->articleTextViewDidFinishLayout();
}

double HVQiPadArticleTextView::contentViewMaxY() const { return m_trustworthyContentSize.height + contentInset().top; }

gfx::Rect HVQiPadArticleTextView::currentlyVisibleContentViewRect() const
{
    gfx::Rect rect { contentOffset(), ui::View::frame().size };
    // Zoomed in, the rectangle is scaled back to unzoomed content: at zoom 2, offset (0, 200) and
    // frame 768 by 1000 give origin (0, 100) and size 384 by 500. At zoom 1 or below it stays as
    // it is.
    double const s = zoomScale() > 0 ? 1 / zoomScale() : 1;
    if (s < 1)
        rect = { rect.origin.x * s, rect.origin.y * s, rect.size.width * s, rect.size.height * s };
    return rect;
}

void HVQiPadArticleTextView::startLongInteractionWithLinkAtPoint(gfx::Point)
{
    // A long press on a link starts none of the text view's own link interactions.
}

unsigned long long HVQiPadArticleTextView::articleAccessibilityTraits() const
{
    // Adds the page turn trait to the inherited ones instead of replacing them.
    return ui::TextView::accessibilityTraits() | accessibilityTraitCausesPageTurn;
}

// Walks line by line from the first glyph. A negative upTo takes all lines; otherwise the walk
// stops once line upTo, counted from 0, is in the result, so an upTo of 2 gives at most three
// lines.
std::vector<HVQiPadArticleTextView::Line> HVQiPadArticleTextView::lines(long upTo)
{
    std::vector<Line> result;
    auto& manager = layoutManager();
    auto const glyphs = manager.numberOfGlyphs();
    std::size_t glyph = 0;
    while (glyph < glyphs) {
        core::Range effective;
        auto rect = manager.lineFragmentRectForGlyphAtIndex(glyph, &effective);
        if (effective.length == 0 || effective.location + effective.length <= glyph)
            break; // not laid out in any container: nothing further to walk
        result.push_back({ rect, effective });
        if (upTo >= 0 && static_cast<long>(result.size()) > upTo)
            break;
        // Jumps to the first glyph after this line. The check above makes sure that this moves
        // forward, so the loop ends.
        glyph = effective.location + effective.length;
    }
    return result;
}

long HVQiPadArticleTextView::accessibilityLineNumberForPoint(gfx::Point point)
{
    auto const inset = textContainerInset();
    gfx::Point const p { point.x - inset.left, point.y - inset.top };
    auto const all = lines();
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i].rect.contains(p))
            return static_cast<long>(i);
    }
    // A point outside all lines gets the same answer as one on the first line.
    return 0;
}

std::string HVQiPadArticleTextView::accessibilityContentForLineNumber(long lineNumber)
{
    if (lineNumber <= 0)
        return accessibilityLabel();
    // The line whose frame accessibilityFrameForLineNumber gives, read as its own text.
    auto const found = lines(lineNumber);
    // The walk stops early when the text has fewer lines; such a number gets empty text.
    if (static_cast<long>(found.size()) <= lineNumber)
        return {};
    auto const range = found.back().glyphRange;
    // Glyphs and characters need not match one to one, so the range is converted before it indexes
    // the string.
    auto const characters = layoutManager().characterRangeForGlyphRange(range);
    auto const& string = textStorage().string();
    if (characters.location >= string.size())
        return {};
    auto const length = std::min(characters.length, string.size() - characters.location);
    std::u16string_view line(string.data() + characters.location, length);
    // Drops the line's closing breaks, so that "abc" followed by a carriage return and a newline
    // reads as "abc".
    while (!line.empty() && (line.back() == u'\n' || line.back() == u'\r' || line.back() == u'\u2029'))
        line.remove_suffix(1);
    return core::fromU16(line);
}

gfx::Rect HVQiPadArticleTextView::accessibilityFrameForLineNumber(long lineNumber)
{
    if (lineNumber <= 0)
        return gfx::Rect::null();
    auto const found = lines(lineNumber);
    if (found.empty())
        return gfx::Rect::null();
    auto const inset = textContainerInset();
    auto const rect = found.back().rect.offset(inset.left, inset.top);
    return convertRectToView(rect, nullptr);
}

std::string HVQiPadArticleTextView::accessibilityPageContent()
{
    auto const b = bounds();
    auto const insets = contentInset();
    double lineHeight = 0;
    if (auto f = font())
        lineHeight = f->lineHeight();
    double const extra = HVQDefaults::isPaginated() ? paginatedPageContentTopOffset : 0;
    // Starts a line height below the inset top edge. With bounds at y 500, an inset of 20 and a
    // line height of 24, the start is y 544, plus the offset when paginated.
    gfx::Point const startPoint { b.origin.x + insets.left, b.origin.y + insets.top + lineHeight + extra };
    gfx::Point const endPoint { b.maxX(), b.maxY() };
    auto const start = closestPosition(startPoint);
    auto const end = closestPosition(endPoint);
    auto const& string = textStorage().string();
    auto const from = std::min(start.offset, string.size());
    // Keeps the end between the start and the text's length, so the subtraction below can't wrap
    // around; an end before the start gives empty text.
    auto const to = std::clamp(end.offset, from, string.size());
    return core::fromU16(std::u16string_view(string).substr(from, to - from));
}
