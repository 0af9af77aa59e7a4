#pragma once

#include "platform/core/Cache.h"
#include "platform/core/NotificationCenter.h"

#include <memory>
#include <string>
#include <string_view>

// The app's memory cache: removes all its objects when the application
// receives a memory warning, and stops observing when it goes. No count or
// cost limit unless a caller sets one.
class HVQCache : public core::Cache {
public:
    HVQCache();
    ~HVQCache() override;

    template<typename T> void setObject(std::shared_ptr<T> object, std::string key)
    {
        set(std::move(key), std::move(object));
    }
    template<typename T> void setObject(std::shared_ptr<T> object, std::string key, std::size_t cost)
    {
        set(std::move(key), std::move(object), cost);
    }
    template<typename T> std::shared_ptr<T> objectForKey(std::string_view key) const { return object<T>(key); }

private:
    core::ObserverToken m_memoryWarningObserver;
};
