/*
 * Declares the two screens of the background-update log, the list and the details of one record.
 * The list keeps the tracker for reading and clearing, plus its own vector of records that the
 * table methods answer from. The detail screen holds a single record and needs no tracker. Both
 * pass records as shared pointers, so a record on show outlives its removal from the log.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Forward declarations are enough here, as the members are shared pointers and the methods pass
// references; code that uses the objects needs their full headers.
class HVQBetaSettingsBackgroundUpdateItem;
class HVQBetaSettingsBackgroundUpdatesTracker;
namespace ui {
class Switch;
}

// The background-update log: the tracking switch, then the records newest
// first, each coloured by how it ended; a record opens its details.
class HVQBetaSettingsBackgroundUpdatesTrackerViewController : public HVQDebugTableViewController {
public:
    static constexpr char const* switchIdentifier = "reuseIdentiferSwitch";
    static constexpr char const* logIdentifier = "reuseIdentiferLog";

    explicit HVQBetaSettingsBackgroundUpdatesTrackerViewController(
        std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker> tracker);
    std::string className() const override { return "HVQBetaSettingsBackgroundUpdatesTrackerViewController"; }

    // The records as of the last refresh, not a live view: one the tracker adds later shows up
    // after the next viewDidAppear.
    std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> const& shownItems() const { return m_items; }
    void clearAllUpdates();
    // Goes to a static setter of the tracker class, so the switch applies to logging as a whole
    // and not just to m_tracker.
    void toggleBackgroundUpdateSetting(ui::Switch& control);

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    // Section 0 is the switch and section 1 the records; the cell and selection code rely on these
    // numbers.
    long numberOfSectionsInTableView(ui::TableView&) override { return 2; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView&, long section) override;
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    // Must stay declared before m_items: members are initialised in this order, and the
    // constructor fills m_items through this pointer.
    std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker> m_tracker;
    std::vector<std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem>> m_items;
};

// One record: when, how it ended, its type, the sections, and a button that
// mails it to the development team.
class HVQBetaSettingsBackgroundUpdateDetailTableViewController : public HVQDebugTableViewController {
public:
    explicit HVQBetaSettingsBackgroundUpdateDetailTableViewController(
        std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> item);
    std::string className() const override { return "HVQBetaSettingsBackgroundUpdateDetailTableViewController"; }

    HVQBetaSettingsBackgroundUpdateItem const& item() const { return *m_item; }
    std::string emailBody() const;
    void sendEmailToiOSTeam();

    void viewDidLoad() override;
    // Timestamp, details, updated sections, completion and the mail button, in that order.
    long numberOfSectionsInTableView(ui::TableView&) override { return 5; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    // Must not be null, as item(), the cells and the mail text dereference it without a check.
    std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> m_item;
};
