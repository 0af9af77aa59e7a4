#pragma once

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <memory>
#include <optional>
#include <string_view>

namespace text {
class Font;
}

// NSAttributedString(HVQVideo) and NSParagraphStyle(HVQVideo): the styled
// texts of the playlist's cells.

// The whole text with the font, colour, paragraph style and kerning given;
// an absent value is left out. None for an empty text.
std::optional<text::AttributedString> attributedStringForString(std::string_view string,
    std::optional<text::ParagraphStyle> const& paragraphStyle, std::shared_ptr<text::Font const> font,
    std::optional<gfx::Color> color, double kerning = 0);

text::ParagraphStyle paragraphStyleWithLineSpacing(double lineSpacing, double paragraphSpacingBefore = 0);
