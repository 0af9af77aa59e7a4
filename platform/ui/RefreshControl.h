#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class ActivityIndicatorView;
class Label;
class ScrollView;

// Pull to refresh, as a subview of a scroll view: it sits above the
// content. A drag that pulls the content down past the trigger distance
// starts refreshing and sends ValueChanged at once (beginRefreshing in code
// sends nothing); while refreshing the scroll view's top inset grows by the
// control's height, so the content rests below the spinner, and
// endRefreshing gives the inset back and scrolls the content up again.
class RefreshControl : public Control {
public:
    static constexpr double Height = 60;
    static constexpr double TriggerDistance = 90;

    RefreshControl();
    void didInit();

    bool isRefreshing() const { return m_refreshing; }
    void beginRefreshing();
    void endRefreshing();
    std::optional<std::string> const& attributedTitle() const { return m_title; }
    void setAttributedTitle(std::optional<std::string> title);
    void setTintColor(std::optional<gfx::Color> color);

    void didMoveToSuperview() override;
    void willMoveToSuperview(View* superview) override;
    void layoutSubviews() override;

    // The scroll view's side.
    void scrollViewDidScroll(ScrollView& scrollView);
    void scrollViewWillEndDragging(ScrollView& scrollView);

private:
    ScrollView* scrollView() const;
    void applyInset(bool refreshing);
    void place();

    bool m_refreshing = false;
    bool m_insetApplied = false;
    double m_baseInsetTop = 0;
    std::optional<std::string> m_title;
    std::shared_ptr<ActivityIndicatorView> m_spinner;
    std::shared_ptr<Label> m_label;
};

}
