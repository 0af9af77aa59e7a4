#pragma once

#include "platform/core/Value.h"

#include <string>

namespace demo {

// The one place where generated documents become JSON text.
std::string toJSON(core::Value const&);

}
