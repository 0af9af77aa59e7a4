/*
 * Presents the in-app browser in a test harness, on pages served by the demo backend, and checks
 * its bar buttons, saving, sharing, analytics and the phone's toolbar. A test makes a browser,
 * hands it to show(), which puts it in a navigation controller on the host, and calls loaded()
 * where the result depends on the finished page. Taps and scrolls take effect over turns of the
 * run loop, so the harness is run until idle before the outcome is read. Flags, saved articles,
 * local data and web hooks are shared by the whole process, so the fixture sets them up and resets
 * them around each test.
 */
#include "web/HVQWebViewController.h"

#include "web/WebTestSupport.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsProvider.h"
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"
#include "saved/HVQSavedWebHooks.h"
#include "web/HVQWebHooks.h"

#include "platform/ui/ActivityViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"

#include <mutex>

using webtest::WebScreenTest;

namespace {

// Keeps what analytics sends so that a test can compare it. The entries of events and parameters
// with the same index belong to one call, and the test thread takes the same lock to read or clear
// them.
struct Events : HVQAnalyticsProvider {
    std::mutex lock; // written on the analytics queue
    std::vector<std::string> events, screens;
    std::vector<core::Value> parameters;
    std::string name() const override { return "browser-test"; }
    // Announces that this provider takes screens together with their properties, which logScreen
    // below reads the address from.
    unsigned optionalOperations() const override { return LogScreenWithProperties; }
    void logEvent(std::string const& event, core::Value const& values) override
    {
        std::lock_guard guard(lock);
        events.push_back(event);
        parameters.push_back(values);
    }
    void logScreen(std::string const& screen, core::Value const& properties) override
    {
        std::lock_guard guard(lock);
        // Name and address are joined by a space, so a screen logged without an address ends in
        // that space: "Web View ".
        screens.push_back(screen + " " + std::string(properties["url"].stringView()));
    }
};

class BrowserControlsTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        WebScreenTest::SetUp();
        // A skip in the base set-up returns from that method alone, so it has to be asked about
        // here before going on.
        if (IsSkipped())
            return;
        // The model classes are registered before the local files are loaded, and the empty blocks
        // then wait behind the work already queued for reading and writing.
        registerModelArchiveClasses();
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        HVQQueueManager::feedsReadQueue()->sync([] {});
        // The store's own writes ask the device's idiom, which a phone harness changes.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        // Saving on the device alone, without an account.
        HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
        // The browser gets its save button through these hooks, so they must be in place before a
        // test makes one.
        installSavedWebHooks();
    }
    void TearDown() override
    {
        // The base class goes first, so that whatever it does to the screens still finds the hooks
        // and managers they were made with.
        WebScreenTest::TearDown();
        HVQWebHooks::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        HVQDataManager::resetForTesting();
        HVQFeatureFlagManager::resetForTesting();
    }
    // Makes a new article on every call, with nothing but its address set. A test that later asks
    // whether its article is saved has to keep the one it passed in.
    std::shared_ptr<HVQArticle> story() const
    {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl(page("/web/page.html"));
        return article;
    }
    // Returns the controller it was given, so a test can make and show it in one expression. It
    // does not wait for the page: call loaded() for that.
    std::shared_ptr<HVQWebViewController> show(std::shared_ptr<HVQWebViewController> made)
    {
        auto navigation = core::make<ui::NavigationController>(made);
        // Hidden from the start, so a toolbar seen later was brought up by the browser itself.
        navigation->setToolbarHidden(true, false);
        host->presentViewController(navigation, false);
        harness->runUntilIdle();
        return made;
    }
    bool loaded(HVQWebViewController& browser)
    {
        // Both conditions are needed, since a browser that has loaded an address may be loading a
        // further page. A time-out gives false, which is why callers assert the result.
        return waitFor([&] { return browser.hasLoadedURL() && !browser.isLoadingNewPage(); });
    }
};

}

// The save button needs both the flag and an article. With the flag off and an article given, the
// browser is not saveable and articleToSave() is null, as it is with the flag on and no article.
TEST_F(BrowserControlsTest, SaveIsOfferedOnlyWithAnArticleAndTheFlagAndSharesAndSavesIt)
{
    struct Case {
        bool flag;
        bool article;
        bool saveable;
    };
    for (auto c : { Case { true, true, true }, Case { false, true, false }, Case { true, false, false } }) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.flag << " article " << c.article);
        // Set before the browser is made, because isSaveable() is asked straight after
        // construction, before anything is shown.
        HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(
            HVQFeatureFlagDisplaySaveButtonForWebView, c.flag);
        auto browser = core::make<HVQWebViewController>(
            page("/web/page.html"), "", c.article ? story() : nullptr, std::nullopt, false);
        EXPECT_EQ(browser->isSaveable(), c.saveable);
        EXPECT_EQ(browser->articleToSave() != nullptr, c.saveable) << "the article is kept only to be saved";
        show(browser);
        // Share, save when offered, then refresh: the tablet's right items.
        using Items = std::vector<std::shared_ptr<ui::BarButtonItem>>;
        auto expected = c.saveable
            ? Items { browser->shareButton(), browser->savedForLaterButton(), browser->refreshButton() }
            : Items { browser->shareButton(), browser->refreshButton() };
        EXPECT_EQ(browser->navigationItem().rightBarButtonItems(), expected);
        EXPECT_EQ(browser->shareButton()->accessibilityLabel(), "Share");
        EXPECT_EQ(browser->savedForLaterButton() != nullptr, c.saveable);
        // Leaves the host with nothing presented, ready for the next round's show().
        host->dismissViewController(false);
        harness->runUntilIdle();
    }

    // Set again so that the rest of the test does not depend on which row of the table came last.
    HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagDisplaySaveButtonForWebView, true);
    auto article = story();
    auto browser = show(core::make<HVQWebViewController>(page("/web/page.html"), "", article, std::nullopt, false));
    // The share sheet checked below offers the address and title of the page on screen, so the
    // page must be in first.
    ASSERT_TRUE(loaded(*browser));
    auto& manager = HVQSavedArticleManager::sharedManager();
    // The saved articles' own item, made through the browser's hooks.
    auto save = std::static_pointer_cast<HVQSavedForLaterBarButtonItem>(browser->savedForLaterButton());
    ASSERT_TRUE(save);
    EXPECT_FALSE(save->isSaved());
    save->trigger();
    harness->runUntilIdle();
    EXPECT_TRUE(manager.articleIsSaved(*article));
    EXPECT_TRUE(save->isSaved());

    // Share with no share URL offers the page on screen, then its title; a
    // second tap closes the popover.
    browser->shareButton()->trigger();
    harness->runUntilIdle();
    auto popover = browser->sharePopoverController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(popover->contentViewController());
    ASSERT_TRUE(sheet);
    auto types = sheet->availableActivityTypes();
    EXPECT_NE(std::find(types.begin(), types.end(), "com.hovaquin.activity.openInBrowser"), types.end());
    // The items are asked for as one activity would receive them. Their order counts: the address
    // comes first, then the title as plain text.
    auto items = sheet->itemsForActivityType("com.apple.UIKit.activity.Message");
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(std::get<ui::ActivityURL>(items[0]).url, page("/web/page.html"));
    EXPECT_EQ(std::get<std::string>(items[1]), "Demo page");
    ASSERT_TRUE(harness->writePNG("in-app-browser-share"));
    browser->shareButton()->trigger();
    harness->runUntilIdle();
    EXPECT_FALSE(popover->isPopoverVisible());
    // Unsaving from the bar.
    save->trigger();
    harness->runUntilIdle();
    EXPECT_FALSE(manager.articleIsSaved(*article));
    EXPECT_FALSE(save->isSaved());
}

// The page here has finished loading, yet the share URL given to the constructor is the one
// offered.
TEST_F(BrowserControlsTest, ASharedLinkIsTheShareURLThenThePageThenTheFirstURL)
{
    auto browser = show(core::make<HVQWebViewController>(
        page("/web/page.html"), "http://127.0.0.1/shared.html", nullptr, std::nullopt, false));
    ASSERT_TRUE(loaded(*browser));
    browser->shareButtonTapped();
    harness->runUntilIdle();
    auto sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
        browser->sharePopoverController()->contentViewController());
    ASSERT_TRUE(sheet);
    auto items = sheet->itemsForActivityType("com.apple.UIKit.activity.Message");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(std::get<ui::ActivityURL>(items[0]).url, "http://127.0.0.1/shared.html");
    host->dismissViewController(false);
    harness->runUntilIdle();

    // Asked for at once: the sheet is up before the page has loaded, on the first URL.
    browser = core::make<HVQWebViewController>(page("/web/page.html?n=3"), "", nullptr, std::nullopt, true);
    // There is deliberately no wait for loaded() here: with the page in, this would test the
    // address on screen instead of the first one.
    show(browser);
    // The request made by the constructor's last argument has been used up once the sheet is up.
    EXPECT_FALSE(browser->shouldShowShareViewController());
    ASSERT_TRUE(browser->sharePopoverController());
    sheet = std::dynamic_pointer_cast<ui::ActivityViewController>(
        browser->sharePopoverController()->contentViewController());
    items = sheet->itemsForActivityType("com.apple.UIKit.activity.Message");
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(std::get<ui::ActivityURL>(items[0]).url, page("/web/page.html?n=3"));
}

TEST_F(BrowserControlsTest, LogsTheScreenAndTheViewEventOfTheReferringSource)
{
    HVQAnalytics::setupAnalytics();
    auto events = std::make_shared<Events>();
    HVQAnalytics::sharedInstance().addProviders({ events });
    struct Case {
        std::optional<std::string> source;
        char const* event;
    };
    // A null event marks a source for which the screen is logged but no event. Both notification
    // sources share one event name, and so do the two handoff ones.
    Case const cases[] = {
        { "BNA Notification Launched App", "Live Interactive Fullscreen" },
        { "BNA Notification Within App", "Live Interactive Fullscreen" },
        { "Handoff", "HandoffToWeb" },
        { "Facebook", "HandoffToWeb" },
        { "Section Front", nullptr },
        { std::nullopt, nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.source.value_or("none"));
        {
            // The lock is held for this block alone. Kept until the wait below, it would block the
            // analytics queue in logScreen, and the queue would not become idle.
            std::lock_guard guard(events->lock);
            events->events.clear();
            events->parameters.clear();
            events->screens.clear();
        }
        show(core::make<HVQWebViewController>(page("/web/page.html"), "", nullptr, c.source, false));
        // Logging happens on another queue, so the records are complete after this wait. It has to
        // come before the lock is taken again.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::lock_guard guard(events->lock);
        EXPECT_EQ(events->screens, (std::vector<std::string> { "Web View " }));
        if (!c.event) {
            EXPECT_TRUE(events->events.empty());
        } else {
            // Asserted, since the lines below read the first parameters. Each row with an event
            // also has a source, so c.source can be dereferenced.
            ASSERT_EQ(events->events, (std::vector<std::string> { c.event }));
            EXPECT_EQ(events->parameters[0]["URL"].stringView(), page("/web/page.html"));
            EXPECT_EQ(events->parameters[0]["Referring Source"].stringView(), *c.source);
            EXPECT_FALSE(events->parameters[0]["Orientation"].stringView().empty());
        }
        host->dismissViewController(false);
        harness->runUntilIdle();
    }
}

TEST_F(BrowserControlsTest, OnAPhoneTheHistoryControlsLiveInAToolbarShownOnceThereIsHistory)
{
    // The harness from set-up is a tablet's. The host and then the harness are let go before the
    // phone's are made, and show() uses the new ones through the same members.
    host.reset();
    harness.reset();
    ui::testing::HarnessOptions phone;
    phone.idiom = ui::UserInterfaceIdiom::Phone;
    phone.orientation = ui::InterfaceOrientation::Portrait;
    phone.screenSize = gfx::Size { 375, 667 };
    harness = std::make_unique<ui::testing::Harness>(phone);
    host = core::make<ui::ViewController>();
    harness->window().setRootViewController(host);
    harness->runUntilIdle();

    auto browser = show(core::make<HVQWebViewController>(page("/web/page.html"), "", nullptr, std::nullopt, false));
    ASSERT_TRUE(loaded(*browser));
    auto* navigation = browser->navigationController();
    auto const& items = browser->toolbarItems();
    // Back, a gap 30 wide, forward, two items not looked at here, and refresh at index 5. The size
    // is asserted first because of those indexes.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0], browser->backButton());
    EXPECT_EQ(items[1]->width(), 30);
    EXPECT_EQ(items[2], browser->forwardButton());
    EXPECT_EQ(items[5], browser->refreshButton());
    // Refresh has moved to the toolbar, which leaves share alone in the navigation bar.
    EXPECT_EQ(browser->navigationItem().rightBarButtonItems(),
        (std::vector<std::shared_ptr<ui::BarButtonItem>> { browser->shareButton() }));
    EXPECT_TRUE(navigation->isToolbarHidden()) << "no history yet";

    // Following the link gives the browser a page to go back to, which is what brings up the
    // toolbar.
    ASSERT_TRUE(tapElement(*browser->webView(), "next"));
    ASSERT_TRUE(waitFor([&] { return browser->title() == "Demo page 2" && !browser->isLoadingNewPage(); }));
    EXPECT_FALSE(navigation->isToolbarHidden());
    EXPECT_TRUE(browser->hasDisplayedInitialToolbar());
    EXPECT_TRUE(browser->backButton()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return browser->webView()->framesReceived() > 1; }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("in-app-browser-phone"));
    // Once shown by the history rule, it is not forced back after the reader hides it.
    navigation->setToolbarHidden(true, false);
    // Applies the rule again with history still there. As hasDisplayedInitialToolbar() is already
    // true, the toolbar stays as the reader left it.
    browser->updateControls();
    EXPECT_TRUE(navigation->isToolbarHidden());
}

TEST_F(BrowserControlsTest, OnAPhoneScrollingDownALongPageHidesTheToolbarAndTheTopBringsItBack)
{
    host.reset();
    harness.reset();
    ui::testing::HarnessOptions phone;
    phone.idiom = ui::UserInterfaceIdiom::Phone;
    phone.orientation = ui::InterfaceOrientation::Portrait;
    phone.screenSize = gfx::Size { 375, 667 };
    harness = std::make_unique<ui::testing::Harness>(phone);
    host = core::make<ui::ViewController>();
    harness->window().setRootViewController(host);
    harness->runUntilIdle();

    auto browser
        = show(core::make<HVQWebViewController>(page("/web/page.html?long=1"), "", nullptr, std::nullopt, false));
    ASSERT_TRUE(loaded(*browser));
    ASSERT_TRUE(tapElement(*browser->webView(), "next"));
    ASSERT_TRUE(waitFor([&] { return browser->title() == "Demo page 2" && !browser->isLoadingNewPage(); }));
    auto* navigation = browser->navigationController();
    // Asserted because the check after scrolling would prove nothing with a toolbar that was
    // hidden already.
    ASSERT_FALSE(navigation->isToolbarHidden()) << "shown once there is history";
    auto& web = *browser->webView();
    web.scrollTo({ 0, 600 });
    // The web view reports its new position some time after scrollTo(). The harness then runs so
    // that the browser can react to it.
    ASSERT_TRUE(waitFor([&] { return web.scrollPosition().y == 600; }));
    harness->runUntilIdle();
    EXPECT_TRUE(navigation->isToolbarHidden()) << "down a page taller than the screen";
    // Confirms that the page really is taller than its view, the condition under which scrolling
    // down hides the toolbar.
    EXPECT_GT(web.contentHeight(), web.bounds().height());
    web.scrollTo({ 0, 0 });
    ASSERT_TRUE(waitFor([&] { return web.scrollPosition().y == 0; }));
    harness->runUntilIdle();
    EXPECT_FALSE(navigation->isToolbarHidden()) << "back at the top";
}
