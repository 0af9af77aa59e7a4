// Any bytes through the JSON reader; what reads must write and read back
// to an equal value.
#include "platform/core/Json.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<char const*>(data), size);
    auto parsed = core::Json::parse(bytes);
    if (!parsed.ok())
        return 0;
    for (auto options : { core::JsonWriteOptions {}, core::JsonWriteOptions { .pretty = true, .sortKeys = true } }) {
        auto again = core::Json::parse(core::Json::write(*parsed, options));
        if (!again.ok() || !(*again == *parsed))
            std::abort();
    }
    return 0;
}
