/*
 * Sets a table's top inset and moves its scroll offset by the same amount.
 */
#include "settings/HVQTableInsets.h"

#include "platform/ui/TableView.h"

void adjustTableInsetsForNavigationBar(ui::TableViewController& controller, double extraTop)
{
    auto& table = controller.tableView();
    auto insets = table.contentInset();
    double top = controller.topLayoutGuideLength() + extraTop;
    // Repeated layout passes with an unchanged inset stop here, so they leave the scroll position
    // alone.
    if (insets.top == top)
        return;
    // Going from inset 0 to 64 gives a shift of 64, so offset y 0 becomes -64.
    double shift = top - insets.top;
    insets.top = top;
    table.setContentInset(insets);
    table.setContentOffset({ table.contentOffset().x, table.contentOffset().y - shift });
}
