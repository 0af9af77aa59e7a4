/*
 * Works out how tall a paid-post row is by adding the top and bottom insets of the row's cell
 * style to the current height of the ad's view, and gives the table the same sum as its row
 * height.
 */
#include "lists/HVQSectionFrontPaidPostItem.h"

#include "ads/HVQAdResponse.h"
#include "ads/HVQAdView.h"
#include "ads/HVQPaidPostAd.h"
#include "lists/HVQTableViewCell.h"

#include "platform/ui/View.h"

gfx::EdgeInsets HVQSectionFrontPaidPostItem::paidPostAdViewInsets()
{
    double m = HVQTableViewCell::horizontalMargin();
    return { 17, m, 15, m };
}

gfx::EdgeInsets HVQSectionFrontPaidPostItem::paidPostAdViewGroupedInsets()
{
    double m = HVQTableViewCell::horizontalMargin();
    return { 13, m, 11, m };
}

float HVQSectionFrontPaidPostItem::paidPostAdHeightForCellStyle(std::int64_t style) const
{
    auto insets = style == groupedCellStyle ? paidPostAdViewGroupedInsets() : paidPostAdViewInsets();
    double ad = 0;
    // The ad, its response and the response's view may each be missing, and then the row shrinks
    // to its insets: 17 + 15 = 32, or 13 + 11 = 24 when grouped.
    if (m_paidPostAd) {
        if (auto const& response = m_paidPostAd->sectionFrontAdResponse(); response && response->adView())
            ad = response->adView()->view().frame().height();
    }
    return static_cast<float>(insets.top + ad + insets.bottom);
}

float HVQSectionFrontPaidPostItem::cellHeightForStyle(std::int64_t style, std::uint64_t, std::uint64_t, float)
{
    return paidPostAdHeightForCellStyle(style);
}
