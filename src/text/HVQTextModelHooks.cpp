#include "text/HVQTextModelHooks.h"

#include "model/HVQModelHooks.h"
#include "text/HVQDateFormatter.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/TimeZone.h"

void installTextModelHooks()
{
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        hooks.shortTimeString = [](core::Date date) {
            return HVQDateFormatter::newStringForDate(date, core::TimeZone::defaultZone(), true)
                .value_or(std::string());
        };
        hooks.dateString
            = [](core::Date date) { return HVQStaticDateFormatter::mediumFormatter().stringFromDate(date); };
        hooks.preferredFontForCaption = [] { return preferredFontForCaption(); };
        hooks.preferredBoldFontForCaption = [] { return preferredBoldFontForCaption(); };
        hooks.preferredFontForArticleCredit = [] { return preferredFontForArticleCredit(); };
    });
}
