/*
 * Forwards each call to the global function of the same name, passing arguments and result through
 * unchanged.
 */
#include "fronts/HVQFrontFonts.h"

#include "text/HVQFontAdditions.h"

namespace HVQFrontFonts {

std::shared_ptr<text::Font> headlineFontForSectionStyle(unsigned style, double size)
{
    // The leading :: is essential: without it the name would find this very function and recurse
    // without end.
    return ::headlineFontForSectionStyle(style, size);
}

std::shared_ptr<text::Font> headerFontForSectionStyle(unsigned style, double size)
{
    return ::headerFontForSectionStyle(style, size);
}

std::shared_ptr<text::Font> kickerFontOfSize(double size) { return ::kickerFontOfSize(size); }

std::shared_ptr<text::Font> helveticaNeueLightFontOfSize(double size) { return ::helveticaNeueLightFontOfSize(size); }

std::shared_ptr<text::Font> helveticaNeueMediumFontOfSize(double size) { return ::helveticaNeueMediumFontOfSize(size); }

}
