#pragma once

#include "foundation/HVQChildViewControllerCollectionCell.h"

#include "platform/gfx/Geometry.h"

#include <string>

class HVQPaidPostAd;

// A paid post in a front: hosts the paid post's ad view controller inside
// fixed insets.
class HVQCollectionViewPaidPostCell : public HVQChildViewControllerCollectionCell {
public:
    using HVQChildViewControllerCollectionCell::HVQChildViewControllerCollectionCell;

    // 16 points on every side.
    static gfx::EdgeInsets paidPostInsets() { return { 16, 16, 16, 16 }; }
    // The cell's height: the ad's requested height inside the insets, or a
    // fixed 230 when the row is corrected for an orphan.
    static double heightForPaidPost(HVQPaidPostAd const& post, bool correctingOrphanRow);

    std::string const& adIdentifier() const { return m_adIdentifier; }
    void setAdIdentifier(std::string identifier) { m_adIdentifier = std::move(identifier); }
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::string m_adIdentifier;
};
