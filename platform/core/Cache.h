#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace core {

// The application's memory-warning notification; every Cache empties itself on it.
inline constexpr std::string_view ApplicationDidReceiveMemoryWarningNotification
    = "UIApplicationDidReceiveMemoryWarningNotification";

// A thread-safe memory cache of shared objects under string keys, as the
// platform's: optional limits on the count and on the total cost, beyond
// which the least recently used entries go (an object costlier than the
// whole cost limit is not kept). An object is read back as the
// type it was stored as; asking for another type finds nothing.
class Cache {
public:
    // Observes the memory warning from the start.
    Cache();
    virtual ~Cache();
    Cache(Cache const&) = delete;
    Cache& operator=(Cache const&) = delete;

    template<typename T> std::shared_ptr<T> object(std::string_view key) const
    {
        return std::const_pointer_cast<T>(std::static_pointer_cast<T const>(lookup(key, std::type_index(typeid(T)))));
    }
    template<typename T> void set(std::string key, std::shared_ptr<T> object, std::size_t cost = 0)
    {
        store(std::move(key), std::const_pointer_cast<void const>(std::static_pointer_cast<void const>(object)),
            std::type_index(typeid(T)), cost);
    }
    bool contains(std::string_view key) const;
    void remove(std::string_view key);
    void removeAll();

    // 0 means no limit (the default).
    void setCountLimit(std::size_t limit);
    std::size_t countLimit() const;
    void setTotalCostLimit(std::size_t limit);
    std::size_t totalCostLimit() const;
    void setName(std::string name);
    std::string name() const;

    std::size_t count() const;
    std::size_t totalCost() const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<void const> object;
        std::type_index type;
        std::size_t cost;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>()(key); }
    };
    using Order = std::list<Entry>; // most recently used first

    std::shared_ptr<void const> lookup(std::string_view key, std::type_index type) const;
    void store(std::string key, std::shared_ptr<void const> object, std::type_index type, std::size_t cost);
    // Moves entries beyond the limits into `evicted`, oldest first.
    void evictLocked(std::vector<Entry>& evicted);

    // Everything below is guarded by m_mutex.
    mutable std::mutex m_mutex;
    mutable Order m_order;
    std::unordered_map<std::string, Order::iterator, KeyHash, std::equal_to<>> m_index;
    std::size_t m_countLimit = 0;
    std::size_t m_totalCostLimit = 0;
    std::size_t m_totalCost = 0;
    std::string m_name;

    std::shared_ptr<void> m_memoryWarningObserver; // released first, in the destructor
};

}
