#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ui {

// Hands a URL to the desktop: http and https to the system browser
// (xdg-open), mailto to the mail program (xdg-email), each started with an
// argument vector from PATH, never through a shell. Other schemes are
// refused with a log line. Answers whether the program was started.
bool openURLWithSystem(std::string const& url);

// Starts a program found on PATH with this argument vector (argv[0] is
// the program), never through a shell. onExit, when given, gets the exit
// status (-1 when it did not exit normally) on the reaper's thread.
// Answers whether the program was started.
bool spawnProgram(std::vector<std::string> const& argv, std::function<void(int exitStatus)> onExit = {});

}
