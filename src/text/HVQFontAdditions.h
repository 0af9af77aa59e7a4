/*
 * Declares the app's font choices as free functions, so a caller asks for a role and gets a ready
 * font or a size in points. Functions without a size parameter settle the size themselves; those
 * that take one leave it to the caller. Nothing here announces a change of text size: views that
 * hold a font or size from an earlier call have to ask again and lay out anew.
 */
#pragma once

#include "platform/text/Font.h"

#include <cstdint>
#include <memory>
#include <optional>

// UIFont(HVQAdditions): the app's font choices. Most are a fixed multiple of
// the body size B, which follows the reader's text size; every call reads it
// afresh, so a change of size shows at the next call.

// Section styles: 0 none, 1 magazine, 2 news, 3 features, 4 opinion.
using HVQSectionStyle = std::uint64_t;

// A plain number, right at the moment of the call. Code that keeps it, for example in a cached row
// height, must drop the cached value when the reader picks another text size.
float userSelectedFontSize();
// B.
float preferredFontSizeForBodyText();
// A size designed for a 17-point body, scaled to B.
float preferredFontSizeForStandardSize(float size);
bool shouldAdjustParagraphStyle();
float lineSpacingForUserSelectedFont();
float paragraphSpacingForUserSelectedFont();
// Like every font here it comes as a shared pointer: the caller shares ownership, and the type
// allows null, so test it before putting it into an attribute dictionary.
std::shared_ptr<text::Font> userSelectedPreviewFont();

// Fonts by role, with neither size nor style to pass. A font already handed out keeps the size it
// was made with; text built from it has to be rebuilt to follow a new body size.
std::shared_ptr<text::Font> preferredFontForArticleBody();
std::shared_ptr<text::Font> preferredBoldFontForArticleBody();
std::shared_ptr<text::Font> preferredItalicFontForArticleBody();
std::shared_ptr<text::Font> preferredFontForArticleBodySubscript();
std::shared_ptr<text::Font> preferredFontForArticleHeadline();
std::shared_ptr<text::Font> preferredFontForArticleCredit();
std::shared_ptr<text::Font> preferredFontForSprinkleViewKicker();
std::shared_ptr<text::Font> preferredFontForSprinkleViewMultimediaTitle();
std::shared_ptr<text::Font> preferredFontForSprinkleViewMultimediaCaption();
std::shared_ptr<text::Font> preferredFontForArticleHeaderViewMultimediaCaption();
std::shared_ptr<text::Font> preferredBoldFontForArticleHeaderViewMultimediaCaptionIntro();
std::shared_ptr<text::Font> preferredFontForCaption();
std::shared_ptr<text::Font> preferredBoldFontForCaption();
std::shared_ptr<text::Font> preferredFontForSectionFrontSummaryHero();
std::shared_ptr<text::Font> preferredFontForSectionFrontDate();
std::shared_ptr<text::Font> preferredFontForSectionFrontCredit();
std::shared_ptr<text::Font> preferredFontForSectionFrontNumber();
std::shared_ptr<text::Font> preferredFontForSectionFrontBlogLabel();

std::shared_ptr<text::Font> preferredFontForSectionFrontGroupInfoTitle();
std::shared_ptr<text::Font> preferredFontForSectionFrontGroupSubtitle();
std::shared_ptr<text::Font> preferredFontForSectionFrontGroupTitle();

// The style is a bare integer, not an enum: the compiler accepts numbers outside 0 to 4 and can't
// warn about a style that a switch forgets. A new style therefore means checking by hand each
// function that takes one.
std::shared_ptr<text::Font> preferredFontForArticleSubheadWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForBylineWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSummaryWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredBoldFontForSummaryWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredItalicFontForSummaryWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForArticleHeadlineWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForArticleKickerWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForArticleDateWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSectionFrontKickerWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSectionFrontGenericTitleWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSectionFrontHeadlineHeroWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSectionFrontHeadlineWithSectionStyle(HVQSectionStyle style);
std::shared_ptr<text::Font> preferredFontForSectionFrontPackageHeadlineWithSectionStyle(HVQSectionStyle style);
// Null for every style but the magazine style.
std::shared_ptr<text::Font> preferredFontForArticleSEOHeadlineWithSectionStyle(HVQSectionStyle style);

// The caller sets the size here. Mind the argument order: both parameters are numbers that convert
// into each other, so a call with (24.0, 1) may compile and would ask for style 24 at 1 point.
std::shared_ptr<text::Font> headlineFontForSectionStyle(HVQSectionStyle style, double size);
std::shared_ptr<text::Font> articleHeadlineFontWithSectionStyle(HVQSectionStyle style);
bool sectionStyleIsNewsOrOpinion(HVQSectionStyle style);
std::shared_ptr<text::Font> headerFontForSectionStyle(HVQSectionStyle style, double size);
std::shared_ptr<text::Font> kickerFontOfSize(double size);

// Named faces at exactly the size given. To let one follow the reader's text size, pass a size
// already scaled to B; the float results above widen to double without loss.
std::shared_ptr<text::Font> arialBoldFontOfSize(double size);
std::shared_ptr<text::Font> helveticaFontOfSize(double size);
std::shared_ptr<text::Font> helveticaBoldFontOfSize(double size);
std::shared_ptr<text::Font> helveticaNeueBoldFontOfSize(double size);
std::shared_ptr<text::Font> helveticaNeueMediumFontOfSize(double size);
std::shared_ptr<text::Font> helveticaNeueLightFontOfSize(double size);

// Fixed sizes of the tablet fronts and image views, larger on the small tablet.
float imageCaptionStrongFontSize();
// These take no style and no reader setting as arguments. They return float, so compare results
// with a tolerance or with float literals: 13.1f and 13.1 aren't equal.
float imageCaptionFontSize();
float imageCreditFontSize();
float sectionHeaderDateFontSize();
float sectionFrontCellHeadlineLargeFontSize();
float sectionFrontCellHeadlineNormalFontSize();
float sectionFrontCellHeadlineBlogFontSize();
float sectionFrontCellNumberFontSize();
float sectionFrontCellHeadlineMostEmailedFontSize();
float sectionFrontKickerFontSize();
float sectionFrontBodyTextSize();
float sectionFrontBylineTextSize();
float sectionFrontDateTextSize();
float sectionFrontBylineSpacing();
float sectionFrontBodySpacing();
float imageOverlayHeadlineFontSize();

// The user-interface idiom and device model the sizes depend on: the
// device's own (foundation's queries), unless a test pretends otherwise.
bool textIsPhoneUserInterface();
bool textIsSmallTablet();
// Each argument has three states: true, false, or empty for the device's own answer. Both must be
// given at every call, so a test that pretends only one passes std::nullopt for the other, and two
// std::nullopt end the pretence. An override left in place would carry over into later tests.
void setTextDeviceForTesting(std::optional<bool> phoneUserInterface, std::optional<bool> smallTablet);
