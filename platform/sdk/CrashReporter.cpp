/*
 * Keeps the crash reporter's settings in one shared instance and reports the calls to the
 * observer. configure has to come before startManager, which otherwise warns and changes nothing;
 * the other setters work in either order.
 */
#include "platform/sdk/CrashReporter.h"

#include "platform/core/Log.h"
#include "platform/sdk/CallObserver.h"

namespace sdk {

namespace {
    constexpr std::string_view Name = "crashreporter";
}

CrashReporter& CrashReporter::sharedManager()
{
    static CrashReporter manager;
    return manager;
}

void CrashReporter::resetForTesting() { sharedManager() = CrashReporter(); }

void CrashReporter::configure(
    std::string const& betaIdentifier, std::string const& liveIdentifier, std::weak_ptr<CrashReporterDelegate> delegate)
{
    m_configured = true;
    // Held weakly: the manager does not keep its delegate alive, so whoever reads it must lock it
    // first.
    m_delegate = std::move(delegate);
    notifyCall(Name, "configure",
        core::Value::dictionary({ { "betaIdentifier", betaIdentifier }, { "liveIdentifier", liveIdentifier } }));
}

void CrashReporter::setSendsReportsAutomatically(bool automatic)
{
    m_automatic = automatic;
    notifyCall(Name, "setSendsReportsAutomatically", automatic);
}

void CrashReporter::startManager()
{
    // Returns before notifyCall, so an observer sees no startManager for a start that was turned
    // down.
    if (!m_configured) {
        core::log::warning("sdk: the crash reporter was started before it was configured");
        return;
    }
    m_started = true;
    notifyCall(Name, "startManager");
}

void CrashReporter::authenticateInstallation() { notifyCall(Name, "authenticateInstallation"); }

void CrashReporter::setUserID(std::string const& userID)
{
    m_userID = userID;
    notifyCall(Name, "setUserID", userID);
}

void CrashReporter::setUserEmail(std::string const& email)
{
    m_userEmail = email;
    notifyCall(Name, "setUserEmail", email);
}

}
