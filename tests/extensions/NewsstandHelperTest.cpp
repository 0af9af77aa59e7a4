/*
 * Runs the shared Newsstand helper against a clock and time zone that the fixture fixes, so the
 * day an issue belongs to is known beforehand. The tests then look at what the helper leaves
 * behind in the issue library, the user defaults and the list of visible alerts. The fixture
 * resets the library, clock and time zone after each test, but not the helper itself, so whatever
 * the helper remembers lasts from one test to the next in the same process.
 */
#include "extensions/HVQNewsstandHelper.h"

#include "platform/core/Clock.h"
#include "platform/core/TimeZone.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLRequest.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandIssue.h"
#include "platform/system/NewsstandLibrary.h"
#include "platform/ui/AlertPanelView.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class NewsstandHelperTest : public ::testing::Test {
protected:
    NewsstandHelperTest()
    {
        // The default zone decides where a day ends, so it is set to GMT to make the half minute
        // before midnight hold on any machine.
        core::TimeZone::setDefault(core::TimeZone::gmt());
        // 2016-03-05 23:59:30 UTC.
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1457222370));
    }
    ~NewsstandHelperTest() override
    {
        sys::NewsstandLibrary::resetForTesting();
        core::Clock::resetForTesting();
        core::TimeZone::resetDefaultForTesting();
    }

    std::size_t alerts() { return ui::AlertPresentable::visibleAlerts().size(); }

    ui::testing::Harness harness;
};

}

TEST_F(NewsstandHelperTest, OneIssueADayAndTheOthersPurged)
{
    auto& helper = HVQNewsstandHelper::sharedHelper();
    auto today = helper.currentIssue();
    ASSERT_TRUE(today);
    EXPECT_EQ(today->name(), HVQNewsstandHelper::newsstandIssueNameForDate(core::Clock::now()));
    EXPECT_EQ(helper.currentIssue(), today);
    // Sixty seconds on from 23:59:30 is 00:00:30 on 6 March, so the same call must now give an
    // issue with another name.
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1457222370 + 60));
    auto tomorrow = helper.currentIssue();
    EXPECT_NE(tomorrow, today);
    EXPECT_NE(tomorrow->name(), today->name());
    EXPECT_EQ(sys::NewsstandLibrary::sharedLibrary()->issues().size(), 2u);
    // The clock still stands on the second day, which is why the purge leaves that day's issue and
    // drops the earlier one.
    helper.purgeAllIssues();
    auto issues = sys::NewsstandLibrary::sharedLibrary()->issues();
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0], tomorrow);
}

TEST_F(NewsstandHelperTest, LaunchesAndDownloadsOfAPush)
{
    struct Case {
        char const* name;
        core::Value options;
        bool caused;
    };
    auto key = std::string(ui::ApplicationLaunchOptionsNewsstandDownloadsKey);
    Case const cases[] = {
        { "no options", core::Value(), false },
        { "an empty list", core::Value::dictionary({ { key, core::Value(core::Array {}) } }), false },
        { "a download", core::Value::dictionary({ { key, core::Value(core::Array { core::Value("a") }) } }), true },
        { "not a list", core::Value::dictionary({ { key, core::Value("a") } }), false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(HVQNewsstandHelper::newsstandDownloadCausedLaunch(c.options), c.caused) << c.name;

    // What a download is for, from its user info.
    auto issue = HVQNewsstandHelper::sharedHelper().currentIssue();
    auto image = issue->addAssetWithRequest(net::URLRequest(*core::URL::parse("http://127.0.0.1:9/a.png")));
    image->setUserInfo(core::Value::dictionary({ { std::string(HVQNewsstandContentTypeKey), core::Value(2) },
        { std::string(HVQNewsstandBackgroundTaskIDKey), core::Value(7) } }));
    // This one carries its content type as the string "2" and has no task identifier, so both
    // readers must fall back: 0 for the type and the invalid task for the identifier.
    auto other = issue->addAssetWithRequest(net::URLRequest(*core::URL::parse("http://127.0.0.1:9/b.pdf")));
    other->setUserInfo(core::Value::dictionary({ { std::string(HVQNewsstandContentTypeKey), core::Value("2") } }));
    EXPECT_EQ(HVQNewsstandHelper::contentType(*image), 2);
    EXPECT_EQ(HVQNewsstandHelper::backgroundTaskIdentifier(*image), 7u);
    EXPECT_EQ(HVQNewsstandHelper::contentType(*other), 0);
    EXPECT_EQ(HVQNewsstandHelper::backgroundTaskIdentifier(*other), ui::BackgroundTaskInvalid);
    // A push's update: the flag is set for the rest of the process.
    sys::NewsstandLibrary::sharedLibrary()->removeIssue(issue);
    // Holds only while nothing earlier in the process has resumed downloads, since the flag is not
    // cleared between tests.
    EXPECT_FALSE(HVQNewsstandHelper::sharedHelper().isUpdatingFromPush());
    HVQNewsstandHelper::sharedHelper().resumeAllDownloads();
    EXPECT_TRUE(HVQNewsstandHelper::sharedHelper().isUpdatingFromPush());
}

TEST_F(NewsstandHelperTest, TheBackgroundRefreshWarningShowsOncePerInstall)
{
    auto& application = ui::Application::shared();
    auto& helper = HVQNewsstandHelper::sharedHelper();
    // With refresh available the call must neither show an alert nor record one as shown;
    // otherwise the denied case below would stay silent.
    application.setBackgroundRefreshStatusForTesting(ui::BackgroundRefreshStatus::Available);
    helper.showNewsstandDisabledAlertIfNecessary();
    harness.runUntilIdle();
    EXPECT_EQ(alerts(), 0u);
    EXPECT_FALSE(core::UserDefaults::standard().boolForKey(HVQNewsstandHelperHasShownBackgroundRefreshAlertKey));
    application.setBackgroundRefreshStatusForTesting(ui::BackgroundRefreshStatus::Denied);
    helper.showNewsstandDisabledAlertIfNecessary();
    harness.runUntilIdle();
    ASSERT_EQ(alerts(), 1u);
    EXPECT_EQ(ui::AlertPresentable::visibleAlerts()[0]->alertTitle(), "Background Refresh Disabled");
    // The first alert is dismissed before the third call, so the final count of 0 shows that no
    // second one appeared although the status is still denied.
    ui::AlertPresentable::visibleAlerts()[0]->tapAlertButton(0);
    harness.runUntilIdle();
    helper.showNewsstandDisabledAlertIfNecessary();
    harness.runUntilIdle();
    EXPECT_EQ(alerts(), 0u);
}
