/*
 * Gives push tests a fixture that starts a demo backend, points the account and messaging settings
 * at it and builds a subscription manager on top. A test usually calls registerDevice, acts on the
 * manager, waits with runUntil on the main run loop, and then compares what the service holds
 * through storedDevice. Completions write into a SubscriptionResult whose flag the wait watches.
 * The settings and services are process-wide, so the destructor drains the run loop and resets
 * them before the next test.
 */
#pragma once

// The push tests run against the demo backend's push service over TLS on
// 127.0.0.1, in a fresh container, trusting the backend's local authority.

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "alerts/HVQMessagingEnvironmentProvider.h"
#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "config/HVQConfiguration.h"
#include "demo/Backend.h"
#include "demo/PushService.h"
#include "network/HVQNetworkClient.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "platform/ui/Application.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pushtest {

// The callback holds a pointer to this object, so the result must stay alive and in place until
// the completion has run.
struct SubscriptionResult {
    bool done = false;
    std::shared_ptr<HVQPellinoSubscription> subscription;
    std::optional<core::Error> error;
    HVQPellinoSubscriptionManager::Completion completion()
    {
        return [this](auto const& s, auto const& e) {
            // The flag is set last, so a wait that sees it finds the subscription and error
            // already filled in.
            subscription = s;
            error = e;
            done = true;
        };
    }
};

class PushTest : public ::testing::Test {
protected:
    PushTest()
    {
        core::UserDefaults::resetForTesting();
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = container.root() + "/demo" });
        // An EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(backend->start(0).ok());
        push = backend->pushService();
        auto* accounts = backend->accountService();
        HVQAccountSettings::Values values;
        // Each environment gets the same address, so the requests reach the demo backend whichever
        // one is selected. The addresses are read after the start.
        for (auto& environment : values.environmentBaseURLs)
            environment = accounts->baseURL();
        values.siteBaseURL = accounts->baseURL();
        values.cookieDomain = accounts->cookieDomain();
        values.trustedCertificateAuthorityFile = accounts->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
        HVQMessagingEnvironmentProvider::Values hosts;
        for (auto& base : hosts.messagingAPIBaseURLs)
            base = accounts->baseURL();
        for (auto& base : hosts.tagBaseURLs)
            base = accounts->baseURL();
        HVQMessagingEnvironmentProvider::setValues(hosts);
        // Made last, once the settings above are in place.
        manager = makeManager();
    }
    ~PushTest() override
    {
        // Requests a test left going end here, not during the process's exit.
        core::RunLoop::main().runUntilIdle();
        // The manager goes before the backend and the shared state are taken down.
        manager.reset();
        backend->stop();
        HVQNewsPellinoSubscriptionManager::resetForTesting();
        HVQMessagingEnvironmentProvider::resetForTesting();
        HVQAuth::resetForTesting();
        HVQAccountSettings::resetForTesting();
        HVQConfiguration::resetForTesting();
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
        ui::Application::resetForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    // Starts from the persisted subscription with a network client of its own, so a second call in
    // one test acts like a relaunch.
    std::shared_ptr<HVQNewsPellinoSubscriptionManager> makeManager()
    {
        return std::make_shared<HVQNewsPellinoSubscriptionManager>(
            HVQPellinoSubscription::persistedSubscription(), std::make_shared<HVQNetworkClient>());
    }

    static bool runUntil(std::function<bool()> const& predicate)
    {
        return core::RunLoop::main().runUntil(predicate, 30, 30);
    }

    // The channel list loaded, then a token: the device is registered.
    void registerDevice(std::vector<std::uint8_t> token = { 0xa0, 0xa1, 0xb2 })
    {
        // The ASSERT checks below leave this helper, not the calling test, which goes on unless it
        // checks for a fatal failure itself.
        bool listed = false;
        manager->setupServerSideTagsWithCompletion([&](auto const&, auto const&) { listed = true; });
        ASSERT_TRUE(runUntil([&] { return listed; }));
        manager->registerDeviceType(HVQNewsPellinoSubscriptionManager::pellinoDeviceType());
        manager->registerDeviceIDWithTokenData(token);
        SubscriptionResult verified;
        manager->verifyCurrentSubscriptionForUser(nullptr, verified.completion());
        ASSERT_TRUE(runUntil([&] { return verified.done; }));
        ASSERT_FALSE(verified.error) << verified.error->localizedDescription();
    }

    // The default id is the default token of registerDevice in lowercase hex: bytes a0, a1, b2
    // become "a0a1b2".
    std::optional<demo::PushService::Device> storedDevice(std::string const& id = "a0a1b2") const
    {
        return push->device(HVQNewsPellinoSubscriptionManager::pellinoDeviceType(), id);
    }

    // Declared first and so destroyed last, because the backend keeps its account data in a folder
    // inside it.
    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    demo::PushService* push = nullptr;
    std::shared_ptr<HVQNewsPellinoSubscriptionManager> manager;
};

}
