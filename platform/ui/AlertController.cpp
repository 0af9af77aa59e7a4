/*
 * Builds and runs an alert or action sheet that is presented as a view controller. Actions and
 * text fields are gathered first; loadView then turns them into an AlertPanelView whose buttons
 * carry each action's index in m_actions. A tap comes back through tapAlertButton with that index,
 * which starts the dismissal and runs the action's handler once it has ended. Appearing and
 * disappearing keep the shared list of visible alerts in step. Actions and fields must be added
 * before the view loads, because the panel is filled from them once.
 */
#include "platform/ui/AlertController.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/Device.h"

namespace ui {

AlertAction::AlertAction(std::string title, AlertActionStyle style, Handler handler)
    : m_title(std::move(title))
    , m_style(style)
    , m_handler(std::move(handler))
{
}

void AlertAction::run()
{
    // An action without a handler is valid: the tap then only dismisses the alert.
    if (m_handler)
        m_handler(*this);
}

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : m_message(std::move(message))
    , m_style(style)
{
    // The title is kept by the base class, and alertTitle() reads it back from there.
    ViewController::setTitle(std::move(title));
}

// Fixes the presentation style up front, since loadView reads it to choose between a bare panel
// and a dimmed full screen.
void AlertController::didInit()
{
    bool pad = Device::current().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
    if (m_style == AlertControllerStyle::ActionSheet && pad) {
        setModalPresentationStyle(ModalPresentationStyle::Popover);
    } else {
        // The view made in loadView is partly transparent, so the presenter must stay visible
        // behind it.
        setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
        setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
    }
}

// Ignores null and drops a second cancel action, so loadView has to keep only one cancel index.
// The order of adding sets the index that taps report.
void AlertController::addAction(std::shared_ptr<AlertAction> action)
{
    if (!action)
        return;
    if (action->style() == AlertActionStyle::Cancel) {
        for (auto const& existing : m_actions) {
            if (existing->style() == AlertActionStyle::Cancel) {
                // The platform allows one cancel action and raises on a second.
                core::log::error("ui: an alert controller can have only one cancel action");
                return;
            }
        }
    }
    m_actions.push_back(std::move(action));
}

void AlertController::addTextField(std::function<void(AlertTextField&)> configure)
{
    if (m_style != AlertControllerStyle::Alert) {
        core::log::error("ui: text fields can be added only to an alert");
        return;
    }
    // Each field has its own allocation, so pointers from textFields() stay good when more fields
    // are added.
    auto field = std::make_unique<AlertTextField>();
    if (configure)
        configure(*field);
    m_fields.push_back(std::move(field));
}

std::vector<AlertTextField*> AlertController::textFields()
{
    std::vector<AlertTextField*> fields;
    for (auto& field : m_fields)
        fields.push_back(field.get());
    return fields;
}

// Titles come in the order of adding, which matches tapAlertButton's index and may differ from the
// order drawn.
std::vector<std::string> AlertController::alertButtonTitles() const
{
    std::vector<std::string> titles;
    for (auto const& action : m_actions)
        titles.push_back(action->title());
    return titles;
}

void AlertController::loadView()
{
    bool popover = modalPresentationStyle() == ModalPresentationStyle::Popover;
    AlertPanelView::Content content { title(), m_message, textFields(), {}, popover ? 300.0 : 270.0,
        m_style == AlertControllerStyle::ActionSheet };
    // Shown order: the cancel action last in a list, left of a pair; the
    // index stays the action's own.
    std::vector<std::size_t> order;
    std::optional<std::size_t> cancel;
    for (std::size_t i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i]->style() == AlertActionStyle::Cancel)
            cancel = i;
        else
            order.push_back(i);
    }
    // With OK (0) and Cancel (1) in an alert the order becomes 1, 0, so Cancel is on the left and
    // still reports 1. With Save (0), Cancel (1), Delete (2) it becomes 0, 2, 1.
    bool pair = m_actions.size() == 2 && m_style == AlertControllerStyle::Alert;
    // An action sheet in a popover gets no cancel button; the action stays in m_actions and keeps
    // its index.
    if (cancel && !(popover && m_style == AlertControllerStyle::ActionSheet)) {
        if (pair)
            order.insert(order.begin(), *cancel);
        else
            order.push_back(*cancel);
    }
    for (auto i : order) {
        auto const& action = m_actions[i];
        content.buttons.push_back({ action->title(),
            action->style() == AlertActionStyle::Cancel            ? AlertButtonKind::Cancel
                : action->style() == AlertActionStyle::Destructive ? AlertButtonKind::Destructive
                                                                   : AlertButtonKind::Default,
            i, action->isEnabled() });
    }
    // The controller holds the view and the view holds this callback, so a strong pointer here
    // would keep all of them alive for good.
    std::weak_ptr<Responder> weak = weak_from_this();
    auto panel = core::make<AlertPanelView>(content, [weak](std::size_t index) {
        if (auto self = std::dynamic_pointer_cast<AlertController>(weak.lock()))
            self->tapAlertButton(index);
    });
    // In a popover the panel is the whole view, and its measured size becomes the size asked for.
    if (popover) {
        setPreferredContentSize(panel->bounds().size);
        setView(panel);
        return;
    }
    auto view = core::make<View>(Screen::main().bounds());
    view->setOpaque(false);
    view->setBackgroundColor(gfx::Color::black().withAlpha(0.4));
    auto size = panel->bounds().size;
    auto bounds = view->bounds();
    panel->setFrame(
        { (bounds.size.width - size.width) / 2, (bounds.size.height - size.height) / 2, size.width, size.height });
    // Flexible margins on all four sides keep the panel centred at its own size when the screen
    // view is resized.
    panel->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin
        | AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    view->addSubview(panel);
    setView(view);
}

void AlertController::viewDidAppear(bool)
{
    registerVisible(std::static_pointer_cast<AlertController>(shared_from_this()));
}

// Also covers a dismissal that did not come from a tap; no handler runs then.
void AlertController::viewDidDisappear(bool) { unregisterVisible(this); }

void AlertController::tapAlertButton(std::size_t index)
{
    // The index is tested first, because the last test reads m_actions with it. A tap during a
    // running dismissal is dropped, so one alert cannot run two handlers.
    if (index >= m_actions.size() || m_dismissing || !m_actions[index]->isEnabled())
        return;
    if (!presentingViewController()) {
        core::log::warning("ui: an action was tapped on an alert controller that is not presented");
        return;
    }
    m_dismissing = true;
    auto action = m_actions[index];
    auto self = std::static_pointer_cast<AlertController>(shared_from_this());
    // Leaves the visible list at once rather than after the animation; the later call from
    // viewDidDisappear then finds nothing to erase.
    unregisterVisible(this);
    // The captures keep the controller and the action alive until the dismissal ends.
    dismissViewController(true, [self, action] {
        // Cleared before the handler runs, so a handler that presents this controller again gets
        // one that accepts taps.
        self->m_dismissing = false;
        action->run();
    });
}

}
