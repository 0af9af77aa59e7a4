#pragma once

#include <memory>
#include <string>

namespace sdk {

class CrashReporterDelegate {
public:
    virtual ~CrashReporterDelegate() = default;
    // The text attached to a crash report (the previous run's activity log).
    virtual std::string applicationLogForCrashManager() { return {}; }
};

// The crash-reporting service's shared manager. It records what it is
// asked to the call observer under "crashreporter"; nothing leaves the machine.
class CrashReporter {
public:
    static CrashReporter& sharedManager();

    void configure(std::string const& betaIdentifier, std::string const& liveIdentifier,
        std::weak_ptr<CrashReporterDelegate> delegate);
    void setSendsReportsAutomatically(bool automatic);
    void startManager();
    void authenticateInstallation();
    void setUserID(std::string const& userID);
    void setUserEmail(std::string const& email);

    bool isConfigured() const { return m_configured; }
    bool isStarted() const { return m_started; }
    std::string const& userID() const { return m_userID; }
    std::string const& userEmail() const { return m_userEmail; }
    std::weak_ptr<CrashReporterDelegate> const& delegate() const { return m_delegate; }

    static void resetForTesting();

private:
    CrashReporter() = default;
    bool m_configured = false;
    bool m_started = false;
    bool m_automatic = false;
    std::string m_userID;
    std::string m_userEmail;
    std::weak_ptr<CrashReporterDelegate> m_delegate;
};

}
