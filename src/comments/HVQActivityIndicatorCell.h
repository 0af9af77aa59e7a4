#pragma once

#include "platform/ui/TableViewCell.h"

namespace ui {
class ActivityIndicatorView;
class Label;
}

// The row with a centred spinner while more comments can be loaded. When
// the last page failed it shows the failure and asks for a tap instead.
class HVQActivityIndicatorCell : public ui::TableViewCell {
public:
    HVQActivityIndicatorCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void didInit();

    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicatorView() const { return m_activityIndicatorView; }
    std::shared_ptr<ui::Label> const& failureLabel() const { return m_failureLabel; }
    // None: the spinner; a text: the failure in place of the spinner.
    void setFailureText(std::optional<std::string> text);

    bool shouldHideSeparator() const { return m_shouldHideSeparator; }
    void setShouldHideSeparator(bool hide);
    gfx::EdgeInsets realSeparatorInset() const { return m_realSeparatorInset; }
    void setRealSeparatorInset(gfx::EdgeInsets inset) { m_realSeparatorInset = inset; }
    void setSeparatorInsetFromCaller(gfx::EdgeInsets inset);
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicatorView;
    std::shared_ptr<ui::Label> m_failureLabel;
    bool m_shouldHideSeparator = false;
    gfx::EdgeInsets m_realSeparatorInset;
};
