#include "settings/HVQAppRatingPromoDefaults.h"

#include "config/HVQDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "network/HVQAB.h"

#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"

#include <mutex>
#include <random>

namespace {

std::mutex& drawMutex()
{
    // Guards the random draw and its testing stand-in.
    static std::mutex mutex;
    return mutex;
}

// Empty until a test sets it, which leaves the draw to the random engine. Callers must hold
// drawMutex while they use the returned reference.
std::function<std::int64_t()>& drawForTesting()
{
    static std::function<std::int64_t()> draw;
    return draw;
}

// Also read and written under drawMutex. While it holds nullopt, the treatment comes from the
// experiment.
std::optional<std::int64_t>& treatmentForTesting()
{
    static std::optional<std::int64_t> treatment;
    return treatment;
}

std::int64_t randomBelow10000()
{
    std::lock_guard lock(drawMutex());
    if (drawForTesting())
        return drawForTesting()();
    static std::mt19937 engine { std::random_device {}() };
    return std::uniform_int_distribution<std::int64_t>(0, 9999)(engine);
}

core::UserDefaults& defaults() { return core::UserDefaults::standard(); }

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// The text is copied out because the section is a local value that ends with this call. A text not
// found gives nullopt: the built-in wording is not tried key by key.
std::optional<std::string> configString(std::string_view key)
{
    auto section = HVQAppRatingPromoDefaults::appRatingPromoConfigSection();
    auto const* text = stringForKey(section, key);
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// A missing or non-text version entry gives an empty string instead of failing.
std::string shortVersionString()
{
    auto const* version = core::Bundle::main().objectForInfoDictionaryKey(core::BundleShortVersionStringKey).asString();
    return version ? std::string(*version) : std::string();
}

}

void HVQAppRatingPromoDefaults::setTreatmentForTesting(std::optional<std::int64_t> treatment)
{
    std::lock_guard lock(drawMutex());
    treatmentForTesting() = treatment;
}

std::int64_t HVQAppRatingPromoDefaults::sessionForTreatment(std::int64_t treatment)
{
    switch (treatment) {
    case 1:
        return 2;
    case 2:
        return 3;
    default:
        return 0;
    }
}

void HVQAppRatingPromoDefaults::setRandomDrawForTesting(std::function<std::int64_t()> draw)
{
    std::lock_guard lock(drawMutex());
    drawForTesting() = std::move(draw);
}

// With treatment 1 the card waits for session 2. The first session of a version stores count 1 and
// no card; the next makes the count 2, which matches and sets the session flag; the one after
// makes it 3, which clears the flag again. The count must move once per session, so a second call
// within one session would skip ahead.
void HVQAppRatingPromoDefaults::updateAppRatingPromoDefaultsForNewSession()
{
    auto version = shortVersionString();
    // Both old values are read before anything is written, since the new flag is derived from
    // them.
    auto stored = appRatingPromoCurrentVersion();
    bool flag = appRatingPromoDisplayThisVersion();
    if (!stored || *stored != version) {
        // A new version: a first run draws the flag, an update flips it, so
        // the card comes due in every other version.
        bool newFlag = !stored ? randomBelow10000() < 5000 : !flag;
        setAppRatingPromoCurrentVersion(version);
        setAppRatingPromoSessionCount(1);
        setAppRatingPromoDisplayThisVersion(newFlag);
        setAppRatingPromoDisplayThisSession(false);
        return;
    }
    // Sessions are counted only in a version whose card may show. The count is at least 2 here
    // after a normal start at 1, so a due session of 0 cannot match.
    if (flag || appRatingPromoDisplayForEveryVersion()) {
        auto count = appRatingPromoSessionCount() + 1;
        setAppRatingPromoSessionCount(count);
        setAppRatingPromoDisplayThisSession(count == sessionToDisplayAppRatingPromo());
    }
}

std::int64_t HVQAppRatingPromoDefaults::sessionToDisplayAppRatingPromo()
{
    {
        // The lock ends with this block, so the experiment manager is asked without it.
        // sessionForTreatment takes no lock itself and can be called while this one is held.
        std::lock_guard lock(drawMutex());
        if (treatmentForTesting())
            return sessionForTreatment(*treatmentForTesting());
    }
    auto identifier = isiPhoneUserInterface() ? HVQAB::iPhoneAppRatingPromoSessionExperimentIdentifier
                                              : HVQAB::iPadAppRatingPromoSessionExperimentIdentifier;
    return sessionForTreatment(HVQAB::defaultManager()->treatmentForExperimentWithIdentifier(identifier));
}

bool HVQAppRatingPromoDefaults::appRatingPromoDisplayForEveryVersion()
{
    return HVQDefaults::feedConfigurableBooleanForKey(HVQShouldShowAppPromoRatingForEveryVersionKey, false);
}

// A configured section replaces the built-in one as a whole; the two are not merged.
core::Value HVQAppRatingPromoDefaults::appRatingPromoConfigSection()
{
    auto configured = HVQDefaults::feedConfigurableObjectForKey(HVQAppRatingPromoKey);
    if (!configured.isNull())
        return configured;
    return core::Value::dictionary({ { "userPrompt", core::Value(localized("Do you like the Hovaquin app?")) },
        { "yesTitle", core::Value(localized("Thanks!")) }, { "noTitle", core::Value(localized("Thank you.")) },
        { "reviewUsRequest", core::Value(localized("Would you review us in the App Store?")) },
        { "helpUsImproveRequest", core::Value(localized("Tell us how we could improve.")) } });
}

std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoUserPrompt() { return configString("userPrompt"); }
std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoYesTitle() { return configString("yesTitle"); }
std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoNoTitle() { return configString("noTitle"); }
std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoRateUsOnAppStoreRequest()
{
    return configString("reviewUsRequest");
}
std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoTellUsHowToImproveRequest()
{
    return configString("helpUsImproveRequest");
}

bool HVQAppRatingPromoDefaults::alwaysShowAppRatingPromo()
{
    return defaults().boolForKey(HVQDefaultsAlwaysShowAppRatingPromo);
}

// A stored value that is not text counts as absent, so the next session is handled as a first run.
std::optional<std::string> HVQAppRatingPromoDefaults::appRatingPromoCurrentVersion()
{
    auto value = defaults().objectForKey(HVQDefaultsAppRatingCurrentVersion);
    auto const* text = value.asString();
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

void HVQAppRatingPromoDefaults::setAppRatingPromoCurrentVersion(std::string const& version)
{
    defaults().set(HVQDefaultsAppRatingCurrentVersion, core::Value(version));
}

std::int64_t HVQAppRatingPromoDefaults::appRatingPromoSessionCount()
{
    return defaults().integerForKey(HVQDefaultsAppRatingSessionCount);
}

void HVQAppRatingPromoDefaults::setAppRatingPromoSessionCount(std::int64_t count)
{
    defaults().set(HVQDefaultsAppRatingSessionCount, core::Value(count));
}

bool HVQAppRatingPromoDefaults::appRatingPromoDisplayThisVersion()
{
    return defaults().boolForKey(HVQDefaultsAppRatingDisplayThisVersion);
}

void HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisVersion(bool display)
{
    defaults().set(HVQDefaultsAppRatingDisplayThisVersion, core::Value(display));
}

bool HVQAppRatingPromoDefaults::appRatingPromoDisplayThisSession()
{
    return defaults().boolForKey(HVQDefaultsAppRatingDisplayThisSession);
}

void HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisSession(bool display)
{
    defaults().set(HVQDefaultsAppRatingDisplayThisSession, core::Value(display));
}

// With the version gone, the next session update draws the per-version flag anew. The always-show
// setting is not among these keys and survives.
void HVQAppRatingPromoDefaults::clearAllAppRatingPromoSettings()
{
    for (auto key : { HVQDefaultsAppRatingCurrentVersion, HVQDefaultsAppRatingSessionCount,
             HVQDefaultsAppRatingDisplayThisVersion, HVQDefaultsAppRatingDisplayThisSession })
        defaults().remove(key);
}
