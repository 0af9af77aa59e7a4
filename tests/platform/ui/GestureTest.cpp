/*
 * Plays scripted touches into a harness window and checks what gesture recognizers make of them:
 * their state histories, how often their actions fire, the values they report and which touches
 * the view underneath still receives. The recognizer tests build a Fixture, attach recognizers to
 * its logging view, run a script through the harness, finish the touches and only then read
 * results. Where a recognizer waits for another one or for time to pass, the harness clock is
 * advanced before the final checks. The closing test covers the scripts themselves and the input
 * they refuse.
 */
#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ui;
using S = GestureRecognizerState;

namespace {

// Consecutive moves collapse into one "moved", so an expected log doesn't depend on how many
// samples a drag is split into.
struct TouchLog : View {
    using View::View;
    std::vector<std::string> phases;
    void touchesBegan(TouchSet const&, Event*) override { phases.push_back("began"); }
    void touchesMoved(TouchSet const&, Event*) override
    {
        // The empty check comes first because back() on an empty vector is undefined behaviour.
        if (phases.empty() || phases.back() != "moved")
            phases.push_back("moved");
    }
    void touchesEnded(TouchSet const&, Event*) override { phases.push_back("ended"); }
    void touchesCancelled(TouchSet const&, Event*) override { phases.push_back("cancelled"); }
};

// The view covers 100 to 500 on both axes of the window, so the window point (300, 300) used by
// many tests is its centre, (200, 200) in its own coordinates.
struct Fixture {
    ui::testing::Harness h;
    std::shared_ptr<TouchLog> view;
    Fixture()
    {
        view = core::make<TouchLog>(gfx::Rect { 100, 100, 400, 400 });
        h.window().addSubview(view);
    }
    // The action captures the counter's address, so the counter must stay alive as long as touches
    // can still fire it. With null the recognizer runs as usual and nothing is counted.
    template<typename R> std::shared_ptr<R> add(int* actions = nullptr)
    {
        auto r = core::make<R>([actions](GestureRecognizer&) {
            if (actions)
                ++*actions;
        });
        view->addGestureRecognizer(r);
        return r;
    }
};

}

TEST(GestureRecognizer, StateSequencesFollowThePlatform)
{
    // One row per scenario: make attaches the recognizer, touch plays the script, and states is
    // the full expected history in order. actions is the number of action calls, which can be more
    // than one for a single gesture.
    struct Case {
        char const* name;
        std::function<std::shared_ptr<GestureRecognizer>(Fixture&, int*)> make;
        std::function<void(ui::testing::TouchScript&)> touch;
        std::vector<S> states;
        int actions;
    };
    // The touch lambdas hold this point by reference, so it has to outlive the table.
    gfx::Point p { 300, 300 };
    std::vector<Case> cases = {
        { "tap", [](Fixture& f, int* a) { return f.add<TapGestureRecognizer>(a); },
            [&](auto& t) { ASSERT_TRUE(t.tap(p)); }, { S::Recognized }, 1 },
        { "tap that moves", [](Fixture& f, int* a) { return f.add<TapGestureRecognizer>(a); },
            [&](auto& t) {
                // Two steps of 10 points each: moving 20 points in all is too far for a tap, and a
                // failure sends no action.
                ASSERT_TRUE(t.drag(p, { 320, 300 }, 0.1, 2));
            },
            { S::Failed }, 0 },
        { "long press held", [](Fixture& f, int* a) { return f.add<LongPressGestureRecognizer>(a); },
            [&](auto& t) { ASSERT_TRUE(t.longPress(p, 0.8)); }, { S::Began, S::Ended }, 2 },
        { "long press let go early", [](Fixture& f, int* a) { return f.add<LongPressGestureRecognizer>(a); },
            [&](auto& t) { ASSERT_TRUE(t.longPress(p, 0.3)); }, { S::Failed }, 0 },
        { "pan", [](Fixture& f, int* a) { return f.add<PanGestureRecognizer>(a); },
            [&](auto& t) {
                // Four steps of 25 points give Began for the first and Changed for the other
                // three, then the lift gives Ended. Repeated Changed states are recorded
                // separately and each sends an action: 1 + 3 + 1 = 5.
                ASSERT_TRUE(t.drag(p, { 300, 400 }, 0.4, 4));
            },
            { S::Began, S::Changed, S::Changed, S::Changed, S::Ended }, 5 },
        { "pan too short", [](Fixture& f, int* a) { return f.add<PanGestureRecognizer>(a); },
            [&](auto& t) {
                // 5 points in all is too little for a pan to begin, so the history has Failed
                // alone, without a Began before it.
                ASSERT_TRUE(t.drag(p, { 305, 300 }, 0.1, 2));
            },
            { S::Failed }, 0 },
        { "pinch", [](Fixture& f, int* a) { return f.add<PinchGestureRecognizer>(a); },
            [&](auto& t) { ASSERT_TRUE(t.pinch(p, 200, 100, 0.3, 3)); }, { S::Began, S::Changed, S::Changed, S::Ended },
            4 },
        { "swipe left",
            [](Fixture& f, int* a) {
                auto s = f.add<SwipeGestureRecognizer>(a);
                s->setDirection(SwipeDirectionLeft);
                return s;
            },
            [&](auto& t) { ASSERT_TRUE(t.swipe(ui::testing::SwipeDirection::Left, p)); }, { S::Recognized }, 1 },
        { "swipe the other way",
            [](Fixture& f, int* a) {
                auto s = f.add<SwipeGestureRecognizer>(a);
                s->setDirection(SwipeDirectionLeft);
                return s;
            },
            [&](auto& t) { ASSERT_TRUE(t.swipe(ui::testing::SwipeDirection::Right, p)); }, { S::Failed }, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window, view and recognizer for each row keeps histories and competing
        // recognizers from leaking into the next one.
        Fixture f;
        int actions = 0;
        auto r = c.make(f, &actions);
        // An ASSERT inside the lambda returns from the lambda only, so after a refused script the
        // checks below still run for that row.
        c.touch(f.h.touches());
        ASSERT_TRUE(f.h.finishTouches());
        f.h.advance(1);
        // The history outlives the reset to Possible, and that reset is not itself an entry in it.
        // This is why both the history and the current state can be checked here.
        EXPECT_EQ(r->stateHistory(), c.states);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(r->state(), S::Possible); // reset once the touches ended
    }
}

TEST(GestureRecognizer, ReportsTranslationVelocityAndScale)
{
    Fixture f;
    gfx::Point translation, velocity;
    auto pan = f.add<PanGestureRecognizer>();
    // This target is added beside the one given at construction, which does nothing without a
    // counter. Each action overwrites both values, so the checks below see those of the last
    // action.
    pan->addTarget([&](GestureRecognizer& r) {
        auto& p = static_cast<PanGestureRecognizer&>(r);
        translation = p.translationInView(f.view.get());
        velocity = p.velocityInView(f.view.get());
    });
    // Five steps of 20 points, 0.1 s apart. The translation counts from the touch-down point and
    // not from where the pan was recognized, hence the full 100 points.
    ASSERT_TRUE(f.h.touches().drag({ 200, 200 }, { 200, 300 }, 0.5, 5));
    f.h.finishTouches();
    EXPECT_EQ(translation, (gfx::Point { 0, 100 }));
    EXPECT_NEAR(velocity.y, 200, 1e-3); // 20 points in the last 0.1 s

    // A second fixture, so that the pan above can't compete with the pinch for the same touches.
    Fixture g;
    double scale = 0;
    auto pinch = g.add<PinchGestureRecognizer>();
    pinch->addTarget([&](GestureRecognizer& r) { scale = static_cast<PinchGestureRecognizer&>(r).scale(); });
    // The two fingers go from 300 to 150 points apart, and 150 / 300 gives the scale of 0.5.
    ASSERT_TRUE(g.h.touches().pinch({ 300, 300 }, 300, 150, 0.4, 4));
    g.h.finishTouches();
    EXPECT_NEAR(scale, 0.5, 1e-9);
}

TEST(GestureRecognizer, RecognizingCancelsTheViewsTouchesUnlessToldNotTo)
{
    Fixture f;
    auto tap = f.add<TapGestureRecognizer>();
    ASSERT_TRUE(f.h.touches().tap({ 300, 300 }));
    f.h.finishTouches();
    // The tap is recognized at the lift, so the view is told "cancelled" in place of "ended",
    // never both.
    EXPECT_EQ(f.view->phases, (std::vector<std::string> { "began", "cancelled" }));

    Fixture g;
    auto keep = g.add<TapGestureRecognizer>();
    keep->setCancelsTouchesInView(false);
    ASSERT_TRUE(g.h.touches().tap({ 300, 300 }));
    g.h.finishTouches();
    EXPECT_EQ(g.view->phases, (std::vector<std::string> { "began", "ended" }));
}

TEST(GestureRecognizer, ATapThatRequiresADoubleTapToFailWaitsForIt)
{
    for (bool twice : { false, true }) {
        SCOPED_TRACE(twice ? "double tap" : "single tap");
        Fixture f;
        int singles = 0, doubles = 0;
        auto single = f.add<TapGestureRecognizer>(&singles);
        auto dbl = f.add<TapGestureRecognizer>(&doubles);
        dbl->setNumberOfTapsRequired(2);
        // The receiver waits for the argument: single may act only once dbl has failed.
        single->requireGestureRecognizerToFail(dbl);
        if (twice)
            ASSERT_TRUE(f.h.touches().doubleTap({ 300, 300 }));
        else
            ASSERT_TRUE(f.h.touches().tap({ 300, 300 }));
        f.h.finishTouches();
        EXPECT_EQ(singles, 0); // held while the double tap may still come
        // Half a second outlasts the wait for a second tap. After one tap dbl then fails and
        // single fires; after two, dbl has been recognized and single fails.
        f.h.advance(0.5);
        EXPECT_EQ(singles, twice ? 0 : 1);
        EXPECT_EQ(doubles, twice ? 1 : 0);
        EXPECT_EQ(single->stateHistory(), (std::vector<S> { twice ? S::Failed : S::Recognized }));
    }
}

TEST(GestureRecognizer, ATapThatRequiresALongPressToFailFailsOnceThePressIsHeld)
{
    // A press that lets others go on, as a text view's link press does: only
    // the tap's wait for it keeps the held finger from also being a tap.
    struct Permissive : LongPressGestureRecognizer {
        using LongPressGestureRecognizer::LongPressGestureRecognizer;
        // With the default answer the press could itself stop the tap, and the test would pass
        // even if the failure requirement did nothing.
        bool canPreventGestureRecognizer(GestureRecognizer const&) const override { return false; }
    };
    // held: seconds the finger stays down.
    for (double held : { 0.1, 0.8 }) {
        // 0.1 and 0.8 lie on either side of the minimum press duration, which is read from the
        // recognizer below so that the expectation follows its default.
        SCOPED_TRACE(held);
        Fixture f;
        int taps = 0, presses = 0;
        auto tap = f.add<TapGestureRecognizer>(&taps);
        auto press = f.add<Permissive>(&presses);
        tap->requireGestureRecognizerToFail(press);
        ASSERT_TRUE(f.h.touches().longPress({ 300, 300 }, held));
        f.h.finishTouches();
        f.h.advance(0.5);
        bool const pressed = held > press->minimumPressDuration();
        EXPECT_EQ(taps, pressed ? 0 : 1) << "a lift after the press began is no tap";
        // Only whether it fired is compared, as a held press sends one action for Began and
        // another for Ended.
        EXPECT_EQ(presses > 0, pressed);
        EXPECT_EQ(tap->stateHistory(), (std::vector<S> { pressed ? S::Failed : S::Recognized }));
    }
}

TEST(GestureRecognizer, TheInnerRecognizerWinsUnlessSimultaneityIsAllowed)
{
    struct Both : GestureRecognizerDelegate {
        bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override
        {
            return true;
        }
    };
    for (bool simultaneous : { false, true }) {
        Fixture f;
        int outer = 0, inner = 0;
        auto outerTap = f.add<TapGestureRecognizer>(&outer);
        // The child covers 200 to 300 in the window, so the tap at (250, 250) falls inside both
        // views and reaches both recognizers.
        auto child = core::make<View>(gfx::Rect { 100, 100, 100, 100 });
        f.view->addSubview(child);
        auto innerTap = core::make<TapGestureRecognizer>([&](GestureRecognizer&) { ++inner; });
        child->addGestureRecognizer(innerTap);
        auto both = std::make_shared<Both>();
        // Only the inner recognizer gets the delegate: consent from one side of the pair is enough
        // for both to fire.
        if (simultaneous)
            innerTap->setDelegate(both);
        ASSERT_TRUE(f.h.touches().tap({ 250, 250 }));
        f.h.finishTouches();
        EXPECT_EQ(inner, 1);
        EXPECT_EQ(outer, simultaneous ? 1 : 0);
    }
}

TEST(GestureRecognizer, AControlWinsASingleTapOverItsSuperviewsRecognizer)
{
    Fixture f;
    int taps = 0, presses = 0, downs = 0;
    auto tap = f.add<TapGestureRecognizer>(&taps);
    auto button = Button::buttonWithType(ButtonType::System);
    // In the window the button spans 150 to 270 across and 150 to 194 down, centre (210, 172). The
    // later tap at (400, 400) is outside it but still inside the view.
    button->setFrame({ 50, 50, 120, 44 });
    button->setTitle("Press", ControlStateNormal);
    button->addTarget([&](Control&, Event*) { ++presses; }, ControlEventTouchUpInside);
    button->addTarget([&](Control&, Event*) { ++downs; }, ControlEventTouchDown);
    f.view->addSubview(button);
    auto center = f.h.centerOf(*button);
    ASSERT_TRUE(f.h.touches().tap(center));
    f.h.finishTouches();
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(taps, 0);
    // Beside the button, the recognizer has the tap.
    ASSERT_TRUE(f.h.touches().tap({ 400, 400 }));
    f.h.finishTouches();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(presses, 1);
    // A double-tap recognizer above is not kept off the button.
    auto dbl = f.add<TapGestureRecognizer>();
    dbl->setNumberOfTapsRequired(2);
    ASSERT_TRUE(f.h.touches().tap(center));
    f.h.finishTouches();
    // The clock passes the wait for a second tap, so the press count is read after the double tap
    // has had its chance to interfere.
    f.h.advance(1);
    EXPECT_EQ(presses, 2);
}

TEST(GestureRecognizer, SubclassesDriveTheStateMachineThemselves)
{
    // A touch-down recognizer: Began at the first touch, Ended inside, Failed outside.
    struct TouchDown : GestureRecognizer {
        using GestureRecognizer::GestureRecognizer;
        void touchesBegan(TouchSet const&, Event*) override { setState(S::Began); }
        void touchesMoved(TouchSet const&, Event*) override { setState(S::Cancelled); }
        void touchesEnded(TouchSet const& t, Event*) override
        {
            // The touch is converted to the view's own coordinates before it is compared with
            // bounds: (300, 300) in the window becomes (200, 200), inside 400 by 400.
            bool inside = view()->bounds().contains(t.front()->locationInView(view()));
            setState(inside ? S::Ended : S::Failed);
        }
    };
    Fixture f;
    int actions = 0;
    auto r = f.add<TouchDown>(&actions);
    ASSERT_TRUE(f.h.touches().tap({ 300, 300 }));
    f.h.finishTouches();
    EXPECT_EQ(r->stateHistory(), (std::vector<S> { S::Began, S::Ended }));
    EXPECT_EQ(actions, 2);
    // A single step gives one move, which cancels. The lift that follows adds no entry because the
    // recognizer is already finished, and the history carries on from the first tap.
    ASSERT_TRUE(f.h.touches().drag({ 300, 300 }, { 310, 300 }, 0.1, 1));
    f.h.finishTouches();
    EXPECT_EQ(r->stateHistory(), (std::vector<S> { S::Began, S::Ended, S::Began, S::Cancelled }));
}

TEST(TouchScript, RefusesPointsOutsideTheWindow)
{
    ui::testing::Harness h;
    auto outside = h.touches().tap({ 2000, 10 });
    ASSERT_FALSE(outside);
    EXPECT_TRUE(outside.error().is(ui::testing::TouchScriptErrorDomain, ui::testing::TouchScriptErrorOutsideWindow));
    // The end point is checked as well as the start: (10, 10) is fine here but y = -5 is not.
    EXPECT_FALSE(h.touches().drag({ 10, 10 }, { 10, -5 }));
    EXPECT_FALSE(h.touches().drag({ 10, 10 }, { 20, 20 }, -1));
    // NaN compares false with everything, so a test for "less than 0 or greater than the width"
    // alone would let it through.
    EXPECT_FALSE(h.touches().tap({ std::nan(""), 3 }));
}
