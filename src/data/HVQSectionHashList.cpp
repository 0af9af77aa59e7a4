/*
 * Reads, merges and rewrites a property list of section entries, with the file touched only on one
 * serial queue. The public operations enter that queue with sync, and those that need the stored
 * list call the OnQueue helpers inside the block. The helpers expect to be on the queue already
 * and do not sync again, which lets them call one another within a single block. Since
 * readOnQueue() moves an unusable file aside, even a plain read can rename the file.
 */
#include "data/HVQSectionHashList.h"

#include "data/HVQDataHooks.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/QueueCheck.h"

HVQSectionHashList::HVQSectionHashList(std::string path)
    : m_path(std::move(path))
{
}

// One queue for the whole process, not one per list, so two objects made for the same path also
// take turns.
std::shared_ptr<core::DispatchQueue> HVQSectionHashList::queue()
{
    // Serial: the one reader and writer of the hash list file.
    static auto queue = core::DispatchQueue::make("com.hovaquin.sectionHashListQueue");
    return queue;
}

std::optional<core::Dictionary> HVQSectionHashList::read() const
{
    std::optional<core::Dictionary> result;
    queue()->sync([&] {
        // An error, from a file that can neither be read nor moved, is dropped here: the caller
        // sees none, just as for a missing file.
        if (auto list = readOnQueue())
            result = std::move(*list);
    });
    return result;
}

core::Dictionary HVQSectionHashList::merged(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    core::Dictionary result;
    queue()->sync([&] {
        auto list = mergedOnQueue(updatedEntries, excludedNames);
        // When the stored list gives an error, the entries are merged into an empty list, so the
        // caller still gets the updates. update() returns that error instead.
        result = list ? std::move(*list) : mergedInto(core::Dictionary(), updatedEntries, excludedNames);
    });
    return result;
}

core::Result<void> HVQSectionHashList::write(core::Dictionary const& list) const
{
    core::Result<void> result;
    queue()->sync([&] {
        // Only over a file that reads, or none: one that does not is moved aside first.
        if (auto current = readOnQueue(); !current)
            result = current.error();
        else
            result = writeOnQueue(list);
    });
    return result;
}

core::Result<void> HVQSectionHashList::update(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    core::Result<void> result;
    queue()->sync([&] {
        auto list = mergedOnQueue(updatedEntries, excludedNames);
        // An error from the merge skips the write, so a file that could not be moved aside stays
        // untouched.
        result = list ? writeOnQueue(*list) : core::Result<void>(list.error());
    });
    return result;
}

bool HVQSectionHashList::remove() const
{
    // Only the list itself is deleted; a copy set aside as ".damaged" stays.
    bool removed = false;
    queue()->sync([&] {
        auto& files = core::FileManager::defaultManager();
        removed = files.fileExists(m_path) && files.removeItem(m_path).ok();
    });
    return removed;
}

core::Result<std::optional<core::Dictionary>> HVQSectionHashList::readOnQueue() const
{
    CORE_ON_QUEUE(*queue());
    auto& files = core::FileManager::defaultManager();
    if (!files.fileExists(m_path))
        return std::optional<core::Dictionary>();
    // Each failing branch below leaves its reason and falls through to the move; only a dictionary
    // root returns from inside the chain.
    std::string reason;
    if (auto bytes = files.contentsAtPath(m_path); !bytes) {
        // Unreadable is not empty: the next write must not replace it.
        reason = bytes.error().localizedDescription();
    } else if (auto list = core::PropertyList::read(*bytes); !list) {
        reason = list.error().localizedDescription();
    } else if (!list->isDictionary()) {
        reason = "its root is not a dictionary";
    } else {
        return std::optional<core::Dictionary>(*list->asDictionary());
    }

    // Keep the unusable copy for a look later, out of the way of the next write.
    std::string aside = m_path + ".damaged";
    // One damaged copy is kept, so an older one makes room first. The result is ignored because
    // the move below decides the outcome.
    if (files.fileExists(aside))
        (void)files.removeItem(aside);
    auto moved = files.moveItem(m_path, aside);
    core::log::warning("The section hash list {} cannot be used ({}); {}", m_path, reason,
        moved ? "moved it aside as " + aside : "could not move it aside, so it is not written over");
    HVQDataHooks::current().logSystemEvent("Damaged Section Hash List",
        core::Value::dictionary({ { "Path", core::Value(m_path) }, { "Reason", core::Value(reason) } }));
    // This error is what stops write() and update() before they write. After a successful move the
    // list simply counts as absent.
    if (!moved)
        return moved.error();
    return std::optional<core::Dictionary>();
}

// Exclusion comes last, so a name that is both updated and excluded ends up removed. A list with a
// and b, updated with b and c and excluding a, becomes the new b and c.
core::Dictionary HVQSectionHashList::mergedInto(core::Dictionary list, std::vector<core::Value> const& updatedEntries,
    std::vector<std::string> const& excludedNames)
{
    for (auto const& entry : updatedEntries) {
        // An entry without a string name, or with an empty one, has no key to be stored under and
        // is skipped.
        auto const* name = entry["uniqueFeedName"].asString();
        if (name && !name->empty())
            list.set(*name, entry);
    }
    // One pass for all of them: a long list of names stays linear.
    list.remove(excludedNames);
    return list;
}

core::Result<core::Dictionary> HVQSectionHashList::mergedOnQueue(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    CORE_ON_QUEUE(*queue());
    auto stored = readOnQueue();
    if (!stored)
        return stored.error();
    // A list that is missing or was just moved aside merges as an empty one, so a first update can
    // create the file.
    return mergedInto(std::move(*stored).value_or(core::Dictionary()), updatedEntries, excludedNames);
}

core::Result<void> HVQSectionHashList::writeOnQueue(core::Dictionary const& list) const
{
    CORE_ON_QUEUE(*queue());
    // The list is turned into bytes before the file is touched, so a failure here leaves the
    // previous file in place.
    auto bytes = core::PropertyList::write(core::Value(list), core::PropertyListFormat::Xml);
    if (!bytes)
        return bytes.error();
    return core::writeFileAtomically(m_path, *bytes);
}
