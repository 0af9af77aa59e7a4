/*
 * Sends touches a responder does not handle to the next one, and moves the first-responder role
 * between the responders of a window. The role is stored in the window alone, so taking, giving up
 * and testing it all go through responderWindow() and compare with what the window holds. A
 * responder without a window can never hold it.
 */
#include "platform/ui/Responder.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"

namespace ui {

void Responder::touchesBegan(TouchSet const& touches, Event* event)
{
    if (auto* next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(TouchSet const& touches, Event* event)
{
    if (auto* next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(TouchSet const& touches, Event* event)
{
    if (auto* next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(TouchSet const& touches, Event* event)
{
    if (auto* next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::becomeFirstResponder()
{
    auto* window = responderWindow();
    if (!window || !canBecomeFirstResponder())
        return false;
    if (window->firstResponder() == this)
        return true;
    // The keyboard sees the hand-over as one change, not a gap with none.
    Keyboard::Hold hold;
    // The present holder must give way before the role is set here. If it refuses, the window's
    // first responder stays as it was.
    if (auto* current = window->firstResponder(); current && !current->resignFirstResponder())
        return false;
    window->setFirstResponder(this);
    return true;
}

void Responder::reloadInputViews()
{
    auto* window = responderWindow();
    if (window && window->firstResponder() == this)
        Keyboard::shared().firstResponderDidChange(*window);
}

bool Responder::resignFirstResponder()
{
    if (!canResignFirstResponder())
        return false;
    // Resigning without holding the role still returns true, and another responder's hold on the
    // window is left alone.
    auto* window = responderWindow();
    if (window && window->firstResponder() == this)
        window->setFirstResponder(nullptr);
    return true;
}

bool Responder::isFirstResponder() const
{
    auto* window = responderWindow();
    return window && window->firstResponder() == this;
}

Responder* Responder::targetForAction(std::string_view action, void const* sender)
{
    for (Responder* r = this; r; r = r->nextResponder())
        if (r->canPerformAction(action, sender))
            return r;
    return nullptr;
}

}
