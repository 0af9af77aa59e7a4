#include "settings/HVQSettingsTableViewController.h"

#include "foundation/HVQPlaceholderView.h"

#include "platform/core/Make.h"

HVQSettingsTableViewController::HVQSettingsTableViewController() { setTitle("Settings"); }

void HVQSettingsTableViewController::loadView()
{
    setView(core::make<HVQPlaceholderView>(gfx::Rect { 0, 0, 540, 620 }, "Settings"));
}
