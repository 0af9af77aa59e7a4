/*
 * Keeps a process-wide table from owners to associated objects, and schedules delayed blocks.
 * Reads and writes of the table take its mutex. Entries of owners that are gone are cleared on the
 * next set, not on a read.
 */
#include "foundation/ObjectAdditions.h"

#include "platform/core/DispatchQueue.h"

#include <map>
#include <mutex>
#include <vector>

namespace {

struct Associations {
    std::mutex mutex; // guards entries; any thread may associate
    // Ordered by control block, not address, so a key keeps its place after its owner expires and
    // a new object at the same address does not match it.
    std::map<std::weak_ptr<void const>, std::any, std::owner_less<>> entries;

    // Moves the objects of owners that are gone into released, so they are
    // destroyed once the lock is given up.
    void dropExpired(std::vector<std::any>& released)
    {
        for (auto it = entries.begin(); it != entries.end();) {
            if (it->first.expired()) {
                released.push_back(std::move(it->second));
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
    }
};

Associations& associations()
{
    static Associations shared;
    return shared;
}

}

void setAssociatedObject(std::shared_ptr<void const> const& owner, std::any object)
{
    if (!owner)
        return;
    auto& table = associations();
    // Declared before the lock, so it is destroyed after it: a destructor of a released object may
    // then call back into this table without a deadlock.
    std::vector<std::any> released; // destroyed after the lock is given up
    std::lock_guard lock(table.mutex);
    table.dropExpired(released);
    auto found = table.entries.find(owner);
    if (found != table.entries.end()) {
        released.push_back(std::move(found->second));
        if (object.has_value())
            found->second = std::move(object);
        else
            table.entries.erase(found);
    } else if (object.has_value()) {
        table.entries.emplace(owner, std::move(object));
    }
}

std::any associatedObjectAny(std::shared_ptr<void const> const& owner)
{
    if (!owner)
        return {};
    auto& table = associations();
    std::lock_guard lock(table.mutex);
    auto found = table.entries.find(owner);
    // The copy is made under the lock, so a later replacement does not affect it.
    return found != table.entries.end() ? found->second : std::any {};
}

void dispatchAfter(double seconds, std::function<void()> block)
{
    if (block)
        core::dispatchAfter(seconds, std::move(block));
}
