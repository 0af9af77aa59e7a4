/*
 * Gives the network tests a common fixture and a way to load a request as if the call were
 * blocking. load() starts a task, then turns the main run loop until the completion handler has
 * filled an Answer. Tests that need a request to hang let its server handler wait at the gate.
 */
#pragma once

#include "LoopbackServer.h"

#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace nettest {

struct Answer {
    bool done { false };
    std::optional<std::string> data;
    std::shared_ptr<net::HTTPURLResponse const> response;
    std::optional<core::Error> error;
    bool onMainThread { false };
};

// A fresh container, cookie jar and sessions for each test; the session
// under test answers on the main queue, which the test turns.
struct SessionTest : ::testing::Test {
    void SetUp() override
    {
        cookies = std::make_shared<net::HTTPCookieStorage>();
        auto configuration = net::URLSessionConfiguration::defaultConfiguration();
        configuration.setHTTPCookieStorage(cookies);
        session = net::URLSession::make(configuration, {}, core::OperationQueue::mainQueue());
    }
    void TearDown() override
    {
        // Comes first so that a handler still held can return; stopping the server waits for its
        // running handlers.
        gate.open();
        session.reset();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
    }

    static bool waitFor(std::function<bool()> const& predicate)
    {
        // The session's answers are delivered by this loop, so a wait that only slept on the main
        // thread would never see them.
        return core::RunLoop::main().runUntil(predicate, 30);
    }

    Answer load(net::URLRequest request, std::shared_ptr<net::URLSession> const& on = nullptr)
    {
        // Shared with the handler, so an answer that comes after the wait has given up still
        // writes to live memory.
        auto answer = std::make_shared<Answer>();
        auto task = (on ? on : session)
                        ->dataTaskWithRequest(std::move(request), [answer](auto data, auto response, auto error) {
                            answer->data = std::move(data);
                            answer->response = std::move(response);
                            answer->error = std::move(error);
                            answer->onMainThread = core::RunLoop::isMainThread();
                            answer->done = true;
                        });
        task->resume();
        // A timeout marks the test as failed but does not end it; the caller then gets an Answer
        // whose done is false.
        EXPECT_TRUE(waitFor([&] { return answer->done; }));
        return *answer;
    }
    Answer load(std::string const& path) { return load(net::URLRequest(server.makeURL(path))); }

    hvq::testing::TempContainer container;
    // Handlers wait here until the test opens it. It outlives the server, so
    // a handler just woken never finds it gone.
    Gate gate;
    LoopbackServer server;
    std::shared_ptr<net::HTTPCookieStorage> cookies;
    std::shared_ptr<net::URLSession> session;
};

}
