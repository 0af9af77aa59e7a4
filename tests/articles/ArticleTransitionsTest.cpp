/*
 * Checks how the article pager zooms out of a section front's cell and back into it, and how a
 * pinch drives the way back. Some tests run the animator alone on a Stage and read start and end
 * values from the recorded animations. Others push a real pager with show, drive the transition
 * controller's pinch recogniser by hand or with simulated touches, and look at the navigation
 * stack and the front's log. The animator's history is shared, so tests that depend on it clear it
 * first.
 */
#include "ArticleTestSupport.h"
#include "DemoArticles.h"

#include "ads/HVQAdFetcher.h"
#include "analytics/HVQSession.h"
#include "articles/HVQArticleTransitions.h"
#include "articles/HVQiPadMultipleArticlesViewController.h"
#include "comments/HVQCommentsManager.h"
#include "saved/HVQSavedArticleManager.h"

#include "demo/Backend.h"

#include "platform/core/Make.h"
#include "platform/sdk/AdServer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using State = ui::GestureRecognizerState;

// Keeps the names of the delegate calls in the order they arrive. Tests compare the whole log, so
// an extra willReturn fails them just as a lacking didFinishInteractiveTransition does.
class RecordingFront : public HVQArticleSelectionDelegate {
public:
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const&) override
    {
        log.push_back("willReturn");
    }
    void didFinishInteractiveTransition(std::shared_ptr<HVQArticle> const&) override
    {
        log.push_back("didFinishInteractiveTransition");
    }
    std::vector<std::string> log;
};

// Returns a copy of the first recorded change of this property on this view, searching the history
// from its oldest record. An empty result means that no animation touched the property, which
// callers treat as a valid answer and not as a failure.
std::optional<ui::AnimatedChange> changeOf(ui::View const* view, std::string_view property)
{
    for (auto const& record : ui::Animator::shared().history())
        for (auto const& change : record.changes)
            if (change.view.lock().get() == view && change.property == property)
                return change;
    return std::nullopt;
}

class ArticleTransitionsTest : public ArticleTextTest {
protected:
    void SetUp() override
    {
        harness = std::make_unique<ui::testing::Harness>(
            ui::testing::HarnessOptions { .orientation = ui::InterfaceOrientation::Portrait });
        ArticleTextTest::SetUp();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        HVQAdFetcher::resetForTesting();
        // The flag goes on the fetcher after its reset, so pagers in these tests hold articles
        // only. The ad page test switches fetching on again for itself.
        HVQAdFetcher::sharedFetcher().setDisabled(true);
        HVQSession::startNewSession();
        demo = DemoArticles::load();
        articles = demo.swipeArticles(3, section);
        // swipeArticles also fills in section. A fatal failure in SetUp makes the framework skip
        // the test body, so no test runs with a null section.
        ASSERT_TRUE(section);
    }
    void TearDown() override
    {
        // The harness goes first, so its window is gone before the services that the screens use
        // are reset; the base fixture's services come last.
        harness.reset();
        HVQAdFetcher::resetForTesting();
        HVQCommentsManager::resetForTesting();
        HVQSavedArticleManager::resetForTesting();
        ArticleTextTest::TearDown();
    }
    // The pager pushed on a navigation controller that has the front's
    // transition controller as delegate.
    void show()
    {
        std::vector<HVQArticlePagerAsset> assets;
        for (auto const& article : articles)
            assets.push_back({ article, nullptr });
        // Each call builds a new pager and replaces the member. A test that still needs the former
        // one must keep its own pointer, as the wiring test does with first.
        pager = core::make<HVQiPadMultipleArticlesViewController>(
            assets, HVQArticlePagerAsset { articles[0], nullptr }, section, nullptr);
        pager->setMultipleArticlesDelegate(front);
        // Only the first call builds the navigation controller; later ones push onto the same
        // stack, on top of its plain root screen. The delegate is set before the push so that the
        // transition controller hears of the pager being shown.
        if (!navigation) {
            navigation = core::make<ui::NavigationController>(core::make<ui::ViewController>());
            navigation->setDelegate(transitions);
            harness->window().setRootViewController(navigation);
            harness->window().makeKeyAndVisible();
            harness->runUntilIdle();
        }
        navigation->pushViewController(pager, false);
        harness->runUntilIdle();
    }
    // The cast is unchecked and relies on the pinch transition's recogniser really being a pinch
    // recogniser.
    ui::PinchGestureRecognizer& pinch()
    {
        return static_cast<ui::PinchGestureRecognizer&>(*transitions->pinchTransition()->gestureRecognizer());
    }
    // Plays a whole pinch without running the loop between its states. The recogniser is reused
    // and keeps its last scale, so it goes back to 1 before Began, and the new scale is set before
    // Changed so that handlers read the right value. The last state tells a lift (Ended) from an
    // abort (Cancelled).
    void pinchTo(double scale, State last)
    {
        pinch().setScale(1);
        pinch().setState(State::Began);
        pinch().setScale(scale);
        pinch().setState(State::Changed);
        pinch().setState(last);
        harness->runUntilIdle();
    }

    std::unique_ptr<ui::testing::Harness> harness;
    DemoArticles demo;
    std::shared_ptr<HVQSection> section;
    std::vector<std::shared_ptr<HVQArticle>> articles;
    std::shared_ptr<RecordingFront> front = std::make_shared<RecordingFront>();
    // One controller serves the whole test, so its pinch recogniser moves from pager to pager.
    std::shared_ptr<HVQiPadSectionFrontTransitionController> transitions
        = std::make_shared<HVQiPadSectionFrontTransitionController>();
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HVQiPadMultipleArticlesViewController> pager;
};

// A container in the window with two plain screens, for the animator alone.
struct Stage {
    std::shared_ptr<ui::View> container;
    std::shared_ptr<ui::ViewController> from = core::make<ui::ViewController>();
    std::shared_ptr<ui::ViewController> to = core::make<ui::ViewController>();
    // Empty until the context reports the end of the transition, then true for finished and false
    // for given up.
    std::optional<bool> completed;
    std::shared_ptr<ui::TransitionContext> context;

    // Only the from view is put in the container; adding the to view is left to the animator, as
    // the tests check. The completion handler captures this, so a Stage must stay where it was
    // built and outlive its animation.
    Stage(ui::Window& window, gfx::Rect frame, bool cancelled = false)
    {
        container = core::make<ui::View>(window.bounds());
        window.addSubview(container);
        from->view()->setFrame(window.bounds());
        to->view()->setFrame(frame);
        from->view()->setBackgroundColor(gfx::Color::whiteColor());
        to->view()->setBackgroundColor(gfx::Color(0.2, 0.4, 0.7, 1));
        container->addSubview(from->view());
        context = std::make_shared<ui::TransitionContext>(
            ui::TransitionContext::Setup { container, from, to, {}, {}, {}, frame, true, false },
            [this](bool done) { completed = done; });
        // Cancelling comes before the animator starts, so the animation runs to its end but must
        // then report false.
        if (cancelled)
            context->cancelInteractiveTransition();
    }
};

TEST_F(ArticleTransitionsTest, TheZoomKeepsTheOriginsHeightInThePagersShape)
{
    struct Case {
        gfx::Rect origin;
        gfx::Rect destination;
        gfx::Rect adjusted;
    };
    // The height is kept, the width follows the destination's shape, and the horizontal centre
    // stays. In the first case 150 * 768 / 1024 = 112.5, and around the centre at 250 the left
    // edge is 250 - 56.25 = 193.75. A destination without height gives width 0 at the centre, 25,
    // instead of a division by zero.
    std::vector<Case> const cases {
        { { 100, 200, 300, 150 }, { 0, 0, 768, 1024 }, { 193.75, 200, 112.5, 150 } },
        { { 0, 0, 100, 100 }, { 0, 0, 1024, 768 }, { -16.6667, 0, 133.333, 100 } },
        { { 10, 20, 30, 40 }, { 0, 0, 50, 0 }, { 25, 20, 0, 40 } },
    };
    for (auto const& c : cases) {
        auto adjusted = HVQiPadArticleAnimatedTransition::frameAdjustedForAspectRatio(c.origin, c.destination);
        EXPECT_NEAR(adjusted.minX(), c.adjusted.minX(), 1e-3);
        EXPECT_NEAR(adjusted.minY(), c.adjusted.minY(), 1e-3);
        EXPECT_NEAR(adjusted.width(), c.adjusted.width(), 1e-3);
        EXPECT_NEAR(adjusted.height(), c.adjusted.height(), 1e-3);
    }
    auto destination = core::make<ui::View>(gfx::Rect { 0, 0, 768, 1024 });
    // Only an origin shorter than the destination zooms; at 1024, the same height, it already does
    // not.
    for (auto [height, zooms] :
        std::vector<std::pair<double, bool>> { { 150, true }, { 1024, false }, { 1100, false } }) {
        auto origin = core::make<ui::View>(gfx::Rect { 0, 0, 300, height });
        EXPECT_EQ(HVQiPadArticleAnimatedTransition::shouldTransitionFromOriginView(*origin, *destination), zooms)
            << height;
    }
}

TEST_F(ArticleTransitionsTest, ThePushGrowsThePagerOutOfTheCell)
{
    struct Case {
        std::string name;
        std::optional<gfx::Rect> origin;
        gfx::Rect finalFrame;
        gfx::AffineTransform startTransform;
        gfx::Point startCenter;
        gfx::Size startSize;
    };
    gfx::Rect const full { 0, 0, 768, 1024 };
    // From the cell, the pager keeps its full size and is scaled by 112.5 / 768 and 150 / 1024,
    // around the cell's centre at (250, 275). Without a usable cell it grows from size zero at its
    // own centre, and a cell taller than the pager counts as none. A pager without width keeps the
    // identity transform, since its width cannot be divided by.
    std::vector<Case> const cases {
        { "from the cell", gfx::Rect { 100, 200, 300, 150 }, full,
            gfx::AffineTransform::makeScale(112.5 / 768, 150.0 / 1024), { 250, 275 }, { 768, 1024 } },
        { "no cell: from the centre", std::nullopt, full, {}, { 384, 512 }, { 0, 0 } },
        { "a cell taller than the pager", gfx::Rect { 0, 0, 300, 1100 }, full, {}, { 384, 512 }, { 0, 0 } },
        { "a pager without width", gfx::Rect { 100, 200, 300, 150 }, { 0, 0, 0, 1024 }, {}, { 250, 275 }, { 0, 1024 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Animator::shared().clearHistory();
        Stage stage(harness->window(), c.finalFrame);
        HVQiPadArticleAnimatedTransition animator;
        // Operation 1 is the push and 2 the pop.
        animator.setOperation(1);
        if (c.origin)
            animator.setOriginView(core::make<ui::View>(*c.origin));
        auto* newView = stage.to->view().get();
        // The start state is what the animation leaves from.
        std::optional<gfx::AffineTransform> startTransform;
        std::optional<gfx::Point> startCenter;
        std::optional<gfx::Size> startSize;
        animator.animateTransition(*stage.context);
        if (auto t = changeOf(newView, "transform"))
            startTransform = std::get<gfx::AffineTransform>(t->from);
        if (auto center = changeOf(newView, "center"))
            startCenter = std::get<gfx::Point>(center->from);
        if (auto bounds = changeOf(newView, "bounds"))
            startSize = std::get<gfx::Rect>(bounds->from).size;
        harness->runUntilIdle();
        EXPECT_EQ(stage.completed, std::optional<bool>(true));
        // A property without a recorded change falls back to the identity transform or to the
        // view's final value. In the first case the size does not differ from start to end, so 768
        // by 1024 holds whether or not a change was recorded.
        EXPECT_EQ(startTransform.value_or(gfx::AffineTransform {}), c.startTransform);
        EXPECT_EQ(startCenter.value_or(newView->center()), c.startCenter);
        EXPECT_EQ(startSize.value_or(newView->bounds().size), c.startSize);
        EXPECT_TRUE(newView->transform().isIdentity());
        EXPECT_EQ(newView->frame(), c.finalFrame);
        EXPECT_EQ(newView->alpha(), 1);
        EXPECT_EQ(newView->superview(), stage.container.get());
        auto const& history = ui::Animator::shared().history();
        // Two animations belong to a push: one lasting a third of the time, about 0.117 seconds,
        // and one lasting the full 0.35. The assertion stops the test before a shorter history is
        // indexed.
        ASSERT_EQ(history.size(), 2u);
        EXPECT_NEAR(history[0].duration, 0.35 / 3, 1e-9);
        EXPECT_EQ(history[1].duration, 0.35);
        EXPECT_EQ(history[1].options, ui::AnimationOptionBeginFromCurrentState);
        // Without this the container would stay in the window under the next case's stage.
        stage.container->removeFromSuperview();
    }
}

TEST_F(ArticleTransitionsTest, ThePopShrinksAPictureOfThePagerIntoTheCell)
{
    struct Case {
        std::string name;
        std::optional<gfx::Rect> origin;
        bool cancelled;
        gfx::Rect target;
    };
    // The first target is the cell adjusted to the pager's shape, the same numbers as in the
    // aspect ratio test. Without a cell the picture shrinks to nothing at the window's centre,
    // (384, 512). Giving up changes the outcome but not the target.
    std::vector<Case> const cases {
        { "into the cell", gfx::Rect { 100, 200, 300, 150 }, false, { 193.75, 200, 112.5, 150 } },
        { "no cell: into the centre", std::nullopt, false, { 384, 512, 0, 0 } },
        { "given up", gfx::Rect { 100, 200, 300, 150 }, true, { 193.75, 200, 112.5, 150 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Animator::shared().clearHistory();
        Stage stage(harness->window(), harness->window().bounds(), c.cancelled);
        HVQiPadArticleAnimatedTransition animator;
        animator.setOperation(2);
        if (c.origin)
            animator.setOriginView(core::make<ui::View>(*c.origin));
        animator.animateTransition(*stage.context);
        auto snapshots = harness->findAll<ui::ImageView>();
        // Stage's own screens hold no image views and show is not called here, so the single one
        // found must be the picture made by the animator.
        ASSERT_EQ(snapshots.size(), 1u);
        auto snapshot = snapshots.front();
        EXPECT_EQ(snapshot->superview(), stage.container.get());
        // Frame and alpha are read before the loop runs: the view's own values already hold the
        // animation's end state.
        EXPECT_EQ(snapshot->frame(), c.target);
        EXPECT_EQ(snapshot->alpha(), 0);
        harness->runUntilIdle();
        EXPECT_EQ(stage.completed, std::optional<bool>(!c.cancelled));
        EXPECT_FALSE(snapshot->superview());
        // Given up, the pager stays and the front leaves again.
        EXPECT_EQ(stage.from->view()->superview() != nullptr, c.cancelled);
        EXPECT_EQ(stage.to->view()->superview() != nullptr, !c.cancelled);
        stage.container->removeFromSuperview();
    }
}

TEST_F(ArticleTransitionsTest, TheZoomIsPicturedHalfWay)
{
    show();
    // Timed mode lets the clock stop part way through an animation, which the half-way pictures
    // need.
    ui::Animator::shared().setMode(ui::AnimationMode::Timed);
    for (int operation : { 1, 2 }) {
        Stage stage(harness->window(), harness->window().bounds());
        stage.from->view()->setBackgroundColor(gfx::Color(0.93, 0.93, 0.9, 1));
        // The pager's picture stands in for the page in both directions.
        auto picture = core::make<ui::ImageView>(harness->window().bounds());
        if (auto image = ui::Renderer::renderView(*navigation->view()); image.ok())
            picture->setImage(image.value());
        (operation == 1 ? stage.to : stage.from)->view()->addSubview(picture);
        HVQiPadArticleAnimatedTransition animator;
        animator.setOperation(operation);
        animator.setOriginView(core::make<ui::View>(gfx::Rect { 60, 300, 320, 220 }));
        // The navigation controller's view is in the same window and must not cover the stage in
        // the written picture.
        harness->window().bringSubviewToFront(stage.container.get());
        animator.animateTransition(*stage.context);
        harness->advance(0.35 / 2); // half way through the transition
        // Only the writing is checked, not the pixels; the files are there to be looked at.
        ASSERT_TRUE(harness->writePNG(operation == 1 ? "zoom-push-half-way" : "zoom-pop-half-way").ok());
        ASSERT_TRUE(harness->runUntil([&] { return stage.completed.has_value(); }));
        EXPECT_TRUE(*stage.completed);
        stage.container->removeFromSuperview();
    }
}

TEST_F(ArticleTransitionsTest, ThePinchIsWiredToEveryPagerShownAndTakesOverItsOwn)
{
    show();
    // Holding the first pager here keeps it and its view alive after it is popped, so its
    // recognisers can still be examined below.
    auto first = pager;
    auto pinchTransition = transitions->pinchTransition();
    EXPECT_EQ(pinchTransition->wiredViewController(), first);
    EXPECT_EQ(pinchTransition->parentNavigationController(), navigation);
    EXPECT_EQ(pinchTransition->delegate(), first);
    EXPECT_EQ(pinch().view(), first->view().get());
    EXPECT_EQ(pinch().delegate(), first);
    // The pager's own pinch is switched off, so two recognisers do not answer the same fingers.
    EXPECT_FALSE(first->pinchGestureRecognizer()->isEnabled());

    first->backButtonTapped();
    harness->runUntilIdle();
    show();
    EXPECT_EQ(pinchTransition->wiredViewController(), pager);
    EXPECT_EQ(pinch().view(), pager->view().get());
    // Wiring the second pager must also take the recogniser off the first one's view, not just add
    // it to the new view.
    auto const& left = first->view()->gestureRecognizers();
    EXPECT_TRUE(std::none_of(left.begin(), left.end(), [&](auto const& g) { return g.get() == &pinch(); }));
}

TEST_F(ArticleTransitionsTest, TheZoomIsHandedOutOnlyWhilePinching)
{
    show();
    // A reference to the controller's one animator, so the operation and origin read at the end
    // are those set by the latest request.
    auto const& animator = *transitions->animationController();
    // No interaction controller means the transition plays by itself, as it should after a tap on
    // the back button. Only the interactive flag changes the answer.
    EXPECT_FALSE(
        transitions->interactionControllerForAnimationController(*navigation, *transitions->animationController()));
    transitions->pinchTransition()->setInteractive(true);
    EXPECT_EQ(
        transitions->interactionControllerForAnimationController(*navigation, *transitions->animationController()),
        transitions->pinchTransition());
    transitions->pinchTransition()->setInteractive(false);

    // Pushes from screens that are not fronts keep the standard slide; pops
    // from the pager zoom, with no cell to go to here.
    auto other = core::make<ui::ViewController>();
    EXPECT_FALSE(transitions->animationControllerForOperation(
        *navigation, ui::NavigationControllerOperation::Push, *pager, *other));
    EXPECT_EQ(transitions->animationControllerForOperation(
                  *navigation, ui::NavigationControllerOperation::Pop, *pager, *other),
        transitions->animationController());
    // These two hold only after the pop request above, which sets up the shared animator again.
    EXPECT_EQ(animator.operation(), 2);
    EXPECT_FALSE(animator.originView());
}

TEST_F(ArticleTransitionsTest, ThePinchFinishesPastAQuarterAndOnlyWhenLifted)
{
    struct Case {
        double scale;
        State last;
        bool closes;
    };
    // Closing is measured as 1 - scale: 0.7 is 0.3 closed and passes a quarter, 0.8 is only 0.2. A
    // cancelled pinch never closes the pager, even at one half, and neither do fingers moving
    // apart.
    std::vector<Case> const cases {
        { 0.7, State::Ended, true },
        { 0.8, State::Ended, false },
        { 0.5, State::Cancelled, false },
        { 1.3, State::Ended, false },
    };
    show();
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << (c.last == State::Ended ? " lifted" : " cancelled"));
        // A case that closed the pager leaves only the root screen, so a new pager is pushed for
        // the next one.
        if (navigation->viewControllers().size() < 2)
            show();
        // Cleared after show, so the log holds only what this pinch caused.
        front->log.clear();
        pinchTo(c.scale, c.last);
        EXPECT_FALSE(transitions->pinchTransition()->isInteractive());
        EXPECT_EQ(navigation->viewControllers().size(), c.closes ? 1u : 2u);
        EXPECT_EQ(navigation->topViewController() == pager, !c.closes);
        EXPECT_EQ(pager->view()->window() != nullptr, !c.closes);
        EXPECT_EQ(front->log,
            c.closes ? std::vector<std::string> { "didFinishInteractiveTransition" } : std::vector<std::string> {});
    }
}

// While the fingers move, the picture of the pager shrinks and fades by as
// much as they closed (the zoom's ease in and out); lifted short of a
// quarter it grows back and the pager stays, lifted past it the pop ends.
TEST_F(ArticleTransitionsTest, ThePictureFollowsThePinchingFingers)
{
    struct Step {
        double scale;
        double alpha; // 1 - eased(1 - scale)
    };
    // The easing is 2t² up to half way, with t = 1 - scale: at 0.6, t is 0.4 and alpha is 1 - 0.32
    // = 0.68. At 1.2, t would be negative and counts as 0, so the picture is whole again. Going on
    // to 0.75 afterwards shows that progress can run both ways within one pinch.
    std::vector<Step> const steps { { 0.9, 0.98 }, { 0.8, 0.92 }, { 0.6, 0.68 }, { 1.2, 1 }, { 0.75, 0.875 } };
    show();
    // The order matters: 0.75 is exactly a quarter closed, which is not enough, so the pager stays
    // and serves the second round. Lifting at 0.6 closes it, and nothing can be pinched after
    // that.
    for (double lift : { 0.75, 0.6 }) {
        SCOPED_TRACE(lift);
        ui::Animator::shared().clearHistory();
        pinch().setScale(1);
        pinch().setState(State::Began);
        harness->runUntilIdle();
        std::optional<ui::AnimatedChange> fade;
        // Finds the picture by its fade to 0, the last such change winning. The property is tested
        // first because std::get throws when the variant holds something other than a double.
        for (auto const& record : ui::Animator::shared().history())
            for (auto const& change : record.changes)
                if (change.property == "alpha" && std::get<double>(change.to) == 0)
                    fade = change;
        ASSERT_TRUE(fade);
        // The history refers to the view weakly; this pointer keeps the picture alive, so its
        // removal can be checked after the lift.
        auto picture = fade->view.lock();
        ASSERT_TRUE(picture);
        gfx::Rect const full = picture->presentationBounds();
        for (auto const& step : steps) {
            pinch().setScale(step.scale);
            pinch().setState(State::Changed);
            harness->runUntilIdle();
            // Presentation values give what is on screen at this moment, while the view's own
            // alpha already stands at its end value.
            EXPECT_NEAR(picture->presentationAlpha(), step.alpha, 1e-6) << step.scale;
            EXPECT_LE(picture->presentationBounds().width(), full.width());
            EXPECT_EQ(picture->presentationBounds().width() < full.width(), step.scale < 1) << step.scale;
            EXPECT_TRUE(picture->superview());
            if (step.scale == 0.6 && lift == 0.75) {
                ASSERT_TRUE(harness->writePNG("pinch-followed-to-60-percent").ok());
            }
        }
        pinch().setScale(lift);
        pinch().setState(State::Changed);
        pinch().setState(State::Ended);
        harness->runUntilIdle();
        // The picture is temporary and goes both when the pop ends and when the pager stays.
        EXPECT_FALSE(picture->superview());
        bool const closes = lift < 0.75;
        EXPECT_EQ(navigation->viewControllers().size(), closes ? 1u : 2u);
        EXPECT_EQ(pager->view()->window() != nullptr, !closes);
        if (!closes) {
            // A pinch that was given up must not leave the pager partly faded.
            EXPECT_EQ(pager->view()->presentationAlpha(), 1);
        }
    }
}

TEST_F(ArticleTransitionsTest, FingersPinchingThePagerCloseIt)
{
    show();
    // Goes through real touch handling instead of setting states by hand. Fingers moving from 400
    // apart to 120 make a scale of about 0.3, far past the quarter needed.
    ASSERT_TRUE(harness->touches().pinch({ 384, 600 }, 400, 120).ok());
    ASSERT_TRUE(harness->finishTouches());
    harness->runUntilIdle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(front->log, std::vector<std::string> { "didFinishInteractiveTransition" });
}

TEST_F(ArticleTransitionsTest, OnAnAdPageThePinchClosesAtOnceWithoutFollowing)
{
    demo::Backend adServer { demo::Backend::Options { .seed = 1 } };
    ASSERT_TRUE(adServer.start(0).ok());
    // The address is set before fetching is switched on and the pager is shown, so the ad requests
    // go to the local server.
    sdk::AdServer::setBaseURL(adServer.baseURL());
    HVQAdFetcher::sharedFetcher().setDisabled(false);
    show();
    // The swipe has to wait for the interstitial, since without it there is no ad page to land on.
    ASSERT_TRUE(harness->runUntil([&] { return pager->interstitialPresenter() != nullptr; }))
        << "no interstitial after " << adServer.requests().size() << " requests to the ad server";
    ASSERT_TRUE(harness->touches().swipe(ui::testing::SwipeDirection::Left, { 384, 600 }));
    ASSERT_TRUE(harness->finishTouches());
    // The current page is only read once scrolling has come to rest.
    ASSERT_TRUE(harness->runUntil([&] { return !pager->scrollView().isDecelerating(); }));
    harness->runUntilIdle();
    ASSERT_TRUE(pager->currentAssetIsAd());

    pinch().setScale(1);
    pinch().setState(State::Began);
    harness->runUntilIdle();
    // Began alone closes nothing; the first movement below does.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    pinch().setScale(0.95);
    pinch().setState(State::Changed);
    harness->runUntilIdle();
    // A scale of 0.95 is far short of a quarter, yet the pager closes without a lift. The
    // recogniser is disabled, so the rest of the gesture has no effect, and the front gets no
    // didFinishInteractiveTransition because no interactive transition took place.
    EXPECT_FALSE(pinch().isEnabled());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_TRUE(front->log.empty());
    // The fixture's TearDown does not reset the ad server's address, so the test does it itself.
    sdk::AdServer::resetForTesting();
}

}
