/*
 * Presents the edition card centred in a clear view and carries its choice out to the rest of the
 * app. Loading the view builds the card first and then wires its OK button, which ends in
 * makeEditionSelectionEffective. That method reads the choice from the card, logs it, stores it,
 * tells the delegate and announces it. Layout passes recompute the card's frame, and the table is
 * scrolled back to its first row after appearing and after a size change.
 */
#include "settings/HVQEditionPickerViewController.h"

#include "settings/HVQEditionPickerView.h"

#include "analytics/HVQAnalytics.h"
#include "config/HVQDefaults.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQBlockBasedButton.h"
#include "foundation/ViewAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewControllerTransitioning.h"

#include <cmath>

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

}

HVQEditionPickerViewController::~HVQEditionPickerViewController() = default;

void HVQEditionPickerViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // Only the card stands over the dimmed app: a tap beside it reaches the overlay.
    view()->setBackgroundColor(gfx::Color::clear());
    view()->setOpaque(false);
    setPreferredContentSize(editionPickerViewFrame().size);
    setupCardView();
    registerForNotifications();
    // The controller holds this action itself and also through the card's button, so a strong
    // capture would keep it alive for good. The pointer locked inside the action keeps the
    // controller alive until the call returns, even if the delegate lets go of it.
    std::weak_ptr<HVQEditionPickerViewController> weakSelf
        = std::static_pointer_cast<HVQEditionPickerViewController>(shared_from_this());
    setCloseButtonAction([weakSelf] {
        HVQAnalytics::logEditionSelectedEventWithAction("Ok");
        if (auto self = weakSelf.lock())
            self->makeEditionSelectionEffective();
    });
}

// Needs the loaded view, both as the card's parent and for centring the card.
void HVQEditionPickerViewController::setupCardView()
{
    m_editionPickerView = core::make<HVQEditionPickerView>(editionPickerViewFrame());
    m_editionPickerView->setEditionPickerTitleText("Choose an edition");
    m_editionPickerView->setEditionPickerInstructionText("You can switch editions at any time in Settings.");
    m_editionPickerView->setCloseButtonText(localized("OK"));
    if (m_hasCloseButtonAction)
        m_editionPickerView->closeButton()->addAction(m_closeButtonAction);
    view()->addSubview(m_editionPickerView);
}

// Before the card exists the action is just kept, and setupCardView attaches it. Afterwards the
// old actions are cleared first, or one tap would run both the old and the new one.
void HVQEditionPickerViewController::setCloseButtonAction(std::function<void()> action)
{
    m_closeButtonAction = std::move(action);
    m_hasCloseButtonAction = static_cast<bool>(m_closeButtonAction);
    if (!m_editionPickerView)
        return;
    m_editionPickerView->closeButton()->clearActions();
    m_editionPickerView->closeButton()->addAction(m_closeButtonAction);
}

// The size depends on the device and, on a phone, on whether the view is tall; the narrow
// 270-point card is for the tall case. In a view 375 by 667 that counts as tall, the centre is
// 187.5 by 333.5, so x is 52.5 rounded to 53 and y is 205.5. Before the view is loaded the centre
// stays at the origin, and just the size is meaningful.
gfx::Rect HVQEditionPickerViewController::editionPickerViewFrame() const
{
    gfx::Size size { 374, 256 };
    if (isiPadUserInterface())
        size = { 374, 238 };
    else if (isiPhoneUserInterface())
        size = isViewLoaded() && isFrameTall(*const_cast<HVQEditionPickerViewController*>(this)->view())
            ? gfx::Size { 270, 256 }
            : gfx::Size { 374, 238 };
    gfx::Point centre {};
    if (isViewLoaded()) {
        auto bounds = const_cast<HVQEditionPickerViewController*>(this)->view()->bounds();
        centre = { bounds.midX(), bounds.midY() };
    }
    return { std::round(centre.x - size.width / 2), centre.y - size.height / 2, size.width, size.height };
}

// The card's frame follows the view's bounds, so it is worked out again on each layout pass, for
// instance after a rotation.
void HVQEditionPickerViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    if (m_editionPickerView)
        m_editionPickerView->setFrame(editionPickerViewFrame());
}

void HVQEditionPickerViewController::scrollToFirstRow()
{
    if (m_editionPickerView)
        m_editionPickerView->editionTableView()->scrollToRowAtIndexPath(
            ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, false);
}

void HVQEditionPickerViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    scrollToFirstRow();
}

void HVQEditionPickerViewController::viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator)
{
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    std::weak_ptr<HVQEditionPickerViewController> weakSelf
        = std::static_pointer_cast<HVQEditionPickerViewController>(shared_from_this());
    // The first callback is left empty and the scroll is given as the second, to run once the
    // transition is over. The weak pointer allows for the controller going away in the meantime.
    coordinator.animateAlongsideTransition({}, [weakSelf](ui::TransitionCoordinator&) {
        if (auto self = weakSelf.lock())
            self->scrollToFirstRow();
    });
}

void HVQEditionPickerViewController::registerForNotifications()
{
    // The callback captures nothing, so it does not depend on the controller's lifetime.
    m_backgroundObserver = core::NotificationCenter::defaultCenter().addObserver(
        ui::ApplicationDidEnterBackgroundNotification, nullptr,
        [](core::Notification const&) { HVQAnalytics::logEditionSelectedEventWithAction("App Closed (end session)"); });
}

// Does nothing before the card is built. It does not check whether the edition changed: confirming
// the stored one still logs, stores and announces it, and a second call repeats all of it.
void HVQEditionPickerViewController::makeEditionSelectionEffective()
{
    if (!m_editionPickerView)
        return;
    auto edition = m_editionPickerView->selectedEdition();
    HVQAnalytics::logEditionSelectedEventWithAction(edition == 1 ? "International" : "US");
    // Stored before the delegate and the announcement, so that code reacting to either finds the
    // new edition in the defaults.
    HVQDefaults::setCurrentEdition(edition);
    if (auto delegate = m_delegate.lock())
        delegate->didFinishEditionSelectionWithEdition(edition);
    HVQDefaults::postEditionSelected(edition);
}
