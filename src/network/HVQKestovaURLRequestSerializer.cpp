/*
 * Builds content-service requests and signs them when a key can be had. The request first gets the
 * app's headers and the build type; then the app type, app version and current time are joined,
 * signed and sent along as timestamp and signature. The key is cached for the whole process under
 * a mutex, together with the path and password it was read with.
 */
#include "network/HVQKestovaURLRequestSerializer.h"

#include "config/HVQConfiguration.h"
#include "network/HVQNetworkSettings.h"
#include "network/HVQServiceProtocol.h"
#include "network/HVQURLRequestAdditions.h"

#include "platform/core/Base64.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/security/PKCS12.h"
#include "platform/security/RSASigner.h"

#include <cmath>
#include <fmt/format.h>
#include <mutex>

namespace {

// One attempt to load the key. An empty key records that the attempt failed or that no path was
// set.
struct LoadedKey {
    std::optional<std::string> path;
    std::string password;
    std::optional<security::Key> key;
};

// Guards loadedKey.
std::mutex keyMutex;
std::optional<LoadedKey> loadedKey; // guarded by keyMutex

// The signing key, read once per key-store setting.
std::optional<security::Key> signingKey()
{
    auto path = HVQNetworkSettings::signingKeyStorePath();
    auto password = HVQNetworkSettings::signingKeyStorePassword();
    // Held while the file is read, so that threads arriving together import it once.
    std::lock_guard lock(keyMutex);
    // A failed attempt matches too: its warning is not repeated, and the store is not read again
    // until the path or password changes or the cache is reset.
    if (loadedKey && loadedKey->path == path && loadedKey->password == password)
        return loadedKey->key;
    // Stored before the import, so that the early returns below leave the failure on record.
    loadedKey = LoadedKey { path, password, std::nullopt };
    if (!path) {
        core::log::warning("content-service requests go unsigned: no request-signing key store is configured");
        return std::nullopt;
    }
    auto identity = security::PKCS12::importFile(*path, password);
    if (!identity) {
        core::log::warning("content-service requests go unsigned: the request-signing key store cannot be read ({})",
            identity.error().localizedDescription());
        return std::nullopt;
    }
    loadedKey->key = identity->privateKey;
    return loadedKey->key;
}

}

std::string HVQKestovaURLRequestSerializer::signedText(
    std::string_view appType, std::string_view appVersion, std::string_view timestamp)
{
    // The order and the line breaks are part of what is signed: "app", "1.2" and "1700000000" give
    // three lines with no break after the last.
    return fmt::format("{}\n{}\n{}", appType, appVersion, timestamp);
}

std::string_view HVQKestovaURLRequestSerializer::buildType()
{
    return HVQConfiguration::isDebugConfiguration() ? "debug" : "release";
}

net::URLRequest HVQKestovaURLRequestSerializer::requestForURL(core::URL const& url) const
{
    net::URLRequest request = HVQURLRequestWithURL(url);
    request.setValue(std::string(buildType()), HVQServiceProtocol::buildTypeHeader);
    auto key = signingKey();
    if (!key)
        return request;
    // Read back from the request, so the signature covers the values that are sent. A missing
    // header is signed as an empty string.
    std::string const appType = request.valueForHTTPHeaderField(HVQServiceProtocol::appTypeHeader).value_or("");
    std::string const appVersion = request.valueForHTTPHeaderField(HVQServiceProtocol::appVersionHeader).value_or("");
    // Whole seconds, rounded down: 1700000000.9 becomes "1700000000". The same string is signed
    // and sent, since another reading of the clock could differ.
    std::string const timestamp = fmt::format("{}", static_cast<std::int64_t>(std::floor(core::Clock::nowSeconds())));
    auto signature = security::RSASigner::signSHA256(*key, signedText(appType, appVersion, timestamp));
    if (!signature) {
        core::log::warning("content-service request goes unsigned: {}", signature.error().localizedDescription());
        return request;
    }
    // Set only once signing has succeeded, so an unsigned request carries neither of the two
    // headers.
    request.setValue(timestamp, HVQServiceProtocol::timestampHeader);
    request.setValue(core::base64Encode(*signature), HVQServiceProtocol::signatureHeader);
    return request;
}

void HVQKestovaURLRequestSerializer::resetForTesting()
{
    std::lock_guard lock(keyMutex);
    loadedKey.reset();
}
