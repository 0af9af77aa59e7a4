#include "platform/sdk/SocialSignIn.h"

#include "platform/core/OperationQueue.h"
#include "platform/sdk/CallObserver.h"

#include <mutex>

namespace sdk {

namespace {
    std::mutex& signInMutex()
    {
        static std::mutex mutex;
        return mutex;
    }
}

SocialSignIn& SocialSignIn::shared(Provider provider)
{
    static SocialSignIn facebook(Provider::Facebook);
    static SocialSignIn google(Provider::Google);
    return provider == Provider::Facebook ? facebook : google;
}

void SocialSignIn::resetForTesting()
{
    std::lock_guard lock(signInMutex());
    for (auto provider : { Provider::Facebook, Provider::Google }) {
        auto& s = shared(provider);
        s.m_next.reset();
        s.m_token.reset();
        s.m_userID.reset();
    }
}

void SocialSignIn::setNextOutcome(Outcome outcome)
{
    std::lock_guard lock(signInMutex());
    m_next = std::move(outcome);
}

void SocialSignIn::signIn(std::string const& applicationID, std::vector<std::string> const& scopes,
    std::function<void(Result const&)> completion)
{
    core::Array scopeList;
    for (auto const& scope : scopes)
        scopeList.push_back(core::Value(scope));
    notifyCall(m_provider == Provider::Facebook ? "facebook-login" : "google-signin", "signIn",
        core::Value::dictionary(
            { { "applicationID", core::Value(applicationID) }, { "scopes", core::Value(std::move(scopeList)) } }));
    Outcome outcome;
    {
        std::lock_guard lock(signInMutex());
        outcome = m_next.value_or(Outcome::cancelled());
        if (outcome.kind == Outcome::Kind::Token) {
            m_token = outcome.token;
            m_userID = outcome.userID;
        }
    }
    Result result;
    switch (outcome.kind) {
    case Outcome::Kind::Token:
        result.token = outcome.token;
        result.userID = outcome.userID;
        break;
    case Outcome::Kind::Cancel:
        result.cancelled = true;
        if (m_provider == Provider::Google)
            result.errorCode = googleCancelledErrorCode;
        break;
    case Outcome::Kind::Error:
        result.errorCode = outcome.errorCode;
        result.errorDescription = outcome.errorDescription;
        break;
    }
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

void SocialSignIn::logOut()
{
    notifyCall(m_provider == Provider::Facebook ? "facebook-login" : "google-signin", "logOut");
    std::lock_guard lock(signInMutex());
    m_token.reset();
    m_userID.reset();
}

}
