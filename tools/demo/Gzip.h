#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace demo {

// gzip-framed deflate, as feeds are served compressed.
std::string gzipCompress(std::string_view bytes);
// Inflates gzip or zlib framing; nullopt for a damaged stream.
std::optional<std::string> gzipDecompress(std::string_view bytes);

}
