#pragma once

namespace ui {
class TableViewController;
}

// Keeps a settings table's content clear of the navigation bar above it,
// plus the extra top inset the screen asks for, and moves the content
// with the first change so the first row shows.
void adjustTableInsetsForNavigationBar(ui::TableViewController& controller, double extraTop = 0);
