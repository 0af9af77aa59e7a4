#pragma once

#include <optional>
#include <string>

namespace hvq::testing {

// A virtual X server for this test process, on the display number it picks,
// with DISPLAY pointing at it; started on the first call, ended when the
// process ends (even by a crash). Answers why none could start, or nullopt.
std::optional<std::string> startVirtualDisplay();

// Whether a display that cannot start fails a test instead of skipping it:
// in CI (CI set) and wherever Xvfb is installed, where only a fault stops it.
bool virtualDisplayRequired();

}
