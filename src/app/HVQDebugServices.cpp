#include "app/HVQDebugServices.h"

#include "app/HVQAppDelegate.h"
#include "app/HVQAppServices.h"
#include "debug/HVQAnalyticsEventManager.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQBetaSettingsViewController.h"
#include "debug/HVQDebugHooks.h"
#include "debug/HVQDebugInteraction.h"
#include "debug/HVQMemoryView.h"
#include "debug/HVQPackageTesting.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "settings/HVQSettingsTableViewController.h"

void installDebugServices()
{
    // The settings screen's "Beta Settings" row; the menu answers none in store builds.
    HVQSettingsTableViewController::setBetaSettingsFactory(&HVQBetaSettingsViewController::menuForSettings);
    HVQAnalyticsEventManager::installAnalyticsCapture();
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
