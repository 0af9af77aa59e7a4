/*
 * Gives the saved-article tests a demo server and simulated devices to run against it. Service
 * owns the backend and writes its addresses into process-wide settings, and Device loads the
 * process-wide stores from one container. Tests then drive the client through logIn and Device's
 * calls while runUntil turns the main run loop. Because that state is shared by the process, one
 * Device has to be destroyed before the next is built. A Service should outlive the devices that
 * talk to it.
 */
#pragma once

// The saved-articles tests run against the demo backend: its account server
// over TLS with the reading-list service on it, and its article API for the
// articles a device lacks. Each device is a container of its own.

#include "parsing/ArticleAPITestSupport.h"

#include "saved/HVQReadingList.h"
#include "saved/HVQSavedArticleManager.h"

#include "accounts/HVQAccountSession.h"
#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "demo/Backend.h"
#include "demo/ReadingListService.h"

#include "platform/core/Container.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/Reachability.h"
#include "platform/net/URLSession.h"
#include "platform/security/Keychain.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace savedtest {

// Waits by turning the main run loop, since callbacks queued there could not run if the test
// simply blocked the thread.
inline bool runUntil(std::function<bool()> const& predicate, double seconds = 60)
{
    return core::RunLoop::main().runUntil(predicate, seconds, seconds);
}

// The demo backend with accounts, the reading list and a signed article API.
class Service {
public:
    explicit Service(std::string const& folder)
        : m_folder(folder)
    {
        // The folder has to exist before the signing key is installed into it.
        EXPECT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
        demo::Backend::Options options;
        options.signingPublicKeyPEM = articleapitest::installSigningKey(folder);
        options.requireSignature = true;
        options.requestLogger = [](demo::RequestRecord const&) {};
        options.accountDataFolder = folder + "/accounts";
        backend = std::make_unique<demo::Backend>(std::move(options));
        start();
    }
    ~Service()
    {
        // Client and session go before the backend stops, so neither is left talking to a server
        // that is shutting down. The settings that name this server are dropped after that.
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        backend->stop();
        HVQKestovaURLRequestSerializer::resetForTesting();
        HVQNetworkSettings::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
        HVQRouter::resetForTesting();
        HVQAccountSettings::resetForTesting();
        core::Bundle::resetForTesting();
    }

    // Starts (again): the account server may come back on another port.
    void start()
    {
        // Port 0 asks for a free port, so the addresses below can be read only once the server is
        // up. A failed start records a fatal failure and leaves them unset.
        auto port = backend->start(0);
        ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
        articleapitest::pointArticleAPIAt(backend->baseURL(), m_folder + "/bundle");
        auto* accounts = backend->accountService();
        HVQAccountSettings::Values values;
        // Each environment gets the same address, so whichever one is selected leads to the demo
        // server.
        for (auto& environment : values.environmentBaseURLs)
            environment = accounts->baseURL();
        values.siteBaseURL = accounts->baseURL();
        values.cookieDomain = accounts->cookieDomain();
        values.trustedCertificateAuthorityFile = accounts->certificateAuthorityPath();
        HVQAccountSettings::setValues(values);
    }
    void stop()
    {
        // Unlike the destructor, this keeps the settings and the backend object, so start() can
        // follow and publish the new addresses.
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        backend->stop();
    }

    demo::ReadingListService& readingList() const { return *backend->readingListService(); }
    // The account must exist, because the lookup result is dereferenced unchecked.
    std::int64_t accountID(std::string const& email) const { return backend->accountService()->account(email)->id; }
    std::vector<std::string> urls(std::string const& email, std::string const& status) const
    {
        std::vector<std::string> found;
        for (auto const& item : readingList().items(accountID(email), status))
            found.push_back(item.url);
        return found;
    }
    // Returns at most count assets, and fewer if the backend's content holds fewer articles, so
    // callers should check the size.
    std::vector<core::Value> articles(std::size_t count) const
    {
        std::vector<core::Value> found;
        for (auto const& [id, asset] : backend->content()->assets) {
            if (found.size() < count && asset["data_type"] == core::Value("article"))
                found.push_back(asset);
        }
        return found;
    }

    std::unique_ptr<demo::Backend> backend;

private:
    std::string m_folder;
};

// Logs the reader in through the shared account facade, as the log-in form does.
inline bool logIn(std::string const& email, std::string const& password)
{
    bool done = false;
    bool ok = false;
    HVQAuth::authController()->loginWithUsername(
        email, password, [&](HVQUserPtr user, std::optional<core::Error> error) {
            // The result moves to the main queue before the flags are written, so they change on
            // the thread whose predicate reads them. Success needs a user and no error.
            core::OperationQueue::mainQueue()->addOperation([&, good = user && !error] {
                ok = good;
                done = true;
            });
        });
    return runUntil([&] { return done; }) && ok;
}

// One device: its own container, the store loaded from it, the shared
// instances fresh. Leaving drops them all, as a process that ends.
class Device {
public:
    explicit Device(hvq::testing::TempContainer& container)
    {
        // Defaults are dropped before the home changes, so the next read comes from this
        // container.
        core::UserDefaults::resetForTesting();
        core::Container::setHomeForTesting(container.home());
        (void)core::Container::home();
        // The archive classes are registered ahead of loading, which has to rebuild objects of
        // those classes.
        registerModelArchiveClasses();
        HVQReadingList::registerArchiveClasses();
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        // The empty synchronous block returns after the reads queued ahead of it.
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    ~Device()
    {
        // Blocks still queued run first, while the shared instances they may use exist. The write
        // queue is then drained before the data manager goes.
        core::RunLoop::main().runUntilIdle();
        HVQSavedArticleManager::resetForTesting();
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQAuth::resetForTesting();
        HVQAccountSessionCache::appAccountSessionCache()->removeAll();
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
        net::Reachability::resetForTesting();
        security::Keychain::resetForTesting();
        // Written out before the reset, so a later Device on the same container finds these
        // defaults.
        core::UserDefaults::standard().synchronize();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
    }
    HVQSavedArticleManager& manager() const { return HVQSavedArticleManager::sharedManager(); }
    std::vector<std::string> savedURLs() const
    {
        std::vector<std::string> urls;
        for (auto const& article : manager().savedArticles())
            urls.push_back(article->url());
        return urls;
    }
    // A fetch of both lists, to its end.
    bool sync() const
    {
        // True means that the fetch ended in time, not that it succeeded.
        manager().fetchReadingListFromCloud();
        return runUntil([&] { return !manager().isFetchingReadingLists(); });
    }
};

inline std::shared_ptr<HVQArticle> articleFrom(core::Value const& document)
{
    // The document needs a string under url, which is dereferenced directly; a missing headline is
    // tolerated.
    auto article = std::make_shared<HVQArticle>();
    article->setUrl(std::string(*document["url"].asString()));
    if (auto const* headline = document["headline"].asString())
        article->setHeadline(std::string(*headline));
    return article;
}

}
