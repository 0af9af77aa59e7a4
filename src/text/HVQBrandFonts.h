/*
 * Offers the brand faces in two ways: as functions, for a caller that knows which face it wants,
 * and as table rows, for one that goes through them all. Either way a size goes in and a shared
 * font comes out, which may be null and must be tested before use. A new face needs a declaration
 * here, a definition and a table row, because the compiler doesn't notice when the row is left
 * out.
 */
#pragma once

#include "platform/text/Font.h"

#include <memory>
#include <string_view>
#include <vector>

// The brand faces, one function per face, so that no other code spells a
// font name. Each returns null when its face is missing.

// UIFont(HVQQuelmont)
std::shared_ptr<text::Font> quelmontExtraLightFontOfSize(double size);
std::shared_ptr<text::Font> quelmontLightFontOfSize(double size);
std::shared_ptr<text::Font> quelmontMediumFontOfSize(double size);
std::shared_ptr<text::Font> quelmontMediumItalicFontOfSize(double size);
std::shared_ptr<text::Font> quelmontBoldFontOfSize(double size);
std::shared_ptr<text::Font> quelmontBoldItalicFontOfSize(double size);
// Stands after bold italic, not beside its upright partner. The table keeps this same order, so
// moving a declaration means moving its row.
std::shared_ptr<text::Font> quelmontExtraLightItalicFontOfSize(double size);
std::shared_ptr<text::Font> quelmontLightCondensedFontOfSize(double size);
std::shared_ptr<text::Font> quelmontMediumCondensedFontOfSize(double size);
std::shared_ptr<text::Font> quelmontBoldCondensedFontOfSize(double size);
std::shared_ptr<text::Font> quelmontWideItalicFontOfSize(double size);
std::shared_ptr<text::Font> quelmontShortFontOfSize(double size);
std::shared_ptr<text::Font> quelmontShortItalicFontOfSize(double size);
std::shared_ptr<text::Font> quelmontShortBoldFontOfSize(double size);
std::shared_ptr<text::Font> quelmontShortBoldItalicFontOfSize(double size);
// UIFont(HVQBrassel)
std::shared_ptr<text::Font> brasselLightFontOfSize(double size);
std::shared_ptr<text::Font> brasselLightItalicFontOfSize(double size);
std::shared_ptr<text::Font> brasselMediumFontOfSize(double size);
std::shared_ptr<text::Font> brasselMediumItalicFontOfSize(double size);
std::shared_ptr<text::Font> brasselSemiboldFontOfSize(double size);
std::shared_ptr<text::Font> brasselSemiboldItalicFontOfSize(double size);
std::shared_ptr<text::Font> brasselBoldFontOfSize(double size);
std::shared_ptr<text::Font> brasselBoldItalicFontOfSize(double size);
std::shared_ptr<text::Font> brasselExtraBoldFontOfSize(double size);
std::shared_ptr<text::Font> brasselExtraBoldItalicFontOfSize(double size);
std::shared_ptr<text::Font> brasselHeadlineFontOfSize(double size);
std::shared_ptr<text::Font> brasselHeadlineItalicFontOfSize(double size);
// UIFont(HVQOrvane)
std::shared_ptr<text::Font> orvaneRegularFontOfSize(double size);
std::shared_ptr<text::Font> orvaneItalicFontOfSize(double size);
std::shared_ptr<text::Font> orvaneSemiboldFontOfSize(double size);
std::shared_ptr<text::Font> orvaneSemiboldItalicFontOfSize(double size);
std::shared_ptr<text::Font> orvaneBoldFontOfSize(double size);
std::shared_ptr<text::Font> orvaneBoldItalicFontOfSize(double size);
// UIFont(HVQTessaly)
std::shared_ptr<text::Font> tessalyRegularFontOfSize(double size);
std::shared_ptr<text::Font> tessalyDisplayFontOfSize(double size);
// UIFont(HVQMagazine)
std::shared_ptr<text::Font> magazineSansBoldFontOfSize(double size);
std::shared_ptr<text::Font> magazineSansMediumFontOfSize(double size);
std::shared_ptr<text::Font> magazineSerifBoldFontOfSize(double size);
std::shared_ptr<text::Font> magazineSlabBoldFontOfSize(double size);
// UIFont(HVQDolvane)
std::shared_ptr<text::Font> dolvaneThinFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneLightFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneLightItalicFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneMediumFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneMediumItalicFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneBoldFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneBoldItalicFontOfSize(double size);
// Not the same face as dolvaneExtraBoldFontOfSize just below. Its italic closes this group.
std::shared_ptr<text::Font> dolvaneTextExtraBoldFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneExtraBoldFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneExtraBoldItalicFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneBlackFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneUltraLightFontOfSize(double size);
std::shared_ptr<text::Font> dolvaneTextExtraBoldItalicFontOfSize(double size);

// One row of the table, holding no font itself. The two views don't own their text, so a row must
// be made from strings that outlive it, as string literals do.
struct HVQBrandFace {
    // The function's name written out as text; renaming the function doesn't change it, so both
    // need the edit.
    std::string_view method;
    // The same string that fontOfSize gives the loader, which lets a null result be matched to the
    // font that was asked for.
    std::string_view postScriptName;
    // A plain function pointer, so a row can't carry captured state. Each call makes a fresh
    // request for the given size.
    std::shared_ptr<text::Font> (*fontOfSize)(double);
};
// Every face above, in order.
std::vector<HVQBrandFace> const& allBrandFaces();
