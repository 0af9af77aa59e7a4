/*
 * Takes in the update rules, compares versions and shows the reader an alert when an update is
 * required or on offer. Loading new rules replaces the old ones and runs both checks in turn.
 * Alerts are shown from the main queue with the manager as their delegate, so the reader's choice
 * comes back through clickedButtonAtIndex, which opens the store page or changes the skipped
 * version. The date of the last offer is kept in the user defaults and so still counts after a
 * restart.
 */
#include "app/HVQUpdateManager.h"

#include "app/HVQAppServices.h"
#include "app/HVQVersionManager.h"
#include "config/HVQConfiguration.h"
#include "config/HVQUpdateItem.h"
#include "config/HVQiOSNewsApp.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

#include <cmath>

namespace {

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

std::shared_ptr<HVQUpdateManager>& instance()
{
    // Returned by reference so that sharedManager can fill it and resetForTesting can replace it.
    // The manager must be owned by a shared pointer, because the alerts take their delegate from
    // weak_from_this.
    static std::shared_ptr<HVQUpdateManager> manager;
    return manager;
}

}

std::shared_ptr<HVQUpdateManager> HVQUpdateManager::sharedManager()
{
    // Main thread only, like the alerts it shows.
    if (!instance())
        instance() = std::make_shared<HVQUpdateManager>();
    return instance();
}

void HVQUpdateManager::resetForTesting() { instance() = std::make_shared<HVQUpdateManager>(); }

void HVQUpdateManager::populateUpdatesWithUpdates(core::Array const& updates)
{
    m_updates.clear();
    for (auto const& entry : updates) {
        // Entries that are not dictionaries are skipped; the others keep their order, which
        // matters because the first matching rule wins.
        if (auto const* dictionary = entry.asDictionary())
            m_updates.push_back(HVQUpdateItem::updateItemWithDictionary(*dictionary));
    }
    checkUpdatesForMatch();
    checkForAvailableUpdate();
}

void HVQUpdateManager::checkUpdatesForMatch()
{
    for (auto const& item : m_updates) {
        if (item && item->matchesCurrentConfiguration()) {
            displayUpdateRequiredAlertForItem(*item);
            return;
        }
    }
}

void HVQUpdateManager::checkForAvailableUpdate()
{
    auto& versions = HVQVersionManager::sharedManager();
    auto store = versions.currentAppStoreShortVersionString();
    auto app = HVQVersionManager::shortVersionString();
    // The store version must beat both the running and the skipped one. With 5.1 running and 5.2
    // skipped, 5.2 in the store is not offered again, but 5.3 is.
    auto skipped = HVQVersionManager::skipVersionString();
    if (HVQVersionManager::versionStringIsHigherThanVersionString(store, app)
        && HVQVersionManager::versionStringIsHigherThanVersionString(store, skipped) && isUserDueForNag())
        displayUpdateAvailableAlert();
}

std::optional<core::Date> HVQUpdateManager::naggedDate()
{
    return core::UserDefaults::standard().objectForKey(HVQDefaultsVersionNaggedDateKey).asDate();
}

void HVQUpdateManager::setNaggedDate(core::Date date)
{
    core::UserDefaults::standard().set(HVQDefaultsVersionNaggedDateKey, core::Value(date));
}

bool HVQUpdateManager::isUserDueForNag()
{
    auto last = naggedDate();
    if (!last)
        return true;
    // The absolute difference keeps a clock that was set back from silencing the offer: a stored
    // date two days ahead differs by 172800 seconds and counts as due. A gap of exactly 86400 is
    // not yet due.
    return std::abs(core::Clock::now().timeIntervalSince1970() - last->timeIntervalSince1970()) > nagInterval;
}

void HVQUpdateManager::displayUpdateAvailableAlert()
{
    // Recorded before the alert appears, so the day's wait starts whichever button is pressed.
    setNaggedDate(core::Clock::now());
    HVQAppServices::current().logEventType(4);
    auto message = localized("A newer version of the %@ app is available.");
    // The placeholder is two characters long and only its first occurrence is replaced; a
    // translation without it is shown as it stands.
    if (auto at = message.find("%@"); at != std::string::npos)
        message.replace(at, 2, HVQConfiguration::displayName());
    auto alert = std::make_shared<ui::AlertView>(localized("Update Now Available"), message, weak_from_this(),
        localized("Skip This Version"), std::vector<std::string> { localized("Remind Me Later"), localized("Update") });
    core::OperationQueue::mainQueue()->addOperation([alert] { alert->show(); });
}

void HVQUpdateManager::displayUpdateRequiredAlertForItem(HVQUpdateItem const& item)
{
    HVQAppServices::current().logEventType(3);
    auto alert = std::make_shared<ui::AlertView>(
        item.title(), item.message(), weak_from_this(), std::nullopt, std::vector<std::string> { localized("Update") });
    // The closure holds the alert until the queue has run it. The fade starts only after the alert
    // is shown and takes the window's content to fully transparent.
    core::OperationQueue::mainQueue()->addOperation([alert] {
        alert->show();
        fadeContentViewToAlpha(0);
    });
}

void HVQUpdateManager::fadeContentViewToAlpha(double alpha)
{
    auto delegate = ui::Application::shared().delegate();
    auto window = delegate ? delegate->window() : nullptr;
    if (!window)
        return;
    ui::View::animate(1.0, [window, alpha] { window->setAlpha(alpha); });
}

void HVQUpdateManager::clickedButtonAtIndex(ui::AlertView& alertView, long index)
{
    // Buttons are told apart by their localized title, not by index, so these texts must stay the
    // same as those given to the alerts. Both kinds of alert share the "Update" branch.
    auto title = alertView.buttonTitleAtIndex(index);
    if (title == localized("Update"))
        openAppStorePage();
    else if (title == localized("Remind Me Later"))
        HVQVersionManager::clearSkipVersionString();
    else if (title == localized("Skip This Version"))
        HVQVersionManager::sharedManager().skipUpdatingTheCurrentAppVersion();
}

void HVQUpdateManager::openAppStorePage()
{
    // Without a store address nothing is opened.
    if (auto url = HVQiOSNewsApp().itunesURL())
        ui::Application::shared().openURL(url->absoluteString());
}
