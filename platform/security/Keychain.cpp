/*
 * Keeps password items in one file without a cache: an operation loads the whole list, works on it
 * in memory and, if it changed something, writes the whole list back. The file is a marker line
 * followed by items of five length-prefixed fields. storeMutex() covers that whole cycle, while
 * m_groupsMutex guards only the list of entitled groups, which matches() consults for each item.
 * Where both are held, storeMutex() is taken first; keep that order, since the reverse could
 * deadlock.
 */
#include "platform/security/Keychain.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace security {

namespace {

    // All stores of the process are read and written under one lock, so two
    // instances over the same file never interleave a read-modify-write.
    std::mutex& storeMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    constexpr std::string_view magic = "HVQKEYCHAIN1\n";

    // Writes the length as four bytes, highest first, then the raw field. A length of 300 is 0x12C
    // and goes out as 00 00 01 2C. With the length in front, a field may hold any bytes, including
    // NUL and newline.
    void putField(std::string& out, std::string const& field)
    {
        auto size = static_cast<std::uint32_t>(field.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((size >> shift) & 0xFF));
        out += field;
    }

    // Takes one field off the front of in and advances it, so successive calls walk through the
    // store. After a false result in may already have lost its length bytes, so the caller must
    // stop there.
    bool getField(std::string_view& in, std::string& field)
    {
        if (in.size() < 4)
            return false;
        std::uint32_t size = 0;
        // The unsigned cast matters: a byte such as 0x80 would otherwise be sign-extended and set
        // all the higher bits. The bytes 00 00 01 2C build up as 0, 0, 1 and then 256 + 44 = 300.
        for (int i = 0; i < 4; ++i)
            size = (size << 8) | static_cast<unsigned char>(in[i]);
        in.remove_prefix(4);
        // Checked before the copy: a length of 300 with 10 bytes left means a cut-off or corrupt
        // store, not a short field.
        if (size > in.size())
            return false;
        field.assign(in.data(), size);
        in.remove_prefix(size);
        return true;
    }

    std::string defaultGroupName() { return "default"; }

    std::unique_ptr<Keychain>& standardInstance()
    {
        static std::unique_ptr<Keychain> instance;
        return instance;
    }

    std::mutex& standardMutex()
    {
        static std::mutex mutex;
        return mutex;
    }

}

std::string Keychain::defaultStorePath() { return core::Container::home() + "/Library/Keychains/keychain.db"; }

Keychain& Keychain::standard()
{
    std::lock_guard lock(standardMutex());
    auto& instance = standardInstance();
    if (!instance)
        instance = std::make_unique<Keychain>(std::vector<std::string> { defaultGroupName() });
    return *instance;
}

void Keychain::resetForTesting()
{
    // The instance is destroyed here, so references handed out earlier by standard() must no
    // longer be used; the next call to standard() builds a new one with the default group.
    std::lock_guard lock(standardMutex());
    standardInstance().reset();
}

Keychain::Keychain(std::vector<std::string> accessGroups, std::string storePath)
    : m_storePath(storePath.empty() ? defaultStorePath() : std::move(storePath))
    , m_accessGroups(std::move(accessGroups))
{
}

void Keychain::setAccessGroups(std::vector<std::string> groups)
{
    std::lock_guard lock(m_groupsMutex);
    m_accessGroups = std::move(groups);
}

std::vector<std::string> Keychain::accessGroups() const
{
    // Returns a copy made under the lock, so the caller can go through it while another thread
    // replaces the groups.
    std::lock_guard lock(m_groupsMutex);
    return m_accessGroups;
}

bool Keychain::permits(std::string const& group) const
{
    std::lock_guard lock(m_groupsMutex);
    return std::find(m_accessGroups.begin(), m_accessGroups.end(), group) != m_accessGroups.end();
}

bool Keychain::matches(Item const& item, KeychainAttributes const& query) const
{
    // The entitlement check comes first, so an item of a foreign group looks just like an absent
    // one to reading, updating and removing. After that only group, service and account narrow the
    // match.
    if (!permits(item.accessGroup))
        return false;
    if (query.accessGroup && *query.accessGroup != item.accessGroup)
        return false;
    if (query.service && *query.service != item.service)
        return false;
    if (query.account && *query.account != item.account)
        return false;
    return true;
}

// Distinguishes three outcomes: a missing file is an empty store, an unreadable one gives nullopt
// so that callers stop before saving, and a damaged one is set aside and reported as empty.
std::optional<std::vector<Keychain::Item>> Keychain::load() const
{
    std::vector<Item> items;
    if (!core::FileManager::defaultManager().fileExists(m_storePath))
        return items;
    auto bytes = core::readFile(m_storePath);
    if (!bytes) {
        // Unreadable is not empty: writing now would lose the items.
        core::log::error("keychain: could not read {}: {}", m_storePath, bytes.error().localizedDescription());
        return std::nullopt;
    }

    std::string_view in(*bytes);
    // A file shorter than the marker compares unequal too, so a zero-byte file counts as damaged,
    // while one holding just the marker is a valid store without items.
    bool damaged = in.substr(0, magic.size()) != magic;
    if (!damaged) {
        in.remove_prefix(magic.size());
        while (!in.empty()) {
            Item item;
            // The order of the fields must be the same as in save(); nothing in the file names
            // them, so a change on one side would silently swap values.
            if (!getField(in, item.service) || !getField(in, item.account) || !getField(in, item.accessGroup)
                || !getField(in, item.accessible) || !getField(in, item.data)) {
                damaged = true;
                break;
            }
            items.push_back(std::move(item));
        }
    }
    if (damaged) {
        // Keep the damaged file for inspection instead of overwriting it with
        // the next change.
        std::string aside = m_storePath + ".damaged";
        ::rename(m_storePath.c_str(), aside.c_str());
        core::log::error("keychain: the store {} is damaged; moved it to {}", m_storePath, aside);
        // Items read before the damage are dropped as well, so callers never work on part of a
        // store.
        items.clear();
    }
    return items;
}

OSStatus Keychain::save(std::vector<Item> const& items) const
{
    // Rebuilds the complete file from the list, so whatever is absent from items is gone from the
    // store. Callers hold storeMutex() from load() up to here.
    std::string bytes(magic);
    for (auto const& item : items) {
        putField(bytes, item.service);
        putField(bytes, item.account);
        putField(bytes, item.accessGroup);
        putField(bytes, item.accessible);
        putField(bytes, item.data);
    }
    auto folder = m_storePath.substr(0, m_storePath.rfind('/'));
    if (auto made = core::FileManager::defaultManager().createDirectory(folder, true); made)
        (void)core::FileManager::defaultManager().setPosixPermissions(folder, 0700);
    // Mode 0600 from the start: the temporary file is private before the
    // secrets go into it.
    auto written = core::writeFileAtomically(m_storePath, bytes, 0600);
    if (!written) {
        core::log::error("keychain: could not write {}: {}", m_storePath, written.error().localizedDescription());
        return SecStatus::IO;
    }
    return SecStatus::Success;
}

OSStatus Keychain::add(KeychainAttributes const& attributes)
{
    if (attributes.itemClass != KeychainClassGenericPassword)
        return SecStatus::Param;
    std::string group;
    if (attributes.accessGroup) {
        group = *attributes.accessGroup;
    } else {
        // This lock must end with the block, because permits() below locks the same mutex, which
        // is not recursive.
        std::lock_guard lock(m_groupsMutex);
        if (m_accessGroups.empty())
            return SecStatus::MissingEntitlement;
        group = m_accessGroups.front();
    }
    if (!permits(group))
        return SecStatus::MissingEntitlement;

    Item item { attributes.service.value_or(""), attributes.account.value_or(""), group,
        attributes.accessible.value_or(std::string(KeychainAccessibleWhenUnlocked)),
        attributes.valueData.value_or("") };

    // Held from load() through save(); released in between, another thread's added item could be
    // overwritten by this older list.
    std::lock_guard lock(storeMutex());
    auto loaded = load();
    if (!loaded)
        return SecStatus::IO;
    auto& items = *loaded;
    // Group, service and account identify an item. The data and the accessible value do not count,
    // so storing a new password under the same names needs update().
    for (auto const& existing : items)
        if (existing.accessGroup == item.accessGroup && existing.service == item.service
            && existing.account == item.account)
            return SecStatus::DuplicateItem;
    items.push_back(std::move(item));
    return save(items);
}

std::pair<OSStatus, std::optional<std::string>> Keychain::copyMatching(KeychainAttributes const& query) const
{
    if (query.itemClass != KeychainClassGenericPassword)
        return { SecStatus::Param, std::nullopt };
    // Reading needs the lock too, since load() may rename a damaged file.
    std::lock_guard lock(storeMutex());
    auto loaded = load();
    if (!loaded)
        return { SecStatus::IO, std::nullopt };
    // Items are tried in file order, and add() appends, so the earliest added of several matches
    // is returned. Moving the data out touches only the loaded copy.
    for (auto& item : *loaded)
        if (matches(item, query))
            return { SecStatus::Success, std::move(item.data) };
    return { SecStatus::ItemNotFound, std::nullopt };
}

OSStatus Keychain::update(KeychainAttributes const& query, KeychainAttributes const& changes)
{
    if (query.itemClass != KeychainClassGenericPassword)
        return SecStatus::Param;
    // Checked before anything is loaded: an item may not be moved into a group that this instance
    // could not see afterwards.
    if (changes.accessGroup && !permits(*changes.accessGroup))
        return SecStatus::MissingEntitlement;
    std::lock_guard lock(storeMutex());
    auto loaded = load();
    if (!loaded)
        return SecStatus::IO;
    auto& items = *loaded;
    bool found = false;
    // The edits stay in memory until save(), so the duplicate check further down can still reject
    // them all. With accounts "a" and "b" under one service and group, a query by service that
    // sets the account to "c" makes both items the same; DuplicateItem is returned and the file
    // keeps "a" and "b".
    for (auto& item : items) {
        if (!matches(item, query))
            continue;
        found = true;
        if (changes.service)
            item.service = *changes.service;
        if (changes.account)
            item.account = *changes.account;
        if (changes.accessGroup)
            item.accessGroup = *changes.accessGroup;
        if (changes.accessible)
            item.accessible = *changes.accessible;
        if (changes.valueData)
            item.data = *changes.valueData;
    }
    if (!found)
        return SecStatus::ItemNotFound;
    // A change of names must not make two items the same item.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            if (items[i].accessGroup == items[j].accessGroup && items[i].service == items[j].service
                && items[i].account == items[j].account)
                return SecStatus::DuplicateItem;
    return save(items);
}

OSStatus Keychain::remove(KeychainAttributes const& query)
{
    if (query.itemClass != KeychainClassGenericPassword)
        return SecStatus::Param;
    std::lock_guard lock(storeMutex());
    auto loaded = load();
    if (!loaded)
        return SecStatus::IO;
    auto& items = *loaded;
    // remove_if moves the kept items to the front in their old order and returns the new end; if
    // that is still items.end(), nothing matched and the file is not rewritten.
    auto end = std::remove_if(items.begin(), items.end(), [&](Item const& item) { return matches(item, query); });
    if (end == items.end())
        return SecStatus::ItemNotFound;
    items.erase(end, items.end());
    return save(items);
}

}
