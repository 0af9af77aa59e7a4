#pragma once

#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>

// Presents a child controller over a dimmed background; a tap on the
// background runs the tap action.
class HVQOverlayViewController : public ui::ViewController {
public:
    explicit HVQOverlayViewController(std::shared_ptr<ui::ViewController> childViewController);
    void didInit();

    std::shared_ptr<ui::ViewController> const& childViewController() const { return m_child; }
    std::function<void()> const& tapAction() const { return m_tapAction; }
    void setTapAction(std::function<void()> action) { m_tapAction = std::move(action); }

    void presentFromViewController(ui::ViewController& presenter, bool animated);
    void dismissAnimated(bool animated);
    // As the edition picker's delegate: the choice is made, the overlay goes.
    void didFinishEditionSelectionWithEdition(long edition);

    void loadView() override;
    void viewWillLayoutSubviews() override;
    // The dimmed background, for taps.
    ui::View* backgroundView() const { return m_background.get(); }

private:
    std::shared_ptr<ui::ViewController> m_child;
    std::function<void()> m_tapAction;
    std::shared_ptr<ui::View> m_background;
};
