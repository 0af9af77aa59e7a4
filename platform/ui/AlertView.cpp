/*
 * Shows alert views one at a time over the key window and reports their course to a delegate.
 * show() puts the alert in a queue, and a block posted to the main run loop takes the front one
 * and presents it when none is current. A tap or a dismissal from code ends in dismiss(), which
 * runs the delegate sequence, frees the current place and posts the next turn. The queue, the
 * current alert and the visible list hold strong references, so a shown alert lives without its
 * caller.
 */
#include "platform/ui/AlertView.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <deque>

namespace ui {

// Alert views show one at a time, in the order show() was called.
class AlertQueue {
public:
    static std::deque<std::shared_ptr<AlertView>>& waiting()
    {
        static std::deque<std::shared_ptr<AlertView>> queue;
        return queue;
    }
    static std::shared_ptr<AlertView>& current()
    {
        static std::shared_ptr<AlertView> shown;
        return shown;
    }
    // Several posts do no harm. If A and B are shown in a row, the first block presents A and the
    // second finds it current and returns; dismissing A posts the block that presents B.
    static void scheduleNext()
    {
        core::RunLoop::main().post([] {
            if (current() || waiting().empty())
                return;
            // This local reference keeps the alert alive through present(), which may reset
            // current().
            auto next = waiting().front();
            waiting().pop_front();
            next->m_queued = false;
            // Set before present(), so a show() on the same alert from a delegate call made there
            // is ignored.
            current() = next;
            next->present();
        });
    }
};

void AlertView::resetForTesting()
{
    // A block posted earlier then finds nothing waiting and returns.
    AlertQueue::waiting().clear();
    AlertQueue::current().reset();
}

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_message(std::move(message))
    , m_delegate(std::move(delegate))
{
    // A cancel button takes index 0 and the others follow: Cancel, A, B become 0, 1, 2. Without
    // one, the others start at 0.
    if (cancelButtonTitle) {
        m_buttons.push_back(*cancelButtonTitle);
        m_cancelIndex = 0;
    }
    for (auto& other : otherButtonTitles)
        m_buttons.push_back(std::move(other));
}

AlertView::~AlertView()
{
    // The overlay view also holds the backdrop, so letting go of the pointer alone would leave it
    // on screen.
    if (m_backdrop)
        m_backdrop->removeFromSuperview();
}

// Returns the new button's index, the number later given to the delegate for a tap on it.
long AlertView::addButtonWithTitle(std::string title)
{
    m_buttons.push_back(std::move(title));
    return static_cast<long>(m_buttons.size()) - 1;
}

std::string AlertView::buttonTitleAtIndex(long index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttons[static_cast<std::size_t>(index)];
}

// Gives 1 when cancel is at 0 and others follow, and -1 when there is no button besides cancel.
long AlertView::firstOtherButtonIndex() const
{
    for (long i = 0; i < numberOfButtons(); ++i) {
        if (i != m_cancelIndex)
            return i;
    }
    return -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style)
{
    m_style = style;
    // Setting a style starts with fresh fields: text typed so far is lost, and pointers from
    // textFieldAtIndex are no longer valid.
    m_fields.clear();
    switch (style) {
    case AlertViewStyle::Default:
        break;
    case AlertViewStyle::SecureTextInput:
        m_fields.push_back({ {}, {}, true });
        break;
    case AlertViewStyle::PlainTextInput:
        m_fields.push_back({});
        break;
    case AlertViewStyle::LoginAndPasswordInput:
        m_fields.push_back({ {}, "Login", false });
        m_fields.push_back({ {}, "Password", true });
        break;
    }
}

AlertTextField* AlertView::textFieldAtIndex(long index)
{
    if (index < 0 || index >= static_cast<long>(m_fields.size())) {
        core::log::error("ui: text field index {} is beyond the alert's {} fields", index, m_fields.size());
        return nullptr;
    }
    return &m_fields[static_cast<std::size_t>(index)];
}

std::vector<AlertTextField*> AlertView::alertTextFields()
{
    std::vector<AlertTextField*> fields;
    for (auto& field : m_fields)
        fields.push_back(&field);
    return fields;
}

// Returns before anything is on screen, as presenting waits for the run loop. An alert that is
// visible, queued or current is not queued again.
void AlertView::show()
{
    UI_MAIN_THREAD();
    auto self = shared_from_this();
    if (isVisible() || m_queued || AlertQueue::current() == self)
        return;
    m_queued = true;
    AlertQueue::waiting().push_back(self);
    AlertQueue::scheduleNext();
}

// Runs when the alert has become current. It builds the panel from the titles and fields as they
// are now, so changes made while waiting are still shown.
void AlertView::present()
{
    auto* window = Window::keyWindow();
    if (!window) {
        core::log::warning("ui: an alert was shown with no key window");
        AlertQueue::current().reset();
        return;
    }
    if (auto delegate = m_delegate.lock())
        delegate->willPresentAlertView(*this);
    AlertPanelView::Content content { m_title, m_message, alertTextFields(), {} };
    std::vector<std::size_t> order;
    // Two buttons: cancel on the left; more: cancel at the bottom.
    for (std::size_t i = 0; i < m_buttons.size(); ++i)
        if (static_cast<long>(i) != m_cancelIndex)
            order.push_back(i);
    // Cancel (0), A (1), B (2) are drawn as 1, 2, 0, while a pair keeps cancel first. Each button
    // still reports its own index.
    if (m_cancelIndex >= 0 && m_cancelIndex < numberOfButtons()) {
        if (m_buttons.size() == 2)
            order.insert(order.begin(), static_cast<std::size_t>(m_cancelIndex));
        else
            order.push_back(static_cast<std::size_t>(m_cancelIndex));
    }
    for (auto i : order)
        content.buttons.push_back({ m_buttons[i],
            static_cast<long>(i) == m_cancelIndex ? AlertButtonKind::Cancel : AlertButtonKind::Default, i });
    // The alert holds the backdrop, which holds the panel and this callback; a weak pointer avoids
    // a cycle.
    std::weak_ptr<AlertView> weak = shared_from_this();
    auto panel = core::make<AlertPanelView>(content, [weak](std::size_t index) {
        if (auto alert = weak.lock())
            alert->tapAlertButton(index);
    });
    m_backdrop = makeAlertBackdrop(*window, panel);
    window->overlayView().addSubview(m_backdrop);
    registerVisible(shared_from_this());
    // The delegate is locked anew, since it may have gone away during the first call.
    if (auto delegate = m_delegate.lock())
        delegate->didPresentAlertView(*this);
}

void AlertView::tapAlertButton(std::size_t index)
{
    if (!isVisible() || index >= m_buttons.size())
        return;
    dismiss(static_cast<long>(index), true);
}

void AlertView::dismissWithClickedButtonIndex(long index, bool)
{
    if (!isVisible()) {
        // Not on screen yet: it never shows.
        auto& waiting = AlertQueue::waiting();
        // The alert leaves the queue without any delegate call, and clearing m_queued lets show()
        // queue it again.
        std::erase_if(waiting, [this](auto const& a) { return a.get() == this; });
        m_queued = false;
        return;
    }
    // Passing false skips the clicked call; the delegate hears only that the alert will dismiss
    // and did dismiss.
    dismiss(index, false);
}

void AlertView::dismiss(long index, bool clicked)
{
    // The visible list and current() give up their references midway, so this one must keep the
    // alert alive to the end.
    auto self = shared_from_this();
    runAlertDismissal(*this, m_delegate.lock(), index, clicked, m_backdrop, [&] {
        // Runs after the panel has left and before the delegate's last call, so the place is
        // already free when didDismiss is called.
        if (AlertQueue::current() == self)
            AlertQueue::current().reset();
    });
    AlertQueue::scheduleNext();
}

}
