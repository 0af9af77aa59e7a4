#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string_view>
#include <vector>

class HVQSection;

inline constexpr std::string_view HVQSectionListCellIdentifier = "HVQSectionListCell";

// What section lists tell the screen that shows sections (the tablet front).
class HVQSectionListDelegate {
public:
    virtual ~HVQSectionListDelegate() = default;
    virtual std::shared_ptr<HVQSection> currentlyDisplayedSection() const = 0;
    virtual void switchToSection(std::shared_ptr<HVQSection> const& section) = 0;
    virtual void sectionListDidEndEditing() { }
};

// The table of sections: one plain row a section, the front's current
// section highlighted, and the editing rules every section list shares
// (top news never moves or goes; the in-store demo refuses editing).
class HVQSectionListViewController : public ui::TableViewController {
public:
    HVQSectionListViewController();
    std::string className() const override { return "HVQSectionListViewController"; }

    std::weak_ptr<HVQSectionListDelegate> sectionListDelegate;

    virtual std::shared_ptr<HVQSection> objectAtIndexPath(ui::IndexPath indexPath) const = 0;
    virtual void reloadTableViewDataSource() = 0;
    // A section was updated or loaded.
    virtual void sectionUpdated(core::Notification const& notification);
    virtual void configureNavigationItemAnimated(bool animated);
    virtual void endedEditingModeAnimated(bool animated);
    void configureCell(ui::TableViewCell& cell, HVQSection const& section) const;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void setEditing(bool editing, bool animated) override;

    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    bool canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

protected:
    std::shared_ptr<HVQSectionListDelegate> delegate() const { return sectionListDelegate.lock(); }
    bool rowHoldsEditableSection(ui::IndexPath indexPath) const;
    std::shared_ptr<ui::BarButtonItem> editButtonItem();

private:
    std::vector<core::ObserverToken> m_baseObservers;
    std::shared_ptr<ui::BarButtonItem> m_editButtonItem;
};
