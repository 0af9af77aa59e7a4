/*
 * Drives the debug screen for A/B experiments against an HTTP server running inside the test,
 * whose check-out reply assigns two variations. checkedOut() performs that check-out and returns
 * the loaded HVQAB, which a test hands to the screen and then inspects through the screen's table
 * methods. Table section 0 shows the session, and each active experiment follows in a section of
 * its own with one row per variation. The cases cover a screen without a check-out, then forcing a
 * variation, lifting it and forgetting the experiments.
 */
#include "debug/HVQABBetaViewController.h"

#include "network/HVQAB.h"
#include "network/HVQABExperiment.h"
#include "network/HVQNetworkClient.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Make.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <thread>

namespace {

// The A/B service: one check-out that assigns two variations.
class ABBetaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        server.Post("/ab/v1/checkout", [](httplib::Request const&, httplib::Response& response) {
            auto assignment = [](std::string_view id, char const* variation) {
                return core::Value::dictionary(
                    { { "experimentId", core::Value(std::string(id)) }, { "variation", core::Value(variation) } });
            };
            response.set_content(
                core::Json::write(core::Value::dictionary({ { "sessionId", core::Value("session-42") },
                    { "assignments",
                        core::Value::array({ assignment(HVQAB::endOfArticleExperimentIdentifier, "Three Next Articles"),
                            assignment(HVQAB::pushPermissionExperimentIdentifier, "System Prompt") }) } })),
                "application/json");
        });
        // Binding before the thread starts makes the port known to the test at once, and a free
        // port avoids clashes with whatever else is running.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Waits until the server accepts connections, so that the first request is not refused and
        // stop() in TearDown has a running server to end.
        while (!server.is_running())
            std::this_thread::yield();
    }
    void TearDown() override
    {
        // Stopping makes listen_after_bind() return, without which join() would wait forever. The
        // join is required too, as destroying a thread that is still joinable ends the process.
        server.stop();
        thread.join();
        HVQAB::resetForTesting();
        net::Reachability::resetForTesting();
        core::Bundle::resetForTesting();
    }
    std::shared_ptr<HVQAB> checkedOut()
    {
        // The archive lies in the test's own container, so persisted experiments do not carry over
        // from one test to the next.
        auto ab = std::make_shared<HVQAB>(std::make_shared<HVQNetworkClient>(),
            "http://127.0.0.1:" + std::to_string(port) + "/ab", container.home() + "/ab.arc");
        // The completion comes on the network client's threads.
        std::atomic<bool> done { false };
        ab->setupABTestingWithCompletion([&] { done = true; });
        harness.runUntil([&] { return done.load(); });
        return ab;
    }
    std::string text(HVQABBetaViewController& screen, long row, long section)
    {
        return screen.cellForRowAtIndexPath(screen.tableView(), ui::IndexPath::forRow(row, section))
            ->textLabel()
            ->text();
    }

    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
    httplib::Server server;
    std::thread thread;
    int port = 0;
};

// Turns each delegate call into a string, so that content and order can be checked together. A
// null variation means that no override is left and is written as "none", for example "End of
// Article=none".
struct Recorder : HVQABBetaViewControllerDelegate {
    std::vector<std::string> calls;
    void experimentWasUpdatedWithBetaVariation(
        HVQABExperiment const& experiment, std::shared_ptr<HVQABVariation const> const& variation) override
    {
        calls.push_back(experiment.name() + "=" + (variation ? variation->name() : "none"));
    }
    void betaOverridesWereCleared() override { calls.push_back("cleared"); }
    void enabledWasUpdated(bool enabled) override { calls.push_back(enabled ? "on" : "off"); }
};

}

TEST_F(ABBetaTest, WithoutACheckOutThereIsNoSessionAndNoExperiment)
{
    // Check-out is never started here, so nothing is requested from this address and the
    // experiment list stays empty.
    auto ab = std::make_shared<HVQAB>(
        std::make_shared<HVQNetworkClient>(), "http://127.0.0.1:1/ab", container.home() + "/none.arc");
    // The empty weak pointer shows that the screen also works without a delegate.
    auto screen = core::make<HVQABBetaViewController>(ab, std::weak_ptr<HVQABBetaViewControllerDelegate>());
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    EXPECT_EQ(*screen->titleForHeaderInSection(screen->tableView(), 0), "SESSION: No session");
    EXPECT_EQ(screen->numberOfSectionsInTableView(screen->tableView()), 1);
}

TEST_F(ABBetaTest, AssignedVariationsAreGreyAndForcedOnesCarryTheCheckmark)
{
    auto ab = checkedOut();
    ASSERT_EQ(ab->activeExperiments().size(), 2u);
    auto recorder = std::make_shared<Recorder>();
    auto screen = core::make<HVQABBetaViewController>(ab, recorder);
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    auto& table = screen->tableView();
    EXPECT_EQ(*screen->titleForHeaderInSection(table, 0), "SESSION: session-42");
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 3);
    // The order of the two experiment sections is not assumed; the right one is found by its
    // title. 0 can stand for "not found" because section 0 belongs to the session.
    long endOfArticle = 0;
    for (long s = 1; s < 3; ++s)
        if (*screen->titleForHeaderInSection(table, s) == "End of Article")
            endOfArticle = s;
    ASSERT_NE(endOfArticle, 0);
    // Asks the screen for the cell at each call, so every check sees the state after the latest
    // selection and not a cell fetched earlier.
    auto cell
        = [&](long row) { return screen->cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, endOfArticle)); };
    EXPECT_EQ(cell(1)->textLabel()->text(), "Three Next Articles");
    // Grey (white 0.9) marks the variation the service assigned, and the checkmark tested below
    // marks a forced one. The two marks are independent, so one row can carry both.
    EXPECT_EQ(cell(1)->backgroundColor(), gfx::Color::white(0.9)) << "assigned by the service";
    EXPECT_EQ(cell(0)->backgroundColor(), gfx::Color::white(1));

    screen->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(1, endOfArticle));
    EXPECT_EQ(cell(1)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark) << "assigned and forced";
    // Forcing another row moves the checkmark from row 1 to row 3, as an experiment has at most
    // one forced variation.
    screen->didSelectRowAtIndexPath(table, ui::IndexPath::forRow(3, endOfArticle));
    EXPECT_EQ(cell(3)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cell(1)->accessoryType(), ui::TableViewCellAccessoryType::None);
    // The service assigned row 1, yet the treatment is now 3, the index of the forced row: an
    // override wins over the assignment.
    EXPECT_EQ(ab->treatmentForExperimentWithIdentifier(HVQAB::endOfArticleExperimentIdentifier), 3);
    ASSERT_TRUE(harness.writePNG("ab-debug"));

    // Lifts the overrides only. The checkmark goes, while the assignment from the service and its
    // grey row remain.
    screen->clearBetaSettings();
    EXPECT_EQ(cell(3)->accessoryType(), ui::TableViewCellAccessoryType::None);
    EXPECT_EQ(cell(1)->backgroundColor(), gfx::Color::white(0.9)) << "the grey row stays";
    // The delegate hears "cleared" last. Over the whole run the experiment is reported without a
    // variation just once, so moving the checkmark earlier did not count as lifting the override.
    EXPECT_EQ(recorder->calls.back(), "cleared");
    EXPECT_EQ(std::count(recorder->calls.begin(), recorder->calls.end(), "End of Article=none"), 1);

    screen->clearPersistedExperiments();
    EXPECT_EQ(screen->numberOfSectionsInTableView(table), 1) << "debug builds forget the experiments";
}
