#pragma once

// A launched tablet delegate off the network, with sections in the store and
// a router that looks articles up on the device: what links and alerts bring
// is read back from the services' records.
#include "LaunchTestSupport.h"

#include "app/HVQAppServices.h"
#include "app/HVQApplicationHooks.h"
#include "app/HVQDeepLinkRouter.h"
#include "app/HVQiPadAppDelegate.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQAB.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace linktest {

inline constexpr char const* storyURL = "http://www.hovaquin.example/2026/12/27/world/europe/story.html";
inline constexpr char const* politicsStoryURL = "http://www.hovaquin.example/2026/12/27/politics/vote.html";

// Looks on the device even where the delegate asks for the service, so the
// whole router runs and no test leaves the machine.
class DeviceRouter : public HVQDeepLinkRouter {
public:
    void deepLinkArticleForURL(std::optional<core::URL> const& url, bool, Completion completion) override
    {
        HVQDeepLinkRouter::deepLinkArticleForURL(url, true, std::move(completion));
    }
    void deepLinkArticleForID(std::optional<std::int64_t> id, bool, Completion completion) override
    {
        HVQDeepLinkRouter::deepLinkArticleForID(id, true, std::move(completion));
    }
};

inline std::shared_ptr<HVQArticle> makeArticle(std::string const& url, std::int64_t id, std::string type = "article")
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl(url);
    article->setAssetID(id);
    article->setAssetType(std::move(type));
    article->setHeadline("Story " + std::to_string(id));
    return article;
}

inline std::shared_ptr<HVQSection> makeSection(
    std::string const& name, std::vector<std::shared_ptr<HVQArticle>> articles)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(name);
    section->setTitle(name);
    for (auto const& article : articles)
        section->addArticle(article);
    return section;
}

// The sections every link test has: top news, "world.europe" with a story,
// "us-politics" (the web's "politics") with a story and an interactive.
inline void storeSections()
{
    auto manager = HVQDataManager::sharedDataManager();
    manager->insertOrUpdateSection(makeSection("homepage", {}), false);
    manager->insertOrUpdateSection(makeSection("world.europe", { makeArticle(storyURL, 101) }), false);
    manager->insertOrUpdateSection(
        makeSection("us-politics",
            { makeArticle(politicsStoryURL, 102),
                makeArticle("http://www.hovaquin.example/2026/12/27/politics/map.html", 103, "interactive") }),
        false);
    core::UserDefaults::standard().set(HVQDefaultsWebToMobileFeedTranslationKey,
        core::Value::dictionary({ { "politics", core::Value("us-politics") } }));
}

// Stores them in the launch, right after the store's own load has begun
// (that load starts from an empty store), for links that launch the app.
inline void storeSectionsDuringLaunch()
{
    HVQAppServices::install([](HVQAppServices& s) {
        s.newsstandDownloadCausedLaunch = [](core::Value const&) {
            storeSections();
            return false;
        };
    });
}

class LinkTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        driver.reset();
        delegate.reset();
        launchtest::endLaunch(harness);
    }

    void SetUp() override
    {
        HVQConfigHooks::install([](HVQConfigHooks& hooks) {
            hooks.sharedContainerDefaults = [] {
                static auto const defaults = core::UserDefaults::suite("group.com.hovaquin.tests");
                return defaults;
            };
        });
        sdk::CallLog::shared().clear();
        HVQAppServices::resetForTesting();
        HVQDataHooks::resetForTesting();
        installApplicationHooks();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        core::UserDefaults::standard().set(HVQABTestingDisabledKey, core::Value(true));
        HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = [] {}; });
        HVQAppServices::install([this](HVQAppServices& s) {
            s.remoteNotificationAlertsEnabled = [this] { return alertsAllowed; };
            s.logSectionView = [this](std::shared_ptr<HVQSection> const& section, int, core::Value const&) {
                switchedTo.push_back(section ? section->uniqueFeedName() : std::string("(none)"));
            };
            // What the shell asks of the front is read back from the log; the
            // front's own presentation is tested with the front.
            s.presentArticleInSection
                = [](std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section,
                      core::Value const& referringData, bool modal, bool share, std::function<void()> completion) {
                      sdk::CallLog::shared().record("fronts", "presentArticle",
                          core::Value::dictionary({ { "url", core::Value(article ? article->url() : std::string()) },
                              { "section", core::Value(section ? section->uniqueFeedName() : std::string()) },
                              { "referringData", referringData }, { "modal", core::Value(modal) },
                              { "share", core::Value(share) } }));
                      if (completion)
                          completion();
                  };
        });
        delegate = core::make<HVQiPadAppDelegate>();
        delegate->setDeepLinkRouterForTesting(std::make_shared<DeviceRouter>());
        driver = std::make_unique<ui::testing::AppDriver>(delegate);
    }

    void launch(core::Value options = {}, bool inBackground = false)
    {
        if (options.isNull())
            options = core::Value::dictionary({});
        ASSERT_TRUE(driver->launch({ .options = options, .inBackground = inBackground }));
        settle();
    }

    // Until the router's queue and the screens' queue have nothing left.
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            harness.runUntilIdle();
            delegate->deepLinkRouter()->deepLinkQueue()->waitUntilAllOperationsAreFinished();
        }
        harness.runUntilIdle();
    }

    // "sdk.call target" for each screen the app put up since the last look.
    std::vector<std::string> screens()
    {
        std::vector<std::string> shown;
        for (auto const& call : sdk::CallLog::shared().calls()) {
            auto text = [&](std::string_view key) {
                auto const* value = call.args[key].asString();
                return value ? std::string(*value) : std::string();
            };
            if (call.sdk == "fronts" && call.call == "presentArticle")
                shown.push_back("article " + text("url") + " in " + text("section"));
            else if (call.sdk == "web" && call.call == "HVQWebViewController")
                shown.push_back("browser " + text("url"));
            else if (call.sdk == "foundation" && call.call == "displayCompletedWithMessage")
                shown.push_back("notice " + std::string(*call.args.asString()));
            else if (call.sdk == "accounts" && call.call.rfind("presentLogin", 0) == 0)
                shown.push_back("log-in");
            else if (call.sdk == "push" && call.call == "presentNotificationsList")
                shown.push_back("channels");
        }
        for (auto const& name : switchedTo)
            shown.push_back("section " + name);
        sdk::CallLog::shared().clear();
        switchedTo.clear();
        return shown;
    }

    ui::testing::Harness harness;
    std::shared_ptr<HVQiPadAppDelegate> delegate;
    std::unique_ptr<ui::testing::AppDriver> driver;
    std::vector<std::string> switchedTo;
    bool alertsAllowed = true;
};

}
