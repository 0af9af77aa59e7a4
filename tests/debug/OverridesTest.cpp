/*
 * Shows two beta settings screens in a harness window and checks what their rows display and
 * store. The override test puts remote values into user defaults, builds the feed screen over
 * them, changes a control on a cell and calls that cell's handler by hand, then reads the result
 * back from defaults and from the row. The A/B row is checked the same way against its manager.
 * The flag screen is only compared with the flag manager, row by row.
 */
#include "debug/HVQBetaSettingsFeatureFlagTogglesViewController.h"
#include "debug/HVQBetaSettingsFeedTogglesViewController.h"

#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "config/UserDefaultsBetaSettings.h"
#include "network/HVQAB.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// Members are constructed in declaration order, so the container is in place before the harness
// starts and before the standard defaults are fetched, and it is destroyed after both are done
// with.
class OverridesTest : public ::testing::Test {
protected:
    void SetUp() override { core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR); }
    void TearDown() override
    {
        // TearDown runs before the members are destroyed. These two hold process-wide state, which
        // would otherwise carry over into the next test.
        HVQFeatureFlagManager::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // The cell of the row with the key, on a shown screen.
    std::shared_ptr<HVQBetaSettingsFeedTogglesTableViewCell> cellFor(
        HVQBetaSettingsFeedTogglesViewController& screen, std::string const& key)
    {
        // Goes through the data source methods instead of the cells on display, so a row is found
        // without scrolling to it.
        auto& table = screen.tableView();
        for (long section = 0; section < screen.numberOfSectionsInTableView(table); ++section)
            for (long row = 0; row < screen.numberOfRowsInSection(table, section); ++row) {
                // A cell of another class casts to null and is passed over.
                auto cell = std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(
                    screen.cellForRowAtIndexPath(table, ui::IndexPath::forRow(row, section)));
                if (cell && cell->key() == key)
                    return cell;
            }
        // An unknown key ends here, so the first lookup of a key is asserted before the cell is
        // used.
        return nullptr;
    }
    hvq::testing::TempContainer container;
    ui::testing::Harness harness;
    core::UserDefaults& defaults = core::UserDefaults::standard();
};

}

TEST_F(OverridesTest, RowKindsComeFromTheTableWithBooleanForAnythingElse)
{
    // The first two rows have no type and an unknown type, and both fall back to the boolean cell.
    // The other two name a known type and get it back unchanged.
    std::pair<core::Value, char const*> const rows[]
        = { { core::Value::dictionary({}), "HVQDefaultsFeedToggleBooleanCell" },
              { core::Value::dictionary({ { "type", core::Value("Sparkly") } }), "HVQDefaultsFeedToggleBooleanCell" },
              { core::Value::dictionary({ { "type", core::Value("HVQDefaultsFeedToggleNumberCell") } }),
                  "HVQDefaultsFeedToggleNumberCell" },
              { core::Value::dictionary({ { "type", core::Value("HVQDefaultsFeedToggleDisabledCell") } }),
                  "HVQDefaultsFeedToggleDisabledCell" } };
    for (auto const& [row, kind] : rows)
        EXPECT_EQ(HVQBetaSettingsFeedTogglesViewController::validCellIdentifierForCellWithDict(row), kind);
}

TEST_F(OverridesTest, OverridesLiveUnderTheirOwnKeysAndNeverTouchTheRemoteValues)
{
    // Both values are stored under the plain keys before the screen is built, so it starts from
    // true and 600 with no override present.
    defaults.set("International Enabled", core::Value(true));
    defaults.set("HVQDefaultsFeedExpirationSeconds", core::Value(std::int64_t(600)));
    auto screen = core::make<HVQBetaSettingsFeedTogglesViewController>();
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    ASSERT_FALSE(screen->sections().empty());

    auto toggle = cellFor(*screen, "International Enabled");
    ASSERT_TRUE(toggle && toggle->segmentedControl());
    // The first segment means "follow the feed" and carries the feed's value in its title. It is
    // selected as long as no override exists.
    EXPECT_EQ(toggle->segmentedControl()->titleForSegment(0), "Feed: YES");
    EXPECT_EQ(toggle->segmentedControl()->selectedSegmentIndex(), 0);
    // The handler is called directly in place of a tap. Segment 1 stores an override that is not a
    // disabling one; going back to segment 0 removes the override key instead of storing a value
    // equal to the feed's.
    toggle->segmentedControl()->setSelectedSegmentIndex(1);
    toggle->handleSegmentedControlEvent();
    EXPECT_TRUE(feedToggleBetaOverrideExistsForKey(defaults, "International Enabled"));
    EXPECT_FALSE(feedToggleBetaOverrideIsDisabledForKey(defaults, "International Enabled"));
    EXPECT_EQ(cellFor(*screen, "International Enabled")->segmentedControl()->selectedSegmentIndex(), 1);
    toggle->segmentedControl()->setSelectedSegmentIndex(0);
    toggle->handleSegmentedControlEvent();
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(defaults, "International Enabled"));
    EXPECT_TRUE(defaults.boolForKey("International Enabled")) << "the remote value stays";

    auto number = cellFor(*screen, "HVQDefaultsFeedExpirationSeconds");
    ASSERT_TRUE(number && number->slider() && number->customizeSwitch());
    // With no override the slider still shows the remote 600 but can't be moved. The switch has to
    // be turned on first.
    EXPECT_FALSE(number->customizeSwitch()->isOn());
    EXPECT_FALSE(number->slider()->isEnabled());
    EXPECT_EQ(number->slider()->value(), 600);
    // Turning the switch on creates the override at once, before the slider has moved.
    number->customizeSwitch()->setOn(true);
    number->handleCustomizeSwitchEvent();
    EXPECT_EQ(defaults.objectForKey("HVQDefaultsFeedExpirationSeconds").doubleValue(), 600) << "remote untouched";
    EXPECT_TRUE(feedToggleBetaOverrideExistsForKey(defaults, "HVQDefaultsFeedExpirationSeconds"));
    // 2.6 tells rounding from truncation: rounding stores 3, cutting off the fraction would store
    // 2. The value lands under the plain key plus BetaOverrideKeySuffix, and the label shows "3"
    // without decimals.
    number->slider()->setValue(2.6);
    number->handleSliderEvent();
    EXPECT_EQ(
        defaults.objectForKey("HVQDefaultsFeedExpirationSeconds" + std::string(BetaOverrideKeySuffix)).doubleValue(),
        3.0)
        << "a rounding row stores whole numbers";
    EXPECT_EQ(number->sliderLabel()->text(), "3");
    EXPECT_EQ(defaults.objectForKey("HVQDefaultsFeedExpirationSeconds").doubleValue(), 600);
    auto again = cellFor(*screen, "HVQDefaultsFeedExpirationSeconds");
    EXPECT_TRUE(again->customizeSwitch()->isOn());
    EXPECT_EQ(again->slider()->value(), 3) << "the tester's value is shown while it is on";
    ASSERT_TRUE(harness.writePNG("feed-config"));

    // Switching off deletes the override, and the same cell's slider goes from 3 back to 600,
    // which is possible only because the remote value was never overwritten.
    number->customizeSwitch()->setOn(false);
    number->handleCustomizeSwitchEvent();
    EXPECT_FALSE(feedToggleBetaOverrideExistsForKey(defaults, "HVQDefaultsFeedExpirationSeconds"));
    EXPECT_EQ(number->slider()->value(), 600);
}

TEST_F(OverridesTest, TheABRowSwitchesTestingAtOnce)
{
    auto screen = core::make<HVQBetaSettingsFeedTogglesViewController>();
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    auto cell = cellFor(*screen, "ABTestingDisabled");
    ASSERT_TRUE(cell && cell->segmentedControl()) << "the table names an A/B row";
    auto ab = HVQAB::defaultManager();
    // Segment 2 turns testing off and segment 1 turns it on. The manager was fetched before either
    // change, so it has to reflect them without being fetched again.
    cell->segmentedControl()->setSelectedSegmentIndex(2);
    cell->handleSegmentedControlEvent();
    EXPECT_FALSE(ab->isEnabled());
    cell->segmentedControl()->setSelectedSegmentIndex(1);
    cell->handleSegmentedControlEvent();
    EXPECT_TRUE(ab->isEnabled());
}

TEST_F(OverridesTest, TheFlagListShowsEveryFlagReadOnly)
{
    auto screen = core::make<HVQBetaSettingsFeatureFlagTogglesViewController>();
    harness.window().setRootViewController(core::make<ui::NavigationController>(screen));
    harness.runUntilIdle();
    auto const& keys = screen->flagKeys();
    ASSERT_EQ(keys.size(), HVQFeatureFlagManager::sharedManager()->featureFlags().size());
    // Two empty lists would have equal sizes and the loop below would check nothing, hence this
    // separate check.
    ASSERT_FALSE(keys.empty());
    EXPECT_EQ(HVQBetaSettingsFeatureFlagTogglesViewController::stringByStrippingFeatureFlagPrefixFromString(
                  "HVQFeatureFlagCommentWriting"),
        "CommentWriting");
    // Row i of section 0 must belong to keys[i], since the switch in that row is compared with the
    // manager's state for that key.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto cell = screen->cellForRowAtIndexPath(screen->tableView(), ui::IndexPath::forRow(static_cast<long>(i), 0));
        auto toggle = std::dynamic_pointer_cast<ui::Switch>(cell->accessoryView());
        ASSERT_TRUE(toggle);
        EXPECT_FALSE(toggle->isEnabled());
        EXPECT_EQ(toggle->isOn(), HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(keys[i]));
        EXPECT_EQ(cell->textLabel()->text().find("HVQFeatureFlag"), std::string::npos);
    }
    ASSERT_TRUE(harness.writePNG("feature-flags"));
}
