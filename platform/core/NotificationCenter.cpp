/*
 * Delivers notifications to registered handlers and makes releasing a token a firm end to its
 * calls. A centre shares a registry of records with its tokens; posting copies the list, then
 * calls the matching records with the registry unlocked. Each record tracks which threads are
 * inside its handler, so that stopping can wait for them. The registry's mutex guards the list and
 * each record's mutex guards its activity.
 */
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"

#include <algorithm>

namespace core {

struct ObserverRegistration::Record {
    std::string name;
    void const* object;
    std::function<void(Notification const&)> handler;

    // Guarded by mutex: whether still observing, and the threads inside the handler now.
    std::mutex mutex;
    std::condition_variable callsChanged;
    bool active { true };
    std::vector<std::thread::id> callers;

    bool matches(Notification const& notification) const
    {
        // The object is compared by address and not dereferenced here.
        return (name.empty() || name == notification.name) && (!object || object == notification.object);
    }

    // Entering the handler is recorded in the same locked step that checks active, so stop()
    // either prevents a call or sees it in callers.
    void deliver(Notification const& notification)
    {
        auto self = std::this_thread::get_id();
        {
            std::lock_guard lock(mutex);
            if (!active)
                return;
            callers.push_back(self);
        }
        // Runs unlocked, because the handler may release its own token, and stop() takes this
        // mutex.
        handler(notification);
        {
            std::lock_guard lock(mutex);
            // Removes one entry only: a handler that posts again and is re-entered has its thread
            // listed once per nested call.
            callers.erase(std::find(callers.begin(), callers.end(), self));
        }
        callsChanged.notify_all();
    }

    void stop()
    {
        auto self = std::this_thread::get_id();
        std::unique_lock lock(mutex);
        // Cleared before the wait, so no new call can enter while the running ones drain.
        active = false;
        // Calls on this thread (a handler releasing its own token) cannot be waited for.
        callsChanged.wait(lock,
            [&] { return std::all_of(callers.begin(), callers.end(), [&](auto const& id) { return id == self; }); });
    }
};

struct ObserverRegistration::Registry {
    // Guarded by mutex: the observers in registration order.
    std::mutex mutex;
    std::vector<std::shared_ptr<Record>> records;
};

ObserverRegistration::ObserverRegistration(std::weak_ptr<Registry> registry, std::shared_ptr<Record> record)
    : m_registry(std::move(registry))
    , m_record(std::move(record))
{
}

ObserverRegistration::~ObserverRegistration()
{
    // Tokens hold the registry weakly; when the centre is already gone there is no list to leave,
    // but the record must still be stopped.
    if (auto registry = m_registry.lock()) {
        std::lock_guard lock(registry->mutex);
        // m_record still holds a reference, so the handler and its captures are not destroyed
        // under the registry lock.
        std::erase(registry->records, m_record);
    }
    // Comes after the registry lock is released; waiting with it held would block a running
    // handler that posts or registers.
    m_record->stop();
}

NotificationCenter::NotificationCenter()
    : m_registry(std::make_shared<ObserverRegistration::Registry>())
{
}

NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter()
{
    // Never destroyed: tokens held by other shared instances outlive static destruction.
    static auto* center = new NotificationCenter;
    return *center;
}

std::shared_ptr<NotificationCenter> NotificationCenter::make() { return std::make_shared<NotificationCenter>(); }

ObserverToken NotificationCenter::addObserver(
    std::string_view name, void const* object, std::function<void(Notification const&)> handler)
{
    auto record = std::make_shared<ObserverRegistration::Record>();
    record->name = std::string(name);
    record->object = object;
    record->handler = std::move(handler);
    // Calling an empty std::function throws, so such a record starts inactive and deliver()
    // returns early.
    if (!record->handler)
        record->active = false;
    {
        std::lock_guard lock(m_registry->mutex);
        m_registry->records.push_back(record);
    }
    return std::make_shared<ObserverRegistration>(m_registry, std::move(record));
}

void NotificationCenter::post(std::string_view name, void const* object, Value userInfo)
{
    Notification notification;
    notification.name = std::string(name);
    notification.object = object;
    notification.userInfo = std::move(userInfo);
    post(notification);
}

void NotificationCenter::post(Notification const& notification)
{
    std::vector<std::shared_ptr<ObserverRegistration::Record>> records;
    {
        std::lock_guard lock(m_registry->mutex);
        // Handlers may add or drop observers during the post without disturbing this copy. A
        // record stopped after the copy is skipped by deliver().
        records = m_registry->records;
    }
    for (auto& record : records) {
        if (record->matches(notification))
            record->deliver(notification);
    }
}

void NotificationCenter::resetForTesting()
{
    // Declared before the lock, so it is destroyed after the unlock: freeing a handler may release
    // tokens whose destructors take this same mutex.
    std::vector<std::shared_ptr<ObserverRegistration::Record>> dropped;
    auto& registry = *defaultCenter().m_registry;
    std::lock_guard lock(registry.mutex);
    dropped.swap(registry.records);
}

void postNotificationOnMainQueue(std::string_view name, void const* object, Value userInfo)
{
    Notification notification;
    notification.name = std::string(name);
    notification.object = object;
    notification.userInfo = std::move(userInfo);
    postNotificationOnMainQueue(std::move(notification));
}

void postNotificationOnMainQueue(Notification notification)
{
    if (RunLoop::isMainThread()) {
        NotificationCenter::defaultCenter().post(notification);
        return;
    }
    OperationQueue::mainQueue()->addOperation(
        [notification = std::move(notification)] { NotificationCenter::defaultCenter().post(notification); });
}

}
