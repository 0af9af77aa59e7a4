/*
 * Holds the start-up values of one process-wide instance; the private constructor leaves shared()
 * as the way to reach it.
 */
#pragma once

#include <string>

namespace sdk {

// The audience-measurement SDK's launch set-up, told to the call observer under
// "audiencemeasurement".
class AudienceMeasurement {
public:
    static AudienceMeasurement& shared();

    void setAppContext();
    void setAppName(std::string const& name);
    void setCustomerC2(std::string const& customer);
    void setPublisherSecret(std::string const& secret);

    bool hasAppContext() const { return m_context; }
    std::string const& appName() const { return m_appName; }
    std::string const& customerC2() const { return m_customer; }
    // Tells only whether a secret is present, so no getter hands it out; setting an empty string
    // counts as none.
    bool hasPublisherSecret() const { return !m_secret.empty(); }

    static void resetForTesting();

private:
    AudienceMeasurement() = default;
    bool m_context = false;
    std::string m_appName;
    std::string m_customer;
    std::string m_secret;
};

}
