#pragma once

#include "text/HVQFontAdditions.h"

#include "platform/text/AttributedString.h"

#include <optional>
#include <string_view>

class HVQArticle;

// HVQArticle(AttributedStrings): the styled kicker and byline-and-date line
// of the tablet article header.

// Null for an empty kicker.
std::optional<text::AttributedString> kickerAttributedStringForPadAtFontSize(
    HVQArticle const& article, float size, HVQSectionStyle sectionStyle, std::string_view kicker);
std::optional<text::AttributedString> kickerAttributedStringForPadAtFontSize(
    float size, HVQSectionStyle sectionStyle, std::string_view kicker);

text::AttributedString dateAttributedStringForPadAtFontSize(
    HVQArticle const& article, float size, bool withByline, HVQSectionStyle sectionStyle);
