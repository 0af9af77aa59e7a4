/*
 * Checks size classes by device and orientation, the record of accessibility posts, and the
 * clipping of a view by a shape mask. The tests are independent, but the first two work on
 * process-wide state reached through static calls, so each makes its own harness and the
 * accessibility test also resets its record.
 */
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

TEST(TraitCollection, TabletsStayRegularPhonesFollowTheOrientation)
{
    ui::testing::Harness h;
    using C = UserInterfaceSizeClass;
    struct Case {
        UserInterfaceIdiom idiom;
        InterfaceOrientation orientation;
        C horizontal, vertical;
    };
    // A tablet is regular both ways in either orientation. A phone is compact in width even in
    // landscape, and turning it changes only the height, from regular to compact.
    Case cases[] = {
        { UserInterfaceIdiom::Pad, InterfaceOrientation::LandscapeLeft, C::Regular, C::Regular },
        { UserInterfaceIdiom::Pad, InterfaceOrientation::Portrait, C::Regular, C::Regular },
        { UserInterfaceIdiom::Phone, InterfaceOrientation::Portrait, C::Compact, C::Regular },
        { UserInterfaceIdiom::Phone, InterfaceOrientation::LandscapeRight, C::Compact, C::Compact },
    };
    for (auto const& c : cases) {
        Device::current().setUserInterfaceIdiom(c.idiom);
        Screen::main().setInterfaceOrientation(c.orientation);
        // The traits are read afresh in each round, after both the idiom and the orientation are
        // set, because they are worked out from the current device and screen.
        auto traits = TraitCollection::current();
        EXPECT_EQ(traits.horizontalSizeClass(), c.horizontal);
        EXPECT_EQ(traits.verticalSizeClass(), c.vertical);
        EXPECT_EQ(traits.userInterfaceIdiom(), c.idiom);
        EXPECT_EQ(traits.displayScale(), 2);
    }
}

TEST(Accessibility, RecordsWhatIsPosted)
{
    ui::testing::Harness h;
    // The record is shared by the whole process, so it is emptied first; the count of two below
    // depends on that.
    Accessibility::resetForTesting();
    EXPECT_FALSE(Accessibility::isVoiceOverRunning());
    Accessibility::post(AccessibilityNotification::Announcement, "Saved");
    Accessibility::post(AccessibilityNotification::LayoutChanged);
    ASSERT_EQ(Accessibility::posts().size(), 2u);
    EXPECT_EQ(Accessibility::posts()[0].notification, AccessibilityNotification::Announcement);
    EXPECT_EQ(Accessibility::posts()[0].argument, "Saved");
    EXPECT_EQ(Accessibility::posts()[1].notification, AccessibilityNotification::LayoutChanged);
    Accessibility::setVoiceOverRunning(true);
    EXPECT_TRUE(Accessibility::isVoiceOverRunning());
    // Resets again at the end, so that the posts and the VoiceOver flag set here do not reach
    // later tests.
    Accessibility::resetForTesting();
}

TEST(Renderer, AShapeMaskClipsTheViewToItsPath)
{
    ui::testing::Harness h;
    auto w = core::make<Window>(gfx::Rect { 0, 0, 20, 20 });
    w->setBackgroundColor(gfx::Color::whiteColor());
    w->setHidden(false);
    auto v = core::make<View>(gfx::Rect { 0, 0, 20, 20 });
    v->setBackgroundColor(gfx::Color(0, 0, 1));
    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame({ 0, 0, 20, 20 });
    // The right angle is at the top left and the long side is the line x + y = 20. The pixel (3,
    // 3) adds up to 6 and lies inside; (16, 16) adds up to 32 and lies outside, where the white
    // window shows in place of the blue view.
    gfx::Path triangle;
    triangle.moveTo({ 0, 0 });
    triangle.lineTo({ 20, 0 });
    triangle.lineTo({ 0, 20 });
    triangle.close();
    mask->setPath(triangle);
    v->layer().setMask(mask);
    w->addSubview(v);
    // A scale of 1 makes a pixel coordinate equal to a point coordinate, so the mask can be probed
    // with the numbers used to draw it.
    auto image = Renderer::render(*w, { .scale = 1 });
    ASSERT_TRUE(image);
    EXPECT_EQ(image.value()->pixel(3, 3), (gfx::Pixel { 0, 0, 255, 255 })); // inside the triangle
    EXPECT_EQ(image.value()->pixel(16, 16), (gfx::Pixel { 255, 255, 255, 255 })); // cut away
}
