#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <string>

namespace security {

// Bytes from the system's cryptographically secure generator.
core::Result<std::string> secureRandomBytes(std::size_t count);

}
