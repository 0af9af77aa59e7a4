// The tablet delegate's side panel and section front: the routes that open,
// toggle and tidy the panel, switching sections, and the rotation events.

#include "LaunchTestSupport.h"

#include "app/HVQAppServices.h"
#include "app/HVQiPadAppDelegate.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "settings/HVQInstructionalTapView.h"
#include "support/PixelCompare.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The name serves as both feed name and title, and one number fills both ranks, so sections sort
// the same way by either. With the name "world", the first article's headline is "world story 0"
// and the last one's "world story 11".
std::shared_ptr<HVQSection> makeSection(std::string const& name, std::int64_t rank)
{
    auto section = std::make_shared<HVQSection>();
    section->setUniqueFeedName(name);
    section->setTitle(name);
    section->setInTopSections(true);
    section->setUserSelected(true);
    section->setUserRank(rank);
    section->setHvqRank(rank);
    // Enough stories that the front scrolls.
    for (int k = 0; k < 12; ++k) {
        auto article = std::make_shared<HVQArticle>();
        article->setUrl("http://127.0.0.1:9/" + name + "/" + std::to_string(k) + ".html");
        article->setHeadline(name + " story " + std::to_string(k));
        article->setSummary("What happened in " + name + ", told in a few words.");
        section->addArticle(article);
    }
    return section;
}

// A launch off the network, with two sections put in the store.
class TabletAppDelegateTest : public ::testing::Test {
protected:
    // Hooks and defaults are set before the delegate exists, so the launch already runs under
    // them. The sections can only be added after the launch, once the data manager has a value for
    // its sections; loadSections then carries them to the front.
    void SetUp() override
    {
        sdk::CallLog::shared().clear();
        HVQAppServices::resetForTesting();
        HVQDataHooks::resetForTesting();
        core::UserDefaults::standard().set(HVQABTestingDisabledKey, core::Value(true));
        // An empty function takes the place of the update of all sections, so the tests work with
        // the sections added below.
        HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = [] {}; });
        HVQAppServices::install([this](HVQAppServices& s) {
            // The hook records into the fixture, in order of arrival, and does so from the launch
            // on. A test that counts entries therefore counts anything logged during SetUp as
            // well.
            s.logSectionView = [this](std::shared_ptr<HVQSection> const& section, int, core::Value const&) {
                logged.push_back(section);
            };
        });
        delegate = core::make<HVQiPadAppDelegate>();
        driver = std::make_unique<ui::testing::AppDriver>(delegate);
        ASSERT_TRUE(driver->launch());
        harness.runUntilIdle();
        ASSERT_TRUE(harness.runUntil([] { return HVQDataManager::sharedDataManager()->sections().has_value(); }));
        auto manager = HVQDataManager::sharedDataManager();
        manager->addSectionsToInternalSections({ makeSection("world", 100), makeSection("science", 200) });
        delegate->loadSections();
        harness.runUntilIdle();
        // The switching test takes the first and the last section as two different targets, which
        // needs at least two.
        ASSERT_GE(delegate->mainViewController()->sections().size(), 2u);
    }
    void TearDown() override
    {
        // The driver was built on the delegate, so it goes first; the launch is wound up with the
        // harness after both are gone.
        driver.reset();
        delegate.reset();
        launchtest::endLaunch(harness);
    }

    sdk::SidePanelController& panel() { return *delegate->sidePanelViewController(); }
    HVQiPadSectionListViewController& list() { return *delegate->sectionsListController(); }
    // The left panel must hold a navigation controller, as the cast's result is used directly. The
    // list is that controller's root, so a count of one controller means nothing is pushed over
    // the list.
    ui::NavigationController& listNavigation()
    {
        return *std::dynamic_pointer_cast<ui::NavigationController>(panel().leftPanel());
    }
    // The instructional tap over the list's bar, while it shows (once it has
    // played it stays in the window, transparent).
    bool tapAnimationShows() const
    {
        // Only the window's direct subviews are searched. The alpha asked for is the one being
        // presented, so a view that has faded out no longer counts although it is still in the
        // window.
        for (auto const& view : delegate->window()->subviews()) {
            if (dynamic_cast<HVQInstructionalTapView*>(view.get()) && view->presentationAlpha() > 0)
                return true;
        }
        return false;
    }

    // Declared first, the harness is built before the other members and destroyed after them.
    ui::testing::Harness harness;
    std::shared_ptr<HVQiPadAppDelegate> delegate;
    std::unique_ptr<ui::testing::AppDriver> driver;
    std::vector<std::shared_ptr<HVQSection>> logged;
};

TEST_F(TabletAppDelegateTest, TogglingThePanelEndsEditingAndLeavesTheListAtItsRoot)
{
    // The list is put in a state the toggle has to undo in three ways: selection off, editing on,
    // and a second controller pushed over the root.
    list().setAllowSelection(false);
    list().setEditing(true, false);
    listNavigation().pushViewController(core::make<ui::ViewController>(), false);
    harness.runUntilIdle();

    delegate->toggleSectionsPanel();
    harness.advance(1);
    EXPECT_EQ(panel().state(), sdk::SidePanelState::LeftVisible);
    EXPECT_FALSE(list().isEditing()) << "editing ends before the panel moves";
    EXPECT_TRUE(list().allowSelection());
    EXPECT_EQ(listNavigation().viewControllers().size(), 1u);

    // The front's sections button takes the same route.
    list().setEditing(true, false);
    // The panel is open at this point, so the same toggle now closes it, and the expected state is
    // the centre. Editing was switched on again to show that closing ends it too.
    delegate->mainViewController()->toggleSectionsPanel();
    harness.advance(1);
    EXPECT_EQ(panel().state(), sdk::SidePanelState::CenterVisible);
    EXPECT_FALSE(list().isEditing());
}

TEST_F(TabletAppDelegateTest, OpeningForEditingNeverClosesThePanelAndPointsAtEditASecondLater)
{
    // The delay can only be observed when animations take their time, so the clock is advanced by
    // hand in timed mode.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    delegate->openSectionsPanel(false);
    harness.advance(1);
    ASSERT_EQ(panel().state(), sdk::SidePanelState::LeftVisible);

    // Already open: it stays open, and the tap shows after a second.
    HVQSectionsPanelPresenter::open(true);
    // Counted from the call above, the checks fall at 0.9 seconds, before the tap is due, at 1.05,
    // just after, and at 2.05, when it has faded.
    harness.advance(0.9);
    EXPECT_EQ(panel().state(), sdk::SidePanelState::LeftVisible);
    EXPECT_FALSE(tapAnimationShows()) << "not before the second is up";
    harness.advance(0.15);
    EXPECT_TRUE(tapAnimationShows());
    EXPECT_TRUE(harness.writePNG("edit-tap"));
    harness.advance(1);
    EXPECT_FALSE(tapAnimationShows()) << "the tap fades away";
    // The animator is shared by the whole process, so the mode is put back for the tests that
    // follow.
    ui::Animator::shared().setMode(ui::AnimationMode::Immediate);
}

TEST_F(TabletAppDelegateTest, ClosingThePanelsEndsEditingAndKeepsARunningRefreshInView)
{
    // Closed by the panel itself (a swipe or a tap on the front), not the
    // delegate's route: the close still ends the list's editing.
    delegate->toggleSectionsPanel();
    harness.advance(1);
    list().setEditing(true, false);
    // The panel is toggled directly here. Editing must therefore end in response to the panel's
    // closing, not as a step of the delegate's own toggle.
    panel().toggleLeftPanel();
    harness.advance(1);
    ASSERT_EQ(panel().state(), sdk::SidePanelState::CenterVisible);
    EXPECT_FALSE(list().isEditing());

    // A pull-to-refresh under way stays in view once the panel is shut.
    delegate->toggleSectionsPanel();
    harness.advance(1);
    auto const& front = delegate->mainViewController();
    ASSERT_TRUE(front->refreshControl());
    front->refreshControl()->beginRefreshing();
    front->collectionView()->setContentOffset({ 0, 400 });
    // The starting offset is pinned down so that the negative offset expected at the end can only
    // come from a move made while the panel closed.
    ASSERT_EQ(front->collectionView()->contentOffset().y, 400) << "the front has content to scroll";
    panel().toggleLeftPanel();
    harness.advance(1);
    ASSERT_TRUE(front->isRefreshing());
    // A negative offset pulls the content down by the height of the refresh control, which leaves
    // the control visible above it. With a control 60 points high, the offset would be -60.
    EXPECT_EQ(front->collectionView()->contentOffset().y, -front->refreshControl()->frame().height());
}

TEST_F(TabletAppDelegateTest, ASwitchReturnsToTheFrontThroughTheListAndScrollsOnlyWhenAsked)
{
    auto const& front = delegate->mainViewController();
    // This is a copy of the list, so the first and last sections taken from it stay the same
    // whatever the front does during the switches.
    auto shown = front->sections();
    ASSERT_FALSE(shown.empty());
    auto target = shown.back();
    // An article and a presented screen over the front.
    auto& navigation = *delegate->sectionFrontNavigationController();
    navigation.pushViewController(core::make<ui::ViewController>(), false);
    // The screen is presented by the controller just pushed, so the switch has two layers to
    // clear: the presentation and the push.
    navigation.topViewController()->presentViewController(core::make<ui::ViewController>(), false);
    harness.runUntilIdle();

    // The delegate hears switches once an update has ended.
    core::NotificationCenter::defaultCenter().post(HVQSectionsDidFinishLoadingNotification);
    harness.runUntilIdle();
    // Without user info the notification does not ask for the top.
    front->collectionView()->setContentOffset({ 0, 50 });
    core::Notification notification;
    notification.name = std::string(HVQShouldSwitchToSectionNotification);
    // The section travels as the notification's payload. No user info is attached, which is the
    // case tried here.
    notification.setPayload<HVQSection>(target);
    core::NotificationCenter::defaultCenter().post(notification);
    harness.runUntilIdle();
    EXPECT_EQ(navigation.viewControllers().size(), 1u);
    EXPECT_FALSE(navigation.topViewController()->presentedViewController());
    // One entry means that the switch was logged once and that nothing was logged during the
    // launch or the loading in SetUp.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged.front(), target);
    // The list selected the section's row on its way to the front.
    auto selected = list().tableView().indexPathForSelectedRow();
    // The selected row is an optional. Mapping it back through the list shows that the right row
    // was chosen, not merely that some row was.
    ASSERT_TRUE(selected);
    EXPECT_EQ(list().objectAtIndexPath(*selected), target);

    front->collectionView()->setContentOffset({ 0, 50 });
    // The first section differs from the one just shown, so this is a real change of section. The
    // last argument asks for the scroll to the top, which the offset of 50 set before it makes
    // visible.
    delegate->switchToSection(shown.front(), core::Value(), true);
    harness.runUntilIdle();
    // The top may lie at a negative offset, so anything up to zero is accepted.
    EXPECT_LE(front->collectionView()->contentOffset().y, 0) << "scrolled to the top when asked";
}

TEST_F(TabletAppDelegateTest, AnEditionChangeOrAnEmptyFrontReloadsTheSections)
{
    auto const& front = delegate->mainViewController();
    auto const before = front->sections().size();
    // Without this, a front that was empty from the start would pass the comparisons below as zero
    // against zero.
    ASSERT_GT(before, 0u);
    front->setSections({});
    core::NotificationCenter::defaultCenter().post(HVQEditionSelectedNotification);
    harness.runUntilIdle();
    EXPECT_EQ(front->sections().size(), before);

    // The edition change has just refilled the front, so it is emptied again to try the second
    // route, a direct call to the delegate, by itself.
    front->setSections({});
    delegate->sectionsUpdated();
    harness.runUntilIdle();
    EXPECT_EQ(front->sections().size(), before) << "updated sections fill an empty front";
}

TEST_F(TabletAppDelegateTest, RotationEventsStartAtLaunchAndAgainOnReturning)
{
    auto& device = ui::Device::current();
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
    // One call to end is enough to stop the events, which shows that the launch left a single
    // request open.
    device.endGeneratingDeviceOrientationNotifications();
    ASSERT_FALSE(device.isGeneratingDeviceOrientationNotifications());
    ASSERT_TRUE(driver->background());
    ASSERT_TRUE(driver->foreground());
    EXPECT_TRUE(device.isGeneratingDeviceOrientationNotifications());
    // Returning again does not stack another request.
    ASSERT_TRUE(driver->background());
    ASSERT_TRUE(driver->foreground());
    // After two trips to the background, a single end must still switch the events off. Had each
    // return added a request, one would be left over and the events would go on.
    device.endGeneratingDeviceOrientationNotifications();
    EXPECT_FALSE(device.isGeneratingDeviceOrientationNotifications());
}

TEST_F(TabletAppDelegateTest, RotationIsRefusedWhenAnyControllerInTheTreeRefuses)
{
    class Stubborn : public ui::ViewController {
    public:
        bool shouldAutorotate() const override { return false; }
    };
    using Controllers = std::vector<std::shared_ptr<ui::ViewController>>;
    // With no controllers there is nobody to refuse, so an empty list allows rotation.
    EXPECT_TRUE(HVQSidePanelViewController::childViewControllersAllowRotation({}));
    auto parent = core::make<ui::ViewController>();
    auto child = core::make<Stubborn>();
    parent->addChildViewController(child);
    EXPECT_FALSE(HVQSidePanelViewController::childViewControllersAllowRotation(Controllers { parent }))
        << "a refusal deep in the tree counts";
    // One refusal outweighs a sibling that allows rotation, even when it comes second in the list.
    EXPECT_FALSE(HVQSidePanelViewController::childViewControllersAllowRotation(
        Controllers { core::make<ui::ViewController>(), core::make<Stubborn>() }));
    // The panel of the launched app is asked too, so the controllers it really holds must not
    // refuse.
    EXPECT_TRUE(panel().shouldAutorotate());
}

}

// A sheet over the open side panel dims the panel with the front, in the
// window's frame-by-frame drawing as in a whole picture.
TEST_F(TabletAppDelegateTest, ASheetOverTheOpenPanelDimsThePanelToo)
{
    // Timed animations give the frame renderer intermediate states to draw; it has to follow the
    // sheet's arrival step by step.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    auto& window = *delegate->window();
    ui::FrameRenderer frames;
    // Each step advances the clock by a thirtieth of a second and draws one frame, so a call with
    // 1 draws about thirty. Drawing through the whole animation matters, because the last frame is
    // the result of all those before it.
    auto step = [&](double seconds) {
        for (double t = 0; t < seconds; t += 1.0 / 30) {
            harness.advance(1.0 / 30);
            ASSERT_TRUE(frames.draw(window).ok());
        }
    };
    delegate->toggleSectionsPanel();
    step(1);
    ASSERT_EQ(panel().state(), sdk::SidePanelState::LeftVisible);
    // This is the picture of the open panel without a sheet, against which the dimming is measured
    // at the end.
    auto before = frames.image();

    auto sheet = core::make<ui::ViewController>();
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    sheet->view()->setBackgroundColor(gfx::Color::white(1));
    delegate->mainViewController()->presentViewController(sheet, true);
    step(1);
    ASSERT_TRUE(sheet->isViewLoaded() && sheet->view()->window());
    ASSERT_TRUE(harness.writePNG("sheet-over-the-panel").ok());

    auto whole = ui::Renderer::render(window);
    ASSERT_TRUE(whole.ok());
    // An empty string from the comparison means that the pictures agree. A part that the
    // frame-by-frame drawing failed to refresh would show up here as a difference.
    EXPECT_EQ(hvq::testing::firstDifference(*frames.image(), *whole.value()), "")
        << "the frames drawn one after another show what a whole picture shows";
    // A row of the list, left of the sheet, and a spot of the front right of it.
    for (gfx::Point spot : { gfx::Point { 60, 400 }, gfx::Point { 1000, 700 } }) {
        // The spots are given in points and the pictures are read in pixels. At a scale of 2, the
        // point 60, 400 becomes the pixel 120, 800.
        auto scale = ui::Screen::main().scale();
        int x = int(spot.x * scale), y = int(spot.y * scale);
        auto was = before->pixel(x, y), now = frames.image()->pixel(x, y);
        // The three channels are added up and must fall below three quarters of their earlier sum.
        // A white spot starts at 765, so it has to end below 573. A black spot could never pass,
        // so both spots must lie on something light.
        EXPECT_LT(int(now.red) + now.green + now.blue, (int(was.red) + was.green + was.blue) * 3 / 4)
            << "the sheet dims what lies under it at " << spot.x << "," << spot.y;
    }
}
