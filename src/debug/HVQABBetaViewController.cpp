/*
 * Shows the active experiments in a grouped table and lets a tester force a variation, drop the
 * forced ones or reset everything. Section 0 holds the switch and the two actions, and section n
 * shows element n - 1 of a list copied from HVQAB. After an override or a reset the list is taken
 * again before the table is reloaded, so that sections and experiments keep matching. The delegate
 * is held weakly and told of changes while it still exists.
 */
#include "debug/HVQABBetaViewController.h"

#include "network/HVQAB.h"
#include "network/HVQABExperiment.h"

#include "platform/core/Make.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

namespace {

// Two nulls do not count as the same, so an experiment without a beta override puts a checkmark on
// no row.
bool same(std::shared_ptr<HVQABVariation const> const& a, std::shared_ptr<HVQABVariation const> const& b)
{
    return a && b && a->isEqual(*b);
}

}

// The HVQAB object must not be null, as the methods use it without a check. The delegate may be
// empty.
HVQABBetaViewController::HVQABBetaViewController(
    std::shared_ptr<HVQAB> ab, std::weak_ptr<HVQABBetaViewControllerDelegate> delegate)
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
    , m_ab(std::move(ab))
    , m_delegate(std::move(delegate))
{
    setTitle("HVQAB");
}

void HVQABBetaViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    tableView().registerCellClass<ui::TableViewCell>(defaultIdentifier);
    tableView().registerCellClass<ui::TableViewCell>(switchIdentifier);
    setupTableSections();
}

// Takes the experiments in the order HVQAB gives them and leaves out null ones, so the other
// methods can dereference the elements. Once the table is on screen, a call has to be followed by
// a reload, because the section count comes from this list.
void HVQABBetaViewController::setupTableSections()
{
    m_experiments.clear();
    for (auto const& [identifier, experiment] : m_ab->activeExperiments())
        if (experiment)
            m_experiments.push_back(experiment);
}

long HVQABBetaViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section == 0)
        return 3;
    // With two experiments, sections 1 and 2 map to elements 0 and 1, and section 3 has no rows.
    if (section < 1 || section > static_cast<long>(m_experiments.size()))
        return 0;
    return static_cast<long>(m_experiments[static_cast<std::size_t>(section - 1)]->variations().size());
}

std::optional<std::string> HVQABBetaViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    if (section == 0) {
        // A missing identifier and an empty one both show as "SESSION: No session".
        auto session = m_ab->sessionIdentifier();
        return fmt::format("SESSION: {}", session && !session->empty() ? *session : std::string("No session"));
    }
    if (section < 1 || section > static_cast<long>(m_experiments.size()))
        return std::nullopt;
    return m_experiments[static_cast<std::size_t>(section - 1)]->name();
}

std::optional<std::string> HVQABBetaViewController::titleForFooterInSection(ui::TableView&, long section)
{
    if (section != 0)
        return std::nullopt;
    return "Grayed rows indicate values from the feed.  Checkmarks indicate beta overrides.";
}

std::shared_ptr<ui::TableViewCell> HVQABBetaViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section == 0) {
        switch (indexPath.row()) {
        case 0: {
            auto cell = table.dequeueReusableCell(switchIdentifier, indexPath);
            cell->textLabel()->setText("AB Testing Enabled");
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            // A new switch for each configuration of the row, so that a reused cell does not
            // collect a second target.
            auto control = core::make<ui::Switch>();
            control->setOn(m_ab->isEnabled());
            // The switch keeps its handler for as long as it lives in the cell. A strong reference
            // there could keep the controller alive through its own table.
            std::weak_ptr<HVQABBetaViewController> weak
                = std::static_pointer_cast<HVQABBetaViewController>(shared_from_this());
            control->addTarget(
                [weak](ui::Control& sender, ui::Event*) {
                    if (auto self = weak.lock())
                        self->enabledSwitchValueChanged(static_cast<ui::Switch&>(sender));
                },
                ui::ControlEventValueChanged);
            cell->setAccessoryView(control);
            return cell;
        }
        case 1: {
            auto cell = table.dequeueReusableCell(defaultIdentifier, indexPath);
            cell->textLabel()->setText("Clear Beta Overrides");
            cell->textLabel()->setTextColor(gfx::Color(0, 0, 0));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
            return cell;
        }
        default: {
            // Built directly instead of dequeued, because viewDidLoad registers no class for this
            // identifier.
            auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, redIdentifier);
            cell->textLabel()->setText("Reset All Experiments");
            cell->textLabel()->setTextColor(gfx::Color(1, 0, 0));
            cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
            return cell;
        }
        }
    }
    // Variation rows start from a new cell, so no colour or checkmark of another row carries over.
    // An index outside the list returns this cell blank.
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, defaultIdentifier);
    if (indexPath.section < 1 || indexPath.section > static_cast<long>(m_experiments.size()))
        return cell;
    auto const& experiment = *m_experiments[static_cast<std::size_t>(indexPath.section - 1)];
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(experiment.variations().size()))
        return cell;
    auto const& variation = experiment.variations()[static_cast<std::size_t>(indexPath.row())];
    cell->textLabel()->setText(variation->name());
    cell->textLabel()->setTextColor(gfx::Color(0.1, 0.1, 0.1));
    // Grey and checkmark are decided separately, so a row shows both when the forced variation
    // equals the assigned one. The colour goes on the cell, its content view and the label, as
    // each lies on top of the one before.
    auto background = same(variation, experiment.variation()) ? gfx::Color::white(0.9) : gfx::Color::white(1);
    cell->setBackgroundColor(background);
    cell->contentView().setBackgroundColor(background);
    cell->textLabel()->setBackgroundColor(background);
    cell->setAccessoryType(same(variation, experiment.betaVariation()) ? ui::TableViewCellAccessoryType::Checkmark
                                                                       : ui::TableViewCellAccessoryType::None);
    return cell;
}

void HVQABBetaViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0) {
        // Row 0 has no action here, since its switch reports changes through its own handler.
        if (indexPath.row() == 1)
            clearBetaSettings();
        else if (indexPath.row() == 2)
            clearPersistedExperiments();
        return;
    }
    if (indexPath.section < 1 || indexPath.section > static_cast<long>(m_experiments.size()))
        return;
    // A copy of the pointer, not a reference: setupTableSections clears the list before the
    // delegate is handed this experiment.
    auto experiment = m_experiments[static_cast<std::size_t>(indexPath.section - 1)];
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(experiment->variations().size()))
        return;
    auto variation = experiment->variations()[static_cast<std::size_t>(indexPath.row())];
    // Tapping the row that is already checked sets the same override again; it does not remove it.
    // Overrides are removed through section 0.
    m_ab->setBetaOverride(variation, experiment->identifier());
    setupTableSections();
    table.reloadData();
    if (auto delegate = m_delegate.lock())
        delegate->experimentWasUpdatedWithBetaVariation(*experiment, variation);
}

void HVQABBetaViewController::enabledSwitchValueChanged(ui::Switch& control)
{
    // HVQAB gets the new state first, so a delegate that asks it during the callback does not see
    // the old one.
    m_ab->setEnabled(control.isOn());
    if (auto delegate = m_delegate.lock())
        delegate->enabledWasUpdated(control.isOn());
}

// Goes through HVQAB's experiments and not the shown list, so an entry whose experiment is null
// has its override cleared by identifier as well. The delegate hears of each non-null experiment
// with a null variation, whether or not it had an override, and then once that the overrides were
// cleared.
void HVQABBetaViewController::clearBetaSettings()
{
    auto delegate = m_delegate.lock();
    for (auto const& [identifier, experiment] : m_ab->activeExperiments()) {
        m_ab->clearBetaOverrideForExperimentWithIdentifier(identifier);
        if (delegate && experiment)
            delegate->experimentWasUpdatedWithBetaVariation(*experiment, nullptr);
    }
    if (delegate)
        delegate->betaOverridesWereCleared();
    setupTableSections();
    tableView().reloadData();
}

void HVQABBetaViewController::clearPersistedExperiments()
{
    // Locked once for the whole method, so a delegate that got the first call is still there for
    // the second.
    auto delegate = m_delegate.lock();
    // Comes before the reset, while the list still holds the experiments that are about to go.
    if (delegate)
        delegate->willClearPersistedExperiments(m_experiments);
    m_ab->clearPersistedExperimentsForDebug();
    if (delegate)
        delegate->didClearPersistedExperiments();
    // The list still holds the old experiments at this point, so it is taken again before the
    // table asks for its sections.
    setupTableSections();
    tableView().reloadData();
    auto alert = std::make_shared<ui::AlertView>("Experiments Reset",
        "All experiments have been removed from the device.  Force quit and restart the application to get new "
        "experiments from the server.",
        std::weak_ptr<ui::AlertViewDelegate>(), std::string("OK"));
    alert->show();
}
