/*
 * Drives two debug screens over the log of background updates: a list with the logging switch on
 * top, and the details of one record with a button that mails it. The list works on a snapshot of
 * the tracker's records, taken at construction and again whenever the screen appears, and the
 * table's row counts and cells are answered from that snapshot. Each change to the snapshot after
 * construction must therefore be followed by a reload. Selecting a record pushes the detail
 * screen, which shares the record and builds both its cells and the mail text from it.
 */
#include "debug/HVQBetaSettingsBackgroundUpdatesTrackerViewController.h"

#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQDebugMail.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

namespace {

// The empty result means "leave the label as it is": the list replaces it with black, while the
// detail screen skips the call and keeps the label's default colour.
std::optional<gfx::Color> colourOfOutcome(HVQBackgroundUpdateOutcome outcome)
{
    switch (outcome) {
    case HVQBackgroundUpdateOutcome::Failure:
        return gfx::Color(1, 0, 0);
    case HVQBackgroundUpdateOutcome::Stopped:
        return gfx::Color(1, 0.5, 0);
    case HVQBackgroundUpdateOutcome::Successful:
        break;
    }
    return std::nullopt;
}

// Two names "Home" and "Sport" give "Home, Sport"; no names give an empty string, which the detail
// cell replaces with "N/A" and the mail leaves as a blank line.
std::string joined(std::vector<std::string> const& names) { return fmt::format("{}", fmt::join(names, ", ")); }

}

// The tracker must not be null, since its records are read right here. The parameter has been
// moved from by then, so the list is filled through m_tracker, which has to be initialised before
// m_items.
HVQBetaSettingsBackgroundUpdatesTrackerViewController::HVQBetaSettingsBackgroundUpdatesTrackerViewController(
    std::shared_ptr<HVQBetaSettingsBackgroundUpdatesTracker> tracker)
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
    , m_tracker(std::move(tracker))
    , m_items(m_tracker->backgroundUpdates())
{
}

void HVQBetaSettingsBackgroundUpdatesTrackerViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    // shared_from_this() needs an owning shared pointer to exist already, so this belongs here and
    // not in the constructor. The handler keeps a weak pointer because the controller holds the
    // button through its navigation item, and a strong one would close a cycle.
    std::weak_ptr<HVQBetaSettingsBackgroundUpdatesTrackerViewController> weak
        = std::static_pointer_cast<HVQBetaSettingsBackgroundUpdatesTrackerViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        core::make<ui::BarButtonItem>("Clear Logs", ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->clearAllUpdates();
        }));
    // Registered for the dequeue by index path in section 0. The log cells are not registered:
    // they need the Subtitle style and are made by hand when the queue has none.
    tableView().registerCellClass<ui::TableViewCell>(switchIdentifier);
}

// Records may have been added while another screen was in front, so the snapshot is taken afresh
// on each appearance, including the return from the details.
void HVQBetaSettingsBackgroundUpdatesTrackerViewController::viewDidAppear(bool animated)
{
    HVQDebugTableViewController::viewDidAppear(animated);
    m_items = m_tracker->backgroundUpdates();
    tableView().reloadData();
}

// Empties the stored log first, then the snapshot, then reloads. The reload also swaps the footer
// of section 0, whose wording depends on whether m_items is empty.
void HVQBetaSettingsBackgroundUpdatesTrackerViewController::clearAllUpdates()
{
    m_tracker->clearAllUpdates();
    m_items.clear();
    tableView().reloadData();
}

void HVQBetaSettingsBackgroundUpdatesTrackerViewController::toggleBackgroundUpdateSetting(ui::Switch& control)
{
    HVQBetaSettingsBackgroundUpdatesTracker::setBackgroundUpdateTrackingEnabled(control.isOn());
}

// Section 0 is the single switch row, and the other section has one row per record in the
// snapshot.
long HVQBetaSettingsBackgroundUpdatesTrackerViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 0 ? 1 : static_cast<long>(m_items.size());
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsBackgroundUpdatesTrackerViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    if (indexPath.section == 0) {
        auto cell = table.dequeueReusableCell(switchIdentifier, indexPath);
        cell->textLabel()->setText("Logging Enabled");
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // A new switch is made each time, even for a reused cell, and takes the place of the old
        // accessory view. Handlers therefore don't pile up on one control, and the state is read
        // again from the setting. In store builds it shows off, as shouldLogBackgroundUpdates() is
        // false there.
        auto control = core::make<ui::Switch>();
        control->setOn(HVQBetaSettingsBackgroundUpdatesTracker::shouldLogBackgroundUpdates());
        std::weak_ptr<HVQBetaSettingsBackgroundUpdatesTrackerViewController> weak
            = std::static_pointer_cast<HVQBetaSettingsBackgroundUpdatesTrackerViewController>(shared_from_this());
        control->addTarget(
            [weak](ui::Control& sender, ui::Event*) {
                // The control can outlast the controller for a moment, and a change arriving then
                // is dropped.
                if (auto self = weak.lock())
                    self->toggleBackgroundUpdateSetting(static_cast<ui::Switch&>(sender));
            },
            ui::ControlEventValueChanged);
        cell->setAccessoryView(control);
        return cell;
    }
    auto cell = table.dequeueReusableCell(logIdentifier);
    if (!cell)
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, logIdentifier);
    // The row is used as an index without a check. It holds because numberOfRowsInSection counts
    // the same vector and the table is reloaded whenever that vector changes.
    auto const& item = *m_items[static_cast<std::size_t>(indexPath.row())];
    cell->textLabel()->setText(item.formattedTimestamp());
    cell->textLabel()->setFont(text::Font::named("AppleSDGothicNeo-Regular", 15));
    // Black is set explicitly for successful records, because a reused cell may still carry the
    // red or orange of the record it showed before.
    cell->textLabel()->setTextColor(colourOfOutcome(item.outcome()).value_or(gfx::Color(0, 0, 0)));
    cell->detailTextLabel()->setText(item.updateTypeString());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

std::optional<std::string> HVQBetaSettingsBackgroundUpdatesTrackerViewController::titleForFooterInSection(
    ui::TableView&, long section)
{
    if (section != 0)
        return std::nullopt;
    // The footer stands between the switch and the records, so it serves as the caption of the
    // list below it.
    return m_items.empty() ? "Logs will appear below in descending order, once an event occurs"
                           : "Logs appear in descending order";
}

std::optional<ui::IndexPath> HVQBetaSettingsBackgroundUpdatesTrackerViewController::willSelectRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // An empty result refuses the selection, so a tap beside the switch does nothing; record rows
    // pass unchanged.
    if (indexPath.section == 0)
        return std::nullopt;
    return indexPath;
}

void HVQBetaSettingsBackgroundUpdatesTrackerViewController::didSelectRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    // Deselected before the bounds check, so the highlight goes away even when nothing is pushed.
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1 || indexPath.row() < 0 || static_cast<std::size_t>(indexPath.row()) >= m_items.size())
        return;
    // Without a navigation controller the tap has no further effect. The detail screen takes
    // shared ownership of the record, so clearing or refreshing the list does not pull it away.
    if (auto* navigation = navigationController())
        navigation->pushViewController(core::make<HVQBetaSettingsBackgroundUpdateDetailTableViewController>(
                                           m_items[static_cast<std::size_t>(indexPath.row())]),
            true);
}

HVQBetaSettingsBackgroundUpdateDetailTableViewController::HVQBetaSettingsBackgroundUpdateDetailTableViewController(
    std::shared_ptr<HVQBetaSettingsBackgroundUpdateItem> item)
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
    , m_item(std::move(item))
{
}

void HVQBetaSettingsBackgroundUpdateDetailTableViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Log Details");
}

// Section 1 holds two rows, "Status:" and "Type:"; each of the others holds one.
long HVQBetaSettingsBackgroundUpdateDetailTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    return section == 1 ? 2 : 1;
}

std::optional<std::string> HVQBetaSettingsBackgroundUpdateDetailTableViewController::titleForHeaderInSection(
    ui::TableView&, long section)
{
    static constexpr char const* headers[]
        = { "Log Timestamp:", "Background Update Details:", "Updated Sections:", "Completion Details:" };
    // The button's section 4 lies past the four titles and so gets no header. A new section needs
    // its title here, its case in cellForRowAtIndexPath and a higher section count in the header.
    if (section < 0 || section >= 4)
        return std::nullopt;
    return headers[section];
}

std::optional<double> HVQBetaSettingsBackgroundUpdateDetailTableViewController::heightForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // The section names may run over several lines.
    if (indexPath.section == 2 && m_item->updatedSections().size() > 4)
        return 44.0 + 18.0 * static_cast<double>((m_item->updatedSections().size() - 1) / 4);
    return std::nullopt;
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsBackgroundUpdateDetailTableViewController::cellForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // Built anew on every call instead of dequeued, so no colour, text or button is left over from
    // another row.
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "BackgroundUpdateDetail");
    if (indexPath.section == 4) {
        auto button = ui::Button::buttonWithType(ui::ButtonType::System);
        button->setTitle("Send to iOS Team for Diagnostics", ui::ControlStateNormal);
        button->setFrame(cell->contentView().bounds());
        // The frame is taken from the cell's bounds at this moment, and the mask lets the button
        // follow when the table gives the cell its final size.
        button->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        std::weak_ptr<HVQBetaSettingsBackgroundUpdateDetailTableViewController> weak
            = std::static_pointer_cast<HVQBetaSettingsBackgroundUpdateDetailTableViewController>(shared_from_this());
        button->addTarget(
            [weak](ui::Control&, ui::Event*) {
                if (auto self = weak.lock())
                    self->sendEmailToiOSTeam();
            },
            ui::ControlEventTouchDown);
        cell->contentView().addSubview(button);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Blue);
        return cell;
    }
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto* title = cell->textLabel();
    // Zero lifts the line limit, so a long list of sections or a long status can wrap within the
    // row.
    title->setNumberOfLines(0);
    title->setLineBreakMode(text::LineBreakMode::WordWrapping);
    title->setFont(text::Font::systemFont(14));
    auto const& item = *m_item;
    switch (indexPath.section) {
    case 0:
        title->setText(item.formattedTimestamp());
        break;
    case 1:
        if (indexPath.row() == 0) {
            title->setText("Status:");
            cell->detailTextLabel()->setText(item.outcomeString());
            if (auto colour = colourOfOutcome(item.outcome()))
                cell->detailTextLabel()->setTextColor(*colour);
        } else {
            title->setText("Type:");
            cell->detailTextLabel()->setText(item.updateTypeString());
        }
        break;
    case 2:
        title->setText(item.updatedSections().empty() ? "N/A" : joined(item.updatedSections()));
        break;
    // Reached by section 3, the completion details; section 4 has already returned above.
    default:
        title->setText(item.updateStatusString());
        break;
    }
    return cell;
}

// Puts the record into plain text under the same labels as the table. Labels and values alternate
// as arguments, so a new field needs both its placeholders and its pair, in the same order.
std::string HVQBetaSettingsBackgroundUpdateDetailTableViewController::emailBody() const
{
    auto const& item = *m_item;
    return fmt::format("{}\n{}\n\n{} {}\n\n{} {}\n\n{}\n{}\n\n{}\n{}\n\n---- end ----",
        "Log Timestamp:", item.formattedTimestamp(), "Status:", item.outcomeString(), "Type:", item.updateTypeString(),
        "Updated Sections:", joined(item.updatedSections()), "Completion Details:", item.updateStatusString());
}

void HVQBetaSettingsBackgroundUpdateDetailTableViewController::sendEmailToiOSTeam()
{
    HVQDebugMail::present(*this, "[Background Update Diagnostic] Update Item Details", emailBody());
}
