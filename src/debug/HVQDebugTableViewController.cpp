/*
 * Keeps the table's top inset equal to the top layout guide, whatever its length becomes.
 */
#include "debug/HVQDebugTableViewController.h"

HVQDebugTableViewController::HVQDebugTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

void HVQDebugTableViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    auto insets = tableView().contentInset();
    // Acting only on a changed inset keeps later layout passes from scrolling the reader back to
    // the top.
    if (insets.top != topLayoutGuideLength()) {
        insets.top = topLayoutGuideLength();
        tableView().setContentInset(insets);
        tableView().setContentOffset({ 0, -insets.top });
    }
}
