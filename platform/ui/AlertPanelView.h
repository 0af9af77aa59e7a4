#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class Button;
class Label;

// A text field of an alert: what the reader typed, or what a test sets.
struct AlertTextField {
    std::string text;
    std::string placeholder;
    bool secureTextEntry = false;
};

enum class AlertButtonKind { Default, Cancel, Destructive };

// What tests and the overlay see of any alert on screen (alert views,
// action sheets, alert controllers): the texts, the buttons by index, and a
// tap on one of them as the reader would make it.
class AlertPresentable {
public:
    virtual ~AlertPresentable() = default;
    virtual std::string alertTitle() const = 0;
    virtual std::string alertMessage() const = 0;
    virtual std::vector<std::string> alertButtonTitles() const = 0;
    virtual std::vector<AlertTextField*> alertTextFields() { return {}; }
    // Runs the platform's sequence for a tap on the button.
    virtual void tapAlertButton(std::size_t index) = 0;

    // The alerts on screen, oldest first.
    static std::vector<std::shared_ptr<AlertPresentable>> visibleAlerts();
    static void registerVisible(std::shared_ptr<AlertPresentable> const& alert);
    static void unregisterVisible(AlertPresentable const* alert);
    static void resetForTesting();
};

// The drawn panel: title, message, text fields and buttons. Two buttons
// sit side by side, more are stacked.
class AlertPanelView : public View {
public:
    struct ButtonSpec {
        std::string title;
        AlertButtonKind kind = AlertButtonKind::Default;
        std::size_t index = 0; // what a tap reports
        bool enabled = true;
    };
    struct Content {
        std::string title;
        std::string message;
        std::vector<AlertTextField*> textFields;
        std::vector<ButtonSpec> buttons;
        double width = 270;
        bool sheet = false; // an action sheet's list: no side-by-side pair
    };

    AlertPanelView(Content content, std::function<void(std::size_t index)> tapped);
    std::string className() const override { return "AlertPanelView"; }
    void didInit();
    // The panel's height for its width.
    double preferredHeight() const { return m_height; }
    void layoutSubviews() override;
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    Content m_content;
    std::function<void(std::size_t)> m_tapped;
    std::shared_ptr<Label> m_title;
    std::shared_ptr<Label> m_message;
    std::vector<std::shared_ptr<Label>> m_fields;
    std::vector<std::shared_ptr<Button>> m_buttons;
    std::vector<double> m_separators; // y of the horizontal rules
    double m_height = 0;
    bool m_sideBySide = false;
};

// The delegate sequence of a tap on an alert view or action sheet:
// clicked (for a tap), will dismiss, the panel leaves, did dismiss.
template<typename Alert, typename Delegate>
void runAlertDismissal(Alert& alert, std::shared_ptr<Delegate> const& delegate, long index, bool clicked,
    std::shared_ptr<View>& backdrop, std::function<void()> const& removed = {})
{
    if (clicked && delegate)
        delegate->clickedButtonAtIndex(alert, index);
    if (delegate)
        delegate->willDismissWithButtonIndex(alert, index);
    if (backdrop)
        backdrop->removeFromSuperview();
    backdrop.reset();
    AlertPresentable::unregisterVisible(&alert);
    if (removed)
        removed();
    if (delegate)
        delegate->didDismissWithButtonIndex(alert, index);
}

// The dimmed backdrop an alert panel sits on in the overlay, centred.
std::shared_ptr<View> makeAlertBackdrop(Window& window, std::shared_ptr<AlertPanelView> const& panel);

}
