#pragma once

#include "platform/ui/Forward.h"

#include <memory>
#include <string_view>
#include <vector>

namespace ui {

using TouchSet = std::vector<std::shared_ptr<Touch>>;

// The responder chain: views, their controllers, the window. Touch handlers
// do nothing by default but pass the touches up the chain, as the platform does.
class Responder : public std::enable_shared_from_this<Responder> {
public:
    virtual ~Responder() = default;

    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(TouchSet const& touches, Event* event);
    virtual void touchesMoved(TouchSet const& touches, Event* event);
    virtual void touchesEnded(TouchSet const& touches, Event* event);
    virtual void touchesCancelled(TouchSet const& touches, Event* event);

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    // The window's first responder changes only for a responder in a window
    // that can become it.
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;

    // What the responder would show above a keyboard (an accessory bar).
    virtual std::shared_ptr<View> inputAccessoryView() const { return nullptr; }
    // What the responder shows in place of the keys (a picker); null for the keys.
    virtual std::shared_ptr<View> inputView() const { return nullptr; }
    // The first responder's input views were changed: the keyboard takes
    // them again (an accessory set while it already had the keys).
    void reloadInputViews();

    // Edit-menu actions by their selector names ("copy:", "findAllSelectedText:").
    virtual bool canPerformAction(std::string_view /*action*/, void const* /*sender*/) const { return false; }
    virtual void performAction(std::string_view /*action*/, void const* /*sender*/) { }
    // The first responder from here up the chain that can perform the action.
    Responder* targetForAction(std::string_view action, void const* sender);

protected:
    Responder() = default;
    // The window this responder belongs to, for first-responder tracking.
    virtual Window* responderWindow() const { return nullptr; }
};

}
