/*
 * Measures laid-out text through the layout manager and works out the gap to leave after a line. A
 * manager without a text storage is accepted: the glyph range is then asked for an empty character
 * range, and the line spacing is the standard one.
 */
#include "foundation/LayoutManagerAdditions.h"

#include "platform/text/Font.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"

namespace HVQLayoutManagerAdditions {

core::Range glyphRange(text::LayoutManager& manager)
{
    std::size_t length = manager.textStorage() ? manager.textStorage()->length() : 0;
    return manager.glyphRangeForCharacterRange({ 0, length });
}

gfx::Rect layoutRectForTextContainer(text::LayoutManager& manager, text::TextContainer const* container)
{
    if (!container)
        return gfx::Rect::zero();
    gfx::Rect used = manager.usedRectForTextContainer(*container);
    if (!used.isEmpty())
        return used;
    return manager.boundingRectForGlyphRange(manager.glyphRangeForTextContainer(*container), *container);
}

double lineSpacingAtIndex(text::LayoutManager& manager, std::size_t index, gfx::Rect proposedLineFragmentRect)
{
    constexpr double standard = 8;
    auto const* storage = manager.textStorage();
    if (!storage || index >= storage->length())
        return standard;
    auto const& attributes = storage->attributesAtIndex(index);
    auto const* styleValue = text::findAttribute(attributes, text::attr::ParagraphStyle);
    auto style = styleValue ? styleValue->paragraphStyle() : nullptr;
    double spacing = style ? style->lineSpacing() : standard;
    std::shared_ptr<text::Font const> font;
    if (auto const* fontValue = text::findAttribute(attributes, text::attr::Font))
        font = fontValue->font();
    if (!font)
        font = text::Font::named("Helvetica", 12);
    // A fragment taller than the font's line already holds part of the gap: with spacing 8, line
    // height 14 and a fragment 20 high, 8 - 6 = 2 remains. A lower fragment leaves the spacing
    // unchanged.
    if (font && font->lineHeight() < proposedLineFragmentRect.height())
        spacing -= proposedLineFragmentRect.height() - font->lineHeight();
    return spacing;
}

}
