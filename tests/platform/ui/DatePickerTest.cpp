/*
 * Checks a date picker's starting value, its visible columns and its limits. The fixture puts a
 * picker in a harness window before each test and counts its value changes; the tests then tap
 * rows or turn columns directly, and compare dates as seconds.
 */
#include "platform/ui/DatePicker.h"
#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

class DatePickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        picker = core::make<DatePicker>(gfx::Rect { 0, 300, 1024, DatePicker::DefaultHeight });
        picker->addTarget([this](Control&, Event*) { ++changes; }, ControlEventValueChanged);
        h.window().addSubview(picker);
        h.runUntilIdle();
    }
    std::vector<std::string> chosenTexts() const
    {
        std::vector<std::string> texts;
        // Chosen rows are told apart from their neighbours by font size alone, so a picker whose
        // chosen rows were set at 20 points or less would yield an empty list here.
        for (auto const& label : h.findAll<Label>([](Label& l) { return !l.isHidden() && l.font()->pointSize() > 20; }))
            texts.push_back(label->text());
        return texts;
    }
    void tap(double x, double y)
    {
        // A failed assertion here leaves only this helper; the calling test carries on.
        ASSERT_TRUE(h.touches().tap({ x, y }));
        ASSERT_TRUE(h.finishTouches());
    }

    ui::testing::Harness h;
    std::shared_ptr<DatePicker> picker;
    int changes = 0;
};

}

// The harness's clock: 2016-03-05 12:00 in New York.
TEST_F(DatePickerTest, StartsAtNowAndShowsEachColumnsValue)
{
    EXPECT_EQ(picker->date(), core::Clock::now());
    EXPECT_EQ(chosenTexts(), (std::vector<std::string> { "Sat, Mar 5", "12", "00" }));
    picker->setDatePickerMode(DatePickerMode::Time);
    h.runUntilIdle();
    EXPECT_EQ(chosenTexts(), (std::vector<std::string> { "12", "00" }));
    ASSERT_TRUE(h.writePNG("date-picker").ok());
}

TEST_F(DatePickerTest, TapsAboveAndBelowTurnAColumnWithinTheLimits)
{
    double const start = picker->date().timeIntervalSince1970();
    double const middle = 300 + DatePicker::DefaultHeight / 2;
    // Day column (left half), hour, minute; above the middle goes back.
    tap(100, middle + 36);
    // A row 36 points off the middle is one step, so the three taps give plus a day, minus an hour
    // and plus a minute.
    tap(600, middle - 36);
    tap(900, middle + 36);
    tap(900, middle); // on the chosen row: nothing
    EXPECT_EQ(picker->date().timeIntervalSince1970(), start + 86400 - 3600 + 60);
    EXPECT_EQ(changes, 3);

    // The date is 3540 seconds below this maximum, so setting it changes nothing. Five hours more
    // would overshoot, so that turn stops at the maximum and counts as the fourth change.
    picker->setMaximumDate(core::Date::fromTimeIntervalSince1970(start + 86400));
    EXPECT_EQ(picker->date().timeIntervalSince1970(), start + 86400 - 3600 + 60);
    picker->turnColumn(DatePicker::Column::Hour, 5);
    EXPECT_EQ(picker->date().timeIntervalSince1970(), start + 86400);
    picker->turnColumn(DatePicker::Column::Hour, 1);
    EXPECT_EQ(changes, 4) << "a turn that changes nothing sends nothing";
    // This minimum lies a minute beyond the maximum still in force, and the date is expected to
    // follow the minimum.
    picker->setMinimumDate(core::Date::fromTimeIntervalSince1970(start + 86400 + 60));
    EXPECT_EQ(picker->date().timeIntervalSince1970(), start + 86400 + 60);
}
