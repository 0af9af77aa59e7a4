#pragma once

#include "platform/core/Coding.h"

#include <string>
#include <string_view>
#include <vector>

namespace core {
class KeyedArchiver;
class KeyedUnarchiver;
}

inline constexpr std::string_view HVQExclusionListExcludedItemsKey = "HVQExclusionListExcludedItemsKey";
inline constexpr std::string_view HVQExclusionListKeyKey = "HVQExclusionListKeyKey";

// A named set of image file names that one feature keeps in the image folder
// outside the sections; the feature's class name is the key.
class HVQExclusionList : public core::Coding {
public:
    static constexpr std::string_view className = "HVQExclusionList";

    HVQExclusionList() = default;
    HVQExclusionList(std::string key, std::vector<std::string> excludedItems);
    // Takes both values as they were written; values of another type read as absent.
    explicit HVQExclusionList(core::KeyedUnarchiver&);

    static void registerForArchiving();

    std::string const& key() const { return m_key; }
    void setKey(std::string key) { m_key = std::move(key); }
    std::vector<std::string> const& excludedItems() const { return m_excludedItems; }
    void setExcludedItems(std::vector<std::string> items) { m_excludedItems = std::move(items); }

    // An empty name (a media item without URL) or one already present is ignored.
    void addExcludedFilename(std::string_view fileName);
    bool containsFilename(std::string_view fileName) const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

private:
    std::string m_key;
    std::vector<std::string> m_excludedItems;
};
