#include "markets/HVQMarketsReusableBannerView.h"

#include "foundation/HVQRuleView.h"

#include "platform/core/Make.h"

void HVQMarketsReusableBannerView::didInit()
{
    HVQChildViewControllerCollectionCell::didInit();
    m_rule = core::make<HVQRuleView>();
    m_rule->setStyle(1);
    m_rule->setColor(gfx::Color::white(0.8));
    addSubview(m_rule);
}

void HVQMarketsReusableBannerView::setRuleInsets(gfx::EdgeInsets insets)
{
    m_ruleInsets = insets;
    setNeedsLayout();
}

void HVQMarketsReusableBannerView::openURL(std::string const& url)
{
    if (auto delegate = m_delegate.lock())
        delegate->marketsBannerViewShouldOpenURL(*this, url);
}

void HVQMarketsReusableBannerView::layoutSubviews()
{
    HVQChildViewControllerCollectionCell::layoutSubviews();
    auto b = bounds();
    double thickness = m_rule->thickness();
    m_rule->setFrame({ m_ruleInsets.left, b.height() - thickness - m_ruleInsets.bottom,
        std::max(0.0, b.width() - m_ruleInsets.left - m_ruleInsets.right), thickness });
    bringSubviewToFront(m_rule.get());
}
