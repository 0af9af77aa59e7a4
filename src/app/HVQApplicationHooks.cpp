#include "app/HVQApplicationHooks.h"

#include "app/HVQUpdateManager.h"
#include "app/HVQVersionManager.h"
#include "config/HVQConfigHooks.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataModelHooks.h"
#include "model/HVQModelHooks.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQTextModelHooks.h"

#include "platform/core/UserDefaults.h"

void installApplicationHooks()
{
    installDataModelHooks();
    installTextModelHooks();
    HVQConfigHooks::install([](HVQConfigHooks& hooks) {
        hooks.updateVersionInformationFromDictionary = [](core::Dictionary const& versions) {
            HVQVersionManager::sharedManager().updateVersionInformationFromDictionary(versions);
        };
        hooks.populateUpdatesWithUpdates = [](core::Array const& updates) {
            HVQUpdateManager::sharedManager()->populateUpdatesWithUpdates(updates);
        };
        hooks.versionStringIsHigherThanVersionString = [](std::string const& a, std::string const& b) {
            return HVQVersionManager::versionStringIsHigherThanVersionString(a, b);
        };
    });
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        hooks.isStoreConfiguration = [] { return HVQConfiguration::isAppStore(); };
        hooks.currentEdition = [] { return static_cast<int>(HVQDefaults::currentEdition()); };
        hooks.isOnline = [] { return HVQNetworkReachability::isOnline(); };
        hooks.isOnCellular = [] { return HVQNetworkReachability::isCellular(); };
        hooks.defaultsObjectForKey
            = [](std::string const& key) { return core::UserDefaults::standard().objectForKey(key); };
    });
}
