/*
 * Declares an alert controller and the actions it offers. The controller is both a view
 * controller, which gives it presentation and a title, and an AlertPresentable, which lets the
 * overlay and tests read and tap it like other alerts. Actions are shared with the caller, while
 * text fields belong to the controller and are lent out as plain pointers.
 */
#pragma once

#include "platform/ui/AlertPanelView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

enum class AlertControllerStyle : int { ActionSheet = 0, Alert = 1 };
enum class AlertActionStyle : int { Default = 0, Cancel = 1, Destructive = 2 };

// One button of the alert: its look, whether it can be tapped, and what to run. The handler is
// given the action itself, so one handler can serve several actions.
class AlertAction {
public:
    using Handler = std::function<void(AlertAction&)>;
    AlertAction(std::string title, AlertActionStyle style, Handler handler = {});
    std::string const& title() const { return m_title; }
    AlertActionStyle style() const { return m_style; }
    bool isEnabled() const { return m_enabled; }
    // loadView copies this into the panel's button and tapAlertButton reads it again, so an action
    // disabled later still refuses the tap.
    void setEnabled(bool enabled) { m_enabled = enabled; }
    void run();

private:
    std::string m_title;
    AlertActionStyle m_style;
    Handler m_handler;
    bool m_enabled = true;
};

// The newer alert, presented like any controller (an alert over the full
// screen; an action sheet on the tablet in a popover, which needs a source).
// A tap dismisses it, then runs the action's handler.
class AlertController : public ViewController, public AlertPresentable {
public:
    AlertController(std::string title, std::string message, AlertControllerStyle style);
    void didInit();

    std::string const& message() const { return m_message; }
    // loadView copies the text into the panel, so set it before the view loads.
    void setMessage(std::string message) { m_message = std::move(message); }
    AlertControllerStyle preferredStyle() const { return m_style; }
    void addAction(std::shared_ptr<AlertAction> action);
    std::vector<std::shared_ptr<AlertAction>> const& actions() const { return m_actions; }
    std::shared_ptr<AlertAction> const& preferredAction() const { return m_preferred; }
    void setPreferredAction(std::shared_ptr<AlertAction> action) { m_preferred = std::move(action); }
    void addTextField(std::function<void(AlertTextField&)> configure = {});
    // The pointers are owned by the controller and must not outlive it.
    std::vector<AlertTextField*> textFields();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // AlertPresentable
    std::string alertTitle() const override { return title(); }
    std::string alertMessage() const override { return m_message; }
    std::vector<std::string> alertButtonTitles() const override;
    std::vector<AlertTextField*> alertTextFields() override { return textFields(); }
    void tapAlertButton(std::size_t index) override;

private:
    std::string m_message;
    AlertControllerStyle m_style;
    // In order of adding; a position here is the index used by the panel and by tapAlertButton.
    std::vector<std::shared_ptr<AlertAction>> m_actions;
    std::shared_ptr<AlertAction> m_preferred;
    std::vector<std::unique_ptr<AlertTextField>> m_fields;
    // True from an accepted tap until its dismissal has ended; further taps are ignored meanwhile.
    bool m_dismissing = false;
};

}
