#include "analytics/HVQGoogleTagManagerProvider.h"

#include "platform/sdk/CallObserver.h"

HVQGoogleTagManagerProvider::HVQGoogleTagManagerProvider(std::string containerID)
    : m_containerID(std::move(containerID))
{
}

std::shared_ptr<HVQGoogleTagManagerProvider> HVQGoogleTagManagerProvider::vestralProvider()
{
    return std::make_shared<HVQGoogleTagManagerProvider>(productionContainerID);
}

std::shared_ptr<HVQGoogleTagManagerProvider> HVQGoogleTagManagerProvider::stagingProvider()
{
    return std::make_shared<HVQGoogleTagManagerProvider>(stagingContainerID);
}

void HVQGoogleTagManagerProvider::enableLogging(bool enabled) { m_logging = enabled; }

void HVQGoogleTagManagerProvider::logEvent(std::string const&, core::Value const&) { }

void HVQGoogleTagManagerProvider::logScreen(std::string const& name, core::Value const& properties)
{
    if (!m_logging)
        return;
    sdk::notifyCall("tagManager", "logScreen",
        core::Value::dictionary({ { "container", core::Value(m_containerID) }, { "name", core::Value(name) },
            { "properties", properties } }));
}
