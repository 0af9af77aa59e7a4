/*
 * Checks which events the analytics layer hands to its providers, and with which names and
 * parameters. A recorder stands in for the providers: the tests set it up, call the logging
 * functions, and read the recorded calls back through events(), which first waits for the queue to
 * empty. Events logged before the set-up are kept by a sessionless controller and handed on later,
 * so the place of the set-up call within a test matters. Other tests cover the session counter,
 * the install attribution and the location status, which depend on state carried from one call to
 * the next.
 */
#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQEventLogger.h"
#include "analytics/HVQKruxEventTracker.h"
#include "analytics/HVQSession.h"
#include "support/AnalyticsRecorder.h"

#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkTracker.h"
#include "platform/sdk/InstallAttribution.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    // The call log is shared by the whole process, so calls recorded by an earlier test are
    // dropped here.
    void SetUp() override { sdk::CallLog::shared().clear(); }
    void TearDown() override
    {
        // The attribution's save and the providers' posts end before the
        // statics they use go at exit.
        EXPECT_TRUE(harness.runUntil([] { return core::WorkTracker::inFlight() == 0; }));
        // The resets follow the wait above, because work still in flight could otherwise touch
        // objects that are being reset.
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        HVQEventLogger::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        sdk::InstallAttribution::resetForTesting();
        ui::Application::resetForTesting();
    }

    // The events the providers got, as "name" or "name key=value ...".
    static std::vector<core::Value> events()
    {
        // Events reach the recorder behind the caller, so without this wait a test could count too
        // few.
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<core::Value> found;
        for (auto const& call : sdk::CallLog::shared().calls("analytics")) {
            // The log holds other provider calls too; just the events are wanted, in the order
            // they were recorded.
            if (call.call == "logEvent")
                found.push_back(call.args);
        }
        return found;
    }

    ui::testing::Harness harness;
};

}

TEST_F(AnalyticsTest, EventsBeforeSetUpWaitAndArriveInOrderAfterIt)
{
    HVQAnalytics::logEvent("Early One");
    HVQAnalytics::logEventWithAction("Early Two", "Tapped");
    // Nothing reaches the providers before the set-up; the two events sit in the sessionless
    // controller instead.
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(HVQAnalytics::sharedInstance().sessionlessController().count(), 2u);
    // Kept events are handed on by a set-up while the app is active.
    ASSERT_TRUE(ui::Application::shared().launch(core::Value(), false).ok());
    hvq::testing::setupAnalyticsWithRecorder();
    HVQAnalytics::logEvent("Later");
    auto logged = events();
    // The two kept events come first, followed by the one logged after the set-up.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0]["name"].stringView(), "Early One");
    EXPECT_EQ(logged[1]["parameters"]["Action Taken"].stringView(), "Tapped");
    EXPECT_EQ(logged[2]["name"].stringView(), "Later");
    // The activity log keeps the names, in its file too.
    HVQEventLogger::sharedLogger().waitUntilIdleForTesting();
    EXPECT_NE(HVQEventLogger::contentsOfLogFile().find("Later"), std::string::npos);
}

TEST_F(AnalyticsTest, SessionlessEventsReachTheFileBehindTheCallerAndATakeLeavesNoneBehind)
{
    // The file's writes run behind the caller; a controller made next (a
    // relaunch) reads what the ones before it kept, in order.
    auto relaunched = [] { return HVQSessionlessAnalyticsController().takeEvents(); };
    auto names = [](std::vector<HVQSessionlessAnalyticsController::Event> const& events) {
        std::vector<std::string> found;
        for (auto const& event : events)
            found.push_back(event.name);
        return found;
    };
    HVQSessionlessAnalyticsController first;
    for (auto const* name : { "One", "Two", "Three" })
        first.storeEvent(name, core::Value());
    // Made while the first controller is still alive, so the three events it counts must have come
    // from the file.
    HVQSessionlessAnalyticsController second;
    EXPECT_EQ(second.count(), 3u);

    // A take removes the file after every write asked before it, so no
    // event comes back; one stored after the take is kept.
    first.storeEvent("Four", core::Value());
    auto taken = first.takeEvents();
    EXPECT_EQ(names(taken), (std::vector<std::string> { "One", "Two", "Three", "Four" }));
    // The time of the original call is added to the parameters, since the event is sent later than
    // it happened.
    EXPECT_FALSE(taken[0].parameters["Original Timestamp"].stringView().empty());
    EXPECT_TRUE(relaunched().empty());
    EXPECT_FALSE(std::filesystem::exists(HVQSessionlessAnalyticsController::sessionlessAnalyticsArchiveURL()));
    first.storeEvent("Five", core::Value());
    // "Five" was stored after the take, so it is the one event a relaunch finds.
    EXPECT_EQ(names(relaunched()), std::vector<std::string> { "Five" });
}

TEST_F(AnalyticsTest, NewsEventsCarryTheirParameters)
{
    hvq::testing::setupAnalyticsWithRecorder();
    // This call and the next two leave a single event between them, "New Release Detected". With
    // the section, slideshow, video and interactive that makes five.
    HVQAnalytics::logEventWithAction("Nothing", "");
    HVQAnalytics::logEventType(4);
    HVQAnalytics::logEventType(9);
    auto section = std::make_shared<HVQSection>();
    section->setTitle("World");
    auto referring = HVQAnalyticsReferringData::referringDataWithReferringSource("Section List");
    // The 1 is the orientation and arrives as "Portrait". No navigation method was set on the
    // referring data, so "Method" repeats the referring source.
    HVQAnalytics::logSectionView(section, 1, referring);
    auto slideshow = std::make_shared<HVQSlideshow>();
    // There is no section name here, and the event says "Unknown" in its place. The final true
    // gives the style "In-Article".
    HVQAnalytics::logEventForMultimedia(slideshow, std::nullopt, "Portrait", true);
    HVQAnalytics::logVideoURLString("http://127.0.0.1/v", 0, "World", "Landscape", "Inline");
    // The missing type is sent as the text "NULL" rather than left out.
    HVQAnalytics::logInteractiveWentFullscreenWithName("Map", std::nullopt, "http://127.0.0.1/i", "World");

    auto logged = events();
    ASSERT_EQ(logged.size(), 5u);
    EXPECT_EQ(logged[0]["name"].stringView(), "New Release Detected");
    EXPECT_EQ(logged[1]["name"].stringView(), "Section");
    EXPECT_EQ(logged[1]["parameters"]["Referring Source"].stringView(), "Section List");
    EXPECT_EQ(logged[1]["parameters"]["Method"].stringView(), "Section List");
    EXPECT_EQ(logged[1]["parameters"]["Orientation"].stringView(), "Portrait");
    EXPECT_EQ(logged[2]["name"].stringView(), "Play Slideshow");
    EXPECT_EQ(logged[2]["parameters"]["Style"].stringView(), "In-Article");
    EXPECT_EQ(logged[2]["parameters"]["Section"].stringView(), "Unknown");
    // Zero percent is a real value and is sent as the text "0", not dropped as if it were missing.
    EXPECT_EQ(logged[3]["parameters"]["Percentage Played"].stringView(), "0");
    EXPECT_EQ(logged[4]["parameters"]["Interactive Type"].stringView(), "NULL");
}

TEST_F(AnalyticsTest, ReferringDataTextsAndSources)
{
    HVQAnalyticsReferringData data("Article");
    data.setNavigationMethod(HVQAnalyticsReferringData::Swipe);
    data.setNavigationDirection(HVQAnalyticsReferringData::Forwards);
    auto dictionary = data.dictionaryRepresentation();
    EXPECT_EQ(dictionary["Method"].stringView(), "Swipe");
    EXPECT_EQ(dictionary["Navigation Direction"].stringView(), "Forwards");
    // Without a referring source there is nothing to report, so the result is null rather than an
    // empty dictionary.
    EXPECT_TRUE(HVQAnalyticsReferringData("").dictionaryRepresentation().isNull());

    auto saved = std::make_shared<HVQSection>();
    // The saved section is recognised by its feed name; a section without one counts as a plain
    // section front.
    saved->setUniqueFeedName(std::string(HVQSavedSectionFeedName));
    EXPECT_EQ(HVQAnalytics::referringSourceForSection(saved), "Favorite");
    EXPECT_EQ(HVQAnalytics::referringSourceForSection(std::make_shared<HVQSection>()), "Section Front");
    EXPECT_EQ(HVQAnalytics::eventTrackerIdentifier(), "hvqcore-ipad");
}

TEST_F(AnalyticsTest, SessionCountsSwipesAndAnnouncesItself)
{
    int started = 0;
    // The token is held in a local, so the observer stays registered while the session starts
    // below.
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQSessionDidStartNotification, nullptr, [&](auto const&) { ++started; });
    HVQSession::incrementNumberOfArticlesSwiped();
    HVQSession::incrementNumberOfArticlesSwiped();
    EXPECT_EQ(HVQSession::numberOfArticlesSwiped(), 2u);
    hvq::testing::setupAnalyticsWithRecorder();
    // Setting up starts a new session, which clears the two swipes counted before it and posts the
    // notification once.
    EXPECT_EQ(HVQSession::numberOfArticlesSwiped(), 0u);
    EXPECT_EQ(started, 1);

    // A session measured before the start is kept by the attribution SDK
    // for it; the start adds the install, once.
    auto& attribution = sdk::InstallAttribution::shared();
    // Resuming before the start leaves one session pending and does not initialise the SDK.
    HVQAffiliateTracker::resumeTracking();
    EXPECT_FALSE(attribution.isInitialized());
    EXPECT_EQ(attribution.pendingCount(), 1u);
    HVQAffiliateTracker::beginTracking();
    // The second start must add nothing. One session from before, one install and one session from
    // the resume below make three pending.
    HVQAffiliateTracker::beginTracking();
    HVQAffiliateTracker::resumeTracking();
    EXPECT_TRUE(attribution.isInitialized());
    EXPECT_EQ(attribution.pendingCount(), 3u);
}

TEST_F(AnalyticsTest, LocationStatusesMapToTextAndOnlyAKnownChangeIsStoredAndLogged)
{
    using Status = sys::LocationAuthorizationStatus;
    hvq::testing::setupAnalyticsWithRecorder();
    // The rows run in order and share the stored status, so each expectation depends on the rows
    // before it. Moving a row changes what the later ones should log.
    struct Step {
        // An int rather than the enum, so that a value outside the enum such as 99 can be tried.
        int status;
        std::string_view text; // analyticsStringForLocationAuthorizationStatus
        // Empty when the status must log nothing, either because its text equals the stored one or
        // because it is unknown.
        std::optional<std::string_view> logged;
        std::string_view recurring; // "Location Enabled" afterwards
    };
    // Denied stores "Location Refused", so Restricted, which has the same text, logs nothing
    // straight after it. At the end Restricted does log, because "Location Consented" was stored
    // in between. NotDetermined and 99 leave the stored text alone, so the recurring value stays
    // "TRUE".
    for (auto const& [status, text, logged, recurring] : std::vector<Step> {
             { static_cast<int>(Status::NotDetermined), "Location Unknown", std::nullopt, "UNKNOWN" },
             { static_cast<int>(Status::Denied), "Location Refused", "Location Refused", "FALSE" },
             { static_cast<int>(Status::Restricted), "Location Refused", std::nullopt, "FALSE" },
             { static_cast<int>(Status::AuthorizedWhenInUse), "Location Consented", "Location Consented", "TRUE" },
             { static_cast<int>(Status::AuthorizedAlways), "Location Consented", std::nullopt, "TRUE" },
             { static_cast<int>(Status::NotDetermined), "Location Unknown", std::nullopt, "TRUE" },
             { 99, "Location Unknown", std::nullopt, "TRUE" },
             { static_cast<int>(Status::Restricted), "Location Refused", "Location Refused", "FALSE" },
         }) {
        SCOPED_TRACE(status);
        // Counted for each row, since the recorder keeps the events of the earlier rows.
        auto before = events().size();
        EXPECT_EQ(HVQAnalytics::analyticsStringForLocationAuthorizationStatus(status), text);
        HVQAnalytics::logUserLocationServiceStatusIfNeededForStatus(status);
        auto after = events();
        // Checked before back() is used, so the event looked at is the one this row logged.
        ASSERT_EQ(after.size(), before + (logged ? 1 : 0));
        if (logged) {
            EXPECT_EQ(after.back()["name"].stringView(), *logged);
            // The stored value is the full text, while the recurring parameter of the same name
            // turns it into "TRUE" or "FALSE".
            EXPECT_EQ(core::UserDefaults::standard().objectForKey("Location Enabled").stringView(), *logged);
        }
        EXPECT_EQ(HVQAnalytics::baseEventParameters()["Location Enabled"].stringView(), recurring);
    }
    // What the desktop reports: never authorised.
    EXPECT_EQ(sys::LocationManager::authorizationStatus(), Status::Denied);
}

TEST_F(AnalyticsTest, ReadingEventsCarryTheirNamesAndParameters)
{
    hvq::testing::setupAnalyticsWithRecorder();
    auto section = std::make_shared<HVQSection>();
    section->setTitle("World");
    section->setUniqueFeedName("world-feed");
    section->setCurrentUniqueID("hash-1");
    HVQAnalytics::logShareByMethod(HVQAnalytics::analyticsShareMethodForActivityType("com.apple.UIKit.activity.Mail"),
        "Article", "https://x/1", "World", "Article", true);
    // Sharing an image this way leaves no event, so the next share is the second one in the list.
    HVQAnalytics::logShareByMethod("Other", "Image", "https://x/2", std::nullopt, std::nullopt, true);
    // An activity type without a name of its own is passed through unchanged as the method. The
    // final false becomes the status "Failed".
    HVQAnalytics::logShareByMethod(HVQAnalytics::analyticsShareMethodForActivityType("org.example.share"), "Video",
        std::nullopt, std::nullopt, std::nullopt, false);
    HVQAnalytics::logSearchResultTapWithType(1, "quake");
    HVQAnalytics::logSearchResultTapWithType(0, "quake");
    // An empty search term sends nothing, so three taps give two events.
    HVQAnalytics::logSearchResultTapWithType(0, "");
    // Orientation 0 has no text, so the parameter is left out of the event.
    HVQAnalytics::logBottomOfSectionFrontEventWithSection(section, 0);
    HVQAnalytics::logAdImpressionWithIdentifier(
        "ad-1", "banner", "https://x/1", "World", core::Value::dictionary({ { "Extra", core::Value("e") } }), false);
    HVQAnalytics::logClearedRecentlyViewed();
    // The empty id counts as missing. The parameter list stops there, so the message after it is
    // lost too, though the event itself is still sent.
    HVQAnalytics::logError("", "message only", core::Value(), core::Value(), false);
    // The final true turns the event name from "Error" into "Crash". The exception's name and the
    // string entries of the extra dictionary are added to the parameters.
    HVQAnalytics::logError("E1", "Broken", core::Value::dictionary({ { "name", core::Value("Boom") } }),
        core::Value::dictionary({ { "Text", core::Value("t") }, { "Number", core::Value(1) } }), true);
    HVQAnalytics::logAlertBellTappedForSection(section);
    // The forced-update comparison: same hash, old articles, different sets.
    auto like = [&] {
        auto made = std::make_shared<HVQSection>();
        made->setTitle("World");
        made->setUniqueFeedName("world-feed");
        made->setCurrentUniqueID("hash-1");
        return made;
    };
    // This section gets one article while the fresh one has none, so their sets differ although
    // the hashes are equal.
    auto old = like();
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("https://x/a");
    old->setArticleSet({ article });
    auto fresh = like();
    HVQAnalytics::logForcedUpdateAnalyticWithNewSectionComparison(fresh, old);
    // Comparing a section with itself finds no difference and logs nothing.
    HVQAnalytics::logForcedUpdateAnalyticWithNewSectionComparison(old, old);
    // A new hash explains the differing articles, so the comparison below logs nothing and one
    // event remains from the three calls.
    fresh->setCurrentUniqueID("hash-2");
    HVQAnalytics::logForcedUpdateAnalyticWithNewSectionComparison(fresh, old);

    auto logged = events();
    std::vector<std::string> names;
    for (auto const& event : logged)
        names.emplace_back(event["name"].stringView());
    EXPECT_EQ(names,
        (std::vector<std::string> { "Shared Article", "Shared Video", "Search result tapped", "Search result tapped",
            "Bottom of Stream", "Ad Impression", "Cleared Recently Viewed", "Error", "Crash", "Alert Bell Pressed",
            "Feed Force Updated Sections Differ" }));
    // The checks below index into the events by position, so the test must stop here if the count
    // is off.
    ASSERT_EQ(logged.size(), names.size());
    auto p = [&](std::size_t i, char const* key) { return std::string(logged[i]["parameters"][key].stringView()); };
    EXPECT_EQ(p(0, "Method"), "E-Mail");
    EXPECT_EQ(p(0, "Status"), "Succeeded");
    EXPECT_EQ(p(0, "URL"), "https://x/1");
    EXPECT_EQ(p(1, "Method"), "org.example.share");
    EXPECT_EQ(p(1, "Status"), "Failed");
    EXPECT_FALSE(logged[1]["parameters"]["URL"].isString());
    EXPECT_EQ(p(2, "Search type"), "Hovaquin.com Search");
    EXPECT_EQ(p(3, "Search type"), "Local Search");
    EXPECT_EQ(p(4, "Section"), "World");
    EXPECT_FALSE(logged[4]["parameters"]["Orientation"].isString());
    // "Ad ID" is also a recurring parameter (the advertising identifier), which wins.
    EXPECT_EQ(p(5, "Ad slot"), "banner");
    EXPECT_EQ(p(5, "Was Shown"), "NO");
    EXPECT_EQ(p(5, "Extra"), "e");
    EXPECT_EQ(p(5, "url"), "https://x/1");
    EXPECT_FALSE(logged[7]["parameters"]["Error ID"].isString()) << "the list ends at the missing id";
    EXPECT_FALSE(logged[7]["parameters"]["Error Message"].isString());
    EXPECT_EQ(p(8, "Error ID"), "E1");
    EXPECT_EQ(p(8, "Error Message"), "Broken");
    EXPECT_EQ(p(8, "Exception Name"), "Boom");
    EXPECT_EQ(p(8, "Text"), "t");
    EXPECT_FALSE(logged[8]["parameters"]["Number"].isNumber()) << "only strings are copied";
    EXPECT_EQ(p(9, "Section"), "World");
    EXPECT_TRUE(logged[9]["parameters"]["Fresh Session"].isNumber());
    // This event names the section by its feed name, while the alert bell event above uses the
    // title.
    EXPECT_EQ(p(10, "Section"), "world-feed");
}
