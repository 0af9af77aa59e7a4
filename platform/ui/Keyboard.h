#pragma once

#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Forward.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ui {

inline constexpr std::string_view KeyboardWillShowNotification = "UIKeyboardWillShowNotification";
inline constexpr std::string_view KeyboardDidShowNotification = "UIKeyboardDidShowNotification";
inline constexpr std::string_view KeyboardWillHideNotification = "UIKeyboardWillHideNotification";
inline constexpr std::string_view KeyboardDidHideNotification = "UIKeyboardDidHideNotification";
inline constexpr std::string_view KeyboardWillChangeFrameNotification = "UIKeyboardWillChangeFrameNotification";
inline constexpr std::string_view KeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
// Frames are dictionaries of "x", "y", "width" and "height" in screen
// coordinates; read them with Keyboard::rectFromUserInfo.
inline constexpr std::string_view KeyboardFrameBeginUserInfoKey = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr std::string_view KeyboardFrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
inline constexpr std::string_view KeyboardAnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr std::string_view KeyboardAnimationCurveUserInfoKey = "UIKeyboardAnimationCurveUserInfoKey";

// What a responder that takes typed text answers: text fields, search
// fields, editable text views. The keyboard comes up while one is the key
// window's first responder, and its keys go to it.
class KeyInput {
public:
    virtual ~KeyInput() = default;
    virtual bool hasText() const = 0;
    // One key's text: a character, or "\n" for the return key.
    virtual void insertText(std::u16string const& text) = 0;
    virtual void deleteBackward() = 0;
    // A responder that only selects (read-only text) brings up no keys.
    virtual bool acceptsKeys() const { return true; }
};

// The keyboard. It is up while the key window's first responder takes key
// input; its keys are the desktop's own, so only the responder's input
// accessory view (or its input view) shows at the bottom of the screen, as
// on a tablet with a hardware keyboard. Will-notifications go out at once, did-notifications
// when the 0.25-second slide ends on the clock, all with the frames, the
// duration and the curve (7) in the user info. Main thread only.
class Keyboard {
public:
    static constexpr double AnimationDuration = 0.25;
    static constexpr int AnimationCurve = 7;

    static Keyboard& shared();

    // Keys only, without the accessory view: none on the desktop.
    static double keyboardHeight();
    bool isVisible() const { return m_visible; }
    // What shows of it, in screen coordinates: the accessory or input view,
    // else an empty rect at the bottom edge; the zero rect when hidden.
    gfx::Rect frame() const { return m_visible ? m_frame : gfx::Rect {}; }

    // Typing into the key window's first responder, key by key. False when
    // no responder takes key input.
    bool type(std::string_view utf8);
    bool pressReturn();
    bool pressBackspace();
    // Tab and Shift+Tab: the next or the previous field (text fields and
    // editable text views, top to bottom, left to right) of the screen that
    // holds the focused one: its sheet, popover or window. False when no
    // field has the focus or no other field takes it.
    bool moveFocus(bool backwards);

    static std::optional<gfx::Rect> rectFromUserInfo(core::Value const& userInfo, std::string_view key);

    // Window's side: its first responder changed.
    void firstResponderDidChange(Window& window);
    // While one is held, changes of first responder wait, so a field's own
    // begin and end callbacks come before the keyboard's notifications.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(Hold const&) = delete;
        Hold& operator=(Hold const&) = delete;
    };

    static void resetForTesting();

private:
    Keyboard() = default;
    KeyInput* input() const;
    void show(
        Window& window, bool takesKeys, double keys, std::shared_ptr<View> accessory, std::shared_ptr<View> inputView);
    void post(std::string_view name, gfx::Rect begin, gfx::Rect end) const;
    void placeViews(
        Window& window, double keys, std::shared_ptr<View> const& accessory, std::shared_ptr<View> const& inputView);

    void apply(Window& window);

    int m_holds = 0;
    std::weak_ptr<Window> m_pending;
    bool m_visible = false;
    gfx::Rect m_frame;
    std::shared_ptr<View> m_accessory;
    // The responder's own input view, shown where the keys would be.
    std::shared_ptr<View> m_inputView;
};

}
