#pragma once

#include <optional>
#include <string>
#include <string_view>

// The secrets of the publisher's services are settings, never part of the
// code: the launcher sets them, or they are read once from the files the
// environment names. Safe from any thread.
class HVQNetworkSettings {
public:
    // A file holding the CDN access cookie's shared secret.
    static constexpr std::string_view cdnCookieSecretFileVariable = "HVQ_CDN_COOKIE_SECRET_FILE";
    // The PKCS#12 store of the request-signing key, and a file holding its password.
    static constexpr std::string_view signingKeyStoreVariable = "HVQ_SIGNING_KEY_STORE";
    static constexpr std::string_view signingKeyStorePasswordFileVariable = "HVQ_SIGNING_KEY_STORE_PASSWORD_FILE";

    // Empty when none is configured.
    static std::string cdnCookieSecret();
    static void setCDNCookieSecret(std::string secret);

    static std::optional<std::string> signingKeyStorePath();
    static std::string signingKeyStorePassword();
    static void setSigningKeyStore(std::optional<std::string> path, std::string password);

    static void resetForTesting();
};
