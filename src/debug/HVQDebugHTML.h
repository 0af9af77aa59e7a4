#pragma once

#include <string>
#include <string_view>

namespace ui {
class ViewController;
}

// The pages' one script, shipped with the app: a click on an element of
// class "codeblock" toggles it between 100 pixels high and its own height.
std::string_view debugCodeblockToggleScript();

// Writes the page to "temporary-hvq-debug.html" in the temporary folder and
// shows it in the in-app browser, modally; shows nothing when the write fails.
void displayDebugHTML(ui::ViewController& from, std::string const& html);
