#pragma once

#include "model/HVQArticle.h"

#include <string>
#include <string_view>
#include <vector>

// An article's tagline as both feed readers keep it: the text without its
// markup, and each link with the range of its anchor text in that text.
struct HVQStrippedTagline {
    std::string text;
    std::vector<HVQTaglineAttribute> attributes;
};

HVQStrippedTagline strippedTaglineFromHTML(std::string_view html);
