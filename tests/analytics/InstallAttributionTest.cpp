// Install attribution against the demo's attribution service: the install
// ping goes out once per install and is kept until the service takes it,
// across relaunches; sessions and actions follow; the remote switch stops
// everything.

#include "analytics/HVQAffiliateTracker.h"
#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"

#include "demo/AttributionService.h"
#include "demo/Backend.h"
#include "support/TempContainer.h"

#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/TLSTrust.h"
#include "platform/sdk/InstallAttribution.h"
#include "platform/system/AdvertisingIdentifier.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Measurement = demo::AttributionService::Measurement;

// Each test starts as a first launch on an empty container, with the SDK pointed at a backend of
// its own. Progress is read from two sides: posts() counts attempts, while
// service().measurements() lists what was accepted.
class InstallAttributionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend = std::make_unique<demo::Backend>(
            demo::Backend::Options { .seed = 1, .accountDataFolder = folder.root() + "/demo" });
        ASSERT_TRUE(backend->start(0).ok());
        net::setAdditionalTrustedCertificatesFile(backend->accountService()->certificateAuthorityPath());
        // Comes after the backend's start, because the URL is built from the running account
        // service.
        pointAtService();
        setFirstLaunch(true);
    }
    void TearDown() override
    {
        // Lets posts under way finish while the backend still runs and the SDK still exists; the
        // resets and the stop follow.
        settle();
        sdk::InstallAttribution::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        backend->stop();
        HVQAnalyticsHooks::resetForTesting();
        sys::AdvertisingIdentifierManager::resetForTesting();
        net::setAdditionalTrustedCertificatesFile(std::nullopt);
    }

    void pointAtService()
    {
        sdk::InstallAttribution::setServiceBaseURL(
            backend->accountService()->baseURL() + std::string(demo::AttributionService::pathPrefix));
    }
    static void setFirstLaunch(bool first)
    {
        // The value is captured by copy in both lambdas, so the hook stays valid after this
        // function has returned.
        HVQAnalyticsHooks::install(
            [first](HVQAnalyticsHooks& hooks) { hooks.isFirstLaunch = [first] { return first; }; });
    }
    // The process ends and starts again on the same container.
    void relaunch(bool firstLaunch)
    {
        // Pending work ends before the objects are dropped, so no answer arrives for an SDK that
        // is gone. The container is left untouched: what the next launch knows comes from there.
        // The service URL and the launch hook are set again after the resets.
        settle();
        sdk::InstallAttribution::resetForTesting();
        HVQAffiliateTracker::resetForTesting();
        pointAtService();
        setFirstLaunch(firstLaunch);
    }

    demo::AttributionService& service() { return *backend->attributionService(); }
    // Counts every request to the measuring path, refused ones included, so a retry shows up here
    // even when no measurement was taken.
    std::size_t posts() const
    {
        auto log = backend->accountService()->requestLog();
        return std::count(log.begin(), log.end(), "POST " + std::string(demo::AttributionService::measurePath));
    }
    // Lets the SDK's start and its posts run, until nothing is under way.
    static void settle()
    {
        // The loop's queued work runs first. Until the SDK's start has run, no post is in flight,
        // and the second wait alone could return at once.
        core::RunLoop::main().runUntilIdle();
        core::RunLoop::main().runUntil([] { return core::WorkTracker::inFlight() == 0; });
    }
    bool waitForMeasurements(std::size_t n)
    {
        // Accepts more than n, so a surplus measurement does not hang the wait; the tests compare
        // the full list afterwards.
        return core::RunLoop::main().runUntil([&] { return service().measurements().size() >= n; });
    }
    // Flattens the measurements for comparison: kind "action" with action "watch" gives "action
    // watch", and a measurement without an action gives just its kind.
    static std::vector<std::string> kinds(std::vector<Measurement> const& all)
    {
        std::vector<std::string> names;
        for (auto const& m : all)
            names.push_back(m.action.empty() ? m.kind : m.kind + " " + m.action);
        return names;
    }

    // The folder is declared before the backend and so outlives it, as the backend keeps its data
    // there.
    hvq::testing::TempContainer folder;
    ui::testing::Harness harness;
    std::unique_ptr<demo::Backend> backend;
};

}

TEST_F(InstallAttributionTest, TheInstallGoesOutOnceThenSessionsAndActionsWithTheirIds)
{
    auto settings = HVQAnalyticsSettings::values();
    // Taken before ad tracking is limited further down; the first six measurements must all carry
    // this value.
    auto ifa = sys::AdvertisingIdentifierManager::shared().advertisingIdentifier();
    // The app becomes active before the remote configuration is read: the
    // session waits in the SDK for its start.
    HVQAffiliateTracker::resumeTracking();
    settle();
    EXPECT_EQ(posts(), 0u);
    HVQAffiliateTracker::beginTracking();
    // Must not send a second install: the watch action below has to be the third measurement.
    HVQAffiliateTracker::beginTracking(); // a second configuration update
    ASSERT_TRUE(waitForMeasurements(2));
    // Each call waits for its measurement before the next is made, which fixes the order the rows
    // below rely on.
    HVQAffiliateTracker::trackWatchEnabledWithUserID("");
    ASSERT_TRUE(waitForMeasurements(3));
    HVQAffiliateTracker::trackLoginWithUserID("1201");
    ASSERT_TRUE(waitForMeasurements(4));
    // An empty id neither sets nor clears a user, so this action still goes out under 1201 from
    // the login.
    HVQAffiliateTracker::trackWatchEnabledWithUserID("");
    ASSERT_TRUE(waitForMeasurements(5));
    HVQAffiliateTracker::trackRegistrationWithUserID("1202");
    ASSERT_TRUE(waitForMeasurements(6));

    // Relaunched, an existing reader who limits ad tracking.
    relaunch(false);
    sys::AdvertisingIdentifierManager::shared().setAdvertisingTrackingEnabled(false);
    HVQAffiliateTracker::beginTracking();
    // One more measurement is expected, a session: the install was taken in the first run and is
    // not repeated.
    HVQAffiliateTracker::resumeTracking();
    ASSERT_TRUE(waitForMeasurements(7));
    // Gives a surplus measurement time to arrive, so that the comparison below would catch it.
    settle();

    auto all = service().measurements();
    EXPECT_EQ(kinds(all),
        (std::vector<std::string> {
            "install", "session", "action watch", "action login", "action watch", "action registration", "session" }));
    // What one measurement should carry; no user means the field is absent, not empty.
    struct Row {
        std::optional<std::string> user;
        bool existing;
        bool withIFA;
    };
    // In the order of the kinds above. The last row belongs to the relaunch: the user is gone, the
    // reader counts as existing, and the limited identifier is left out.
    std::vector<Row> rows {
        { std::nullopt, false, true },
        { std::nullopt, false, true },
        { std::nullopt, false, true }, // an empty id sets no user
        { "1201", false, true },
        { "1201", false, true }, // the SDK keeps the last user
        { "1202", false, true },
        { std::nullopt, true, false },
    };
    // The loop indexes both lists with the same i, so their sizes must agree before it runs.
    ASSERT_EQ(all.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i].advertiser, settings.attributionAdvertiserID);
        EXPECT_EQ(all[i].userID, rows[i].user);
        EXPECT_EQ(all[i].existingUser, rows[i].existing);
        EXPECT_EQ(all[i].advertisingID, rows[i].withIFA ? std::optional(ifa) : std::nullopt);
    }
    EXPECT_EQ(sdk::InstallAttribution::shared().pendingCount(), 0u);
}

TEST_F(InstallAttributionTest, TheInstallIsKeptUntilTheServiceTakesItAcrossRelaunches)
{
    // While this is set the service refuses measurements, so posts() grows but measurements()
    // stays empty.
    service().setFailing(503);
    HVQAffiliateTracker::beginTracking();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return posts() == 1; }));
    // The refusal has to be processed before the next call, or the retry could not be told from
    // the first attempt.
    settle();
    HVQAffiliateTracker::resumeTracking(); // tries again, behind the install
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return posts() == 2; }));
    settle();
    EXPECT_TRUE(service().measurements().empty());
    // Two posts and two pending measurements: the install was tried twice, and the session queued
    // behind it was not sent ahead of it.
    EXPECT_EQ(sdk::InstallAttribution::shared().pendingCount(), 2u);

    // Killed and launched again: both measurements are still there.
    relaunch(false);
    // Read before beginTracking(), so the two can only come from what the earlier run stored.
    EXPECT_EQ(sdk::InstallAttribution::shared().pendingCount(), 2u);
    service().setFailing(0);
    HVQAffiliateTracker::beginTracking();
    ASSERT_TRUE(waitForMeasurements(2));
    settle();
    auto taken = service().measurements();
    EXPECT_EQ(kinds(taken), (std::vector<std::string> { "install", "session" }));
    // This launch reports an existing reader, yet the install must keep the state it was recorded
    // with.
    EXPECT_FALSE(taken[0].existingUser) << "the install was a new reader's when first tried";
    EXPECT_EQ(sdk::InstallAttribution::shared().pendingCount(), 0u);

    // A measurement the service refuses as malformed is not kept forever.
    service().setFailing(400, 1);
    HVQAffiliateTracker::resumeTracking();
    // Two refused posts, the install and session that were taken, and this refused session make
    // five. A retry would make it more.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return posts() == 5; }));
    settle();
    EXPECT_EQ(sdk::InstallAttribution::shared().pendingCount(), 0u);

    relaunch(false);
    HVQAffiliateTracker::beginTracking();
    HVQAffiliateTracker::resumeTracking();
    // The refused session is gone for good: the third measurement is the new session of this
    // launch, and no install comes with it.
    ASSERT_TRUE(waitForMeasurements(3));
    settle();
    EXPECT_EQ(kinds(service().measurements()), (std::vector<std::string> { "install", "session", "session" }))
        << "one install per install, however often it starts";
}

TEST_F(InstallAttributionTest, TheSwitchStopsEveryCallButLeavesTheStartedSDK)
{
    auto& defaults = core::UserDefaults::standard();
    // The variable may share its name with the namespace: a name in front of "::" is looked up
    // among namespaces and types only, so sdk::InstallAttribution still resolves here.
    auto& sdk = sdk::InstallAttribution::shared();
    // Set before the first call, so that even the SDK's start is held back.
    defaults.set(HVQAffiliateTrackerDisabledDefaultsKey, core::Value(true));
    HVQAffiliateTracker::resumeTracking();
    HVQAffiliateTracker::beginTracking();
    HVQAffiliateTracker::trackWatchEnabledWithUserID("1");
    HVQAffiliateTracker::trackLoginWithUserID("1");
    settle();
    EXPECT_FALSE(sdk.isInitialized());
    // The calls are dropped, not stored for later; otherwise switching tracking on again would
    // send them.
    EXPECT_EQ(sdk.pendingCount(), 0u);
    EXPECT_EQ(posts(), 0u);

    defaults.remove(HVQAffiliateTrackerDisabledDefaultsKey);
    // Yields the install alone. The session asked for while the switch was on does not come back.
    HVQAffiliateTracker::beginTracking();
    ASSERT_TRUE(waitForMeasurements(1));
    settle();
    defaults.set(HVQAffiliateTrackerDisabledDefaultsKey, core::Value(true));
    HVQAffiliateTracker::resumeTracking();
    HVQAffiliateTracker::trackRegistrationWithUserID("2");
    settle();
    // The switch blocks further calls but does not undo the start, and the session and
    // registration above leave nothing pending.
    EXPECT_TRUE(sdk.isInitialized());
    EXPECT_EQ(sdk.pendingCount(), 0u);
    EXPECT_EQ(kinds(service().measurements()), (std::vector<std::string> { "install" }));
}

TEST_F(InstallAttributionTest, OnlyAnHTTPSServiceIsTrustedWithTheKey)
{
    // The fixture has already set the backend's HTTPS address; it is kept here to show that the
    // plain HTTP one does not replace it.
    auto https = sdk::InstallAttribution::serviceBaseURL();
    sdk::InstallAttribution::setServiceBaseURL("http://127.0.0.1:" + std::to_string(backend->port()));
    EXPECT_EQ(sdk::InstallAttribution::serviceBaseURL(), https);
}
