#include "articles/HVQiPadArticleHeaderView.h"

#include "fronts/HVQFrontArtwork.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"

void HVQiPadArticleHeaderView::didInit()
{
    HVQiPadSectionFrontHeaderView::didInit();
    setupArticleHeaderLabel();
    setBackgroundColor(gfx::Color::clear());
}

void HVQiPadArticleHeaderView::setupArticleHeaderLabel()
{
    m_articleHeaderLabel = core::make<ui::Label>();
    m_articleHeaderLabel->setTextAlignment(text::TextAlignment::Center);
    m_articleHeaderLabel->setAlpha(0);
    addSubview(m_articleHeaderLabel);
}

void HVQiPadArticleHeaderView::setupLines()
{
    // The band has no rules. The front's header lays out a top and a bottom
    // line whatever the hooks say, so it gets two that draw nothing.
    setTopLineView(core::make<ui::View>());
    setBottomLineView(core::make<ui::View>());
}

bool HVQiPadArticleHeaderView::shouldShowNameplate() const { return section() && section()->isMagazineSection(); }

std::shared_ptr<gfx::Image> HVQiPadArticleHeaderView::nameplateImage() const
{
    if (section() && section()->isMagazineSection())
        return HVQFrontArtwork::imageNamed("HVQNameplateMagazineArticle");
    return nullptr;
}

void HVQiPadArticleHeaderView::setLayoutCenterX(double x)
{
    if (x == m_layoutCenterX)
        return;
    m_layoutCenterX = x;
    setNeedsLayout();
}

double HVQiPadArticleHeaderView::centredWidth() const { return (bounds().maxX() - m_layoutCenterX) * 2; }

void HVQiPadArticleHeaderView::layoutNameplateImageView()
{
    auto const& nameplate = nameplateImageView();
    auto frame = nameplate->frame();
    nameplate->setFrame({ frame.origin.x, 0, centredWidth(), frame.size.height });
    nameplate->setCenter({ m_layoutCenterX, nameplate->center().y });
    nameplate->setContentMode(ui::ContentMode::Center);
}

void HVQiPadArticleHeaderView::layoutSectionLabel()
{
    auto const& label = sectionLabel();
    auto frame = label->frame();
    label->setFrame({ frame.origin.x, frame.origin.y, centredWidth(), frame.size.height });
    label->setCenter({ m_layoutCenterX, label->center().y });
}

void HVQiPadArticleHeaderView::layoutSubviews()
{
    HVQiPadSectionFrontHeaderView::layoutSubviews();
    if (shouldShowNameplate()) {
        layoutNameplateImageView();
        m_articleHeaderLabel->setFrame(nameplateImageView()->frame());
    } else {
        layoutSectionLabel();
        m_articleHeaderLabel->setFrame(sectionLabel()->frame());
    }
}
