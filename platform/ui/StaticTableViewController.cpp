/*
 * Answers a table view's data source and delegate questions from sections and rows declared in
 * memory. The per-section and per-row answers go through sectionAt or rowAtIndexPath, which turn
 * an index outside the declarations into null, and the callbacks turn that null into an empty
 * default. Changing the declarations does not tell the table, so the caller has to reload it
 * afterwards.
 */
#include "platform/ui/StaticTableViewController.h"

namespace ui {

StaticTableRow& StaticTableSection::addRow(StaticTableRow::Configure configure, StaticTableRow::Select select)
{
    // Each row has its own allocation, so the reference handed back stays valid when later calls
    // grow the vector.
    auto row = std::make_unique<StaticTableRow>();
    row->configure = std::move(configure);
    row->select = std::move(select);
    row->setCellClass<TableViewCell>();
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

StaticTableViewController::StaticTableViewController(TableViewStyle style)
    : TableViewController(style)
{
}

StaticTableSection& StaticTableViewController::addSection(std::function<void(StaticTableSection&)> configure)
{
    m_sections.push_back(std::make_unique<StaticTableSection>());
    if (configure)
        configure(*m_sections.back());
    return *m_sections.back();
}

StaticTableSection* StaticTableViewController::sectionAt(long section) const
{
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return nullptr;
    return m_sections[static_cast<std::size_t>(section)].get();
}

StaticTableRow* StaticTableViewController::rowAtIndexPath(IndexPath indexPath) const
{
    auto* section = sectionAt(indexPath.section);
    if (!section || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(section->rows().size()))
        return nullptr;
    return section->rows()[static_cast<std::size_t>(indexPath.row())].get();
}

long StaticTableViewController::numberOfSectionsInTableView(TableView&) { return static_cast<long>(m_sections.size()); }

long StaticTableViewController::numberOfRowsInSection(TableView&, long section)
{
    auto* found = sectionAt(section);
    return found ? static_cast<long>(found->rows().size()) : 0;
}

std::shared_ptr<TableViewCell> StaticTableViewController::cellForRowAtIndexPath(TableView& table, IndexPath indexPath)
{
    auto* row = rowAtIndexPath(indexPath);
    if (!row)
        return core::make<TableViewCell>();
    // Rows share one reuse identifier unless told otherwise, so a recycled cell may come from
    // another row. The configure callback has to set everything that differs between them, and
    // rows with different cell classes need different identifiers.
    auto cell = table.dequeueReusableCell(row->reuseIdentifier);
    if (!cell)
        cell = row->cellFactory(row->cellStyle, row->reuseIdentifier);
    if (row->configure)
        row->configure(*row, *cell);
    return cell;
}

std::optional<std::string> StaticTableViewController::titleForHeaderInSection(TableView&, long section)
{
    auto* found = sectionAt(section);
    return found ? found->headerTitle : std::nullopt;
}

std::optional<std::string> StaticTableViewController::titleForFooterInSection(TableView&, long section)
{
    // A footer view wins over a footer title.
    auto* found = sectionAt(section);
    return found && !found->footerView ? found->footerTitle : std::nullopt;
}

std::optional<double> StaticTableViewController::heightForRowAtIndexPath(TableView&, IndexPath indexPath)
{
    auto* row = rowAtIndexPath(indexPath);
    return row ? row->rowHeight : std::nullopt;
}

std::shared_ptr<View> StaticTableViewController::viewForFooterInSection(TableView&, long section)
{
    auto* found = sectionAt(section);
    return found ? found->footerView : nullptr;
}

std::optional<double> StaticTableViewController::heightForFooterInSection(TableView&, long section)
{
    auto* found = sectionAt(section);
    // Without a view the table works out the height itself. With one, footerHeight beats the
    // view's own frame: a view 40 high with footerHeight 60 takes 60.
    if (!found || !found->footerView)
        return std::nullopt;
    return found->footerHeight ? found->footerHeight : found->footerView->frame().size.height;
}

void StaticTableViewController::didSelectRowAtIndexPath(TableView& table, IndexPath indexPath)
{
    // The row is deselected even when it has no select callback, so the tap leaves no lasting
    // mark.
    if (auto* row = rowAtIndexPath(indexPath); row && row->select)
        row->select(*row);
    table.deselectRowAtIndexPath(indexPath, true);
}

}
