#pragma once

#include "foundation/HVQChildViewControllerCollectionCell.h"

#include "platform/gfx/Geometry.h"

#include <string>

// A paid post in a front: hosts the paid post's ad view controller inside
// fixed insets.
class HVQCollectionViewPaidPostCell : public HVQChildViewControllerCollectionCell {
public:
    using HVQChildViewControllerCollectionCell::HVQChildViewControllerCollectionCell;

    // 16 points on every side.
    static gfx::EdgeInsets paidPostInsets() { return { 16, 16, 16, 16 }; }

    std::string const& adIdentifier() const { return m_adIdentifier; }
    void setAdIdentifier(std::string identifier) { m_adIdentifier = std::move(identifier); }
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::string m_adIdentifier;
};
