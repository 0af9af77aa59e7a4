#pragma once

#include "platform/ui/TableView.h"

// The base of the debug screens: a grouped table whose rows start below a
// translucent navigation bar instead of under it.
class HVQDebugTableViewController : public ui::TableViewController {
public:
    explicit HVQDebugTableViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    void viewWillLayoutSubviews() override;
};
