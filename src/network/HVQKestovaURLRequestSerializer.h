#pragma once

#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"

#include <optional>
#include <string>
#include <string_view>

// Requests of the content service: the app's identity headers, the build
// type, and the signature of HVQServiceProtocol.h made with the key of the
// request-signing key store (HVQNetworkSettings). Without a usable key the
// request goes unsigned, and a service that demands signatures refuses it.
class HVQKestovaURLRequestSerializer {
public:
    HVQKestovaURLRequestSerializer() = default;

    net::URLRequest requestForURL(core::URL const& url) const;

    // The text the signature covers.
    static std::string signedText(std::string_view appType, std::string_view appVersion, std::string_view timestamp);
    // "debug" or "release".
    static std::string_view buildType();
    // Forgets the loaded key, so a changed key store is read again.
    static void resetForTesting();
};
