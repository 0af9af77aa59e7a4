/*
 * Builds constraints by hand and from visual format strings, solves them and compares the
 * resulting frames. The fixture holds a 400 by 300 root with one child whose frame is left to
 * constraints. Its activate() solves at once, without a window, while the last test lets the
 * harness run the normal layout pass. Constraints stay active until they are deactivated, so tests
 * that solve more than once must remove those that would contradict the next set.
 */
#include "platform/ui/LayoutConstraint.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using A = LayoutAttribute;
using R = LayoutRelation;

namespace {

class LayoutConstraintTest : public ::testing::Test {
protected:
    ui::testing::Harness h;
    std::shared_ptr<View> root = core::make<View>(gfx::Rect { 0, 0, 400, 300 });
    std::shared_ptr<View> child = core::make<View>(gfx::Rect { 5, 5, 20, 20 });
    void SetUp() override
    {
        root->addSubview(child);
        // Otherwise the child's starting frame would be turned into constraints of its own and
        // compete with those under test.
        child->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    void activate(std::vector<std::shared_ptr<LayoutConstraint>> constraints)
    {
        LayoutConstraint::activateConstraints(constraints);
        LayoutEngine::layout(*root);
    }
};

// Compares within a thousandth of a point, as solved values are floating-point and need not be
// exact.
void expectFrame(View const& view, gfx::Rect expected)
{
    auto f = view.frame();
    EXPECT_NEAR(f.origin.x, expected.origin.x, 1e-3);
    EXPECT_NEAR(f.origin.y, expected.origin.y, 1e-3);
    EXPECT_NEAR(f.size.width, expected.size.width, 1e-3);
    EXPECT_NEAR(f.size.height, expected.size.height, 1e-3);
}

}

TEST_F(LayoutConstraintTest, AFooterPinnedByVisualFormatSitsAtTheBottom)
{
    auto horizontal = LayoutConstraint::constraintsWithVisualFormat("H:|[footer]|", { { "footer", child } });
    auto vertical = LayoutConstraint::constraintsWithVisualFormat("V:[footer]|", { { "footer", child } });
    ASSERT_TRUE(horizontal);
    ASSERT_TRUE(vertical);
    // One constraint per "|" that touches the view: two for both side edges, but a single one
    // vertically, where only the bottom is pinned. The height has to be added by hand.
    EXPECT_EQ(horizontal.value().size(), 2u);
    EXPECT_EQ(vertical.value().size(), 1u);
    auto constraints = horizontal.value();
    constraints.insert(constraints.end(), vertical.value().begin(), vertical.value().end());
    constraints.push_back(LayoutConstraint::make(child, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1, 44));
    activate(constraints);
    // The bottom edge is at 300, so a height of 44 puts the top at 300 - 44 = 256.
    expectFrame(*child, { 0, 256, 400, 44 });

    // Margins and a resized superview.
    root->setFrame({ 0, 0, 600, 500 });
    // The constraints are still active, so solving again is enough: the top moves to 500 - 44 =
    // 456 and the width follows to 600.
    LayoutEngine::layout(*root);
    expectFrame(*child, { 0, 456, 600, 44 });
    // The format names b but the map has only a, which yields a failed result and no partial list.
    EXPECT_FALSE(LayoutConstraint::constraintsWithVisualFormat("H:[a]-[b]", { { "a", child } }));
    auto margins = LayoutConstraint::constraintsWithVisualFormat("H:|-8-[footer]-12-|", { { "footer", child } });
    ASSERT_TRUE(margins);
    // The old pair pins both edges with no margin and would contradict the new one. The bottom and
    // height constraints stay active, so only x and width change: 600 - 8 - 12 = 580.
    LayoutConstraint::deactivateConstraints(horizontal.value());
    activate(margins.value());
    expectFrame(*child, { 8, 456, 580, 44 });
}

TEST_F(LayoutConstraintTest, CentredFixedSizeAndPrioritiesAndInequalities)
{
    struct Row {
        char const* name;
        std::vector<std::shared_ptr<LayoutConstraint>> constraints;
        gfx::Rect expected;
    };
    // Priority 1000 means required; anything lower may be broken when it conflicts. A null v2
    // stands for a plain constant, as in a fixed width.
    auto make = [&](View* v1, A a1, R r, View* v2, A a2, double m, double c, double priority = 1000) {
        auto constraint = LayoutConstraint::make(std::static_pointer_cast<View>(v1->shared_from_this()), a1, r,
            v2 ? std::static_pointer_cast<View>(v2->shared_from_this()) : nullptr, a2, m, c);
        constraint->setPriority(priority);
        return constraint;
    };
    auto* c = child.get();
    auto* s = root.get();
    // Centred: (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125. Half width: 400 * 0.5 = 200, and
    // the required minimum of 60 beats the 30 wished for at priority 500. Holding inequality: 20
    // is already below 300, so the width stays, as does the unconstrained y. Trailing: root's edge
    // equals the child's plus 10, so the child ends at 390 and starts at 370; its bottom is at
    // 290, its top at 270.
    std::vector<Row> rows {
        { "centred with a fixed size",
            { make(c, A::CenterX, R::Equal, s, A::CenterX, 1, 0), make(c, A::CenterY, R::Equal, s, A::CenterY, 1, 0),
                make(c, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 100),
                make(c, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1, 50) },
            { 150, 125, 100, 50 } },
        { "half the width, a required minimum beats a weaker wish",
            { make(c, A::Left, R::Equal, s, A::Left, 1, 0), make(c, A::Top, R::Equal, s, A::Top, 1, 10),
                make(c, A::Width, R::Equal, s, A::Width, 0.5, 0),
                make(c, A::Height, R::GreaterThanOrEqual, nullptr, A::NotAnAttribute, 1, 60),
                make(c, A::Height, R::Equal, nullptr, A::NotAnAttribute, 1, 30, 500) },
            { 0, 10, 200, 60 } },
        { "an inequality that already holds changes nothing",
            { make(c, A::Left, R::Equal, s, A::Left, 1, 20),
                make(c, A::Width, R::LessThanOrEqual, nullptr, A::NotAnAttribute, 1, 300) },
            { 20, 5, 20, 20 } },
        { "trailing to the superview's trailing, width kept",
            { make(s, A::Trailing, R::Equal, c, A::Trailing, 1, 10),
                make(c, A::Bottom, R::Equal, s, A::Bottom, 1, -10) },
            { 370, 270, 20, 20 } },
    };
    for (auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Some rows expect values kept from the starting frame, so what the previous row solved
        // must not carry over.
        child->setFrame({ 5, 5, 20, 20 });
        activate(row.constraints);
        expectFrame(*child, row.expected);
        LayoutConstraint::deactivateConstraints(row.constraints);
    }
}

TEST_F(LayoutConstraintTest, ALabelTakesItsIntrinsicSizeAndACellFitsItsContent)
{
    auto label = core::make<Label>();
    label->setText("Breaking news");
    label->setFont(text::Font::systemFont(17));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto cell = core::make<View>(gfx::Rect { 0, 0, 320, 10 });
    cell->addSubview(label);
    auto intrinsic = label->intrinsicContentSize();
    ASSERT_GT(intrinsic.width, 0);
    // Nothing constrains the label's trailing edge or height, so its size comes from its text and
    // not from the cell's 320 points.
    LayoutConstraint::activateConstraints({
        LayoutConstraint::make(label, A::Leading, R::Equal, cell, A::Leading, 1, 8),
        LayoutConstraint::make(label, A::Top, R::Equal, cell, A::Top, 1, 8),
        LayoutConstraint::make(cell, A::Bottom, R::Equal, label, A::Bottom, 1, 8),
    });
    // The height is computed from the content: 8 above the label, its own height and 8 below, so
    // 16 more than the intrinsic height. The cell's current 10 points play no part.
    auto fitting = LayoutEngine::systemLayoutSizeFittingSize(*cell, { 320, 0 });
    EXPECT_NEAR(fitting.height, intrinsic.height + 16, 1e-3);
    LayoutEngine::layout(*cell);
    EXPECT_NEAR(label->frame().size.width, intrinsic.width, 1e-3);
    EXPECT_NEAR(label->frame().origin.x, 8, 1e-3);
}

TEST_F(LayoutConstraintTest, AControllersRootIsSolvedInTheLayoutPass)
{
    auto controller = core::make<ViewController>();
    auto badge = core::make<View>();
    badge->setTranslatesAutoresizingMaskIntoConstraints(false);
    controller->view()->addSubview(badge);
    // The height refers to the badge's own width, which makes it a 40-point square. Its left edge
    // ends up 20 + 40 = 60 points from the right side of the controller's view.
    LayoutConstraint::activateConstraints({
        LayoutConstraint::make(badge, A::Trailing, R::Equal, controller->view(), A::Trailing, 1, -20),
        LayoutConstraint::make(badge, A::Top, R::Equal, controller->view(), A::Top, 1, 20),
        LayoutConstraint::make(badge, A::Width, R::Equal, nullptr, A::NotAnAttribute, 1, 40),
        LayoutConstraint::make(badge, A::Height, R::Equal, badge, A::Width, 1, 0),
    });
    // The constraints are active before the view enters the window, and no solver is called by
    // hand: the frame must come out of the layout pass against the window's real width.
    h.window().setRootViewController(controller);
    h.runUntilIdle();
    expectFrame(*badge, { h.window().bounds().size.width - 60, 20, 40, 40 });
}
