#pragma once

#include "platform/text/Font.h"

#include <memory>

// The font choices of the text subsystem that the front uses, behind
// headers that do not see the model: text's section-style alias and the
// model's section-style enumeration share a name and cannot meet in one
// translation unit. Styles are the section's unsigned style numbers.
namespace HVQFrontFonts {
std::shared_ptr<text::Font> headlineFontForSectionStyle(unsigned style, double size);
std::shared_ptr<text::Font> headerFontForSectionStyle(unsigned style, double size);
std::shared_ptr<text::Font> kickerFontOfSize(double size);
std::shared_ptr<text::Font> helveticaNeueLightFontOfSize(double size);
std::shared_ptr<text::Font> helveticaNeueMediumFontOfSize(double size);
}
