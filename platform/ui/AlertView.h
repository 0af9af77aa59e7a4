#pragma once

#include "platform/ui/AlertPanelView.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class AlertView;

enum class AlertViewStyle : int { Default = 0, SecureTextInput = 1, PlainTextInput = 2, LoginAndPasswordInput = 3 };

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, long) { }
    virtual void willDismissWithButtonIndex(AlertView&, long) { }
    virtual void didDismissWithButtonIndex(AlertView&, long) { }
    virtual void alertViewCancel(AlertView&) { }
    virtual void willPresentAlertView(AlertView&) { }
    virtual void didPresentAlertView(AlertView&) { }
};

// The older alert: a cancel button at index 0 when it has one, the others
// after it (firstOtherButtonIndex). show() puts it on screen on the next
// turn; one alert shows at a time and the rest wait their turn.
class AlertView : public AlertPresentable, public std::enable_shared_from_this<AlertView> {
public:
    AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
        std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles = {});
    ~AlertView() override;

    std::string const& title() const { return m_title; }
    void setTitle(std::string title) { m_title = std::move(title); }
    std::string const& message() const { return m_message; }
    void setMessage(std::string message) { m_message = std::move(message); }
    std::weak_ptr<AlertViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { m_delegate = std::move(delegate); }
    long tag() const { return m_tag; }
    void setTag(long tag) { m_tag = tag; }

    long addButtonWithTitle(std::string title);
    long numberOfButtons() const { return static_cast<long>(m_buttons.size()); }
    std::string buttonTitleAtIndex(long index) const;
    long cancelButtonIndex() const { return m_cancelIndex; }
    void setCancelButtonIndex(long index) { m_cancelIndex = index; }
    // -1 when there are no other buttons.
    long firstOtherButtonIndex() const;

    AlertViewStyle alertViewStyle() const { return m_style; }
    void setAlertViewStyle(AlertViewStyle style);
    // Index 0 is the text (or login) field, 1 the password; null otherwise.
    AlertTextField* textFieldAtIndex(long index);

    void show();
    bool isVisible() const { return m_backdrop != nullptr; }
    // Shown, or waiting behind another alert to be.
    bool isPending() const { return m_backdrop != nullptr || m_queued; }
    // As a tap would, but without clickedButtonAtIndex.
    void dismissWithClickedButtonIndex(long index, bool animated);

    // AlertPresentable
    std::string alertTitle() const override { return m_title; }
    std::string alertMessage() const override { return m_message; }
    std::vector<std::string> alertButtonTitles() const override { return m_buttons; }
    std::vector<AlertTextField*> alertTextFields() override;
    void tapAlertButton(std::size_t index) override;

    static void resetForTesting();

private:
    friend class AlertQueue;
    void present();
    void dismiss(long index, bool clicked);

    std::string m_title;
    std::string m_message;
    std::weak_ptr<AlertViewDelegate> m_delegate;
    long m_tag = 0;
    std::vector<std::string> m_buttons;
    long m_cancelIndex = -1;
    AlertViewStyle m_style = AlertViewStyle::Default;
    std::vector<AlertTextField> m_fields;
    std::shared_ptr<View> m_backdrop;
    bool m_queued = false;
};

}
