/*
 * Gives network tests a clean set of process-wide state and two ways to wait for work done on
 * other threads. Responses stores what the client's handler delivers, and Signal counts events;
 * both guard their data with a mutex and wake waiters through a condition variable. NetworkTest
 * resets the shared singletons around a test, so values set in one do not leak into the next.
 */
#pragma once

// Helpers for the network client's tests: a loopback server of the test's
// own, and a latch the test thread waits on while the client's threads answer.

#include "platform/net/LoopbackServer.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQKestovaURLRequestSerializer.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "platform/security/Keychain.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace networktest {

using nettest::Gate;
using nettest::LoopbackServer;

// Collects responses from any thread; the test waits until enough arrived.
class Responses {
public:
    // The handler holds a plain pointer to this object, so the object has to outlive any request
    // that may still answer.
    HVQNetworkClient::ResponseHandler handler()
    {
        return [this](std::shared_ptr<HVQNetworkResponse const> const& response) { add(response); };
    }
    void add(std::shared_ptr<HVQNetworkResponse const> const& response)
    {
        std::lock_guard lock(m_mutex);
        // Kept in order of arrival, which need not be the order in which the requests were sent.
        m_responses.push_back(response);
        m_changed.notify_all();
    }
    // Waits on a condition (no polling) until count responses arrived.
    bool waitFor(std::size_t count, double seconds = 30)
    {
        // The count is checked before sleeping and after each wake-up, so responses that came
        // early are not missed and spurious wake-ups do no harm. False means the time ran out.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(
            lock, std::chrono::duration<double>(seconds), [&] { return m_responses.size() >= count; });
    }
    std::vector<std::shared_ptr<HVQNetworkResponse const>> all()
    {
        // Returns a copy, which the caller can walk while more responses arrive.
        std::lock_guard lock(m_mutex);
        return m_responses;
    }
    std::shared_ptr<HVQNetworkResponse const> at(std::size_t index)
    {
        std::lock_guard lock(m_mutex);
        // Null for an index not reached yet, so a test can assert on it after a failed wait.
        return index < m_responses.size() ? m_responses[index] : nullptr;
    }
    std::size_t count()
    {
        std::lock_guard lock(m_mutex);
        return m_responses.size();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<HVQNetworkResponse const>> m_responses;
};

// A one-shot signal between threads.
class Signal {
public:
    // Adds to a count instead of setting a flag: waitFor(2) needs two calls, and calls made before
    // the wait still count.
    void fire()
    {
        std::lock_guard lock(m_mutex);
        ++m_count;
        m_changed.notify_all();
    }
    bool waitFor(int count = 1, double seconds = 30)
    {
        // Waiting does not use the count up, so a later wait has to ask for the running total.
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_count >= count; });
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_count { 0 };
};

// A fresh container, defaults, cookie jar and sessions for each test.
class NetworkTest : public ::testing::Test {
protected:
    NetworkTest() { core::UserDefaults::resetForTesting(); }
    // Derived fixtures clean up before this body runs, and the container member is destroyed after
    // it, so its directory still exists during these resets. The client is reset ahead of the
    // settings, sessions and cookies. State added to the network code needs its reset here or in
    // the fixture that uses it.
    ~NetworkTest() override
    {
        HVQNetworkClient::resetForTesting();
        HVQCookieFactory::clearCachedCookie();
        HVQKestovaURLRequestSerializer::resetForTesting();
        HVQNetworkSettings::resetForTesting();
        security::Keychain::resetForTesting();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
        HVQConfiguration::resetForTesting();
        HVQConfigHooks::resetForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    hvq::testing::TempContainer container;
};

}
