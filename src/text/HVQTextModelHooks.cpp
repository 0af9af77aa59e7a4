/*
 * Fills the model's hooks with functions that forward to the date formatters, the caption and
 * credit fonts and the HTML fragment translation. The callback only assigns them; formatting, font
 * lookup and translation happen when a hook is called.
 */
#include "text/HVQTextModelHooks.h"

#include "foundation/DeviceAdditions.h"
#include "model/HVQImage.h"
#include "model/HVQModelHooks.h"
#include "text/HVQDateFormatter.h"
#include "text/HVQFontAdditions.h"
#include "text/HVQHTMLFragmentTranslation.h"
#include "text/HVQHTMLTranslationStyling.h"

#include "platform/core/TimeZone.h"

void installTextModelHooks()
{
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        hooks.shortTimeString = [](core::Date date) {
            // The default time zone is asked for on each call, and a date that yields no string
            // becomes an empty one.
            return HVQDateFormatter::newStringForDate(date, core::TimeZone::defaultZone(), true)
                .value_or(std::string());
        };
        hooks.dateString
            = [](core::Date date) { return HVQStaticDateFormatter::mediumFormatter().stringFromDate(date); };
        hooks.preferredFontForCaption = [] { return preferredFontForCaption(); };
        hooks.preferredBoldFontForCaption = [] { return preferredBoldFontForCaption(); };
        hooks.preferredFontForArticleCredit = [] { return preferredFontForArticleCredit(); };
        // Captions are HTML fragments: their markup becomes styles, never text.
        hooks.attributedImageCaption = [](HVQImage const& image) -> std::optional<text::AttributedString> {
            // The style is chosen per call by device kind. The local provider holds the object for
            // the whole translation that dereferences it.
            auto provider = isiPhoneUserInterface() ? HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPhone()
                                                    : HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPad();
            return HVQHTMLFragmentTranslation::attributedStringWithHTMLString(image.caption(), *provider);
        };
    });
}
