#pragma once

#include "platform/core/Result.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace core::gzip {

inline constexpr std::string_view errorDomain = "HVQGzipErrorDomain";
enum ErrorCode : std::int64_t { Corrupt = 1, Truncated = 2, TooLarge = 3 };

// Inflates a gzip stream (several members are joined), a zlib stream, or,
// failing both headers, raw deflate. Output beyond maxOutput is refused, so
// a small bomb cannot take the memory.
Result<std::string> inflateAuto(std::string_view bytes, std::size_t maxOutput = 256u << 20);

// Deflates at the default level, with a gzip header or a zlib one.
std::string deflate(std::string_view bytes, bool gzipHeader = true);

}
