#include "app/HVQApplicationHooks.h"

#include "articles/HVQiPadMultipleArticlesViewController.h"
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
    HVQArticlePagerHooks::install([](HVQArticlePagerHooks& hooks) {
        hooks.makeArticlePager = &HVQiPadMultipleArticlesViewController::pagerWithRequest;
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
