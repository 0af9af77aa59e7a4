#pragma once

#include "analytics/HVQScreenTaggableViewController.h"

#include "platform/core/Cache.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQSection;

namespace gfx {
class Image;
}
namespace ui {
class BarButtonItem;
class PopoverController;
}

inline constexpr std::string_view HVQSectionListCellIdentifier = "HVQSectionListCell";
inline constexpr std::string_view HVQSectionListScreenName = "Section List";
inline constexpr std::string_view HVQSectionListManagedSectionsEvent = "Managed Sections";

// What section lists tell the screen that shows sections (the tablet front).
class HVQSectionListDelegate {
public:
    virtual ~HVQSectionListDelegate() = default;
    virtual std::shared_ptr<HVQSection> currentlyDisplayedSection() const = 0;
    virtual void switchToSection(std::shared_ptr<HVQSection> const& section) = 0;
    virtual void sectionListDidEndEditing() { }
};

// The table of the sections the reader follows, in the reader's order: one
// row a section with its badge, selection switches the delegate's section,
// editing reorders (each move stored as user ranks at once) and removes
// sections, "Reset" puts the newspaper's order back, and the plus button
// opens the manage-sections screen. Top news never moves or goes; the
// in-store demo refuses editing. Subclasses that show other rows replace
// the data operations, which this class always reaches through itself.
class HVQSectionListViewController : public ui::TableViewController,
                                     public ui::ActionSheetDelegate,
                                     public HVQTaggableScreen {
public:
    using Sections = std::vector<std::shared_ptr<HVQSection>>;

    HVQSectionListViewController();
    explicit HVQSectionListViewController(ui::TableViewStyle style);
    std::string className() const override { return "HVQSectionListViewController"; }

    std::weak_ptr<HVQSectionListDelegate> sectionListDelegate;
    // Set by an owner that shows the list in a popover; dismissed after a section is chosen.
    std::weak_ptr<ui::PopoverController> sectionListPopoverController;

    Sections const& userSections() const { return m_userSections; }
    std::shared_ptr<ui::BarButtonItem> const& editingRightBarButtonItem() const { return m_editingRightBarButtonItem; }
    std::shared_ptr<ui::BarButtonItem> const& defaultRightBarButtonItem() const { return m_defaultRightBarButtonItem; }
    core::Cache* badgeImageCache() const { return m_badgeImageCache.get(); }
    // The reset sheet while it is up.
    std::shared_ptr<ui::ActionSheet> const& resetActionSheet() const { return m_resetActionSheet; }

    // Rows and reloading.
    virtual Sections validSections() const;
    virtual void reloadTableViewDataSource();
    virtual void sectionUpdated(core::Notification const& notification);
    virtual std::shared_ptr<HVQSection> objectAtIndexPath(ui::IndexPath indexPath) const;
    void reloadDataPreservingSelection();
    void reloadTableData();
    void latestFeedsDidUpdate();
    std::optional<ui::IndexPath> indexPathForSection(HVQSection const& section) const;

    // Navigation bar and editing.
    virtual void configureNavigationItemAnimated(bool animated);
    virtual void endedEditingModeAnimated(bool animated);
    virtual void updateUserRanks();
    bool canEditOrMoveRowAtIndexPath(ui::IndexPath indexPath) const;
    void plusButtonTapped();
    void resetButtonTapped();
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;

    // Rows.
    virtual void configureCell(ui::TableViewCell& cell, HVQSection const& section);
    void updateBackgroundColorForCell(ui::TableViewCell& cell, ui::IndexPath indexPath) const;
    void goToSection(
        std::shared_ptr<HVQSection> const& section, ui::TableViewCell* selectedCell, ui::IndexPath indexPath);
    std::shared_ptr<gfx::Image> badgeImageForSection(HVQSection const& section);

    std::string screenName() const override { return std::string(HVQSectionListScreenName); }
    void tagScreen() override;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void setEditing(bool editing, bool animated) override;

    long numberOfSectionsInTableView(ui::TableView&) override { return 1; }
    long numberOfRowsInSection(ui::TableView&, long) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    ui::TableViewCellEditingStyle editingStyleForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    // Only rows with a delete control indent: unindented, the control would cover the badge.
    bool shouldIndentWhileEditingRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath) override;
    ui::IndexPath targetIndexPathForMoveFromRowAtIndexPath(
        ui::TableView&, ui::IndexPath source, ui::IndexPath proposed) override;
    void moveRowAtIndexPath(ui::TableView&, ui::IndexPath source, ui::IndexPath destination) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;

protected:
    std::shared_ptr<HVQSectionListDelegate> delegate() const { return sectionListDelegate.lock(); }
    bool rowHoldsEditableSection(ui::IndexPath indexPath) const { return canEditOrMoveRowAtIndexPath(indexPath); }
    std::shared_ptr<ui::BarButtonItem> editButtonItem();

private:
    std::weak_ptr<HVQSectionListViewController> weakSelf();

    Sections m_userSections;
    std::vector<core::ObserverToken> m_baseObservers;
    std::shared_ptr<ui::BarButtonItem> m_editButtonItem;
    std::shared_ptr<ui::BarButtonItem> m_editingRightBarButtonItem;
    std::shared_ptr<ui::BarButtonItem> m_defaultRightBarButtonItem;
    std::unique_ptr<core::Cache> m_badgeImageCache;
    std::shared_ptr<ui::ActionSheet> m_resetActionSheet;
};
