// The reading-list service's answers come from outside: any JSON is read
// into a list or refused, item by item, without a crash.
#include "saved/HVQReadingListParser.h"

#include "platform/core/Json.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto parsed = core::Json::parse(std::string_view(reinterpret_cast<char const*>(data), size));
    if (!parsed)
        return 0;
    (void)HVQReadingListParser().parse(parsed.value());
    (void)HVQReadingListItemParser().parse(parsed.value());
    if (auto const* text = parsed.value().asString())
        (void)HVQReadingListDateFromString(*text);
    return 0;
}
