/*
 * Plays finds and stores of log-ins against an in-memory dictionary keyed by URL string, held by
 * one process-wide instance. Both calls report to the call observer first, then check that the
 * manager is installed, then the chosen outcome, and only then read or write the dictionary. Each
 * branch ends in answer, which hands the completion a log-in or an error on the main queue.
 */
#include "platform/sdk/PasswordManagerExtension.h"

#include "platform/core/DispatchQueue.h"
#include "platform/sdk/CallObserver.h"

namespace sdk {

namespace {

    // Hands out the pointer itself by reference, so that resetForTesting can swap the object
    // behind it.
    PasswordManagerExtension*& instance()
    {
        static PasswordManagerExtension* shared = new PasswordManagerExtension();
        return shared;
    }

}

PasswordManagerExtension& PasswordManagerExtension::sharedExtension() { return *instance(); }

void PasswordManagerExtension::resetForTesting()
{
    // References taken from sharedExtension before a reset no longer refer to a live object; fetch
    // the instance again afterwards.
    delete instance();
    instance() = new PasswordManagerExtension();
}

void PasswordManagerExtension::setStoredLoginForTesting(std::string const& urlString, core::Value login)
{
    m_logins.mutableDictionary().set(urlString, std::move(login));
}

void PasswordManagerExtension::answer(
    Completion completion, std::optional<core::Value> login, std::optional<core::Error> error)
{
    if (!completion)
        return;
    // Captures the arguments and not the instance, so an answer already queued does not depend on
    // the instance outliving a reset.
    core::DispatchQueue::main().async([completion = std::move(completion), login = std::move(login),
                                          error = std::move(error)] { completion(login, error); });
}

void PasswordManagerExtension::findLoginForURLString(
    std::string const& urlString, void const*, void const*, Completion completion)
{
    notifyCall("password-manager", "findLoginForURLString", core::Value(urlString));
    if (!m_installed) {
        answer(std::move(completion), std::nullopt,
            core::Error(std::string(errorDomain), notInstalledErrorCode, "The password manager is not installed."));
        return;
    }
    auto const& stored = m_logins[urlString];
    // A URL with no stored dictionary ends like a cancelled sheet: even with Found chosen, the
    // completion receives cancelledByUserErrorCode.
    if (m_outcome == Outcome::Cancelled || !stored.isDictionary()) {
        answer(std::move(completion), std::nullopt,
            core::Error(std::string(errorDomain), cancelledByUserErrorCode, "The reader cancelled."));
        return;
    }
    answer(std::move(completion), stored.detached(), std::nullopt);
}

void PasswordManagerExtension::storeLoginForURLString(std::string const& urlString, core::Value const& loginDetails,
    core::Value const&, void const*, void const*, Completion completion)
{
    // The password stays with the manager's own store: whoever watches the
    // surface learns which login was stored, never its secret.
    notifyCall("password-manager", "storeLoginForURLString",
        core::Value::dictionary({ { "url", core::Value(urlString) }, { "username", loginDetails["username"] } }));
    if (!m_installed) {
        answer(std::move(completion), std::nullopt,
            core::Error(std::string(errorDomain), notInstalledErrorCode, "The password manager is not installed."));
        return;
    }
    // Returns before the write, so a log-in stored earlier for this URL stays as it was.
    if (m_outcome == Outcome::Cancelled) {
        answer(std::move(completion), std::nullopt,
            core::Error(std::string(errorDomain), cancelledByUserErrorCode, "The reader cancelled."));
        return;
    }
    m_logins.mutableDictionary().set(urlString, loginDetails.detached());
    answer(std::move(completion), loginDetails.detached(), std::nullopt);
}

}
