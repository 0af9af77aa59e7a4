/*
 * Declares a debug section front whose layout template and section can be picked by hand from two
 * table lists. Each list reports to a small delegate interface, and the front implements both, so
 * a pick travels back as a callback carrying the chosen layout or section. The front owns the
 * lists and one popover through shared pointers while the lists refer back weakly, so neither side
 * keeps the other alive in a cycle.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"

#include <memory>
#include <string>
#include <vector>

class HVQPopoverController;
class HVQSectionFrontLayout;
class HVQiPadBetaSettingsLayoutSelectionController;
class HVQiPadBetaSettingsSectionListController;
namespace ui {
class BarButtonItem;
}

// The layout list holds its delegate as a weak_ptr, so an implementer has to be owned by a
// shared_ptr, and the list must lock the pointer before a call.
class HVQiPadBetaSettingsLayoutSelectionDelegate {
public:
    virtual ~HVQiPadBetaSettingsLayoutSelectionDelegate() = default;
    // The list keeps its templates as strings, yet a layout object is passed here, so the layout
    // has to be made from the identifier before the call.
    virtual void layoutControllerDidSelectLayout(
        HVQiPadBetaSettingsLayoutSelectionController&, std::shared_ptr<HVQSectionFrontLayout> const& layout)
        = 0;
};

class HVQiPadBetaSettingsSectionListDelegate {
public:
    virtual ~HVQiPadBetaSettingsSectionListDelegate() = default;
    // The section comes as a shared_ptr, so a receiver that copies it keeps it alive even after
    // the list has replaced its own rows.
    virtual void sectionListControllerDidSelectSection(
        HVQiPadBetaSettingsSectionListController&, std::shared_ptr<HVQSection> const& section)
        = 0;
};

// Every layout template of the bundle but the package ones, grouped by
// their first character.
class HVQiPadBetaSettingsLayoutSelectionController : public HVQDebugTableViewController {
public:
    explicit HVQiPadBetaSettingsLayoutSelectionController(std::weak_ptr<HVQiPadBetaSettingsLayoutSelectionDelegate>);
    std::string className() const override { return "HVQiPadBetaSettingsLayoutSelectionController"; }
    void configureDataSource();
    std::vector<std::string> const& sortedSections() const { return m_sortedSections; }
    // Returns a reference, so a caller that needs the names beyond the next change of the groups
    // must copy them.
    std::vector<std::string> const& layoutsInGroup(std::string const& group) const;

    void viewDidLoad() override;
    // One table section per group: three first characters give 3 sections, an empty list gives 0.
    long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(m_sortedSections.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    // The pointer leaves room for null when an index path matches no template. The caller does not
    // own the string.
    std::string const* identifierAt(ui::IndexPath indexPath) const;
    std::weak_ptr<HVQiPadBetaSettingsLayoutSelectionDelegate> m_delegate;
    // A vector of pairs neither sorts nor rejects a repeated group by itself, so the code that
    // fills it is responsible for both.
    std::vector<std::pair<std::string, std::vector<std::string>>> m_layoutsBySection;
    // The group names alone, in table order. Change it together with m_layoutsBySection, or the
    // section count no longer fits the rows.
    std::vector<std::string> m_sortedSections;
};

// The stored sections by rank.
class HVQiPadBetaSettingsSectionListController : public HVQDebugTableViewController {
public:
    explicit HVQiPadBetaSettingsSectionListController(std::weak_ptr<HVQiPadBetaSettingsSectionListDelegate>);
    std::string className() const override { return "HVQiPadBetaSettingsSectionListController"; }
    void configureDataSource();
    std::vector<std::shared_ptr<HVQSection>> const& sections() const { return m_sections; }

    void viewDidLoad() override;
    // Ignores the section number and reports the full list, which fits a table of one section.
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(m_sections.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    std::weak_ptr<HVQiPadBetaSettingsSectionListDelegate> m_delegate;
    // Shared ownership keeps the listed sections alive while the list shows them, even if their
    // other owners let go.
    std::vector<std::shared_ptr<HVQSection>> m_sections;
};

// A section front of one section in any layout template: "Layout" forces a
// template on the front's own layout, "Section" shows another section,
// "Reset" goes back to the template the front chooses.
class HVQiPadBetaSettingsSectionFrontViewController : public HVQiPadSingleSectionFrontViewController,
                                                      public HVQiPadBetaSettingsLayoutSelectionDelegate,
                                                      public HVQiPadBetaSettingsSectionListDelegate {
public:
    static constexpr gfx::Size popoverSize { 480, 640 };

    std::string className() const override { return "HVQiPadBetaSettingsSectionFrontViewController"; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void setupLeftBarButtonItems() override;
    void setupRightBarButtonItems() override;
    // False for whatever section is asked about, so none counts as expanded in this front.
    bool sectionIsExpanded(HVQSection const&) const override { return false; }

    void selectLayoutTapped();
    void selectSectionTapped();
    void resetLayout();
    void updateTitle();
    std::string const& forcedLayoutIdentifier() const;
    std::shared_ptr<HVQPopoverController> const& betaPopoverController() const { return m_popover; }
    std::shared_ptr<HVQiPadBetaSettingsLayoutSelectionController> const& layoutListController() const
    {
        return m_layoutList;
    }
    std::shared_ptr<HVQiPadBetaSettingsSectionListController> const& sectionListController() const
    {
        return m_sectionList;
    }

    void layoutControllerDidSelectLayout(
        HVQiPadBetaSettingsLayoutSelectionController&, std::shared_ptr<HVQSectionFrontLayout> const& layout) override;
    void sectionListControllerDidSelectSection(
        HVQiPadBetaSettingsSectionListController&, std::shared_ptr<HVQSection> const& section) override;

private:
    // Takes the list as a plain view controller, so the layout and the section button can share
    // this method and the single popover field.
    void toggleList(std::shared_ptr<ui::ViewController> const& list, ui::BarButtonItem& from);

    // The tap methods receive no sender, so the buttons are kept here to serve as the "from" of
    // toggleList().
    std::shared_ptr<ui::BarButtonItem> m_selectLayoutBarButtonItem, m_selectSectionBarButtonItem;
    std::shared_ptr<HVQPopoverController> m_popover;
    std::shared_ptr<HVQiPadBetaSettingsLayoutSelectionController> m_layoutList;
    std::shared_ptr<HVQiPadBetaSettingsSectionListController> m_sectionList;
};
