// Push payloads come from outside: any JSON, of any shape and size, is read
// field by field without a crash.
#include "alerts/HVQBreakingNewsAlert.h"

#include "platform/core/Json.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<char const*>(data), size);
    auto parsed = core::Json::parse(text);
    if (!parsed)
        return 0;
    for (auto const& alert :
        { HVQBreakingNewsAlert(parsed.value()), HVQBreakingNewsAlert::withAPSDictionary(parsed.value()) }) {
        (void)alert.kind();
        (void)alert.isValid();
        (void)alert.actionTitle();
        (void)alert.notificationActionType();
        (void)alert.forcedSubscriptions();
        (void)alert.assetID();
        (void)alert.hasDeepLinkingTarget();
        if (auto const& page = alert.webViewURL())
            (void)page->host();
    }
    return 0;
}
