// The audience-data tracker's page views reach the demo's audience service
// with the page type's name, the content's properties and the reader's id
// and type, and the segments it answers come back as ad targeting.

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"
#include "analytics/HVQKruxEventTracker.h"

#include "model/HVQArticle.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"

#include "demo/AudienceService.h"
#include "demo/Backend.h"
#include "support/TempContainer.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/TLSTrust.h"
#include "platform/sdk/AudienceData.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Runs a real tracker against the demo's audience service, so a test sees what arrived at the
// other end and not just what was asked for.
class AudienceDataTrackerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = folder.root() + "/demo" });
        ASSERT_TRUE(backend->start(0).ok());
        auto* accounts = backend->accountService();
        // The service's address and authority come from the running backend, so both are set after
        // its start and before a test makes the tracker send anything.
        net::setAdditionalTrustedCertificatesFile(accounts->certificateAuthorityPath());
        sdk::AudienceTracker::setServiceBaseURL(accounts->baseURL() + std::string(demo::AudienceService::pathPrefix));
    }
    void TearDown() override
    {
        // Analytics and the tracker are reset while the backend still runs; it is stopped after
        // them.
        HVQAnalytics::resetForTesting();
        HVQKruxEventTracker::resetForTesting();
        backend->stop();
        sdk::AudienceTracker::resetForTesting();
        HVQAnalyticsHooks::resetForTesting();
        HVQAnalyticsSettings::resetForTesting();
        // The extra trust is process-wide, so it is taken back for the tests that follow.
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
    }

    demo::AudienceService& service() { return *backend->audienceService(); }
    // Counts the requests that arrived, including those the service answered with a failure. The
    // stored page views leave those out, so the two numbers can differ.
    std::size_t posts() const
    {
        auto log = backend->accountService()->requestLog();
        return std::count(log.begin(), log.end(), "POST " + std::string(demo::AudienceService::pageViewPath));
    }

    // Waits until the service holds n page views (none arrive unasked).
    bool waitForPageViews(std::size_t n)
    {
        // The tracker's own queue is emptied first; then the run loop turns until the service has
        // stored the views.
        HVQKruxEventTracker::sharedEventTracker().waitUntilIdleForTesting();
        // More than n also ends the wait, so a test that needs an exact number must check the size
        // afterwards.
        return core::RunLoop::main().runUntil([&] { return service().pageViews().size() >= n; });
    }

    // Replaces the hooks that tell the tracker who is reading. An empty id with a current user
    // stands for a signed-in reader whose id is not known.
    static void signIn(bool currentUser, std::string id)
    {
        // The values are captured by copy, because the hooks are called after this function has
        // returned.
        HVQAnalyticsHooks::install([=](HVQAnalyticsHooks& hooks) {
            hooks.hasCurrentUser = [=] { return currentUser; };
            hooks.userIDString = [=] { return id; };
        });
    }

    // Declared before the backend and so destroyed after it, since the backend's data folder lies
    // inside.
    hvq::testing::TempContainer folder;
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
};

// The "row" entry marks a page view with the case that sent it, so the case can be found again
// among the stored views.
core::Value properties(std::string row, std::string section = "world")
{
    return core::Value::dictionary({ { "row", core::Value(row) }, { "section", core::Value(section) } });
}

}

TEST_F(AudienceDataTrackerTest, PageViewsArriveWithTheirNamesPropertiesAndReader)
{
    // One way to raise a page view, the reader at that time, and what the service should have
    // stored for it.
    struct Case {
        std::string row;
        bool currentUser;
        std::string userID;
        std::function<void()> raise;
        std::string page;
        Attributes expected; // beside "row" and "section"
        // Keys that must not be there at all, which is stricter than being empty.
        std::vector<std::string> absent;
    };
    auto& tracker = HVQKruxEventTracker::sharedEventTracker();
    // Returns a function instead of tracking at once, so the view is sent when its row runs and
    // after its reader is set.
    auto track
        = [&](int type, core::Value value) { return [&tracker, type, value] { tracker.trackEvent(type, value); }; };
    auto article = [](std::string row, bool blog) {
        auto a = std::make_shared<HVQArticle>();
        a->setUrl("http://127.0.0.1/a/" + row);
        a->setKruxProperties(properties(row));
        // Type 1 makes the article a blog post, and its page is then named "blog" instead of
        // "article".
        if (blog)
            a->setType(1);
        return a;
    };
    // The first rows call the tracker directly with a page type; the later ones go through the
    // analytics calls or a notification, which must end in the same kind of page view. In the
    // "numbers" row the values that are not strings arrive as text: 3 becomes "3" and the list
    // becomes "[1]".
    std::vector<Case> cases {
        { "front", false, "", track(0, properties("front")), "section_front", { { "hvq_user_type", "anon" } },
            { "hvq_user_id" } },
        { "logged-in", true, "4321", track(1, properties("logged-in")), "article",
            { { "hvq_user_id", "4321" }, { "hvq_user_type", "reg" } }, {} },
        { "no-id", true, "", track(2, properties("no-id")), "slideshow", { { "hvq_user_type", "reg" } },
            { "hvq_user_id" } },
        { "interactive", false, "", track(3, properties("interactive")), "interactive", {}, {} },
        { "video", false, "", track(5, properties("video")), "video", {}, {} },
        // An unknown type sends a page view without a name.
        { "unknown", false, "", track(42, properties("unknown")), "", {}, {} },
        { "numbers", false, "",
            track(1,
                core::Value::dictionary({ { "row", core::Value("numbers") }, { "section", core::Value("world") },
                    { "count", core::Value(3) }, { "list", core::Value::array({ core::Value(1) }) } })),
            "article", { { "count", "3" }, { "list", "[1]" } }, {} },
        { "article-view", false, "",
            [&] { HVQAnalytics::logArticleView(article("article-view", false), nullptr, nullptr, 3); }, "article", {},
            {} },
        { "blog-view", false, "",
            [&] { HVQAnalytics::logArticleView(article("blog-view", true), nullptr, nullptr, 3); }, "blog", {}, {} },
        { "section-view", false, "",
            [&] {
                auto section = std::make_shared<HVQSection>();
                section->setKruxProperties(properties("section-view"));
                HVQAnalytics::logSectionView(section, 3, nullptr);
            },
            "section_front", {}, {} },
        { "fullscreen-video", false, "",
            [&] {
                auto video = std::make_shared<HVQNewsVideo>();
                video->setKruxProperties(properties("fullscreen-video"));
                // Observers are given the video as its base type, so the pointer is converted
                // before it is posted.
                HVQVideoAsset const* asset = video.get();
                core::NotificationCenter::defaultCenter().post(HVQVideoPlaybackEnteredFullscreenNotification, asset);
            },
            "video", {}, {} },
        { "slideshow-view", false, "",
            [&] {
                auto slideshow = std::make_shared<HVQSlideshow>();
                slideshow->setKruxProperties(properties("slideshow-view"));
                HVQAnalytics::logSlideshow(slideshow, 50, nullptr, true);
            },
            "slideshow", {}, {} },
    };
    // Comes before the rows, as several of them raise their view through the analytics layer and
    // one by posting a notification.
    HVQAnalytics::setupAnalytics();
    for (auto const& c : cases) {
        signIn(c.currentUser, c.userID);
        // Counted before the raise: the view may be stored before the wait starts.
        auto const before = service().pageViews().size();
        c.raise();
        // One at a time, so each row is sent with its own reader.
        ASSERT_TRUE(waitForPageViews(before + 1)) << c.row;
    }
    // Neither empty nor missing properties nor an empty search term send anything.
    tracker.trackEvent(1, core::Value::dictionary({}));
    // A value that is not a dictionary holds no properties, just like the section below that was
    // given none.
    tracker.trackEvent(1, core::Value("not a dictionary"));
    HVQAnalytics::logSectionView(std::make_shared<HVQSection>(), 3, nullptr);
    tracker.trackSearchEventWithSearchTerm("");
    signIn(true, "4321");
    tracker.trackSearchEventWithSearchTerm("Mars rover");
    // The four calls above must stay silent. If one of them had sent a view, the exact count below
    // would be too high.
    ASSERT_TRUE(waitForPageViews(cases.size() + 1));

    auto views = service().pageViews();
    // Twelve rows and one search make thirteen.
    ASSERT_EQ(views.size(), cases.size() + 1);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.row);
        // Views are matched by their row name and not by position.
        auto found
            = std::find_if(views.begin(), views.end(), [&](auto const& v) { return v.attribute("row") == c.row; });
        ASSERT_NE(found, views.end());
        EXPECT_EQ(found->page, c.page);
        EXPECT_EQ(found->configuration, HVQAnalyticsSettings::values().audienceDataConfigurationID);
        // The views come from one install, so they share one device id.
        EXPECT_EQ(found->device, views.front().device);
        EXPECT_EQ(found->attribute("section"), "world");
        for (auto const& [key, value] : c.expected)
            EXPECT_EQ(found->attribute(key), value) << key;
        for (auto const& key : c.absent)
            EXPECT_FALSE(found->hasAttribute(key)) << key;
    }
    // The search was sent after the rows had been stored, so it is the last view.
    auto const& search = views.back();
    EXPECT_EQ(search.page, "section_front");
    // Compared as a whole, order included, so an extra attribute would fail the test too.
    EXPECT_EQ(search.attributes,
        (Attributes { { "search_term", "Mars rover" }, { "hvq_user_id", "4321" }, { "hvq_user_type", "reg" } }));
}

TEST_F(AudienceDataTrackerTest, TheServicesSegmentsBecomeTheAdTargetingAndFailuresKeepThem)
{
    // Nobody signs in during this test, which is why the segments end in "usr_anon".
    auto& tracker = HVQKruxEventTracker::sharedEventTracker();
    EXPECT_EQ(tracker.kruxDFPSegmentsString(), std::nullopt) << "nothing before the service answered";
    // One view of arts and two of world put "sec_world" ahead of "sec_arts" in the expected text,
    // although arts was seen first.
    for (auto section : { "arts", "world", "world" }) {
        auto const before = service().pageViews().size();
        tracker.trackEvent(1, properties("r", section));
        ASSERT_TRUE(waitForPageViews(before + 1));
    }
    // Each answer brings the segments of the views so far; the third one's
    // may still be on its way after its view was stored.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] {
        return tracker.kruxDFPSegmentsString() == "sec_world,sec_arts,usr_anon";
    })) << tracker.kruxDFPSegmentsString().value_or("no segments");

    // A failing service drops the page view and leaves the segments as they were.
    service().setFailing(503, 1);
    tracker.trackEvent(1, properties("lost", "science"));
    // Three waits in a row: the tracker has handed over its event, the request has reached the
    // backend, and the work for its answer is done. Checking earlier could pass before the failure
    // was handled.
    tracker.waitUntilIdleForTesting();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return posts() == 4; }));
    ASSERT_TRUE(core::RunLoop::main().runUntil([] { return core::WorkTracker::inFlight() == 0; }));
    // Four requests arrived but three views are stored, so the failed one was dropped and not sent
    // again.
    EXPECT_EQ(service().pageViews().size(), 3u);
    EXPECT_EQ(tracker.kruxDFPSegmentsString(), "sec_world,sec_arts,usr_anon");

    // A relaunch knows no segments until the service answers again; the
    // install keeps its id.
    auto device = tracker.kruxTracker()->deviceID();
    // The id is read before this reset for the comparison at the end. From here on the new
    // instance is used, since the old reference belongs to the tracker before the reset.
    HVQKruxEventTracker::resetForTesting();
    auto& relaunched = HVQKruxEventTracker::sharedEventTracker();
    EXPECT_EQ(relaunched.kruxDFPSegmentsString(), std::nullopt);
    relaunched.trackEvent(0, properties("again", "science"));
    // Three views from before and this one make four. The service still holds the earlier ones.
    ASSERT_TRUE(waitForPageViews(4));
    // The view is stored before its answer is back, so the segments need a wait of their own.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return relaunched.kruxSegments().has_value(); }));
    // World still leads with two views; arts and science have one each. The lost science view does
    // not count.
    EXPECT_EQ(relaunched.kruxDFPSegmentsString(), "sec_world,sec_arts,sec_science,usr_anon");
    EXPECT_EQ(relaunched.kruxTracker()->deviceID(), device);
}
