/*
 * Connects the account code to the rest of the app by filling in hooks, so that analytics, data
 * and configuration can ask about the reader without calling the account classes themselves. It
 * first adds the shared keychain group, then installs closures for the app services, data,
 * analytics and configuration. The closures look up the current user on each call, so a login or
 * logout shows without installing again.
 */
#include "app/HVQAccountServices.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthMigration.h"
#include "accounts/HVQRegistrationManager.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "app/HVQAppServices.h"
#include "app/HVQHockey.h"
#include "config/HVQConfigHooks.h"
#include "data/HVQDataHooks.h"
#include "extensions/HVQAppExtensionDefaults.h"

#include "platform/core/Bundle.h"
#include "platform/sdk/CallObserver.h"
#include "platform/security/Keychain.h"

#include <algorithm>

void installAccountServices()
{
    // The keychain group shared with the publisher's other apps (where the
    // migration package goes), as the app's entitlements would name it.
    auto const& prefix = core::Bundle::main().objectForInfoDictionaryKey(core::AppIdentifierPrefixKey);
    // The group is appended only when missing, so the existing groups keep their order and a
    // repeated call adds no duplicate. A prefix of "TEAM." gives "TEAM.com.hovaquin.core"; a
    // prefix that is not a string counts as empty.
    auto& keychain = security::Keychain::standard();
    auto groups = keychain.accessGroups();
    std::string shared = std::string(prefix.isString() ? prefix.stringView() : "") + "com.hovaquin.core";
    if (std::find(groups.begin(), groups.end(), shared) == groups.end()) {
        groups.push_back(shared);
        keychain.setAccessGroups(groups);
    }
    auto loggedIn = [] { return HVQAuth::isCurrentUserLoggedIn(); };
    // Goes through the services installed at the time of the call, so analytics gets the same id
    // text as the rest of the app.
    auto userID = [] { return HVQAppServices::current().userIDString(); };
    HVQAppServices::install([](HVQAppServices& s) {
        s.isUserLoggedIn = [] { return HVQAuth::isCurrentUserLoggedIn(); };
        s.userIDString = [] {
            auto user = HVQAuth::currentUser();
            // An empty string stands for both no user and a user without a registration id;
            // callers test for empty.
            return user && user->registrationID() ? std::to_string(*user->registrationID()) : std::string();
        };
        s.userEmail = [] {
            auto user = HVQAuth::currentUser();
            return user ? user->email().value_or(std::string()) : std::string();
        };
        s.createUserActionCoordinator = [] {
            // Set before defaultCoordinator() is asked for below, so the reaction is already in
            // place when the coordinator is first used.
            HVQUserActionCoordinator::setUserChangeReaction([] {
                auto& analytics = HVQAnalytics::sharedInstance();
                analytics.updateProfileAttributes();
                HVQHockey::updateHockeyServiceForUserInfoChange();
                auto userID = HVQAppServices::current().userIDString();
                // Analytics gets a user only when there is both a current user and an id;
                // otherwise nullopt clears the one it had.
                HVQAnalytics::updateCurrentUser(HVQAuth::currentUser() && !userID.empty()
                        ? std::optional(HVQAnalyticsUser { userID })
                        : std::nullopt);
                HVQAppExtensionDefaults::setCanSave(HVQAuth::isCurrentUserLoggedIn());
                analytics.setUserInfo(HVQAuth::authController()->reportAttributes());
            });
            // A flag left from a session that ended while the app was away is put right.
            HVQAppExtensionDefaults::setCanSave(HVQAuth::isCurrentUserLoggedIn());
            HVQUserActionCoordinator::defaultCoordinator();
        };
        // Each presentation is told to the SDK call observer, where tests see
        // what was shown.
        s.presentLogin = [] {
            sdk::notifyCall("accounts", "presentLogin");
            HVQRegistrationManager::sharedManager()->presentLogin();
        };
        s.presentLoginWithDismissCompletion = [](std::function<void(int)> completion) {
            sdk::notifyCall("accounts", "presentLoginWithDismissCompletion");
            // The wrapper narrows the status from long to int and allows an empty completion,
            // since calling an empty std::function throws.
            HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion([completion](long status) {
                if (completion)
                    completion(static_cast<int>(status));
            });
        };
    });
    // Captured by copy, because the hooks are called long after this function's locals are gone.
    HVQDataHooks::install([=](HVQDataHooks& hooks) { hooks.isUserLoggedIn = loggedIn; });
    HVQAnalyticsHooks::install([=](HVQAnalyticsHooks& hooks) {
        hooks.isUserLoggedIn = loggedIn;
        hooks.userIDString = userID;
        // Asks whether a user object exists, separately from isUserLoggedIn; the audience tracker
        // derives "reg" or "anon" from this one.
        hooks.hasCurrentUser = [] { return HVQAuth::currentUser() != nullptr; };
        hooks.authenticatedRequest = [](net::URLRequest const& request) {
            return HVQAuth::authController()->authenticatedRequestFromRequest(request);
        };
    });
    // Forced-update rules naming account types match the reader's.
    HVQConfigHooks::install([](HVQConfigHooks& hooks) {
        hooks.currentAccountType = [] { return std::optional<std::string>(HVQAuth::accountType()); };
    });
}
