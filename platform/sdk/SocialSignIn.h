#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The two identity providers' log-in SDKs (Facebook, Google) as a desktop
// app meets the providers (RFC 8252): the provider's authorization page
// opens in the system browser; the reader signs in there and the provider
// sends the browser back to a listener of ours on 127.0.0.1 with a one-time
// code and the state we gave. The code is exchanged, with the PKCE verifier
// (RFC 7636, S256), at the provider's token endpoint for its access token
// and the person's id. Results arrive on the main queue. Told to the call
// observer under "facebook-login" and "google-signin" (never a token).
class SocialSignIn {
public:
    enum class Provider { Facebook, Google };

    // Where each provider is: settings, not code; both HTTPS. Without them a
    // sign-in fails at once with notConfiguredErrorCode.
    struct Endpoints {
        std::string authorizationURL;
        std::string tokenURL;
    };
    static void setEndpoints(Provider, Endpoints);
    static Endpoints endpoints(Provider);

    // Opens the provider's page for the reader; the system browser unless
    // replaced. Answers whether a browser took the URL.
    using Browser = std::function<bool(std::string const& url)>;
    static void setBrowser(Browser);

    // A sign-in the reader leaves unfinished in the browser ends as
    // cancelled after this long (the run loop's clock).
    static constexpr double attemptTimeoutSeconds = 10 * 60;

    // Google's "the reader cancelled" error code.
    static constexpr std::int64_t googleCancelledErrorCode = -5;
    // Errors of ours, beside the cancel.
    static constexpr std::int64_t notConfiguredErrorCode = 1;
    static constexpr std::int64_t browserErrorCode = 2;
    static constexpr std::int64_t providerRefusedErrorCode = 3; // the provider's error on the redirect
    static constexpr std::int64_t tokenExchangeErrorCode = 4;
    static constexpr std::int64_t listenerErrorCode = 5;

    static SocialSignIn& shared(Provider);
    static void resetForTesting();

    struct Result {
        std::optional<std::string> token;
        std::optional<std::string> userID;
        bool cancelled = false;
        std::optional<std::int64_t> errorCode;
        std::string errorDescription;
    };
    // Starts a sign-in with the provider's client id for the app and the
    // scopes to ask for. A new sign-in replaces one under way, which is then
    // never answered.
    void signIn(std::string const& applicationID, std::vector<std::string> const& scopes,
        std::function<void(Result const&)> completion);
    // The token of the last completed sign-in, until logOut.
    std::optional<std::string> currentToken() const;
    std::optional<std::string> currentUserID() const;
    void logOut();

    // The redirect address of the sign-in under way, if any.
    std::optional<std::string> pendingRedirectURIForTesting() const;

    struct Attempt;

private:
    explicit SocialSignIn(Provider provider)
        : m_provider(provider)
    {
    }
    void finish(std::shared_ptr<Attempt> const&, Result);
    void exchange(std::shared_ptr<Attempt> const&, std::string code);

    Provider m_provider;
    std::shared_ptr<Attempt> m_attempt;
    std::optional<std::string> m_token;
    std::optional<std::string> m_userID;
};

}
