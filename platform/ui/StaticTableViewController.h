#pragma once

#include "platform/core/Make.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class StaticTableSection;

// One declared row: how its cell is made (class, style, reuse identifier),
// its height (none: the table's), how the cell is set up each time it is
// shown, and what a tap does.
class StaticTableRow {
public:
    using CellFactory = std::function<std::shared_ptr<TableViewCell>(TableViewCellStyle, std::string const&)>;
    using Configure = std::function<void(StaticTableRow& row, TableViewCell& cell)>;
    using Select = std::function<void(StaticTableRow& row)>;

    CellFactory cellFactory;
    TableViewCellStyle cellStyle = TableViewCellStyle::Default;
    std::string reuseIdentifier = "StaticTableCell";
    std::optional<double> rowHeight;
    Configure configure;
    Select select;

    template<typename T> void setCellClass()
    {
        cellFactory
            = [](TableViewCellStyle style, std::string const& identifier) { return core::make<T>(style, identifier); };
    }
};

// One declared section: header title, footer title or view, and its rows
// in the order they were added.
class StaticTableSection {
public:
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
    std::shared_ptr<View> footerView;
    std::optional<double> footerHeight;

    // Adds a row; the caller fills in its description on the answer. The
    // set-up callback runs for the cell each time the row is shown.
    StaticTableRow& addRow(StaticTableRow::Configure configure, StaticTableRow::Select select = {});
    std::vector<std::unique_ptr<StaticTableRow>> const& rows() const { return m_rows; }

private:
    std::vector<std::unique_ptr<StaticTableRow>> m_rows;
};

// A table controller whose sections and rows are declared once, with
// callbacks; it answers the table's questions from the declarations.
class StaticTableViewController : public TableViewController {
public:
    explicit StaticTableViewController(TableViewStyle style = TableViewStyle::Grouped);

    StaticTableSection& addSection(std::function<void(StaticTableSection&)> configure = {});
    std::vector<std::unique_ptr<StaticTableSection>> const& sections() const { return m_sections; }
    StaticTableRow* rowAtIndexPath(IndexPath indexPath) const;
    void removeAllSections() { m_sections.clear(); }

    long numberOfSectionsInTableView(TableView&) override;
    long numberOfRowsInSection(TableView&, long section) override;
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView&, IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(TableView&, long section) override;
    std::optional<std::string> titleForFooterInSection(TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(TableView&, IndexPath) override;
    std::shared_ptr<View> viewForFooterInSection(TableView&, long section) override;
    std::optional<double> heightForFooterInSection(TableView&, long section) override;
    void didSelectRowAtIndexPath(TableView&, IndexPath) override;

private:
    StaticTableSection* sectionAt(long section) const;

    std::vector<std::unique_ptr<StaticTableSection>> m_sections;
};

}
