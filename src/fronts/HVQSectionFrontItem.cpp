/*
 * Derives a row's kicker and relative time when they are asked for, and passes a missing stored
 * value through as none.
 */
#include "fronts/HVQSectionFrontItem.h"

#include "platform/core/Strings.h"
#include "text/HVQRelativeTimestampFormatter.h"

std::optional<std::string> HVQSectionFrontItem::kickerText() const
{
    if (!m_kickerText)
        return std::nullopt;
    return core::uppercased(*m_kickerText);
}

std::optional<std::string> HVQSectionFrontItem::timestampText() const
{
    if (!m_lastUpdatedDate)
        return std::nullopt;
    return HVQRelativeTimestampFormatter::pastRelativeTimestampStringFromDate(m_lastUpdatedDate);
}
