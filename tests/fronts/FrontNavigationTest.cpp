// Moving about the front: switching sections from the list, the single-
// section push, where drags come to rest, rotations that keep the reader's
// section at the top, expanding and contracting sections, the browser's
// style by host, the bar's search and bell popovers, the missed-stories
// strip and the "+ Add More Sections" view.
#include "FrontTestSupport.h"

#include "fronts/HVQiPadSectionFrontFooterView.h"
#include "fronts/HVQiPadSectionFrontHeaderView.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "fronts/HVQiPadSectionListViewController.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "alerts/HVQNotificationsTableViewController.h"
#include "media/HVQMediaView.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQInteractive.h"
#include "model/HVQNewsVideo.h"
#include "settings/HVQInstructionalTapView.h"
#include "video/HVQTamselProvider.h"
#include "video/HVQVideoViewController.h"

#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "platform/core/UserDefaults.h"

#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "web/HVQWebViewController.h"

#include "platform/net/Reachability.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/Animator.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/Harness.h"
#include "support/AnalyticsRecorder.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace {

using Sections = HVQiPadSectionFrontViewController::Sections;

// Holds a front inside a real window, side panel and navigation controller, driven by the
// harness's clock. Each test calls show() first, as the members and helpers have nothing to work
// on before it.
class FrontNavigationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Connected by default, whatever the machine's own network; tests about being offline
        // switch it themselves.
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        // The app's video cache outlives a test: its formats point at an
        // earlier test's backend, gone by now.
        HVQVideoCache::appVideoCache().removeAllObjects();
    }
    void TearDown() override
    {
        // The fixture lets go of its controllers before the harness that owns their window, and
        // the shared services are reset after that.
        front.reset();
        navigation.reset();
        harness.reset();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
    }

    // As in the app: the front under its navigation bar in the side panel's centre.
    void show(Sections sections, ui::InterfaceOrientation orientation = ui::InterfaceOrientation::LandscapeLeft)
    {
        // Landscape unless a test asks otherwise. An empty list is allowed too, for tests that
        // must prepare the store before giving the front its sections.
        ui::testing::HarnessOptions options;
        options.orientation = orientation;
        harness = std::make_unique<ui::testing::Harness>(options);
        front = core::make<HVQiPadSectionFrontViewController>();
        navigation = fronttest::showInSidePanel(harness->window(), front, false);
        front->setSections(std::move(sections));
        // Runs the work that setting the sections queued, so that headers and offsets can be read
        // as soon as this returns.
        harness->runUntilIdle();
    }

    // Top news and five long sections.
    static Sections newspaper()
    {
        // The tests address sections by position: 0 is top news, 1 world, 2 us, 3 business, 4
        // arts, 5 sports. With 24 articles each, the later ones have more to show when expanded
        // than when collapsed.
        Sections list { fronttest::section(std::string(HVQTopNewsFeedName), fronttest::articles(12, "top")) };
        for (auto name : { "world", "us", "business", "arts", "sports" })
            list.push_back(fronttest::section(name, fronttest::articles(24, name)));
        return list;
    }

    // Read from the current layout. Expanding a section or turning the device moves the headers,
    // so a value taken earlier may no longer match; a missing section throws.
    double headerTop(long index) const
    {
        return front->layout()->headerAttributes().at(static_cast<std::size_t>(index))->frame.minY();
    }
    double offsetY() const { return front->collectionView()->contentOffset().y; }
    // As the device turns: every controller hears the new size, then the
    // screen and the windows take it inside the transition's animation.
    void rotateTo(ui::InterfaceOrientation orientation)
    {
        // The fixed coordinate space does not turn with the device, and sorting its two sides
        // gives the right size for either orientation.
        auto upright = ui::Screen::main().fixedCoordinateSpaceBounds().size;
        double const longSide = std::max(upright.width, upright.height);
        double const shortSide = std::min(upright.width, upright.height);
        bool const portrait = orientation == ui::InterfaceOrientation::Portrait;
        gfx::Size size = portrait ? gfx::Size { shortSide, longSide } : gfx::Size { longSide, shortSide };
        ui::TransitionCoordinator coordinator(0.4, true);
        // The controllers hear the new size while the screen still has the old one, which is when
        // the front can note what is at its top.
        harness->window().rootViewController()->viewWillTransitionToSize(size, coordinator);
        coordinator.run([orientation] {
            ui::Screen::main().setInterfaceOrientation(orientation);
            for (auto* window : ui::Window::allWindows())
                window->setFrame(ui::Screen::main().bounds());
        });
        // The front may finish its work after the transition itself, so the helper returns only
        // when the delayed steps have run too.
        settle();
    }
    // Lets the delayed steps and animations of about a second run, in small steps.
    void settle(double seconds = 1.2)
    {
        // The default of 1.2 seconds makes about 24 steps. Pending work is drained after each, so
        // that a delayed step which starts another delay or an animation still sees that one run
        // within the same call.
        for (double t = 0; t < seconds; t += 0.05) {
            harness->advance(0.05);
            harness->runUntilIdle();
        }
    }
    // A collapsed section shows only its template's items: its band is shorter.
    double heightOf(long section) const { return front->layout()->maxYForSection(section) - headerTop(section); }

    // Declared first and so destroyed last, after the controllers, should a test leave without the
    // explicit resets.
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
    std::shared_ptr<ui::NavigationController> navigation;
};

// The jump itself is immediate: the offset and the expansion are checked with no time passed, and
// only the covering picture needs the clock.
TEST_F(FrontNavigationTest, SwitchingScrollsToTheSectionsHeaderUnderAFadingPictureAndExpandsIt)
{
    show(newspaper());
    auto const sections = front->sections();
    ASSERT_EQ(front->layout()->headerAttributes().size(), sections.size());
    // Taken before the switch, as the comparison below is with the section's collapsed height.
    double const collapsed = heightOf(3);

    front->switchToSection(sections[3]);
    EXPECT_EQ(offsetY(), headerTop(3));
    EXPECT_TRUE(front->sectionIsExpanded(*sections[3])) << "a section the list jumps to opens";
    EXPECT_GT(heightOf(3), collapsed);
    EXPECT_EQ(front->lastLoggedAnalyticsSectionTitle(), sections[3]->analyticsTitle())
        << "the jump is not reported again as a platter view";
    // The picture of the old place covers the front, then fades and goes.
    auto cover = std::dynamic_pointer_cast<ui::ImageView>(front->view()->subviews().back());
    ASSERT_TRUE(cover);
    harness->advance(0.3);
    harness->runUntilIdle();
    EXPECT_FALSE(cover->superview());

    // The section already at the top: the offset is its header's top all the same.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(3) + 40 });
    front->switchToSection(sections[3]);
    EXPECT_EQ(offsetY(), headerTop(3));
}

// Popping and scrolling are two steps, half a second apart on the harness's clock.
TEST_F(FrontNavigationTest, SwitchingWhileSomethingIsPushedPopsFirstAndScrollsHalfASecondLater)
{
    show(newspaper());
    auto const sections = front->sections();
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    harness->runUntilIdle();
    front->switchToSection(sections[2]);
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // The pop has happened but the clock has not moved, so the front must still be at its old
    // place.
    EXPECT_NE(offsetY(), headerTop(2));
    harness->advance(0.5);
    harness->runUntilIdle();
    EXPECT_EQ(offsetY(), headerTop(2));
}

// A section missing from the front's list gets a screen of its own, and the test then follows that
// screen through a refresh before trying the same route offline.
TEST_F(FrontNavigationTest, ASectionTheFrontDoesNotShowIsPushedAloneUnlessOfflineAndEmpty)
{
    show(newspaper());
    auto science = fronttest::section("science", fronttest::articles(10, "science"));
    // Only this first copy of the section has the paid post; the refreshed one below is made
    // without it.
    science->setPaidPostAd(fronttest::article("paid post"));
    // With this controller on the stack, a push without the pop would leave three controllers and
    // not the two expected.
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    harness->runUntilIdle();

    front->switchToSection(science);
    harness->runUntilIdle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "popped to the root, then pushed";
    auto single = std::dynamic_pointer_cast<HVQiPadSingleSectionFrontViewController>(navigation->topViewController());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->section(), science);
    EXPECT_EQ(single->title(), science->titleForCurrentEdition());
    EXPECT_TRUE(single->sectionIsExpanded(*science)) << "the whole section, no more-in footer";
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    // The bar's title shows at its own width.
    harness->advance(1);
    harness->window().layoutIfNeeded();
    // The same title can stand elsewhere on the screen, so the match is limited to a label
    // directly inside a navigation bar.
    auto title = harness->find<ui::Label>([&](ui::Label& label) {
        return label.text() == science->titleForCurrentEdition() && dynamic_cast<ui::NavigationBar*>(label.superview());
    });
    ASSERT_TRUE(title);
    EXPECT_GT(title->frame().size.width, 40);
    EXPECT_FALSE(title->isHidden());
    ASSERT_TRUE(harness->writePNG("pushed-single-section-front").ok());

    // A refreshed copy of the section keeps the paid-post slot.
    auto refreshed = fronttest::section("science", fronttest::articles(11, "science"));
    // Replacing the section hands the old paid post to the new object, which is why the check
    // reads the refreshed section itself.
    single->setSection(refreshed);
    EXPECT_EQ(refreshed->paidPostAd(), science->paidPostAd());
    // Its list never gets top news moved in front of it.
    EXPECT_FALSE(single->homepageNeedsToBeMovedToFrontOfSections(single->sections()));

    // Back to the bare front, so that the controller count afterwards shows whether the offline
    // attempt pushed anything.
    navigation->popToRootViewController(false);
    harness->runUntilIdle();
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    auto empty = fronttest::section("travel");
    // Alerts may have gathered earlier in the test, so only the increase is compared.
    auto const alertsBefore = ui::testing::Alerts::count();
    front->switchToSection(empty);
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "nothing to show offline";
    EXPECT_EQ(ui::testing::Alerts::count(), alertsBefore + 1);
}

// The front follows the pager quietly. It scrolls only when the article's section is another than
// the one at the top, where switching from the list goes to the header in both cases.
TEST_F(FrontNavigationTest, ThePagerMovingToAnotherSectionScrollsTheFrontBehindIt)
{
    show(newspaper());
    auto const sections = front->sections();
    front->didSelectArticleInSection(sections[4]);
    EXPECT_EQ(offsetY(), headerTop(4));
    EXPECT_EQ(front->lastLoggedAnalyticsSectionTitle(), sections[4]->analyticsTitle());
    // The section already at the top: no scroll.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(4) + 40 });
    // The rest of the check means nothing unless section 4 really is the one on top at this
    // offset.
    ASSERT_EQ(front->currentlyDisplayedSection(), sections[4]);
    front->didSelectArticleInSection(sections[4]);
    // Still 40 points into the section: the reader's place is kept.
    EXPECT_EQ(offsetY(), headerTop(4) + 40);
    // A section the front does not show: no scroll either.
    front->didSelectArticleInSection(fronttest::section("science"));
    EXPECT_EQ(offsetY(), headerTop(4) + 40);
}

TEST_F(FrontNavigationTest, ADragComesToRestOnAHeaderLessThan300PointsBelowItsTarget)
{
    show(newspaper());
    auto const& view = front->collectionView();
    double const second = headerTop(2);
    // Two section bands on screen: the end of section 1 and the start of section 2.
    view->setContentOffset(gfx::Point { 0, second - 200 });
    struct Case {
        double below; // the header's distance below the target
        bool moves;
    };
    // The header must lie more than 0 and less than 300 points below the target. At 299 the target
    // moves onto it and at 300 it stays; a header exactly at the target or 50 points above it
    // changes nothing.
    for (auto const& c :
        { Case { 100, true }, Case { 299, true }, Case { 300, false }, Case { 0, false }, Case { -50, false } }) {
        gfx::Point target { 0, second - c.below };
        // The target is passed by reference and changed in place, so the result is read from the
        // same variable.
        front->scrollViewWillEndDragging(*view, gfx::Point {}, target);
        EXPECT_EQ(target.y, c.moves ? second : second - c.below) << c.below;
    }
    // One band on screen (deep inside a long expanded section): the target stays even with a header 50 points below.
    front->expander().toggleExpandedForSection(*front->sections()[1]);
    double const next = headerTop(2);
    view->setContentOffset(gfx::Point { 0, headerTop(1) + 20 });
    ASSERT_LT(headerTop(1) + 20 + view->bounds().height(), next) << "section 1 is taller than the screen";
    // By distance alone, 50 points would snap; only the single visible band prevents it.
    gfx::Point target { 0, next - 50 };
    front->scrollViewWillEndDragging(*view, gfx::Point {}, target);
    EXPECT_EQ(target.y, next - 50);
}

// Covers three returns to the front: turned while visible, turned while covered, and not turned at
// all, the last one with and without a stay in the background.
TEST_F(FrontNavigationTest, RotatingKeepsTheTopSectionAtTheTopShownOrHidden)
{
    show(newspaper());
    auto const sections = front->sections();
    // The front starts 120 points into section 3, so landing exactly on its header shows that the
    // rotation moved it there.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(3) + 120 });
    harness->runUntilIdle();
    ASSERT_EQ(front->topOnScreenHeaderView()->section(), sections[3]);
    ASSERT_TRUE(harness->writePNG("before-rotation").ok());

    rotateTo(ui::InterfaceOrientation::Portrait);
    EXPECT_EQ(front->layout()->contentSize().width, 768);
    // The portrait layout has its own header positions, so the offset is compared with the top
    // read after the turn and not with the old one.
    EXPECT_EQ(offsetY(), headerTop(3)) << "the section's header at the top after the rotation";
    EXPECT_EQ(front->topOnScreenHeaderView()->section(), sections[3]);
    // Automatic pausing of videos is held back during the turn and must be released when it ends.
    EXPECT_FALSE(front->isPreventingAutopause());
    ASSERT_TRUE(harness->writePNG("after-rotation").ok());

    // Rotated while something lies over it: the front reloads once it is back.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(2) + 60 });
    harness->runUntilIdle();
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    harness->runUntilIdle();
    // The front is covered during this turn, so its landscape width is checked only after the pop
    // below.
    rotateTo(ui::InterfaceOrientation::LandscapeLeft);
    navigation->popViewController(false);
    harness->runUntilIdle();
    EXPECT_EQ(front->layout()->contentSize().width, 1024);
    EXPECT_EQ(offsetY(), headerTop(2));

    // Back in the same orientation nothing reloads, unless the app was in the background.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(4) + 30 });
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    harness->runUntilIdle();
    navigation->popViewController(false);
    harness->runUntilIdle();
    // The 30 points into section 4 survive, which a reload would have lost by going back to the
    // header.
    EXPECT_EQ(offsetY(), headerTop(4) + 30);
    // Entering the background marks the front for a reload, which waits for its next appearance
    // even though the orientation is unchanged.
    front->handleApplicationDidEnterBackground(core::Notification {});
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    harness->runUntilIdle();
    navigation->popViewController(false);
    harness->runUntilIdle();
    EXPECT_EQ(offsetY(), headerTop(4)) << "the forced reload scrolls to the top section";
    // The mark is used up by that one reload.
    EXPECT_FALSE(front->shouldForceReload());
}

// Takes one section through its whole cycle: a real tap on the footer, the expansion behind
// pictures, the floating minus, and the contraction that brings the height back to where it began.
TEST_F(FrontNavigationTest, TheMoreInFooterExpandsASectionAndTheMinusContractsIt)
{
    show(newspaper());
    auto const sections = front->sections();
    auto const& view = front->collectionView();
    double const collapsed = heightOf(1);
    // Puts the end of section 1 about 500 points below the top of the screen, so that its footer
    // has a view to find and tap.
    view->setContentOffset(gfx::Point { 0, front->layout()->maxYForSection(1) - 500 });
    harness->runUntilIdle();
    auto footer = harness->find<HVQiPadSectionFrontFooterView>(
        [](auto& candidate) { return candidate.indexPath() && candidate.indexPath()->section == 1; });
    ASSERT_TRUE(footer);
    ASSERT_TRUE(harness->writePNG("collapsed").ok());

    ASSERT_TRUE(harness->touches().tap(ui::testing::Harness::centerOf(*footer)).ok());
    harness->finishTouches();
    harness->runUntilIdle();
    // The state changes with the tap, ahead of the animation, so the layout is already the
    // expanded one while the pictures still move.
    EXPECT_TRUE(front->sectionIsExpanded(*sections[1]));
    EXPECT_GT(heightOf(1), collapsed);
    EXPECT_TRUE(front->expander().isAnimatingExpansion()) << "pictures cover the reloaded front";
    EXPECT_TRUE(front->expander().expandedFooterViews().empty()) << "the minus waits for the animation";
    settle();
    EXPECT_FALSE(front->expander().isAnimatingExpansion());
    // The floating views are kept by feed name, one for each section that has one: world was
    // expanded, us was not.
    ASSERT_EQ(front->expander().expandedFooterViews().count("us"), 0u);
    auto minus = front->expander().expandedFooterViews().find("world");
    ASSERT_NE(minus, front->expander().expandedFooterViews().end());
    // It belongs to the front's own view and not to the collection view, so the content scrolls
    // beneath it while it stays in place.
    EXPECT_EQ(minus->second->superview(), front->view().get());
    EXPECT_EQ(minus->second->alpha(), 1);
    // The minus is a button of its own over the text it floats on: opaque
    // white around its mark, not a bare dash.
    auto mark
        = harness->find<ui::ImageView>([&](ui::ImageView& image) { return image.superview() == minus->second.get(); });
    ASSERT_TRUE(mark && mark->image());
    EXPECT_GE(mark->image()->size().width, 30);
    // Pixels are addressed after scaling: the point (8, 12) is pixel (16, 24) at a scale of 2. It
    // lies beside the mark, where the background has to cover the text underneath.
    auto const scale = mark->image()->scale();
    auto const beside = mark->image()->pixel(static_cast<int>(8 * scale), static_cast<int>(12 * scale));
    EXPECT_EQ(beside.alpha, 255);
    EXPECT_EQ(beside.red, 255);
    ASSERT_TRUE(harness->writePNG("expanded").ok());

    // Scrolled down to the end of the long expanded section: the minus rides up with it.
    double const end = front->layout()->maxYForSection(1);
    // The end of the section then lies 200 points above the bottom of the screen, so the minus can
    // no longer rest in its usual place.
    view->setContentOffset(gfx::Point { 0, end - view->bounds().height() + 200 });
    harness->runUntilIdle();
    ASSERT_EQ(front->expander().expandedFooterViews().count("world"), 1u);
    auto const& floating = front->expander().expandedFooterViews().at("world");
    // The resting frame is the reference; a smaller top means that the minus has moved up with the
    // end of its section.
    EXPECT_LT(floating->frame().minY(), front->expander().footerFrame().minY());

    // Contracting from far below: the section's new end comes to the middle of the screen.
    view->setContentOffset(gfx::Point { 0, end - view->bounds().height() + 50 });
    harness->runUntilIdle();
    // A copy and not a reference into the map: contracting removes the entry, and the view is
    // still needed to check that it left the screen.
    auto tapped = front->expander().expandedFooterViews().at("world");
    front->expander().handleExpandedFooterTap(*tapped);
    settle();
    EXPECT_FALSE(front->sectionIsExpanded(*sections[1]));
    EXPECT_EQ(heightOf(1), collapsed);
    double const contractedEnd = front->layout()->maxYForSection(1);
    // On a screen 700 points high the offset is 350 less than the section's new end. Without this
    // move the reader would land in a later section, as everything below has shifted up.
    EXPECT_EQ(offsetY(), contractedEnd - view->bounds().height() / 2);
    EXPECT_EQ(front->expander().expandedFooterViews().count("world"), 0u);
    EXPECT_FALSE(tapped->superview());
    ASSERT_TRUE(harness->writePNG("contracted").ok());
}

// An arrival counts once however often the scroll position is reported, and the front must leave
// the end before another can count.
TEST_F(FrontNavigationTest, ReachingTheEndOfTheFrontLogsTheBottomOfTheStreamOncePerArrival)
{
    // The recorder goes in before the front is shown, so that analytics start out with it in
    // place.
    hvq::testing::setupAnalyticsWithRecorder();
    show(newspaper());
    auto const& view = front->collectionView();
    // Returns the parameters of the bottom events since the previous call. It waits for analytics
    // to go idle before reading and empties the log afterwards, so each call stands for one
    // stretch of scrolling.
    auto bottoms = [] {
        HVQAnalytics::sharedInstance().waitUntilIdleForTesting();
        std::vector<core::Value> found;
        for (auto const& call : sdk::CallLog::shared().calls("analytics"))
            if (call.call == "logEvent" && call.args["name"].stringView() == "Bottom of Stream")
                found.push_back(call.args["parameters"]);
        sdk::CallLog::shared().clear();
        return found;
    };
    // Drops whatever showing the front has logged, so that the counts below start from nothing.
    bottoms();
    // The largest resting offset: the height of the content and its bottom inset, less the visible
    // height. With 5000 of content, an inset of 50 and 700 visible it is 4350.
    double const end = view->contentSize().height + view->contentInset().bottom - view->bounds().height();
    // If everything fitted on one screen, the end would already be reached and the steps below
    // would prove nothing.
    ASSERT_GT(end, 0);
    view->setContentOffset(gfx::Point { 0, end - 300 });
    harness->runUntilIdle();
    EXPECT_TRUE(bottoms().empty()) << "not yet at the end";
    view->setContentOffset(gfx::Point { 0, end });
    harness->runUntilIdle();
    auto logged = bottoms();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0]["Section"].stringView(), front->currentlyDisplayedSection()->analyticsTitle());
    EXPECT_EQ(logged[0]["Orientation"].stringView(), "Landscape");
    // Half a point further is one more scroll report at the end, which must not count as a new
    // arrival.
    view->setContentOffset(gfx::Point { 0, end + 0.5 });
    harness->runUntilIdle();
    EXPECT_TRUE(bottoms().empty()) << "still there: no second event";
    // Leaving by 400 points and coming back needs no pause between: the scroll report alone makes
    // the next arrival count.
    view->setContentOffset(gfx::Point { 0, end - 400 });
    view->setContentOffset(gfx::Point { 0, end });
    harness->runUntilIdle();
    EXPECT_EQ(bottoms().size(), 1u) << "a new arrival";
    // Takes the recorder out again, as the analytics instance is shared between tests.
    HVQAnalytics::resetForTesting();
}

// Some sections have a fixed state or a condition, and the expander applies it whatever the taps
// say.
TEST_F(FrontNavigationTest, TopNewsStaysExpandedAndSmallSavedSectionsDoNotExpand)
{
    show(newspaper());
    auto const sections = front->sections();
    front->expander().toggleExpandedForSection(*sections[0]);
    EXPECT_TRUE(front->sectionIsExpanded(*sections[0]));
    // Toggled twice, because a single toggle that was obeyed and one that was ignored could look
    // alike from one starting state.
    front->expander().toggleExpandedForSection(*sections[0]);
    EXPECT_TRUE(front->sectionIsExpanded(*sections[0]));

    auto saved = fronttest::section(std::string(HVQSavedSectionFeedName), fronttest::articles(6, "saved"));
    EXPECT_FALSE(front->expander().sectionShouldExpand(*saved));
    // The boundary for saved articles lies between these two sets: 6 do not expand and 7 do.
    saved->setArticleSet(fronttest::articles(7, "saved"));
    EXPECT_TRUE(front->expander().sectionShouldExpand(*saved));
    EXPECT_TRUE(front->expander().sectionShouldExpand(*sections[2]));
    EXPECT_FALSE(
        front->shouldShowHalfPageAdForSection(*fronttest::section(std::string(HVQRecentlyViewedSectionFeedName))));

    // The expanded saved section that lost its last article is collapsed at the next reload.
    auto list = sections;
    list.push_back(saved);
    front->setSections(list);
    harness->runUntilIdle();
    // The expander finds the saved section in the list that the front was given, and the collapse
    // below depends on its having found this one.
    ASSERT_EQ(front->expander().savedSection(), saved);
    front->expander().toggleExpandedForSection(*saved);
    ASSERT_TRUE(front->sectionIsExpanded(*saved));
    // Emptying the set alone is not what is tested; the expansion is dropped by the reload that
    // comes next.
    saved->setArticleSet({});
    front->reloadCollectionView();
    EXPECT_FALSE(front->sectionIsExpanded(*saved));
}

TEST_F(FrontNavigationTest, TopNewsMovedFirstIsTheSectionThatWasRemoved)
{
    show(newspaper());
    auto world = fronttest::section("world");
    auto international = fronttest::section(std::string(HVQInternationalTopNewsFeedName));
    auto arts = fronttest::section("arts");
    // The international section is moved from the middle to the front, and the other two keep
    // their order behind it. The same object must come back, not the top news of another edition.
    auto moved = front->sectionsByMovingHomepageToFrontOfSections({ world, international, arts });
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_EQ(moved[0], international) << "the other edition's top news is never swapped in";
    EXPECT_EQ(moved[1], world);
    EXPECT_EQ(moved[2], arts);
    EXPECT_TRUE(front->homepageNeedsToBeMovedToFrontOfSections({ world, international }));
    EXPECT_FALSE(front->homepageNeedsToBeMovedToFrontOfSections({ international, world }));
    // With no sections there is nothing to move, so an empty list answers false.
    EXPECT_FALSE(front->homepageNeedsToBeMovedToFrontOfSections({}));
    // None found: the current edition's top news from the store, when it has one.
    auto stored = HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition();
    Sections expected { world, arts };
    // The store may or may not have top news in this test, so the expected list is built either
    // way: a stored section goes in front, and without one the list comes back as it was.
    if (stored)
        expected.insert(expected.begin(), stored);
    EXPECT_EQ(front->sectionsByMovingHomepageToFrontOfSections({ world, arts }), expected);
}

// The host alone decides, compared without regard to case, and a subdomain counts only after a
// dot.
TEST_F(FrontNavigationTest, TheBrowserIsThePublishersOwnOnlyForItsDomainAndSubdomains)
{
    struct Case {
        char const* url;
        bool own;
    };
    // The false cases contain the name without being its domain: followed by another domain, run
    // together with a prefix, joined by a hyphen, or only in the query. Text that is no address at
    // all counts as foreign.
    for (auto const& c : { Case { "https://hovaquin.example/2016/03/05/world/story.html", true },
             Case { "http://WWW.Hovaquin.Example/interactive", true },
             Case { "https://graphics.hovaquin.example/x", true },
             Case { "https://hovaquin.example.other.test/phish", false },
             Case { "https://nothovaquin.example/", false }, Case { "https://hovaquin-example.test/", false },
             Case { "https://example.test/?u=hovaquin.example", false }, Case { "not a url", false } }) {
        // A new browser for each case, made with an unrelated address, so that the outcome can
        // come only from the address given to the styling call.
        auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL("https://example.test/");
        ASSERT_TRUE(browser);
        HVQiPadSectionFrontNavigator::setupStyleForWebViewController(*browser, c.url);
        auto const* page = dynamic_cast<HVQWebViewController*>(browser->topViewController().get());
        ASSERT_TRUE(page);
        if (c.own) {
            EXPECT_EQ(browser->modalPresentationStyle(), ui::ModalPresentationStyle::FullScreen) << c.url;
            EXPECT_EQ(browser->modalTransitionStyle(), ui::ModalTransitionStyle::CrossDissolve) << c.url;
            // An override that is present replaces the page's title. The foreign case below has
            // none at all, which leaves the browser to show the page's own.
            EXPECT_EQ(page->overriddenTitle(), std::optional<std::string>("")) << c.url;
        } else {
            EXPECT_EQ(browser->modalPresentationStyle(), ui::ModalPresentationStyle::PageSheet) << c.url;
            EXPECT_FALSE(page->overriddenTitle()) << c.url;
        }
    }
}

}

// --- The bar's search and bell buttons

TEST_F(FrontNavigationTest, SearchAndTheBellShareOnePopoverThatEachButtonOpensOrCloses)
{
    show(newspaper());
    auto const& right = front->navigationItem().rightBarButtonItems();
    ASSERT_EQ(right.size(), 2u);
    EXPECT_EQ(right[0], front->searchBarButtonItem()) << "search right-most";
    EXPECT_EQ(right[1], front->hovaquinAlertBarButtonItem());
    EXPECT_EQ(right[0]->accessibilityLabel(), "Search");
    EXPECT_TRUE(front->hasNavigationItemButtons());

    front->searchButtonTapped();
    // Kept aside because the presenter replaces its popover on the next tap, and the old one must
    // then be seen to be closed.
    auto first = front->presenter().popoverViewController();
    ASSERT_TRUE(first && first->isPopoverVisible());
    auto search = front->presenter().searchViewController();
    ASSERT_TRUE(search);
    EXPECT_EQ(first->contentViewController(), search);
    EXPECT_EQ(first->backgroundColor(), gfx::Color::whiteColor());
    settle(0.5);
    ASSERT_TRUE(harness->writePNG("search-popover").ok());
    // Search again: the open popover closes at once and a new one opens on the same screen.
    front->searchButtonTapped();
    EXPECT_FALSE(first->isPopoverVisible());
    ASSERT_NE(front->presenter().popoverViewController(), first);
    EXPECT_TRUE(front->presenter().popoverViewController()->isPopoverVisible());
    // The popover is new but the search screen inside it is the same object, so what the reader
    // typed there can carry over.
    EXPECT_EQ(front->presenter().searchViewController(), search);

    // The bell closes whatever is open; the next tap opens the alerts, arrow up.
    front->hovaquinAlertBellTapped();
    settle(0.5);
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
    // Gives the shared manager an active alert before the bell opens its list; the reset at the
    // end removes it again.
    HVQBreakingNewsAlertManager::sharedManager().addActiveAlert(
        std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", "http://127.0.0.1/quake.html"));
    front->hovaquinAlertBellTapped();
    auto bell = front->presenter().popoverViewController();
    ASSERT_TRUE(bell && bell->isPopoverVisible());
    // The alerts come inside a navigation controller of their own, so the table is looked for at
    // the top of that and not directly in the popover.
    auto list = std::dynamic_pointer_cast<ui::NavigationController>(bell->contentViewController());
    ASSERT_TRUE(list);
    EXPECT_TRUE(std::dynamic_pointer_cast<HVQNotificationsTableViewController>(list->topViewController()));
    EXPECT_EQ(bell->popoverArrowDirection(), ui::PopoverArrowDirectionUp);
    settle(0.5);
    ASSERT_TRUE(harness->writePNG("bell-popover").ok());
    front->hovaquinAlertBellTapped();
    settle(0.5);
    EXPECT_FALSE(bell->isPopoverVisible());

    // Closed by a tap outside, search starts afresh next time.
    front->searchButtonTapped();
    // Closing by a tap outside drops the search screen, in contrast to closing it with the button,
    // after which the same screen came back.
    front->presenter().popoverViewController()->tapOutside();
    settle(0.5);
    EXPECT_FALSE(front->presenter().searchViewController());
    HVQBreakingNewsAlertManager::resetForTesting();
}

// The presenter remembers that search was left for an article, and this note is good for one
// return to the front.
TEST_F(FrontNavigationTest, AnArticleFromSearchOpensOverTheFrontAndSearchOpensAgainOnTheFirstReturnOnly)
{
    show(newspaper());
    front->searchButtonTapped();
    auto search = front->presenter().searchViewController();
    ASSERT_TRUE(search);
    auto const story = front->sections()[2]->articleSet()[3];
    // Both the article and its section are passed, since the pager opens inside a section; the
    // search screen comes along so that it can be kept for the return.
    front->presenter().presentArticleFromSearchController(story, front->sections()[2], *search);
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u) << "the pager pushed over the front";
    EXPECT_TRUE(front->isArticleOpened());
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty()) << "the popover closes as the front goes";
    // Set while the article is open and read when the front appears again.
    EXPECT_TRUE(front->presenter().presentSearchViewControllerOnAppear());

    navigation->popViewController(false);
    settle();
    ASSERT_TRUE(
        front->presenter().popoverViewController() && front->presenter().popoverViewController()->isPopoverVisible());
    EXPECT_EQ(front->presenter().popoverViewController()->contentViewController(), search) << "the kept search screen";
    // Cleared as the popover reopens; otherwise each later return would bring search back.
    EXPECT_FALSE(front->presenter().presentSearchViewControllerOnAppear());

    // An unrelated controller this time, to show that returning to the front does not reopen
    // search by itself.
    navigation->pushViewController(core::make<ui::ViewController>(), false);
    settle();
    navigation->popViewController(false);
    settle();
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty()) << "the second return does not reopen it";
}

// --- The missed-stories strip

TEST_F(FrontNavigationTest, TheStripOpensItsArticlesAndLeavesTheFrontWithItsLastCard)
{
    auto sections = newspaper();
    auto group = std::make_shared<HVQContentWhatYouMissedGroup>();
    auto missedOne = fronttest::article("missed1");
    auto missedTwo = fronttest::article("missed2");
    group->setWhatYouMissedArticles({ missedOne, missedTwo });
    sections.front()->setWhatYouMissedGroup(group);
    // Shown empty at first, so that the harness and store are ready before the section with the
    // missed stories goes into both.
    show({});
    // The store as after a launch that found nothing on disk, holding this top news.
    auto manager = HVQDataManager::sharedDataManager();
    manager->loadLocalFiles();
    // An empty block run in turn on the reading queue waits for the reads queued ahead of it, and
    // the idle run after it delivers their results. Adding the section earlier could race with
    // that load.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    harness->runUntilIdle();
    manager->addSectionsToInternalSections({ sections.front() });
    // The front gets the sections after the store holds the same top news object, so both look at
    // one group of missed stories.
    front->setSections(sections);
    harness->runUntilIdle();
    ASSERT_TRUE(front->shouldShowWhatYouMissedContent());
    // The strip follows top news's items: scroll it into view.
    std::shared_ptr<HVQCollectionViewAttributes> slot;
    for (auto const& record : front->layout()->layoutAttributes()) {
        if (record->representedElementKind == HVQCollectionElementKindWhatYouMissedView)
            slot = record;
    }
    ASSERT_TRUE(slot) << "the layout places the strip";
    // The strip's controller is made with its first view, so the strip has to be scrolled on
    // screen before the data source is asked for it.
    front->collectionView()->setContentOffset(gfx::Point { 0, slot->frame.minY() - 200 });
    harness->runUntilIdle();
    auto strip = front->dataSource().whatYouMissedCollectionViewController();
    ASSERT_TRUE(strip) << "made with the strip's first view";
    ASSERT_TRUE(front->dataSource().whatYouMissedSupplementaryView());
    EXPECT_EQ(strip->whatYouMissedGroup(), group);
    // The strip is a full child controller of the front, which is why its removal further down
    // must also end that relation.
    EXPECT_EQ(strip->parentViewController(), front.get());
    settle(0.5);
    ASSERT_TRUE(harness->writePNG("front-with-strip").ok());

    // A card picked opens its article over the front, as from top news.
    front->dataSource().whatYouMissedControllerDidSelectArticle(*strip, missedOne);
    settle();
    ASSERT_EQ(navigation->viewControllers().size(), 2u);
    navigation->popViewController(false);
    settle();

    // One card dismissed of two: the strip stays and the front keeps its layout.
    auto const subviews = front->view()->subviews().size();
    double const height = front->layout()->contentSize().height;
    // The card leaves the group before the data source is told, so the group already shows how
    // many remain: one here, none after the second card.
    group->dismissArticle(missedOne);
    front->dataSource().whatYouMissedControllerDidDismissArticle(*strip, missedOne);
    EXPECT_EQ(front->dataSource().whatYouMissedCollectionViewController(), strip);
    EXPECT_EQ(front->layout()->contentSize().height, height);
    // The last one: the strip leaves and the front closes the gap.
    group->dismissArticle(missedTwo);
    front->dataSource().whatYouMissedControllerDidDismissArticle(*strip, missedTwo);
    EXPECT_FALSE(front->dataSource().whatYouMissedCollectionViewController());
    EXPECT_FALSE(front->dataSource().whatYouMissedSupplementaryView());
    // The local pointer keeps the strip's controller alive, so its detachment can be checked after
    // the data source has let go of it.
    EXPECT_FALSE(strip->parentViewController());
    // The layout shrinks by exactly the strip's height at once, before the closing animation has
    // run.
    EXPECT_EQ(front->layout()->contentSize().height, height - HVQWhatYouMissedStripHeight);
    settle();
    EXPECT_EQ(front->view()->subviews().size(), subviews) << "the contract animation's pictures are gone";
}

// --- "+ Add More Sections"

TEST_F(FrontNavigationTest, TheAddSectionsViewOpensTheSectionListAndPointsAtItsEditButton)
{
    show(newspaper());
    auto list = core::make<HVQiPadSectionListViewController>();
    // The side panel is the window's root controller, and the front sits in its centre; the
    // section list goes into the left side.
    auto panel = std::dynamic_pointer_cast<sdk::SidePanelController>(harness->window().rootViewController());
    ASSERT_TRUE(panel);
    panel->setLeftPanel(core::make<ui::NavigationController>(list));
    harness->runUntilIdle();
    // The layout ends the front with it, in the last section's band.
    long const last = static_cast<long>(front->sections().size()) - 1;
    // Takes the layout as an argument, because it serves the front here and the single-section
    // screen at the end. It returns null when the layout places no such view.
    auto addSectionsRecord = [](HVQiPadSectionFrontLayout const& layout) {
        std::shared_ptr<HVQCollectionViewAttributes> found;
        for (auto const& record : layout.layoutAttributes()) {
            if (record->representedElementKind == HVQCollectionElementKindAddSections)
                found = record;
        }
        return found;
    };
    auto slot = addSectionsRecord(*front->layout());
    ASSERT_TRUE(slot);
    // The view has no section of its own and is filed under the last one, index 5 with the six
    // sections used here.
    EXPECT_EQ(slot->indexPath, (ui::IndexPath { last, 0 }));
    EXPECT_EQ(slot->frame.height(), HVQAddSectionsViewHeight);
    EXPECT_GT(slot->frame.minY(), headerTop(last));
    EXPECT_LE(slot->frame.maxY(), front->layout()->contentSize().height);
    // Scrolls until the bottom of the view lies 40 points above the bottom of the screen, so that
    // a real view is made for it.
    front->collectionView()->setContentOffset(
        gfx::Point { 0, slot->frame.maxY() - front->collectionView()->bounds().height() + 40 });
    harness->runUntilIdle();
    auto add = harness->find<HVQAddSectionsView>();
    ASSERT_TRUE(add) << "on screen at the bottom of the front";
    EXPECT_EQ(add->addSectionsLabel()->text(), "+ Add More Sections");
    ASSERT_TRUE(add->tapRecognizer());
    ASSERT_TRUE(harness->writePNG("add-sections").ok());

    // Only a tap that ends opens the panel.
    add->tapRecognizer()->setState(ui::GestureRecognizerState::Began);
    harness->runUntilIdle();
    EXPECT_NE(panel->state(), sdk::SidePanelState::LeftVisible);
    add->tapRecognizer()->setState(ui::GestureRecognizerState::Ended);
    settle(0.5);
    EXPECT_EQ(panel->state(), sdk::SidePanelState::LeftVisible);
    EXPECT_FALSE(harness->find<HVQInstructionalTapView>()) << "the pointer comes a second later";
    // Timed, so the pointer's animation is still on screen to be seen.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    // With the 0.5 seconds already settled this makes 1.1, just past the second that the pointer
    // waits.
    harness->advance(0.6);
    harness->runUntilIdle();
    EXPECT_TRUE(harness->find<HVQInstructionalTapView>());

    // A section pushed alone ends without it.
    ui::Animator::shared().setMode(ui::AnimationMode::Immediate);
    front->pushModalSection(fronttest::section("science", fronttest::articles(10, "science")));
    settle();
    auto single = std::dynamic_pointer_cast<HVQiPadSingleSectionFrontViewController>(navigation->topViewController());
    ASSERT_TRUE(single);
    EXPECT_FALSE(addSectionsRecord(*single->layout()));
}

// --- Inline video

TEST_F(FrontNavigationTest, TheFrontTracksItsPlayingInlineVideoAndPausesItOutOfSightExceptWhileTurning)
{
    // The videos play for real, from the demo's video service.
    demo::Backend::Options demoOptions;
    // An empty logger, so that the request records of the demo server are dropped.
    demoOptions.requestLogger = [](demo::RequestRecord const&) {};
    // A local object, so the server stops when the test returns, before TearDown. The addresses it
    // handed out are dead from then on.
    demo::Backend backend(demoOptions);
    ASSERT_TRUE(backend.start());
    std::vector<std::int64_t> demoVideos;
    for (auto const& [id, asset] : backend.content()->assets) {
        if (asset["data_type"].stringView() == "video")
            demoVideos.push_back(id);
    }
    // The test uses clips 77, 78 and 79, which take the first three of these.
    ASSERT_GE(demoVideos.size(), 3u);
    auto video = [&](std::int64_t id) {
        auto clip = std::make_shared<HVQNewsVideo>();
        // The numbers count from 77: clip 77 gets the first demo video and clip 79 the third. The
        // clip's own address is separate and only has to differ between clips.
        clip->setAssetID(demoVideos[std::size_t(id - 77)]);
        clip->setUrl("http://127.0.0.1/clip" + std::to_string(id));
        clip->setStills({ fronttest::image(1600, 900) });
        return clip;
    };
    auto clip = video(77);
    auto sections = newspaper();
    auto stories = sections.front()->articleSet();
    // The article with the clip is placed first in top news, so that its inline player is on
    // screen as soon as the front is shown.
    stories.insert(stories.begin(), fronttest::article("lede", clip));
    sections.front()->setArticleSet(stories);
    show(sections);
    // The harness's fresh defaults point the development feed, and with it the video service, at the demo.
    HVQRouter::setCustomFeedURLWithType(408);
    // Set after show(), whose harness starts with fresh defaults that would not hold this address,
    // and before play() needs the video service.
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend.baseURL()));
    std::shared_ptr<HVQVideoViewController> player;
    // The data source keeps weak references, so each must be locked and may be gone; the player is
    // recognised by holding this very clip.
    for (auto const& [path, weak] : front->dataSource().videoViewControllerAtIndexPath()) {
        if (auto shown = weak.lock(); shown && shown->currentVideoAsset().get() == clip.get())
            player = shown;
    }
    ASSERT_TRUE(player) << "the lede's video plays inline";
    EXPECT_EQ(player->parentViewController(), front.get());
    // A player that is merely shown is not yet the active one; it becomes so by playing.
    EXPECT_FALSE(front->currentlyActiveVideoViewController());

    player->play();
    // The video comes from a server, so the wait is for a condition and not a fixed time. Both
    // parts are needed, as the front learns of the playing player separately.
    ASSERT_TRUE(harness->runUntil([&] { return player->isPlaying() && front->currentlyActiveVideoViewController(); }))
        << stringForPlayerState(player->playerState());
    ASSERT_EQ(front->currentlyActiveVideoViewController(), player);
    // A cell asking again for the playing video gets its player; another video a new one.
    EXPECT_EQ(front->dataSource().videoViewControllerForVideo(clip, HVQVideoOriginRegular), player);
    EXPECT_NE(front->dataSource().videoViewControllerForVideo(video(78), HVQVideoOriginRegular), player);

    // A popover pauses it; closing the popover by a tap outside resumes it.
    front->searchButtonTapped();
    // An automatic pause is told apart from one by the reader, and it is the kind that ends by
    // itself when the cause goes away.
    EXPECT_TRUE(player->isAutopaused());
    front->presenter().popoverViewController()->tapOutside();
    settle(0.5);
    EXPECT_TRUE(player->isPlaying());

    // Out of sight it pauses; back in full sight it plays again.
    double const top = front->collectionView()->contentOffset().y;
    // The header of section 3 at the top puts the lede far above the screen. The pause comes with
    // the scroll itself, with no time passed.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(3) });
    EXPECT_TRUE(player->isAutopaused());
    front->collectionView()->setContentOffset(gfx::Point { 0, top + 1 });
    harness->runUntilIdle();
    front->collectionView()->setContentOffset(gfx::Point { 0, top });
    EXPECT_TRUE(player->isPlaying());

    // While the front turns the scrolling leaves it alone.
    {
        ui::TransitionCoordinator coordinator(0.4, true);
        // The size does not change and the coordinator has not run yet, so the front stays in the
        // middle of its turn while the checks below scroll it.
        front->viewWillTransitionToSize(front->view()->bounds().size, coordinator);
        ASSERT_TRUE(front->isPreventingAutopause());
        front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(3) });
        EXPECT_TRUE(player->isPlaying());
        // Running the coordinator with nothing to animate completes the turn, after which
        // automatic pausing is allowed again.
        coordinator.run([] {});
        settle();
        EXPECT_FALSE(front->isPreventingAutopause());
    }

    // Shown full screen, the playing video's item is put in the middle after a turn.
    front->collectionView()->setContentOffset(gfx::Point { 0, headerTop(3) });
    // A third clip fills the screen, while the active inline player is still the one for the first
    // clip.
    auto full = HVQVideoViewController::videoViewControllerForVideoAsset(video(79), HVQVideoContextSectionFront, 0);
    full->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    front->presentViewController(full, false);
    settle(0.5);
    ASSERT_TRUE(front->isShowingFullScreenVideo());
    front->scrollToCurrentlyPlayingVideoController();
    std::shared_ptr<HVQCollectionViewAttributes> item;
    for (auto const& record : front->layout()->layoutAttributes()) {
        // Compared by address as the common model type, and the first match is kept in case more
        // than one record refers to the clip.
        if (!item && record->object().get() == static_cast<HVQModelObject const*>(clip.get()))
            item = record;
    }
    if (item) {
        // Half the visible height above the middle of the item: an item centred at 900 on a screen
        // of 700 gives an offset of 550. The other branch covers a layout with no item for the
        // clip.
        double const middle = item->frame.midY() - front->collectionView()->bounds().height() / 2;
        EXPECT_EQ(offsetY(), middle);
    } else {
        EXPECT_EQ(player->parentViewController(), front.get()) << "kept as the front's child";
    }
    front->dismissViewController(false);
    settle(0.5);

    // As the player announces the end of its video.
    core::NotificationCenter::defaultCenter().post(HVQVideoViewControllerPlaybackDidFinishNotification, player.get());
    EXPECT_FALSE(front->currentlyActiveVideoViewController()) << "cleared when it stops";
}

// Each tap goes through the navigator with a real media view, and what the front then presents is
// boiled down to a style and a yes or no about the title.
TEST_F(FrontNavigationTest, ATappedInteractiveOpensInTheBrowserOnlineStyledByHostWithoutItsOwnShareLink)
{
    show(newspaper());
    using Shown = std::pair<ui::ModalPresentationStyle, bool>; // the style, whether the title was replaced
    // Empty when nothing was presented, which is the result expected offline. Whatever was
    // presented is dismissed before returning, so the calls do not affect each other.
    auto tapped = [&](std::string url, std::string share) -> std::optional<Shown> {
        auto interactive = std::make_shared<HVQInteractive>();
        interactive->setUrl(std::move(url));
        interactive->setTinyShareURL(std::move(share));
        auto media = HVQMediaView::mediaViewWithMultimedia(interactive, gfx::Rect { 0, 0, 300, 200 }, 2);
        // A fatal assertion cannot be used in a lambda that returns a value, so the failure is
        // recorded here and the null case is guarded separately below.
        EXPECT_TRUE(media);
        if (media)
            front->navigator().richMediaViewWasTapped(*media);
        settle(0.5);
        auto shown = std::dynamic_pointer_cast<ui::NavigationController>(front->presentedOverFront());
        if (!shown)
            return std::nullopt;
        auto page = std::dynamic_pointer_cast<HVQWebViewController>(shown->topViewController());
        EXPECT_TRUE(page);
        Shown result { shown->modalPresentationStyle(), page && page->overriddenTitle().has_value() };
        front->dismissViewController(false);
        settle(0.5);
        return result;
    };
    // No share link of its own: styled by host, the publisher's site full screen.
    EXPECT_EQ(
        tapped("https://hovaquin.example/interactive/vote", ""), Shown(ui::ModalPresentationStyle::FullScreen, true));
    EXPECT_EQ(tapped("https://maps.example.test/vote", ""), Shown(ui::ModalPresentationStyle::PageSheet, false));
    // With one, the browser comes as it is made, unstyled.
    auto plain
        = HVQWebViewController::modalWebViewNavigationControllerWithURL("https://hovaquin.example/interactive/vote");
    // The host is the publisher's, which would be full screen without the share link. The expected
    // style is read from an untouched browser, so the check holds whatever that default is.
    EXPECT_EQ(tapped("https://hovaquin.example/interactive/vote", "https://hvq.example/s/1"),
        Shown(plain->modalPresentationStyle(), false));
    // Offline: the alert and nothing else. The pages above may have told
    // of their unreachable hosts while on screen; those alerts go first.
    while (ui::testing::Alerts::top()) {
        // Tapping the first button closes the alert on top. The assertion also ends the loop if a
        // tap fails, since the same alert would otherwise stay on top for good.
        ASSERT_TRUE(ui::testing::Alerts::tap(0).ok());
        settle(0.5);
    }
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::NotReachable);
    EXPECT_EQ(tapped("https://hovaquin.example/interactive/vote", ""), std::nullopt);
    // An exact count is possible because the earlier alerts were closed above; it also shows that
    // the offline tap raises one alert and not several.
    ASSERT_EQ(ui::testing::Alerts::count(), 1u);
    EXPECT_EQ(ui::testing::Alerts::top()->alertTitle(), "No Internet Connection");
}
