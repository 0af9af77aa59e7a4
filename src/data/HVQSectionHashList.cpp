#include "data/HVQSectionHashList.h"

#include "data/HVQDataHooks.h"

#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"

HVQSectionHashList::HVQSectionHashList(std::string path)
    : m_path(std::move(path))
{
}

std::shared_ptr<core::DispatchQueue> HVQSectionHashList::queue()
{
    static auto queue = core::DispatchQueue::make("com.hovaquin.sectionHashListQueue");
    return queue;
}

std::optional<core::Dictionary> HVQSectionHashList::read() const
{
    std::optional<core::Dictionary> result;
    queue()->sync([&] { result = readOnQueue(); });
    return result;
}

core::Dictionary HVQSectionHashList::merged(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    core::Dictionary result;
    queue()->sync([&] { result = mergedOnQueue(updatedEntries, excludedNames); });
    return result;
}

core::Result<void> HVQSectionHashList::write(core::Dictionary const& list) const
{
    core::Result<void> result;
    queue()->sync([&] { result = writeOnQueue(list); });
    return result;
}

core::Result<void> HVQSectionHashList::update(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    core::Result<void> result;
    queue()->sync([&] { result = writeOnQueue(mergedOnQueue(updatedEntries, excludedNames)); });
    return result;
}

bool HVQSectionHashList::remove() const
{
    bool removed = false;
    queue()->sync([&] {
        auto& files = core::FileManager::defaultManager();
        removed = files.fileExists(m_path) && files.removeItem(m_path).ok();
    });
    return removed;
}

std::optional<core::Dictionary> HVQSectionHashList::readOnQueue() const
{
    auto& files = core::FileManager::defaultManager();
    if (!files.fileExists(m_path))
        return std::nullopt;
    auto bytes = files.contentsAtPath(m_path);
    if (!bytes)
        return std::nullopt;
    auto list = core::PropertyList::read(*bytes);
    if (list && list->isDictionary())
        return *list->asDictionary();

    // Keep the damaged copy for a look later, out of the way of the next write.
    std::string reason = list ? std::string("its root is not a dictionary") : list.error().localizedDescription();
    std::string aside = m_path + ".damaged";
    (void)files.removeItem(aside);
    bool moved = files.moveItem(m_path, aside).ok();
    core::log::warning("The section hash list {} is damaged ({}); {}", m_path, reason,
        moved ? "moved it aside" : "could not move it aside");
    HVQDataHooks::current().logSystemEvent("Damaged Section Hash List",
        core::Value::dictionary({ { "Path", core::Value(m_path) }, { "Reason", core::Value(reason) } }));
    return std::nullopt;
}

core::Dictionary HVQSectionHashList::mergedOnQueue(
    std::vector<core::Value> const& updatedEntries, std::vector<std::string> const& excludedNames) const
{
    core::Dictionary list = readOnQueue().value_or(core::Dictionary());
    for (auto const& entry : updatedEntries) {
        auto const* name = entry["uniqueFeedName"].asString();
        if (name && !name->empty())
            list.set(*name, entry);
    }
    // One pass for all of them: a long list of names stays linear.
    list.remove(excludedNames);
    return list;
}

core::Result<void> HVQSectionHashList::writeOnQueue(core::Dictionary const& list) const
{
    auto bytes = core::PropertyList::write(core::Value(list), core::PropertyListFormat::Xml);
    if (!bytes) {
        core::log::warning("Could not write the section hash list: {}", bytes.error().localizedDescription());
        return bytes.error();
    }
    auto written = core::writeFileAtomically(m_path, *bytes);
    if (!written)
        core::log::warning("Could not write the section hash list: {}", written.error().localizedDescription());
    return written;
}
