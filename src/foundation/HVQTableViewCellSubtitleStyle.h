#pragma once

#include "platform/ui/TableViewCell.h"

// A cell with a detail line under its title, whatever style it is asked for.
class HVQTableViewCellSubtitleStyle : public ui::TableViewCell {
public:
    explicit HVQTableViewCellSubtitleStyle(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Subtitle, std::string reuseIdentifier = {});
};
