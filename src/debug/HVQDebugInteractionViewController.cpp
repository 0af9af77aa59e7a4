/*
 * Lists the logged interaction categories of the current run and of earlier ones, and opens the
 * chosen one as an HTML page. buildTableView turns the log into sections whose rows carry their
 * own action, and the table callbacks just look up a row in that model. Deleting goes through a
 * confirmation sheet, whose answer clears the files, rebuilds the model and then reloads the
 * table; the last two must stay together, or the table would show rows that no longer exist.
 */
#include "debug/HVQDebugInteractionViewController.h"

#include "debug/HVQDebugHTML.h"
#include "debug/HVQDebugInteraction.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

HVQDebugInteractionViewController::HVQDebugInteractionViewController()
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
{
}

void HVQDebugInteractionViewController::viewDidLoad()
{
    // The build needs shared_from_this, which works only once a shared pointer owns the
    // controller, so it happens here and not in the constructor.
    HVQDebugTableViewController::viewDidLoad();
    buildTableView();
}

void HVQDebugInteractionViewController::buildTableView()
{
    // The rows are stored in this controller, so a strong reference captured in their actions
    // would form a cycle and keep it alive forever.
    std::weak_ptr<HVQDebugInteractionViewController> weak
        = std::static_pointer_cast<HVQDebugInteractionViewController>(shared_from_this());
    m_sections.clear();
    // Added even when nothing has been logged, so section 0 is the current run in every case.
    Section current { "Current Session", {} };
    for (auto const& category : HVQDebugInteraction::currentInteractionCategories())
        current.rows.push_back({ category, [weak, category] {
                                    if (auto self = weak.lock())
                                        self->displayHTML(
                                            HVQDebugInteraction::htmlForInteractionsWithCategory(category));
                                } });
    m_sections.push_back(std::move(current));
    auto sessions = HVQDebugInteraction::previousDebugSessions();
    for (auto const& session : sessions) {
        // The current run's own file is among the sessions once written. It is skipped because its
        // categories already come from memory above.
        if (session == HVQDebugInteraction::currentSessionIdentifier())
            continue;
        Section earlier { HVQDebugInteraction::titleForDebugSessionWithIdentifier(session).value_or(""), {} };
        for (auto const& category : HVQDebugInteraction::interactionCategoriesForSessionWithIdentifier(session))
            earlier.rows.push_back(
                { category, [weak, category, session] {
                     if (auto self = weak.lock())
                         self->displayHTML(HVQDebugInteraction::htmlForInteractionsWithCategory(category, session));
                 } });
        m_sections.push_back(std::move(earlier));
    }
    // Tests the unfiltered list, so the delete row also appears when the current run's file is the
    // only one.
    if (!sessions.empty())
        m_sections.push_back({ {},
            { { "Delete All Sessions",
                [weak] {
                    if (auto self = weak.lock())
                        self->confirmDeletion();
                },
                true } } });
}

void HVQDebugInteractionViewController::confirmDeletion()
{
    std::weak_ptr<ui::ActionSheetDelegate> delegate
        = std::static_pointer_cast<HVQDebugInteractionViewController>(shared_from_this());
    // Kept in a member so the sheet stays alive after this method returns, while the user decides.
    m_confirmation = std::make_shared<ui::ActionSheet>(
        "Are you sure? You cannot undo this.", delegate, std::string("Cancel"), std::string("Delete All"));
    m_confirmation->showInView(*view());
}

void HVQDebugInteractionViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index)
{
    // The second test covers a sheet without a destructive button, where both indexes could be -1
    // and would otherwise match.
    if (index != sheet.destructiveButtonIndex() || index < 0)
        return;
    HVQDebugInteraction::deleteAllPreviousSessionData();
    buildTableView();
    tableView().reloadData();
}

void HVQDebugInteractionViewController::displayHTML(std::string const& html) { displayDebugHTML(*this, html); }

HVQDebugInteractionViewController::Row const* HVQDebugInteractionViewController::rowAt(ui::IndexPath indexPath) const
{
    // Checks both bounds before the casts, since a negative index turned unsigned would become
    // huge. The pointer returned holds until buildTableView next clears the sections.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    auto const& rows = m_sections[static_cast<std::size_t>(indexPath.section)].rows;
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(rows.size()))
        return nullptr;
    return &rows[static_cast<std::size_t>(indexPath.row())];
}

long HVQDebugInteractionViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return 0;
    return static_cast<long>(m_sections[static_cast<std::size_t>(section)].rows.size());
}

std::optional<std::string> HVQDebugInteractionViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    // The delete section has no header, and neither has a session whose file name gives no title;
    // both report none instead of an empty string.
    if (section < 0 || section >= static_cast<long>(m_sections.size())
        || m_sections[static_cast<std::size_t>(section)].header.empty())
        return std::nullopt;
    return m_sections[static_cast<std::size_t>(section)].header;
}

std::shared_ptr<ui::TableViewCell> HVQDebugInteractionViewController::cellForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "DebugInteractionCell");
    auto const* row = rowAt(indexPath);
    // An index outside the model still gets a blank cell, so the table receives a valid object.
    if (!row)
        return cell;
    cell->textLabel()->setText(row->text);
    if (row->destructive) {
        gfx::Color red(1, 0, 0);
        // The color goes on the cell, its content view and a background view, so that no layer
        // shows through in another color.
        cell->setBackgroundColor(red);
        cell->contentView().setBackgroundColor(red);
        auto background = core::make<ui::View>(cell->bounds());
        background->setBackgroundColor(red);
        cell->setBackgroundView(background);
        cell->textLabel()->setTextColor(gfx::Color(1, 1, 1));
        cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    } else {
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    }
    return cell;
}

void HVQDebugInteractionViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    // The action is tested as well as the row, because calling an empty std::function throws.
    if (auto const* row = rowAt(indexPath); row && row->select)
        row->select();
}
