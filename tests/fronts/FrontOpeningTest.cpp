// What the front opens for a tap, on the demo newspaper served by the demo
// backend: the section of a breaking-news article, interactive articles
// and videos played full screen, with what each logs.
#include "FrontTestSupport.h"
#include "frontlayout/FrontLayoutDemo.h"
#include "fronts/StandInArticlePager.h"

#include "fronts/HVQArticlePagerPresentation.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "model/HVQModelHooks.h"
#include "model/HVQNewsVideo.h"
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoViewController.h"

#include "config/HVQRouter.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQKruxEventTracker.h"
#include "web/HVQWebViewController.h"

#include "demo/AudienceService.h"
#include "demo/Backend.h"
#include "support/TempContainer.h"
#include "support/WebEngine.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/UserDefaults.h"
#include "platform/media/Player.h"
#include "platform/net/Reachability.h"
#include "platform/net/TLSTrust.h"
#include "platform/sdk/AudienceData.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"
#include "platform/web/WebView.h"

#include <gtest/gtest.h>

namespace {

// Fixture that runs the front against a live demo backend. SetUp starts only the services;
// harness, navigation and front stay null until a test calls show(), so each test does that first.
// Much of the state behind it is process-wide (reachability, trusted certificates, analytics,
// alerts, data manager), so whatever a test or SetUp changes there has to be undone in TearDown.
class FrontOpeningTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set explicitly because the code under test reads the shared status: with NotReachable a
        // video gives an alert instead of a player.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        // The app's video cache outlives a test: its formats point at an
        // earlier test's backend, gone by now.
        HVQVideoCache::appVideoCache().removeAllObjects();
        demo::Backend::Options options;
        // An empty logger, so served requests are not reported anywhere.
        options.requestLogger = [](demo::RequestRecord const&) {};
        options.accountDataFolder = folder.root() + "/demo";
        backend = std::make_unique<demo::Backend>(options);
        // A fatal failure here skips the test body, but TearDown still runs, with front,
        // navigation and harness null.
        ASSERT_TRUE(backend->start());
        // Audience page views go to the demo's audience service.
        auto* accounts = backend->accountService();
        // The service is reached over TLS with the demo's own certificate authority, so that
        // authority has to be trusted before the tracker connects. Both this setting and the base
        // URL below are global and last until TearDown.
        net::setAdditionalTrustedCertificatesFile(accounts->certificateAuthorityPath());
        sdk::AudienceTracker::setServiceBaseURL(accounts->baseURL() + std::string(demo::AudienceService::pathPrefix));
    }
    void TearDown() override
    {
        // The user interface goes first, while the singletons and the backend it may still use
        // exist. The two analytics objects are reset before the backend they report to stops.
        front.reset();
        navigation.reset();
        harness.reset();
        HVQKruxEventTracker::resetForTesting();
        HVQAnalytics::resetForTesting();
        backend.reset();
        sdk::AudienceTracker::resetForTesting();
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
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
        // Installed before the feeds are turned into sections and articles below; TearDown takes
        // the hooks out again.
        frontdemo::installTabletModelHooks();
        std::vector<std::shared_ptr<HVQSection>> sections;
        // Each name serves as feed file name, as the name handed to the parser and as title:
        // "world" reads world.json and is later found with section("world"). A test that needs
        // another section has to add it here.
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
        // An empty block run synchronously acts as a barrier: it returns once the reads queued
        // before it are through. runUntilIdle then handles what they handed to the main loop, so
        // the load is over before the sections are added.
        HVQQueueManager::feedsReadQueue()->sync([] {});
        harness->runUntilIdle();
        manager->addSectionsToInternalSections(sections);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, false);
        // The front gets the same section objects as the data manager, so a story changed by a
        // test is changed for both.
        front->setSections(sections);
        harness->runUntilIdle();
    }
    std::shared_ptr<HVQSection> section(std::string_view name) const
    {
        // Matches the unique feed name, not the title, and gives null when the front has no such
        // section.
        for (auto const& shown : front->sections()) {
            if (shown->uniqueFeedName() == name)
                return shown;
        }
        return nullptr;
    }
    void settle(double seconds = 1.0)
    {
        // Time moves in steps of 0.05 s, about twenty for the default second, and pending work
        // runs after each step. Timers and animations started by one step can thus go on in the
        // next, which a single jump would not allow.
        for (double t = 0; t < seconds; t += 0.05) {
            harness->advance(0.05);
            harness->runUntilIdle();
        }
    }

    // The events logged since the last call, by name (and holding that parameter).
    static std::vector<core::Value> takeEvents(std::string_view name, std::string_view parameter = {})
    {
        // Taking empties the log, so events that don't match are dropped as well. Tests use this
        // on purpose: takeEvents("") discards whatever came before the step they want to check.
        std::vector<core::Value> found;
        for (auto const& event : HVQAnalytics::sharedInstance().sessionlessController().takeEvents()) {
            if (event.name == name && (parameter.empty() || !event.parameters[parameter].isNull()))
                found.push_back(event.parameters);
        }
        return found;
    }
    // The audience page views of that page that reached the service.
    std::vector<demo::AudienceService::PageView> pageViews(std::string_view page)
    {
        // Page views are sent in the background; without this wait the service's list could lack
        // one that is still on its way.
        HVQKruxEventTracker::sharedEventTracker().waitUntilIdleForTesting();
        std::vector<demo::AudienceService::PageView> found;
        for (auto const& view : backend->audienceService()->pageViews()) {
            if (view.page == page)
                found.push_back(view);
        }
        return found;
    }
    bool waitForPageViews(std::string_view page, std::size_t count)
    {
        // The count is a total since the backend started, not a number of new views, so a caller
        // expecting one more passes the earlier count plus one. More views than asked for also
        // satisfy it; a test that wants an exact number checks that itself.
        HVQKruxEventTracker::sharedEventTracker().waitUntilIdleForTesting();
        return harness->runUntil([&] { return pageViews(page).size() >= count; });
    }
    std::shared_ptr<HVQArticle> firstInteractiveArticle() const
    {
        // Walks the sections in the front's order and returns the shared story itself, not a copy.
        // Null when no section holds an interactive.
        for (auto const& shown : front->sections()) {
            for (auto const& story : shown->articleSet()) {
                if (story->isInteractive())
                    return story;
            }
        }
        return nullptr;
    }

    // Declared first and so destroyed last: the backend keeps its account data in this folder.
    hvq::testing::TempContainer folder;
    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

// --- Breaking news

TEST_F(FrontOpeningTest, ABreakingNewsArticleOpenedWithoutASectionOpensInItsAlertsSection)
{
    show();
    // Taken from "world", which no case expects, so a front that merely used the section the story
    // came from would fail. at() throws if the section has fewer than three stories.
    auto const story = section("world")->articleSet().at(2);
    story->setHasActiveBreakingNewsAlert(true);
    struct Case {
        char const* alertURL; // empty: no alert
        char const* alertSection;
        char const* expected;
    };
    // "story" is a marker, replaced below by the story's own URL. In the first row the alert
    // matches the story and names "business", so that section is expected. The second row names
    // "business" too, but its URL is another article's, so the section doesn't count and
    // "homepage" is expected.
    Case const cases[] = {
        { "story", "business", "business" },
        // The alert of another article, or one naming no section we have: top news.
        { "http://127.0.0.1/elsewhere.html", "business", "homepage" },
        { "story", "no-such-section", "homepage" },
        { "story", "", "homepage" },
        { "", "", "homepage" },
    };
    for (auto const& c : cases) {
        // Drops the alert of the previous case, which would otherwise still match the story in the
        // rows meant to have none.
        HVQBreakingNewsAlertManager::resetForTesting();
        if (*c.alertURL) {
            auto alert = std::make_shared<HVQBreakingNewsAlert>(
                "Quake hits the coast", std::string(c.alertURL) == "story" ? story->url() : c.alertURL);
            alert->setSectionUniqueFeedName(c.alertSection);
            HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(alert);
        }
        std::shared_ptr<ui::ViewController> opened;
        // The null section is what makes the front look for one. The callback has to run before
        // the call returns, since its result is read straight away without running the harness.
        front->presentArticle(story, nullptr, core::Value(), false, false,
            [&](std::shared_ptr<ui::ViewController> const& pager) { opened = pager; });
        auto pager = std::dynamic_pointer_cast<fronttest::StandInArticlePager>(opened);
        ASSERT_TRUE(pager) << c.alertURL;
        ASSERT_TRUE(pager->request().section) << c.alertURL << " " << c.alertSection;
        EXPECT_EQ(pager->request().section->uniqueFeedName(), c.expected) << c.alertURL << " " << c.alertSection;
        EXPECT_EQ(pager->request().assets.size(), 1u) << "a breaking-news article opens alone";
        // Takes the pager off again, so that the next case starts from the front alone.
        navigation->popToRootViewController(false);
        settle(0.5);
    }
}

// --- Interactive articles

TEST_F(FrontOpeningTest, AnInteractiveArticleOpensFullScreenAndIsLoggedAsAnInteractiveGoneFullScreen)
{
    // The page itself shows only with the web engine on a display; where the
    // engine must run, its absence fails the test.
    auto const noEngine = hvq::testing::webEngineUnavailable();
    // Where no display is required, a missing engine only skips the page-loading checks further
    // down; presentation, logging and page views are tested either way.
    if (noEngine && hvq::testing::virtualDisplayRequired())
        FAIL() << *noEngine;
    bool const engine = !noEngine;
    show();
    auto const story = firstInteractiveArticle();
    ASSERT_TRUE(story) << "the demo newspaper has interactives";
    ASSERT_FALSE(story->kruxProperties().isNull());
    auto const shown = section("homepage");
    front->switchToSection(shown);
    settle();
    // Discards what switching sections logged, so the count below covers the opening alone.
    takeEvents("");

    front->presentArticle(story, shown, core::Value(), false);
    settle();
    auto browser = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedOverFront());
    ASSERT_TRUE(browser) << "the interactive opens full screen over the front";
    auto page = std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->url(), story->url());
    EXPECT_EQ(page->articleToSave(), story);
    // The one controller left on the stack is the front itself.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "no pager is pushed";

    auto logged = takeEvents("Live Interactive Fullscreen");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["Live Interactive Name"].stringView(), story->headline());
    EXPECT_EQ(logged[0]["URL"].stringView(), story->url());
    EXPECT_EQ(logged[0]["Interactive Type"].stringView(), "Interactive");
    EXPECT_EQ(logged[0]["Section"].stringView(), front->currentlyDisplayedSection()->analyticsTitle());
    ASSERT_TRUE(waitForPageViews("interactive", 1)) << "an audience page view of the interactive";
    auto views = pageViews("interactive");
    ASSERT_EQ(views.size(), 1u);
    // Only properties with a string value are compared; others are passed over. Each must arrive
    // under the same name with the same text, while extra attributes on the posted view are
    // allowed.
    for (auto const& entry : story->kruxProperties().asDictionary()->entries()) {
        if (auto const* text = entry.second.asString()) {
            auto const posted = std::find(views[0].attributes.begin(), views[0].attributes.end(),
                std::pair<std::string, std::string>(std::string(entry.first), std::string(*text)));
            EXPECT_NE(posted, views[0].attributes.end()) << entry.first;
        }
    }
    if (engine) {
        ASSERT_TRUE(page->webView());
        // The web engine has its own loop, which has to turn for the page to load. The harness
        // runs inside the condition so that the app's work keeps pace with it.
        ASSERT_TRUE(web::WebView::runUntilForTesting([&] {
            harness->runUntilIdle();
            return !page->webView()->isLoading();
        }));
        settle(0.5);
    }
    ASSERT_TRUE(harness->writePNG("front-interactive-full-screen").ok());
}

TEST_F(FrontOpeningTest, AnInteractiveForTheSystemBrowserOrAPromotionOpensAsItsLinkSays)
{
    show();
    auto const story = firstInteractiveArticle();
    ASSERT_TRUE(story);
    struct Case {
        char const* url;
        char const* opened; // in the system browser; empty: full screen in the app
    };
    Case const cases[] = {
        { "hvqexternal://www.example.test/graphic", "http://www.example.test/graphic" },
        { "hvqexternal://https://www.example.test/graphic?x=1", "https://www.example.test/graphic?x=1" },
        // Nothing the system can open: nothing at all.
        { "hvqexternal://nosuchscheme://graphic", "" },
    };
    for (auto const& c : cases) {
        story->setUrl(c.url);
        // The list of opened URLs belongs to the shared application and grows from case to case,
        // so only the difference counts.
        auto const before = ui::Application::shared().openedURLs().size();
        takeEvents("");
        front->presentArticle(story, section("homepage"), core::Value(), false);
        settle(0.5);
        EXPECT_FALSE(front->presentedOverFront()) << c.url;
        EXPECT_TRUE(takeEvents("Live Interactive Fullscreen").empty()) << c.url;
        auto const& opened = ui::Application::shared().openedURLs();
        if (*c.opened) {
            ASSERT_EQ(opened.size(), before + 1) << c.url;
            EXPECT_EQ(opened.back(), c.opened);
        } else {
            EXPECT_EQ(opened.size(), before) << c.url;
        }
    }
    // A promotion opens full screen with nothing to save.
    story->setUrl(backend->baseURL() + "/interactive/promo.html");
    story->setAssetType("promo");
    front->presentArticle(story, section("homepage"), core::Value(), false);
    settle(0.5);
    auto browser = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedOverFront());
    ASSERT_TRUE(browser);
    auto page = std::dynamic_pointer_cast<HVQWebViewController>(browser->topViewController());
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->articleToSave());
}

// --- Videos

TEST_F(FrontOpeningTest, AVideoPlaysFullScreenOverTheFrontAndIsLoggedWhenItsPlayerStops)
{
    show();
    // The harness's fresh defaults point the development feed, and with it the video service, at the demo.
    HVQRouter::setCustomFeedURLWithType(408);
    // Done after show(), because the harness created there brings the fresh defaults this value is
    // written to.
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
    auto const lede
        = std::dynamic_pointer_cast<HVQNewsVideo>(section("homepage")->articleSet().at(0)->promotionalMedia());
    ASSERT_TRUE(lede) << "the demo's top story leads with a video";
    // The first video among the section's multimedia items or, if there is none, the first one
    // leading a story.
    std::shared_ptr<HVQNewsVideo> library;
    for (auto const& item : section("video.latestvideo")->multimediaSet()) {
        if (!library)
            library = std::dynamic_pointer_cast<HVQNewsVideo>(item);
    }
    for (auto const& story : section("video.latestvideo")->articleSet()) {
        if (!library)
            library = std::dynamic_pointer_cast<HVQNewsVideo>(story->promotionalMedia());
    }
    ASSERT_TRUE(library) << "the video section has videos";

    struct Case {
        std::shared_ptr<HVQNewsVideo> video;
        char const* section;
        char const* style;
        bool toTheEnd;
    };
    // The two rows cover both ways a player stops: closed by the reader part-way, and played to
    // its end. They also show that the logged style follows the section on display.
    Case const cases[] = {
        { lede, "homepage", "Section Front", false },
        { library, "video.latestvideo", "Video Section", true },
    };
    for (auto const& c : cases) {
        front->switchToSection(section(c.section));
        settle();
        takeEvents("");
        // The backend lives through both cases, so by the second one it already holds the first
        // video's page view.
        auto const pageViewsBefore = pageViews("video").size();
        front->navigator().presentMoviePlayerForVideo(c.video);
        auto player = std::dynamic_pointer_cast<HVQVideoViewController>(front->presentedOverFront());
        ASSERT_TRUE(player) << c.section << ": the player comes full screen over the front";
        EXPECT_EQ(player->style(), HVQVideoPlayerStyleFullScreen);
        EXPECT_EQ(player->currentVideoAsset(), c.video);
        EXPECT_EQ(player->videoSource(), c.section);
        ASSERT_TRUE(harness->runUntil([&] { return player->isPlaying(); }))
            << stringForPlayerState(player->playerState());
        ASSERT_TRUE(waitForPageViews("video", pageViewsBefore + 1)) << "an audience page view of the video";
        // Past any pre-roll, a second into the video itself.
        ASSERT_TRUE(harness->runUntil(
            [&] {
                // The queue may not exist yet, hence the null test. Waiting for more than a second
                // of the video itself also gives the first case a share played above zero.
                auto const& queue = player->queuePlayer();
                return player->isPlaying() && !player->isPlayingAd() && queue && queue->currentTime().toSeconds() > 1;
            },
            60));
        if (!c.toTheEnd) {
            ASSERT_TRUE(harness->writePNG("front-video-full-screen").ok());
        }
        // Only events carrying a "Style" count here. The call also empties the log, so what is
        // found after the player stops was logged by its stopping.
        EXPECT_TRUE(takeEvents("video-complete", "Style").empty()) << "nothing logged while it plays";

        double expected = 100;
        if (c.toTheEnd) {
            ASSERT_TRUE(harness->runUntil([&] { return !front->presentedOverFront(); }, 120)) << "it ends and goes";
        } else {
            auto const& queue = player->queuePlayer();
            ASSERT_TRUE(queue && queue->currentItem());
            // Paused first, so the position can't move on between the calculation here and the
            // player's closing.
            player->pause();
            expected
                = videoPercentagePlayed(queue->currentTime().toSeconds(), queue->currentItem()->duration().toSeconds());
            // At zero, a log that never read the player's position would pass as well.
            ASSERT_GT(expected, 0);
            // The reader closes it.
            player->videoOverlayViewControllerDidPerformTapAction(
                *player->videoOverlayViewController(), HVQVideoOverlayTapActionDismiss, nullptr);
            settle();
            EXPECT_FALSE(front->presentedOverFront());
        }
        auto logged = takeEvents("video-complete", "Style");
        ASSERT_EQ(logged.size(), 1u) << c.section;
        // The best-bitrate URL is optional; without one the video's plain URL is expected.
        EXPECT_EQ(logged[0]["URL"].stringView(), c.video->bestBitrateURL().value_or(c.video->url()));
        // The cast cuts off the fraction: a share of 12.7 is expected as "12", and a video played
        // out as "100".
        EXPECT_EQ(logged[0]["Percentage Played"].stringView(), std::to_string(static_cast<unsigned>(expected)));
        EXPECT_EQ(logged[0]["Section"].stringView(), section(c.section)->analyticsTitle());
        EXPECT_EQ(logged[0]["Orientation"].stringView(),
            orientationForAnalytics(static_cast<long>(front->interfaceOrientation())));
        EXPECT_EQ(logged[0]["Style"].stringView(), c.style);
        // Once only: the front stopped listening.
        core::NotificationCenter::defaultCenter().post(
            HVQVideoViewControllerPlaybackStateDidChangeNotification, player.get());
        // The test still holds the player, so the notification above has a valid sender even
        // though the front no longer shows it. A front still listening would log a second event
        // here.
        EXPECT_TRUE(takeEvents("video-complete", "Style").empty());
    }

    // Offline: the alert, and no player.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    // Compared as a difference, so alerts counted earlier don't matter.
    auto const alerts = ui::testing::Alerts::count();
    front->navigator().presentMoviePlayerForVideo(lede);
    settle(0.5);
    EXPECT_FALSE(front->presentedOverFront());
    EXPECT_EQ(ui::testing::Alerts::count(), alerts + 1);
}

}
