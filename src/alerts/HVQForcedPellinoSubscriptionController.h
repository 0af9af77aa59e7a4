#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class HVQForcedPellinoSubscription;
class HVQPellinoSubscriptionManager;
namespace core {
class OperationQueue;
}

inline constexpr std::string_view HVQForcedPellinoSubscriptionControllerDefaultsKeyForcedSubscriptions
    = "HVQForcedPellinoSubscriptionControllerDefaultsKeyForcedSubscriptions";

// Subscribes the device once per installation to each tag a push names, so
// that a reader who later switches the channel off is not subscribed again.
class HVQForcedPellinoSubscriptionController
    : public std::enable_shared_from_this<HVQForcedPellinoSubscriptionController> {
public:
    // None without a manager; loads the stored list on its queue.
    static std::shared_ptr<HVQForcedPellinoSubscriptionController> make(
        std::shared_ptr<HVQPellinoSubscriptionManager> subscriptionManager);
    explicit HVQForcedPellinoSubscriptionController(std::shared_ptr<HVQPellinoSubscriptionManager> subscriptionManager);

    // Serial: the forced tags are read from and written to the defaults on it alone.
    static std::shared_ptr<core::OperationQueue> const& operationQueue();

    void forceSubscribeToTagIfNecessary(std::vector<std::string> const& tags);
    std::set<std::string> previousForcedSubscriptions() const;

private:
    void readTagsFromDefaults();
    void markDone(std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> const& candidates,
        std::shared_ptr<class HVQPellinoSubscription> const& subscription);

    std::shared_ptr<HVQPellinoSubscriptionManager> m_manager;
    mutable std::mutex m_mutex; // guards the done list: read on the controller queue, extended on the main queue
    std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> m_forcedSubscriptions;
};
