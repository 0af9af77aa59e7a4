/*
 * Restores and saves a list of tag ranges with its link dictionary, reading two archive layouts
 * and writing one. Both reading paths fill the same vector of records, so callers see no
 * difference between them. Encoding uses only the current keys, and a container read from the
 * older layout is therefore saved in the newer one.
 */
#include "text/HVQTextFormatContainer.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "text/HVQHTMLTextAttributes.h"
#include "text/HVQTextRanges.h"

#include <fmt/format.h>

std::optional<std::pair<core::Range, std::optional<std::string>>> legacyRangeEntry(core::Value const& entry)
{
    if (!entry.isDictionary())
        return std::nullopt;
    auto range = unboxRange(entry["range"]);
    if (!range)
        return std::nullopt;
    // A missing or non-string tag leaves the name empty but keeps the entry; only an unusable
    // range rejects it.
    std::optional<std::string> tag;
    if (auto const* text = entry["tag"].asString())
        tag = *text;
    return std::pair { *range, tag };
}

HVQTextFormatContainer::HVQTextFormatContainer(
    std::vector<std::shared_ptr<HVQTagRangeAttribute>> rangeAttributes, core::Value linkDictionary)
    : m_rangeAttributes(std::move(rangeAttributes))
    , m_linkDictionary(std::move(linkDictionary))
{
}

HVQTextFormatContainer::HVQTextFormatContainer(core::KeyedUnarchiver& coder)
{
    // The presence of the older key decides alone: the current key is then not read, and an older
    // value that is no array leaves the list empty.
    if (coder.containsValue(legacyAttributesKey)) {
        core::Value legacy = coder.decodeValue(legacyAttributesKey);
        if (legacy.isArray()) {
            for (auto const& entry : *legacy.asArray()) {
                auto parsed = legacyRangeEntry(entry);
                if (!parsed)
                    continue;
                // Older entries supply only range and name, so the link flag stays false and the
                // href unset.
                auto attribute = std::make_shared<HVQTagRangeAttribute>();
                attribute->setRange(parsed->first);
                attribute->setTagName(parsed->second);
                m_rangeAttributes.push_back(std::move(attribute));
            }
        }
    } else {
        m_rangeAttributes = coder.decodeOwnedObjects<HVQTagRangeAttribute>(attributesKey);
    }
    core::Value links = coder.decodeValue(linkDictionaryKey);
    // Any other kind of value is dropped, and the member keeps its default value.
    if (links.isDictionary())
        m_linkDictionary = std::move(links);
}

void HVQTextFormatContainer::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObjects(attributesKey, m_rangeAttributes);
    coder.encodeValue(linkDictionaryKey, m_linkDictionary);
}

void HVQTextFormatContainer::registerForArchiving()
{
    core::ArchiveClassRegistry::registerClass<HVQTextFormatContainer>(std::string(className));
}

std::string HVQTextFormatContainer::description() const
{
    std::string ranges;
    for (auto const& attribute : m_rangeAttributes)
        ranges += (ranges.empty() ? "" : ", ") + attribute->description();
    return fmt::format("<HVQTextFormatContainer: {}>: rangeAttributes: ({}), \nlinkDictionary: {} entries",
        static_cast<void const*>(this), ranges, m_linkDictionary.size());
}
