/*
 * Drives the article API settings screen over an in-process demo backend and checks both what its
 * rows show and what they store. The fixture points the custom feed at the backend, mounts the
 * screen in a navigation controller and collects request paths and presented articles. Tests call
 * the table's data source and delegate methods directly, let the harness settle, and then read the
 * router, the user defaults, the alert or the HUD. The path list is shared with the backend's
 * request logger and is read and written under one mutex.
 */
#include "debug/HVQBetaSettingsArticleAPIViewController.h"

#include "config/HVQNewsRouter.h"
#include "debug/HVQDebugHooks.h"
#include "demo/Backend.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <mutex>

using Screen = HVQBetaSettingsArticleAPIViewController;
using ui::testing::Alerts;

namespace {

// The screen over the demo content service, which answers the article API
// of every environment; the app reads it as its development feed.
class ArticleAPIScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        demo::Backend::Options options;
        // The logger writes into this fixture through a captured pointer, so the backend must stop
        // before paths and mutex are destroyed. TearDown sees to that.
        options.requestLogger = [this](demo::RequestRecord const& record) {
            std::lock_guard lock(mutex);
            paths.push_back(record.path);
        };
        backend = std::make_unique<demo::Backend>(options);
        ASSERT_TRUE(backend->start());
        HVQRouter::setCustomFeedURLWithType(408);
        // The address is read only after start() has succeeded, and it is stored before the screen
        // is made.
        defaults.set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
        HVQDebugHooks::install([this](HVQDebugHooks& hooks) {
            // Catches the article at the point of presentation, so a test can wait for a pointer
            // to be set and need not search the navigation stack.
            hooks.presentArticle = [this](std::shared_ptr<HVQArticle> const& article) { presented = article; };
        });
        screen = core::make<Screen>();
        navigation = core::make<ui::NavigationController>(screen);
        harness.window().setRootViewController(navigation);
        harness.runUntilIdle();
    }
    void TearDown() override
    {
        // Members are destroyed in reverse order of declaration, which would take paths and mutex
        // away before backend. Resetting it here ends the logger's use of them first.
        backend.reset();
        HVQDebugHooks::resetForTesting();
        ui::Pasteboard::resetForTesting();
        net::Reachability::resetForTesting();
        core::Bundle::resetForTesting();
    }
    std::shared_ptr<ui::TableViewCell> cell(long section, long row)
    {
        // Asks the data source for a freshly configured cell, which need not be the one on screen.
        // Note the swapped order: the helper takes section first, IndexPath::forRow takes row
        // first.
        return screen->cellForRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(row, section));
    }
    void tap(long section, long row)
    {
        screen->didSelectRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(row, section));
        harness.runUntilIdle();
    }
    std::int64_t anArticleID() const
    {
        for (auto const& [id, asset] : backend->content()->assets)
            if (asset["data_type"].stringView() == "article")
                return id;
        // Zero means the content holds no article, and the caller asserts against it before using
        // the id.
        return 0;
    }
    std::vector<std::string> requested()
    {
        // Returns a copy made under the lock, so the caller can walk it while further requests are
        // logged.
        std::lock_guard lock(mutex);
        return paths;
    }
    std::shared_ptr<ui::AlertController> shownAlert() const
    {
        // Gives null when nothing is presented and also when the presented controller is some
        // other kind.
        return std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    }

    ui::testing::Harness harness;
    core::UserDefaults& defaults = core::UserDefaults::standard();
    std::unique_ptr<demo::Backend> backend;
    std::mutex mutex;
    std::vector<std::string> paths;
    std::shared_ptr<Screen> screen;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HVQArticle> presented;
};

}

TEST_F(ArticleAPIScreenTest, EnvironmentRowsMoveTheCheckmarkAndTheRouterTogether)
{
    auto& table = screen->tableView();
    ASSERT_EQ(screen->numberOfSectionsInTableView(table), 2);
    EXPECT_EQ(screen->titleForHeaderInSection(table, 0), "Environment");
    EXPECT_EQ(screen->titleForHeaderInSection(table, 1), "Preview");
    // Section 2 is one past the last, and it must answer with no title and no rows.
    EXPECT_EQ(screen->titleForHeaderInSection(table, 2), std::nullopt);
    EXPECT_EQ(screen->numberOfRowsInSection(table, 2), 0);
    struct Row {
        char const* title;
        char const* detail;
    };
    // The index in this table is both the row and the environment number, so row 4, "Preview
    // Staging", must set the router to 4.
    Row const rows[] = { { "Production", "Data - Production :: Kestova Code - Production" },
        { "Staging", "Data - Production :: Kestova Code - Staging" },
        { "Test Staging", "Data - Staging :: Kestova Code - Staging" },
        { "Preview Production", "Data - Production :: Kestova Code - Production" },
        { "Preview Staging", "Data - Staging :: Kestova Code - Staging" } };
    ASSERT_EQ(screen->numberOfRowsInSection(table, 0), 5);
    // Visits rows 4, 2 and 0 in that order. The walk ends with row 0 chosen, which the checkmark
    // checks after the loop depend on.
    for (long chosen = 4; chosen >= 0; chosen -= 2) {
        tap(0, chosen);
        EXPECT_EQ(HVQNewsRouter::articleAPIEnvironment(), static_cast<std::uint64_t>(chosen));
        EXPECT_EQ(Screen::articleAPIEnvironmentString(), rows[chosen].title);
        // All five rows are read again after each tap, so a checkmark left behind on the previous
        // choice would fail too.
        for (long row = 0; row < 5; ++row) {
            auto c = cell(0, row);
            EXPECT_EQ(c->textLabel()->text(), rows[row].title);
            EXPECT_EQ(c->detailTextLabel()->text(), rows[row].detail);
            EXPECT_EQ(c->accessoryType() == ui::TableViewCellAccessoryType::Checkmark, row == chosen);
        }
    }
    // A change made elsewhere leaves the checkmark where this screen put it.
    HVQNewsRouter::setArticleAPIEnvironment(3);
    EXPECT_EQ(cell(0, 0)->accessoryType(), ui::TableViewCellAccessoryType::Checkmark);
    EXPECT_EQ(cell(0, 3)->accessoryType(), ui::TableViewCellAccessoryType::None);
    // No row stands for 9, so the name is absent and does not fall back to one of the five titles.
    HVQNewsRouter::setArticleAPIEnvironment(9);
    EXPECT_EQ(Screen::articleAPIEnvironmentString(), std::nullopt);
}

TEST_F(ArticleAPIScreenTest, TheIdDialogClearsOrStoresTheTextAsTyped)
{
    EXPECT_EQ(cell(1, 0)->textLabel()->text(), "Set Article ID");
    EXPECT_EQ(cell(1, 1)->textLabel()->text(), "Launch Article Preview");
    EXPECT_EQ(cell(1, 1)->accessoryType(), ui::TableViewCellAccessoryType::DisclosureIndicator);

    tap(1, 0);
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Article ID");
    EXPECT_EQ(alert->message(), "Please provide the article ID");
    EXPECT_EQ(alert->alertButtonTitles(), (std::vector<std::string> { "Clear", "OK" }));
    alert->textFields()[0]->text = " 12 ";
    ASSERT_TRUE(Alerts::tap("OK"));
    harness.runUntilIdle();
    EXPECT_EQ(defaults.stringForKey(HVQDefaultsArticlePreviewTestingID), " 12 ") << "no trimming";
    // Reads the cell held by the table, which shows that the row was refreshed after OK. The
    // label's own trailing space and the typed leading one both stay, hence two spaces before 12.
    EXPECT_EQ(screen->tableView().cellForRowAtIndexPath({ 1, 0 })->textLabel()->text(), "Article ID:  12 ");

    tap(1, 0);
    EXPECT_EQ(shownAlert()->textFields()[0]->text, " 12 ") << "prefilled";
    ASSERT_TRUE(Alerts::tap("Clear"));
    harness.runUntilIdle();
    // Clear stores an empty string and keeps the key, so the row shows its prefix with nothing
    // after it.
    EXPECT_EQ(defaults.stringForKey(HVQDefaultsArticlePreviewTestingID), "");
    EXPECT_EQ(cell(1, 0)->textLabel()->text(), "Article ID: ") << "an empty id is still a stored id";
    tap(1, 1);
    auto hud = HVQAlertView::sharedHUD();
    ASSERT_TRUE(hud && hud->isShowing());
    // The two HUD labels are joined, so the check holds whichever of them carries the message.
    EXPECT_EQ(hud->labelText() + hud->detailsLabelText(), "Please provide an Article ID");
    EXPECT_FALSE(shownAlert());
}

TEST_F(ArticleAPIScreenTest, ThePasteButtonStoresThePasteboardTextUnchanged)
{
    harness.runUntilIdle();
    auto const& button = screen->clipboardButton();
    ASSERT_TRUE(button->superview());
    auto rowCell = screen->tableView().cellForRowAtIndexPath({ 1, 0 });
    ASSERT_TRUE(rowCell);
    EXPECT_EQ(button->superview(), &rowCell->contentView());
    auto bounds = rowCell->contentView().bounds();
    // The button is a square as high as the row, set against the right edge. In a content view 320
    // wide and 44 high it would start at x 276 and measure 44 by 44.
    EXPECT_EQ(button->frame(),
        (gfx::Rect { bounds.size.width - bounds.size.height, 0, bounds.size.height, bounds.size.height }));
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    EXPECT_TRUE(defaults.objectForKey(HVQDefaultsArticlePreviewTestingID).isNull()) << "nothing to paste";
    ui::Pasteboard::general().setString("100 000");
    button->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
    harness.runUntilIdle();
    EXPECT_EQ(defaults.stringForKey(HVQDefaultsArticlePreviewTestingID), "100 000");
    EXPECT_EQ(screen->clipboardButton(), button) << "one button, moved to the new cell";
    EXPECT_EQ(
        screen->clipboardButton()->superview(), &screen->tableView().cellForRowAtIndexPath({ 1, 0 })->contentView());
    ASSERT_TRUE(harness.writePNG("article-api"));
}

TEST_F(ArticleAPIScreenTest, LaunchFetchesFromTheChosenEnvironmentAndNamesItWhenItFails)
{
    auto id = anArticleID();
    ASSERT_NE(id, 0);
    tap(0, 4);
    defaults.set(HVQDefaultsArticlePreviewTestingID, core::Value(std::to_string(id)));
    tap(1, 1);
    // The article arrives with the reply, so the test waits for the hook to fire and does not rely
    // on the tap alone.
    ASSERT_TRUE(harness.runUntil([&] { return presented != nullptr; }));
    EXPECT_EQ(presented->assetID(), id);
    auto paths = requested();
    // Only the start of the path is compared, so whatever follows the id is left open.
    EXPECT_TRUE(std::any_of(paths.begin(), paths.end(), [&](std::string const& p) {
        return p.starts_with("/services/asset/v1/batch/preview/" + std::to_string(id));
    })) << "always fetched, from the preview batch";

    struct Failure {
        char const* id;
    };
    // An id the service lacks, and one that is no number.
    for (auto const& f : { Failure { "999999999" }, Failure { "twelve" } }) {
        // Drops the article of the earlier launch, otherwise the check that nothing was presented
        // would see the old one.
        presented.reset();
        defaults.set(HVQDefaultsArticlePreviewTestingID, core::Value(f.id));
        tap(1, 1);
        ASSERT_TRUE(harness.runUntil([&] { return shownAlert() != nullptr; })) << f.id;
        EXPECT_EQ(shownAlert()->title(), "No article");
        EXPECT_EQ(shownAlert()->message(), std::string("Preview Staging ") + f.id);
        EXPECT_FALSE(presented);
        // The alert has to go before the next round, or the wait for an alert would end at once on
        // this one.
        ASSERT_TRUE(Alerts::tap("OK"));
        harness.runUntilIdle();
    }
}
