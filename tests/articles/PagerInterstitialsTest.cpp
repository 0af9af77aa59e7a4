/*
 * Drives the article pager with simulated touches and checks when a full-page ad joins its list of
 * pages and when it leaves. A test calls show() to push a pager and wait for its ad, moves on with
 * swipe(), peekForward(), rotate() or setOnline(), then compares current() and list() with short
 * names such as "A1 ad A2". The fixture's own ad server records its requests, so tests can also
 * check how many ads were asked for and in which size. Singletons such as the ad fetcher are reset
 * around each test.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdView.h"
#include "ads/HVQAdViewController.h"
#include "analytics/HVQSession.h"
#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "comments/HVQCommentsManager.h"
#include "foundation/HVQHUD.h"
#include "network/HVQNetworkReachability.h"
#include "saved/HVQSavedArticleManager.h"

#include "demo/Backend.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using ui::testing::SwipeDirection;

// A pager over four articles of a demo section, pushed as the front pushes
// it, with the demo ad server answering the interstitial requests.
class PagerInterstitialsTest : public ArticleTextTest {
public:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        ArticleTextTest::SetUp();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        HVQAdFetcher::resetForTesting();
        HVQSession::startNewSession();
        sdk::CallLog::shared().clear();
        ASSERT_TRUE(adServer.start(0).ok());
        // The address is read from the server after start() has succeeded, and must be set before
        // show() creates a pager that requests an ad.
        sdk::AdServer::setBaseURL(adServer.baseURL());
        demo = DemoArticles::load();
        // swipeArticles() also fills in the section, which is why it is checked right after. The
        // tests index up to articles[3], so they count on getting four.
        articles = demo.swipeArticles(4, section);
        ASSERT_TRUE(section);
    }
    void TearDown() override
    {
        harness.reset();
        adServer.stop();
        sdk::AdServer::resetForTesting();
        HVQAdFetcher::resetForTesting();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        ArticleTextTest::TearDown();
    }
    // Opens the pager at the target with `swiped` articles already swiped
    // in the session, and waits for its first interstitial.
    void show(std::size_t target, unsigned swiped = 0)
    {
        // The number of swiped articles belongs to the session, so each call begins a new one.
        // Otherwise the counts of a test that calls show() in a loop would add up: 1 and then 5
        // would reach 6 and bring an ad where none is expected.
        HVQSession::startNewSession();
        for (unsigned i = 0; i < swiped; ++i)
            HVQSession::incrementNumberOfArticlesSwiped();
        std::vector<HVQArticlePagerAsset> assets;
        for (auto const& article : articles)
            assets.push_back({ article, nullptr });
        pager = core::make<HVQiPadMultipleArticlesViewController>(
            assets, HVQArticlePagerAsset { articles[target], nullptr }, section, nullptr);
        // The stack starts with an empty root controller and is put on screen first, so the pager
        // arrives by a push onto a visible stack and not as the root.
        navigation = core::make<ui::NavigationController>(core::make<ui::ViewController>());
        harness->window().setRootViewController(navigation);
        harness->window().makeKeyAndVisible();
        harness->runUntilIdle();
        navigation->pushViewController(pager, false);
        // The ad comes back from a server, so the presenter is still null for a while after the
        // push. A failed ASSERT in this or another helper ends that helper, but not the test that
        // called it.
        ASSERT_TRUE(harness->runUntil([&] { return pager->interstitialPresenter() != nullptr; }));
        harness->runUntilIdle();
    }
    void swipe(SwipeDirection direction)
    {
        ASSERT_TRUE(harness->touches().swipe(direction, { 384, 600 }));
        ASSERT_TRUE(harness->finishTouches());
        // Lifting the finger does not end the page turn. Waiting for the deceleration to finish
        // and then for idle lets current() report the page on which the pager came to rest.
        ASSERT_TRUE(harness->runUntil([&] { return !pager->scrollView().isDecelerating(); }));
        harness->runUntilIdle();
    }
    // A slow, short drag towards the next page that springs back: the page
    // view has asked for the next page and keeps it.
    void peekForward()
    {
        // The finger moves 60 points to the left, too little and too slowly to turn the page.
        ASSERT_TRUE(harness->touches().drag({ 500, 600 }, { 440, 600 }, 0.6));
        ASSERT_TRUE(harness->finishTouches());
        ASSERT_TRUE(harness->runUntil([&] { return !pager->scrollView().isDecelerating(); }));
        harness->runUntilIdle();
    }
    // "A1".."A4" for the articles, "ad" for an interstitial page.
    std::string nameOf(HVQArticlePagerAsset const& asset) const
    {
        // The flag is tested before the article, so an ad entry is never looked up among the
        // articles. Articles are matched by pointer, so an equal copy would come out as "?".
        if (asset.interstitial)
            return "ad";
        for (std::size_t i = 0; i < articles.size(); ++i)
            if (asset.article == articles[i])
                return "A" + std::to_string(i + 1);
        return "?";
    }
    std::string current() const { return nameOf(pager->currentAsset()); }
    std::string list() const
    {
        std::string names;
        for (auto const& asset : pager->assets())
            names += (names.empty() ? "" : " ") + nameOf(asset);
        return names;
    }
    // The full-page sizes the ad server was asked for, in order.
    std::vector<std::string> interstitialSizes() const
    {
        std::vector<std::string> sizes;
        for (auto const& record : adServer.requests()) {
            // The server also answers other paths, and an ad request in any other size adds
            // nothing. The result therefore counts full-page requests alone; substr(3) cuts off
            // "sz=", turning "sz=768x1024" into "768x1024".
            if (record.path != "/ads/v1/ad")
                continue;
            for (std::string_view size : { "sz=768x1024", "sz=1024x768" }) {
                if (record.query.find(size) != std::string::npos)
                    sizes.emplace_back(size.substr(3));
            }
        }
        return sizes;
    }
    std::size_t interstitialRequests() const { return interstitialSizes().size(); }
    void setOnline(bool online)
    {
        // The status is set before the notification is posted, so an observer that asks for the
        // status while handling it already sees the new one.
        net::Reachability::shared().setStatusForTesting(
            online ? net::NetworkStatus::ReachableViaWiFi : net::NetworkStatus::NotReachable);
        core::NotificationCenter::defaultCenter().post(HVQReachabilityChangedNotification, nullptr);
        harness->runUntilIdle();
    }
    void rotate(ui::InterfaceOrientation orientation)
    {
        auto& screen = ui::Screen::main();
        // These bounds do not turn with the interface, and taking the shorter and longer side
        // makes the result independent of the current orientation. A 768 by 1024 screen gives 1024
        // by 768 for landscape and 768 by 1024 for portrait.
        auto upright = screen.fixedCoordinateSpaceBounds().size;
        bool landscape = orientation == ui::InterfaceOrientation::LandscapeLeft
            || orientation == ui::InterfaceOrientation::LandscapeRight;
        double shortSide = std::min(upright.width, upright.height);
        double longSide = std::max(upright.width, upright.height);
        gfx::Size size = landscape ? gfx::Size { longSide, shortSide } : gfx::Size { shortSide, longSide };
        ui::TransitionCoordinator coordinator(0.4, true);
        // The controllers hear of the new size while the screen still has the old orientation. The
        // screen and the window change inside the coordinator's run, so code that reads the
        // orientation sees the old value before it and the new one after it.
        navigation->viewWillTransitionToSize(size, coordinator);
        coordinator.run([&] {
            screen.setInterfaceOrientation(orientation);
            harness->window().setFrame(screen.bounds());
        });
        harness->runUntilIdle();
    }

    // Declared first and so destroyed last, after the pager and the navigation controller, which
    // the fixture still holds when TearDown() stops the server.
    demo::Backend adServer { demo::Backend::Options { .seed = 1 } };
    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    std::shared_ptr<HVQSection> section;
    std::vector<std::shared_ptr<HVQArticle>> articles;
    std::shared_ptr<ui::NavigationController> navigation;
    // Null until the first show(), and replaced by each further one. The helpers that swipe or
    // read the list need it to be set.
    std::shared_ptr<HVQiPadMultipleArticlesViewController> pager;
};

TEST_F(PagerInterstitialsTest, TheAdFollowsTheCurrentArticleEverySixSwipes)
{
    struct Case {
        unsigned swiped;
        std::size_t target;
        std::string next;
    };
    // Swipe counts of 0, 6 and 12 are multiples of six and put the ad next, while 1 and 5 do not.
    // show() has waited for a presenter in every case, so "A2" means that the ad was held back and
    // not that it was late.
    std::vector<Case> const cases {
        { 0, 0, "ad" },
        { 1, 0, "A2" },
        { 5, 0, "A2" },
        { 6, 1, "ad" },
        { 12, 2, "ad" },
        // Never after the last entry.
        { 0, 3, "A4" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.swiped << " swiped, on A" << c.target + 1);
        show(c.target, c.swiped);
        swipe(SwipeDirection::Left);
        EXPECT_EQ(current(), c.next);
        EXPECT_EQ(pager->currentAssetIsAd(), c.next == "ad");
    }
}

TEST_F(PagerInterstitialsTest, TheAdPageHidesTheBarsAndIsCountedOnce)
{
    show(0);
    // Kept for comparison: the page reached by the swipe has to be this very presenter and not one
    // requested later.
    auto ad = pager->interstitialPresenter();
    swipe(SwipeDirection::Left);
    ASSERT_EQ(current(), "ad");
    EXPECT_EQ(pager->currentViewController(), ad);
    EXPECT_EQ(list(), "A1 ad A2 A3 A4");
    // The fetcher was reset in SetUp(), so the 1 comes from this page alone.
    EXPECT_EQ(HVQAdFetcher::sharedFetcher().interstitialAdsShown(), 1u);
    EXPECT_EQ(pager->headerView()->alpha(), 0);
    EXPECT_TRUE(pager->navigationItem().rightBarButtonItems().empty());
    ASSERT_TRUE(harness->writePNG("pager-interstitial").ok());

    // The next article brings the bars back; a list with an ad gets no second one.
    swipe(SwipeDirection::Left);
    EXPECT_EQ(current(), "A2");
    EXPECT_EQ(pager->headerView()->alpha(), 1);
    EXPECT_FALSE(pager->navigationItem().rightBarButtonItems().empty());
    EXPECT_EQ(list(), "A1 ad A2 A3 A4");
}

TEST_F(PagerInterstitialsTest, PassedAdsLeaveTheListAndTheNextIsRequested)
{
    show(0);
    auto first = pager->interstitialPresenter();
    EXPECT_EQ(interstitialRequests(), 1u);
    swipe(SwipeDirection::Left);
    swipe(SwipeDirection::Left);
    // One page beyond it the ad is still behind the reader.
    EXPECT_EQ(list(), "A1 ad A2 A3 A4");
    swipe(SwipeDirection::Right);
    EXPECT_EQ(current(), "ad");
    swipe(SwipeDirection::Left);
    swipe(SwipeDirection::Left);
    EXPECT_EQ(current(), "A3");
    EXPECT_EQ(list(), "A1 A2 A3 A4");
    // One request came from show(). The second was made once the reader was two pages past the ad
    // and its entry had left the list.
    EXPECT_EQ(interstitialRequests(), 2u);
    ASSERT_TRUE(harness->runUntil([&] { return pager->interstitialPresenter() != nullptr; }));
    EXPECT_NE(pager->interstitialPresenter(), first);
    // Two swipes back from A3 reach A1, so no ad lies between them: the old entry is gone and the
    // new presenter has not been put in behind the reader.
    swipe(SwipeDirection::Right);
    swipe(SwipeDirection::Right);
    EXPECT_EQ(current(), "A1");
}

// The page view keeps the page it was given for the next entry: an ad entry
// that outlives its presenter must neither stay there nor lead nowhere.
TEST_F(PagerInterstitialsTest, AnAdAheadThatLosesItsPresenterIsDroppedSoTheReaderMovesOn)
{
    struct Case {
        std::string name;
        // Takes the fixture as a parameter because the table is built before show() has created
        // the pager. It returns void, as the ASSERT macros inside it require.
        std::function<void(PagerInterstitialsTest&)> loseThePresenter;
        // The two pages the reader swipes to next: a newer presenter is
        // inserted afresh.
        std::string next;
        std::string afterThat;
    };
    // Offline and cleared leave no presenter, so the reader goes straight on to A2. The other two
    // wait for a new one, which gets its own entry after A1 and comes up first.
    std::vector<Case> const cases {
        { "offline", [](PagerInterstitialsTest& t) { t.setOnline(false); }, "A2", "A3" },
        { "cleared", [](PagerInterstitialsTest& t) { t.pager->setInterstitialPresenter(nullptr); }, "A2", "A3" },
        { "replaced by a newer answer",
            [](PagerInterstitialsTest& t) {
                auto old = t.pager->interstitialPresenter();
                t.pager->requestInterstitialForOrientation(ui::InterfaceOrientation::Portrait);
                ASSERT_TRUE(t.harness->runUntil([&] { return t.pager->interstitialPresenter() != old; }));
            },
            "ad", "A2" },
        { "turned to landscape",
            [](PagerInterstitialsTest& t) {
                t.rotate(ui::InterfaceOrientation::LandscapeLeft);
                ASSERT_TRUE(t.harness->runUntil([&] { return t.pager->interstitialPresenter() != nullptr; }));
            },
            "ad", "A2" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        setOnline(true);
        // Undoes the turn of an earlier case. On the first pass there is no navigation controller
        // yet, and rotate() would dereference null.
        if (navigation)
            rotate(ui::InterfaceOrientation::Portrait);
        show(0);
        auto lost = pager->interstitialPresenter();
        // After this the page view already holds the ad's page as its next one. Dropping the entry
        // from the list is then not enough; the held page has to go too, which the comparison with
        // the lost presenter checks below.
        peekForward();
        ASSERT_EQ(current(), "A1");
        ASSERT_EQ(list(), "A1 ad A2 A3 A4");
        c.loseThePresenter(*this);
        EXPECT_EQ(list(), "A1 A2 A3 A4");
        swipe(SwipeDirection::Left);
        EXPECT_EQ(current(), c.next);
        EXPECT_NE(pager->currentViewController(), lost);
        swipe(SwipeDirection::Left);
        EXPECT_EQ(current(), c.afterThat);
    }
}

TEST_F(PagerInterstitialsTest, OfflineOnTheAdKeepsItsPageButNotThePresenter)
{
    show(0);
    swipe(SwipeDirection::Left);
    ASSERT_EQ(current(), "ad");
    setOnline(false);
    EXPECT_EQ(pager->interstitialPresenter(), nullptr);
    // The entry stays because its page is on screen. It can even be reached again from A2,
    // although the pager no longer has a presenter.
    EXPECT_EQ(list(), "A1 ad A2 A3 A4");
    swipe(SwipeDirection::Left);
    EXPECT_EQ(current(), "A2");
    swipe(SwipeDirection::Right);
    EXPECT_EQ(current(), "ad");
    swipe(SwipeDirection::Right);
    EXPECT_EQ(current(), "A1");

    // Back online with no presenter: a new request.
    auto before = interstitialRequests();
    setOnline(true);
    EXPECT_EQ(interstitialRequests(), before + 1);
}

TEST_F(PagerInterstitialsTest, AnArticleHandedToThePagerReplacesTheAdOnScreen)
{
    show(0);
    swipe(SwipeDirection::Left);
    ASSERT_EQ(current(), "ad");
    pager->updateCurrentArticleViewControllerWithArticle(articles[2], section);
    harness->runUntilIdle();
    EXPECT_EQ(current(), "A3");
    // The list shrinks to the one article handed over, so neither the ad nor the former neighbours
    // remain.
    EXPECT_EQ(list(), "A3");
    EXPECT_TRUE(pager->view()->isUserInteractionEnabled());
}

TEST_F(PagerInterstitialsTest, TurningTheDeviceRerequestsTheAdUnlessItIsOnScreen)
{
    show(0);
    auto portraitAd = pager->interstitialPresenter();
    rotate(ui::InterfaceOrientation::LandscapeLeft);
    // The request from show() and the one caused by the turn. The last recorded size shows that
    // the second asks for a landscape ad.
    ASSERT_EQ(interstitialRequests(), 2u);
    EXPECT_EQ(interstitialSizes().back(), "1024x768");
    ASSERT_TRUE(harness->runUntil([&] { return pager->interstitialPresenter() != nullptr; }));
    EXPECT_NE(pager->interstitialPresenter(), portraitAd);

    // Landscape to landscape is no turn.
    rotate(ui::InterfaceOrientation::LandscapeRight);
    EXPECT_EQ(interstitialRequests(), 2u);

    swipe(SwipeDirection::Left);
    ASSERT_EQ(current(), "ad");
    auto shown = pager->interstitialPresenter();
    rotate(ui::InterfaceOrientation::Portrait);
    // With the ad on screen the landscape presenter stays in place in portrait: no third request
    // is made and the reader keeps the page.
    EXPECT_EQ(interstitialRequests(), 2u);
    EXPECT_EQ(pager->interstitialPresenter(), shown);
    EXPECT_EQ(current(), "ad");
}

TEST_F(PagerInterstitialsTest, ALinkInTheAdOpensTheBrowserOverThePager)
{
    show(0);
    swipe(SwipeDirection::Left);
    auto presenter = std::dynamic_pointer_cast<HVQInterstitialAdViewController>(pager->interstitialPresenter());
    ASSERT_TRUE(presenter);
    auto adView = presenter->interstitialAdView();
    ASSERT_TRUE(adView);
    std::string const url = "http://127.0.0.1:9/advertiser.html";

    // Other navigation inside the ad goes ahead.
    EXPECT_TRUE(pager->interstitialPresenterShouldOpenURL(*presenter, url, 5));

    // False tells the ad view not to follow the link itself, since the pager opens it in the
    // browser instead.
    EXPECT_FALSE(presenter->adViewShouldOpenLinkURL(*adView, url));
    harness->runUntilIdle();
    // Presented over the pager's navigation controller, which hosts it.
    EXPECT_TRUE(navigation->presentedViewController());
    EXPECT_EQ(pager->currentViewController(), presenter);
    // Closes the browser, so that the check after the offline tap cannot find this one still
    // presented.
    pager->dismissViewController(false);
    harness->runUntilIdle();

    // The answer to the ad view is still false when offline, but a message takes the place of the
    // browser.
    setOnline(false);
    EXPECT_FALSE(presenter->adViewShouldOpenLinkURL(*adView, url));
    harness->runUntilIdle();
    EXPECT_FALSE(navigation->presentedViewController());
    auto hud = HVQHUD::current();
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->messageLabel()->text(), "No Internet Connection");
}

}
