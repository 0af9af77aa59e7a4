#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Value.h"
#include "text/HVQTagRangeAttribute.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The tag ranges of a body with its link dictionary ("%ld" of a link's start
// location to the URL string). Made only from its parts.
class HVQTextFormatContainer : public core::Coding {
public:
    static constexpr std::string_view className = "HVQTextFormatContainer";
    static constexpr std::string_view attributesKey = "HVQTextAttributesContainerKeyAttributes";
    static constexpr std::string_view linkDictionaryKey = "HVQTextAttributesContainerKeyLinkDictionary";
    // Older archives kept the ranges as dictionaries under this key.
    static constexpr std::string_view legacyAttributesKey = "attributes";

    HVQTextFormatContainer(
        std::vector<std::shared_ptr<HVQTagRangeAttribute>> rangeAttributes, core::Value linkDictionary);
    explicit HVQTextFormatContainer(core::KeyedUnarchiver&);

    std::vector<std::shared_ptr<HVQTagRangeAttribute>> const& rangeAttributes() const { return m_rangeAttributes; }
    void setRangeAttributes(std::vector<std::shared_ptr<HVQTagRangeAttribute>> v) { m_rangeAttributes = std::move(v); }
    core::Value const& linkDictionary() const { return m_linkDictionary; }
    void setLinkDictionary(core::Value v) { m_linkDictionary = std::move(v); }

    std::string description() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    static void registerForArchiving();

private:
    std::vector<std::shared_ptr<HVQTagRangeAttribute>> m_rangeAttributes;
    core::Value m_linkDictionary;
};

// One entry of the older archives: a dictionary with "range", a boxed range
// (see unboxRange), and "tag". An entry whose range is no boxed range gives
// nothing.
std::optional<std::pair<core::Range, std::optional<std::string>>> legacyRangeEntry(core::Value const& entry);
