/*
 * Keeps the names in insertion order in a plain vector and archives them beside the key.
 * Uniqueness is enforced only by addExcludedFilename; the constructors and setExcludedItems take a
 * list as it comes.
 */
#include "data/HVQExclusionList.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <algorithm>

HVQExclusionList::HVQExclusionList(std::string key, std::vector<std::string> excludedItems)
    : m_key(std::move(key))
    , m_excludedItems(std::move(excludedItems))
{
}

HVQExclusionList::HVQExclusionList(core::KeyedUnarchiver& coder)
    : m_key(coder.decodeString(HVQExclusionListKeyKey).value_or(std::string()))
    , m_excludedItems(coder.decodeStrings(HVQExclusionListExcludedItemsKey))
{
}

void HVQExclusionList::registerForArchiving()
{
    core::ArchiveClassRegistry::registerClass<HVQExclusionList>(std::string(className));
}

void HVQExclusionList::addExcludedFilename(std::string_view fileName)
{
    if (fileName.empty() || containsFilename(fileName))
        return;
    m_excludedItems.emplace_back(fileName);
}

bool HVQExclusionList::containsFilename(std::string_view fileName) const
{
    // A linear, case-sensitive match of the whole name: "a.jpg" finds neither "A.jpg" nor
    // "img/a.jpg".
    return std::find(m_excludedItems.begin(), m_excludedItems.end(), fileName) != m_excludedItems.end();
}

void HVQExclusionList::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Both keys must stay the ones the decoding constructor reads, or the values come back empty.
    coder.encodeStrings(HVQExclusionListExcludedItemsKey, m_excludedItems);
    coder.encodeString(HVQExclusionListKeyKey, m_key);
}
