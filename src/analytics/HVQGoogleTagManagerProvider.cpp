/*
 * Turns analytics events and screens into dictionaries and pushes them to the tag manager's data
 * layer. Both kinds go through enqueueParameters into one operation queue, which starts suspended.
 * activate asks for the container, and containerAvailable stores its id and resumes the queue, so
 * whatever was logged earlier is held until then.
 */
#include "analytics/HVQGoogleTagManagerProvider.h"

#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/sdk/Measurement.h"

HVQGoogleTagManagerProvider::HVQGoogleTagManagerProvider(std::string containerID)
    : m_containerID(std::move(containerID))
    , m_dataLayerQueue(core::OperationQueue::make("com.hovaquin.tagManager.dataLayer"))
{
    // One operation at a time, so pushes don't overlap.
    m_dataLayerQueue->setMaxConcurrentOperationCount(1);
    m_dataLayerQueue->setSuspended(true);
}

std::shared_ptr<HVQGoogleTagManagerProvider> HVQGoogleTagManagerProvider::vestralProvider()
{
    return std::make_shared<HVQGoogleTagManagerProvider>(productionContainerID);
}

std::shared_ptr<HVQGoogleTagManagerProvider> HVQGoogleTagManagerProvider::stagingProvider()
{
    return std::make_shared<HVQGoogleTagManagerProvider>(stagingContainerID);
}

void HVQGoogleTagManagerProvider::enableLogging(bool enabled)
{
    // The level belongs to the shared manager, so a change here shows in every provider's
    // isLoggingEnabled.
    auto level = enabled ? sdk::TagManager::LogLevel::Verbose : sdk::TagManager::LogLevel::None;
    auto& manager = sdk::TagManager::shared();
    if (manager.logLevel() != level)
        manager.setLogLevel(level);
}

bool HVQGoogleTagManagerProvider::isLoggingEnabled() const
{
    return sdk::TagManager::shared().logLevel() == sdk::TagManager::LogLevel::Verbose;
}

void HVQGoogleTagManagerProvider::activate()
{
    // The callback holds no ownership: if the provider is gone when the container opens, it does
    // nothing.
    std::weak_ptr<HVQGoogleTagManagerProvider> weak = weak_from_this();
    sdk::TagManager::shared().openContainer(m_containerID, [weak](std::string const& id) {
        if (auto self = weak.lock())
            self->containerAvailable(id);
    });
}

void HVQGoogleTagManagerProvider::containerAvailable(std::string const& containerID)
{
    {
        // The id is stored before the queue resumes, so the released pushes find it. The lock ends
        // first because those pushes take the same mutex in container().
        std::lock_guard lock(m_mutex);
        m_container = containerID;
    }
    m_dataLayerQueue->setSuspended(false);
}

std::optional<std::string> HVQGoogleTagManagerProvider::container() const
{
    std::lock_guard lock(m_mutex);
    return m_container;
}

void HVQGoogleTagManagerProvider::deactivate()
{
    // Closes nothing while no container has opened.
    if (auto open = container())
        sdk::TagManager::shared().closeContainer(*open);
}

void HVQGoogleTagManagerProvider::logRecord(HVQAnalyticsEvent const& event)
{
    auto parameters = dictionaryByUpdatingDictionary(event.parameters(), core::Value(event.name()), "event");
    enqueueParameters(std::move(parameters));
}

void HVQGoogleTagManagerProvider::logScreen(std::string const& name, core::Value const& properties)
{
    core::Dictionary parameters;
    if (auto const* given = properties.asDictionary())
        parameters = *given;
    // Set after the given properties, so a "screenName" among them gives way to the name argument.
    parameters.set("event", core::Value("screen"));
    parameters.set("screenName", core::Value(name));
    // A recurring property wins over user info; both over the screen's own keys.
    for (auto const& source : { userInfo(), recurringProperties() }) {
        if (auto const* dictionary = source.asDictionary())
            for (auto const& [key, value] : *dictionary)
                parameters.set(key, value);
    }
    enqueueParameters(core::Value(std::move(parameters)));
}

void HVQGoogleTagManagerProvider::enqueueParameters(core::Value parameters)
{
    // The limit applies only while the queue is suspended. With a limit of 3 and A, B, C held, D
    // cancels A: the queue then counts 4 operations, 3 of them live, and E cancels B.
    if (m_dataLayerQueue->isSuspended() && m_dataLayerQueue->operationCount() >= maximumHeldPushes) {
        // Cancelled ones stay in the suspended queue, so count the live ones.
        auto operations = m_dataLayerQueue->operations();
        std::size_t live = 0;
        std::shared_ptr<core::Operation> oldest;
        for (auto const& operation : operations) {
            if (!operation->isCancelled()) {
                ++live;
                if (!oldest)
                    oldest = operation;
            }
        }
        if (live >= maximumHeldPushes && oldest) {
            core::log::warning("tag manager: no container yet; the oldest held push is dropped");
            oldest->cancel();
        }
    }
    std::weak_ptr<HVQGoogleTagManagerProvider> weak = weak_from_this();
    m_dataLayerQueue->addOperation([weak, parameters = parameters.detached()] {
        if (auto self = weak.lock()) {
            // The id is read when the push runs, not when it was queued; the configured id is the
            // fallback.
            auto open = self->container();
            sdk::TagManager::shared().pushDataLayer(open.value_or(self->m_containerID), parameters);
        }
    });
}
