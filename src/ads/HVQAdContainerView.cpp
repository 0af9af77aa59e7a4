/*
 * Stacks an ad and its label, deriving their heights from the ad's current frame. The static size
 * helpers feed the constructor, sizeThatFits and layoutSubviews alike, so the reserved space and
 * the layout agree.
 */
#include "ads/HVQAdContainerView.h"

#include "ads/HVQAdView.h"
#include "foundation/ColorAdditions.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"

// The base is initialized before the members, so adView still holds the ad when its frame is read
// and is moved only afterwards.
HVQAdContainerView::HVQAdContainerView(std::shared_ptr<ui::View> adView, long style)
    : ui::View(frameForViewWithAdView(adView.get()))
    , m_adView(std::move(adView))
    , m_style(style)
{
}

void HVQAdContainerView::didInit()
{
    m_advertisementLabel = core::make<ui::Label>(bounds());
    if (auto font = brasselMediumFontOfSize(m_style == 1 ? 12 : 10))
        m_advertisementLabel->setFont(font);
    m_advertisementLabel->setText("ADVERTISEMENT");
    m_advertisementLabel->setTextAlignment(text::TextAlignment::Center);
    m_advertisementLabel->setTextColor(hvqcolor::gray165Color());
    addSubview(m_advertisementLabel);
    if (m_adView)
        addSubview(m_adView);
}

double HVQAdContainerView::widthForViewWithAdView(ui::View const* adView)
{
    return adView ? adView->frame().width() : 0;
}

double HVQAdContainerView::heightForAdvertisementLabelForAdView(ui::View const* adView)
{
    // A null ad or a view of another class fails the cast and still gets the label's 28, so a 300
    // by 250 ad makes a 300 by 278 container.
    auto const* ad = dynamic_cast<HVQAdView const*>(adView);
    return ad && ad->type() == HVQAdView::FlexibleWidth ? 0 : 28;
}

double HVQAdContainerView::heightForViewWithAdView(ui::View const* adView)
{
    return heightForAdvertisementLabelForAdView(adView) + (adView ? adView->frame().height() : 0);
}

gfx::Rect HVQAdContainerView::frameForViewWithAdView(ui::View const* adView)
{
    return { 0, 0, widthForViewWithAdView(adView), heightForViewWithAdView(adView) };
}

gfx::Size HVQAdContainerView::sizeThatFits(gfx::Size size) const
{
    return { size.width, heightForViewWithAdView(m_adView.get()) };
}

void HVQAdContainerView::layoutSubviews()
{
    double const label = heightForAdvertisementLabelForAdView(m_adView.get());
    double const adHeight = m_adView ? m_adView->frame().height() : 0;
    m_advertisementLabel->setFrame({ 0, m_style == 1 ? adHeight : 0, bounds().width(), label });
    // Moves the ad without resizing it. With a height of 250 and a label of 28, the centre is at
    // 153 in style 0 and 125 in style 1, where the label starts at 250.
    if (m_adView)
        m_adView->setCenter({ bounds().midX(), m_style == 1 ? adHeight / 2 : label + adHeight / 2 });
}
