/*
 * Checks the debug interaction log, the screen that lists its sessions and the analytics event
 * log, mostly by searching the HTML they produce for expected fragments. Interactions are logged
 * through static calls, written out as a session file, then read back by session identifier and
 * shown in the view controller. The log, the analytics manager, the configuration and the network
 * status are process-wide state, so the fixture sets up what it needs before each test and resets
 * it afterwards. A further test switches to the Store flavour and expects the same calls to leave
 * no trace in memory or on disk.
 */
#include "debug/HVQAnalyticsEventManager.h"
#include "debug/HVQDebugInteraction.h"
#include "debug/HVQDebugInteractionViewController.h"

#include "config/HVQConfiguration.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class DebugLogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    }
    void TearDown() override
    {
        HVQDebugInteraction::resetForTesting();
        // The manager is null in the Store flavour, so the check is needed after the test that
        // selects it. This runs before the configuration is reset, while the test's flavour is
        // still in force.
        if (auto* manager = HVQAnalyticsEventManager::sharedManager())
            manager->resetForTesting();
        HVQConfiguration::resetForTesting();
        net::Reachability::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // Members are destroyed in reverse order after TearDown, so the harness goes first and the
    // container outlives it.
    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
};

// Plain, case-sensitive substring search, so fragments must match the generated markup exactly,
// whitespace included.
bool contains(std::string const& text, std::string_view part) { return text.find(part) != std::string::npos; }

}

TEST_F(DebugLogsTest, InteractionRowsShowStateNetworkAndEscapedText)
{
    HVQDebugInteraction interaction;
    interaction.date = core::Date::fromTimeIntervalSince1970(1'800'000'000.25);
    interaction.name = "Opened <b>\"Markets\"</b> & more";
    interaction.userInfo = core::Value::dictionary({ { "headline", core::Value("<script>alert(1)</script>") } });
    // Pairs raw state and network numbers with the markup they must give: state 2 with network 2,
    // for example, gives a Background row class and the word WIFI. State 0 gets a bare row tag
    // with no class.
    struct Case {
        std::int32_t state;
        std::uint32_t network;
        char const* rowStart;
        char const* word;
    };
    for (auto const& c :
        { Case { 0, 0, "<tr>", "OFFLINE" }, Case { 1, 1, "<tr class='UIApplicationStateInactive'>", "3G" },
            Case { 2, 2, "<tr class='UIApplicationStateBackground'>", "WIFI" } }) {
        interaction.applicationState = c.state;
        interaction.networkStatus = c.network;
        auto row = interaction.hypertextMarkupTableRowForDebugDisplay();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(row.rfind(c.rowStart, 0), 0u) << row;
        EXPECT_TRUE(contains(row, std::string("class='networkCondition'>") + c.word + "<")) << row;
    }
    auto row = interaction.hypertextMarkupTableRowForDebugDisplay();
    EXPECT_TRUE(contains(row, "Opened &lt;b&gt;&quot;Markets&quot;&lt;/b&gt; &amp; more")) << row;
    EXPECT_FALSE(contains(row, "<script>"));
    EXPECT_TRUE(contains(row, "&lt;script&gt;alert(1)&lt;/script&gt;"));
    // A date has no JSON form, so the row must show a placeholder instead of failing.
    interaction.userInfo = core::Value::dictionary({ { "when", core::Value(core::Date::now()) } });
    EXPECT_TRUE(contains(interaction.hypertextMarkupTableRowForDebugDisplay(), ">invalid JSON object<"));

    auto page = HVQDebugInteraction::htmlForInteractions({ std::make_shared<HVQDebugInteraction>(interaction) });
    EXPECT_TRUE(contains(page, ".UIApplicationStateBackground {background-color:#838894;}"));
    EXPECT_FALSE(contains(page, "src=")) << "the page's script comes with the app";
    EXPECT_TRUE(contains(page, "codeblock"));
}

TEST_F(DebugLogsTest, SessionsAreWrittenListedTitledAndDeleted)
{
    // Logged in the opposite order to the expected list, so returning categories in logging order
    // would fail. The entry with an empty category must not appear at all.
    HVQDebugInteraction::logInteractionWithCategory("abd", "second", {});
    HVQDebugInteraction::logInteractionWithCategory("Abc", "first", {});
    HVQDebugInteraction::logInteractionWithCategory("", "dropped", {});
    EXPECT_EQ(HVQDebugInteraction::currentInteractionCategories(), (std::vector<std::string> { "Abc", "abd" }));
    EXPECT_TRUE(HVQDebugInteraction::previousDebugSessions().empty());

    HVQDebugInteraction::writeToFileIfDebugBuild();
    auto current = HVQDebugInteraction::currentSessionIdentifier();
    EXPECT_EQ(current.rfind("DebugSession_", 0), 0u);
    EXPECT_EQ(HVQDebugInteraction::previousDebugSessions(), std::vector<std::string> { current });
    EXPECT_EQ(HVQDebugInteraction::interactionCategoriesForSessionWithIdentifier(current),
        (std::vector<std::string> { "Abc", "abd" }));
    EXPECT_TRUE(contains(HVQDebugInteraction::htmlForInteractionsWithCategory("abd", current), ">second<"));
    // An identifier that climbs out of the cache directory must yield no result.
    EXPECT_FALSE(HVQDebugInteraction::categoriesForSessionWithIdentifier("../../Documents/x"));

    // An earlier process's session beside it.
    std::filesystem::copy_file(std::filesystem::path(HVQDebugInteraction::cachePath()) / current,
        std::filesystem::path(HVQDebugInteraction::cachePath()) / "DebugSession_Mar-04_15_07_09");
    // The title keeps day, hour and minute and drops the seconds: Mar-04_15_07_09 becomes "Mar-04
    // at 15:07". An identifier without the minutes, or without the prefix, has no title.
    std::pair<char const*, std::optional<std::string>> const titles[]
        = { { "DebugSession_Mar-04_15_07_09", "Mar-04 at 15:07" }, { "DebugSession_Mar-04_15", std::nullopt },
              { "plain", std::nullopt } };
    for (auto const& [identifier, title] : titles)
        EXPECT_EQ(HVQDebugInteraction::titleForDebugSessionWithIdentifier(identifier), title) << identifier;

    auto viewer = core::make<HVQDebugInteractionViewController>();
    harness.window().setRootViewController(core::make<ui::NavigationController>(viewer));
    harness.runUntilIdle();
    auto const& sections = viewer->sections();
    ASSERT_EQ(sections.size(), 3u) << "current, the earlier one (not this session again), delete";
    EXPECT_EQ(sections[0].header, "Current Session");
    EXPECT_EQ(sections[1].header, "Mar-04 at 15:07");
    EXPECT_EQ(sections[2].rows.at(0).text, "Delete All Sessions");
    ASSERT_TRUE(harness.writePNG("debug-logs"));

    // Row 0 of section 2 is the delete row. Selecting it only raises the confirmation; files go
    // once the destructive button is clicked.
    viewer->didSelectRowAtIndexPath(viewer->tableView(), ui::IndexPath::forRow(0, 2));
    ASSERT_TRUE(viewer->confirmation());
    // Cancelling must keep both session files. The confirmation has to stay available afterwards,
    // because the next click dereferences it again.
    viewer->clickedButtonAtIndex(*viewer->confirmation(), viewer->confirmation()->cancelButtonIndex());
    EXPECT_EQ(HVQDebugInteraction::previousDebugSessions().size(), 2u);
    viewer->clickedButtonAtIndex(*viewer->confirmation(), viewer->confirmation()->destructiveButtonIndex());
    EXPECT_TRUE(HVQDebugInteraction::previousDebugSessions().empty());
    // With no files left, the earlier session and the delete section both disappear. The two
    // remaining rows match the logged categories, Abc and abd.
    ASSERT_EQ(viewer->sections().size(), 1u);
    EXPECT_EQ(viewer->sections()[0].rows.size(), 2u) << "the current session stays in memory";
}

TEST_F(DebugLogsTest, StoreBuildsLogAndWriteNothing)
{
    // The flavour has to be set before anything is logged, since the calls below are expected to
    // do nothing under it.
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    HVQDebugInteraction::logInteractionWithCategory("launch", "ignored", {});
    HVQDebugInteraction::writeToFileIfDebugBuild();
    EXPECT_TRUE(HVQDebugInteraction::currentInteractionCategories().empty());
    // Even the cache directory must not be created.
    EXPECT_FALSE(std::filesystem::exists(HVQDebugInteraction::cachePath()));
    EXPECT_EQ(HVQAnalyticsEventManager::sharedManager(), nullptr);
}

TEST_F(DebugLogsTest, TheAnalyticsLogNumbersEventsAndEscapesThem)
{
    auto* manager = HVQAnalyticsEventManager::sharedManager();
    ASSERT_TRUE(manager);
    manager->captureEventWithName("Section View", core::Value::dictionary({ { "section", core::Value("world") } }));
    manager->captureEventWithName("", core::Value::dictionary({ { "dropped", core::Value(true) } }));
    manager->captureEventWithName("No Parameters", {});
    manager->captureEventWithName(
        "<img src=x onerror=alert(1)>", core::Value::dictionary({ { "when", core::Value(core::Date::now()) } }));
    // Four captures give three events, because the one with an empty name is dropped. The
    // assertion also guards the index 2 used next.
    ASSERT_EQ(manager->events().size(), 3u);
    EXPECT_FALSE(manager->events()[2].jsonData) << "a date is no JSON";

    // The flag selects the tablet layout. Numbers follow the stored events, so "No Parameters" is
    // 2 even though it was captured third, and the event whose date could not be serialised is 3.
    auto tablet = manager->eventHTML(true);
    for (char const* part :
        { "<td>1</td>\n         <td>Section View</td>", "<td>2</td>\n         <td>No Parameters</td>",
            "<td>3</td>\n         <td>&lt;img src=x onerror=alert(1)&gt;</td>", "<td><pre>(null)</pre></td>",
            "table { width:100%; }", "<th style='visibility:visible;'>time</th>", "&quot;section&quot;" })
        EXPECT_TRUE(contains(tablet, part)) << part;
    EXPECT_FALSE(contains(tablet, "<img"));
    // The phone layout has a fixed table width and keeps the time heading in the markup, but
    // hidden.
    auto phone = manager->eventHTML(false);
    EXPECT_TRUE(contains(phone, "table { width:220px; }"));
    EXPECT_TRUE(contains(phone, "<th style='visibility:hidden;'>time</th>"));
}
