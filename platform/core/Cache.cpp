/*
 * Keeps type-tagged shared objects by key and drops the least recently used ones when a count or
 * cost limit is exceeded. A list holds the entries, newest use first, and an index maps each key
 * to its place in the list; both change together with the running cost total under one mutex. A
 * memory warning empties the cache through the observer set up in the constructor.
 */
#include "platform/core/Cache.h"

#include "platform/core/NotificationCenter.h"

namespace core {

Cache::Cache()
{
    m_memoryWarningObserver = NotificationCenter::defaultCenter().addObserver(
        ApplicationDidReceiveMemoryWarningNotification, nullptr, [this](Notification const&) { removeAll(); });
}

Cache::~Cache()
{
    // Once this returns the observer is not called again, not even on another thread.
    m_memoryWarningObserver.reset();
}

std::shared_ptr<void const> Cache::lookup(std::string_view key, std::type_index type) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    // An object stored under another type counts as a miss and keeps its place in the order.
    if (found == m_index.end() || found->second->type != type)
        return nullptr;
    // splice relinks the node without copying it, so the iterator held in the index stays valid.
    m_order.splice(m_order.begin(), m_order, found->second);
    return found->second->object;
}

void Cache::store(std::string key, std::shared_ptr<void const> object, std::type_index type, std::size_t cost)
{
    if (!object) {
        // remove() locks the mutex itself, so this runs before the lock is taken.
        remove(key);
        return;
    }
    // Objects that leave the cache are released after the lock, so their
    // destructors may use the cache again.
    std::vector<Entry> evicted;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_index.find(key);
        if (found != m_index.end()) {
            // The replaced entry's cost comes off first, or storing a key twice would count it
            // double.
            m_totalCost -= found->second->cost;
            evicted.push_back(std::move(*found->second));
            m_order.erase(found->second);
            m_index.erase(found);
        }
        // The key is copied here because the next line moves it into the index.
        m_order.push_front(Entry { key, std::move(object), type, cost });
        m_index.emplace(std::move(key), m_order.begin());
        m_totalCost += cost;
        evictLocked(evicted);
    }
}

void Cache::evictLocked(std::vector<Entry>& evicted)
{
    // The caller holds the mutex. A limit of 0 means no limit. With a cost limit of 10 and costs
    // 4, 5 and 3 stored in that order, the total of 12 drops the first entry and leaves 8. An
    // object costing more than the limit pushes out everything, itself last.
    while (!m_order.empty()
        && ((m_countLimit && m_order.size() > m_countLimit) || (m_totalCostLimit && m_totalCost > m_totalCostLimit))) {
        Entry& oldest = m_order.back();
        m_totalCost -= oldest.cost;
        // Erased before the entry is moved away, while its key is still intact.
        m_index.erase(oldest.key);
        evicted.push_back(std::move(oldest));
        m_order.pop_back();
    }
}

bool Cache::contains(std::string_view key) const
{
    std::lock_guard lock(m_mutex);
    // Ignores the type and leaves the order alone, so lookup() can still miss on a key reported
    // here.
    return m_index.find(key) != m_index.end();
}

void Cache::remove(std::string_view key)
{
    std::shared_ptr<void const> released;
    std::lock_guard lock(m_mutex);
    auto found = m_index.find(key);
    if (found == m_index.end())
        return;
    m_totalCost -= found->second->cost;
    released = std::move(found->second->object);
    m_order.erase(found->second);
    m_index.erase(found);
    // `released` is declared before the lock, so it goes after the unlock.
}

void Cache::removeAll()
{
    Order released;
    {
        std::lock_guard lock(m_mutex);
        released.swap(m_order);
        m_index.clear();
        m_totalCost = 0;
    }
}

void Cache::setCountLimit(std::size_t limit)
{
    // Declared before the lock so that evicted objects are destroyed after the unlock. A lowered
    // limit takes effect at once.
    std::vector<Entry> evicted;
    std::lock_guard lock(m_mutex);
    m_countLimit = limit;
    evictLocked(evicted);
}

std::size_t Cache::countLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_countLimit;
}

void Cache::setTotalCostLimit(std::size_t limit)
{
    std::vector<Entry> evicted;
    std::lock_guard lock(m_mutex);
    m_totalCostLimit = limit;
    evictLocked(evicted);
}

std::size_t Cache::totalCostLimit() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCostLimit;
}

void Cache::setName(std::string name)
{
    std::lock_guard lock(m_mutex);
    m_name = std::move(name);
}

std::string Cache::name() const
{
    std::lock_guard lock(m_mutex);
    return m_name;
}

std::size_t Cache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_order.size();
}

std::size_t Cache::totalCost() const
{
    std::lock_guard lock(m_mutex);
    return m_totalCost;
}

}
