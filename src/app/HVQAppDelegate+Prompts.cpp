// What the delegate shows over the interface on its own: the edition picker
// and, in test builds, the memory overlay.
#include "app/HVQAppDelegate.h"

#include "config/HVQConfiguration.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQOverlayViewController.h"

#include "platform/core/Locale.h"
#include "platform/core/Make.h"
#include "platform/ui/Window.h"

// Asks whether the picker is still due and may settle it as well: a US locale sets the presented
// flag at once, so a later move to another country does not bring the picker up. With country GB
// the answer stays true until enqueueEditionPicker's block has set the flag.
bool HVQAppDelegate::shouldShowEditionPicker()
{
    auto& defaults = core::UserDefaults::standard();
    if (defaults.boolForKey(HVQDefaultsEditionPickerWasPresentedToUserKey))
        return false;
    auto locale = core::Locale::current();
    if (locale.countryCode() == "US" || locale.identifier() == "en_US") {
        defaults.set(HVQDefaultsEditionPickerWasPresentedToUserKey, core::Value(true));
        return false;
    }
    return true;
}

void HVQAppDelegate::showEditionPickerIfNecessary()
{
    if (shouldShowEditionPicker())
        enqueueEditionPicker();
}

void HVQAppDelegate::enqueueEditionPicker()
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The flag is written when this block runs, not when it is queued. If the interface never
    // becomes available, the picker is still due the next time the app asks.
    enqueueBlockForExecutionWhenUIBecomesAvailable([weak] {
        if (auto self = weak.lock())
            self->showEditionPicker();
        core::UserDefaults::standard().set(HVQDefaultsEditionPickerWasPresentedToUserKey, core::Value(true));
    });
}

void HVQAppDelegate::showEditionPicker()
{
    auto services = HVQAppServices::current();
    auto picker = services.makeEditionPickerViewController();
    auto window = this->window();
    if (!picker || !window || !window->rootViewController())
        return;
    auto overlay = core::make<HVQOverlayViewController>(picker);
    // The overlay stores the tap action, so a strong pointer inside that action would make the
    // overlay keep itself alive.
    std::weak_ptr<HVQOverlayViewController> weakOverlay = overlay;
    overlay->setTapAction([weakOverlay] {
        auto shown = weakOverlay.lock();
        if (!shown)
            return;
        auto current = HVQAppServices::current();
        // Tapping the overlay counts as a choice: the picker's current selection takes effect
        // before the event is logged.
        if (auto const& child = shown->childViewController())
            current.makeEditionSelectionEffective(*child);
        current.logEditionSelectedEventWithAction("Dismiss");
    });
    overlay->presentFromViewController(*window->rootViewController(), true);
}

void HVQAppDelegate::setupMemoryView()
{
    if (!HVQConfiguration::isAlphaOrBetaConfiguration())
        return;
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // The debug setting is read when the block runs, so a change made while it was waiting still
    // counts.
    enqueueBlockForExecutionWhenUIBecomesAvailable([weak] {
        auto self = weak.lock();
        if (self && core::UserDefaults::standard().boolForKey(HVQDebugMemoryTestingStateKey))
            self->displayMemoryView();
    });
}

void HVQAppDelegate::displayMemoryView()
{
    // m_memoryView is both the view and the sign that it is shown, which keeps a second call from
    // adding another.
    if (m_memoryView)
        return;
    auto window = this->window();
    if (!window)
        return;
    // The origin is (0, 75) on an iPhone and (10, 75) on other devices; the size is passed as
    // zero.
    gfx::Rect frame { { isiPhoneUserInterface() ? 0.0 : 10.0, 75 }, { 0, 0 } };
    auto services = HVQAppServices::current();
    m_memoryView = services.makeMemoryView(frame);
    if (!m_memoryView)
        return;
    services.enableMemoryTracking(*m_memoryView, true);
    window->addSubview(m_memoryView);
}

void HVQAppDelegate::updateMemoryViewEnabled()
{
    if (!HVQConfiguration::isAlphaOrBetaConfiguration())
        return;
    if (core::UserDefaults::standard().boolForKey(HVQDebugMemoryTestingStateKey)) {
        displayMemoryView();
        return;
    }
    if (!m_memoryView)
        return;
    // Tracking is switched off while the view still exists. Clearing the pointer last lets
    // displayMemoryView make a new view later.
    HVQAppServices::current().enableMemoryTracking(*m_memoryView, false);
    m_memoryView->removeFromSuperview();
    m_memoryView.reset();
}
