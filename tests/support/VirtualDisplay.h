#pragma once

#include <optional>
#include <string>

namespace hvq::testing {

// A virtual X server for this test process, on the display number it picks,
// with DISPLAY pointing at it; started on the first call, ended when the
// process ends (even by a crash). Answers why none could start, or nullopt.
std::optional<std::string> startVirtualDisplay();

}
