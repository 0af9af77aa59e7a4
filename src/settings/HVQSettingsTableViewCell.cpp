/*
 * Sets the cell's label to the 15-point system font once, at initialisation; a cell style without
 * a label is left as it is.
 */
#include "settings/HVQSettingsTableViewCell.h"

#include "platform/text/Font.h"
#include "platform/ui/Label.h"

HVQSettingsTableViewCell::HVQSettingsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQSettingsTableViewCell::didInit()
{
    ui::TableViewCell::didInit();
    if (auto* label = textLabel())
        label->setFont(text::Font::systemFont(15));
}
