#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace security {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// Strict decode: white space (line breaks of PEM-like text) is skipped; any
// other character outside the alphabet, or bad padding, gives nullopt.
std::optional<std::string> base64Decode(std::string_view text);

}
