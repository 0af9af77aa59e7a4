/*
 * Checks the smaller views that section fronts are built from: a cell that hosts a child
 * controller, views that dim and report taps, two footers and a centred image view. Two recorders
 * log what the views report, one as a delegate and one as a child controller, so tests can compare
 * the order of calls and not only the end state. Views that need touches go into the harness
 * window first, and a touch must be finished before its results are read.
 */
#include "FrontsTestSupport.h"

#include "foundation/HVQChildViewControllerCollectionCell.h"
#include "fronts/HVQCollectionViewCell.h"
#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQReusableImageView.h"
#include "fronts/HVQSupplementaryView.h"
#include "fronts/HVQiPadSectionFrontFooterView.h"

#include "foundation/ColorAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"

using fronts_test::FrontsTest;

namespace {

// Keeps the states in the order they arrive and counts taps apart from them, so a touch that ends
// without a tap can be told from a completed one.
struct RecordingDelegate : HVQTappableViewDelegate {
    std::vector<unsigned> states;
    int taps = 0;
    void tappableViewDidModifyState(HVQTouchDownView&, unsigned state) override { states.push_back(state); }
    void tappableViewWasTapped(HVQTouchDownView&) override { ++taps; }
};

// Logs the two containment calls as text, with "nil" for a null parent, so one comparison checks
// their number, order and direction.
struct CountingController : ui::ViewController {
    std::vector<std::string> calls;
    void willMoveToParentViewController(ui::ViewController* parent) override
    {
        calls.push_back(parent ? "willMove:parent" : "willMove:nil");
    }
    void didMoveToParentViewController(ui::ViewController* parent) override
    {
        calls.push_back(parent ? "didMove:parent" : "didMove:nil");
    }
};

class FrontBaseViewsTest : public FrontsTest {
protected:
    // Sets the frame before the view enters the window, then runs a layout pass, so the caller
    // gets back a view that is already laid out at its size.
    template<typename T> std::shared_ptr<T> addToWindow(std::shared_ptr<T> view, gfx::Rect frame)
    {
        view->setFrame(frame);
        harness.window().addSubview(view);
        harness.window().layoutIfNeeded();
        return view;
    }
};

}

TEST_F(FrontBaseViewsTest, ChildControllerCellKeepsContainmentInOrderAcrossReuse)
{
    auto parent = std::make_shared<ui::ViewController>();
    auto cell = addToWindow(core::make<HVQChildViewControllerCollectionCell>(), { 0, 0, 300, 250 });
    // The parent comes before the child because containment calls are made only when there is one;
    // the orphan at the end of this test gets none.
    cell->setParentViewController(parent);
    auto first = std::make_shared<CountingController>();
    cell->setChildViewController(first);
    // Setting the same child again must do nothing: the log still holds one pair of calls, not
    // two.
    cell->setChildViewController(first);
    EXPECT_EQ(first->calls, (std::vector<std::string> { "willMove:parent", "didMove:parent" }));
    EXPECT_EQ(first->view()->superview(), &cell->contentView());
    EXPECT_EQ(first->parentViewController(), parent.get());
    cell->layoutIfNeeded();
    EXPECT_EQ(first->view()->frame(), (gfx::Rect { 0, 0, 300, 250 }));

    auto second = std::make_shared<CountingController>();
    // A replaced child has to leave completely. If its view or its parent link stayed behind, it
    // would still show in the cell or be owned twice.
    cell->setChildViewController(second);
    EXPECT_EQ(first->calls.back(), "didMove:nil");
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(first->parentViewController(), nullptr);
    EXPECT_EQ(second->parentViewController(), parent.get());

    // Reuse lets go of the child and the parent alike, so the parent's list of children ends up
    // empty.
    cell->prepareForReuse();
    EXPECT_EQ(cell->childViewController(), nullptr);
    EXPECT_EQ(cell->parentViewController(), nullptr);
    EXPECT_TRUE(parent->childViewControllers().empty());

    // Without a parent the view still shows, with no containment.
    auto orphan = std::make_shared<CountingController>();
    cell->setChildViewController(orphan);
    EXPECT_TRUE(orphan->calls.empty());
    EXPECT_EQ(orphan->view()->superview(), &cell->contentView());
}

TEST_F(FrontBaseViewsTest, BaseCellReportsCompletedTapsOnly)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    auto cell = addToWindow(core::make<HVQCollectionViewCell>(), { 100, 100, 300, 200 });
    cell->setDelegate(delegate);
    // The cell covers x 100 to 400 and y 100 to 300, so this point is inside it.
    ASSERT_TRUE(harness.touches().tap({ 250, 200 }));
    harness.finishTouches();
    EXPECT_EQ(delegate->taps, 1);
    // The drag starts inside but ends at y 380, below the edge at 300, so the count stays at 1.
    ASSERT_TRUE(harness.touches().drag({ 250, 200 }, { 250, 380 }));
    harness.finishTouches();
    EXPECT_EQ(delegate->taps, 1);
}

TEST_F(FrontBaseViewsTest, SupplementaryViewDimsWhileTouchedAndReportsStates)
{
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = addToWindow(core::make<HVQSupplementaryView>(), { 100, 100, 300, 200 });
    view->setDelegate(delegate);
    EXPECT_DOUBLE_EQ(view->highlightedAlpha(), 0.87);
    EXPECT_DOUBLE_EQ(view->animationDuration(), 0.3);

    auto& recognizer = *view->touchDownGestureRecognizer();
    ui::TouchSet none;
    // Finger down, then up inside: 1, then 0 with the tap.
    ASSERT_TRUE(harness.touches().tap({ 250, 200 }));
    harness.finishTouches();
    EXPECT_EQ(delegate->states, (std::vector<unsigned> { 1, 0 }));
    EXPECT_EQ(delegate->taps, 1);
    // Just past the duration of 0.3 seconds, so the fade back has ended.
    harness.advance(0.31);
    EXPECT_DOUBLE_EQ(view->presentationAlpha(), 1.0);

    // Dragged: back to full opacity, no tap.
    delegate->states.clear();
    ASSERT_TRUE(harness.touches().drag({ 250, 200 }, { 250, 380 }));
    harness.finishTouches();
    harness.advance(0.31);
    // Only the first and the last state are fixed for a drag; what is reported in between is left
    // open.
    EXPECT_EQ(delegate->states.front(), 1u);
    EXPECT_EQ(delegate->states.back(), 0u);
    EXPECT_EQ(delegate->taps, 1);
    EXPECT_DOUBLE_EQ(view->alpha(), 1.0);
    (void)recognizer;
    (void)none;
}

TEST_F(FrontBaseViewsTest, FooterShowsMoreInAndNeverAReusedTitle)
{
    auto footer = addToWindow(core::make<HVQiPadSectionFrontFooterView>(), { 0, 0, 768, 80 });
    auto opinion = fronts_test::sectionNamed("opinion", "Opinion");
    footer->setSection(opinion.get());
    footer->layoutIfNeeded();
    auto const& text = footer->moreInLabel()->attributedText();
    EXPECT_EQ(text.utf8(), "More in Opinion");
    core::Range run;
    auto const* light = text.attribute(text::attr::Font, 0, &run);
    ASSERT_TRUE(light && light->font());
    EXPECT_EQ(light->font()->pointSize(), 16);
    // "More in " is eight characters with its space, so the light run covers 0 to 7 and the title
    // starts at 8. Position 10 below is therefore inside "Opinion".
    EXPECT_EQ(run, (core::Range { 0, 8 }));
    auto const* colour = text.attribute(text::attr::ForegroundColor, 10);
    ASSERT_TRUE(colour && colour->color());
    EXPECT_EQ(*colour->color(), hvqcolor::applicationTintColor());

    // The text's bottom sits on the middle; the sign's right edge 1 point inside the label.
    auto label = footer->moreInLabel()->frame();
    auto plus = footer->extraPlusImageView()->frame();
    // The footer is 80 points high, which puts its middle at 40.
    EXPECT_NEAR(label.maxY(), 40, 1);
    EXPECT_EQ(plus.maxX(), label.minX() + 1);
    EXPECT_EQ(plus.size, (gfx::Size { 19, 19 }));
    // The sign overlaps the label by a point, so it must be the last subview to be drawn on top.
    EXPECT_EQ(footer->subviews().back().get(), footer->extraPlusImageView().get());

    // Reused for a section without a title: no title, not Opinion's.
    auto untitled = fronts_test::sectionNamed("untitled", "");
    footer->setSection(untitled.get());
    EXPECT_EQ(footer->moreInLabel()->attributedText().length(), 0u);

    // The footer hands its background on to both parts; otherwise they would stand out as patches
    // of another colour.
    footer->setBackgroundColor(gfx::Color::whiteColor());
    EXPECT_EQ(footer->moreInLabel()->backgroundColor(), gfx::Color::whiteColor());
    EXPECT_EQ(footer->extraPlusImageView()->backgroundColor(), gfx::Color::whiteColor());

    auto recognizer = std::make_shared<ui::TapGestureRecognizer>([](ui::GestureRecognizer&) {});
    footer->setTapRecognizer(recognizer);
    // Setting the same recognizer a second time must not attach it twice.
    footer->setTapRecognizer(recognizer);
    EXPECT_EQ(footer->gestureRecognizers().size(), 1u);
}

TEST_F(FrontBaseViewsTest, ExpandedFooterTakesTouchesOnlyNearItsSign)
{
    auto footer = core::make<HVQiPadSectionFrontExpandedFooter>(gfx::Rect { 0, 0, 1024, 300 });
    footer->layoutIfNeeded();
    auto centre = footer->imageView()->center();
    // Half of 1024 by 300.
    EXPECT_EQ(centre, (gfx::Point { 512, 150 }));
    struct Case {
        double dx;
        bool hits;
    };
    // The edge of the touch area lies between 99 and 101 points to either side of the sign's
    // centre: x 413 hits the footer and x 411 does not.
    for (auto c : { Case { -99, true }, Case { -101, false }, Case { 99, true }, Case { 101, false } })
        EXPECT_EQ(footer->hitTest({ centre.x + c.dx, centre.y }, nullptr) == footer.get(), c.hits) << c.dx;
}

TEST_F(FrontBaseViewsTest, ReusableImageViewCentresItsImage)
{
    auto view = core::make<HVQReusableImageView>();
    view->setFrame({ 0, 0, 200, 100 });
    view->layoutIfNeeded();
    // The image view fills the whole cell area, and the content mode keeps the image centred at
    // its own size instead of stretching it.
    EXPECT_EQ(view->imageView()->contentMode(), ui::ContentMode::Center);
    EXPECT_EQ(view->imageView()->frame(), (gfx::Rect { 0, 0, 200, 100 }));
}
