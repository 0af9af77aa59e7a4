#pragma once

#include <memory>
#include <string>

class HVQAuth;

namespace ui {
class ViewController;
}

// The forgot-password prompt over presenter, its address field starting
// with username. Submit asks auth to send reset instructions to the address:
// an empty address, or one the service does not know, gets the invalid
// address alert, any other failure a HUD. Nothing here keeps presenter
// alive; an answer that comes after it has gone shows nothing.
void presentForgotPasswordPrompt(
    std::shared_ptr<ui::ViewController> const& presenter, std::string const& username, std::shared_ptr<HVQAuth> auth);
