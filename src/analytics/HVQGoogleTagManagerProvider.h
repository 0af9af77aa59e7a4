#pragma once

#include "analytics/HVQAnalyticsProvider.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {
class OperationQueue;
}

// The tag-manager service's provider: events and screens go to its
// container's data layer. Everything pushed before the first container is
// available waits, in order, on a suspended one-at-a-time queue, which the
// first container releases (at most `maximumHeldPushes`, the oldest
// dropped, should it never come).
class HVQGoogleTagManagerProvider : public HVQAnalyticsProvider,
                                    public std::enable_shared_from_this<HVQGoogleTagManagerProvider> {
public:
    // The containers' identifiers are configuration, not secrets.
    static constexpr char const* productionContainerID = "GTM-HVQPROD";
    static constexpr char const* stagingContainerID = "GTM-HVQSTAGE";
    static constexpr std::size_t maximumHeldPushes = 1000;

    explicit HVQGoogleTagManagerProvider(std::string containerID);
    static std::shared_ptr<HVQGoogleTagManagerProvider> vestralProvider();
    static std::shared_ptr<HVQGoogleTagManagerProvider> stagingProvider();

    std::string name() const override { return "tagManager"; }
    unsigned optionalOperations() const override { return LogScreenWithProperties; }
    std::string const& containerID() const { return m_containerID; }
    // The SDK's verbose logging, set only when it changes.
    void enableLogging(bool enabled);
    bool isLoggingEnabled() const;

    void activate() override;
    void didBecomeActive() override { activate(); }
    void deactivate() override;
    void didEnterBackground() override { deactivate(); }
    void logRecord(HVQAnalyticsEvent const& event) override;
    void logScreen(std::string const& name, core::Value const& properties) override;
    void enqueueParameters(core::Value parameters);
    // The SDK's call once a container was fetched.
    void containerAvailable(std::string const& containerID);
    std::optional<std::string> container() const;
    std::shared_ptr<core::OperationQueue> dataLayerQueue() const { return m_dataLayerQueue; }

private:
    std::string m_containerID;
    // Serial, suspended until the container opens: pushes reach the data layer one at a time, in order.
    std::shared_ptr<core::OperationQueue> m_dataLayerQueue;
    // Guards m_container.
    mutable std::mutex m_mutex;
    std::optional<std::string> m_container;
};
