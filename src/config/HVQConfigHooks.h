#pragma once

#include "foundation/HVQHookStore.h"

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace core {
class UserDefaults;
}

enum class HVQInterfaceIdiom { Unspecified, Phone, Pad };

// Calls from configuration into subsystems built above it. Each of those
// installs its hooks at launch (or in its tests); until then every hook does
// the neutral thing, so configuration builds and tests alone.
struct HVQConfigHooks {
    // The version manager: the remote "versions" dictionary.
    std::function<void(core::Dictionary const&)> updateVersionInformationFromDictionary;
    // The update manager: the remote "mandatoryUpdates" list.
    std::function<void(core::Array const&)> populateUpdatesWithUpdates;
    // The saved-articles manager, after the remote values are stored.
    std::function<void()> syncSavedArticlesWithFeedDefaults;
    // Everyone else who reads the remote configuration itself (ads, rating
    // promo, A/B client), called in the order they were added.
    std::vector<std::function<void(core::Dictionary const&)>> remoteConfigurationApplied;
    // The app group's defaults; none means there is no app group.
    std::function<std::shared_ptr<core::UserDefaults>()> sharedContainerDefaults;
    // The shared ad fetcher's environment.
    std::function<void(std::int64_t)> setAdFetcherEnvironment;
    // The version manager's comparison: is the first version higher?
    std::function<bool(std::string const&, std::string const&)> versionStringIsHigherThanVersionString;
    // The account facade's current account type ("reg" or "anon"), none when unknown.
    std::function<std::optional<std::string>()> currentAccountType;
    std::function<std::string()> currentOSVersion;
    std::function<HVQInterfaceIdiom()> interfaceIdiom;

    // Every slot by name, and whether the app may leave it empty; the
    // launch test asks the installed table for each.
    template<typename Visit> void forEachSlot(Visit&& visit)
    {
        visit("updateVersionInformationFromDictionary", updateVersionInformationFromDictionary, HVQSlotUse::Required);
        visit("populateUpdatesWithUpdates", populateUpdatesWithUpdates, HVQSlotUse::Required);
        visit("syncSavedArticlesWithFeedDefaults", syncSavedArticlesWithFeedDefaults, HVQSlotUse::Required);
        visit("remoteConfigurationApplied", remoteConfigurationApplied, HVQSlotUse::Required);
        visit("sharedContainerDefaults", sharedContainerDefaults, HVQSlotUse::Required);
        visit("setAdFetcherEnvironment", setAdFetcherEnvironment, HVQSlotUse::Required);
        visit("versionStringIsHigherThanVersionString", versionStringIsHigherThanVersionString, HVQSlotUse::Required);
        visit("currentAccountType", currentAccountType, HVQSlotUse::Required);
        visit("currentOSVersion", currentOSVersion, HVQSlotUse::Required);
        visit("interfaceIdiom", interfaceIdiom, HVQSlotUse::Required);
    }
    // A copy of the installed hooks, each filled with its neutral default
    // where nothing was installed.
    static HVQConfigHooks current();
    // Changes the installed hooks in one step.
    static void install(std::function<void(HVQConfigHooks&)> const& change);
    // The installed table as it is, empty slots included.
    static HVQConfigHooks installedForTesting();
    static void resetForTesting();
};
