/*
 * Runs each browser sign-in as a chain of callbacks around one shared Attempt: signIn builds it
 * and opens the page, the loopback listener checks the redirect and passes its code to exchange,
 * and exchange asks for the token. Success, refusal, cancel and timeout all end in finish, where
 * the finished flag lets only the first one through. A replaced or reset attempt is marked
 * finished directly, so whatever arrives for it later is dropped. One mutex guards the state of
 * both providers; it is released before listeners or timers are stopped, the browser is opened or
 * the observer is told.
 */
#include "platform/sdk/SocialSignIn.h"

#include "platform/core/Base64.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Timer.h"
#include "platform/core/URL.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"
#include "platform/net/URLSession.h"
#include "platform/sdk/CallObserver.h"
#include "platform/sdk/LoopbackRedirect.h"
#include "platform/security/Digest.h"
#include "platform/security/SecureRandom.h"
#include "platform/ui/SystemURLOpener.h"

#include <mutex>

namespace sdk {

namespace {
    // Guards every instance's attempt and token, and the settings below.
    std::mutex& signInMutex()
    {
        // Not recursive: code holding it must not call endpoints, finish or the token getters,
        // which lock it themselves. shared() takes no lock of this mutex, so resetForTesting may
        // call it while holding it.
        static std::mutex mutex;
        return mutex;
    }
    // Index 0 is Facebook and index 1 is Google; setEndpoints and endpoints must keep the same
    // mapping.
    SocialSignIn::Endpoints endpointSettings[2];
    SocialSignIn::Browser browserSetting;

    constexpr std::string_view redirectPath = "/callback";

    std::string_view sdkName(SocialSignIn::Provider provider)
    {
        return provider == SocialSignIn::Provider::Facebook ? "facebook-login" : "google-signin";
    }

    // The count is of raw random bytes, so the text is longer than it. Empty when the system gives
    // no random bytes, which signIn treats as a failure rather than going on with a guessable
    // value.
    std::optional<std::string> randomText(std::size_t bytes)
    {
        auto random = security::secureRandomBytes(bytes);
        if (!random)
            return std::nullopt;
        return core::base64URLEncode(*random);
    }

    // The token request carries the code and the verifier, and its reply the token, so signIn
    // refuses to start unless both addresses pass this test.
    bool isHTTPS(std::string const& url)
    {
        auto parsed = core::URL::parse(url);
        return parsed && parsed->scheme() == "https" && !parsed->host().empty();
    }

    // Serves both the authorization URL's query and the token request's body. Fields keep their
    // order: a=1 and b=2 give "a=1&b=2". Names and values are both escaped, so that a separator
    // inside a value does not start a new field.
    std::string formEncoded(std::vector<std::pair<std::string, std::string>> const& fields)
    {
        std::string out;
        for (auto const& [key, value] : fields) {
            if (!out.empty())
                out += '&';
            out += core::escapeURIComponent(key) + "=" + core::escapeURIComponent(value);
        }
        return out;
    }

    // Title and text go into the HTML as they are, so callers pass fixed wording only. What the
    // provider says on the redirect goes into the Result, not onto the page.
    std::string page(std::string const& title, std::string const& text)
    {
        return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>" + title
            + "</title><style>body{font-family:sans-serif;margin:64px auto;max-width:420px;color:#222}</style>"
              "</head><body><h1>"
            + title + "</h1><p>" + text + "</p></body></html>";
    }

    SocialSignIn::Result failure(std::int64_t code, std::string description)
    {
        SocialSignIn::Result result;
        result.errorCode = code;
        result.errorDescription = std::move(description);
        return result;
    }
}

// Owned by m_attempt while the sign-in is under way, and by the token request's callback during
// the exchange. It owns its listener and timer, whose callbacks hold it weakly in return. State,
// verifier, client id and token address are filled in before the browser opens and not changed
// afterwards.
struct SocialSignIn::Attempt {
    std::string state;
    std::string verifier;
    std::string clientID;
    std::string tokenURL;
    std::string redirectURI;
    std::function<void(Result const&)> completion;
    std::shared_ptr<LoopbackRedirectListener> listener;
    std::shared_ptr<core::Timer> timer;
    bool finished = false; // guarded by signInMutex
};

// One instance per provider, living until the program exits; that is why the timer, listener and
// network callbacks can hold a bare this.
SocialSignIn& SocialSignIn::shared(Provider provider)
{
    static SocialSignIn facebook(Provider::Facebook);
    static SocialSignIn google(Provider::Google);
    return provider == Provider::Facebook ? facebook : google;
}

void SocialSignIn::setEndpoints(Provider provider, Endpoints endpoints)
{
    std::lock_guard lock(signInMutex());
    endpointSettings[provider == Provider::Facebook ? 0 : 1] = std::move(endpoints);
}

SocialSignIn::Endpoints SocialSignIn::endpoints(Provider provider)
{
    std::lock_guard lock(signInMutex());
    return endpointSettings[provider == Provider::Facebook ? 0 : 1];
}

void SocialSignIn::setBrowser(Browser browser)
{
    std::lock_guard lock(signInMutex());
    browserSetting = std::move(browser);
}

// Drops attempts without answering them: with finished set, a late callback gets no further than
// the check in finish. They are collected under the lock but stopped after it is released.
void SocialSignIn::resetForTesting()
{
    std::vector<std::shared_ptr<Attempt>> dropped;
    {
        std::lock_guard lock(signInMutex());
        for (auto provider : { Provider::Facebook, Provider::Google }) {
            auto& s = shared(provider);
            if (s.m_attempt) {
                s.m_attempt->finished = true;
                dropped.push_back(std::move(s.m_attempt));
            }
            s.m_token.reset();
            s.m_userID.reset();
        }
        endpointSettings[0] = endpointSettings[1] = Endpoints();
        browserSetting = nullptr;
    }
    for (auto const& attempt : dropped) {
        if (attempt->listener)
            attempt->listener->stop();
        if (attempt->timer)
            attempt->timer->invalidate();
    }
}

void SocialSignIn::signIn(std::string const& applicationID, std::vector<std::string> const& scopes,
    std::function<void(Result const&)> completion)
{
    core::Array scopeList;
    for (auto const& scope : scopes)
        scopeList.push_back(core::Value(scope));
    notifyCall(sdkName(m_provider), "signIn",
        core::Value::dictionary(
            { { "applicationID", core::Value(applicationID) }, { "scopes", core::Value(std::move(scopeList)) } }));

    // Until it is stored in m_attempt further down, this attempt is known only here. A failure
    // before that point answers the new caller and leaves an earlier sign-in running.
    auto attempt = std::make_shared<Attempt>();
    attempt->completion = std::move(completion);
    Endpoints where = endpoints(m_provider);
    auto verifier = randomText(32);
    auto state = randomText(16);
    if (!isHTTPS(where.authorizationURL) || !isHTTPS(where.tokenURL)) {
        finish(attempt, failure(notConfiguredErrorCode, "The provider's sign-in is not set up."));
        return;
    }
    if (applicationID.empty()) {
        // The provider's page would refuse the request and never come back.
        finish(attempt, failure(notConfiguredErrorCode, "The provider named no application id for the app."));
        return;
    }
    if (!verifier || !state) {
        finish(attempt, failure(listenerErrorCode, "No secure random numbers to sign in with."));
        return;
    }
    attempt->verifier = *verifier;
    attempt->state = *state;
    attempt->clientID = applicationID;
    attempt->tokenURL = where.tokenURL;

    // The attempt owns the timer and the listener, so a strong pointer in their callbacks would
    // form a cycle and keep all three alive.
    std::weak_ptr<Attempt> weak = attempt;
    // Runs until finish, so the limit covers the token exchange as well as the time in the
    // browser. A token that arrives after the timeout is not stored, because the attempt is
    // already finished.
    attempt->timer = core::Timer::scheduled(attemptTimeoutSeconds, false, [this, weak](core::Timer&) {
        if (auto attempt = weak.lock()) {
            Result cancelled;
            cancelled.cancelled = true;
            if (m_provider == Provider::Google)
                cancelled.errorCode = googleCancelledErrorCode;
            finish(attempt, cancelled);
        }
    });
    auto listener = LoopbackRedirectListener::start(std::string(redirectPath),
        [this, weak](std::map<std::string, std::string> const& query) -> LoopbackRedirectListener::Answer {
            auto attempt = weak.lock();
            if (!attempt)
                return { 400, page("Sign-in ended", "Return to Hovaquin to sign in again."), true };
            auto field = [&](char const* name) {
                auto it = query.find(name);
                return it == query.end() ? std::string() : it->second;
            };
            // Only the browser we sent knows the state: anything else that
            // finds the port is turned away, and the wait goes on.
            if (field("state") != attempt->state)
                return { 400, page("Not this sign-in", "This answer is not for the sign-in Hovaquin started."), false };
            // Looked at only after the state matched, so a stray request cannot end the sign-in by
            // claiming an error.
            if (auto error = field("error"); !error.empty()) {
                // OAuth's code for a person who declined; it is reported as a cancel, not as a
                // failure. Only Google's cancel also carries an error code.
                if (error == "access_denied") {
                    Result cancelled;
                    cancelled.cancelled = true;
                    if (m_provider == Provider::Google)
                        cancelled.errorCode = googleCancelledErrorCode;
                    finish(attempt, cancelled);
                    return { 200, page("Sign-in cancelled", "You can close this window and return to Hovaquin."),
                        true };
                }
                // The readable description wins over the bare code: error=server_error with no
                // description is reported as "server_error".
                std::string description = field("error_description");
                finish(attempt, failure(providerRefusedErrorCode, description.empty() ? error : description));
                return { 200, page("Sign-in failed", "Return to Hovaquin to try again."), true };
            }
            // A redirect without a code leaves the attempt open; a later good redirect or the
            // timer can still end it.
            std::string code = field("code");
            if (code.empty())
                return { 400, page("Not this sign-in", "The answer has no code."), false };
            exchange(attempt, code);
            return { 200, page("Signed in", "You can close this window and return to Hovaquin."), true };
        });
    if (!listener) {
        finish(attempt, failure(listenerErrorCode, listener.error().localizedDescription()));
        return;
    }
    {
        // Stored before the browser opens. A redirect must carry the state, which first leaves the
        // app in the URL below, so exchange finds the redirect address already set.
        std::lock_guard lock(signInMutex());
        attempt->listener = *listener;
        attempt->redirectURI = attempt->listener->redirectURI();
    }
    // An address that already has a query is extended: one ending in "auth?v=1" goes on with
    // "&response_type=code", one ending in "auth" with "?response_type=code".
    std::string url = where.authorizationURL + (where.authorizationURL.find('?') == std::string::npos ? "?" : "&")
        + formEncoded({ { "response_type", "code" }, { "client_id", applicationID },
            { "redirect_uri", (*listener)->redirectURI() },
            { "scope",
                [&] {
                    // OAuth takes the scopes as one space-separated value: "email" and "profile"
                    // become "email profile".
                    std::string joined;
                    for (auto const& scope : scopes)
                        joined += (joined.empty() ? "" : " ") + scope;
                    return joined;
                }() },
            { "state", attempt->state },
            { "code_challenge", core::base64URLEncode(security::Digest::sha256(attempt->verifier)) },
            { "code_challenge_method", "S256" } });

    // The swap happens in one locked step, so there is at most one current attempt per provider.
    // It comes before the browser opens, so a redirect that returns at once meets the current
    // attempt. The browser function is copied out and called unlocked, since it may call back into
    // this class.
    Browser browser;
    std::shared_ptr<Attempt> replaced;
    {
        std::lock_guard lock(signInMutex());
        browser = browserSetting;
        replaced = std::move(m_attempt);
        if (replaced)
            replaced->finished = true;
        m_attempt = attempt;
    }
    if (replaced) {
        // The listener needs no null check: an attempt reaches m_attempt only after its listener
        // has started. The replaced attempt skips finish, so the observer gets no "signInEnded"
        // for it.
        replaced->listener->stop();
        if (replaced->timer)
            replaced->timer->invalidate();
    }
    bool opened = browser ? browser(url) : ui::openURLWithSystem(url);
    if (!opened)
        finish(attempt, failure(browserErrorCode, "No browser could open the provider's page."));
}

void SocialSignIn::exchange(std::shared_ptr<Attempt> const& attempt, std::string code)
{
    std::string redirectURI;
    {
        std::lock_guard lock(signInMutex());
        redirectURI = attempt->redirectURI;
    }
    auto url = core::URL::parse(attempt->tokenURL);
    if (!url) {
        finish(attempt, failure(notConfiguredErrorCode, "The provider's token address does not read."));
        return;
    }
    net::URLRequest request(*url, net::URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    request.setHTTPMethod("POST");
    request.setValue("application/x-www-form-urlencoded", "Content-Type");
    request.setValue("application/json", "Accept");
    // OAuth requires the same redirect_uri here as in the authorization request. The verifier
    // itself is sent for the first time; the browser saw only its SHA-256 digest, so a code alone
    // is not enough to get the token.
    request.setHTTPBody(formEncoded({ { "grant_type", "authorization_code" }, { "code", code },
        { "redirect_uri", redirectURI }, { "client_id", attempt->clientID }, { "code_verifier", attempt->verifier } }));
    // Holds the attempt strongly, so it outlives a replacement or timeout during the request;
    // finish then discards the outcome.
    auto task = net::URLSession::shared()->dataTaskWithRequest(std::move(request),
        [this, attempt](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
            std::optional<core::Error> error) {
            if (error) {
                finish(attempt, failure(tokenExchangeErrorCode, error->localizedDescription()));
                return;
            }
            auto reply = core::Json::parse(data.value_or(""));
            core::Value body = reply ? *reply : core::Value();
            // A member that is not a string reads as empty text, so a token of another type counts
            // as no token.
            auto text = [&](char const* key) -> std::string {
                auto const& value = body[key];
                return value.isString() ? std::string(value.stringView()) : std::string();
            };
            // With no HTTP response the status is 0, which fails the test for 200. A 400 without a
            // description is reported as "The provider gave no token (HTTP 400)."
            int status = response ? response->statusCode() : 0;
            std::string token = text("access_token");
            if (status != 200 || token.empty()) {
                std::string why = text("error_description");
                finish(attempt,
                    failure(tokenExchangeErrorCode,
                        why.empty() ? "The provider gave no token (HTTP " + std::to_string(status) + ")." : why));
                return;
            }
            Result result;
            result.token = token;
            // The id is optional: a token without one still completes the sign-in.
            if (auto id = text("user_id"); !id.empty())
                result.userID = id;
            finish(attempt, result);
        });
    task->resume();
}

// May be called several times for one attempt, for example by the timer and the token reply; the
// first call decides the result and the others return without effect.
void SocialSignIn::finish(std::shared_ptr<Attempt> const& attempt, Result result)
{
    std::shared_ptr<LoopbackRedirectListener> listener;
    std::shared_ptr<core::Timer> timer;
    std::function<void(Result const&)> completion;
    {
        std::lock_guard lock(signInMutex());
        if (attempt->finished)
            return;
        attempt->finished = true;
        // An attempt that failed before it was stored must not clear another one that is still
        // under way.
        if (m_attempt == attempt)
            m_attempt.reset();
        // Token and id are replaced together, so an id from an earlier sign-in never stays beside
        // a new token. A failed or cancelled result leaves the earlier pair in place.
        if (result.token) {
            m_token = result.token;
            m_userID = result.userID;
        }
        listener = attempt->listener;
        timer = attempt->timer;
        // Moved out, so the attempt no longer keeps alive what the caller captured.
        completion = std::move(attempt->completion);
    }
    if (listener)
        listener->stop();
    if (timer)
        timer->invalidate();
    notifyCall(sdkName(m_provider), "signInEnded",
        core::Value::dictionary(
            { { "signedIn", core::Value(result.token.has_value()) }, { "cancelled", core::Value(result.cancelled) } }));
    if (completion)
        core::OperationQueue::mainQueue()->addOperation([completion, result] { completion(result); });
}

std::optional<std::string> SocialSignIn::currentToken() const
{
    std::lock_guard lock(signInMutex());
    return m_token;
}

std::optional<std::string> SocialSignIn::currentUserID() const
{
    std::lock_guard lock(signInMutex());
    return m_userID;
}

// Has a value from the moment the attempt is stored, before the browser opens, until it finishes
// or is reset.
std::optional<std::string> SocialSignIn::pendingRedirectURIForTesting() const
{
    std::lock_guard lock(signInMutex());
    return m_attempt ? std::optional<std::string>(m_attempt->redirectURI) : std::nullopt;
}

void SocialSignIn::logOut()
{
    // Told before the lock is taken, so an observer may read the token without deadlock. An
    // attempt under way keeps running, and its success sets token and id again.
    notifyCall(sdkName(m_provider), "logOut");
    std::lock_guard lock(signInMutex());
    m_token.reset();
    m_userID.reset();
}

}
