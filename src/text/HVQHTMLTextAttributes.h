#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Range.h"
#include "platform/core/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

// One tag range of an article body's plain text: the element's name and the
// UTF-16 range of the text it covers. A plain value holder; records are
// shared by reference, so changing one's range changes it in every list
// that holds it.
class HVQHTMLTextAttributes : public core::Coding {
public:
    static constexpr std::string_view className = "HVQHTMLTextAttributes";

    HVQHTMLTextAttributes() = default;
    explicit HVQHTMLTextAttributes(core::KeyedUnarchiver&);

    core::Range range() const { return m_range; }
    void setRange(core::Range range) { m_range = range; }
    std::optional<std::string> const& tagName() const { return m_tagName; }
    void setTagName(std::optional<std::string> name) { m_tagName = std::move(name); }
    // A dictionary, or null.
    core::Value const& tagAttributes() const { return m_tagAttributes; }
    void setTagAttributes(core::Value attributes) { m_tagAttributes = std::move(attributes); }
    bool isLink() const { return m_isLink; }
    void setIsLink(bool isLink) { m_isLink = isLink; }
    std::optional<std::string> const& href() const { return m_href; }
    void setHref(std::optional<std::string> href) { m_href = std::move(href); }

    // Always a plain HVQHTMLTextAttributes, whatever the receiver's class.
    std::shared_ptr<HVQHTMLTextAttributes> copy() const;
    std::string description() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    static void registerForArchiving();

private:
    core::Range m_range;
    std::optional<std::string> m_tagName;
    core::Value m_tagAttributes;
    bool m_isLink = false;
    std::optional<std::string> m_href;
};

// Archived locations and lengths come from disk: a value outside 0...NotFound
// reads as NotFound, so the record is skipped instead of overflowing.
core::Range rangeFromArchivedValues(std::int64_t location, std::int64_t length);
