#include "network/HVQNetworkSettings.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <cstdlib>
#include <mutex>

namespace {

struct Settings {
    bool loaded { false };
    std::string cdnCookieSecret;
    std::optional<std::string> keyStorePath;
    std::string keyStorePassword;
};

// Guards settings.
std::mutex settingsMutex;
Settings settings; // guarded by settingsMutex

std::optional<std::string> environment(std::string_view name)
{
    char const* value = std::getenv(std::string(name).c_str());
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

std::string secretFromFile(std::string_view variable)
{
    auto path = environment(variable);
    if (!path)
        return {};
    auto text = core::readFile(*path);
    if (!text) {
        core::log::warning("network settings: {} names a file that cannot be read", variable);
        return {};
    }
    std::string secret = std::move(text).value();
    while (!secret.empty() && (secret.back() == '\n' || secret.back() == '\r'))
        secret.pop_back();
    return secret;
}

Settings& loadedLocked()
{
    if (!settings.loaded) {
        settings.loaded = true;
        settings.cdnCookieSecret = secretFromFile(HVQNetworkSettings::cdnCookieSecretFileVariable);
        settings.keyStorePath = environment(HVQNetworkSettings::signingKeyStoreVariable);
        settings.keyStorePassword = secretFromFile(HVQNetworkSettings::signingKeyStorePasswordFileVariable);
    }
    return settings;
}

}

std::string HVQNetworkSettings::cdnCookieSecret()
{
    std::lock_guard lock(settingsMutex);
    return loadedLocked().cdnCookieSecret;
}

void HVQNetworkSettings::setCDNCookieSecret(std::string secret)
{
    std::lock_guard lock(settingsMutex);
    loadedLocked().cdnCookieSecret = std::move(secret);
}

std::optional<std::string> HVQNetworkSettings::signingKeyStorePath()
{
    std::lock_guard lock(settingsMutex);
    return loadedLocked().keyStorePath;
}

std::string HVQNetworkSettings::signingKeyStorePassword()
{
    std::lock_guard lock(settingsMutex);
    return loadedLocked().keyStorePassword;
}

void HVQNetworkSettings::setSigningKeyStore(std::optional<std::string> path, std::string password)
{
    std::lock_guard lock(settingsMutex);
    auto& current = loadedLocked();
    current.keyStorePath = std::move(path);
    current.keyStorePassword = std::move(password);
}

void HVQNetworkSettings::resetForTesting()
{
    std::lock_guard lock(settingsMutex);
    settings = Settings {};
}
