/*
 * Remembers which tags pushes have already forced onto the device and asks the subscription
 * manager for the new ones only. A request is filtered on the serial queue, passed to the manager
 * on the main queue, and recorded in memory and in the user defaults once the manager reports
 * success. Each step holds the controller weakly, so work still pending when it is destroyed
 * simply ends.
 */
#include "alerts/HVQForcedPellinoSubscriptionController.h"

#include "alerts/HVQForcedPellinoSubscription.h"
#include "alerts/HVQPellinoSubscription.h"
#include "alerts/HVQPellinoSubscriptionManager.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UserDefaults.h"

std::shared_ptr<HVQForcedPellinoSubscriptionController> HVQForcedPellinoSubscriptionController::make(
    std::shared_ptr<HVQPellinoSubscriptionManager> subscriptionManager)
{
    if (!subscriptionManager)
        return nullptr;
    auto controller = std::make_shared<HVQForcedPellinoSubscriptionController>(std::move(subscriptionManager));
    std::weak_ptr<HVQForcedPellinoSubscriptionController> weak = controller;
    // Queued before the controller is handed out, so the stored list is loaded ahead of any tag
    // check that a caller can add to the serial queue.
    operationQueue()->addOperation([weak] {
        if (auto self = weak.lock())
            self->readTagsFromDefaults();
    });
    return controller;
}

HVQForcedPellinoSubscriptionController::HVQForcedPellinoSubscriptionController(
    std::shared_ptr<HVQPellinoSubscriptionManager> subscriptionManager)
    : m_manager(std::move(subscriptionManager))
{
}

std::shared_ptr<core::OperationQueue> const& HVQForcedPellinoSubscriptionController::operationQueue()
{
    // One queue serves every controller in the process. The limit of one operation at a time is
    // what gives the load and the later checks their order.
    static auto const queue = [] {
        auto made = core::OperationQueue::make("com.hovaquin.HVQForcedPellinoSubscriptionController.operationQueue");
        made->setMaxConcurrentOperationCount(1);
        return made;
    }();
    return queue;
}

std::set<std::string> HVQForcedPellinoSubscriptionController::previousForcedSubscriptions() const
{
    std::lock_guard lock(m_mutex);
    std::set<std::string> names;
    for (auto const& forced : m_forcedSubscriptions)
        names.insert(forced->subscriptionName());
    return names;
}

void HVQForcedPellinoSubscriptionController::readTagsFromDefaults()
{
    // The unarchiver needs the class registered before it can rebuild the stored objects.
    HVQForcedPellinoSubscription::registerArchiveClass();
    auto data = core::UserDefaults::standard().dataForKey(
        HVQForcedPellinoSubscriptionControllerDefaultsKeyForcedSubscriptions);
    if (!data || data->empty())
        return;
    auto read = core::KeyedUnarchiver::unarchiveObjects<HVQForcedPellinoSubscription>(
        std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
    // Unreadable data leaves the list empty, so tags forced earlier count as new and are requested
    // again when a push names them.
    if (!read) {
        core::log::warning("alerts: the stored forced subscriptions could not be read; none are taken as done");
        return;
    }
    std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> done;
    for (auto const& forced : read.value())
        if (forced && !forced->subscriptionName().empty())
            done.push_back(forced);
    if (done.empty())
        return;
    // Replaces the list instead of merging. Nothing recorded by this controller is lost, since its
    // own requests start behind this load on the queue.
    std::lock_guard lock(m_mutex);
    m_forcedSubscriptions = std::move(done);
}

void HVQForcedPellinoSubscriptionController::forceSubscribeToTagIfNecessary(std::vector<std::string> const& tags)
{
    if (tags.empty())
        return;
    // Needs the controller to be owned by a shared pointer, as make arranges; otherwise
    // shared_from_this throws.
    std::weak_ptr<HVQForcedPellinoSubscriptionController> weak = shared_from_this();
    operationQueue()->addOperation([weak, tags] {
        auto self = weak.lock();
        if (!self)
            return;
        // A snapshot, so the mutex is not held during the loop. With "x" already done and tags "",
        // "x" and "y", the empty name yields no holder, "x" is skipped and only "y" is requested.
        auto done = self->previousForcedSubscriptions();
        std::vector<std::string> toAdd;
        std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> candidates;
        for (auto const& tag : tags) {
            auto forced = HVQForcedPellinoSubscription::make(tag);
            if (!forced || done.contains(forced->subscriptionName()))
                continue;
            toAdd.push_back(tag);
            candidates.push_back(forced);
        }
        if (toAdd.empty())
            return;
        // The manager lives on the main thread.
        core::OperationQueue::mainQueue()->addOperation([weak, toAdd, candidates] {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_manager->addTags(toAdd, [weak, candidates](auto const& subscription, auto const& error) {
                auto again = weak.lock();
                // After a failure nothing is recorded, so the same tags are tried again when a
                // later push names them.
                if (again && subscription && !error)
                    again->markDone(candidates, subscription);
            });
        });
    });
}

void HVQForcedPellinoSubscriptionController::markDone(
    std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> const& candidates,
    std::shared_ptr<HVQPellinoSubscription> const& subscription)
{
    std::vector<std::shared_ptr<HVQForcedPellinoSubscription>> all;
    {
        std::lock_guard lock(m_mutex);
        // Success of the request as a whole is not enough: a tag counts as done only if the
        // returned subscription carries it. If "x" and "y" were requested and only "x" is there,
        // "y" stays open for a later push.
        for (auto const& candidate : candidates)
            if (subscription->isSubscribedToTag(candidate->subscriptionName()))
                m_forcedSubscriptions.push_back(candidate);
        all = m_forcedSubscriptions;
    }
    if (all.empty())
        return;
    // The whole list is archived each time, because the stored value is replaced and not extended.
    // If archiving fails, the new entries last only as long as this controller.
    auto bytes = core::KeyedArchiver::archivedDataWithRootObjects(all);
    if (!bytes)
        return;
    auto& defaults = core::UserDefaults::standard();
    defaults.set(HVQForcedPellinoSubscriptionControllerDefaultsKeyForcedSubscriptions,
        core::Value(core::Data(bytes.value().begin(), bytes.value().end())));
    defaults.synchronize();
}
