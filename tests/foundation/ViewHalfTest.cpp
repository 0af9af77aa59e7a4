/*
 * Exercises the foundation helpers by setting up input, calling them and comparing state, pixels
 * or recorded calls. Device answers are read back after overwriting the shared current device,
 * drawing is checked on pixels of rendered images or on a recording canvas, and callbacks append
 * to local lists that are compared afterwards. Touch tests send a gesture through the harness and
 * call finishTouches before they read the result. The block button and named artwork tests also
 * write a PNG to look at.
 */
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQBlockBasedButton.h"
#include "foundation/HVQDrawingHelper.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQRuleView.h"
#include "foundation/HVQTouchDownGestureRecognizer.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using ui::testing::Harness;
using S = ui::GestureRecognizerState;

// The current device is one shared object that the test rewrites step by step, so the order of the
// blocks matters: later checks run with whatever idiom, system version, identifier and model were
// set before them.
TEST(DeviceQueries, FollowThePlatformsDeviceAndScreen)
{
    Harness h;
    auto& device = ui::Device::current();
    struct Case {
        ui::UserInterfaceIdiom idiom;
        bool pad, phone;
    };
    // The Unspecified row shows that the two idiom queries are not opposites, since both must
    // answer false for it.
    for (auto c :
        { Case { ui::UserInterfaceIdiom::Pad, true, false }, Case { ui::UserInterfaceIdiom::Phone, false, true },
            Case { ui::UserInterfaceIdiom::Unspecified, false, false } }) {
        device.setUserInterfaceIdiom(c.idiom);
        EXPECT_EQ(isiPadUserInterface(), c.pad);
        EXPECT_EQ(isiPhoneUserInterface(), c.phone);
    }
    device.setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    EXPECT_TRUE(isRetina());
    // One device pixel at scale 2 is 1 / 2 = 0.5 points.
    EXPECT_EQ(pixelHeight(), 0.5f);
    EXPECT_FALSE(isiPhone6PlusSize());
    EXPECT_TRUE(isiPhone6OrAboveSize()); // 768 points high
    // The screen is the same as two checks above, so the passed 3 alone turns the answer from
    // false to true.
    EXPECT_TRUE(isiPhone6PlusSize(3));
    // The limit lies between these two heights: 568 fails and 667 passes, both with 2 as the
    // second argument.
    EXPECT_FALSE(isiPhone6OrAboveSize(568, 2));
    EXPECT_TRUE(isiPhone6OrAboveSize(667, 2));
    EXPECT_TRUE(isiOS9OrGreater());
    device.setSystemVersion("8.4.1");
    EXPECT_FALSE(isiOS9OrGreater());
    // Compared as text, "10.0" would sort before "9", so this case holds the query to comparing
    // version numbers by value.
    device.setSystemVersion("10.0");
    EXPECT_TRUE(isiOS9OrGreater());

    struct Model {
        char const* identifier;
        int type;
        bool mini;
    };
    // The rows mix known identifiers with ones that fall through: "iPad9,9" still gets a type of
    // its own, 215, while "Pixel" gets 0. Among these rows only 206 and 209 count as mini. The
    // idiom is still Pad from above while they run.
    for (auto m : { Model { "iPad5,3", 208, false }, Model { "iPad4,4", 206, true }, Model { "iPad5,1", 209, true },
             Model { "iPad9,9", 215, false }, Model { "x86_64", 212, false }, Model { "Pixel", 0, false } }) {
        device.setHardwareIdentifier(m.identifier);
        EXPECT_EQ(typeOfDevice(), m.type) << m.identifier;
        EXPECT_EQ(isiPadMini(), m.mini) << m.identifier;
    }
    device.setHardwareIdentifier("iPad5,3");
    EXPECT_EQ(typeOfDeviceString(), "iPad Air 2");
    EXPECT_TRUE(isiPad());
    EXPECT_FALSE(isPhone());
    // Model and idiom both change before the phone rows run, because the hardware identifier alone
    // would leave the device described as a pad by the other two.
    device.setModel("iPhone");
    device.setUserInterfaceIdiom(ui::UserInterfaceIdiom::Phone);
    for (auto m : { Model { "iPhone3,1", 104, false }, Model { "iPhone4,1", 105, false },
             Model { "iPhone5,2", 106, false }, Model { "iPhone6,1", 108, false }, Model { "iPhone5,3", 109, false },
             Model { "i386", 107, false }, Model { "iPod9,1", 300, false } }) {
        device.setHardwareIdentifier(m.identifier);
        EXPECT_EQ(typeOfDevice(), m.type) << m.identifier;
    }
    // The identifier is still "iPod9,1" from the last row, and that must not keep isPhone from
    // answering true.
    EXPECT_TRUE(isPhone());
    EXPECT_FALSE(isiPad());
}

TEST(Colors, GreysByWhiteLevelAndTheAppsColours)
{
    // The names give white in 255ths: 51 / 255 = 0.2, 102 / 255 = 0.4, and 204 / 255 = 0.8 below.
    EXPECT_EQ(hvqcolor::gray51Color(), gfx::Color::white(0.2));
    EXPECT_EQ(hvqcolor::gray102Color(), gfx::Color::white(0.4));
    EXPECT_EQ(hvqcolor::gray204Color().whiteLevel(), 204 / 255.0);
    EXPECT_EQ(hvqcolor::applicationTintColor(), gfx::Color::rgba255(52, 132, 186));
    EXPECT_EQ(hvqcolor::selectedApplicationTintColor().alpha(), 0.4);
    // These two lines compare named colours with each other and not with numbers, so changing one
    // of a pair without the other fails here.
    EXPECT_EQ(hvqcolor::liveKickerColor(), hvqcolor::redTimeStampColor());
    EXPECT_EQ(hvqcolor::separatorColor(), hvqcolor::gray204Color());
    EXPECT_EQ(hvqcolor::sectionHeaderBackgroundColor(), gfx::Color::white(1, 0.95));
    EXPECT_EQ(hvqcolor::currentHighlightedMatchBackgroundColor(), gfx::Color::rgba255(255, 228, 56, 0.9));
}

TEST(RuleView, AHairlineCoversOneDeviceRowWithoutAntialiasing)
{
    Harness h;
    auto window = core::make<ui::Window>(gfx::Rect { 0, 0, 20, 10 });
    window->setBackgroundColor(gfx::Color::whiteColor());
    window->setHidden(false);
    auto rule = core::make<HVQRuleView>();
    // At scale 2 the top edge falls on device row 3.25 * 2 = 6.5 and the bottom on 14.5. An
    // antialiased line starting there would spread grey over rows 6 and 7.
    rule->setFrame({ 0, 3.25, 20, 4 }); // an odd device row
    rule->setStyle(1);
    window->addSubview(rule);
    auto image = ui::Renderer::render(*window, { .scale = 2 });
    ASSERT_TRUE(image);
    auto& img = *image.value();
    // The image is 20 * 2 = 40 pixels wide, and the step of 7 samples columns 0, 7, 14, 21, 28 and
    // 35, enough to see that the line runs the full width.
    for (int x = 0; x < 40; x += 7) {
        // Rows 6.5 to 7.5 in device pixels: one full row, not two grey ones.
        EXPECT_EQ(img.pixel(x, 5), (gfx::Pixel { 255, 255, 255, 255 }));
        EXPECT_EQ(img.pixel(x, 6), (gfx::Pixel { 0, 0, 0, 255 }));
        EXPECT_EQ(img.pixel(x, 7), (gfx::Pixel { 255, 255, 255, 255 }));
    }
    rule->setStyle(0);
    rule->setOrientation(1);
    auto vertical = ui::Renderer::render(*window, { .scale = 2 });
    // Row 10 lies inside the rule's device rows 6.5 to 14.5. With this style and orientation the
    // ink is in column 1 and has stopped by column 2, so the line is again one pixel thick at most
    // on that side.
    EXPECT_EQ(vertical.value()->pixel(1, 10), (gfx::Pixel { 0, 0, 0, 255 }));
    EXPECT_EQ(vertical.value()->pixel(2, 10), (gfx::Pixel { 255, 255, 255, 255 }));
}

TEST(TouchDownGestureRecognizer, ReportsDownUpAndCancelsOnMovement)
{
    Harness h;
    auto view = core::make<ui::View>(gfx::Rect { 100, 100, 200, 200 });
    h.window().addSubview(view);
    std::vector<std::pair<S, unsigned>> seen;
    // The block receives the base class, and the cast down is valid because this block is handed
    // to a HVQTouchDownGestureRecognizer and to nothing else. It captures the list by reference,
    // so the list must outlive the recognizer's use.
    auto r = core::make<HVQTouchDownGestureRecognizer>([&](ui::GestureRecognizer& g) {
        seen.push_back({ g.state(), static_cast<HVQTouchDownGestureRecognizer&>(g).touchDownState() });
    });
    view->addGestureRecognizer(r);
    ASSERT_TRUE(h.touches().tap({ 200, 200 }));
    h.finishTouches();
    // The whole list is compared, so an extra report between down and up would fail as well.
    EXPECT_EQ(seen, (std::vector<std::pair<S, unsigned>> { { S::Began, 1 }, { S::Ended, 0 } }));
    // Clearing the list lets the drag be compared by itself, without the two entries of the tap.
    seen.clear();
    // The finger moves 30 points to the right while still inside the 200 point wide view, so it is
    // the movement that cancels and not leaving the view.
    ASSERT_TRUE(h.touches().drag({ 200, 200 }, { 230, 200 }, 0.2, 2));
    h.finishTouches();
    EXPECT_EQ(seen, (std::vector<std::pair<S, unsigned>> { { S::Began, 1 }, { S::Cancelled, 0 } }));
    // After a cancelled gesture the recognizer must be back at Possible, ready for the next touch.
    EXPECT_EQ(r->state(), S::Possible);
}

TEST(BlockBasedButton, RunsItsBlocksInOrderOnEveryTap)
{
    Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    std::vector<std::shared_ptr<HVQBlockBasedButton>> buttons;
    // The loop index is both the button type and the position in the list, so buttons[2] is the
    // one of type 2. Tops are 60 points apart, from 20 to 320, which leaves 16 points between
    // buttons 44 high.
    for (int type = 0; type <= 5; ++type) {
        auto b = core::make<HVQBlockBasedButton>(gfx::Rect { 20, 20 + 60.0 * type, 200, 44 }, type);
        b->setTitle("Colour type " + std::to_string(type), ui::ControlStateNormal);
        h.window().addSubview(b);
        buttons.push_back(b);
    }
    std::vector<int> order;
    auto& first = *buttons[1];
    first.addAction([&] { order.push_back(1); });
    // An empty block is dropped when it is added: three calls leave a count of 2, and the taps
    // below run only the two real blocks.
    first.addAction({});
    first.addAction([&] { order.push_back(2); });
    EXPECT_EQ(first.actionCount(), 2u);
    EXPECT_EQ(first.layer().cornerRadius(), 6);
    EXPECT_TRUE(first.clipsToBounds());
    ASSERT_TRUE(h.touches().tap(h.centerOf(first)));
    ASSERT_TRUE(h.touches().tap(h.centerOf(first)));
    h.finishTouches();
    // Two taps each run both blocks in the order they were added, which gives 1, 2, 1, 2.
    EXPECT_EQ(order, (std::vector<int> { 1, 2, 1, 2 }));
    first.clearActions();
    ASSERT_TRUE(h.touches().tap(h.centerOf(first)));
    h.finishTouches();
    // The tap after clearActions adds nothing, so the size stays at the 4 entries from before.
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(buttons[0]->titleColorForState(ui::ControlStateNormal), hvqcolor::gray80Color());
    EXPECT_EQ(buttons[3]->titleColorForState(ui::ControlStateNormal), hvqcolor::blueLinkColor());
    // Type 2 follows the tint.
    buttons[2]->setTintColor(gfx::Color(1, 0, 0));
    // The tint changes after the button was built, so the background image must be made again from
    // the new colour, not kept from construction.
    EXPECT_EQ(
        buttons[2]->backgroundImageForState(ui::ControlStateNormal)->pixel(0, 0), (gfx::Pixel { 255, 0, 0, 255 }));
    ASSERT_TRUE(h.writePNG("block-buttons"));
}

TEST(ViewAdditions, WindowBoundsSearchesAndPixelBoundaries)
{
    Harness h;
    auto inside = core::make<ui::View>(gfx::Rect { 10, 10, 10, 10 });
    auto outside = core::make<ui::View>(gfx::Rect { 2000, 10, 10, 10 });
    // It has the same frame as inside but is never added to a window, which shows that a fitting
    // frame alone is not enough.
    auto loose = core::make<ui::View>(gfx::Rect { 10, 10, 10, 10 });
    h.window().addSubview(inside);
    h.window().addSubview(outside);
    EXPECT_TRUE(isViewWithinWindowBounds(inside.get()));
    EXPECT_FALSE(isViewWithinWindowBounds(outside.get()));
    EXPECT_FALSE(isViewWithinWindowBounds(loose.get()));
    EXPECT_FALSE(isViewWithinWindowBounds(nullptr));

    auto odd = core::make<ui::View>(gfx::Rect { 1.2, 2.5, 10.1, 3 });
    adjustFrameToPixelBoundaries(*odd);
    // Values go up to the next whole number, not to the nearest: 1.2 becomes 2, 2.5 becomes 3,
    // 10.1 becomes 11, and 3 stays.
    EXPECT_EQ(odd->frame(), (gfx::Rect { 2, 3, 11, 3 }));
    EXPECT_TRUE(isFrameTall(*core::make<ui::View>(gfx::Rect { 0, 0, 1, 2 })));

    auto root = core::make<ui::View>();
    auto box = core::make<ui::View>();
    auto labelled = core::make<ui::Label>();
    labelled->setAccessibilityLabel("Share");
    auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
    button->setTitle("Share", ui::ControlStateNormal);
    root->addSubview(box);
    box->addSubview(labelled);
    root->addSubview(button);
    // Both views answer to "Share", the button through its title. The label sits one level deeper
    // but in the earlier branch, so the search must go depth first; a level by level search would
    // return the button.
    EXPECT_EQ(subviewWithAccessibilityLabel(*root, "Share"), labelled);
    // The class name narrows the search, so the label that won above is passed over.
    EXPECT_EQ(subviewWithAccessibilityLabel(*root, "Share", "Button"), button);
    EXPECT_EQ(subviewWithAccessibilityLabel(*root, "Nothing"), nullptr);
    EXPECT_EQ(defaultNibName(*labelled), "Label");

    auto pages = core::make<ui::PageControl>();
    pages->setNumberOfPages(3);
    // Pages count from zero, so index 2 is the last of 3.
    pages->setCurrentPage(2);
    EXPECT_TRUE(currentPageIsLastPage(*pages));
}

TEST(ImageAdditions, SizesTintsAndTheCrossDissolve)
{
    Harness h;
    auto photo = gfx::Image::filled({ 400, 300 }, gfx::Color(0, 0.5, 1), 2); // 200 x 150 points
    // The width loses its fraction, 101.7 to 101. The 4:3 shape gives 101 * 150 / 200 = 75.75 for
    // it, and the height comes out whole as 76.
    EXPECT_EQ(proportionalSizeScaledToWidth(*photo, 101.7), (gfx::Size { 101, 76 }));
    EXPECT_EQ(proportionalSizeScaledToWidth(*photo, 0), (gfx::Size {}));
    EXPECT_EQ(imageResizedToSize(*photo, { 100, 0 }, true), nullptr);
    // With true as the last argument the height of 1 only has to be non-zero; the real height
    // follows from the width, 100 * 150 / 200 = 75. A height of 0 was refused just above.
    auto resized = imageResizedToSize(*photo, { 100, 1 }, true);
    ASSERT_TRUE(resized);
    EXPECT_EQ(resized->size(), (gfx::Size { 100, 75 }));
    EXPECT_TRUE(isOpaque(*resized));
    EXPECT_TRUE(isOpaque(*imageFromColor(gfx::Color::black())) == false); // drawn images keep alpha
    EXPECT_EQ(imageFromColor(gfx::Color::black())->size(), (gfx::Size { 1, 1 }));

    EXPECT_EQ(imageNamed("", gfx::Color::black()), nullptr);
    // The same name is drawn two lines below, so it is the absent colour that yields null here.
    EXPECT_EQ(imageNamed("moreInPlus", std::nullopt), nullptr);
    EXPECT_EQ(imageNamed("NoSuchArtwork", gfx::Color::black()), nullptr);
    auto tinted = imageNamed("moreInPlus", gfx::Color(1, 0, 0));
    ASSERT_TRUE(tinted);
    EXPECT_EQ(tinted->pixel(16, 16), (gfx::Pixel { 255, 0, 0, 255 })); // the plus's centre
    EXPECT_EQ(tinted->pixel(1, 1).alpha, 0); // outside the shape stays clear
    EXPECT_EQ(templateImageNamed("moreInPlus")->renderingMode(), gfx::RenderingMode::AlwaysTemplate);

    auto view = core::make<ui::ImageView>(gfx::Rect { 0, 0, 10, 10 });
    int done = 0;
    setImage(view, photo, 1, [&] { ++done; });
    // The new image is in place as soon as setImage returns, before the run loop has had a chance
    // to finish the transition.
    EXPECT_EQ(view->image(), photo);
    setImage(view, photo, 1, [&] { ++done; }); // the same image: nothing, not even the block
    h.runUntilIdle();
    // Only the first call's block has run, and the harness had to go idle before the count could
    // be trusted to be final.
    EXPECT_EQ(done, 1);
    // The shared animator keeps a history, and the repeated setImage adds nothing to it, so the
    // last entry is the transition of the first call.
    auto const& last = ui::Animator::shared().history().back();
    EXPECT_EQ(last.kind, "transition");
    EXPECT_EQ(last.duration, 0.3);
    EXPECT_EQ(last.options, unsigned(ui::AnimationOptionTransitionCrossDissolve));
}

TEST(NamedImages, EveryNameIsDrawnAndShownOnASheet)
{
    Harness h;
    h.window().setBackgroundColor(hvqcolor::gray144Color());
    double x = 20, y = 20, rowHeight = 0;
    for (auto name : HVQNamedImages::drawnNames()) {
        auto image = HVQNamedImages::imageNamed(name);
        ASSERT_TRUE(image) << name;
        EXPECT_EQ(image->scale(), 2);
        auto size = image->size();
        // Artwork flows into rows. At x = 900 an image 120 wide would end at 1020, past 1000, so
        // it starts a new row at x = 20, below the tallest image of the finished row plus a gap of
        // 20.
        if (x + size.width > 1000) {
            x = 20;
            y += rowHeight + 20;
            rowHeight = 0;
        }
        auto view = core::make<ui::ImageView>(image);
        view->setFrame({ x, y, size.width, size.height });
        h.window().addSubview(view);
        x += size.width + 20;
        rowHeight = std::max(rowHeight, size.height);
    }
    EXPECT_EQ(HVQNamedImages::imageNamed("NoSuchArtwork"), nullptr);
    // Equality of shared pointers compares addresses, so both calls must return the same object
    // and not two equal drawings.
    EXPECT_EQ(HVQNamedImages::burgerImage(), HVQNamedImages::imageNamed("iPadNavBurger")); // drawn once
    ASSERT_TRUE(h.writePNG("named-artwork"));
}

// Both nameplates spell the paper's name: eleven letters leave at least ten
// separate runs of ink across the band between the rules (a placeholder of
// blocks or missing-glyph boxes leaves eight).
TEST(NamedImages, TheNameplatesAreSetInLetters)
{
    Harness h;
    for (auto name : { "HVQ_Logo", "HVQLoginMasthead" }) {
        auto image = HVQNamedImages::imageNamed(name);
        ASSERT_TRUE(image) << name;
        auto pixels = image->pixelSize();
        // An eighth of the height is skipped at the top and at the bottom to keep the rules out of
        // the scan. For an image 80 pixels high that leaves rows 10 to 69.
        int rule = pixels.height / 8;
        int runs = 0;
        bool inked = false;
        for (int x = 0; x < pixels.width; ++x) {
            bool column = false;
            // The scan of a column stops at its first pixel with alpha above 128, so faint
            // antialiased edges do not count as ink.
            for (int y = rule; y < pixels.height - rule && !column; ++y)
                column = image->pixel(x, y).alpha > 128;
            // A run is counted where an inked column follows a clear one. Columns clear, inked,
            // inked, clear, inked add 0, 1, 0, 0, 1 and make two runs.
            runs += column && !inked;
            inked = column;
        }
        EXPECT_GE(runs, 10) << name;
    }
}

TEST(DrawingHelper, FillsARoundedRectangleOnly)
{
    // The canvas records operations instead of pixels, so the test can compare the exact path that
    // was filled.
    gfx::RecordingCanvas canvas;
    HVQDrawingHelper::drawFilledRectangle({ 0, 0, 20, 10 }, canvas, 4, gfx::Color::black());
    auto fills = canvas.displayList().opsOfType<gfx::op::FillPath>();
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].path, gfx::Path::roundedRect({ 0, 0, 20, 10 }, 4));
    // The count over all operations, not just fills, shows that nothing else was recorded beside
    // the one fill.
    EXPECT_EQ(canvas.displayList().ops().size(), 1u);
}
