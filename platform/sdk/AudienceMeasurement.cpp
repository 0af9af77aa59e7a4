/*
 * Each setter stores its value in the one shared instance and then reports the call through
 * notifyCall.
 */
#include "platform/sdk/AudienceMeasurement.h"

#include "platform/sdk/CallObserver.h"

namespace sdk {

namespace {
    constexpr std::string_view Name = "audiencemeasurement";
}

AudienceMeasurement& AudienceMeasurement::shared()
{
    // Built on first use; C++ makes that thread-safe.
    static AudienceMeasurement sdk;
    return sdk;
}

// Assigns over the instance instead of replacing it, so references from shared() stay valid and
// read default values.
void AudienceMeasurement::resetForTesting() { shared() = AudienceMeasurement(); }

void AudienceMeasurement::setAppContext()
{
    m_context = true;
    notifyCall(Name, "setAppContext");
}

void AudienceMeasurement::setAppName(std::string const& name)
{
    m_appName = name;
    notifyCall(Name, "setAppName", name);
}

void AudienceMeasurement::setCustomerC2(std::string const& customer)
{
    m_customer = customer;
    notifyCall(Name, "setCustomerC2", customer);
}

void AudienceMeasurement::setPublisherSecret(std::string const& secret)
{
    m_secret = secret;
    // The secret itself stays out of the log.
    notifyCall(Name, "setPublisherSecret");
}

}
