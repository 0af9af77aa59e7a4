#pragma once

// A fresh container and defaults for each test, and the demo backend as the
// content service the router points at.

#include "demo/Backend.h"

#include "parsing/HVQParsingHooks.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQFeatureFlagManager.h"
#include "config/HVQNewsRouter.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "platform/core/Clock.h"
#include "platform/core/FileManager.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace parsingtest {

// Hands one value from the client's threads to the test thread.
template<class T> class Latch {
public:
    void set(T value)
    {
        std::lock_guard lock(m_mutex);
        m_value = std::move(value);
        ++m_count;
        m_changed.notify_all();
    }
    // Waits on a condition until a value arrived.
    std::optional<T> wait(double seconds = 60)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_value.has_value(); });
        return m_value;
    }
    // Waits on a condition until n values arrived.
    bool waitForCount(int n, double seconds = 60)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return m_count >= n; });
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<T> m_value;
    int m_count { 0 };
};

inline constexpr char const* cdnSecret = "parsing-test-secret";

// What a test against the content service leaves behind once its sessions
// and server are gone: cookies, secrets, flags, remote settings, routes.
inline void resetSettingsForTesting()
{
    HVQCookieFactory::clearCachedCookie();
    HVQNetworkSettings::resetForTesting();
    net::HTTPCookieStorage::resetForTesting();
    HVQFeatureFlagManager::resetForTesting();
    HVQDefaultsParser::resetForTesting();
    HVQRouter::resetForTesting();
    HVQParsingHooks::resetForTesting();
    HVQConfiguration::resetForTesting();
    HVQConfigHooks::resetForTesting();
}

class ParsingTest : public ::testing::Test {
protected:
    ParsingTest()
    {
        core::UserDefaults::resetForTesting();
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    }
    ~ParsingTest() override
    {
        // The sessions go first, so no kept-alive connection holds the
        // server's stop.
        client.reset();
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        if (backend)
            backend->stop();
        resetSettingsForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    // Starts the backend, checking the CDN access cookie of every feed
    // request, and points the development feed at it.
    void startBackend(demo::Backend::Options options = {})
    {
        options.cdnCookieSecret = cdnSecret;
        options.requireCDNCookie = true;
        options.requestLogger = [](demo::RequestRecord const&) {};
        HVQNetworkSettings::setCDNCookieSecret(cdnSecret);
        backend = std::make_unique<demo::Backend>(std::move(options));
        auto port = backend->start(0);
        ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
        client = std::make_shared<HVQNetworkClient>();
    }

    // A content folder of the test's own, from files given as JSON values.
    std::string writeContentFolder(std::vector<std::pair<std::string, core::Value>> const& files)
    {
        std::string const folder = container.root() + "/content";
        for (auto const& [name, value] : files) {
            auto const path = folder + "/" + name;
            auto const slash = path.rfind('/');
            EXPECT_TRUE(core::FileManager::defaultManager().createDirectory(path.substr(0, slash), true).ok());
            EXPECT_TRUE(core::writeFileAtomically(path, core::Json::write(value)).ok());
        }
        return folder;
    }

    hvq::testing::TempContainer container;
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<HVQNetworkClient> client;
};

}
