#include "platform/ui/TextDrawing.h"

#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"

#include <algorithm>

namespace ui {

namespace {

    constexpr unsigned drawingOptions
        = text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading;

    // Paragraphs without a style of their own take the label's alignment.
    text::AttributedString aligned(text::AttributedString const& string, TextDrawingOptions const& options)
    {
        if (options.alignment == text::TextAlignment::Natural)
            return string;
        text::AttributedString result = string;
        text::ParagraphStyle style;
        style.setAlignment(options.alignment);
        string.enumerateAttribute(text::attr::ParagraphStyle, { 0, string.length() },
            [&](text::AttributeValue const* value, core::Range range, bool&) {
                if (!value)
                    result.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), range);
            });
        return result;
    }

    // Every paragraph starting at the left, for measuring where no width
    // gives an alignment room to act in.
    text::AttributedString startAligned(text::AttributedString const& string)
    {
        text::AttributedString result = string;
        string.enumerateAttribute(text::attr::ParagraphStyle, { 0, string.length() },
            [&](text::AttributeValue const* value, core::Range range, bool&) {
                auto style = value ? value->paragraphStyle() : nullptr;
                if (!style || style->alignment() == text::TextAlignment::Left
                    || style->alignment() == text::TextAlignment::Natural)
                    return;
                text::ParagraphStyle copy = *style;
                copy.setAlignment(text::TextAlignment::Left);
                result.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(copy), range);
            });
        return result;
    }

    // A constraint of 0 leaves that side free.
    gfx::Size extent(gfx::Size constraint)
    {
        return { constraint.width > 0 ? constraint.width : text::TextContainer::Unlimited,
            constraint.height > 0 ? constraint.height : text::TextContainer::Unlimited };
    }

    text::StringDrawing::Limits limits(TextDrawingOptions const& options)
    {
        return { std::size_t(std::max(0, options.numberOfLines)), options.lineBreakMode };
    }

}

gfx::Size measureText(text::AttributedString const& string, gfx::Size constraint, TextDrawingOptions const& options)
{
    if (string.length() == 0)
        return {};
    // Without a width the label's alignment has no room to act in: centred
    // or right-aligned there, a line would sit out where the float can no
    // longer tell its ends apart and measure 0 wide.
    bool const free = !(constraint.width > 0);
    return text::StringDrawing::boundingRect(
        free ? startAligned(string) : aligned(string, options), extent(constraint), drawingOptions, limits(options))
        .size;
}

void drawText(
    text::AttributedString const& string, gfx::Rect rect, TextDrawingOptions const& options, gfx::Canvas& canvas)
{
    if (string.length() == 0 || rect.isEmpty())
        return;
    text::StringDrawing::draw(aligned(string, options), rect, drawingOptions, canvas, limits(options));
}

}
