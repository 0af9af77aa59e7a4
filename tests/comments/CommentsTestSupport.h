/*
 * Turns the manager's callbacks into values a test can wait for, and wires the shared manager to
 * running servers. Page and Update each hand out a completion that stores the answer and raises a
 * flag; allComments, wait and logIn drive the run loop until such a flag is set. The fixture's
 * constructor starts the backend, points settings and hosts at it, and only then creates the
 * client and auth that the manager receives. Much of this state is shared by the process, so the
 * destructor resets it for the next test.
 */
#pragma once

// The comments tests run against the demo backend: its metadata file on the
// content server, its request handler on the account server over TLS, in a
// fresh container, with one demo reader who can log in.

#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "comments/HVQCommentsManager.h"
#include "demo/Backend.h"
#include "demo/CommentsService.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "platform/security/Keychain.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace commentstest {

inline constexpr char const* readerEmail = "reader@example.com";
inline constexpr char const* readerPassword = "correct horse 7";

// Collects the answer to one list request. The completion keeps a pointer to this object, so the
// object must stay where it is and outlive the request.
struct Page {
    bool done = false;
    HVQComments comments;
    std::int32_t total = -2;
    std::optional<core::Error> error;
    HVQCommentsManager::ListCompletion completion()
    {
        return [this](HVQComments const& c, std::int32_t t, core::Error const* e) {
            comments = c;
            total = t;
            // The error comes as a pointer, null on success, and is copied so that the test can
            // read it after the callback has returned.
            error = e ? std::optional<core::Error>(*e) : std::nullopt;
            // Set last, so that whoever sees the flag finds the other fields filled in.
            done = true;
        };
    }
};

// The counterpart of Page for writes, with the same rule: it must stay in place until the
// completion has run.
struct Update {
    bool done = false;
    std::optional<HVQCommentUpdateResponse> response;
    HVQCommentUpdater::Completion completion()
    {
        return [this](HVQCommentUpdateResponse const& r) {
            response = r;
            done = true;
        };
    }
};

class CommentsServiceTest : public ::testing::Test {
protected:
    CommentsServiceTest()
    {
        backend = std::make_unique<demo::Backend>(demo::Backend::Options {
            .seed = 7, .requestLogger = [](demo::RequestRecord const&) {}, .accountDataFolder = dataFolder() });
        auto started = backend->start();
        EXPECT_TRUE(started) << (started ? "" : started.error().localizedDescription());
        accounts = backend->accountService();
        service = backend->commentsService();
        HVQAccountSettings::Values values;
        // Every environment gets the same address, so the login reaches the demo server whichever
        // one is selected.
        for (auto& environment : values.environmentBaseURLs)
            environment = accounts->baseURL();
        values.siteBaseURL = accounts->baseURL();
        values.cookieDomain = accounts->cookieDomain();
        // The account server speaks TLS with a certificate from the demo's own authority, which
        // the client has to be told to accept.
        values.trustedCertificateAuthorityFile = accounts->certificateAuthorityPath();
        // Comes before the client and auth are created, so that both start out with the demo
        // addresses.
        HVQAccountSettings::setValues(values);
        useHosts(accounts->baseURL(), backend->baseURL());
        accounts->createAccount(readerEmail, readerPassword);
        client = std::make_shared<HVQNetworkClient>();
        auth = std::make_shared<HVQAuth>(client, 0);
        manager().setNetworkClient(client, auth);
    }
    ~CommentsServiceTest() override
    {
        // The backend stops first, so it no longer answers while the shared state is being reset.
        backend->stop();
        HVQCommentsManager::resetForTesting();
        HVQCommentsEnvironment::resetForTesting();
        HVQAuth::resetForTesting();
        HVQAccountSessionCache::appAccountSessionCache()->removeAll();
        HVQAccountSettings::resetForTesting();
        HVQNetworkClient::resetForTesting();
        security::Keychain::resetForTesting();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
    }

    std::string dataFolder() const { return core::Container::home() + "/DemoServices/accounts"; }

    // Fills slots 0 and 1 alike and leaves any others unset. A test may call it again midway to
    // move the manager to another host.
    static void useHosts(std::string const& requests, std::string const& metadata)
    {
        HVQCommentsEnvironment::Hosts hosts;
        hosts.requests[0] = hosts.requests[1] = requests;
        hosts.metadata[0] = hosts.metadata[1] = metadata;
        HVQCommentsEnvironment::setHosts(hosts);
    }

    static HVQCommentsManager& manager() { return HVQCommentsManager::sharedManager(); }

    HVQUserPtr logIn()
    {
        bool done = false;
        HVQUserPtr user;
        auth->loginWithUsername(readerEmail, readerPassword, [&](HVQUserPtr u, std::optional<core::Error>) {
            // Hands the result over to the main queue, which the harness drives. The user is
            // captured by value because the callback's argument is gone by the time the operation
            // runs.
            core::OperationQueue::mainQueue()->addOperation([&, u] {
                user = u;
                done = true;
            });
        });
        EXPECT_TRUE(harness.runUntil([&] { return done; }, 30));
        // The callback's error is not looked at; a failed login shows up here as a null user.
        EXPECT_TRUE(user);
        return user;
    }

    // Without a user the list is read as an anonymous reader, so marks such as flaggedByUser are
    // not set for anyone's session.
    Page allComments(std::string const& url, long offset, HVQUserPtr const& user = nullptr)
    {
        Page page;
        manager().commentsFor(url, offset, 0, user, page.completion());
        EXPECT_TRUE(harness.runUntil([&] { return page.done; }, 30));
        return page;
    }

    HVQCommentUpdateResponse wait(Update& update)
    {
        EXPECT_TRUE(harness.runUntil([&] { return update.done; }, 30));
        // If the time runs out there is no response, and an empty one is returned so that the
        // caller can go on after the failure already recorded.
        return update.response.value_or(HVQCommentUpdateResponse(std::nullopt, nullptr, std::nullopt));
    }

    // Declared first, so it is built before the other members and destroyed after them; the
    // backend starts and stops while it exists.
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
    demo::AccountService* accounts = nullptr;
    demo::CommentsService* service = nullptr;
    std::shared_ptr<HVQNetworkClient> client;
    std::shared_ptr<HVQAuth> auth;
};

}
