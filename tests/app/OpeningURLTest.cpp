/*
 * Opens URLs in an app run by the test driver and compares the answer, the screens shown, the
 * logged calls and the stored settings with expected values. Routing finishes after openURL has
 * returned, so the tests call settle() before they read screens(), and that read also empties the
 * record. One fixture launches the app and clears this record before each test; another leaves the
 * launch to the test, because there the order of link, window and foreground is what matters. The
 * last test hands a link straight to openURLWithDeepLinkRouter and looks at what is pushed, sent
 * to the browser or reported when offline.
 */
#include "LinkTestSupport.h"

#include "app/HVQDeepLinkArticlePresentation.h"
#include "app/HVQURLScheme.h"
#include "config/HVQDefaults.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using linktest::LinkTest;

namespace {

// The answer and the screens are separate expectations because a URL can be handled and still show
// nothing, as reset-all does.
struct Route {
    char const* url;
    bool handled;
    std::vector<std::string> screens;
};

// For tests that need the app already in front with its sections stored.
class OpeningURLTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        launch();
        linktest::storeSections();
        // The result is dropped on purpose: reading empties the record, so screens from the launch
        // don't count against a test's first URL.
        screens();
    }
};

// URLs in, screens out, with the app running in front.
TEST_F(OpeningURLTest, EachURLReachesItsScreenOrNothing)
{
    // The same address is expected whether the link comes in lower case, in upper case or
    // percent-encoded inside a widget link.
    std::string const story = linktest::storyURL;
    // The rows run in order against one running app, so what a row changes in settings or
    // navigation carries over to the rows after it.
    std::vector<Route> const routes {
        // App deep links to the publisher's articles and section fronts.
        { "hovaquin://www.hovaquin.example/2026/12/27/world/europe/story.html", true,
            { "article " + story + " in world.europe" } },
        { "HOVAQUIN://WWW.HOVAQUIN.EXAMPLE/2026/12/27/world/europe/story.html", true,
            { "article " + story + " in world.europe" } },
        { "hovaquin://hovaquin.example/politics/index.html", true, { "section us-politics" } },
        { "hovaquin://www.hovaquin.example/politics", true, { "section us-politics" } },
        // An interactive is no article: its address goes to the browser.
        { "hovaquin://www.hovaquin.example/2026/12/27/politics/map.html", true,
            { "browser http://www.hovaquin.example/2026/12/27/politics/map.html" } },
        // The Today widget's links, with a section or falling back to the address's.
        { "hovaquin://deeplink?section=world.europe&article=http%3A%2F%2Fwww.hovaquin.example%2F2026%2F12%2F27%2Fworld"
          "%2Feurope%2Fstory.html&source=Today%20Widget",
            true, { "article " + story + " in world.europe" } },
        { "hovaquin://deeplink?section=missing&article=http%3A%2F%2Fwww.hovaquin.example%2Fpolitics%2Findex.html", true,
            { "section us-politics" } },
        { "hovaquin://deeplink", true, { "section homepage" } },
        // The app's commands: the channel list is the phone's; the tablet opens its address.
        { "hovaquin://displayNotificationsView", true, { "browser http://displayNotificationsView" } },
        { "com.hovaquin.mobile://displayLoginView", true, { "log-in" } },
        { "COM.HOVAQUIN.MOBILE://DISPLAYLOGINVIEW", true, { "log-in" } },
        // Look-alike hosts are refused and show nothing.
        { "hovaquin://www.hovaquin.example.evil.test/2026/12/27/world/europe/story.html", false, {} },
        { "hovaquin://evilhovaquin.example/2026/12/27/world/europe/story.html", false, {} },
        { "hovaquin://hovaquin.example@evil.test/2026/12/27/world/europe/story.html", false, {} },
        { "hovaquin://xn--hovaquin-example.test/a/b/c", false, {} },
        { "hovaquin:", false, {} },
        // Web links, mail and other apps' schemes are not the app's to open.
        { "https://www.hovaquin.example/2026/12/27/world/europe/story.html", false, {} },
        { "mailto:desk@hovaquin.example?subject=Hello", false, {} },
        { "hvqexternal://www.hovaquin.example/a", false, {} },
        { "fb1234://authorize#access_token=x", true, {} },
        // Testers' commands, in the app's scheme only.
        { "hovaquin://reset-all", true, {} },
        { "hovaquin://clear-ad-keyword", true, {} },
        { "https://evil.test/reset-all", false, {} },
        { "https://evil.test/?q=set-ad-keyword?x", false, {} },
    };
    for (auto const& route : routes) {
        auto handled = driver->openURL(route.url, "com.other.app");
        // This only checks that the driver brought back an answer; a refused URL passes here with
        // the value false, which the next line compares.
        ASSERT_TRUE(handled) << route.url;
        EXPECT_EQ(handled.value(), route.handled) << route.url;
        // Refused rows need this wait too: a screen that came late would be missed here and turn
        // up in the next row's list.
        settle();
        EXPECT_EQ(screens(), route.screens) << route.url;
    }
}

TEST_F(OpeningURLTest, AnArticleFromALinkIsMarkedExternalUnlessTheTodayWidgetOpenedIt)
{
    // This is the object the data manager keeps in the section, so a change made while a link
    // opens can be seen through the pointer.
    auto article = std::dynamic_pointer_cast<HVQArticle>(
        HVQDataManager::sharedDataManager()->sectionByFeedName("world.europe")->articlesForSwiping().at(0));
    ASSERT_TRUE(driver->openURL("hovaquin://deeplink?section=world.europe&article=" + std::string(linktest::storyURL)
        + "&source=Today%20Widget"));
    settle();
    EXPECT_EQ(article->assetType(), "article");
    EXPECT_EQ(article->handoffSource(), 0);
    // The same article now comes by a link without the widget as its source, and its type changes.
    // This link must come second, since the check above needs the type still unchanged.
    ASSERT_TRUE(driver->openURL("hovaquin://www.hovaquin.example/2026/12/27/world/europe/story.html"));
    settle();
    EXPECT_EQ(article->assetType(), HVQExternalArticleAssetType);
}

TEST_F(OpeningURLTest, TesterCommandsChangeTheDebugSettings)
{
    // A value is stored first, so that the null read after the command shows a removal and not a
    // key that was never set.
    core::UserDefaults::standard().set(HVQBetaExceptionsKey, core::Value::array({ core::Value("HVQSomeKey") }));
    // Blanks and a newline around the URL and a scheme in capitals must not keep the command from
    // being recognised.
    ASSERT_TRUE(driver->openURL("  HOVAQUIN://reset-all \n").value());
    EXPECT_TRUE(core::UserDefaults::standard().objectForKey(HVQBetaExceptionsKey).isNull());

    // The keyword ends at the ampersand and is put in lower case, so Sports&x=1 is expected below
    // as sports.
    ASSERT_TRUE(driver->openURL("hovaquin://set-ad-keyword?Sports&x=1").value());
    // Handled, yet the three commands leave only two entries in the list checked below: sports,
    // and the removal by clear-ad-keyword.
    ASSERT_TRUE(driver->openURL("hovaquin://set-ad-keyword?").value()) << "an empty keyword is still the command";
    ASSERT_TRUE(driver->openURL("hovaquin://clear-ad-keyword").value());
    std::vector<std::string> keywords;
    for (auto const& call : sdk::CallLog::shared().calls("ads")) {
        // A cleared keyword is recorded with a null argument, which has to be caught before the
        // string is dereferenced.
        if (call.call == "setDebugKeyword")
            keywords.push_back(call.args.isNull() ? "(removed)" : std::string(*call.args.asString()));
    }
    EXPECT_EQ(keywords, (std::vector<std::string> { "sports", "(removed)" }));
}

TEST_F(OpeningURLTest, ASmartBannerVisitIsLoggedAndStillRouted)
{
    // The false answers show that noting a banner visit does not make the app claim a web link as
    // its own.
    EXPECT_FALSE(driver->openURL("https://hovaquin.example/?fromSmartAppBanner=1").value());
    EXPECT_FALSE(driver->openURL("https://www.hovaquin.example/?fromSmartAppBanner=1").value());
    settle();
    std::size_t logged = 0;
    for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
        // The pointer is null when the value is no string, so it is tested before the comparison.
        auto const* event = call.args["event"].asString();
        if (call.call == "logEvent" && event && *event == "Opened from Smart App Banner on Mobile Web")
            ++logged;
    }
    EXPECT_EQ(logged, 1u) << "only the bare domain counts";
}

// The stored number steers the logging: 0 and 2 log nothing, while 1 logs and is raised to 2. The
// second of the two calls at the end therefore finds 2 and stays silent.
TEST_F(OpeningURLTest, TheTodayWidgetsFirstUseIsLoggedOnce)
{
    auto defaults = delegate->todayWidgetAppGroupDefaults();
    ASSERT_TRUE(defaults);
    for (std::int64_t stored : { 0, 2 }) {
        defaults->set(HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey, core::Value(stored));
        delegate->logTodayWidgetFirstAccess();
        EXPECT_EQ(sdk::CallLog::shared().count("analytics", "logEvent"), 0u) << stored;
    }
    defaults->set(HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey, core::Value(std::int64_t(1)));
    delegate->logTodayWidgetFirstAccess();
    delegate->logTodayWidgetFirstAccess();
    EXPECT_EQ(sdk::CallLog::shared().count("analytics", "logEvent"), 1u);
    EXPECT_EQ(defaults->integerForKey(HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey), 2);
}

TEST_F(OpeningURLTest, AReferringAppFromAppLinkDataWins)
{
    // Decoded, the parameter is the JSON {"referer_app_link":{"app_name":"Reader"}}; the name in
    // it takes the place of the com.other passed in.
    auto url
        = *core::URL::parse("hovaquin://www.hovaquin.example/"
                            "a?al_applink_data=%7B%22referer_app_link%22%3A%7B%22app_name%22%3A%22Reader%22%7D%7D");
    EXPECT_EQ(HVQAppDelegate::sourceApplicationWithAppLinkURL(url, "com.other"), "Reader");
    // Here the parameter decodes to [], which is valid JSON but no dictionary, so the application
    // passed in is returned unchanged.
    EXPECT_EQ(HVQAppDelegate::sourceApplicationWithAppLinkURL(
                  *core::URL::parse("hovaquin://a?al_applink_data=%5B%5D"), "com.other"),
        "com.other");
}

// Does not launch in its set-up, so a test can install services and choose launch options first.
class LaunchURLTest : public LinkTest { };

// A link that starts the app waits for the window, then shows.
TEST_F(LaunchURLTest, ADeepLinkThatLaunchesTheAppShowsOnceTheScreensExist)
{
    // This has to precede launch(): the link is part of the launch options, and sections stored
    // after launch() returns could come too late for it.
    linktest::storeSectionsDuringLaunch();
    bool shownBeforeWindow = false;
    HVQAppServices::install([&](HVQAppServices& s) {
        s.presentArticleInSection = [&](auto const&, auto const&, auto const&, bool, bool, auto) {
            // The window is looked at during the call itself, since after the launch it exists and
            // the order could no longer be told.
            shownBeforeWindow = !delegate->window();
            sdk::CallLog::shared().record("fronts", "presentArticle");
        };
    });
    launch(core::Value::dictionary({ { std::string(ui::ApplicationLaunchOptionsURLKey),
        core::Value("hovaquin://www.hovaquin.example/2026/12/27/world/europe/story.html") } }));
    // Also keeps the next check from passing merely because the presenter never ran.
    EXPECT_GE(sdk::CallLog::shared().count("fronts", "presentArticle"), 1u);
    EXPECT_FALSE(shownBeforeWindow);
}

TEST_F(LaunchURLTest, AURLOpenedInTheBackgroundBringsTheAppBackFirst)
{
    launch();
    linktest::storeSections();
    ASSERT_TRUE(driver->background());
    auto handled = driver->openURL("hovaquin://www.hovaquin.example/politics");
    ASSERT_TRUE(handled);
    EXPECT_TRUE(handled.value());
    settle();
    EXPECT_EQ(driver->application().applicationState(), ui::ApplicationState::Active);
    // The record was not emptied after the launch, so other screens may be in it; the list is
    // searched instead of compared whole.
    auto shown = screens();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "section us-politics"), shown.end());
}

}

namespace {

class ScreenLinkTest : public LinkTest { };

TEST_F(ScreenLinkTest, ALinkInAScreenOpensTheArticleTheScreenMakesOrTheBrowser)
{
    launch();
    linktest::storeSections();
    screens();
    auto screen = core::make<ui::ViewController>();
    auto navigation = core::make<ui::NavigationController>(screen);
    // The test's own navigation controller becomes the root, so that a pushed screen can be
    // counted on it.
    harness.window().setRootViewController(navigation);
    harness.window().makeKeyAndVisible();
    auto router = std::make_shared<HVQDeepLinkRouter>();
    std::shared_ptr<HVQArticle> made;
    // Makes the screen for the article that was found. The article is kept in made, both to tell
    // when the lookup is over and to check its type.
    auto create = [&](std::shared_ptr<HVQArticle> const& article) {
        made = article;
        return core::make<ui::ViewController>();
    };
    openURLWithDeepLinkRouter(screen, core::URL::parse(linktest::storyURL), router, false, nullptr, create);
    settle();
    ASSERT_TRUE(harness.runUntil([&] { return made != nullptr; }));
    settle();
    EXPECT_EQ(made->assetType(), HVQExternalArticleAssetType);
    // The two are the root screen and the one returned by create.
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "pushed on the screen's navigation";
    EXPECT_GE(sdk::CallLog::shared().count("foundation", "displayDeeplinkLoadingHUD"), 1u);
    EXPECT_GE(sdk::CallLog::shared().count("foundation", "hideDeepLinkLoadingHUD"), 1u);
    screens();

    // Not an article: the browser, logged as an external URL.
    openURLWithDeepLinkRouter(
        screen, core::URL::parse("https://elsewhere.example/page"), router, false, nullptr, create);
    ASSERT_TRUE(harness.runUntil([] { return sdk::CallLog::shared().count("analytics", "logOpenedExternalURL") > 0; }));
    EXPECT_EQ(screens(), (std::vector<std::string> { "browser https://elsewhere.example/page" }));

    // Offline: the notice; a screen that went away is shown nothing.
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    openURLWithDeepLinkRouter(screen, core::URL::parse("https://elsewhere.example/y"), router, true, nullptr, create);
    auto gone = core::make<ui::ViewController>();
    openURLWithDeepLinkRouter(gone, core::URL::parse("https://elsewhere.example/x"), router, false, nullptr, create);
    // The test gives up its pointer right after the call. Two completed messages are still awaited
    // below, so this link has to end its loading display as well.
    gone.reset();
    ASSERT_TRUE(harness.runUntil(
        [] { return sdk::CallLog::shared().count("foundation", "displayCompletedWithMessage") >= 2; }));
    EXPECT_EQ(
        screens(), (std::vector<std::string> { "notice No Internet Connection", "notice No Internet Connection" }));
}

}
