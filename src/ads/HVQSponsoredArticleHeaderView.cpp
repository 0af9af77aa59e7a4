/*
 * Places a sponsor's ad view above a hairline rule and derives the header's height from where that
 * rule falls. didInit must follow construction, since it sets the height and creates the rule.
 */
#include "ads/HVQSponsoredArticleHeaderView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"

#include "platform/core/Make.h"

HVQSponsoredArticleHeaderView::HVQSponsoredArticleHeaderView(double width)
    : ui::View(gfx::Rect { 0, 0, width, 0 })
{
}

void HVQSponsoredArticleHeaderView::didInit()
{
    auto f = frame();
    setFrame({ f.minX(), f.minY(), f.width(), expectedHeight() });
    m_ruleView = core::make<ui::View>();
    m_ruleView->setBackgroundColor(hvqcolor::gray144Color());
    addSubview(m_ruleView);
}

// pixelHeight() is taken once per process: a later change of scale keeps it.
double HVQSponsoredArticleHeaderView::hairlineHeight() { return pixelHeight(); }

void HVQSponsoredArticleHeaderView::setSponsorTextAdView(std::shared_ptr<ui::View> view)
{
    // Setting the same view again must not remove and re-add it.
    if (view == m_sponsorTextAdView)
        return;
    if (m_sponsorTextAdView)
        m_sponsorTextAdView->removeFromSuperview();
    m_sponsorTextAdView = std::move(view);
    if (m_sponsorTextAdView)
        addSubview(m_sponsorTextAdView);
    setNeedsLayout();
}

double HVQSponsoredArticleHeaderView::ruleYOrigin() const
{
    if (!isiPhoneUserInterface())
        return 27;
    // An ad ending at 25 puts the rule at 27, the same as with no ad.
    return 2 + (m_sponsorTextAdView ? m_sponsorTextAdView->frame().maxY() : 25);
}

double HVQSponsoredArticleHeaderView::expectedHeight() const
{
    // On the tablet this is 27 + 30 = 57 plus the hairline.
    return ruleYOrigin() + hairlineHeight() + (isiPhoneUserInterface() ? 0 : 30);
}

void HVQSponsoredArticleHeaderView::layoutSubviews()
{
    // The ad is placed before the rule, because on the phone ruleYOrigin() reads the ad's new
    // bottom edge.
    if (isiPhoneUserInterface() && m_sponsorTextAdView) {
        auto const ad = m_sponsorTextAdView->frame();
        m_sponsorTextAdView->setFrame({ 14, 0, bounds().width() - 14, ad.height() });
    }
    if (m_ruleView)
        m_ruleView->setFrame({ bounds().minX(), ruleYOrigin(), bounds().width(), hairlineHeight() });
}
