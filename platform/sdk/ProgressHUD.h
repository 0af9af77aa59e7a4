#pragma once

#include "platform/core/RunLoop.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ActivityIndicatorView;
class Label;
}

namespace sdk {

enum class ProgressHUDMode { Indeterminate, Text, CustomView };

// A rounded dark box in the middle of a view: a spinner, a custom view or
// text alone, a label and a details label. It covers the view it is shown
// on and takes the touches there while showing. A hide asked before
// minShowTime passed since the show waits for it. Fades take 0.3 s.
class ProgressHUD : public ui::View {
public:
    static constexpr double FadeDuration = 0.3;

    ProgressHUD();
    ~ProgressHUD() override;
    void didInit();

    // Made, added on top of view and shown.
    static std::shared_ptr<ProgressHUD> showOnView(ui::View& view, bool animated);

    ProgressHUDMode mode() const { return m_mode; }
    void setMode(ProgressHUDMode mode);
    std::string const& labelText() const { return m_labelText; }
    void setLabelText(std::string text);
    std::string const& detailsLabelText() const { return m_detailsText; }
    void setDetailsLabelText(std::string text);
    std::shared_ptr<ui::View> const& customView() const { return m_customView; }
    void setCustomView(std::shared_ptr<ui::View> view);
    double minShowTime() const { return m_minShowTime; }
    void setMinShowTime(double seconds) { m_minShowTime = seconds > 0 ? seconds : 0; }
    bool removeFromSuperviewOnHide() const { return m_removeOnHide; }
    void setRemoveFromSuperviewOnHide(bool value) { m_removeOnHide = value; }
    // Runs after every hide, once the fade is over.
    void setCompletion(std::function<void()> completion) { m_completion = std::move(completion); }

    bool isShowing() const { return m_showing; }
    void show(bool animated);
    void hide(bool animated);
    void hide(bool animated, double afterDelay);

    ui::Label& label() const { return *m_label; }
    ui::Label& detailsLabel() const { return *m_details; }
    // The box the parts sit in, in this view's space.
    gfx::Rect boxFrame() const;

    void layoutSubviews() override;

private:
    void cancelPendingHide();
    void finishHide();
    void refresh();

    ProgressHUDMode m_mode = ProgressHUDMode::Indeterminate;
    std::string m_labelText;
    std::string m_detailsText;
    std::shared_ptr<ui::View> m_customView;
    double m_minShowTime = 0;
    bool m_removeOnHide = false;
    std::function<void()> m_completion;
    bool m_showing = false;
    double m_shownAt = 0;
    core::RunLoop::Token m_hideToken = 0;
    std::uint64_t m_generation = 0;
    std::shared_ptr<ui::View> m_box;
    std::shared_ptr<ui::ActivityIndicatorView> m_spinner;
    std::shared_ptr<ui::Label> m_label;
    std::shared_ptr<ui::Label> m_details;
};

}
