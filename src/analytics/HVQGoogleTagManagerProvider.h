#pragma once

#include "analytics/HVQAnalyticsProvider.h"

#include <atomic>
#include <memory>
#include <string>

// The tag-manager service's provider: screens go to its container's data
// layer, events do not. The vendor SDK lies outside this system; its
// debug logging goes to the SDK call observer: while logging is on, each screen handed to
// the container is told there under "tagManager" with the container id.
class HVQGoogleTagManagerProvider : public HVQAnalyticsProvider {
public:
    // The containers' identifiers are configuration, not secrets.
    static constexpr char const* productionContainerID = "GTM-HVQPROD";
    static constexpr char const* stagingContainerID = "GTM-HVQSTAGE";

    explicit HVQGoogleTagManagerProvider(std::string containerID);
    static std::shared_ptr<HVQGoogleTagManagerProvider> vestralProvider();
    static std::shared_ptr<HVQGoogleTagManagerProvider> stagingProvider();

    std::string name() const override { return "tagManager"; }
    std::string const& containerID() const { return m_containerID; }
    // The SDK's verbose logging; safe from any thread.
    void enableLogging(bool enabled);
    bool isLoggingEnabled() const { return m_logging; }

    void logEvent(std::string const& name, core::Value const& parameters) override;
    void logScreen(std::string const& name, core::Value const& properties) override;

private:
    std::string m_containerID;
    std::atomic<bool> m_logging { false };
};
