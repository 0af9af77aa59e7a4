/*
 * Checks the preview in which a section front can be drawn with a layout picked by hand. A pick in
 * the layout list is passed to the preview, which forces that layout on its front and names it in
 * the title until it is reset. Sections come from a demo set and the network is reported as
 * unreachable, so no feed is needed. The section list and the layout list share one popover, which
 * either button opens or closes.
 */
#include "debug/HVQiPadBetaSettingsSectionFrontViewController.h"

#include "foundation/HVQPopoverController.h"
#include "frontlayout/FrontLayoutDemo.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "model/HVQSection.h"
#include "support/TempContainer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/net/Reachability.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

// The layout class, the reachability status and the resource path are shared by the process, so
// TearDown resets all three. The front's one-time initialization is reset before each test
// instead.
class LayoutPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        sections = frontdemo::demoSections();
    }
    void TearDown() override
    {
        HVQSectionFrontLayout::resetForTesting();
        net::Reachability::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // Gives null for a name the demo set lacks, so a misspelt name reaches setSection as null and
    // does not fail here.
    std::shared_ptr<HVQSection> named(std::string const& name) const
    {
        for (auto const& s : sections)
            if (s->uniqueFeedName() == name)
                return s;
        return nullptr;
    }
    hvq::testing::TempContainer container;
    ui::testing::Harness harness { ui::testing::HarnessOptions {
        .orientation = ui::InterfaceOrientation::LandscapeLeft } };
    std::vector<std::shared_ptr<HVQSection>> sections;
};

}

TEST_F(LayoutPreviewTest, ATemplateIsForcedOnTheFrontsOwnLayoutAndReset)
{
    auto preview = core::make<HVQiPadBetaSettingsSectionFrontViewController>();
    preview->setSection(named("business"));
    auto navigation = core::make<ui::NavigationController>(preview);
    harness.window().setRootViewController(navigation);
    harness.runUntilIdle();
    EXPECT_EQ(preview->title(), "Business [default layout]");

    auto& list = *preview->layoutListController();
    // The list has not been opened in the popover yet, so its view is loaded by hand before its
    // contents are read.
    list.loadViewIfNeeded();
    ASSERT_FALSE(list.sortedSections().empty());
    for (auto const& group : list.sortedSections())
        for (auto const& identifier : list.layoutsInGroup(group)) {
            EXPECT_EQ(identifier.find("package-"), std::string::npos) << identifier;
            // Groups are keyed by the first character of the identifier, so an identifier starting
            // with b has to be in group b.
            EXPECT_EQ(identifier.substr(0, 1), group);
        }
    auto const& group = list.sortedSections().front();
    // Row 0 of section 0 is the first identifier of the first group, so this is the value the
    // selection below must force.
    auto chosen = list.layoutsInGroup(group).front();
    list.didSelectRowAtIndexPath(list.tableView(), ui::IndexPath::forRow(0, 0));
    EXPECT_EQ(preview->forcedLayoutIdentifier(), chosen);
    EXPECT_EQ(preview->title(), "Business [" + chosen + "]");
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("layout-preview"));

    // The forced layout belongs to the preview and not to the section, so only resetLayout removes
    // it.
    preview->sectionListControllerDidSelectSection(*preview->sectionListController(), named("world"));
    EXPECT_EQ(preview->title(), "World [" + chosen + "]") << "another section keeps the forced layout";
    preview->resetLayout();
    EXPECT_EQ(preview->title(), "World [default layout]");
}

TEST_F(LayoutPreviewTest, TheButtonsToggleOnePopoverInsteadOfSwitchingLists)
{
    auto preview = core::make<HVQiPadBetaSettingsSectionFrontViewController>();
    preview->setSection(named("business"));
    harness.window().setRootViewController(core::make<ui::NavigationController>(preview));
    harness.runUntilIdle();
    preview->selectSectionTapped();
    harness.runUntilIdle();
    ASSERT_TRUE(preview->betaPopoverController()->isPopoverVisible());
    EXPECT_EQ(preview->betaPopoverController()->contentViewController(), preview->sectionListController());
    // The popover is open with the section list, so this tap only closes it. The layout list takes
    // a second tap on the same button.
    preview->selectLayoutTapped();
    harness.runUntilIdle();
    EXPECT_FALSE(preview->betaPopoverController()->isPopoverVisible()) << "closes instead of switching";
    preview->selectLayoutTapped();
    harness.runUntilIdle();
    ASSERT_TRUE(preview->betaPopoverController()->isPopoverVisible());
    EXPECT_EQ(preview->betaPopoverController()->contentViewController(), preview->layoutListController());
    EXPECT_EQ(preview->betaPopoverController()->popoverContentSize(), (gfx::Size { 480, 640 }));
    ASSERT_TRUE(harness.writePNG("layout-preview-list"));
    // Leaving the screen must close the popover too. The method is called directly, without a real
    // transition.
    preview->viewWillDisappear(false);
    EXPECT_FALSE(preview->betaPopoverController()->isPopoverVisible());
}
