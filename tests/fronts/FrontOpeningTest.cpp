// What the front opens for a tap, on the demo newspaper served by the demo
// backend: the section of a breaking-news article, interactive articles
// and videos played full screen, with what each logs.
#include "FrontTestSupport.h"
#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "model/HVQModelHooks.h"

#include "demo/Backend.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/net/Reachability.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class FrontOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        ASSERT_TRUE(backend->start());
    }
    void TearDown() override
    {
        front.reset();
        navigation.reset();
        harness.reset();
        backend.reset();
        HVQBreakingNewsAlertManager::resetForTesting();
        HVQDataManager::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQModelHooks::resetForTesting();
        net::Reachability::resetForTesting();
    }

    // The demo's sections as the app reads them from the backend, known to
    // the data manager, on a front in the side panel's centre.
    void show()
    {
        harness = std::make_unique<ui::testing::Harness>();
        frontdemo::installTabletModelHooks();
        std::vector<std::shared_ptr<HVQSection>> sections;
        for (auto name : { "homepage", "world", "business", "video.latestvideo" }) {
            auto const* bytes = backend->content()->feed(std::string(name) + ".json");
            ASSERT_TRUE(bytes) << name;
            auto feed = core::Json::parse(*bytes);
            ASSERT_TRUE(feed.ok()) << name;
            auto section = frontdemo::sectionFromFeed(feed.value(), name);
            ASSERT_TRUE(section) << name;
            section->setTitle(name);
            sections.push_back(section);
        }
        // The store as after a launch that found nothing on disk, holding these.
        auto manager = HVQDataManager::sharedDataManager();
        manager->loadLocalFiles();
        HVQQueueManager::feedsReadQueue()->sync([] {});
        harness->runUntilIdle();
        manager->addSectionsToInternalSections(sections);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, false);
        front->setSections(sections);
        harness->runUntilIdle();
    }
    std::shared_ptr<HVQSection> section(std::string_view name) const
    {
        for (auto const& shown : front->sections()) {
            if (shown->uniqueFeedName() == name)
                return shown;
        }
        return nullptr;
    }
    void settle(double seconds = 1.0)
    {
        for (double t = 0; t < seconds; t += 0.05) {
            harness->advance(0.05);
            harness->runUntilIdle();
        }
    }

    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

// --- Breaking news

TEST_F(FrontOpeningTest, ABreakingNewsArticleOpenedWithoutASectionOpensInItsAlertsSection)
{
    show();
    auto const story = section("world")->articleSet().at(2);
    story->setHasActiveBreakingNewsAlert(true);
    struct Case {
        char const* alertURL; // empty: no alert
        char const* alertSection;
        char const* expected;
    };
    Case const cases[] = {
        { "story", "business", "business" },
        // The alert of another article, or one naming no section we have: top news.
        { "http://127.0.0.1/elsewhere.html", "business", "homepage" },
        { "story", "no-such-section", "homepage" },
        { "story", "", "homepage" },
        { "", "", "homepage" },
    };
    for (auto const& c : cases) {
        HVQBreakingNewsAlertManager::resetForTesting();
        if (*c.alertURL) {
            auto alert = std::make_shared<HVQBreakingNewsAlert>(
                "Quake hits the coast", std::string(c.alertURL) == "story" ? story->url() : c.alertURL);
            alert->setSectionUniqueFeedName(c.alertSection);
            HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(alert);
        }
        std::shared_ptr<ui::ViewController> opened;
        front->presentArticle(story, nullptr, core::Value(), false, false,
            [&](std::shared_ptr<ui::ViewController> const& pager) { opened = pager; });
        auto pager = std::dynamic_pointer_cast<HVQStandInArticlePagerViewController>(opened);
        ASSERT_TRUE(pager) << c.alertURL;
        ASSERT_TRUE(pager->request().section) << c.alertURL << " " << c.alertSection;
        EXPECT_EQ(pager->request().section->uniqueFeedName(), c.expected) << c.alertURL << " " << c.alertSection;
        EXPECT_EQ(pager->request().assets.size(), 1u) << "a breaking-news article opens alone";
        navigation->popToRootViewController(false);
        settle(0.5);
    }
}

}
