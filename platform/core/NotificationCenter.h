#pragma once

#include "platform/core/Value.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <typeinfo>
#include <vector>

namespace core {

struct Notification {
    std::string name;
    void const* object = nullptr;
    Value userInfo;
    // A typed payload; read it back with payloadAs<T>().
    std::shared_ptr<void const> payload;
    std::type_info const* payloadType = nullptr;

    template<typename T> void setPayload(std::shared_ptr<T const> value)
    {
        payloadType = value ? &typeid(T) : nullptr;
        payload = std::move(value);
    }
    // The payload when it is a T, else none.
    template<typename T> std::shared_ptr<T const> payloadAs() const
    {
        if (!payload || !payloadType || *payloadType != typeid(T))
            return nullptr;
        return std::static_pointer_cast<T const>(payload);
    }
};

class NotificationCenter;

// Keeps one observation alive. Releasing the last reference stops it: once
// that returns, the handler is not called again, and a call running on
// another thread has finished. (So do not release it while holding a lock
// that the handler takes.)
class ObserverRegistration {
public:
    ~ObserverRegistration();
    ObserverRegistration(ObserverRegistration const&) = delete;
    ObserverRegistration& operator=(ObserverRegistration const&) = delete;

    struct Record;
    struct Registry;
    ObserverRegistration(std::weak_ptr<Registry> registry, std::shared_ptr<Record> record);

private:
    std::weak_ptr<Registry> m_registry;
    std::shared_ptr<Record> m_record;
};

using ObserverToken = std::shared_ptr<ObserverRegistration>;

// Delivers notifications synchronously on the posting thread, to observers in
// the order they registered; one added during a post is first called by the next post.
class NotificationCenter {
public:
    static NotificationCenter& defaultCenter();
    // A private centre.
    static std::shared_ptr<NotificationCenter> make();

    // An empty name observes every name; a null object observes every object.
    [[nodiscard]] ObserverToken addObserver(
        std::string_view name, void const* object, std::function<void(Notification const&)> handler);

    void post(std::string_view name, void const* object = nullptr, Value userInfo = {});
    void post(Notification const& notification);

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(NotificationCenter const&) = delete;
    NotificationCenter& operator=(NotificationCenter const&) = delete;

    static void resetForTesting();

private:
    std::shared_ptr<ObserverRegistration::Registry> m_registry;
};

// Posts on the default centre: at once on the main thread; from any other
// thread as one operation on the main operation queue, so posts from one
// thread arrive in the order of the calls.
void postNotificationOnMainQueue(std::string_view name, void const* object = nullptr, Value userInfo = {});
void postNotificationOnMainQueue(Notification notification);

}
