#include "network/HVQCookie.h"

#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Log.h"
#include "platform/security/Keychain.h"

#include <fmt/format.h>

namespace {
constexpr std::string_view keychainService = "com.hovaquin.HVQCookie";

security::KeychainAttributes query(std::string_view key)
{
    security::KeychainAttributes attributes;
    attributes.service = std::string(keychainService);
    attributes.account = std::string(key);
    return attributes;
}
}

std::uint64_t HVQCookie::cookieTypeForHTTPCookie(net::HTTPCookie const& cookie)
{
    for (std::uint64_t type = 0; type < 3; ++type) {
        if (cookie.name() == *cookieNameForCookieType(type))
            return type;
    }
    return unknownCookieType;
}

std::optional<std::string_view> HVQCookie::cookieNameForCookieType(std::uint64_t type)
{
    switch (type) {
    case 0:
        return "HVQ-S";
    case 1:
        return "HVQ-MPS";
    case 2:
        return "hvq-d";
    default:
        return std::nullopt;
    }
}

std::optional<std::string_view> HVQCookie::storageKeyForCookieType(std::uint64_t type)
{
    switch (type) {
    case 0:
        return "CookieKey";
    case 1:
        return "MPSCookieKey";
    case 2:
        return "HVQDCookieKey";
    default:
        return std::nullopt;
    }
}

void HVQCookie::setCookieValue(std::optional<std::string> const& value, std::uint64_t type)
{
    auto key = storageKeyForCookieType(type);
    if (!key)
        return;
    auto& keychain = security::Keychain::standard();
    if (!value) {
        keychain.remove(query(*key));
        return;
    }
    security::KeychainAttributes changes;
    changes.valueData = *value;
    security::OSStatus status = keychain.update(query(*key), changes);
    if (status == security::SecStatus::ItemNotFound) {
        auto item = query(*key);
        item.valueData = *value;
        item.accessible = std::string(security::KeychainAccessibleAfterFirstUnlock);
        status = keychain.add(item);
    }
    if (status != security::SecStatus::Success)
        core::log::warning("the account cookie of type {} could not be stored (status {})", type, status);
}

std::optional<std::string> HVQCookie::cookieValueForCookieType(std::uint64_t type)
{
    auto key = storageKeyForCookieType(type);
    if (!key)
        return std::nullopt;
    auto [status, data] = security::Keychain::standard().copyMatching(query(*key));
    if (status != security::SecStatus::Success)
        return std::nullopt;
    return data;
}

net::URLRequest HVQCookie::requestWithURL(core::URL const& url, net::URLRequestCachePolicy cachePolicy,
    double timeoutInterval, std::uint64_t cookieType, std::string_view HTTPMethod, int appType,
    std::string_view deviceName, std::optional<core::Error>* error)
{
    net::URLRequest request(url, cachePolicy, timeoutInterval);
    request.setHTTPMethod(std::string(HTTPMethod));
    net::HTTPHeaders const identity = HVQAppIdentityHeaders(appType, deviceName);
    for (auto const& [name, value] : identity.fields())
        request.setValue(value, name);
    auto name = cookieNameForCookieType(cookieType);
    auto value = cookieValueForCookieType(cookieType);
    if (name && value && !value->empty()) {
        request.setValue(fmt::format("{}={}", *name, *value), "Cookie");
    } else if (error) {
        *error = core::Error(
            std::string(HVQCookieErrorDomain), HVQCookieErrorNotFound, "No cookie found for the specified type.");
    }
    return request;
}
