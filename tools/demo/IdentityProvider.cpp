/*
 * Serves a sign-in page and a token endpoint for two demo providers under one path prefix of the
 * account server. start() loads the identities and registers two callbacks; route() then picks
 * provider and action from the path. authorize() checks the password and stores a short-lived
 * code, token() trades the code and its PKCE verifier for an access token, and verify() says whose
 * token it is. People, codes and tokens are held in memory in one Impl, under one mutex. The
 * callbacks hold weak pointers to Impl, so they refuse once the provider is gone.
 */
#include "demo/IdentityProvider.h"

#include "demo/AccountService.h"
#include "demo/JsonText.h"
#include "demo/Secrets.h"

#include "platform/core/Base64.h"
#include "platform/core/Json.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Strings.h"
#include "platform/core/URL.h"

#include <fmt/format.h>
#include <httplib.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <chrono>
#include <fstream>
#include <map>
#include <mutex>

namespace demo {

namespace {

    constexpr double codeLifetimeSeconds = 60;
    constexpr double tokenLifetimeSeconds = 3600;
    // Kept low: the demo checks passwords of made-up readers, often under a sanitizer.
    constexpr int passwordIterations = 10000;
    // Codes waiting for their exchange; more are refused rather than kept.
    constexpr std::size_t maximumPendingCodes = 1000;
    // Bounds the live tokens, beyond which new ones are refused, and also the record of used
    // codes, which is emptied when it reaches this size.
    constexpr std::size_t maximumTokens = 100000;

    // Wall-clock seconds, so a change of the system clock also shifts when codes and tokens
    // expire.
    double now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

    bool isProvider(std::string_view name) { return name == "facebook" || name == "google"; }

    std::string providerTitle(std::string_view provider) { return provider == "facebook" ? "Facebook" : "Google"; }

    // Gives 32 raw bytes, not text. checkPassword must repeat it with the person's stored salt to
    // get an equal value.
    std::string hash(std::string const& password, std::string const& salt)
    {
        std::string out(32, '\0');
        PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()),
            reinterpret_cast<unsigned char const*>(salt.data()), static_cast<int>(salt.size()), passwordIterations,
            EVP_sha256(), static_cast<int>(out.size()), reinterpret_cast<unsigned char*>(out.data()));
        return out;
    }

    // The raw 32-byte digest; callers encode it themselves, as base64url for PKCE and as hex for
    // the person's id.
    std::string sha256(std::string_view bytes)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
        return std::string(reinterpret_cast<char const*>(digest), length);
    }

    // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both sides. Only
    // the contents are compared in constant time, not the lengths.
    bool equalInConstantTime(std::string_view a, std::string_view b)
    {
        return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
    }

    // RFC 7636: 43 to 128 unreserved characters.
    bool isPKCEText(std::string_view text)
    {
        if (text.size() < 43 || text.size() > 128)
            return false;
        for (char c : text) {
            bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
                || c == '_' || c == '~';
            if (!ok)
                return false;
        }
        return true;
    }

    // RFC 8252 7.3: the loopback IP literal, any port, our path, nothing else.
    bool isAcceptableRedirect(std::string const& uri)
    {
        auto url = core::URL::parse(uri);
        if (!url || url->scheme() != "http" || url->host() != "127.0.0.1" || !url->port()
            || url->path() != IdentityProvider::redirectPath || url->query() || uri.find('#') != std::string::npos)
            return false;
        // Rebuilding the address and comparing it whole also refuses other spellings of the same
        // parts: user info or leading zeros in the port would be absent from the rebuilt text.
        return uri == fmt::format("http://127.0.0.1:{}{}", *url->port(), IdentityProvider::redirectPath);
    }

    // Escapes the values but not the keys, so keys must be plain names. The first item gets "?",
    // so uri must have no query yet, which isAcceptableRedirect ensures. A state of "a&b" is added
    // as "state=a%26b".
    std::string withQuery(std::string const& uri, std::vector<std::pair<std::string, std::string>> const& items)
    {
        std::string out = uri;
        char separator = '?';
        for (auto const& [key, value] : items) {
            out += separator + key + "=" + core::escapeURIComponent(value);
            separator = '&';
        }
        return out;
    }

    void setPage(httplib::Response& res, int status, std::string body)
    {
        res.status = status;
        res.set_header("Cache-Control", "no-store");
        res.set_header("X-Frame-Options", "DENY");
        // Blocks scripts, images and other loads; inline styles are let through because page()
        // carries its own style block and a style attribute.
        res.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
        res.set_content(std::move(body), "text/html; charset=utf-8");
    }

    void setJSON(httplib::Response& res, int status, core::Value const& body)
    {
        res.status = status;
        // A reply here can carry an access token, so both the current and the older header ask
        // caches not to keep it.
        res.set_header("Cache-Control", "no-store");
        res.set_header("Pragma", "no-cache");
        res.set_content(toJSON(body), "application/json");
    }

    void setTokenError(httplib::Response& res, std::string const& error, std::string const& description)
    {
        setJSON(res, error == "invalid_client" ? 401 : 400,
            core::Value::dictionary(
                { { "error", core::Value(error) }, { "error_description", core::Value(description) } }));
    }

}

// Held by shared_ptr: a callback that has locked its weak pointer keeps this state alive until its
// request ends, even if the IdentityProvider is destroyed meanwhile. The account service is only
// referenced, not owned.
struct IdentityProvider::Impl {
    AccountService& accounts;
    Options options;

    // Each person gets a new salt in addIdentity, so equal passwords do not give equal hashes.
    struct Person {
        std::string salt;
        std::string hash;
    };
    // What a code was bound to when it was given. token() compares provider, client, redirect URI
    // and challenge with the exchange, and the e-mail then becomes the token's identity.
    struct Code {
        std::string provider;
        std::string clientID;
        std::string redirectURI;
        std::string challenge;
        std::string email;
        double expires = 0;
    };
    // Holds its own copy of the identity, so verify() need not look the person up again.
    struct Token {
        std::string provider;
        Identity identity;
        double expires = 0;
    };
    mutable std::mutex mutex; // guards people, codes, tokens and tokenOfUsedCode
    std::map<std::string, Person> people; // by e-mail
    // Keyed by the code itself; authorize() keeps the size within maximumPendingCodes.
    std::map<std::string, Code> codes;
    std::map<std::string, Token> tokens;
    // The token each code gave, withdrawn when the code comes back.
    std::map<std::string, std::string> tokenOfUsedCode;

    explicit Impl(AccountService& service, Options o)
        : accounts(service)
        , options(std::move(o))
    {
    }

    // The authorization request's parameters, checked in RFC 6749's order:
    // client and redirect first (no redirect to an unknown place), then the rest.
    struct Request {
        std::string provider;
        std::string clientID;
        std::string redirectURI;
        std::string state;
        std::string challenge;
        std::string scope;
    };
    // Returns the message for an error page, or nothing when both are accepted. It must pass
    // before any answer redirects to r.redirectURI.
    static std::optional<std::string> invalidClientOrRedirect(Request const& r)
    {
        if (r.clientID != IdentityProvider::clientID(r.provider))
            return std::string("The app is not known here.");
        if (!isAcceptableRedirect(r.redirectURI))
            return std::string("The app asked to return to an address it may not use.");
        return std::nullopt;
    }
    // Runs once the redirect URI is accepted, so its problems can be sent back to the app. The
    // unsupported flag picks the error code there: true for a wrong response_type, false for the
    // later problems.
    static std::optional<std::string> invalidRequest(
        Request const& r, std::map<std::string, std::string>& params, bool& unsupported)
    {
        // The operator[] gives an empty string for a missing parameter, so missing and empty fail
        // alike. It may insert an entry, which is why params is not const.
        unsupported = params["response_type"] != "code";
        if (unsupported)
            return std::string("Only authorization codes are given.");
        if (r.state.empty())
            return std::string("The request has no state.");
        // isPKCEText allows up to 128 characters, but a 32-byte SHA-256 digest takes exactly 43 in
        // unpadded base64url: 256 bits at 6 a character, rounded up. A missing method is refused
        // too, not read as "plain".
        if (params["code_challenge_method"] != "S256" || !isPKCEText(r.challenge) || r.challenge.size() != 43)
            return std::string("The request needs an S256 code challenge.");
        return std::nullopt;
    }

    // Puts the request's parameters into hidden fields, so the POST brings them all back and
    // nothing is stored between the two requests. The form's action is relative, which keeps it on
    // the same provider's path. After a failed try, email refills its field and message says why.
    std::string page(Request const& r, std::string const& email, std::string const& message) const
    {
        std::string title = providerTitle(r.provider);
        // The values come from the request, so they are escaped before they go into an attribute.
        auto hidden = [](char const* name, std::string const& value) {
            return fmt::format("<input type=\"hidden\" name=\"{}\" value=\"{}\">", name, core::escapedForHTML(value));
        };
        // Doubled braces are literal CSS braces to fmt. {0} is the title, {1} the colour, {2} the
        // message, {3} to {8} the hidden fields and {9} the e-mail. Slot {8} takes two joined
        // fields, the method and the scope, so a change in the arguments must keep this numbering.
        return fmt::format(
            R"(<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width">
<title>Log in with {0} (demo)</title>
<style>
body {{ font-family: sans-serif; background: #eef0f4; margin: 0; }}
main {{ max-width: 360px; margin: 64px auto; background: #fff; border-radius: 8px; padding: 28px 32px;
  box-shadow: 0 1px 4px rgba(0,0,0,.2); }}
h1 {{ font-size: 22px; margin: 0 0 6px; color: {1}; }}
p {{ color: #444; font-size: 14px; }}
label {{ display: block; font-size: 13px; color: #333; margin-top: 14px; }}
input[type=email], input[type=password] {{ width: 100%; box-sizing: border-box; font-size: 16px; padding: 8px;
  margin-top: 4px; border: 1px solid #bbb; border-radius: 4px; }}
.error {{ color: #b00020; }}
.buttons {{ margin-top: 22px; display: flex; gap: 12px; }}
button {{ font-size: 15px; padding: 9px 18px; border-radius: 4px; border: 1px solid #888; background: #fff; }}
button.primary {{ background: {1}; color: #fff; border-color: {1}; }}
</style></head>
<body><main>
<h1>{0} <small style="color:#777;font-weight:normal">demo</small></h1>
<p>Hovaquin wants to sign you in with your {0} identity. It will see your email address.</p>
{2}
<form method="post" action="authorize">
{3}{4}{5}{6}{7}{8}
<label>Email<input type="email" name="email" value="{9}" autocomplete="username" autofocus></label>
<label>Password<input type="password" name="password" autocomplete="current-password"></label>
<div class="buttons"><button class="primary" type="submit" name="action" value="signin">Sign in</button>
<button type="submit" name="action" value="cancel">Cancel</button></div>
</form>
</main></body></html>
)",
            title, r.provider == "facebook" ? "#3b5998" : "#4285f4",
            message.empty() ? std::string() : "<p class=\"error\">" + core::escapedForHTML(message) + "</p>",
            hidden("response_type", "code"), hidden("client_id", r.clientID), hidden("redirect_uri", r.redirectURI),
            hidden("state", r.state), hidden("code_challenge", r.challenge),
            hidden("code_challenge_method", "S256") + hidden("scope", r.scope), core::escapedForHTML(email));
    }

    static std::string errorPage(std::string const& message)
    {
        return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Sign-in error</title></head>"
               "<body><h1>This sign-in cannot go on</h1><p>"
            + core::escapedForHTML(message) + "</p></body></html>";
    }

    // GET shows the form and POST acts on it, but both pass the same checks first, since the
    // hidden fields come back from the browser and need not be what page() wrote. The order
    // matters: error page for a bad client or redirect, then redirects for other problems, and
    // only then the form, the cancel button or the password.
    void authorize(httplib::Request const& req, httplib::Response& res, std::string const& provider)
    {
        std::map<std::string, std::string> params;
        // For a query, emplace keeps the first value of a repeated key and ignores later ones.
        if (req.method == "GET") {
            for (auto const& [key, value] : req.params)
                params.emplace(key, value);
        } else {
            params = core::firstFormValues(req.body);
        }
        Request r { provider, params["client_id"], params["redirect_uri"], params["state"], params["code_challenge"],
            params["scope"] };
        if (auto problem = invalidClientOrRedirect(r)) {
            setPage(res, 400, errorPage(*problem));
            return;
        }
        bool unsupported = false;
        if (auto problem = invalidRequest(r, params, unsupported)) {
            res.status = 302;
            res.set_header("Location",
                withQuery(r.redirectURI,
                    { { "error", unsupported ? "unsupported_response_type" : "invalid_request" },
                        { "error_description", *problem }, { "state", r.state } }));
            return;
        }
        if (req.method == "GET") {
            setPage(res, 200, page(r, "", ""));
            return;
        }
        // Looked at before the password, so cancelling works with empty fields. Any other action,
        // or none, counts as a sign-in.
        if (params["action"] == "cancel") {
            res.status = 302;
            res.set_header("Location",
                withQuery(r.redirectURI,
                    { { "error", "access_denied" }, { "error_description", "The reader cancelled." },
                        { "state", r.state } }));
            return;
        }
        std::string const& email = params["email"];
        // An unknown e-mail and a wrong password get the same message. The status stays 200 and
        // the form is shown again with its parameters, so the reader can retry without going back
        // to the app.
        if (!checkPassword(email, params["password"])) {
            setPage(res, 200, page(r, email, "The email or password is not right."));
            return;
        }
        std::string code = secureRandomHex(24);
        {
            std::lock_guard lock(mutex);
            // Expired codes go before the count, so only live ones fill the limit. As a code lasts
            // 60 seconds, a full table has room again within about a minute.
            dropExpired();
            if (codes.size() >= maximumPendingCodes) {
                setPage(res, 503, errorPage("Too many sign-ins at once; try again soon."));
                return;
            }
            codes[code] = Code { provider, r.clientID, r.redirectURI, r.challenge, email, now() + codeLifetimeSeconds };
        }
        res.status = 302;
        res.set_header("Location", withQuery(r.redirectURI, { { "code", code }, { "state", r.state } }));
    }

    // Copies the person under the lock and hashes after releasing it: the hash is slow on purpose,
    // and running it under the mutex would hold up the other requests that need the maps.
    bool checkPassword(std::string const& email, std::string const& password) const
    {
        Person person;
        {
            std::lock_guard lock(mutex);
            auto it = people.find(email);
            if (it == people.end())
                return false;
            person = it->second;
        }
        return equalInConstantTime(hash(password, person.salt), person.hash);
    }

    // The caller must hold the mutex, which is not recursive, so this does not lock it.
    // tokenOfUsedCode is left alone and may name a token dropped here; erasing that token later by
    // its key does nothing.
    void dropExpired()
    {
        double t = now();
        std::erase_if(codes, [t](auto const& entry) { return entry.second.expires < t; });
        std::erase_if(tokens, [t](auto const& entry) { return entry.second.expires < t; });
    }

    // Checks the form first, then the code, then the verifier. The lock is held from the lookup of
    // the code until its token is stored, so two exchanges of one code at the same time cannot
    // both succeed.
    void token(httplib::Request const& req, httplib::Response& res, std::string const& provider)
    {
        auto form = core::firstFormValues(req.body);
        if (form["grant_type"] != "authorization_code") {
            setTokenError(res, "unsupported_grant_type", "Only authorization codes are exchanged.");
            return;
        }
        if (form["client_id"] != IdentityProvider::clientID(provider)) {
            setTokenError(res, "invalid_client", "The app is not known here.");
            return;
        }
        std::lock_guard lock(mutex);
        dropExpired();
        // Stays valid to the end: later form[...] lookups may insert entries, but std::map does
        // not move the existing ones.
        std::string const& presented = form["code"];
        auto it = codes.find(presented);
        if (it == codes.end()) {
            // A code used before: the token it gave goes too (RFC 6749 4.1.2).
            if (auto used = tokenOfUsedCode.find(presented); used != tokenOfUsedCode.end()) {
                tokens.erase(used->second);
                tokenOfUsedCode.erase(used);
            }
            setTokenError(res, "invalid_grant", "The code is not known, used or expired.");
            return;
        }
        // Good once, whatever the outcome.
        Code code = it->second;
        // The entry was copied first because erase destroys it. Erasing before the checks means
        // that a wrong redirect URI or verifier also spends the code, and the reader has to sign
        // in again.
        codes.erase(it);
        if (code.provider != provider || code.clientID != form["client_id"]) {
            setTokenError(res, "invalid_grant", "The code was given to another app.");
            return;
        }
        if (form["redirect_uri"] != code.redirectURI) {
            setTokenError(res, "invalid_grant", "The redirect URI is not the one the code was given for.");
            return;
        }
        std::string const& verifier = form["code_verifier"];
        // Hashing the verifier and encoding the digest must reproduce the challenge sent with the
        // authorization request, which shows that the same app is asking. A missing verifier is
        // empty text and fails isPKCEText.
        if (!isPKCEText(verifier) || !equalInConstantTime(core::base64URLEncode(sha256(verifier)), code.challenge)) {
            setTokenError(res, "invalid_grant", "The code verifier does not match the challenge.");
            return;
        }
        // dropExpired has already run under this same lock, so this counts live tokens only.
        if (tokens.size() >= maximumTokens) {
            setTokenError(res, "temporarily_unavailable", "Too many tokens; try again later.");
            return;
        }
        std::string value = secureRandomHex(32);
        Identity identity { code.email, IdentityProvider::providerUserID(provider, code.email) };
        tokens[value] = Token { provider, identity, now() + tokenLifetimeSeconds };
        // dropExpired does not trim this map, so it is emptied when full. A code forgotten this
        // way is still refused when it comes back, but its token then lasts until it expires.
        if (tokenOfUsedCode.size() >= maximumTokens)
            tokenOfUsedCode.clear();
        tokenOfUsedCode[presented] = value;
        setJSON(res, 200,
            core::Value::dictionary({ { "access_token", core::Value(value) }, { "token_type", core::Value("bearer") },
                { "expires_in", core::Value(static_cast<std::int64_t>(tokenLifetimeSeconds)) },
                { "user_id", core::Value(identity.providerUserID) } }));
    }

    // Checks the expiry itself, since it is const and drops nothing: an expired token can stay in
    // the map until the next dropExpired. The provider must match too, so a "facebook" token is
    // not accepted for "google".
    std::optional<Identity> verify(std::string_view provider, std::string_view token) const
    {
        std::lock_guard lock(mutex);
        auto it = tokens.find(std::string(token));
        if (it == tokens.end() || it->second.provider != provider || it->second.expires < now())
            return std::nullopt;
        return it->second.identity;
    }

    void route(httplib::Request const& req, httplib::Response& res)
    {
        // The path must begin with pathPrefix, under which start() registers this. For
        // "/identity/google/token" rest is "google/token", slash is 6, the provider "google" and
        // the action "token".
        std::string_view rest = std::string_view(req.path).substr(IdentityProvider::pathPrefix.size());
        auto slash = rest.find('/');
        std::string provider(rest.substr(0, slash));
        // Without a slash the whole rest is the provider and the action stays empty, which ends in
        // a 404.
        std::string_view action = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (!isProvider(provider)) {
            setPage(res, 404, errorPage("No such provider."));
            return;
        }
        // An exception from either handler ends as a 500 page. The lock guards have released the
        // mutex by the time it is caught.
        try {
            if (action == "authorize" && (req.method == "GET" || req.method == "POST"))
                authorize(req, res, provider);
            else if (action == "token" && req.method == "POST")
                token(req, res, provider);
            else
                setPage(res, 404, errorPage("Not found."));
        } catch (std::exception const&) {
            setPage(res, 500, errorPage("Something went wrong."));
        }
    }
};

IdentityProvider::IdentityProvider(AccountService& accounts, Options options)
    : m_impl(std::make_shared<Impl>(accounts, std::move(options)))
{
}

// Takes back the token check, so the account service must still be alive here. The page route
// stays registered and answers 404 once Impl is gone.
IdentityProvider::~IdentityProvider() { m_impl->accounts.setSocialTokenVerifier({}); }

core::Result<bool> IdentityProvider::start()
{
    // Without a file there are no people at first, and addIdentity has to supply them.
    if (m_impl->options.identitiesFile) {
        std::ifstream in(*m_impl->options.identitiesFile);
        if (!in)
            return core::Error("demo.IdentityProvider", 1, "cannot read " + *m_impl->options.identitiesFile);
        std::string email, password;
        // Reads pairs split at whitespace, so neither part can contain a space. A last e-mail
        // without a password is ignored, and a repeated e-mail keeps its first password.
        while (in >> email >> password)
            addIdentity(email, password);
    }
    // A shared_ptr in the callbacks would keep Impl alive for as long as the account service holds
    // them; a weak one lets it go with the IdentityProvider.
    std::weak_ptr<Impl> weak = m_impl;
    m_impl->accounts.addService(std::string(pathPrefix),
        [weak](httplib::Request const& req, httplib::Response& res, std::optional<std::int64_t>) {
            if (auto impl = weak.lock())
                impl->route(req, res);
            else
                res.status = 404;
        });
    m_impl->accounts.setSocialTokenVerifier(
        [weak](std::string const& provider,
            std::string const& token) -> std::optional<std::pair<std::string, std::string>> {
            // The locked pointer keeps Impl alive during verify(). If Impl is gone, the identity
            // is empty and the token is refused.
            auto impl = weak.lock();
            auto identity = impl ? impl->verify(provider, token) : std::nullopt;
            if (!identity)
                return std::nullopt;
            return std::make_pair(identity->email, identity->providerUserID);
        });
    return true;
}

// Hashes before taking the lock, as that is the slow part. emplace leaves an existing person
// untouched, so a second call cannot change a password.
bool IdentityProvider::addIdentity(std::string const& email, std::string const& password)
{
    std::string salt = secureRandomHex(16);
    std::string hashed = hash(password, salt);
    std::lock_guard lock(m_impl->mutex);
    return m_impl->people.emplace(email, Impl::Person { salt, hashed }).second;
}

// The provider is not checked here; an unknown one gives an address that route() answers with 404.
std::string IdentityProvider::authorizationURL(std::string_view provider) const
{
    return m_impl->accounts.baseURL() + std::string(pathPrefix) + std::string(provider) + "/authorize";
}

std::string IdentityProvider::tokenURL(std::string_view provider) const
{
    return m_impl->accounts.baseURL() + std::string(pathPrefix) + std::string(provider) + "/token";
}

// For "google" this is "demo-google-app". Both endpoints compare the client_id they receive with
// it.
std::string IdentityProvider::clientID(std::string_view provider) { return "demo-" + std::string(provider) + "-app"; }

// Computed from the e-mail alone, so a person keeps the same id across runs with nothing stored.
// It is the provider's name, a dash and the first 8 digest bytes as 16 hex digits. Another
// spelling of the e-mail, even in case, gives another id.
std::string IdentityProvider::providerUserID(std::string_view provider, std::string_view email)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string id = std::string(provider) + "-";
    for (unsigned char c : sha256(email).substr(0, 8)) {
        // The high half of the byte comes first: 0xAF gives "a" and then "f".
        id += digits[c >> 4];
        id += digits[c & 15];
    }
    return id;
}

std::optional<IdentityProvider::Identity> IdentityProvider::verifyAccessToken(
    std::string_view provider, std::string_view token) const
{
    return m_impl->verify(provider, token);
}

}
