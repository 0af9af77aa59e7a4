#include "ads/HVQCollectionViewPaidPostCell.h"

void HVQCollectionViewPaidPostCell::layoutSubviews()
{
    HVQChildViewControllerCollectionCell::layoutSubviews();
    if (auto const& child = childViewController()) {
        auto insets = paidPostInsets();
        auto b = bounds();
        child->view()->setFrame({ insets.left, insets.top, std::max(0.0, b.width() - insets.left - insets.right),
            std::max(0.0, b.height() - insets.top - insets.bottom) });
    }
}

void HVQCollectionViewPaidPostCell::prepareForReuse()
{
    HVQChildViewControllerCollectionCell::prepareForReuse();
    m_adIdentifier.clear();
}
