#include "ads/HVQSponsoredArticleHeaderView.h"

#include <cmath>

HVQSponsoredArticleHeaderView::HVQSponsoredArticleHeaderView(double width)
    : ui::View(gfx::Rect { 0, 0, width, 0 })
{
}

void HVQSponsoredArticleHeaderView::setSponsorTextAdView(std::shared_ptr<ui::View> view)
{
    if (view == m_sponsorTextAdView)
        return;
    if (m_sponsorTextAdView)
        m_sponsorTextAdView->removeFromSuperview();
    m_sponsorTextAdView = std::move(view);
    if (m_sponsorTextAdView)
        addSubview(m_sponsorTextAdView);
    auto f = frame();
    setFrame({ f.minX(), f.minY(), f.width(), sizeThatFits({ f.width(), 0 }).height });
    setNeedsLayout();
}

gfx::Size HVQSponsoredArticleHeaderView::sizeThatFits(gfx::Size size) const
{
    return { size.width, m_sponsorTextAdView ? m_sponsorTextAdView->frame().height() : 0 };
}

void HVQSponsoredArticleHeaderView::layoutSubviews()
{
    if (!m_sponsorTextAdView)
        return;
    auto ad = m_sponsorTextAdView->frame();
    m_sponsorTextAdView->setFrame({ std::floor((bounds().width() - ad.width()) / 2), 0, ad.width(), ad.height() });
}
