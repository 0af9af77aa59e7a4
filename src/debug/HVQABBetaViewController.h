/*
 * Declares the experiment table and the delegate that hears of changes made in it.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"

#include <memory>
#include <string>
#include <vector>

class HVQAB;
class HVQABExperiment;
class HVQABVariation;
namespace ui {
class Switch;
}

// The callbacks have empty bodies, so an implementer overrides only those it needs. The controller
// does not keep its delegate alive.
class HVQABBetaViewControllerDelegate {
public:
    virtual ~HVQABBetaViewControllerDelegate() = default;
    // A null variation means that the beta override of the experiment was cleared.
    virtual void experimentWasUpdatedWithBetaVariation(
        HVQABExperiment const&, std::shared_ptr<HVQABVariation const> const&)
    {
    }
    virtual void enabledWasUpdated(bool) { }
    virtual void betaOverridesWereCleared() { }
    // The list is the controller's own and is refilled after the reset, so a delegate that needs
    // it later has to copy it.
    virtual void willClearPersistedExperiments(std::vector<std::shared_ptr<HVQABExperiment const>> const&) { }
    virtual void didClearPersistedExperiments() { }
};

// "HVQAB": the session of the last check-out, the switch and resets, then
// every active experiment with its variations: grey the one the service
// assigned, a checkmark on the one a tester forced.
class HVQABBetaViewController : public HVQDebugTableViewController {
public:
    // The default and switch identifiers are registered for reuse when the view loads; the red one
    // is only given to cells built directly.
    static constexpr char const* defaultIdentifier = "HVQABBetaViewControllerCellIdentifierDefault";
    static constexpr char const* switchIdentifier = "HVQABBetaViewControllerCellIdentifierSwitch";
    static constexpr char const* redIdentifier = "HVQABBetaViewControllerCellIdentifierRed";

    HVQABBetaViewController(std::shared_ptr<HVQAB> ab, std::weak_ptr<HVQABBetaViewControllerDelegate> delegate);
    std::string className() const override { return "HVQABBetaViewController"; }

    HVQAB& ab() const { return *m_ab; }
    void setupTableSections();
    void enabledSwitchValueChanged(ui::Switch& control);
    void clearBetaSettings();
    void clearPersistedExperiments();
    std::vector<std::shared_ptr<HVQABExperiment const>> const& shownExperiments() const { return m_experiments; }

    void viewDidLoad() override;
    // Section 0 is there even without experiments, so the switch and the resets can still be
    // reached.
    long numberOfSectionsInTableView(ui::TableView&) override { return 1 + static_cast<long>(m_experiments.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    std::shared_ptr<HVQAB> m_ab;
    std::weak_ptr<HVQABBetaViewControllerDelegate> m_delegate;
    // Element i is shown in section i + 1. Holds no null pointers.
    std::vector<std::shared_ptr<HVQABExperiment const>> m_experiments;
};
