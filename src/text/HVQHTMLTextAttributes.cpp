/*
 * Saves, restores, copies and prints the record of one tag: its range in the text, name and
 * attributes. The constructor and encodeWithCoder must agree on the same four keys. The link flag
 * and address are not written to the archive, though copy() carries them over.
 */
#include "text/HVQHTMLTextAttributes.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

// Archived numbers are signed, range fields are not. Each is checked by itself: -1 and 5 give a
// location of NotFound and a length of 5, where a bare cast would turn -1 into a huge position.
core::Range rangeFromArchivedValues(std::int64_t location, std::int64_t length)
{
    auto checked = [](std::int64_t v) {
        return v < 0 || v > static_cast<std::int64_t>(core::NotFound) ? core::NotFound : static_cast<std::size_t>(v);
    };
    return core::Range { checked(location), checked(length) };
}

HVQHTMLTextAttributes::HVQHTMLTextAttributes(core::KeyedUnarchiver& coder)
    : m_range(rangeFromArchivedValues(coder.decodeInt64("location"), coder.decodeInt64("length")))
    , m_tagName(coder.decodeString("tagName"))
{
    core::Value attributes = coder.decodeValue("tagAttributes");
    // A value of another kind is ignored, leaving the member at its default.
    if (attributes.isDictionary())
        m_tagAttributes = std::move(attributes);
}

void HVQHTMLTextAttributes::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeInt64("location", static_cast<std::int64_t>(m_range.location));
    coder.encodeInt64("length", static_cast<std::int64_t>(m_range.length));
    if (m_tagName)
        coder.encodeString("tagName", *m_tagName);
    if (m_tagAttributes.isDictionary())
        coder.encodeValue("tagAttributes", m_tagAttributes);
}

void HVQHTMLTextAttributes::registerForArchiving()
{
    core::ArchiveClassRegistry::registerClass<HVQHTMLTextAttributes>(std::string(className));
}

std::shared_ptr<HVQHTMLTextAttributes> HVQHTMLTextAttributes::copy() const
{
    // Fields are copied one by one, so a new member must be added here as well.
    auto result = std::make_shared<HVQHTMLTextAttributes>();
    result->m_range = m_range;
    result->m_tagName = m_tagName;
    result->m_tagAttributes = m_tagAttributes;
    result->m_isLink = m_isLink;
    result->m_href = m_href;
    return result;
}

std::string HVQHTMLTextAttributes::description() const
{
    // Doubled braces print as one, so location 4 and length 10 appear as ({4, 10}). Attributes
    // show only as "{...}", without their contents.
    return fmt::format("<HVQHTMLTextAttributes: {}>: {} ({{{}, {}}}) {} {}", static_cast<void const*>(this),
        m_tagName.value_or("(null)"), m_range.location, m_range.length, m_href.value_or(""),
        m_tagAttributes.isDictionary() ? "{...}" : "");
}
