#pragma once

#include "accounts/HVQAuthChildViewControllerProtocol.h"

#include "platform/ui/TextField.h"

#include <memory>
#include <optional>
#include <string>

class HVQBlockBasedButton;
namespace ui {
class Label;
}

using HVQNativeAuthTextFieldType = long;
inline constexpr HVQNativeAuthTextFieldType HVQNativeAuthTextFieldTypeEmail = 0;
inline constexpr HVQNativeAuthTextFieldType HVQNativeAuthTextFieldTypePassword = 1;
inline constexpr HVQNativeAuthTextFieldType HVQNativeAuthTextFieldTypePasswordManager = 2;

enum class HVQKeyboardType { Default, EmailAddress };

// The e-mail or password field of the native log-in form: keyboard, return
// key, secure entry, placeholder and accessory follow its kind and the
// screen's mode; it draws as one half of a rounded grey box (the e-mail
// field the upper half, the password field the lower).
class HVQNativeAuthTextField : public ui::TextField {
public:
    HVQNativeAuthTextField(
        HVQNativeAuthTextFieldType type, HVQAuthMode mode, std::weak_ptr<ui::TextFieldDelegate> delegate);
    void didInit();

    HVQNativeAuthTextFieldType textFieldType() const { return m_type; }
    void setTextFieldType(HVQNativeAuthTextFieldType type);
    HVQAuthMode authControllerMode() const { return m_mode; }
    void setAuthControllerMode(HVQAuthMode mode);
    HVQKeyboardType keyboardType() const { return m_keyboardType; }
    std::shared_ptr<HVQBlockBasedButton> const& passwordAccessoryButton();

    void setupShowPasswordButton();
    void setupOnePasswordButton();
    void setupAccessoryButtonWithImageForNormalState(std::shared_ptr<gfx::Image const> image);

    gfx::Rect textRectForBounds(gfx::Rect bounds) const override;
    gfx::Rect editingRectForBounds(gfx::Rect bounds) const override;
    gfx::Rect rightViewRectForBounds(gfx::Rect bounds) const override;
    void layoutSubviews() override;
    void roundCornersAndAddStroke();

private:
    HVQNativeAuthTextFieldType m_type;
    HVQAuthMode m_mode;
    HVQKeyboardType m_keyboardType = HVQKeyboardType::Default;
    std::shared_ptr<HVQBlockBasedButton> m_accessoryButton;
};

// UILabel(Login): the instruction texts at the top of the log-in screens.
// An empty or missing string leaves the label's text as it was.
void setAttributedTextForLoginWithString(ui::Label& label, std::optional<std::string> const& string);
