#pragma once

#include <cstddef>
#include <string>

namespace demo {

// Hex of bytes from OpenSSL's generator, for the services' session values,
// tokens and salts; throws std::runtime_error when it has none to give.
std::string secureRandomHex(std::size_t bytes);

}
