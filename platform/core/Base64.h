#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace core {

// Standard base64 (RFC 4648 alphabet, "=" padding, no line breaks).
std::string base64Encode(std::string_view bytes);
// Strict decode: white space (line breaks of PEM-like text) is skipped and
// padding may be left out; any other character outside the alphabet, bad
// padding or bits no byte carries give nullopt.
std::optional<std::string> base64Decode(std::string_view text);
// Base64 with the URL- and file-safe alphabet, unpadded (RFC 4648 section 5),
// as tokens and PKCE challenges carry it.
std::string base64URLEncode(std::string_view bytes);

}
