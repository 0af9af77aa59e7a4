/*
 * Shows a date as up to three columns, each with the previous, chosen and next value, and steps a
 * column when a tracked touch ends above or below the middle band. Changes go through setDate,
 * which clamps to the optional limits and refreshes the texts without sending an event; turnColumn
 * adds the event. Labels are created once in didInit and matched to the mode's columns by
 * position, so refresh, layoutSubviews and endTracking all start from columns().
 */
#include "platform/ui/DatePicker.h"

#include "platform/core/Clock.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

#include <algorithm>

namespace ui {

namespace {

    // Steps are plain lengths of time added to the whole date, so they carry over: one minute on
    // from 10:59 is 11:00.
    double stepSeconds(DatePicker::Column column)
    {
        switch (column) {
        case DatePicker::Column::Day:
            return 86400;
        case DatePicker::Column::Hour:
            return 3600;
        case DatePicker::Column::Minute:
            return 60;
        }
        return 60;
    }

    std::string columnText(DatePicker::Column column, core::Date date)
    {
        // Built once, on first use, and then shared by all pickers. The array is indexed by the
        // enumerator's value, so its order must match Column.
        static core::DateFormatter const* formatters = [] {
            static core::DateFormatter made[3];
            made[0].setLocalizedDateFormatFromTemplate("EEEdMMM");
            made[1].setDateFormat("HH");
            made[2].setDateFormat("mm");
            return made;
        }();
        return formatters[static_cast<int>(column)].stringFromDate(date);
    }

    // The share of the width each column takes, by kind.
    double columnWeight(DatePicker::Column column) { return column == DatePicker::Column::Day ? 2.0 : 1.0; }

}

DatePicker::DatePicker()
    : DatePicker(gfx::Rect {})
{
}

DatePicker::DatePicker(gfx::Rect frame)
    : Control(frame)
    , m_date(core::Clock::now())
{
}

void DatePicker::didInit()
{
    setBackgroundColor(gfx::Color::whiteColor());
    for (auto& column : m_labels)
        for (std::size_t row = 0; row < column.size(); ++row) {
            auto label = core::make<Label>();
            label->setTextAlignment(text::TextAlignment::Center);
            label->setFont(row == 1 ? text::Font::systemFont(21) : text::Font::systemFont(17));
            label->setTextColor(row == 1 ? gfx::Color::black() : gfx::Color(0.6, 0.6, 0.6));
            // The labels take no touches of their own, leaving them to the picker's tracking.
            label->setUserInteractionEnabled(false);
            addSubview(label);
            column[row] = std::move(label);
        }
    refresh();
}

void DatePicker::setDatePickerMode(DatePickerMode mode)
{
    m_mode = mode;
    // A new mode changes how many columns share the width, so frames are needed as well as texts.
    setNeedsLayout();
    refresh();
}

void DatePicker::setDate(core::Date date, bool)
{
    m_date = clamped(date);
    refresh();
}

void DatePicker::setMinimumDate(std::optional<core::Date> date)
{
    m_minimum = date;
    // Setting the same date again pulls it inside the new limit.
    setDate(m_date);
}

void DatePicker::setMaximumDate(std::optional<core::Date> date)
{
    m_maximum = date;
    setDate(m_date);
}

core::Date DatePicker::clamped(core::Date date) const
{
    if (m_minimum && date < *m_minimum)
        return *m_minimum;
    if (m_maximum && date > *m_maximum)
        return *m_maximum;
    return date;
}

std::vector<DatePicker::Column> DatePicker::columns() const
{
    switch (m_mode) {
    case DatePickerMode::Time:
        return { Column::Hour, Column::Minute };
    case DatePickerMode::Date:
        return { Column::Day };
    case DatePickerMode::DateAndTime:
        break;
    }
    return { Column::Day, Column::Hour, Column::Minute };
}

void DatePicker::turnColumn(Column column, int steps)
{
    auto before = m_date;
    setDate(core::Date::fromTimeIntervalSince1970(before.timeIntervalSince1970() + steps * stepSeconds(column)));
    // Compared after clamping: with date and maximum both at 10:30, a step forward ends at 10:30
    // again and nothing is sent.
    if (m_date != before)
        sendActionsForControlEvents(ControlEventValueChanged);
}

void DatePicker::refresh()
{
    auto shown = columns();
    for (std::size_t c = 0; c < m_labels.size(); ++c)
        for (std::size_t row = 0; row < 3; ++row) {
            auto& label = *m_labels[c][row];
            label.setHidden(c >= shown.size());
            // Labels beyond the mode's columns are only hidden, as shown has no entry for them.
            if (c >= shown.size())
                continue;
            // Rows 0, 1 and 2 are offset by -1, 0 and +1 steps, so at 10:30 the hour column reads
            // 09, 10, 11.
            auto step = stepSeconds(shown[c]) * (static_cast<double>(row) - 1);
            label.setText(
                columnText(shown[c], core::Date::fromTimeIntervalSince1970(m_date.timeIntervalSince1970() + step)));
        }
}

void DatePicker::layoutSubviews()
{
    Control::layoutSubviews();
    auto shown = columns();
    double total = 0;
    for (auto column : shown)
        total += columnWeight(column);
    auto b = bounds();
    double rowHeight = 36;
    double x = 0;
    for (std::size_t c = 0; c < shown.size(); ++c) {
        // With all three columns the weights add up to 4, so a width of 200 splits into 100, 50
        // and 50.
        double width = b.width() * columnWeight(shown[c]) / total;
        // The rows start 54 above, 18 above and 18 below the middle, which centres the chosen
        // value.
        for (std::size_t row = 0; row < 3; ++row)
            m_labels[c][row]->setFrame(
                { x, b.midY() + (static_cast<double>(row) - 1.5) * rowHeight, width, rowHeight });
        x += width;
    }
}

void DatePicker::endTracking(Touch* touch, Event*)
{
    if (!touch)
        return;
    auto p = touch->locationInView(this);
    auto b = bounds();
    // A touch ending in the middle row turns nothing. The 18 is half the row height in
    // layoutSubviews and also places the rules in drawRect, so the three must change together.
    if (!b.contains(p) || std::abs(p.y - b.midY()) < 18)
        return;
    auto shown = columns();
    double total = 0;
    for (auto column : shown)
        total += columnWeight(column);
    double x = 0;
    // Repeats the widths of layoutSubviews to find the column under the touch; the two must agree
    // or the wrong column turns.
    for (auto column : shown) {
        double width = b.width() * columnWeight(column) / total;
        if (p.x < x + width) {
            // The upper half steps back and the lower half forward, matching the neighbours shown
            // there.
            turnColumn(column, p.y < b.midY() ? -1 : 1);
            return;
        }
        x += width;
    }
}

void DatePicker::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    // The band the chosen values sit in.
    gfx::Color rule(0.8, 0.8, 0.8);
    canvas.fill(gfx::Rect { 0, b.midY() - 18, b.width(), 0.5 }, rule);
    canvas.fill(gfx::Rect { 0, b.midY() + 18, b.width(), 0.5 }, rule);
}

}
