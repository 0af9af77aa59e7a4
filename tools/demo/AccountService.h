#pragma once

#include "platform/core/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace httplib {
struct Request;
struct Response;
}

namespace demo {

// The publisher's account server and the log-in refresh of its web site,
// played over HTTPS on 127.0.0.1. State lives in SQLite in the data folder,
// with the TLS files: a local certificate authority ("tls/ca.pem", the file
// the app is told to trust) and the server's certificate, made on the first
// start and kept for later ones.
//
//   POST /svc/ecommerce/token.json                    log-in token
//   POST /svc/profile/token.json                      profile token (Cookie HVQ-S)
//   POST /services/profile/user/login.json            e-mail log-in (X-HVQ-Brovik-Token, form body)
//   POST /svc/user                                    sign-up (form body)
//   PUT  /svc/profile/v2/email/forgot-password-email  reset mail (query, Cookie RMID); alike for any address
//   POST /svc/profile/v2/email/reset-password         the mail's link: token and new password (form body)
//   POST /svc/profile/logout.json                     ends the session of the Cookie
//   POST /svc/vimble/v1/oauth/{credentials,login,link/activate}   social identities
//   GET  /glogin                                      fresh HVQ-S for a known (even stale, never expired) one
//   GET  /svc/profile/me.json                         the session's account; 401 when stale
//
// Passwords are kept as salted PBKDF2-SHA256 hashes, made outside the lock;
// wrong passwords make the account and the client's address wait, longer each time.
class AccountService {
public:
    struct Options {
        std::string dataFolder;
        // A text file of demo readers, one "EMAIL PASSWORD" a line, made at
        // start when they do not exist yet.
        std::optional<std::string> accountsFile;
    };
    // A canned answer for one path, for a client's bad-input paths.
    struct CannedAnswer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
        std::vector<std::pair<std::string, std::string>> headers;
        // Promise more body than is sent, then close.
        bool cutShort = false;
        int count = 1; // -1: until cleared
    };
    struct Account {
        std::int64_t id = 0;
        std::string email;
        bool marketingMail = false;
        std::string registrationSource;
    };
    struct ResetMail {
        std::string email;
        std::string rmid; // the asking device's, as the client sent it
        std::string token; // the server's, good once and for an hour
    };

    explicit AccountService(Options);
    ~AccountService();
    AccountService(AccountService const&) = delete;
    AccountService& operator=(AccountService const&) = delete;

    // Opens the database, makes or reads the TLS files, binds 127.0.0.1.
    core::Result<int> start(int port = 0);
    void stop();
    bool isRunning() const;
    int port() const;
    std::string baseURL() const; // "https://127.0.0.1:<port>"
    std::string certificateAuthorityPath() const;
    std::string const& cookieDomain() const; // the host the session cookies are for

    // The social identity providers' side: a token the exchange accepts
    // (provider "facebook" or "google").
    std::string issueSocialToken(
        std::string const& provider, std::string const& email, std::string const& providerUserID);

    // How the social exchange learns whose a provider's token is (the
    // identity providers' side): e-mail and the person's id at the
    // provider, none for a token it did not issue. Called under the
    // service's lock, so it must not call back into the service.
    using SocialTokenVerifier = std::function<std::optional<std::pair<std::string, std::string>>(
        std::string const& provider, std::string const& token)>;
    void setSocialTokenVerifier(SocialTokenVerifier);

    void setCannedAnswer(std::string const& path, CannedAnswer);
    void clearCannedAnswers();
    // Every session issued so far goes stale: requests with it get 401, the
    // web site's refresh still swaps it for a fresh one.
    void expireSessions();

    // A reader made directly, as if signed up; false when the address is taken.
    bool createAccount(std::string const& email, std::string const& password);
    std::optional<Account> account(std::string const& email) const;
    std::vector<ResetMail> resetMails() const;
    // What the database keeps for a password (never the password itself).
    std::string storedPasswordRecord(std::string const& email) const;
    std::vector<std::string> requestLog() const; // "METHOD path", in order

    // Another of the publisher's services served on this HTTPS server, so
    // the reader's session cookie reaches it: requests whose path starts with
    // the prefix go to the handler, with the account of the request's
    // "HVQ-S" cookie (none when there is none, or it is stale or ended).
    // The handler runs outside the account service's lock.
    using ServiceHandler
        = std::function<void(httplib::Request const&, httplib::Response&, std::optional<std::int64_t> account)>;
    void addService(std::string pathPrefix, ServiceHandler handler);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
