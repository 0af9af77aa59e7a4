#include "app/HVQDebugServices.h"

#include "analytics/HVQAnalyticsHooks.h"
#include "app/HVQAppDelegate.h"
#include "app/HVQAppServices.h"
#include "config/HVQConfiguration.h"
#include "debug/HVQAnalyticsEventManager.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQBetaSettingsViewController.h"
#include "debug/HVQDebugHooks.h"
#include "debug/HVQDebugInteraction.h"
#include "debug/HVQMemoryView.h"
#include "debug/HVQPackageTesting.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Application.h"
#include "settings/HVQSettingsTableViewController.h"

namespace {

// The settings screen's "Beta Settings" row opens the menu; store builds
// never get one, whatever flavour a test pretends afterwards.
std::shared_ptr<ui::ViewController> makeBetaSettingsMenu()
{
    if (HVQConfiguration::isAppStore())
        return nullptr;
    return core::make<HVQBetaSettingsViewController>(ui::TableViewStyle::Grouped);
}

}

void installBetaSettingsMenu() { HVQSettingsTableViewController::setBetaSettingsFactory(makeBetaSettingsMenu); }

void installDebugServices()
{
    if (!HVQConfiguration::isAppStore())
        installBetaSettingsMenu();
    HVQAnalyticsHooks::install([](HVQAnalyticsHooks& hooks) {
        // The event log lives on the main thread; events may come from anywhere.
        hooks.captureDebugEvent = [](std::string const& name, core::Value const& parameters) {
            auto capture = [name, parameters = parameters.detached()] {
                if (auto* manager = HVQAnalyticsEventManager::sharedManager())
                    manager->captureEventWithName(name, parameters);
            };
            if (core::isMainThread())
                capture();
            else
                core::OperationQueue::mainQueue()->addOperation(std::move(capture));
        };
    });
    HVQDebugHooks::install([](HVQDebugHooks& hooks) {
        hooks.presentArticle = [](std::shared_ptr<HVQArticle> const& article) {
            if (auto delegate = std::dynamic_pointer_cast<HVQAppDelegate>(ui::Application::shared().delegate()))
                delegate->presentArticle(article, nullptr, std::string(), true, false);
        };
    });
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        hooks.isPackageTestingEnabled = [] { return HVQPackageTesting::isTestingEnabled(); };
        hooks.testablePackageHasLiveResults = [] { return HVQPackageTesting::testablePackageHasLiveResults(); };
        hooks.synthesizedPackageForTesting
            = [](HVQSection const& section) { return HVQFakePackages::synthesizedPackageForTesting(section); };
        hooks.randomArticleArray
            = [](HVQSection const& section, int count) { return HVQFakePackages::randomArticleArray(section, count); };
    });
    HVQAppServices::install([](HVQAppServices& s) {
        s.shouldLogBackgroundUpdates
            = [] { return HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates(); };
        s.persistBackgroundUpdateItem = [](HVQBackgroundUpdateItem const& item) {
            auto tracker = HVQBetaSettingsBackgroundUpdatesTracker::sharedTracker();
            auto record = item.itemID.empty() ? nullptr : tracker->itemWithID(item.itemID);
            if (!record) {
                // The update's first hand-over: a new record, after the log is trimmed.
                tracker->applyLimitToCurrentArrayOfItemsAndPersist();
                record = std::make_shared<HVQBetaSettingsBackgroundUpdateItem>();
                if (!item.itemID.empty())
                    record->setItemID(item.itemID);
                if (item.startDate > 0)
                    record->setTimestamp(core::Date::fromTimeIntervalSince1970(item.startDate));
                record->setUpdateType(item.type);
            }
            record->setUpdateStatus(item.updateStatus.value_or(0));
            record->updatedSections() = item.updatedSections;
            tracker->persistBackgroundUpdateItem(record);
        };
        s.writeDebugInteractionsToFile = [] { HVQDebugInteraction::writeToFileIfDebugBuild(); };
        s.makeMemoryView
            = [](gfx::Rect const& frame) -> std::shared_ptr<ui::View> { return core::make<HVQMemoryView>(frame); };
        s.enableMemoryTracking = [](ui::View& view, bool enabled) {
            if (auto* memory = dynamic_cast<HVQMemoryView*>(&view))
                memory->enableTracking(enabled);
        };
    });
}
