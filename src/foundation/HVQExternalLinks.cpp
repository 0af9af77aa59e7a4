/*
 * Tells links meant for the system browser by their prefix, and recovers the address behind it if
 * the application can open it.
 */
#include "foundation/HVQExternalLinks.h"

#include "platform/ui/Application.h"

#include <string>

bool hasExternalSafariLinkURLPrefix(core::URL const& url)
{
    return url.absoluteString().starts_with(HVQExternalSafariLinkURLPrefix);
}

std::optional<core::URL> safariURL(core::URL const& url)
{
    // Only the prefix itself goes: the same text further on belongs to the address.
    std::string_view rest = url.absoluteString();
    if (rest.starts_with(HVQExternalSafariLinkURLPrefix))
        rest.remove_prefix(HVQExternalSafariLinkURLPrefix.size());
    auto address = core::URL::parse(rest);
    // Text that does not parse gets the same second try as an address without a scheme.
    if (!address || address->scheme().empty())
        address = core::URL::parse("http://" + std::string(rest));
    if (address && ui::Application::shared().canOpenURL(address->absoluteString()))
        return address;
    return std::nullopt;
}
