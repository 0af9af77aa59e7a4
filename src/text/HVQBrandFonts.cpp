/*
 * Gives each brand face its own function, which passes a fixed font name and the caller's size to
 * HVQFontLoader and returns the loader's result. allBrandFaces lists the same functions in a table
 * beside their names, so that code can walk through the faces without naming them. Each font name
 * therefore stands twice, once in its function and once in its row, and the two spellings must
 * stay the same. The table is the only state kept here; no font is held.
 */
#include "text/HVQBrandFonts.h"

#include "text/HVQFontLoader.h"

// The size is handed on as given, without rounding or scaling, here and in the functions below.
std::shared_ptr<text::Font> quelmontExtraLightFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-ExtraLight", size);
}
// The light weight has no italic partner; in the plain Quelmont family only extra light, medium
// and bold do.
std::shared_ptr<text::Font> quelmontLightFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-Light", size);
}
std::shared_ptr<text::Font> quelmontMediumFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-Medium", size);
}
// An italic is a face with its own name, not a slant put on the upright font. Nothing here falls
// back to quelmontMediumFontOfSize when this one is missing.
std::shared_ptr<text::Font> quelmontMediumItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-MediumItalic", size);
}
std::shared_ptr<text::Font> quelmontBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-Bold", size);
}
// Bold and italic come as one face. The results of the bold and the italic functions can't be
// added together, since each is a finished font.
std::shared_ptr<text::Font> quelmontBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmont-BoldItalic", size);
}
std::shared_ptr<text::Font> quelmontExtraLightItalicFontOfSize(double size)
{
    // The name ends in "Ital", not in "Italic" like the medium and bold ones. It is the string the
    // loader is asked for, so it can't be tidied to match its neighbours.
    return HVQFontLoader::fontWithName("HVQQuelmont-ExtraLightItal", size);
}
std::shared_ptr<text::Font> quelmontLightCondensedFontOfSize(double size)
{
    // The condensed faces carry "Cond" in the family part, before the hyphen, so this isn't the
    // light face's name with a suffix added.
    return HVQFontLoader::fontWithName("HVQQuelmontCond-Light", size);
}
std::shared_ptr<text::Font> quelmontMediumCondensedFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmontCond-Medium", size);
}
// Light, medium and bold are the three condensed weights; none of them has an italic function.
std::shared_ptr<text::Font> quelmontBoldCondensedFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmontCond-Bold", size);
}
std::shared_ptr<text::Font> quelmontWideItalicFontOfSize(double size)
{
    // The wide family is present in italic only, so there is no upright function to pair with this
    // one.
    return HVQFontLoader::fontWithName("HVQQuelmontWide-Italic", size);
}
std::shared_ptr<text::Font> quelmontShortFontOfSize(double size)
{
    // Only the SH family has a Quelmont face called "Regular"; the plain family goes straight from
    // Light to Medium.
    return HVQFontLoader::fontWithName("HVQQuelmontSH-Regular", size);
}
std::shared_ptr<text::Font> quelmontShortItalicFontOfSize(double size)
{
    // In the regular weight the italic is named just "Italic", with no weight in front;
    // orvaneItalicFontOfSize follows the same pattern.
    return HVQFontLoader::fontWithName("HVQQuelmontSH-Italic", size);
}
std::shared_ptr<text::Font> quelmontShortBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmontSH-Bold", size);
}
std::shared_ptr<text::Font> quelmontShortBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQQuelmontSH-BoldItalic", size);
}
std::shared_ptr<text::Font> brasselLightFontOfSize(double size)
{
    // Brassel has no face called "Regular" here. Its weights run from light through medium,
    // semibold and bold to extra bold, each with an italic.
    return HVQFontLoader::fontWithName("HVQBrassel-Light", size);
}
std::shared_ptr<text::Font> brasselLightItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-LightItalic", size);
}
std::shared_ptr<text::Font> brasselMediumFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-Medium", size);
}
std::shared_ptr<text::Font> brasselMediumItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-MediumItalic", size);
}
std::shared_ptr<text::Font> brasselSemiboldFontOfSize(double size)
{
    // "Semibold" has a small b, while "ExtraBold" further down has a capital one; a change of case
    // makes a different string.
    return HVQFontLoader::fontWithName("HVQBrassel-Semibold", size);
}
std::shared_ptr<text::Font> brasselSemiboldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-SemiboldItalic", size);
}
std::shared_ptr<text::Font> brasselBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-Bold", size);
}
std::shared_ptr<text::Font> brasselBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-BoldItalic", size);
}
std::shared_ptr<text::Font> brasselExtraBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-ExtraBold", size);
}
std::shared_ptr<text::Font> brasselExtraBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-ExtraBoldItalic", size);
}
std::shared_ptr<text::Font> brasselHeadlineFontOfSize(double size)
{
    // "Headline" stands where the other names have a weight. The size doesn't select this face: a
    // caller gets it only by asking for it, however large the text is.
    return HVQFontLoader::fontWithName("HVQBrassel-Headline", size);
}
std::shared_ptr<text::Font> brasselHeadlineItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQBrassel-HeadlineItalic", size);
}
std::shared_ptr<text::Font> orvaneRegularFontOfSize(double size)
{
    // Orvane comes in regular, semibold and bold, each with an italic, and has no light or medium
    // function.
    return HVQFontLoader::fontWithName("HVQOrvane-Regular", size);
}
std::shared_ptr<text::Font> orvaneItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQOrvane-Italic", size);
}
std::shared_ptr<text::Font> orvaneSemiboldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQOrvane-Semibold", size);
}
std::shared_ptr<text::Font> orvaneSemiboldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQOrvane-SemiboldItalic", size);
}
std::shared_ptr<text::Font> orvaneBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQOrvane-Bold", size);
}
std::shared_ptr<text::Font> orvaneBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQOrvane-BoldItalic", size);
}
std::shared_ptr<text::Font> tessalyRegularFontOfSize(double size)
{
    // The function says regular but the face is called "Text", so a search for "Tessaly-Regular"
    // finds nothing.
    return HVQFontLoader::fontWithName("HVQTessaly-Text", size);
}
std::shared_ptr<text::Font> tessalyDisplayFontOfSize(double size)
{
    // Nothing chooses between the text and display faces by size: tessalyRegularFontOfSize(40)
    // still asks for the text face.
    return HVQFontLoader::fontWithName("HVQTessaly-Display", size);
}
std::shared_ptr<text::Font> magazineSansBoldFontOfSize(double size)
{
    // The four magazine faces come from three families, sans, serif and slab, and each family part
    // ends in "WEB".
    return HVQFontLoader::fontWithName("HVQMagSansWEB-Bold", size);
}
std::shared_ptr<text::Font> magazineSansMediumFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQMagSansWEB-Medium", size);
}
std::shared_ptr<text::Font> magazineSerifBoldFontOfSize(double size)
{
    // This family name also contains "Headline", which the function's name doesn't show.
    return HVQFontLoader::fontWithName("HVQMagSerifHeadlineWEB-Bold", size);
}
std::shared_ptr<text::Font> magazineSlabBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQMagSlabWEB-Bold", size);
}
std::shared_ptr<text::Font> dolvaneThinFontOfSize(double size)
{
    // Thin, black and ultra light have no italic in Dolvane; the other weights, including both
    // extra bold kinds, do.
    return HVQFontLoader::fontWithName("HVQDolvane-Thin", size);
}
std::shared_ptr<text::Font> dolvaneLightFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-Light", size);
}
std::shared_ptr<text::Font> dolvaneLightItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-LightItalic", size);
}
std::shared_ptr<text::Font> dolvaneMediumFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-Medium", size);
}
std::shared_ptr<text::Font> dolvaneMediumItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-MediumItalic", size);
}
std::shared_ptr<text::Font> dolvaneBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-Bold", size);
}
std::shared_ptr<text::Font> dolvaneBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-BoldItalic", size);
}
std::shared_ptr<text::Font> dolvaneTextExtraBoldFontOfSize(double size)
{
    // "TextExtraBold" and "ExtraBold" are two separate faces. Mixing up their functions compiles
    // and runs without complaint, but sets the text in the wrong one.
    return HVQFontLoader::fontWithName("HVQDolvane-TextExtraBold", size);
}
std::shared_ptr<text::Font> dolvaneExtraBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-ExtraBold", size);
}
std::shared_ptr<text::Font> dolvaneExtraBoldItalicFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-ExtraBoldItalic", size);
}
std::shared_ptr<text::Font> dolvaneBlackFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HVQDolvane-Black", size);
}
std::shared_ptr<text::Font> dolvaneUltraLightFontOfSize(double size)
{
    // The font name has "Ultralight" with a small l, unlike the function's "UltraLight". The call
    // and the table row both use the font name's spelling.
    return HVQFontLoader::fontWithName("HVQDolvane-Ultralight", size);
}
std::shared_ptr<text::Font> dolvaneTextExtraBoldItalicFontOfSize(double size)
{
    // The short ending "Ital" appears here too, as in the Quelmont extra light italic.
    return HVQFontLoader::fontWithName("HVQDolvane-TextExtraBoldItal", size);
}

// Each call returns the same vector, so references to its rows stay good while the program runs.
// It is const, so callers can't add or reorder faces.
std::vector<HVQBrandFace> const& allBrandFaces()
{
    // Built on the first call, and only once even if several threads arrive together. The rows
    // hold names and function pointers, so building them loads no font; calling fontOfSize(17) on
    // the tessalyRegular row is what asks for "HVQTessaly-Text" at 17. The fields are filled by
    // position, and the first two have the same type, so swapping a method name and a font name
    // would still compile.
    static std::vector<HVQBrandFace> const faces = {
        { "quelmontExtraLightFontOfSize", "HVQQuelmont-ExtraLight", quelmontExtraLightFontOfSize },
        { "quelmontLightFontOfSize", "HVQQuelmont-Light", quelmontLightFontOfSize },
        { "quelmontMediumFontOfSize", "HVQQuelmont-Medium", quelmontMediumFontOfSize },
        { "quelmontMediumItalicFontOfSize", "HVQQuelmont-MediumItalic", quelmontMediumItalicFontOfSize },
        { "quelmontBoldFontOfSize", "HVQQuelmont-Bold", quelmontBoldFontOfSize },
        { "quelmontBoldItalicFontOfSize", "HVQQuelmont-BoldItalic", quelmontBoldItalicFontOfSize },
        { "quelmontExtraLightItalicFontOfSize", "HVQQuelmont-ExtraLightItal", quelmontExtraLightItalicFontOfSize },
        { "quelmontLightCondensedFontOfSize", "HVQQuelmontCond-Light", quelmontLightCondensedFontOfSize },
        { "quelmontMediumCondensedFontOfSize", "HVQQuelmontCond-Medium", quelmontMediumCondensedFontOfSize },
        { "quelmontBoldCondensedFontOfSize", "HVQQuelmontCond-Bold", quelmontBoldCondensedFontOfSize },
        { "quelmontWideItalicFontOfSize", "HVQQuelmontWide-Italic", quelmontWideItalicFontOfSize },
        { "quelmontShortFontOfSize", "HVQQuelmontSH-Regular", quelmontShortFontOfSize },
        { "quelmontShortItalicFontOfSize", "HVQQuelmontSH-Italic", quelmontShortItalicFontOfSize },
        { "quelmontShortBoldFontOfSize", "HVQQuelmontSH-Bold", quelmontShortBoldFontOfSize },
        { "quelmontShortBoldItalicFontOfSize", "HVQQuelmontSH-BoldItalic", quelmontShortBoldItalicFontOfSize },
        { "brasselLightFontOfSize", "HVQBrassel-Light", brasselLightFontOfSize },
        { "brasselLightItalicFontOfSize", "HVQBrassel-LightItalic", brasselLightItalicFontOfSize },
        { "brasselMediumFontOfSize", "HVQBrassel-Medium", brasselMediumFontOfSize },
        { "brasselMediumItalicFontOfSize", "HVQBrassel-MediumItalic", brasselMediumItalicFontOfSize },
        { "brasselSemiboldFontOfSize", "HVQBrassel-Semibold", brasselSemiboldFontOfSize },
        { "brasselSemiboldItalicFontOfSize", "HVQBrassel-SemiboldItalic", brasselSemiboldItalicFontOfSize },
        { "brasselBoldFontOfSize", "HVQBrassel-Bold", brasselBoldFontOfSize },
        { "brasselBoldItalicFontOfSize", "HVQBrassel-BoldItalic", brasselBoldItalicFontOfSize },
        { "brasselExtraBoldFontOfSize", "HVQBrassel-ExtraBold", brasselExtraBoldFontOfSize },
        { "brasselExtraBoldItalicFontOfSize", "HVQBrassel-ExtraBoldItalic", brasselExtraBoldItalicFontOfSize },
        { "brasselHeadlineFontOfSize", "HVQBrassel-Headline", brasselHeadlineFontOfSize },
        { "brasselHeadlineItalicFontOfSize", "HVQBrassel-HeadlineItalic", brasselHeadlineItalicFontOfSize },
        { "orvaneRegularFontOfSize", "HVQOrvane-Regular", orvaneRegularFontOfSize },
        { "orvaneItalicFontOfSize", "HVQOrvane-Italic", orvaneItalicFontOfSize },
        { "orvaneSemiboldFontOfSize", "HVQOrvane-Semibold", orvaneSemiboldFontOfSize },
        { "orvaneSemiboldItalicFontOfSize", "HVQOrvane-SemiboldItalic", orvaneSemiboldItalicFontOfSize },
        { "orvaneBoldFontOfSize", "HVQOrvane-Bold", orvaneBoldFontOfSize },
        { "orvaneBoldItalicFontOfSize", "HVQOrvane-BoldItalic", orvaneBoldItalicFontOfSize },
        { "tessalyRegularFontOfSize", "HVQTessaly-Text", tessalyRegularFontOfSize },
        { "tessalyDisplayFontOfSize", "HVQTessaly-Display", tessalyDisplayFontOfSize },
        { "magazineSansBoldFontOfSize", "HVQMagSansWEB-Bold", magazineSansBoldFontOfSize },
        { "magazineSansMediumFontOfSize", "HVQMagSansWEB-Medium", magazineSansMediumFontOfSize },
        { "magazineSerifBoldFontOfSize", "HVQMagSerifHeadlineWEB-Bold", magazineSerifBoldFontOfSize },
        { "magazineSlabBoldFontOfSize", "HVQMagSlabWEB-Bold", magazineSlabBoldFontOfSize },
        { "dolvaneThinFontOfSize", "HVQDolvane-Thin", dolvaneThinFontOfSize },
        { "dolvaneLightFontOfSize", "HVQDolvane-Light", dolvaneLightFontOfSize },
        { "dolvaneLightItalicFontOfSize", "HVQDolvane-LightItalic", dolvaneLightItalicFontOfSize },
        { "dolvaneMediumFontOfSize", "HVQDolvane-Medium", dolvaneMediumFontOfSize },
        { "dolvaneMediumItalicFontOfSize", "HVQDolvane-MediumItalic", dolvaneMediumItalicFontOfSize },
        { "dolvaneBoldFontOfSize", "HVQDolvane-Bold", dolvaneBoldFontOfSize },
        { "dolvaneBoldItalicFontOfSize", "HVQDolvane-BoldItalic", dolvaneBoldItalicFontOfSize },
        { "dolvaneTextExtraBoldFontOfSize", "HVQDolvane-TextExtraBold", dolvaneTextExtraBoldFontOfSize },
        { "dolvaneExtraBoldFontOfSize", "HVQDolvane-ExtraBold", dolvaneExtraBoldFontOfSize },
        { "dolvaneExtraBoldItalicFontOfSize", "HVQDolvane-ExtraBoldItalic", dolvaneExtraBoldItalicFontOfSize },
        { "dolvaneBlackFontOfSize", "HVQDolvane-Black", dolvaneBlackFontOfSize },
        { "dolvaneUltraLightFontOfSize", "HVQDolvane-Ultralight", dolvaneUltraLightFontOfSize },
        { "dolvaneTextExtraBoldItalicFontOfSize", "HVQDolvane-TextExtraBoldItal",
            dolvaneTextExtraBoldItalicFontOfSize },
    };
    return faces;
}
