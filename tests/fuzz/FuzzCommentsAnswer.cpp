// The comments service's answers come from outside: any JSON is read into
// comments, or none, without a crash.
#include "comments/HVQCommentsFetcher.h"

#include "platform/core/Json.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!parsed)
        return 0;
    (void)HVQCommentsFetcher::commentsFromDictionary(parsed.value());
    return 0;
}
