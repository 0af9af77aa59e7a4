#pragma once

#include <string>

namespace ui {

// Hands a URL to the desktop: http and https to the system browser
// (xdg-open), mailto to the mail program (xdg-email), each started with an
// argument vector from PATH, never through a shell. Other schemes are
// refused with a log line. Answers whether the program was started.
bool openURLWithSystem(std::string const& url);

}
