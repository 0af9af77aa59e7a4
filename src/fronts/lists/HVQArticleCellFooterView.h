#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Label;
}

// The time stamp strip under a row's summary.
class HVQArticleCellFooterView : public ui::View {
public:
    HVQArticleCellFooterView();
    void didInit();
    std::string className() const override { return "HVQArticleCellFooterView"; }

    // Never less than 45: the time stamp's height plus 17 above and below.
    static float heightForFooterWithTimestampString(std::optional<std::string> const& timestamp);

    std::optional<std::string> const& timestampString() const { return m_timestamp; }
    void setTimestampString(std::optional<std::string> timestamp);
    // Where the text column sits inside the row.
    void setInsets(gfx::EdgeInsets insets);
    void layoutSubviews() override;

private:
    gfx::EdgeInsets m_insets;
    std::optional<std::string> m_timestamp;
    std::shared_ptr<ui::Label> m_label;
};
