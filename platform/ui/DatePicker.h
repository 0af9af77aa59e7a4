#pragma once

#include "platform/core/Date.h"
#include "platform/ui/Control.h"

#include <array>
#include <memory>
#include <optional>

namespace ui {

class Label;

enum class DatePickerMode : int { Time = 0, Date = 1, DateAndTime = 2 };

// Wheels of a date and time: each column shows its value between the one
// before and the one after; a tap above or below the middle turns that
// column one step and sends ValueChanged. The date starts at the clock's
// now and stays within the minimum and maximum, when set.
class DatePicker : public Control {
public:
    static constexpr double DefaultHeight = 216;

    DatePicker();
    explicit DatePicker(gfx::Rect frame);
    void didInit();
    std::string className() const override { return "DatePicker"; }

    DatePickerMode datePickerMode() const { return m_mode; }
    void setDatePickerMode(DatePickerMode mode);
    core::Date date() const { return m_date; }
    void setDate(core::Date date, bool animated = false);
    std::optional<core::Date> minimumDate() const { return m_minimum; }
    void setMinimumDate(std::optional<core::Date> date);
    std::optional<core::Date> maximumDate() const { return m_maximum; }
    void setMaximumDate(std::optional<core::Date> date);

    // The columns on screen, left to right, and the step each turns by.
    enum class Column { Day, Hour, Minute };
    std::vector<Column> columns() const;
    // As a reader's turn of a column by steps (negative: back); sends ValueChanged when the date changed.
    void turnColumn(Column column, int steps);

    void layoutSubviews() override;
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width, DefaultHeight }; }
    void endTracking(Touch* touch, Event* event) override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    core::Date clamped(core::Date date) const;
    void refresh();

    DatePickerMode m_mode = DatePickerMode::DateAndTime;
    core::Date m_date;
    std::optional<core::Date> m_minimum;
    std::optional<core::Date> m_maximum;
    // Three rows (before, chosen, after) of each of the three columns.
    std::array<std::array<std::shared_ptr<Label>, 3>, 3> m_labels;
};

}
