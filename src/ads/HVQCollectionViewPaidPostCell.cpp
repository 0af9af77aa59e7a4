#include "ads/HVQCollectionViewPaidPostCell.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQPaidPostAd.h"

double HVQCollectionViewPaidPostCell::heightForPaidPost(HVQPaidPostAd const& post, bool correctingOrphanRow)
{
    double height = 0;
    if (correctingOrphanRow)
        height = 230;
    else if (auto response = post.sectionFrontAdResponse(); response && response->originalRequest())
        height = response->originalRequest()->adSize().height;
    auto insets = paidPostInsets();
    return insets.top + height + insets.bottom;
}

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
