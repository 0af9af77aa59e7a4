/*
 * Ignores the requested style and passes Subtitle to the base cell.
 */
#include "foundation/HVQTableViewCellSubtitleStyle.h"

HVQTableViewCellSubtitleStyle::HVQTableViewCellSubtitleStyle(ui::TableViewCellStyle, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
}
