/*
 * Checks that an animation block sets model values at once, while presentation values and
 * completions follow the harness's run loop and clock. Each test puts views in the harness window,
 * changes them inside a block, then drains the loop with runUntilIdle or steps time with advance.
 * Tests that look at values part way, or at an interruption, ask for Timed mode. Completions write
 * to locals captured by reference, so each test lets them run before it returns.
 */
#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(Animation, ImmediateModelValuesAndACompletionOnTheNextTurn)
{
    ui::testing::Harness h;
    auto v = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    h.window().addSubview(v);
    std::vector<bool> completions;
    View::animate(
        0.3,
        [&] {
            v->setFrame({ 100, 0, 10, 10 });
            v->setAlpha(0.5);
        },
        [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(v->frame().origin.x, 100); // at once
    EXPECT_TRUE(completions.empty()); // never inside animate
    h.runUntilIdle();
    EXPECT_EQ(completions, (std::vector<bool> { true }));
    // Duration zero still completes on a later turn.
    View::animate(
        0, [] {}, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(completions.size(), 1u);
    h.runUntilIdle();
    EXPECT_EQ(completions.size(), 2u);
    auto const& history = Animator::shared().history();
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].duration, 0.3);
    // Properties are listed in the order they were set. The frame moved from x 0 to x 100 with its
    // size unchanged, so it counts as a change of center alone.
    EXPECT_EQ(history[0].properties(), (std::vector<std::string> { "center", "alpha" }));
}

TEST(Animation, TimedPresentationValuesMoveOnTheClock)
{
    ui::testing::Harness h({ .animationMode = AnimationMode::Timed });
    auto v = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    h.window().addSubview(v);
    bool done = false;
    View::animate(
        1, 0.5, AnimationOptionCurveLinear,
        [&] {
            v->setCenter({ 105, 5 });
        },
        [&](bool f) { done = f; });
    EXPECT_EQ(v->center().x, 105);
    EXPECT_EQ(v->presentationCenter().x, 5); // in the delay
    // The 0.5 delay uses up half of this second, which leaves half of the duration: 5 + 0.5 * 100
    // = 55.
    h.advance(1);
    EXPECT_NEAR(v->presentationCenter().x, 55, 1e-6); // half way, linear
    EXPECT_FALSE(done);
    // 1.6 seconds in total, past the 1.5 of delay and duration together.
    h.advance(0.6);
    EXPECT_TRUE(done);
    EXPECT_EQ(v->presentationCenter().x, 105);
}

TEST(Animation, LeavingTheWindowCompletesWithFalse)
{
    ui::testing::Harness h({ .animationMode = AnimationMode::Timed });
    auto v = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    h.window().addSubview(v);
    std::optional<bool> finished;
    View::animate(
        2, [&] { v->setAlpha(0); }, [&](bool f) { finished = f; });
    v->removeFromSuperview();
    // Tests that the optional is still empty, so no completion has run yet; the false value itself
    // is checked below.
    EXPECT_FALSE(finished);
    h.runUntilIdle();
    EXPECT_EQ(finished, false);
}

TEST(Animation, OneViewLeavingStopsOnlyItsOwnChangesOfTheBlock)
{
    ui::testing::Harness h({ .animationMode = AnimationMode::Timed });
    auto leaving = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    auto staying = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    h.window().addSubview(leaving);
    h.window().addSubview(staying);
    std::optional<bool> finished;
    View::animate(
        1, 0, AnimationOptionCurveLinear,
        [&] {
            leaving->setAlpha(0);
            staying->setCenter({ 105, 5 });
        },
        [&](bool f) { finished = f; });
    // Two steps of 0.25 bring the staying view to half of its path, with the removal between them.
    h.advance(0.25);
    leaving->removeFromSuperview();
    h.advance(0.25);
    EXPECT_FALSE(finished) << "the other view still moves";
    EXPECT_NEAR(staying->presentationCenter().x, 55, 1e-6);
    h.advance(0.6);
    EXPECT_EQ(finished, false) << "at the end, as interrupted";
    EXPECT_EQ(staying->presentationCenter().x, 105);
}

TEST(Animation, WithoutAnimationAndTransactions)
{
    ui::testing::Harness h;
    auto v = core::make<View>(gfx::Rect { 0, 0, 10, 10 });
    View::animate(0.3, [&] { View::performWithoutAnimation([&] { v->setAlpha(0.2); }); });
    // The block itself is still recorded, only without the alpha change.
    EXPECT_TRUE(Animator::shared().history().back().changes.empty());
    bool committed = false;
    Transaction::begin();
    Transaction::setCompletionBlock([&] { committed = true; });
    v->setAlpha(1);
    Transaction::commit();
    EXPECT_FALSE(committed);
    h.runUntilIdle();
    EXPECT_TRUE(committed);
}
