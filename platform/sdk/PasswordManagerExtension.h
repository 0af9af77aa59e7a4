#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace sdk {

// The password manager's app extension, played here: it is installed or
// not, and a find or a store ends the way a test chose beforehand (the
// log-in found or stored, or the reader cancelling). A store keeps the
// log-in, so a later find for the same URL finds it. Answers arrive on the
// main queue one turn later, as the extension's sheet would give them.
// Told to the call observer under "password-manager".
class PasswordManagerExtension {
public:
    enum class Outcome { Found, Cancelled };
    // The extension's error codes.
    static constexpr std::int64_t cancelledByUserErrorCode = 0;
    static constexpr std::int64_t notInstalledErrorCode = 1;
    static constexpr std::string_view errorDomain = "PasswordManagerExtension";

    using Completion = std::function<void(std::optional<core::Value> loginDictionary, std::optional<core::Error>)>;

    static PasswordManagerExtension& sharedExtension();
    static void resetForTesting();

    bool isAppExtensionAvailable() const { return m_installed; }
    void setInstalledForTesting(bool installed) { m_installed = installed; }
    // What the next finds and stores give (the last choice stays); Found
    // by default.
    void setNextOutcomeForTesting(Outcome outcome) { m_outcome = outcome; }
    // A log-in the manager holds for a URL string ("username", "password").
    void setStoredLoginForTesting(std::string const& urlString, core::Value login);

    void findLoginForURLString(
        std::string const& urlString, void const* viewController, void const* sender, Completion completion);
    void storeLoginForURLString(std::string const& urlString, core::Value const& loginDetails,
        core::Value const& passwordGenerationOptions, void const* viewController, void const* sender,
        Completion completion);

private:
    void answer(Completion completion, std::optional<core::Value> login, std::optional<core::Error> error);

    bool m_installed = false;
    Outcome m_outcome = Outcome::Found;
    core::Value m_logins { core::Dictionary() };
};

}
