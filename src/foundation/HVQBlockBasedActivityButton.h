#pragma once

#include "foundation/HVQBlockBasedButton.h"

namespace ui {
class ActivityIndicatorView;
}

// A block-based button that can stand in for its own title with a spinner
// while the work it started runs.
class HVQBlockBasedActivityButton : public HVQBlockBasedButton {
public:
    using HVQBlockBasedButton::HVQBlockBasedButton;

    void displayActivityIndicator();
    void hideActivityIndicator();
    bool isShowingActivityIndicator() const;
    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicator() const { return m_indicator; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::ActivityIndicatorView> m_indicator;
};
