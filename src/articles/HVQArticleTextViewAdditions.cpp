/*
 * Expresses the reading place as a glyph index, which can still name the same text after a new
 * layout moves its line. One function turns the scroll offset into a glyph and another turns a
 * glyph back into an offset; the third reads the selection.
 */
#include "articles/HVQArticleTextViewAdditions.h"

#include "platform/core/Strings.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/TextView.h"

#include <algorithm>

std::size_t glyphIndexAtTopOfTextView(ui::TextView& textView)
{
    auto& manager = textView.layoutManager();
    if (manager.numberOfGlyphs() == 0)
        return 0;
    // Goes from scroll offset to text container coordinates; scrollToGlyphAtIndex applies the same
    // insets in reverse.
    double const y = textView.contentOffset().y + textView.contentInset().top - textView.textContainerInset().top;
    return manager.glyphIndexForPoint({ 0, std::max(0.0, y) }, textView.textContainer());
}

void scrollToGlyphAtIndex(ui::TextView& textView, std::size_t glyph, bool animated)
{
    auto& manager = textView.layoutManager();
    if (glyph >= manager.numberOfGlyphs())
        return;
    auto const line = manager.lineFragmentRectForGlyphAtIndex(glyph);
    double y = line.origin.y + textView.textContainerInset().top - textView.contentInset().top;
    // The upper bound is raised to the minimum for short content, as std::clamp needs ordered
    // bounds.
    y = std::clamp(y, textView.minimumContentOffset().y,
        std::max(textView.minimumContentOffset().y, textView.maximumContentOffset().y));
    textView.setContentOffset({ textView.contentOffset().x, y }, animated);
}

std::string selectedTextOfTextView(ui::TextView const& textView)
{
    auto const& text = textView.textStorage().string();
    auto const range = textView.selectedRange();
    auto const start = std::min(range.location, text.size());
    // Measured from start, so location plus length is not added up and can't overflow.
    auto const length = std::min(range.length, text.size() - start);
    return core::fromU16(std::u16string_view(text).substr(start, length));
}
