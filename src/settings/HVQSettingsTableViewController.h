/*
 * Declares a table-based settings screen and two cell classes for rows that need their own layout.
 * Sections have two numberings, the fixed Section values and the positions in the table, and they
 * can differ because one extra section exists in some builds; logicalSection translates from table
 * to fixed. Cell setup and row taps are split into private methods by section, while switches,
 * notifications and the log-out confirmation have handlers of their own. The screen shares
 * ownership of its collaborators and of the two edition cells, and holds its observer tokens as
 * members.
 */
#pragma once

#include "analytics/HVQScreenTaggableViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

// Forward declarations are enough here, since these types appear only behind shared_ptr or as
// references. A source file that calls into them must include their full headers.
class HVQAuth;
class HVQSupportEmailController;
namespace ui {
class PopoverController;
class Switch;
}

// The Call Us row on devices that cannot call: the number on the right.
class HVQiPadCallUsTableViewCell : public ui::TableViewCell {
public:
    HVQiPadCallUsTableViewCell(ui::TableViewCellStyle, std::string reuseIdentifier);
    // Each cell class has its own identifier, distinct from standardReuseIdentifier, so that a
    // dequeued cell is of the class its row expects.
    static std::string reuseIdentifier() { return "HVQiPadCallUsTableViewCell"; }
};

// The account row while someone is logged in: the address over a detail line.
class HVQSettingsAccountTableViewCell : public ui::TableViewCell {
public:
    HVQSettingsAccountTableViewCell(ui::TableViewCellStyle, std::string reuseIdentifier);
    static std::string reuseIdentifier() { return "HVQSettingsAccountTableViewCell"; }
};

// The reader's settings: account, edition, display, refresh, support,
// review and share, About; outside store builds a section that leads to
// the debug menu.
class HVQSettingsTableViewController : public ui::TableViewController, public HVQTaggableScreen {
public:
    static constexpr char const* standardReuseIdentifier = "HVQSettingsTableViewControllerCell";
    static constexpr std::string_view customerCareDisplayNumber = "1-800-555-0199";
    // Holds the same digits as customerCareDisplayNumber without the hyphens. Change both
    // together, or the number shown and the number dialled will differ.
    static constexpr std::string_view customerCareTelephoneURL = "tel:18005550199";

    // Fixed section numbers, 0 to 6, independent of the build. Don't compare a raw table index
    // with them: the beta section takes up an index too, and any section placed after it sits one
    // higher in the table than its value here.
    enum Section { Account = 0, Edition = 1, Display = 2, Refresh = 3, Support = 4, ReviewAndShare = 5, About = 6 };

    explicit HVQSettingsTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~HVQSettingsTableViewController() override;
    std::string className() const override { return "HVQSettingsTableViewController"; }

    // The debug menu behind "Beta Settings" (a screen of the debug tools).
    static void setBetaSettingsFactory(std::function<std::shared_ptr<ui::ViewController>()> factory);

    std::shared_ptr<HVQAuth> const& authController() const { return m_authController; }
    // Unlike the neighbouring accessors this one is not const, so it can't be called through a
    // const controller.
    std::shared_ptr<HVQSupportEmailController> const& supportEmailController();

    // Returns a plain long, so unlike logicalSection it has no empty result to signal that nothing
    // matches.
    long sectionIndexForSection(long section) const;
    bool hasBetaSection() const;
    std::shared_ptr<ui::TableViewCell> cellForTableView(ui::TableView& table, ui::IndexPath indexPath);
    void toggleEdition(std::uint64_t edition);
    void editionSelected(core::Notification const& notification);
    void reloadAccountInformation();
    void updateBrovikEnvironment();
    void paginationSwitchValueChanged(ui::Switch& control);
    void refreshAutomaticallySwitchValueChanged(ui::Switch& control);
    void shareHovaquinApp();
    void logOutCellTapped();
    // Separate from logOutCellTapped, so that tapping the row and confirming the log-out stay two
    // distinct steps.
    void logOutConfirmationButtonTapped();
    std::string footerTextForDisplaySettingsSection() const;
    std::string footerTextForRefreshAutomaticallySection() const;
    std::string footerTextForAboutSection() const;
    std::string screenName() const override { return "Settings"; }
    void tagScreen() override;
    void doneButtonTapped();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    // An empty optional means no title, which is distinct from an empty string.
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<std::string> titleForFooterInSection(ui::TableView&, long section) override;
    // An empty optional gives no height for the row, which is not the same as a height of 0.
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    std::shared_ptr<ui::TableViewCell> const& USEditionTableViewCell() const { return m_usEditionCell; }
    std::shared_ptr<ui::TableViewCell> const& internationalEditionTableViewCell() const
    {
        return m_internationalEditionCell;
    }
    std::shared_ptr<ui::PopoverController> const& sharePopoverController() const { return m_sharePopover; }

private:
    // The logical section of a table index; none for the beta section.
    std::optional<long> logicalSection(long tableSection) const;
    // For callbacks that may outlive the screen. A weak pointer doesn't keep the controller alive,
    // so lock it and test for null before each use.
    std::weak_ptr<HVQSettingsTableViewController> weakSelf();
    void setupAccountSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupBetaSettingsCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    // Takes the shared pointer where the other setup methods take a reference, which lets the cell
    // be retained in m_usEditionCell or m_internationalEditionCell.
    void setupEditionSectionCell(std::shared_ptr<ui::TableViewCell> const& cell, ui::IndexPath indexPath);
    void setupDisplaySectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    // The refresh section has no matching action method below; its switch reports through
    // refreshAutomaticallySwitchValueChanged instead.
    void setupRefreshSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupSupportSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupReviewAndShareSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupAboutSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void accountSectionActionForIndexPath(ui::IndexPath indexPath);
    void betaSettingsSectionActionForIndexPath(ui::IndexPath indexPath);
    void editionSectionActionForIndexPath(ui::IndexPath indexPath);
    void displaySectionActionForIndexPath(ui::IndexPath indexPath);
    void supportSectionActionForIndexPath(ui::IndexPath indexPath);
    void reviewAndShareSectionActionForIndexPath(ui::IndexPath indexPath);
    void aboutSectionActionForIndexPath(ui::IndexPath indexPath);

    std::shared_ptr<HVQAuth> m_authController;
    std::shared_ptr<HVQSupportEmailController> m_supportEmailController;
    std::shared_ptr<ui::TableViewCell> m_usEditionCell;
    std::shared_ptr<ui::TableViewCell> m_internationalEditionCell;
    std::shared_ptr<ui::PopoverController> m_sharePopover;
    // Members are destroyed in reverse order of declaration, so the three tokens go before the
    // cells and controllers above them. Keep them last.
    core::ObserverToken m_editionObserver;
    core::ObserverToken m_environmentObserver;
    core::ObserverToken m_userObserver;
};
