#pragma once

#include "platform/ui/TableViewCell.h"

// The plain rows of the settings-style screens, all in one text size.
class HVQSettingsTableViewCell : public ui::TableViewCell {
public:
    HVQSettingsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void didInit();
};
