/*
 * Gives the account tests a fixture that starts a demo account server, points the account settings
 * and network client at it, and clears shared state after each test. The constructor works in a
 * fixed order: it starts the service, copies its address and certificate path into the settings,
 * then builds the HVQAuth object the helpers use. signUp and logIn start a request and turn the
 * main run loop until a UserResult has taken the answer. The state sits largely in process-wide
 * objects, so without the resets in the destructor one test could see another's users, cookies and
 * defaults.
 */
#pragma once

// The account tests run against the demo backend's account server over TLS
// on 127.0.0.1, in a fresh container, trusting the server's local authority.

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "accounts/HVQAuthMigration.h"
#include "config/HVQFeatureFlagManager.h"
#include "demo/AccountService.h"
#include "network/HVQCookie.h"
#include "network/HVQNetworkClient.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "platform/sdk/SocialSignIn.h"
#include "platform/security/Keychain.h"
#include "support/CallLog.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace accountstest {

struct UserResult {
    bool done = false;
    HVQUserPtr user;
    std::optional<core::Error> error;
    // Completions may come on the network client's threads (social log-ins
    // do); the result is taken on the main queue, where the test waits.
    HVQAuth::UserCompletion completion()
    {
        // The function keeps a pointer to this result, not a copy, so the result must stay where
        // it is until done is true. done is set last, after user and error are in place.
        return [this](HVQUserPtr u, std::optional<core::Error> e) {
            core::OperationQueue::mainQueue()->addOperation([this, u, e] {
                user = u;
                error = e;
                done = true;
            });
        };
    }
};

class AccountsTest : public ::testing::Test {
protected:
    AccountsTest()
    {
        core::UserDefaults::resetForTesting();
        service = std::make_unique<demo::AccountService>(demo::AccountService::Options { container.root() + "/demo" });
        auto started = service->start();
        EXPECT_TRUE(started) << (started ? "" : started.error().localizedDescription());
        useService();
        auth = makeAuth();
    }
    ~AccountsTest() override
    {
        // The server stops first, then the shared objects are reset. The auth, service and
        // container members are still alive here and go afterwards, in reverse order of
        // declaration.
        service->stop();
        HVQAuth::resetForTesting();
        HVQUserActionCoordinator::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        HVQAccountSessionCache::appAccountSessionCache()->removeAll();
        HVQAccountSettings::resetForTesting();
        HVQNetworkClient::resetForTesting();
        sdk::SocialSignIn::resetForTesting();
        sdk::CallLog::shared().clear();
        security::Keychain::resetForTesting();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    void useService(std::string const& base = {})
    {
        HVQAccountSettings::Values values;
        // An empty base means the running service's own address. Each environment gets the same
        // URL, so requests go there whichever environment is chosen.
        std::string url = base.empty() ? service->baseURL() : base;
        for (auto& environment : values.environmentBaseURLs)
            environment = url;
        values.siteBaseURL = url;
        values.cookieDomain = service->cookieDomain();
        values.trustedCertificateAuthorityFile = service->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
    }

    std::shared_ptr<HVQAuth> makeAuth() { return std::make_shared<HVQAuth>(std::make_shared<HVQNetworkClient>(), 0); }

    static bool runUntil(std::function<bool()> const& predicate)
    {
        return core::RunLoop::main().runUntil(predicate, 30, 30);
    }

    UserResult signUp(std::string const& email, std::string const& password, bool marketing = true)
    {
        UserResult result;
        auth->createAccountWithUsername(email, password, marketing, result.completion());
        EXPECT_TRUE(runUntil([&] { return result.done; }));
        return result;
    }

    UserResult logIn(std::string const& email, std::string const& password)
    {
        UserResult result;
        auth->loginWithUsername(email, password, result.completion());
        EXPECT_TRUE(runUntil([&] { return result.done; }));
        return result;
    }

    std::size_t requestsTo(std::string const& what) const
    {
        auto log = service->requestLog();
        // Counts log entries equal to the whole text; a part of an entry doesn't match.
        return static_cast<std::size_t>(std::count(log.begin(), log.end(), what));
    }

    // Declared before the service, whose files lie under this container's root, so it is destroyed
    // after the service.
    hvq::testing::TempContainer container;
    std::unique_ptr<demo::AccountService> service;
    std::shared_ptr<HVQAuth> auth;
};

}
