/*
 * Shows a child controller centred over a see-through, dimmed, full-screen view. didInit sets the
 * presentation style and attaches the child, loadView stacks the child's view above the dimming
 * view, and each layout pass centres it. A tap on the dimming view only runs the stored action;
 * closing goes through dismissAnimated.
 */
#include "foundation/HVQOverlayViewController.h"

#include "platform/core/Make.h"
#include "platform/ui/GestureRecognizer.h"

HVQOverlayViewController::HVQOverlayViewController(std::shared_ptr<ui::ViewController> childViewController)
    : m_child(std::move(childViewController))
{
}

void HVQOverlayViewController::didInit()
{
    // This style leaves the presenter's views in place underneath, so they show through the
    // half-transparent background.
    setModalPresentationStyle(ui::ModalPresentationStyle::OverFullScreen);
    setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
    if (m_child)
        addChildViewController(m_child);
}

void HVQOverlayViewController::loadView()
{
    auto view = core::make<ui::View>(ui::Screen::main().bounds());
    view->setOpaque(false);
    m_background = core::make<ui::View>(view->bounds());
    m_background->setBackgroundColor(gfx::Color::black().withAlpha(0.5));
    m_background->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    // The view tree holds the recognizer and this controller holds the views, so a strong capture
    // would keep the controller alive in a cycle.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    tap->addTarget([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureRecognizerState::Ended)
            return;
        auto self = std::dynamic_pointer_cast<HVQOverlayViewController>(weak.lock());
        if (self && self->m_tapAction) {
            // Calls a copy, because the action may itself replace m_tapAction while it is running.
            auto action = self->m_tapAction;
            action();
        }
    });
    m_background->addGestureRecognizer(tap);
    view->addSubview(m_background);
    setView(view);
    if (m_child) {
        view->addSubview(m_child->view());
        m_child->didMoveToParentViewController(this);
    }
}

void HVQOverlayViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    if (!m_child || !m_child->isViewLoaded())
        return;
    auto bounds = view()->bounds();
    auto size = m_child->preferredContentSize();
    // Both dimensions must be positive, or the child gets 60% of each side: bounds of 1000 by 700
    // give 600 by 420, placed at (200, 140).
    if (size.width <= 0 || size.height <= 0)
        size = { bounds.size.width * 0.6, bounds.size.height * 0.6 };
    m_child->viewIfLoaded()->setFrame(
        { (bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width, size.height });
}

void HVQOverlayViewController::presentFromViewController(ui::ViewController& presenter, bool animated)
{
    presenter.presentViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()), animated);
}

void HVQOverlayViewController::dismissAnimated(bool animated) { dismissViewController(animated); }

void HVQOverlayViewController::didFinishEditionSelectionWithEdition(long) { dismissAnimated(true); }
