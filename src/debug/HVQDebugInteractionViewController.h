/*
 * Keeps a screen's content as plain data: a list of sections whose rows carry both their text and
 * the action for a tap. The table callbacks read that list, and one action sheet with this object
 * as its delegate asks before anything is deleted.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"

#include "platform/ui/ActionSheet.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// "Debug Logs": the categories of this session and of every earlier one;
// a category opens its interactions as a page; "Delete All Sessions" removes
// the written sessions after a confirmation.
class HVQDebugInteractionViewController : public HVQDebugTableViewController, public ui::ActionSheetDelegate {
public:
    // The action travels with the row, so a tap needs no second lookup from index path to meaning.
    struct Row {
        std::string text;
        std::function<void()> select;
        bool destructive = false;
    };
    struct Section {
        std::string header;
        std::vector<Row> rows;
    };

    HVQDebugInteractionViewController();
    std::string className() const override { return "HVQDebugInteractionViewController"; }

    void buildTableView();
    std::vector<Section> const& sections() const { return m_sections; }
    void displayHTML(std::string const& html);
    std::shared_ptr<ui::ActionSheet> const& confirmation() const { return m_confirmation; }

    void viewDidLoad() override;
    // The count comes straight from m_sections, so the table has to be reloaded whenever that list
    // changes.
    long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(m_sections.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void clickedButtonAtIndex(ui::ActionSheet&, long index) override;

private:
    // The result points into m_sections and is good only until that vector is rebuilt.
    Row const* rowAt(ui::IndexPath indexPath) const;
    void confirmDeletion();

    std::vector<Section> m_sections;
    std::shared_ptr<ui::ActionSheet> m_confirmation;
};
