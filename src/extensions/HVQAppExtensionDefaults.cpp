/*
 * Reads and writes the key-value suite shared between the app and its extensions. The typed
 * getters go through objectForKey() and fall back to a default, or to none for a date, when the
 * stored type differs; the setters all end in setObject(), the one place that writes and, on
 * request, synchronizes. The named accessors tie a key and a default to these generic ones. Demo
 * switches also pass through gated(), which makes them depend on demo mode. Saving an article is
 * the exception: it sends a message to the app and stores nothing here.
 */
#include "extensions/HVQAppExtensionDefaults.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQRouter.h"
#include "extensions/HVQWatchArticle.h"

#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/UserDefaults.h"
#include "platform/system/WatchChannel.h"

namespace {

// These strings are the storage format. Renaming one strands the value saved under the old name,
// and its getter goes back to the default.
constexpr std::string_view watchHasBeenActivatedKey = "HVQAppExtensionDefaultsKeyWatchHasBeenActivated";
constexpr std::string_view watchSizeKey = "HVQAppExtensionDefaultsKeyWatchSize";
constexpr std::string_view readArticleIdentifiersKey = "HVQAppExtensionDefaultsKeyReadArticleIdentifiers";
constexpr std::string_view watchGlanceModelKey = "HVQAppExtensionDefaultsKeyWatchGlanceModel";
constexpr std::string_view shouldShowOnboardingKey = "HVQAppExtensionDefaultsKeyWatchShouldShowOnboarding";
constexpr std::string_view shouldShowSaveMessageKey = "HVQAppExtensionDefaultsKeyWatchShouldShowSaveMessage";
constexpr std::string_view lastWatchFeedUpdateTimeKey = "HVQAppExtensionDefaultsKeyLastWatchFeedUpdateTime";
constexpr std::string_view canSaveKey = "HVQArticleSaverKeyCanSave";
constexpr std::string_view demoModeOnKey = "HVQWatchDemoDefaultsKeyDemoModeOn";
constexpr std::string_view shouldUseDemoFeedURLKey = "HVQWatchDemoDefaultsKeyShouldUseDemoFeedURL";
constexpr std::string_view demoFeedURLStringKey = "HVQWatchDemoDefaultsKeyDemoFeedURLString";
constexpr std::string_view allowSetGlanceUnreadCountKey = "HVQWatchDemoDefaultsKeyShouldAllowSetGlanceUnreadCount";
constexpr std::string_view glanceUnreadCountKey = "HVQWatchDemoDefaultsKeyGlanceUnreadCount";
constexpr std::string_view shouldSimulatePushKey = "HVQWatchDemoDefaultsKeyShouldSimulatePush";
constexpr std::string_view simulatedAlertPageKey = "HVQWatchDemoDefaultsKeySimulatedAlertOnPageNumber";
constexpr std::string_view pushMessageKey = "HVQWatchDemoDefaultsKeyPushMessage";
constexpr std::string_view suppressPellinoAlertsKey = "HVQWatchDemoDefaultsKeySuppressPellinoAlerts";

// True only in demo mode, and there unless a false was stored: with the mode on and no value,
// boolForKey(key, true) gives true. With the mode off a stored value is ignored but not erased, so
// it counts again once the mode returns.
bool gated(std::string_view key)
{
    return HVQAppExtensionDefaults::watchDemoModeOn() && HVQAppExtensionDefaults::boolForKey(key, true);
}

}

core::UserDefaults& HVQAppExtensionDefaults::sharedContainerDefaults()
{
    // A local static opens the suite once, on first use, and C++ makes that initialization
    // thread-safe. It also keeps the suite alive, so the returned reference stays valid after the
    // call.
    static auto const suite = core::UserDefaults::suite(std::string(HVQAppGroupIdentifier));
    return *suite;
}

core::Value HVQAppExtensionDefaults::objectForKey(std::string_view key)
{
    return sharedContainerDefaults().objectForKey(key);
}

core::Value HVQAppExtensionDefaults::objectOfTypeForKey(
    core::Value::Type type, std::string_view key, core::Value defaultValue)
{
    auto value = objectForKey(key);
    // No conversion is tried: a number asked for as a string gives defaultValue.
    return value.type() == type ? value : defaultValue;
}

std::string HVQAppExtensionDefaults::stringForKey(std::string_view key, std::string_view defaultValue)
{
    auto const* text = objectForKey(key).asString();
    return text ? std::string(*text) : std::string(defaultValue);
}

std::optional<core::Date> HVQAppExtensionDefaults::dateForKey(std::string_view key)
{
    return objectForKey(key).asDate();
}

std::int64_t HVQAppExtensionDefaults::integerForKey(std::string_view key, std::int64_t defaultValue)
{
    auto value = objectForKey(key);
    // Falls back on the type alone. A stored 0 or negative number is returned as it is.
    return value.isNumber() ? value.integerValue() : defaultValue;
}

bool HVQAppExtensionDefaults::boolForKey(std::string_view key, bool defaultValue)
{
    auto value = objectForKey(key);
    // setBool() stores a boolean value and this reads it back through isNumber(), so the round
    // trip relies on booleans counting as numbers. The text "YES" would give the default.
    return value.isNumber() ? value.boolValue() : defaultValue;
}

double HVQAppExtensionDefaults::doubleForKey(std::string_view key, double defaultValue)
{
    auto value = objectForKey(key);
    return value.isNumber() ? value.doubleValue() : defaultValue;
}

void HVQAppExtensionDefaults::setObject(core::Value value, std::string_view key, bool shouldSynchronize)
{
    // Tested before the suite is touched, so an empty key does not even open it.
    if (key.empty())
        return;
    auto& defaults = sharedContainerDefaults();
    defaults.set(key, std::move(value));
    // The value is set first so that synchronize() includes it. A failed write is only logged: the
    // method returns nothing, and its callers cannot tell.
    if (shouldSynchronize && !defaults.synchronize())
        core::log::warning("app group defaults: \"{}\" not written to disk", key);
}

void HVQAppExtensionDefaults::setBool(bool value, std::string_view key, bool shouldSynchronize)
{
    setObject(core::Value(value), key, shouldSynchronize);
}

void HVQAppExtensionDefaults::setInteger(std::int64_t value, std::string_view key, bool shouldSynchronize)
{
    setObject(core::Value(value), key, shouldSynchronize);
}

bool HVQAppExtensionDefaults::watchHasBeenActivated() { return boolForKey(watchHasBeenActivatedKey, false); }
void HVQAppExtensionDefaults::setWatchHasBeenActivated(bool activated)
{
    // Synchronizes at once, as the other Watch setters with a final true do. The demo setters
    // further down leave it out, so their values reach the disk when the platform writes them.
    setBool(activated, watchHasBeenActivatedKey, true);
}
// The default of 1 makes a missing size read as the 42 mm watch.
std::int64_t HVQAppExtensionDefaults::watchSize() { return integerForKey(watchSizeKey, 1); }
void HVQAppExtensionDefaults::setWatchSize(std::int64_t size) { setInteger(size, watchSizeKey, true); }

std::set<std::int64_t> HVQAppExtensionDefaults::readWatchArticleIdentifiers()
{
    std::set<std::int64_t> identifiers;
    if (auto const* list = objectForKey(readArticleIdentifiersKey).asArray())
        for (auto const& value : *list)
            if (value.isNumber())
                identifiers.insert(value.integerValue());
    return identifiers;
}

void HVQAppExtensionDefaults::setReadWatchArticleIdentifiers(std::set<std::int64_t> const& identifiers)
{
    // A std::set is ordered and free of duplicates, so inserting 7, 3 and 7 stores the list 3, 7.
    // An empty set stores an empty list rather than null, so the key is kept.
    core::Array list;
    for (auto identifier : identifiers)
        list.push_back(core::Value(identifier));
    setObject(core::Value(std::move(list)), readArticleIdentifiersKey);
}

std::shared_ptr<HVQWatchGlanceModel> HVQAppExtensionDefaults::watchGlanceModel()
{
    auto const* data = objectForKey(watchGlanceModelKey).asData();
    if (!data)
        return nullptr;
    auto model = core::KeyedUnarchiver::unarchiveObject<HVQWatchGlanceModel>(
        std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
    // A decoding error is dropped without a log line, so a caller sees the same null for a damaged
    // record as for a missing one.
    return model ? *model : nullptr;
}

bool HVQAppExtensionDefaults::setWatchGlanceModel(std::shared_ptr<HVQWatchGlanceModel const> const& model)
{
    // Null is a request to clear: the null value removes the key, and the answer is true because
    // nothing failed.
    if (!model) {
        setObject(core::Value(), watchGlanceModelKey, true);
        return true;
    }
    // Archiving comes before the write, so a failure leaves an earlier glance in place.
    auto archived = core::KeyedArchiver::archivedData(model);
    if (!archived) {
        core::log::warning(
            "app group defaults: the glance is not archived: {}", archived.error().localizedDescription());
        return false;
    }
    // Copies the archive into core::Data, the form watchGlanceModel() asks for. Stored as text, it
    // would read back as no glance.
    setObject(core::Value(core::Data(archived->begin(), archived->end())), watchGlanceModelKey, true);
    return true;
}

// True by default, like the save message below, so each shows until a false is stored.
bool HVQAppExtensionDefaults::shouldShowWatchOnBoarding() { return boolForKey(shouldShowOnboardingKey, true); }
void HVQAppExtensionDefaults::setShouldShowWatchOnBoarding(bool show) { setBool(show, shouldShowOnboardingKey, true); }
bool HVQAppExtensionDefaults::shouldShowWatchSaveMessage() { return boolForKey(shouldShowSaveMessageKey, true); }
void HVQAppExtensionDefaults::setShouldShowWatchSaveMessage(bool show)
{
    setBool(show, shouldShowSaveMessageKey, true);
}
std::optional<core::Date> HVQAppExtensionDefaults::lastWatchFeedUpdateTime()
{
    return dateForKey(lastWatchFeedUpdateTimeKey);
}
void HVQAppExtensionDefaults::setLastWatchFeedUpdateTime()
{
    // Stores the moment of the call, not a time from the feed, so the place of the call decides
    // what counts as the update.
    setObject(core::Value(core::Clock::now()), lastWatchFeedUpdateTimeKey);
}

std::optional<core::URL> HVQAppExtensionDefaults::feedURL()
{
    auto const* stored = objectForKey(HVQWatchFeedURLKey).asString();
    std::string url = stored ? std::string(*stored) : HVQRouter::watchBaseURLString() + std::string(HVQWatchFeedPath);
    // The built-in address is chosen when no text is stored, not when the text fails to parse, so
    // a malformed stored address gives none.
    return core::URL::parse(url);
}

// 60 when no number is stored. A stored number is not limited here, so 0 comes back as 0.
double HVQAppExtensionDefaults::watchFeedUpdateInterval() { return doubleForKey(HVQWatchFeedUpdateIntervalKey, 60); }

// Saving stays off until a true is stored.
bool HVQAppExtensionDefaults::canSave() { return boolForKey(canSaveKey, false); }
void HVQAppExtensionDefaults::setCanSave(bool canSave) { setBool(canSave, canSaveKey, true); }

bool HVQAppExtensionDefaults::watchDemoModeOn()
{
    // A store build answers false whatever is stored, and through gated() that turns the demo
    // switches off as well.
    return !HVQConfiguration::isAppStore() && boolForKey(demoModeOnKey, false);
}
void HVQAppExtensionDefaults::setWatchDemoModeOn(bool on) { setBool(on, demoModeOnKey); }
bool HVQAppExtensionDefaults::shouldUseDemoFeedURL() { return gated(shouldUseDemoFeedURLKey); }
void HVQAppExtensionDefaults::setWatchDemoShouldUseDemoFeedURL(bool use) { setBool(use, shouldUseDemoFeedURLKey); }
std::string HVQAppExtensionDefaults::watchDemoFeedURLString()
{
    // The default address is put together on each call, even when a stored text is used, because
    // arguments are evaluated first. The temporary lives until the call returns, and
    // stringForKey() hands back a copy.
    return stringForKey(demoFeedURLStringKey, HVQRouter::endpoint("watchDemo") + std::string(HVQWatchDemoFeedPath));
}
void HVQAppExtensionDefaults::setWatchDemoFeedURL(std::string const& url)
{
    setObject(core::Value(url), demoFeedURLStringKey);
}
bool HVQAppExtensionDefaults::shouldAllowSetGlanceUnreadCount() { return gated(allowSetGlanceUnreadCountKey); }
void HVQAppExtensionDefaults::setWatchDemoShouldAllowSetGlanceUnreadCount(bool allow)
{
    setBool(allow, allowSetGlanceUnreadCountKey);
}
// Not gated: it gives the stored count, or 3, even with demo mode off. Callers have to ask
// shouldAllowSetGlanceUnreadCount() themselves.
std::int64_t HVQAppExtensionDefaults::watchDemoGlanceCount() { return integerForKey(glanceUnreadCountKey, 3); }
void HVQAppExtensionDefaults::setWatchDemoGlanceCount(std::int64_t count) { setInteger(count, glanceUnreadCountKey); }
bool HVQAppExtensionDefaults::shouldSimulatePush() { return gated(shouldSimulatePushKey); }
void HVQAppExtensionDefaults::setWatchDemoShouldSimulatePush(bool simulate)
{
    setBool(simulate, shouldSimulatePushKey);
}
std::int64_t HVQAppExtensionDefaults::watchDemoSimulatedPushPageNumber()
{
    // Likewise independent of demo mode, and the number is not compared with the pages that exist.
    return integerForKey(simulatedAlertPageKey, 2);
}
void HVQAppExtensionDefaults::setWatchDemoSimulatedPushPageNumber(std::int64_t page)
{
    setInteger(page, simulatedAlertPageKey);
}
std::string HVQAppExtensionDefaults::watchDemoModePushMessage()
{
    return stringForKey(pushMessageKey, "Unemployment Rate Falls to Its Lowest Since 2008");
}
void HVQAppExtensionDefaults::setWatchDemoModePushMessage(std::string const& message)
{
    setObject(core::Value(message), pushMessageKey);
}
// With nothing stored, turning demo mode on is enough to make this true; it takes a stored false
// to let the alerts through.
bool HVQAppExtensionDefaults::shouldSuppressPellinoAlertsInWatchDemoMode() { return gated(suppressPellinoAlertsKey); }
void HVQAppExtensionDefaults::setShouldSuppressPellinoAlertsInWatchDemoMode(bool suppress)
{
    setBool(suppress, suppressPellinoAlertsKey);
}

core::Value HVQAppExtensionDefaults::APSPayloadForSimulatedPush()
{
    // Only the alert text can be changed; title, guid and category are fixed, so repeated
    // simulated pushes share the guid "m1234". Whether a push should be simulated is not checked
    // here.
    return core::Value::dictionary(
        { { "alert", core::Value(watchDemoModePushMessage()) }, { "title", core::Value("Breaking News") },
            { "guid", core::Value("m1234") }, { "category", core::Value("c") } });
}

void HVQAppExtensionDefaults::saveWatchArticleWithURL(
    std::optional<core::URL> const& url, std::function<void(bool)> completion)
{
    // The completion is not called on this path, so a caller must not wait for it when it has no
    // URL.
    if (!url)
        return;
    auto message
        = core::Value::dictionary({ { "HVQExtensionOpenParentKeyType", core::Value("HVQExtensionOpenParentValueSave") },
            { "HVQExtensionOpenParentKeyArticleURLString", core::Value(url->absoluteString()) } });
    // The completion is captured by copy because the reply can arrive after this method has
    // returned and its parameter is gone. The content of the reply is not looked at: any reply
    // counts as YES.
    sys::WatchChannel::shared().openParentApplication(std::move(message), [completion](core::Value const&) {
        if (completion)
            completion(true);
    });
}
