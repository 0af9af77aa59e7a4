#include "markets/HVQMarketsReusableBannerView.h"

#include "config/HVQRouter.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/GestureRecognizer.h"

void HVQMarketsReusableBannerView::didInit()
{
    HVQChildViewControllerCollectionCell::didInit();
    m_bottomRule = core::make<ui::View>(gfx::Rect {});
    m_bottomRule->setBackgroundColor(hvqcolor::gray204Color());
    m_bottomRule->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    addSubview(m_bottomRule);
    std::weak_ptr<HVQMarketsReusableBannerView> weak
        = std::static_pointer_cast<HVQMarketsReusableBannerView>(shared_from_this());
    addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& recognizer) {
        if (auto banner = weak.lock())
            banner->handleTap(recognizer);
    }));
}

void HVQMarketsReusableBannerView::setRuleInsets(gfx::EdgeInsets insets)
{
    m_ruleInsets = insets;
    setNeedsLayout();
}

std::string HVQMarketsReusableBannerView::marketsPageURL()
{
    return HVQRouter::webSiteBaseURLString() + "/business/markets";
}

void HVQMarketsReusableBannerView::handleTap(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureRecognizerState::Ended)
        return;
    openURL(marketsPageURL());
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
    double const p = pixelHeight();
    m_bottomRule->setFrame(
        { m_ruleInsets.left, b.height() - p, b.width() - m_ruleInsets.left - m_ruleInsets.right, p });
    bringSubviewToFront(m_bottomRule.get());
}
