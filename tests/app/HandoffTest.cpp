/*
 * Plays activities handed over from other devices, browsers and the system search into the app,
 * along with requests from the watch, and checks what they lead to. HandoffTest writes an activity
 * as JSON in a "handoff" script line, and play() runs it and returns the screens that came up.
 * WatchRequestTest calls the delegate directly and reads the shared call log. Both work on stored
 * sections and replace single app services with lambdas to steer or observe a step.
 */
#include "LinkTestSupport.h"

#include "platform/core/Json.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppScriptEnvironment.h"

using linktest::LinkTest;

namespace {

class HandoffTest : public LinkTest {
protected:
    // Runs the script against the launched or still unlaunched app, settles it and returns the
    // screens shown since they were last read. Tests that launch the app themselves call screens()
    // once beforehand and drop the result, so that launch screens do not appear in the first
    // comparison.
    std::vector<std::string> play(std::string const& script)
    {
        ui::testing::AppScriptEnvironment environment(harness, *driver);
        // A script that fails is reported with its text but does not stop the test, so the screens
        // are still returned and compared.
        auto ran = environment.run(script);
        EXPECT_TRUE(ran) << (ran ? "" : ran.error().localizedDescription()) << "\n" << script;
        settle();
        return screens();
    }

    // Gives the article object held by the data manager, so a test can read what the app has set
    // on it. The sections have to be stored first: the section is used unchecked, and at(0) throws
    // if it has no articles.
    std::shared_ptr<HVQArticle> story() const
    {
        return HVQDataManager::sharedDataManager()->sectionByFeedName("world.europe")->articlesForSwiping().at(0);
    }

    std::string const shownStory = std::string("article ") + linktest::storyURL + " in world.europe";
};

TEST_F(HandoffTest, EachActivityKindReachesItsContent)
{
    launch();
    linktest::storeSections();
    screens();
    std::vector<std::string> handoffSources;
    HVQAppServices::install([&](HVQAppServices& s) {
        // Wraps the service already installed instead of replacing it. The prior function is
        // copied before the assignment, and events are still passed on to it after the source has
        // been noted.
        s.logEvent = [&, prior = s.logEvent](std::string const& event, core::Value const& parameters) {
            if (event == "Handoff")
                handoffSources.emplace_back(parameters["handoffSource"].stringView());
            if (prior)
                prior(event, parameters);
        };
    });
    // The source is the number left on the article, and handoffSource is the name sent with the
    // logged event. They can disagree: type 9 stays on the article as 9 but is logged as
    // "Unspecified".
    struct Case {
        std::string activity;
        std::vector<std::string> screens;
        int source;
        std::string handoffSource;
    };
    std::string const address = linktest::storyURL;
    for (auto const& c : std::vector<Case> {
             // Read on the phone, or on another tablet.
             { R"({"activityType":"com.hovaquin.viewing.article","userInfo":{"url":")" + address
                     + R"(","section":"world.europe","sourceType":3}})",
                 { shownStory }, 3, "iPhoneApp" },
             { R"({"activityType":"com.hovaquin.viewing.article","userInfo":{"url":")" + address
                     + R"(","section":"world.europe","sourceType":2}})",
                 { shownStory }, 2, "iPadApp" },
             // A page open in a browser: the query is the browser's.
             { R"({"activityType":"NSUserActivityTypeBrowsingWeb","webpageURL":")" + address + R"(?smid=tw&x=1"})",
                 { shownStory }, 0, "Web" },
             { R"({"activityType":"NSUserActivityTypeBrowsingWeb","webpageURL":"http://www.hovaquin.example"})",
                 { "section homepage" }, 0, "Web" },
             // An item of the system search.
             { R"({"activityType":"CSSearchableItemActionType","userInfo":{"CSSearchableItemActivityIdentifier":")"
                     + address + R"("}})",
                 { shownStory }, 0, "Spotlight Search" },
             // Nothing readable still shows top news.
             { R"({"activityType":"com.other.thing","userInfo":{"url":7}})", { "section homepage" }, 0, "Unspecified" },
             // A source type the app does not know is not given.
             { R"({"activityType":"com.hovaquin.viewing.article","userInfo":{"url":")" + address
                     + R"(","section":"world.europe","sourceType":9}})",
                 { shownStory }, 9, "Unspecified" },
         }) {
        // No case expects -1, so a value left by the previous case cannot pass for a new one. This
        // matters for the browser and search cases, which both expect 0.
        story()->setHandoffSource(-1);
        handoffSources.clear();
        EXPECT_EQ(play("handoff " + c.activity), c.screens) << c.activity;
        // Comparing the whole list also proves that each activity logs exactly one "Handoff"
        // event.
        EXPECT_EQ(handoffSources, std::vector<std::string> { c.handoffSource }) << c.activity;
        // A prefix test: activities that end on the homepage never touch the story, so there is no
        // source to compare.
        if (!c.screens.empty() && c.screens[0].rfind("article", 0) == 0) {
            EXPECT_EQ(story()->handoffSource(), c.source) << c.activity;
        }
    }
}

TEST_F(HandoffTest, ArrivalsInEachApplicationState)
{
    // The first activity launches the app itself, which leaves no moment after the launch to store
    // the sections. They have to arrive while it is launching.
    linktest::storeSectionsDuringLaunch();
    std::string const activity = R"(handoff {"activityType":"com.hovaquin.viewing.article","userInfo":{"url":")"
        + std::string(linktest::storyURL) + R"(","section":"world.europe","sourceType":3}})";
    // Not running: the activity launches the app, which shows it once its screens exist.
    auto launched = play(activity);
    // Launching may bring up screens of its own, so the story only has to be among them. The two
    // later plays start from a running app and have to show the story alone.
    EXPECT_NE(std::find(launched.begin(), launched.end(), shownStory), launched.end());
    EXPECT_EQ(driver->application().applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(play("background\n" + activity), (std::vector<std::string> { shownStory }));
    EXPECT_EQ(driver->application().applicationState(), ui::ApplicationState::Active);
    EXPECT_EQ(play(activity), (std::vector<std::string> { shownStory }));
}

TEST_F(HandoffTest, ABreakingNewsActivityIsShownAsATappedNotification)
{
    launch();
    linktest::storeSections();
    screens();
    // Recognised by its user info, whatever its type.
    auto shown = play(
        R"(handoff {"activityType":"com.hovaquin.viewing.article","userInfo":{)"
        R"("HVQHandoffUserActivityKeyActivityIdentifier":"HVQHandoffUserActivityIdentifierBreakingNewsAlert",)"
        R"("HVQHandoffKeyPayload":{"aps":{"alert":"Live","pubDate":"x","unixPubDate":1,"tinyURL":"https://live.hovaquin.example/now"}}}})");
    // The payload's tinyURL decides the screen, even though the activity type is the one used for
    // articles and the user info gives no article address.
    EXPECT_EQ(shown, (std::vector<std::string> { "browser https://live.hovaquin.example/now" }));
}

TEST_F(HandoffTest, LogInAndSaveSavesOnlyOnceLoggedIn)
{
    launch();
    linktest::storeSections();
    // What the replaced login reports: 0 for cancelled, 1 for logged in. It is captured by
    // reference, so changing it later needs no new installation.
    int result = 0;
    std::vector<std::string> saved;
    HVQAppServices::install([&](HVQAppServices& s) {
        s.presentLoginWithDismissCompletion = [&](std::function<void(int)> done) {
            // The replacement has to record the call itself for "log-in" to appear among the
            // screens. It then finishes at once, without any login view.
            sdk::CallLog::shared().record("accounts", "presentLoginWithDismissCompletion");
            done(result);
        };
        // Only collects the address, so the test sees when a save is asked for without one being
        // made.
        s.saveArticle = [&](std::shared_ptr<HVQArticle> const& article, bool, std::function<void()>) {
            saved.push_back(article->url());
        };
    });
    std::string const activity = R"(handoff {"activityType":"com.hovaquin.login.and.save","userInfo":{"url":")"
        + std::string(linktest::storyURL) + R"(","bnaGuid":{"alert":"x"}}})";
    EXPECT_EQ(play(activity), (std::vector<std::string> { "log-in" }));
    EXPECT_TRUE(saved.empty()) << "cancelled: nothing saved";
    result = 1;
    EXPECT_EQ(play(activity), (std::vector<std::string> { "log-in" }));
    EXPECT_EQ(saved, (std::vector<std::string> { linktest::storyURL }));
    // Logged in already: saved without asking.
    HVQAppServices::install([](HVQAppServices& s) { s.isUserLoggedIn = [] { return true; }; });
    // The second installation changes only the login state, and the save replacement above stays
    // in place. That is why the list grows to two while no login screen appears.
    EXPECT_EQ(play(activity), (std::vector<std::string> {}));
    EXPECT_EQ(saved.size(), 2u);
}

TEST_F(HandoffTest, AHandoffArticleIsLookedUpByItsAddress)
{
    launch();
    linktest::storeSections();
    auto url = *core::URL::parse(linktest::storyURL);
    // Without a section the story is still found among the loaded ones. With a section given, only
    // that one counts: the story belongs to world.europe, so us-politics yields null.
    EXPECT_EQ(HVQAppDelegate::handoffArticleInSection(nullptr, url), story());
    EXPECT_EQ(HVQAppDelegate::handoffArticleInSection(
                  HVQDataManager::sharedDataManager()->sectionByFeedName("us-politics"), url),
        nullptr);
}

class WatchRequestTest : public LinkTest { };

TEST_F(WatchRequestTest, EachRequestRepliesAtOnceAndEndsItsBackgroundTask)
{
    launch();
    linktest::storeSections();
    // Supplies the content that requests depend on: the payload becomes the local notification,
    // and the feed update records itself so that the log can show it.
    HVQAppServices::install([](HVQAppServices& s) {
        s.APSPayloadForSimulatedPush = [] {
            return core::Value::dictionary(
                { { "alert", core::Value("Demo") }, { "title", core::Value("Breaking News") },
                    { "guid", core::Value("g") }, { "category", core::Value("HVQNotificationCategory") } });
        };
        s.updateWatchArticlesFromFeed = [] { sdk::CallLog::shared().record("data", "updateWatchArticlesFromFeed"); };
        s.userIDString = [] { return std::string("reader-7"); };
    });
    // The call is written as the log names it, service and function joined by a dot. An empty
    // string means that the request must cause no save and no analytics.
    struct Case {
        char const* request;
        char const* call;
    };
    for (auto const& c :
        std::vector<Case> {
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValueSave","HVQExtensionOpenParentKeyArticleURLString":"http://www.hovaquin.example/2026/12/27/world/europe/story.html"})",
                "saved.saveArticle" },
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValueSave","HVQExtensionOpenParentKeyArticleURLString":"not a url"})",
                "" },
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValueAnalyticsLogging","HVQWatchExtensionAnalyticsAnalyticName":"Glance","HVQWatchExtensionAnalyticsAttributesDictionary":"no dictionary"})",
                "analytics.logEvent" },
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValueUpdateFromFeed"})",
                "data.updateWatchArticlesFromFeed" },
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValueWatchActivated"})",
                "analytics.trackWatchEnabledWithUserID" },
            { R"({"HVQExtensionOpenParentKeyType":"HVQExtensionOpenParentValuePostLocalNotification"})", "" },
            { R"({"HVQExtensionOpenParentKeyType":7})", "" },
            { R"({})", "" },
        }) {
        // The log is shared by all cases, so it is emptied to keep an earlier call from satisfying
        // this one.
        sdk::CallLog::shared().clear();
        int replies = 0;
        delegate->handleWatchKitExtensionRequest(
            driver->application(), *core::Json::parse(c.request), [&](core::Value reply) {
                EXPECT_TRUE(reply.isNull());
                ++replies;
            });
        // Checked before anything is settled, so the reply has to come during the call itself and
        // not once the requested work is done.
        EXPECT_EQ(replies, 1) << c.request;
        // This request leaves no named call to look for, so its effect is read from the scheduled
        // notifications. The payload's "alert" becomes the body, and the whole payload travels
        // under "aps" in the user info.
        if (std::string_view(c.request).find("PostLocalNotification") != std::string_view::npos) {
            auto const& scheduled = driver->application().scheduledLocalNotifications();
            ASSERT_EQ(scheduled.size(), 1u);
            EXPECT_EQ(scheduled.back().alertBody, "Demo");
            EXPECT_EQ(scheduled.back().category, "HVQNotificationCategory");
            EXPECT_EQ(*scheduled.back().userInfo["aps"]["guid"].asString(), "g");
        }
        // Also checked before settling: a background task still listed here would have outlasted
        // the reply.
        EXPECT_TRUE(driver->application().runningBackgroundTaskNames().empty()) << c.request;
        settle();
        auto names = sdk::CallLog::shared().names();
        // Tests the first character, which is the terminator for an empty name. In that case other
        // calls may still appear, and only names starting with "saved." or "analytics." count
        // against the request.
        if (*c.call)
            EXPECT_NE(std::find(names.begin(), names.end(), c.call), names.end()) << c.request;
        else
            EXPECT_EQ(std::count_if(names.begin(), names.end(),
                          [](auto const& n) { return n.rfind("saved.", 0) == 0 || n.rfind("analytics.", 0) == 0; }),
                0)
                << c.request;
        if (*c.call && std::string_view(c.call) == "analytics.logEvent") {
            auto call = sdk::CallLog::shared().calls("analytics").back();
            EXPECT_EQ(*call.args["event"].asString(), "Glance");
            // The request sent a string where a dictionary belongs. The event is still logged
            // under its name, only without parameters.
            EXPECT_TRUE(call.args["parameters"].isNull()) << "attributes that are no dictionary are dropped";
        }
    }
}

}

TEST_F(HandoffTest, ALogInAndSaveThatCannotSaveSaysWhy)
{
    launch();
    linktest::storeSections();
    std::vector<std::string> saved;
    HVQAppServices::install([&](HVQAppServices& s) {
        // Being logged in skips the login step, so the only thing left to fail is finding the
        // article.
        s.isUserLoggedIn = [] { return true; };
        s.saveArticle = [&](std::shared_ptr<HVQArticle> const& article, bool, std::function<void()>) {
            saved.push_back(article->url());
        };
    });
    // Off the network, an address no section holds cannot be fetched.
    play(
        R"(handoff {"activityType":"com.hovaquin.login.and.save","userInfo":{"url":"http://www.hovaquin.example/2026/12/29/nowhere.html"}})");
    // The lookup ends some time after play() has returned, so the loop runs until the alert is on
    // top. Matching the title keeps another alert from ending the wait.
    ASSERT_TRUE(harness.runUntil(
        [] {
            auto alert = ui::testing::Alerts::top();
            return alert && alert->alertTitle() == "Unable to Save";
        },
        120));
    EXPECT_TRUE(saved.empty());
}
