/*
 * Drives controls, labels, image views and appearance defaults through the test harness, then
 * checks the resulting values, sizes and colours. Each test builds its own harness and puts views
 * in its window, then acts by touch, by setter or by advancing the clock. Appearance defaults are
 * reached through static calls rather than through a harness, so the test that uses them resets
 * them at both ends.
 */
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace ui;

TEST(Controls, ValueControlsChangeOnTouchAndReportIt)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    int changes = 0;
    // One handler serves all five controls, so the total at the end also catches a control that
    // reports too often or not at all.
    auto count = [&](Control&, Event*) { ++changes; };

    // The zero size is deliberate: the switch is expected to take its own size, 51 by 31, whatever
    // the frame says.
    auto toggle = core::make<Switch>(gfx::Rect { 20, 20, 0, 0 });
    toggle->addTarget(count, ControlEventValueChanged);
    auto segments = core::make<SegmentedControl>(std::vector<std::string> { "One", "Two", "Three" });
    segments->setFrame({ 20, 80, 300, 29 });
    segments->addTarget(count, ControlEventValueChanged);
    auto stepper = core::make<Stepper>(gfx::Rect { 20, 140, 0, 0 });
    stepper->setMaximumValue(2);
    stepper->addTarget(count, ControlEventValueChanged);
    auto slider = core::make<Slider>(gfx::Rect { 20, 200, 228, 31 });
    slider->addTarget(count, ControlEventValueChanged);
    auto pages = core::make<PageControl>(gfx::Rect { 20, 260, 200, 37 });
    pages->setNumberOfPages(5);
    pages->setPageIndicatorTintColor(gfx::Color::white(0.7));
    pages->setCurrentPageIndicatorTintColor(gfx::Color::black());
    pages->addTarget(count, ControlEventValueChanged);
    for (auto const& v : std::initializer_list<std::shared_ptr<View>> { toggle, segments, stepper, slider, pages })
        h.window().addSubview(v);

    EXPECT_EQ(toggle->frame().size, (gfx::Size { 51, 31 }));
    ASSERT_TRUE(h.touches().tap(h.centerOf(*toggle)));
    // Three segments share 300 points, 100 each. The tap lands 250 points into the control, which
    // is index 2.
    ASSERT_TRUE(h.touches().tap({ 270, 94 })); // the third segment
    ASSERT_TRUE(h.touches().tap({ 100, 154 })); // plus
    ASSERT_TRUE(h.touches().tap({ 100, 154 }));
    ASSERT_TRUE(h.touches().tap({ 100, 154 })); // at the maximum: no change
    // The drag covers 100 points in 4 steps and should end at 0.5, so the full range takes 200 of
    // the 228 points of width. Each step reports a change of its own.
    ASSERT_TRUE(h.touches().drag({ 34, 215 }, { 134, 215 }, 0.2, 4)); // half way along the usable track
    // A tap beside the current dot moves by one page, from 0 to 1, however far out it lands.
    ASSERT_TRUE(h.touches().tap({ 200, 278 })); // right of the current dot
    // Touches have to be finished before the values below are read.
    h.finishTouches();
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    EXPECT_EQ(stepper->value(), 2);
    EXPECT_NEAR(slider->value(), 0.5, 1e-9);
    EXPECT_EQ(pages->currentPage(), 1);
    // In order: switch, segments, two stepper taps that took effect, four slider steps, page
    // control. The third stepper tap adds nothing, as the value was already at its maximum of 2.
    EXPECT_EQ(changes, 1 + 1 + 2 + 4 + 1);

    auto progress = core::make<ProgressView>(gfx::Rect { 20, 320, 200, 2 });
    progress->setProgress(0.6);
    h.window().addSubview(progress);
    auto spinner = core::make<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    spinner->setCenter({ 300, 330 });
    h.window().addSubview(spinner);
    // The spinner is hidden until it is started, so it must be animating to show up in the
    // picture.
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    // Values above 1 are clamped to 1. The next setter call puts 0.6 back so that the picture
    // shows a partly filled bar.
    progress->setProgress(7);
    EXPECT_EQ(progress->progress(), 1);
    progress->setProgress(0.6);
    ASSERT_TRUE(h.writePNG("controls"));
}

TEST(Controls, ButtonsKeepTitlesAndImagesPerStateAndFallBackToNormal)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 20, 20, 200, 44 });
    button->setBackgroundColor(gfx::Color::rgba255(52, 132, 186));
    button->layer().setCornerRadius(6);
    button->setTitle("Normal", ControlStateNormal);
    button->setTitle("Selected", ControlStateSelected);
    button->setTitleColor(gfx::Color::whiteColor(), ControlStateNormal);
    button->setImage(gfx::Image::filled({ 20, 20 }, gfx::Color(1, 1, 0)), ControlStateNormal);
    h.window().addSubview(button);
    EXPECT_EQ(button->currentTitle(), "Normal");
    // No title was set for the highlighted state, so the lookup falls back to the normal one.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "Normal");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Selected");
    // The combined state has no title of its own either, but here the selected title wins over the
    // normal one.
    EXPECT_EQ(button->titleForState(ControlStateSelected | ControlStateHighlighted), "Selected");
    EXPECT_EQ(h.textOf(*button), "Selected");
    button->setSelected(false);
    // Lets layout settle after the title changed back, since the frames read next depend on it.
    h.runUntilIdle();
    // Image then title, centred together.
    auto image = button->imageView()->frame();
    auto title = button->titleLabel()->frame();
    EXPECT_EQ(image.maxX(), title.minX());
    // The frames are in the button's own coordinates. The button is 200 wide, so the middle of the
    // image and title pair should be at 100, give or take a point.
    EXPECT_NEAR((image.minX() + title.maxX()) / 2, 100, 1);
    EXPECT_EQ(button->titleLabel()->textColor(), gfx::Color::whiteColor());

    auto system = Button::buttonWithType(ButtonType::System);
    system->setFrame({ 20, 80, 200, 44 });
    system->setTitle("Tinted", ControlStateNormal);
    h.window().addSubview(system);
    // No title colour is set on this button, so its title follows the tint colour, including when
    // the tint changes later.
    EXPECT_EQ(system->titleLabel()->textColor(), system->tintColor());
    system->setTintColor(gfx::Color(1, 0, 0));
    EXPECT_EQ(system->titleLabel()->textColor(), gfx::Color(1, 0, 0));
    ASSERT_TRUE(h.writePNG("buttons"));
}

TEST(Label, MeasuresWrapsAndTruncates)
{
    ui::testing::Harness h;
    h.window().setBackgroundColor(gfx::Color::whiteColor());
    auto label = core::make<Label>(gfx::Rect { 20, 20, 300, 100 });
    label->setFont(text::Font::systemFont(17));
    label->setText("The quick brown fox jumps over the lazy dog and keeps on running far away");
    // Measured before the line limit is touched, so this is the height of a single line and the
    // yardstick for the checks below.
    auto one = label->sizeThatFits({ 300, 0 });
    // Zero means no limit on the number of lines, so the text wraps within the 300 points.
    label->setNumberOfLines(0);
    auto many = label->sizeThatFits({ 300, 0 });
    EXPECT_LE(one.width, 300);
    EXPECT_GT(many.height, one.height * 1.5);
    // The measured width is expected to be a whole number already, so rounding it up changes
    // nothing.
    EXPECT_EQ(many.width, std::ceil(many.width));
    // Sized to fit without a width, a centred or right-aligned label (a bar's
    // title) measures its text as a left-aligned one does.
    auto plain = core::make<Label>();
    plain->setFont(text::Font::boldSystemFont(17));
    plain->setText("Sections");
    auto const natural = plain->sizeThatFits({});
    // Guards the loop below: if measuring gave an empty size, the aligned labels could match it
    // and prove nothing.
    EXPECT_GT(natural.width, 40);
    for (auto alignment : { text::TextAlignment::Center, text::TextAlignment::Right }) {
        auto aligned = core::make<Label>();
        aligned->setFont(text::Font::boldSystemFont(17));
        aligned->setText("Sections");
        aligned->setTextAlignment(alignment);
        aligned->sizeToFit();
        EXPECT_EQ(aligned->frame().size, natural) << int(alignment);
    }
    label->setNumberOfLines(2);
    auto two = label->sizeThatFits({ 300, 0 });
    EXPECT_NEAR(two.height, 2 * one.height, 1);
    label->setBackgroundColor(gfx::Color::white(0.9));
    h.window().addSubview(label);
    h.runUntilIdle();
    // Checks that glyphs were really recorded for drawing, which the size checks alone would not
    // show.
    EXPECT_FALSE(label->displayList().opsOfType<gfx::op::DrawGlyphs>().empty());
    EXPECT_EQ(h.textOf(*label), label->text());
    EXPECT_FALSE(label->isUserInteractionEnabled());
    auto empty = core::make<Label>();
    EXPECT_EQ(empty->sizeThatFits({ 100, 0 }), (gfx::Size { 0, 0 }));
    ASSERT_TRUE(h.writePNG("label"));
}

TEST(ImageView, AnimatesItsImagesOnTheClock)
{
    ui::testing::Harness h;
    auto a = gfx::Image::filled({ 2, 2 }, gfx::Color(1, 0, 0));
    auto b = gfx::Image::filled({ 2, 2 }, gfx::Color(0, 0, 1));
    auto view = core::make<ImageView>(gfx::Rect { 0, 0, 10, 10 });
    view->setAnimationImages({ a, b });
    // Two images over one second give each half a second. At 0.6 the second is showing; at 1.2 the
    // single repeat is over and the animation has stopped.
    view->setAnimationDuration(1);
    view->setAnimationRepeatCount(1);
    h.window().addSubview(view);
    view->startAnimating();
    EXPECT_EQ(view->displayedImage(), a);
    h.advance(0.6);
    EXPECT_EQ(view->displayedImage(), b);
    h.advance(0.6);
    EXPECT_FALSE(view->isAnimating());
    // No still image was set, so nothing is left in the layer once the animation ends.
    EXPECT_EQ(view->layer().contents(), nullptr);
    view->setImage(a);
    EXPECT_EQ(view->layer().contents(), a);
    EXPECT_EQ(view->intrinsicContentSize(), (gfx::Size { 2, 2 }));
}

TEST(Appearance, AppliesWhenAViewFirstEntersAWindow)
{
    ui::testing::Harness h;
    // Clears defaults that an earlier test in the same process may have left behind.
    Appearance::resetForTesting();
    Appearance::set<Switch>([](Switch& s) { s.setOnTintColor(gfx::Color::rgba255(31, 116, 210)); });
    auto toggle = core::make<Switch>();
    // The default is not applied on creation; the colour stays unset until the view enters a
    // window.
    EXPECT_FALSE(toggle->onTintColor());
    h.window().addSubview(toggle);
    EXPECT_EQ(toggle->onTintColor(), gfx::Color::rgba255(31, 116, 210));
    // A colour set by hand after the first entry must survive leaving and entering the window
    // again.
    toggle->setOnTintColor(gfx::Color::black());
    toggle->removeFromSuperview();
    h.window().addSubview(toggle); // only the first time
    EXPECT_EQ(toggle->onTintColor(), gfx::Color::black());
    Appearance::resetForTesting();
}
