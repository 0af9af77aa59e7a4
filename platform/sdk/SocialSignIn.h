#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The two identity providers' log-in SDKs (Facebook, Google), played here:
// a sign-in ends the way a test or script chose beforehand: a token (an
// access token or a server authorization code) with the person's id, the
// reader cancelling, or an error. Results arrive on the main queue, as the
// SDKs deliver them. Told to the call observer under "facebook-login" and
// "google-signin".
class SocialSignIn {
public:
    enum class Provider { Facebook, Google };
    struct Outcome {
        enum class Kind { Token, Cancel, Error };
        Kind kind = Kind::Cancel;
        std::string token;
        std::string userID;
        std::int64_t errorCode = 0;
        std::string errorDescription;

        static Outcome withToken(std::string token, std::string userID)
        {
            return { Kind::Token, std::move(token), std::move(userID), 0, {} };
        }
        static Outcome cancelled() { return { Kind::Cancel, {}, {}, 0, {} }; }
        static Outcome failed(std::int64_t code, std::string description)
        {
            return { Kind::Error, {}, {}, code, std::move(description) };
        }
    };
    // Google's "the reader cancelled" error code.
    static constexpr std::int64_t googleCancelledErrorCode = -5;

    static SocialSignIn& shared(Provider);
    static void resetForTesting();

    // What the next sign-ins give (the last one stays); without a choice a
    // sign-in is cancelled.
    void setNextOutcome(Outcome);

    struct Result {
        std::optional<std::string> token;
        std::optional<std::string> userID;
        bool cancelled = false;
        std::optional<std::int64_t> errorCode;
        std::string errorDescription;
    };
    void signIn(std::string const& applicationID, std::vector<std::string> const& scopes,
        std::function<void(Result const&)> completion);
    // The token of the last completed sign-in, until logOut.
    std::optional<std::string> currentToken() const;
    std::optional<std::string> currentUserID() const;
    void logOut();

private:
    explicit SocialSignIn(Provider provider)
        : m_provider(provider)
    {
    }
    Provider m_provider;
    std::optional<Outcome> m_next;
    std::optional<std::string> m_token;
    std::optional<std::string> m_userID;
};

}
