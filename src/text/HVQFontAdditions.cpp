/*
 * Chooses the fonts, point sizes and spacings for article and section screens. Most font functions
 * start from preferredFontSizeForBodyText, which follows either the system setting or the user's
 * own scale, and multiply it by a ratio for their role. Those taking a section style also switch
 * typeface, with style 1 getting the magazine faces. A smaller group ignores the reading size:
 * fonts made at a size given by the caller, and fixed sizes that depend only on whether the device
 * is a small tablet. Nothing is cached here, so a changed setting shows up at the next call and
 * text already laid out must be built again.
 */
#include "text/HVQFontAdditions.h"

#include "config/HVQDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontLoader.h"

#include <atomic>

namespace {

// Both the base that the user's scale multiplies and the divisor in
// preferredFontSizeForStandardSize. Sharing one number is what makes a scale of 1 return standard
// sizes unchanged, up to rounding.
constexpr float standardBodySize = 17;

// Three states: -1 asks the device, 0 forces no and 1 forces yes.
std::atomic<int> phoneOverride { -1 };
std::atomic<int> smallTabletOverride { -1 };

bool isMagazine(HVQSectionStyle style) { return style == 1; }

}

// The device's answers, unless a test chose another device.
bool textIsPhoneUserInterface()
{
    // Loaded once, so that the test for an override and the answer use the same value even if
    // another thread changes it in between.
    int forced = phoneOverride.load();
    return forced < 0 ? isiPhoneUserInterface() : forced == 1;
}
bool textIsSmallTablet()
{
    int forced = smallTabletOverride.load();
    return forced < 0 ? isiPadMini() : forced == 1;
}

// An empty optional removes that override, so calling this with two empty values restores the
// device's own answers. The two are stored one after the other, not as a single step.
void setTextDeviceForTesting(std::optional<bool> phoneUserInterface, std::optional<bool> smallTablet)
{
    phoneOverride = phoneUserInterface ? (*phoneUserInterface ? 1 : 0) : -1;
    smallTabletOverride = smallTablet ? (*smallTablet ? 1 : 0) : -1;
}

// Looks only at the user's scale, even when the system size is in force; body text should go
// through preferredFontSizeForBodyText instead.
float userSelectedFontSize() { return standardBodySize * HVQDefaults::userFontSizeScale(); }

// The system setting wins outright: when it is on, the user's scale plays no part in the size.
float preferredFontSizeForBodyText()
{
    if (HVQDefaults::useSystemFontSize())
        return static_cast<float>(
            text::preferredPointSize(text::TextStyle::Body, text::preferredContentSizeCategory()));
    return userSelectedFontSize();
}

// Takes a size designed for a 17-point body and scales it with the current one. With a user scale
// of 1.2 the body is 20.4, so a standard 12 becomes 14.4.
float preferredFontSizeForStandardSize(float size)
{
    return preferredFontSizeForBodyText() * (size / standardBodySize);
}

// Spacing shrinks with small text but does not grow with large text. The system size also leaves
// it at full value, since the user's scale is not in use then.
bool shouldAdjustParagraphStyle() { return HVQDefaults::userFontSizeScale() < 1 && !HVQDefaults::useSystemFontSize(); }

// A scale of 0.8 gives 8, while 1.3 still gives 10.
float lineSpacingForUserSelectedFont()
{
    return shouldAdjustParagraphStyle() ? 10 * HVQDefaults::userFontSizeScale() : 10;
}

// Follows the same rule as line spacing, so the two shrink together: a scale of 0.8 gives 16.8.
float paragraphSpacingForUserSelectedFont()
{
    return shouldAdjustParagraphStyle() ? 21 * HVQDefaults::userFontSizeScale() : 21;
}

// Built from the user's scale alone, so a preview reflects that choice even while the system size
// governs the articles.
std::shared_ptr<text::Font> userSelectedPreviewFont() { return orvaneRegularFontOfSize(userSelectedFontSize()); }

std::shared_ptr<text::Font> preferredFontForArticleBody()
{
    return orvaneRegularFontOfSize(preferredFontSizeForBodyText() * 1.0f);
}
std::shared_ptr<text::Font> preferredBoldFontForArticleBody()
{
    return orvaneBoldFontOfSize(preferredFontSizeForBodyText() * 1.0f);
}
std::shared_ptr<text::Font> preferredItalicFontForArticleBody()
{
    return orvaneItalicFontOfSize(preferredFontSizeForBodyText() * 1.0f);
}
// This ratio and the others applied directly to the body size are whole sixteenths. A 16-point
// body gives 15 here, and a 17-point body gives 15.9375.
std::shared_ptr<text::Font> preferredFontForArticleBodySubscript()
{
    return orvaneRegularFontOfSize(preferredFontSizeForBodyText() * 0.9375f);
}
std::shared_ptr<text::Font> preferredFontForArticleHeadline()
{
    return quelmontMediumFontOfSize(preferredFontSizeForBodyText() * 1.5f);
}
std::shared_ptr<text::Font> preferredFontForArticleCredit()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.625f);
}
std::shared_ptr<text::Font> preferredFontForSprinkleViewKicker()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.625f);
}
std::shared_ptr<text::Font> preferredFontForSprinkleViewMultimediaTitle()
{
    return brasselBoldFontOfSize(preferredFontSizeForBodyText() * 0.875f);
}
std::shared_ptr<text::Font> preferredFontForSprinkleViewMultimediaCaption()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.75f);
}
std::shared_ptr<text::Font> preferredFontForArticleHeaderViewMultimediaCaption()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.75f);
}
std::shared_ptr<text::Font> preferredBoldFontForArticleHeaderViewMultimediaCaptionIntro()
{
    return brasselBoldFontOfSize(preferredFontSizeForBodyText() * 0.875f);
}
std::shared_ptr<text::Font> preferredFontForCaption()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.75f);
}
std::shared_ptr<text::Font> preferredBoldFontForCaption()
{
    return brasselBoldFontOfSize(preferredFontSizeForBodyText() * 0.75f);
}
std::shared_ptr<text::Font> preferredFontForSectionFrontSummaryHero()
{
    return orvaneRegularFontOfSize(preferredFontSizeForBodyText() * 0.8125f);
}
std::shared_ptr<text::Font> preferredFontForSectionFrontDate()
{
    return quelmontShortFontOfSize(preferredFontSizeForBodyText() * 0.6875f);
}
std::shared_ptr<text::Font> preferredFontForSectionFrontCredit()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.5f);
}
std::shared_ptr<text::Font> preferredFontForSectionFrontNumber()
{
    return quelmontMediumFontOfSize(preferredFontSizeForBodyText() * 1.125f);
}
std::shared_ptr<text::Font> preferredFontForSectionFrontBlogLabel()
{
    return brasselMediumFontOfSize(preferredFontSizeForBodyText() * 0.9375f);
}

// The group fonts state their size for a 17-point body instead of a ratio, so 10 here means 10
// points at the standard size.
std::shared_ptr<text::Font> preferredFontForSectionFrontGroupInfoTitle()
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(10.0f));
}
std::shared_ptr<text::Font> preferredFontForSectionFrontGroupSubtitle()
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(12.0f));
}
std::shared_ptr<text::Font> preferredFontForSectionFrontGroupTitle()
{
    return brasselBoldFontOfSize(preferredFontSizeForStandardSize(12.0f));
}

// The only body-scaled font here that also depends on the device. With a 17-point body, style 1
// gets 25.5 on a phone and 29.75 elsewhere; other styles get 23.375 in medium weight on a phone
// and 27.625 in light elsewhere.
std::shared_ptr<text::Font> preferredFontForArticleSubheadWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    bool phone = textIsPhoneUserInterface();
    if (isMagazine(style))
        return magazineSlabBoldFontOfSize(body * (phone ? 1.5f : 1.75f));
    return phone ? quelmontMediumFontOfSize(body * 1.375f) : quelmontLightFontOfSize(body * 1.625f);
}

std::shared_ptr<text::Font> preferredFontForBylineWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 0.5625f) : quelmontShortBoldFontOfSize(body * 0.625f);
}

// Both branches use the same ratio, as do the bold and italic versions, so mixing the three within
// one summary keeps a single point size.
std::shared_ptr<text::Font> preferredFontForSummaryWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansMediumFontOfSize(body * 0.8125f) : quelmontShortFontOfSize(body * 0.8125f);
}

std::shared_ptr<text::Font> preferredBoldFontForSummaryWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 0.8125f) : quelmontShortBoldFontOfSize(body * 0.8125f);
}

// For style 1 this returns the same face and size as the regular summary font, so emphasis is not
// visible there through the font alone.
std::shared_ptr<text::Font> preferredItalicFontForSummaryWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansMediumFontOfSize(body * 0.8125f)
                             : quelmontShortItalicFontOfSize(body * 0.8125f);
}

// The magazine headline is much larger against its body: 42.5 points to 25.5 with a 17-point body.
std::shared_ptr<text::Font> preferredFontForArticleHeadlineWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSlabBoldFontOfSize(body * 2.5f) : quelmontBoldFontOfSize(body * 1.5f);
}

std::shared_ptr<text::Font> preferredFontForArticleKickerWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 0.5625f) : brasselMediumFontOfSize(body * 0.6875f);
}

// Uses the byline's two ratios with lighter faces, so date and byline match in size when set side
// by side.
std::shared_ptr<text::Font> preferredFontForArticleDateWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansMediumFontOfSize(body * 0.5625f) : quelmontShortFontOfSize(body * 0.625f);
}

std::shared_ptr<text::Font> preferredFontForSectionFrontKickerWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 0.5625f) : brasselMediumFontOfSize(body * 0.6875f);
}

std::shared_ptr<text::Font> preferredFontForSectionFrontGenericTitleWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 0.6875f) : brasselBoldFontOfSize(body * 0.75f);
}

std::shared_ptr<text::Font> preferredFontForSectionFrontHeadlineHeroWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSlabBoldFontOfSize(body * 2.125f) : quelmontBoldFontOfSize(body * 1.3125f);
}

// Style 1 takes the sans face here, whereas the hero and package headlines take the slab.
std::shared_ptr<text::Font> preferredFontForSectionFrontHeadlineWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSansBoldFontOfSize(body * 1.125f) : quelmontBoldFontOfSize(body * 1.1875f);
}

std::shared_ptr<text::Font> preferredFontForSectionFrontPackageHeadlineWithSectionStyle(HVQSectionStyle style)
{
    float body = preferredFontSizeForBodyText();
    return isMagazine(style) ? magazineSlabBoldFontOfSize(body * 2.125f) : quelmontBoldItalicFontOfSize(body * 1.4375f);
}

// Returns null for every style but 1, so callers must check the result before using it.
std::shared_ptr<text::Font> preferredFontForArticleSEOHeadlineWithSectionStyle(HVQSectionStyle style)
{
    return isMagazine(style) ? magazineSansMediumFontOfSize(preferredFontSizeForBodyText() * 0.875f) : nullptr;
}

// The size is used as given and does not follow the reader's text size. Style 0 and unknown values
// share the default face.
std::shared_ptr<text::Font> headlineFontForSectionStyle(HVQSectionStyle style, double size)
{
    switch (style) {
    case 2:
        // Style 2 is the one case that depends on the device: upright bold on phones, bold italic
        // elsewhere.
        return textIsPhoneUserInterface() ? quelmontBoldFontOfSize(size) : quelmontBoldItalicFontOfSize(size);
    case 3:
        return quelmontLightFontOfSize(size);
    case 1:
        return magazineSansBoldFontOfSize(size);
    case 4:
        return quelmontMediumFontOfSize(size);
    default:
        return quelmontBoldFontOfSize(size);
    }
}

// Style 1 has to be tested first, because headlineFontForSectionStyle would give it the sans face
// instead of the slab. Both sizes are fixed points, unlike those of
// preferredFontForArticleHeadlineWithSectionStyle.
std::shared_ptr<text::Font> articleHeadlineFontWithSectionStyle(HVQSectionStyle style)
{
    return isMagazine(style) ? magazineSlabBoldFontOfSize(60) : headlineFontForSectionStyle(style, 36);
}

bool sectionStyleIsNewsOrOpinion(HVQSectionStyle style) { return style == 0 || style == 2 || style == 4; }

std::shared_ptr<text::Font> headerFontForSectionStyle(HVQSectionStyle style, double size)
{
    // The face for these styles is enlarged by a tenth, so a requested 20 gives 22; other styles
    // get exactly the size asked for.
    if (sectionStyleIsNewsOrOpinion(style))
        return quelmontMediumFontOfSize(static_cast<float>(1.1 * size));
    return tessalyRegularFontOfSize(size);
}

std::shared_ptr<text::Font> kickerFontOfSize(double size) { return brasselBoldFontOfSize(size); }

// This and the functions below pick a face by its name string, so a misspelt name is not caught
// when compiling.
std::shared_ptr<text::Font> arialBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("Arial-BoldMT", size);
}
std::shared_ptr<text::Font> helveticaFontOfSize(double size) { return HVQFontLoader::fontWithName("Helvetica", size); }
std::shared_ptr<text::Font> helveticaBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("Helvetica-Bold", size);
}
std::shared_ptr<text::Font> helveticaNeueBoldFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HelveticaNeue-Bold", size);
}
std::shared_ptr<text::Font> helveticaNeueMediumFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HelveticaNeue-Medium", size);
}
std::shared_ptr<text::Font> helveticaNeueLightFontOfSize(double size)
{
    return HVQFontLoader::fontWithName("HelveticaNeue-Light", size);
}

// From here on the sizes are fixed points that ignore the text size settings. Phones and full-size
// tablets share the second value.
float imageCaptionStrongFontSize() { return textIsSmallTablet() ? 13.5f : 11.0f; }
float imageCaptionFontSize() { return textIsSmallTablet() ? 13.5f : 11.0f; }
float imageCreditFontSize() { return textIsSmallTablet() ? 11.0f : 9.0f; }
float sectionHeaderDateFontSize() { return textIsSmallTablet() ? 11.5f : 10.5f; }
float sectionFrontCellHeadlineLargeFontSize() { return textIsSmallTablet() ? 29.0f : 27.0f; }
float sectionFrontCellHeadlineNormalFontSize() { return textIsSmallTablet() ? 23.0f : 20.0f; }
float sectionFrontCellHeadlineBlogFontSize() { return textIsSmallTablet() ? 18.0f : 16.0f; }
// Both devices get the same size here, as in imageOverlayHeadlineFontSize.
float sectionFrontCellNumberFontSize() { return textIsSmallTablet() ? 26.0f : 26.0f; }
float sectionFrontCellHeadlineMostEmailedFontSize() { return textIsSmallTablet() ? 22.0f : 16.0f; }
float sectionFrontKickerFontSize() { return textIsSmallTablet() ? 13.0f : 12.0f; }
float sectionFrontBodyTextSize() { return textIsSmallTablet() ? 15.0f : 13.0f; }
float sectionFrontBylineTextSize() { return textIsSmallTablet() ? 12.75f : 10.75f; }
float sectionFrontDateTextSize() { return textIsSmallTablet() ? 12.5f : 10.5f; }
float sectionFrontBylineSpacing() { return textIsSmallTablet() ? 5.0f : 3.0f; }
// Spacing, not a font size: it barely differs between devices, although the body text itself goes
// from 13 to 15.
float sectionFrontBodySpacing() { return textIsSmallTablet() ? 5.9f : 5.675f; }
float imageOverlayHeadlineFontSize() { return textIsSmallTablet() ? 23.0f : 23.0f; }
