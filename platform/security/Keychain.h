#pragma once

#include "platform/security/SecurityError.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace security {

// Attribute values as the platform spells them.
inline constexpr std::string_view KeychainClassGenericPassword = "genp";
inline constexpr std::string_view KeychainAccessibleAfterFirstUnlock = "ck";
inline constexpr std::string_view KeychainAccessibleWhenUnlocked = "ak";

// A query or an item's attributes; an absent field matches anything (in a
// query) or stays as it is (in update's changes).
struct KeychainAttributes {
    std::string itemClass { KeychainClassGenericPassword };
    std::optional<std::string> service;
    std::optional<std::string> account; // bytes, as the platform keeps them
    std::optional<std::string> accessGroup;
    std::optional<std::string> accessible;
    std::optional<std::string> valueData;
};

// Generic-password items, kept in one file store of mode 0600 in the
// container. Like the platform's keychain, an instance sees only the access
// groups its process is entitled to; the first group is where items without
// a group go. A second instance with other groups over the same store plays a
// sibling app of the same maker.
class Keychain {
public:
    // The process's keychain, over the container's store, with the access
    // groups set by setAccessGroups (at first the one group "default").
    static Keychain& standard();
    static void resetForTesting();

    explicit Keychain(std::vector<std::string> accessGroups, std::string storePath = {});

    void setAccessGroups(std::vector<std::string> groups);
    std::vector<std::string> accessGroups() const;
    std::string const& storePath() const { return m_storePath; }

    // Adds one item; the same class, group, service and account already
    // there gives DuplicateItem, a group outside the entitled ones
    // MissingEntitlement.
    OSStatus add(KeychainAttributes const& item);
    // The data of the first matching item.
    std::pair<OSStatus, std::optional<std::string>> copyMatching(KeychainAttributes const& query) const;
    // Changes every matching item.
    OSStatus update(KeychainAttributes const& query, KeychainAttributes const& changes);
    // Deletes every matching item.
    OSStatus remove(KeychainAttributes const& query);

    // The store's default place in the container.
    static std::string defaultStorePath();

private:
    struct Item {
        std::string service;
        std::string account;
        std::string accessGroup;
        std::string accessible;
        std::string data;
    };
    bool permits(std::string const& group) const;
    bool matches(Item const&, KeychainAttributes const& query) const;
    std::optional<std::vector<Item>> load() const;
    OSStatus save(std::vector<Item> const&) const;

    std::string m_storePath;
    mutable std::mutex m_groupsMutex; // guards m_accessGroups only
    std::vector<std::string> m_accessGroups;
};

}
