/*
 * Checks how a push payload is read into an alert, and what the app then does with it. The first
 * test builds alerts straight from JSON and needs no app. The others share a fixture that starts
 * the app, feeds it pushes or calls its delegate, and reads back screens, alerts and the call log.
 * Where sections are stored after the launch, screens() is then called once and its result
 * dropped, so that later expectations cover just what the push caused.
 */
#include "LinkTestSupport.h"

#include "alerts/HVQBreakingNewsAlert.h"

#include "platform/core/Json.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppScriptEnvironment.h"

#include <fmt/format.h>

using linktest::LinkTest;

namespace {

// EXPECT_TRUE marks the test as failed but lets it go on, so text that does not parse still has to
// give a value: the default one, on which the caller then builds its alert.
core::Value json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed) << text;
    return parsed ? std::move(parsed).value() : core::Value();
}

TEST(PushPayloadTest, FieldsAreReadByTypeAndKindsToldApart)
{
    // An absent action identifier is expected as 0, Share as 1, SaveForLater as 2 and LoginAndSave
    // as 3, so renumbering the enum would fail these rows.
    struct Case {
        char const* payload;
        HVQBreakingNewsAlert::Kind kind;
        char const* text;
        char const* title;
        char const* actionTitle;
        int action;
    };
    using Kind = HVQBreakingNewsAlert::Kind;
    // Neighbouring rows differ in few fields, which shows what decides the kind. With both dates
    // and content_id "101" the alert is an Article; tinyURL in place of the id makes it a WebPage;
    // an article, deeplink or section without those makes it DeepLinking. An id must be a whole
    // number that fits: "12a" is not read as 12, and the run of nines is past the signed 64-bit
    // range, so both are Invalid yet keep the text "Hi".
    for (auto const& c :
        std::vector<Case> {
            { R"({"aps":{"alert":"Hi","pubDate":"dec 27","unixPubDate":1798000000,"content_id":"101"}})", Kind::Article,
                "Hi", "", "View Story", 0 },
            { R"({"aps":{"alert":{"title":"T","body":"B"},"pubDate":"x","unixPubDate":1,"content_id":"7"},"action":"Read","UIUserNotificationActionIdentifier":"Share"})",
                Kind::Article, "B", "T", "Read", 1 },
            { R"({"aps":{"alert":"Hi","pubDate":"x","unixPubDate":1,"tinyURL":"https://t.example/a"}})", Kind::WebPage,
                "Hi", "", "View Story", 0 },
            { R"({"aps":{"alert":"Hi","pubDate":"x","unixPubDate":1,"tinyURL":"https://t.example/a"},"deeplink":"https://www.hovaquin.example/b","UIUserNotificationActionIdentifier":"SaveForLater"})",
                Kind::WebPage, "Hi", "", "View Story", 2 },
            { R"({"aps":{"alert":"Hi"},"article":"http://www.hovaquin.example/2026/12/27/world/europe/story.html"})",
                Kind::DeepLinking, "Hi", "", "View Story", 0 },
            { R"({"aps":{"alert":"Hi"},"deeplink":"hovaquin://www.hovaquin.example/a","UIUserNotificationActionIdentifier":"LoginAndSave"})",
                Kind::DeepLinking, "Hi", "", "View", 3 },
            { R"({"aps":{"alert":"Hi","section":"world.europe"}})", Kind::DeepLinking, "Hi", "", "View Story", 0 },
            { R"({"alert":"Top","title":"Top title","section":"world.europe"})", Kind::DeepLinking, "Top", "Top title",
                "View Story", 0 },
            // Wrong types count as absent.
            { R"({"aps":{"alert":5,"pubDate":[],"unixPubDate":"1","content_id":101,"section":{}},"article":7})",
                Kind::Invalid, "", "", "View Story", 0 },
            { R"({"aps":{"alert":"Hi","pubDate":"x","unixPubDate":1,"content_id":"12a"}})", Kind::Invalid, "Hi", "",
                "View Story", 0 },
            { R"({"aps":{"alert":"Hi","pubDate":"x","unixPubDate":1,"content_id":"99999999999999999999"}})",
                Kind::Invalid, "Hi", "", "View Story", 0 },
            { R"({"aps":"nothing","deeplink":""})", Kind::Invalid, "", "", "View Story", 0 },
            { R"([1,2,3])", Kind::Invalid, "", "", "View Story", 0 },
        }) {
        HVQBreakingNewsAlert alert(json(c.payload));
        EXPECT_EQ(alert.kind(), c.kind) << c.payload;
        EXPECT_EQ(alert.alertText(), c.text) << c.payload;
        EXPECT_EQ(alert.title(), c.title) << c.payload;
        EXPECT_EQ(alert.actionTitle(), c.actionTitle) << c.payload;
        EXPECT_EQ(static_cast<int>(alert.notificationActionType()), c.action) << c.payload;
    }
    HVQBreakingNewsAlert web(
        json(R"({"aps":{"tinyURL":"https://t.example/a"},"deeplink":"https://www.hovaquin.example/b"})"));
    EXPECT_EQ(web.webViewURL()->absoluteString(), "https://www.hovaquin.example/b") << "the deep link wins";
    // The 3 is dropped because it is no string, and the others keep their order. The top-level
    // list is ignored since "aps" has its own; the next payload has tags at the top level alone,
    // and there they count.
    HVQBreakingNewsAlert tags(json(R"({"aps":{"tags":["a",3,"b"]},"tags":["ignored"]})"));
    EXPECT_EQ(tags.forcedSubscriptions(), (std::vector<std::string> { "a", "b" }));
    HVQBreakingNewsAlert topTags(json(R"({"tags":["c"],"aps":{"pubDate":"dec 27"}})"));
    EXPECT_EQ(topTags.forcedSubscriptions(), (std::vector<std::string> { "c" }));
    EXPECT_EQ(topTags.publishedDateText(), "DEC 27");
    // From the "aps" dictionary alone, an "alert" dictionary gives no text.
    EXPECT_FALSE(HVQBreakingNewsAlert::withAPSDictionary(
        json(R"({"alert":{"body":"B"},"pubDate":"x","unixPubDate":1,"content_id":"1"})"))
                     .isValid());
    // The same fields with a plain string as "alert" are valid, so the shape of "alert" alone
    // makes the difference.
    EXPECT_TRUE(
        HVQBreakingNewsAlert::withAPSDictionary(json(R"({"alert":"B","pubDate":"x","unixPubDate":1,"content_id":"1"})"))
            .isValid());
}

class PushArrivalTest : public LinkTest {
protected:
    void SetUp() override
    {
        LinkTest::SetUp();
        // The alert manager's fetch, from the device.
        HVQAppServices::install([](HVQAppServices& s) {
            // A hook set here keeps the recording fallback from being used, so the call is logged
            // by hand under the same subsystem and name. Tests that count fetches depend on that
            // entry.
            s.fetchLatestArticleForBreakingNewsAlert = [](HVQBreakingNewsAlert const& alert, auto completion) {
                sdk::CallLog::shared().record("push", "fetchLatestArticleForBreakingNewsAlert");
                // The router is made on the first fetch and, being static, is still there when a
                // lookup answers late.
                static auto const router = std::make_shared<linktest::DeviceRouter>();
                router->deepLinkArticleForID(alert.assetID(), true,
                    [completion](std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& url,
                        core::Error const* error) {
                        // The router reports a general asset. The cast gives null for anything but
                        // an article, while the URL and the error are passed on as they came.
                        completion(std::dynamic_pointer_cast<HVQArticle>(asset), url, error);
                    });
            };
        });
    }

    // Runs the script on the app, then reports the screens and what the
    // front-most alert offers.
    std::vector<std::string> play(std::string const& script)
    {
        // The environment is new for each call but the app is not, so an alert raised by one
        // script can be tapped by the next.
        ui::testing::AppScriptEnvironment environment(harness, *driver);
        auto ran = environment.run(script);
        EXPECT_TRUE(ran) << (ran ? "" : ran.error().localizedDescription()) << "\n" << script;
        // This has to come before the screens and the alert are read, or content that opens after
        // a fetch could be missed.
        settle();
        auto shown = screens();
        // The alert goes last, after the screens. Without a title the entry reads "alert : Europe
        // votes [Dismiss|View Story]", with a space before the colon. An empty result means
        // neither a screen nor an alert.
        if (auto alert = ui::testing::Alerts::top()) {
            std::string buttons;
            for (auto const& title : alert->alertButtonTitles())
                buttons += (buttons.empty() ? "" : "|") + title;
            shown.push_back("alert " + alert->alertTitle() + ": " + alert->alertMessage() + " [" + buttons + "]");
        }
        return shown;
    }

    static std::string article()
    {
        return R"({"aps":{"alert":"Europe votes","pubDate":"Dec 27","unixPubDate":1798000000,"content_id":"101","section":"world.europe"}})";
    }
    static std::string webPage()
    {
        return R"({"aps":{"alert":"Live","pubDate":"Dec 27","unixPubDate":1798000000,"tinyURL":"https://live.hovaquin.example/now"}})";
    }
    static std::string deepLinking()
    {
        return R"({"aps":{"alert":{"title":"Story","body":"Read it"}},"article":"http://www.hovaquin.example/2026/12/27/world/europe/story.html"})";
    }
    static std::string sectionOnly() { return R"({"aps":{"alert":"Politics now","section":"us-politics"}})"; }

    std::string const story = std::string("article ") + linktest::storyURL + " in world.europe";
};

// A tapped notification that launches the app shows its content once the
// screens exist.
TEST_F(PushArrivalTest, TappedWhileNotRunning)
{
    // There is no launch() here: the tap in the script starts the app, so the sections must be
    // arranged beforehand.
    linktest::storeSectionsDuringLaunch();
    EXPECT_EQ(play("push-tapped " + article()), (std::vector<std::string> { story }));
}

TEST_F(PushArrivalTest, EachKindTappedFromTheBackground)
{
    launch();
    linktest::storeSections();
    // The result is dropped on purpose: it keeps what the launch showed out of the next report.
    screens();
    struct Case {
        std::string payload;
        std::vector<std::string> screens;
    };
    // The rows share one running app. Each script begins with "background" because the row before
    // it left the app active.
    for (auto const& c : std::vector<Case> {
             { article(), { story } },
             { webPage(), { "browser https://live.hovaquin.example/now" } },
             { deepLinking(), { story } },
             { sectionOnly(), { "section us-politics" } },
             { R"({"aps":{"alert":"no target"}})", {} },
         }) {
        EXPECT_EQ(play("background\npush-tapped " + c.payload), c.screens) << c.payload;
        // This holds for the last row too: a tap brings the app to the front even when there is
        // nothing to open.
        EXPECT_EQ(driver->application().applicationState(), ui::ApplicationState::Active);
    }
}

// While the app is in front, an alert asks first; its button opens the content.
TEST_F(PushArrivalTest, EachKindWhileActiveAsksFirst)
{
    launch();
    linktest::storeSections();
    screens();
    // Buttons count from 0 in the order listed, so "alert-tap 1" below presses View Story and
    // "alert-tap 0" Dismiss. Each alert is answered before the next push, so none is left over.
    EXPECT_EQ(play("push " + article()), (std::vector<std::string> { "alert : Europe votes [Dismiss|View Story]" }));
    EXPECT_EQ(play("alert-tap View Story"), (std::vector<std::string> { story }));
    EXPECT_EQ(play("push " + webPage()), (std::vector<std::string> { "alert : Live [Dismiss|View Story]" }));
    EXPECT_EQ(play("alert-tap View Story"), (std::vector<std::string> { "browser https://live.hovaquin.example/now" }));
    EXPECT_EQ(
        play("push " + deepLinking()), (std::vector<std::string> { "alert Story: Read it [Dismiss|View Story]" }));
    EXPECT_EQ(play("alert-tap 1"), (std::vector<std::string> { story }));
    // In front, a section alone offers no View Story button, though the same payload opens the
    // section when tapped from the background.
    EXPECT_EQ(play("push " + sectionOnly()), (std::vector<std::string> { "alert : Politics now [Dismiss]" }));
    EXPECT_EQ(play("alert-tap Dismiss"), (std::vector<std::string> {}));
    // Nothing to show still tells the reader.
    EXPECT_EQ(
        play(R"(push {"aps":{"alert":"no target"}})"), (std::vector<std::string> { "alert : no target [Dismiss]" }));
    EXPECT_EQ(play("alert-tap 0"), (std::vector<std::string> {}));
}

TEST_F(PushArrivalTest, AnUntappedPushInTheBackgroundIsProcessedAsLaunched)
{
    launch();
    linktest::storeSections();
    screens();
    EXPECT_EQ(play("background\npush " + article()), (std::vector<std::string> { story }));
}

TEST_F(PushArrivalTest, NothingIsHandledWhileAlertsAreOff)
{
    // Set before launch(), so that the app already starts with alerts off.
    alertsAllowed = false;
    launch();
    linktest::storeSections();
    screens();
    EXPECT_EQ(play("push " + article()), (std::vector<std::string> {}));
    // An empty screen list could also come from a lookup that found nothing; the zero count shows
    // that no fetch was asked for.
    EXPECT_EQ(sdk::CallLog::shared().count("push", "fetchLatestArticleForBreakingNewsAlert"), 0u);
}

TEST_F(PushArrivalTest, HostilePayloadsAreSkipped)
{
    launch();
    linktest::storeSections();
    screens();
    std::string huge(200000, 'x');
    for (auto const& payload : std::vector<std::string> {
             R"({"aps":[],"article":{},"deeplink":7,"tags":"x","action":[]})",
             R"({"aps":{"alert":{"title":[],"body":{}},"content_id":"-1","pubDate":"x","unixPubDate":1e400}})",
             R"({"aps":{"alert":"x"},"article":"not a url at all","deeplink":"::::"})",
             R"({"aps":{"alert":"\u0000\uFFFF\uD800"},"article":"hovaquin://evil.test/a"})",
             fmt::format(
                 R"({{"aps":{{"alert":"{}","pubDate":"{}","unixPubDate":1,"content_id":"{}"}}}})", huge, huge, huge),
         }) {
        // play() would fail the test if the script did not run. Here a payload may be refused or
        // accepted, and what counts is that no article opens.
        ui::testing::AppScriptEnvironment environment(harness, *driver);
        (void)environment.run("push " + payload);
        settle();
        // Several alerts may be waiting, so the first button is tapped until none is left.
        // ASSERT_TRUE ends the test on a failed tap; with a mere EXPECT_TRUE the loop might never
        // end.
        while (ui::testing::Alerts::top())
            ASSERT_TRUE(ui::testing::Alerts::tap(0));
        settle();
        // With position 0, rfind can match only at the very start, so this tests for the prefix
        // "article".
        for (auto const& screen : screens())
            EXPECT_EQ(screen.rfind("article", 0), std::string::npos) << screen;
    }
    // Bytes that are no JSON never reach the app.
    EXPECT_FALSE(driver->perform("push", { "\xff\xfe{" }));
}

TEST_F(PushArrivalTest, ActionsShareSaveAndLogInFirst)
{
    launch();
    linktest::storeSections();
    screens();
    auto payload = json(article());
    // The payload is held by reference, so assigning a new one later changes what the next act()
    // sends. The delegate is called directly, and an action that never calls its completion
    // handler fails at runUntil.
    auto act = [&](std::string const& identifier) {
        bool done = false;
        delegate->handleActionWithIdentifierForRemoteNotification(
            driver->application(), identifier, payload, [&] { done = true; });
        EXPECT_TRUE(harness.runUntil([&] { return done; })) << identifier;
        settle();
    };
    act("Share");
    auto shared = sdk::CallLog::shared().calls("fronts");
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_TRUE(shared[0].args["share"].boolValue());
    screens();

    act("SaveForLater");
    auto saved = sdk::CallLog::shared().calls("saved");
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_FALSE(saved[0].args["alertView"].boolValue());
    // From here the name hides the fixture's article(), whose payload was taken earlier. The
    // object checked is the one the data manager's section holds, so the action must have marked
    // that very article.
    auto article = std::dynamic_pointer_cast<HVQArticle>(
        HVQDataManager::sharedDataManager()->sectionByFeedName("world.europe")->articlesForSwiping().at(0));
    EXPECT_EQ(article->savedFrom(), static_cast<unsigned>(HVQSavedFrom::NotificationAction));
    EXPECT_TRUE(screens().empty()) << "a save shows nothing";

    // The log-in answers 1 at once, where the recording fallback would answer 0, and the save can
    // follow within the same act().
    HVQAppServices::install([](HVQAppServices& s) {
        s.presentLoginWithDismissCompletion = [](std::function<void(int)> done) { done(1); };
    });
    act("LoginAndSave");
    saved = sdk::CallLog::shared().calls("saved");
    // One entry again, not two: the earlier save must be out of the log by now, so saved[0] is the
    // new one.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_TRUE(saved[0].args["alertView"].boolValue()) << "saved with its confirmation after the log-in";

    // An article that cannot be found is saved later when processed as launched.
    payload = json(R"({"aps":{"alert":"Gone","pubDate":"x","unixPubDate":1,"content_id":"999"}})");
    // Replaces the fetch from SetUp with one that gives no article, no URL and no error, which
    // leaves only the alert itself to be kept.
    HVQAppServices::install([](HVQAppServices& s) {
        s.fetchLatestArticleForBreakingNewsAlert
            = [](HVQBreakingNewsAlert const&, auto completion) { completion(nullptr, std::nullopt, nullptr); };
    });
    act("SaveForLater");
    EXPECT_EQ(sdk::CallLog::shared().count("saved", "addBreakingNewsAlertToPendingSavedSet"), 1u);
    EXPECT_EQ(sdk::CallLog::shared().count("saved", "persistSavedInformation"), 1u);
}

TEST_F(PushArrivalTest, RegistrationReachesTheSubscriptionsAndAnalytics)
{
    launch();
    sdk::CallLog::shared().clear();
    delegate->didRegisterForRemoteNotificationsWithDeviceToken(driver->application(), { 1, 2, 3 });
    // The whole list is compared, so the order is fixed and any further call would fail the test.
    // The launch's own calls were cleared above.
    EXPECT_EQ(sdk::CallLog::shared().names(),
        (std::vector<std::string> { "push.registerDeviceIDWithTokenData",
            "push.verifyCurrentSubscriptionWithTagDefaultsForUser", "extensions.showNewsstandDisabledAlertIfNecessary",
            "analytics.setDevicePushToken" }));
    sdk::CallLog::shared().clear();
    int posted = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQDeviceRegisteredForNotification, nullptr, [&](core::Notification const&) { ++posted; });
    ui::UserNotificationSettings settings;
    settings.types = ui::UserNotificationTypeAlert;
    delegate->didRegisterUserNotificationSettings(driver->application(), settings);
    // The repeat is deliberate: the notification is posted both times, but the permission may be
    // logged just once.
    delegate->didRegisterUserNotificationSettings(driver->application(), settings);
    settle();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(sdk::CallLog::shared().count("analytics", "logPushNotificationPermissionStatus"), 1u)
        << "the permission is logged once";
    EXPECT_TRUE(delegate->wasRegisteredForRemoteNotificationsAtLaunch());
}

}
