/*
 * Declares a table controller that holds two lists side by side, sections and blog categories,
 * with a segmented control deciding which one the table callbacks serve. Both lists and the
 * control are created in viewDidLoad, so the accessors give empty or null values before it. The
 * public handlers are the targets of the control and the Done button and can also be called
 * directly.
 */
#pragma once

#include "platform/ui/TableView.h"

#include <memory>
#include <string>
#include <vector>

class HVQBlogCategory;
class HVQSection;
namespace ui {
class BarButtonItem;
class SegmentedControl;
}

// "Add / Remove Sections": which news sections and which blogs the section
// list follows, a checkmark on each chosen one. Each tap changes the store
// at once; leaving the screen updates all sections, so new ones get their
// content.
class HVQManageSectionsViewController : public ui::TableViewController {
public:
    // Used both to ask for a reusable cell and to create one; the two must match for reuse to
    // work.
    static constexpr char const* cellIdentifier = "ManageSectionsCell";

    explicit HVQManageSectionsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    std::string className() const override { return "HVQManageSectionsViewController"; }

    std::vector<std::shared_ptr<HVQSection>> const& allSections() const { return m_allSections; }
    std::vector<std::shared_ptr<HVQBlogCategory>> const& blogCategories() const { return m_blogCategories; }
    std::shared_ptr<ui::SegmentedControl> const& segmentedControl() const { return m_segmentedControl; }
    // Null except on the phone interface.
    std::shared_ptr<ui::BarButtonItem> const& doneButton() const { return m_doneButton; }

    // Works the list out afresh on each call, unlike allSections, which returns the stored one.
    std::vector<std::shared_ptr<HVQSection>> filteredSections() const;
    std::shared_ptr<HVQSection> sectionAtIndexPath(ui::IndexPath indexPath) const;
    void segmentedControlChanged();
    void doneButtonTapped();

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    long numberOfSectionsInTableView(ui::TableView&) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

private:
    bool showsBlogs() const;

    // Filled at load from filteredSections; rows index straight into it.
    std::vector<std::shared_ptr<HVQSection>> m_allSections;
    // Holds no null and no empty category.
    std::vector<std::shared_ptr<HVQBlogCategory>> m_blogCategories;
    std::shared_ptr<ui::SegmentedControl> m_segmentedControl;
    std::shared_ptr<ui::BarButtonItem> m_doneButton;
};
