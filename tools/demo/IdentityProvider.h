#pragma once

#include "platform/core/Result.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

class AccountService;

// The two identity providers ("facebook", "google") as a desktop app meets
// them: OAuth 2.0 authorization codes with PKCE (RFC 7636, S256 only) for a
// public client that listens on a loopback address (RFC 8252), served on
// the account server's HTTPS port:
//
//   GET  /identity/<provider>/authorize   the sign-in page (response_type=code, client_id,
//                                         redirect_uri, state, code_challenge, code_challenge_method=S256, scope)
//   POST /identity/<provider>/authorize   the page's form: signs the reader in, or cancels, and
//                                         redirects to redirect_uri with code (or error) and state
//   POST /identity/<provider>/token       grant_type=authorization_code, code, redirect_uri, client_id,
//                                         code_verifier: the access token and the person's id (JSON)
//
// A redirect URI is "http://127.0.0.1:<any port>/callback" or none: a wrong
// one gets an error page, never a redirect. A code is good once, for a
// minute, for the client, redirect URI and challenge it was made for; a
// second use also ends the token it gave. The account server's social
// exchange asks verifyAccessToken who a token belongs to.
class IdentityProvider {
public:
    struct Options {
        // Demo identities, one "EMAIL PASSWORD" a line, each good at both providers.
        std::optional<std::string> identitiesFile;
    };
    struct Identity {
        std::string email;
        std::string providerUserID;
    };
    static constexpr std::string_view pathPrefix = "/identity/";
    static constexpr std::string_view redirectPath = "/callback";

    IdentityProvider(AccountService&, Options);
    ~IdentityProvider();
    IdentityProvider(IdentityProvider const&) = delete;
    IdentityProvider& operator=(IdentityProvider const&) = delete;

    // Reads the identities and serves the pages on the account server, which
    // it also hands the token check. The account server must outlive it.
    core::Result<bool> start();

    // An identity for both providers; false when the e-mail has one already.
    bool addIdentity(std::string const& email, std::string const& password);

    std::string authorizationURL(std::string_view provider) const;
    std::string tokenURL(std::string_view provider) const;
    // The client id the app is registered under (the account server's
    // credentials reply names it as the provider's application id).
    static std::string clientID(std::string_view provider);
    // The person's id at the provider for an e-mail.
    static std::string providerUserID(std::string_view provider, std::string_view email);

    // Who a token this provider issued belongs to; none for any other token,
    // an expired or withdrawn one, or one of the other provider.
    std::optional<Identity> verifyAccessToken(std::string_view provider, std::string_view token) const;

    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}
