/*
 * Shows the teams in a table, with sections and rows answered straight from the provider.
 * viewDidLoad starts the fetch; the table is empty until it completes and reloadData makes the
 * table ask again. The controller keeps no copy of the data, so what it shows follows the
 * provider's current teams.
 */
#include "settings/HVQTeamViewController.h"
#include "settings/HVQTableInsets.h"

#include "network/HVQNetworkClient.h"
#include "settings/HVQSettingsTableViewCell.h"
#include "settings/HVQTeamProvider.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/Label.h"

HVQTeamViewController::HVQTeamViewController(ui::TableViewStyle style, std::string const& barTitle)
    : ui::TableViewController(style)
    , m_teamProvider(std::make_shared<HVQTeamProvider>(HVQNetworkClient::sharedClient()))
{
    // barTitle is a localization key, not the text to show.
    setTitle(core::Bundle::main().localizedString(barTitle, ""));
}

void HVQTeamViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    // Weak, so a fetch under way does not keep a closed screen alive. This can't move to the
    // constructor, where shared_from_this has no owner yet.
    std::weak_ptr<HVQTeamViewController> weak = std::static_pointer_cast<HVQTeamViewController>(shared_from_this());
    m_teamProvider->fetchTeamDictionaryWithCompletion([weak](std::optional<core::Error> error) {
        // On failure the table is left as it is and no message is shown.
        if (error)
            return;
        if (auto self = weak.lock())
            self->tableView().reloadData();
    });
}

long HVQTeamViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return static_cast<long>(m_teamProvider->numberOfTeams());
}

long HVQTeamViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // A negative section would wrap to a huge index in the cast, so it is caught first and counts
    // as having no rows.
    auto team = section < 0 ? nullptr : m_teamProvider->teamAtIndex(static_cast<std::size_t>(section));
    return team ? static_cast<long>(team->teamMembers().size()) : 0;
}

std::optional<std::string> HVQTeamViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    auto team = section < 0 ? nullptr : m_teamProvider->teamAtIndex(static_cast<std::size_t>(section));
    // An unnamed team gives no title, just as an unknown section does.
    return team ? team->teamName() : std::nullopt;
}

std::optional<double> HVQTeamViewController::heightForHeaderInSection(ui::TableView&, long) { return 40; }

std::shared_ptr<ui::TableViewCell> HVQTeamViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell("TeamCell");
    if (!cell)
        cell = core::make<HVQSettingsTableViewCell>(ui::TableViewCellStyle::Default, "TeamCell");
    auto member = m_teamProvider->teamMemberAtIndexPath(indexPath);
    // The text is set in every case, because a reused cell still carries the name of its former
    // row.
    cell->textLabel()->setText(member ? member->fullName() : std::string());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
}

void HVQTeamViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // Runs on each layout pass, so the inset follows a change in the top layout guide's length.
    adjustTableInsetsForNavigationBar(*this);
}
