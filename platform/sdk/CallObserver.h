#pragma once

#include "platform/core/Value.h"

#include <string_view>

namespace sdk {

// The vendor SDKs' surfaces tell an observer what they were asked, so tests
// can see it. The app installs none, so nothing is kept: a call that nobody
// observes is dropped on the spot.
using CallObserver = void (*)(std::string_view sdk, std::string_view call, core::Value const& args);

void setCallObserverForTesting(CallObserver observer);
void notifyCall(std::string_view sdk, std::string_view call, core::Value const& args = {});

}
