#pragma once

#include "platform/ui/ViewController.h"

#include <memory>

namespace ui {
class BarButtonItem;
class PanGestureRecognizer;
}

namespace sdk {

enum class SidePanelState : int { CenterVisible = 1, LeftVisible = 2 };

// A container with a left panel under a centre panel. Opening the left
// panel slides the centre aside by the left width (the fixed width, or 80 %
// of the container); a swipe on the centre opens or closes it, a tap on the
// centre while open closes it. Without over-panning the centre never moves
// past the open or closed position. The swipe is a pan that begins only on a
// mostly horizontal drag, so a vertical drag stays with the content; content
// that scrolls vertically makes its own pan wait for this one to fail.
class SidePanelController : public ui::ViewController {
public:
    static constexpr double AnimationDuration = 0.2;

    SidePanelController();

    std::shared_ptr<ui::ViewController> const& leftPanel() const { return m_left; }
    void setLeftPanel(std::shared_ptr<ui::ViewController> panel);
    std::shared_ptr<ui::ViewController> const& centerPanel() const { return m_center; }
    void setCenterPanel(std::shared_ptr<ui::ViewController> panel);
    SidePanelState state() const { return m_state; }
    std::shared_ptr<ui::ViewController> visiblePanel() const;

    void toggleLeftPanel();
    void showLeftPanel(bool animated);
    void showCenterPanel(bool animated);

    double leftFixedWidth() const { return m_leftFixedWidth; }
    void setLeftFixedWidth(double width);
    // The width the left panel shows at.
    double leftVisibleWidth() const;
    bool shouldResizeLeftPanel() const { return m_resizeLeft; }
    void setShouldResizeLeftPanel(bool value);
    bool allowLeftOverpan() const { return m_allowLeftOverpan; }
    void setAllowLeftOverpan(bool value) { m_allowLeftOverpan = value; }
    bool allowRightOverpan() const { return m_allowRightOverpan; }
    void setAllowRightOverpan(bool value) { m_allowRightOverpan = value; }
    bool shouldUnloadLeftPanel() const { return m_unloadLeft; }
    void setShouldUnloadLeftPanel(bool value) { m_unloadLeft = value; }

    // Hooks: styling, the centre's panel button, and the end of a close.
    virtual void stylePanel(ui::View& panel);
    virtual void styleContainer(ui::View& container, bool animate, double duration);
    // A button that toggles the left panel, put on the centre's root navigation item.
    virtual std::shared_ptr<ui::BarButtonItem> centerPanelButton();
    // Runs when the side panels have closed; the default unloads the left
    // panel when asked to.
    virtual void panelsDidClose();

    // The centre's horizontal offset for a pan of dx from where the drag began.
    double clampedCenterOffset(double startOffset, double dx) const;

    void loadView() override;
    void viewWillLayoutSubviews() override;
    unsigned supportedInterfaceOrientations() const override;
    std::vector<std::shared_ptr<ui::ViewController>> appearanceForwardingTargets() const override;

    ui::View* centerContainer() const { return m_centerContainer.get(); }
    // The swipe on the centre; null until the view is loaded.
    std::shared_ptr<ui::PanGestureRecognizer> const& panGestureRecognizer() const { return m_pan; }
    ui::View* leftContainer() const { return m_leftContainer.get(); }

private:
    void place(std::shared_ptr<ui::ViewController> const& panel, ui::View& container);
    void moveCenter(double offset, bool animated, std::function<void()> done);
    void handlePan(ui::PanGestureRecognizer& pan);
    void installCenterButton();
    void showLeftView();

    std::shared_ptr<ui::ViewController> m_left;
    std::shared_ptr<ui::ViewController> m_center;
    SidePanelState m_state = SidePanelState::CenterVisible;
    double m_leftFixedWidth = 0;
    bool m_resizeLeft = false;
    bool m_allowLeftOverpan = true;
    bool m_allowRightOverpan = true;
    bool m_unloadLeft = false;
    std::shared_ptr<ui::View> m_leftContainer;
    std::shared_ptr<ui::View> m_centerContainer;
    std::shared_ptr<ui::View> m_tapView;
    std::shared_ptr<ui::PanGestureRecognizer> m_pan;
    double m_panStart = 0;
};

}
