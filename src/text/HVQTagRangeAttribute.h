/*
 * Describes one tagged stretch of text by an optional name, a range, a link flag and an optional
 * href. The setters are independent of each other, so giving an href does not turn the link flag
 * on. Encoding and the unarchiving constructor are the two halves of its archive form, filed under
 * className.
 */
#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Range.h"

#include <optional>
#include <string>
#include <string_view>

// The lean tag range of the text-format parser and of older archives: no
// tag attributes, not copyable as a record.
class HVQTagRangeAttribute : public core::Coding {
public:
    static constexpr std::string_view className = "HVQTagRangeAttribute";

    HVQTagRangeAttribute() = default;
    explicit HVQTagRangeAttribute(core::KeyedUnarchiver&);

    std::optional<std::string> const& tagName() const { return m_tagName; }
    void setTagName(std::optional<std::string> name) { m_tagName = std::move(name); }
    core::Range range() const { return m_range; }
    void setRange(core::Range range) { m_range = range; }
    bool isLink() const { return m_isLink; }
    void setIsLink(bool isLink) { m_isLink = isLink; }
    std::optional<std::string> const& href() const { return m_href; }
    void setHref(std::optional<std::string> href) { m_href = std::move(href); }

    std::string description() const;

    std::string_view archiveClassName() const override { return className; }
    void encodeWithCoder(core::KeyedArchiver&) const override;
    static void registerForArchiving();

private:
    std::optional<std::string> m_tagName;
    core::Range m_range;
    // Stays false for a record that is only given a name and a range.
    bool m_isLink = false;
    std::optional<std::string> m_href;
};
