/*
 * Answers what a list row derives from its stored values: the upper-case kicker, the relative
 * timestamp, the picture size and the row height. Of these only the height is stored back once
 * worked out.
 */
#include "lists/HVQSectionFrontItem.h"

#include "lists/HVQTableViewGroupCell.h"
#include "model/HVQImage.h"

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

gfx::Size HVQSectionFrontItem::imageSize() const
{
    auto image = this->image();
    if (!image)
        return {};
    // Each missing number becomes 0 by itself: a width of 300 with no height gives 300 by 0.
    return { image->width().value_or(0), image->height().value_or(0) };
}

float HVQSectionFrontItem::cellHeightForStyle(
    std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width)
{
    // After a change of text or width, uncacheCellHeight() has to come first, or the old height is
    // returned here.
    if (m_cellHeight != -1)
        return m_cellHeight;
    // Grouping styles are measured in their group; the others as plain rows.
    m_cellHeight = HVQTableViewCell::isGroupingCellStyle(style)
        ? HVQTableViewGroupCell::heightForSectionFrontItem(*this, style, groupType, groupStatus, width)
        : HVQTableViewCell::heightForSectionFrontItem(*this, style, width);
    return m_cellHeight;
}
