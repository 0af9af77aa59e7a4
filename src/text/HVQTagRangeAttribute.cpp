/*
 * Writes a tag name and its text range to a keyed archive and reads them back under the same three
 * keys, so a key changed on one side must change on the other.
 */
#include "text/HVQTagRangeAttribute.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "text/HVQHTMLTextAttributes.h"

#include <fmt/format.h>

HVQTagRangeAttribute::HVQTagRangeAttribute(core::KeyedUnarchiver& coder)
    : m_tagName(coder.decodeString("tagName"))
    , m_range(rangeFromArchivedValues(coder.decodeInt64("location"), coder.decodeInt64("length")))
{
}

void HVQTagRangeAttribute::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeInt64("location", static_cast<std::int64_t>(m_range.location));
    coder.encodeInt64("length", static_cast<std::int64_t>(m_range.length));
    // A missing name writes no key at all.
    if (m_tagName)
        coder.encodeString("tagName", *m_tagName);
}

void HVQTagRangeAttribute::registerForArchiving()
{
    core::ArchiveClassRegistry::registerClass<HVQTagRangeAttribute>(std::string(className));
}

std::string HVQTagRangeAttribute::description() const
{
    // Doubled braces print as single ones, so location 3 and length 5 end the text with ({3, 5}).
    return fmt::format("<HVQTagRangeAttribute: {}>: {} ({{{}, {}}})", static_cast<void const*>(this),
        m_tagName.value_or("(null)"), m_range.location, m_range.length);
}
