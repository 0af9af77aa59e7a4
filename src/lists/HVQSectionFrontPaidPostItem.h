#pragma once

#include "lists/HVQSectionFrontItem.h"

#include "platform/gfx/Geometry.h"

#include <memory>
#include <string_view>

class HVQPaidPostAd;

// The row model of a paid post in a table-style section list: as tall as
// its ad's view between the insets of the row's cell style, whatever the
// width.
class HVQSectionFrontPaidPostItem : public HVQSectionFrontItem {
public:
    static constexpr std::string_view reuseIdentifier = "HVQSectionFrontPaidPostItem";
    // The grouping list's paid-post style, which takes the grouped insets.
    static constexpr std::int64_t groupedCellStyle = 18;

    explicit HVQSectionFrontPaidPostItem(std::shared_ptr<HVQPaidPostAd> paidPostAd = nullptr)
        : m_paidPostAd(std::move(paidPostAd))
    {
    }

    std::shared_ptr<HVQPaidPostAd> const& paidPostAd() const { return m_paidPostAd; }
    void setPaidPostAd(std::shared_ptr<HVQPaidPostAd> ad) { m_paidPostAd = std::move(ad); }

    // 17 above and 15 below the ad, the rows' horizontal margin at the sides.
    static gfx::EdgeInsets paidPostAdViewInsets();
    // 13 above and 11 below, in a group.
    static gfx::EdgeInsets paidPostAdViewGroupedInsets();

    // Top inset + the ad view's height + bottom inset; the ad counts 0 until
    // it has loaded.
    float paidPostAdHeightForCellStyle(std::int64_t style) const;
    // Measured from the ad on every call: the ad may load after the row was
    // first measured, so nothing is cached.
    using HVQSectionFrontItem::cellHeightForStyle;
    float cellHeightForStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width) override;

private:
    std::shared_ptr<HVQPaidPostAd> m_paidPostAd;
};
