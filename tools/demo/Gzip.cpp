/*
 * Wraps the core gzip functions for the demo, turning a failed inflate result into an empty
 * optional.
 */
#include "demo/Gzip.h"

#include "platform/core/Gzip.h"

namespace demo {

std::string gzipCompress(std::string_view bytes) { return core::gzip::deflate(bytes, true); }

std::optional<std::string> gzipDecompress(std::string_view bytes)
{
    auto out = core::gzip::inflateAuto(bytes);
    if (!out)
        return std::nullopt;
    return std::move(out.value());
}

}
