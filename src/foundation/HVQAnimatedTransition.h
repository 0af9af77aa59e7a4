#pragma once

#include "platform/ui/ViewControllerTransitioning.h"

#include <memory>

namespace ui {
class GestureRecognizer;
class NavigationController;
class ViewController;
}

class HVQInteractiveTransition;

// The base of the app's custom navigation animations: where the animation
// starts or ends (originView), which way it goes and the interactive
// transition that may drive it. Subclasses animate.
class HVQAnimatedTransition : public ui::ViewControllerAnimatedTransitioning,
                              public ui::ViewControllerTransitioningDelegate {
public:
    static constexpr double defaultDuration = 0.35;

    double transitionDuration(ui::ViewControllerContextTransitioning*) const override { return defaultDuration; }
    void animateTransition(ui::ViewControllerContextTransitioning&) override { }

    std::shared_ptr<ui::View> const& originView() const { return m_originView; }
    void setOriginView(std::shared_ptr<ui::View> view) { m_originView = std::move(view); }
    // A navigation operation: 1 push, 2 pop.
    int operation() const { return m_operation; }
    void setOperation(int operation) { m_operation = operation; }
    std::shared_ptr<HVQInteractiveTransition> const& interactiveTransition() const { return m_interactiveTransition; }
    void setInteractiveTransition(std::shared_ptr<HVQInteractiveTransition> transition)
    {
        m_interactiveTransition = std::move(transition);
    }

private:
    std::shared_ptr<ui::View> m_originView;
    int m_operation = 0;
    std::shared_ptr<HVQInteractiveTransition> m_interactiveTransition;
};

// A percent-driven transition fed by a gesture on the controller it is
// wired to. Subclasses make the recognizer. Made with std::make_shared.
class HVQInteractiveTransition : public ui::PercentDrivenInteractiveTransition,
                                 public std::enable_shared_from_this<HVQInteractiveTransition> {
public:
    HVQInteractiveTransition() = default;
    ~HVQInteractiveTransition() override;
    HVQInteractiveTransition(HVQInteractiveTransition const&) = delete;
    HVQInteractiveTransition& operator=(HVQInteractiveTransition const&) = delete;

    // Keeps the controller and its navigation controller (both weakly), then
    // prepares the gesture on it.
    void wireToViewController(ui::ViewController& controller);
    std::shared_ptr<ui::ViewController> wiredViewController() const { return m_wiredViewController.lock(); }
    std::shared_ptr<ui::NavigationController> parentNavigationController() const
    {
        return m_parentNavigationController.lock();
    }

    std::shared_ptr<ui::GestureRecognizer> const& gestureRecognizer() const { return m_gestureRecognizer; }
    // A new recognizer takes the old one off its view.
    void setGestureRecognizer(std::shared_ptr<ui::GestureRecognizer> recognizer);

    bool isInteractive() const { return m_interactive; }
    void setInteractive(bool interactive) { m_interactive = interactive; }
    bool shouldCompleteTransition() const { return m_shouldCompleteTransition; }
    void setShouldCompleteTransition(bool value) { m_shouldCompleteTransition = value; }

protected:
    virtual void prepareGestureRecognizerInViewController(ui::ViewController&) { }

private:
    std::weak_ptr<ui::NavigationController> m_parentNavigationController;
    std::weak_ptr<ui::ViewController> m_wiredViewController;
    std::shared_ptr<ui::GestureRecognizer> m_gestureRecognizer;
    bool m_interactive = false;
    bool m_shouldCompleteTransition = false;
};
