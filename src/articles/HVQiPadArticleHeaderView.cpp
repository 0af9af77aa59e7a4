/*
 * Lays out the band's nameplate or section label around a centre that can be fixed in the
 * superview's coordinates. The inherited header does its layout first, then this class replaces
 * the horizontal placement and gives the article header label the same frame. Moving or resizing
 * the band asks for a new layout, because the fixed centre then falls on another local x.
 */
#include "articles/HVQiPadArticleHeaderView.h"

#include "fronts/HVQFrontArtwork.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"

#include <algorithm>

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
    // Starts invisible, as it shares its place with the section's name or nameplate.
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

// Answers in the band's own coordinates. With the centre kept at 384 in the superview and the
// band's frame starting at 100, the result is 284.
double HVQiPadArticleHeaderView::layoutCenterX() const
{
    if (!m_layoutCenterX)
        return bounds().midX();
    if (auto const* parent = superview())
        return parent->convertPointToView({ *m_layoutCenterX, 0 }, this).x;
    // Without a superview the frame's origin stands in for the conversion, the reverse of what
    // setLayoutCenterX adds.
    return *m_layoutCenterX - frame().minX();
}

void HVQiPadArticleHeaderView::setLayoutCenterX(double x)
{
    auto const* parent = superview();
    double const anchored = parent ? convertPointToView({ x, 0 }, parent).x : x + frame().minX();
    // Compared after conversion, so the same local x counts as a change once the band has moved,
    // and an unchanged place causes no layout.
    if (m_layoutCenterX == anchored)
        return;
    m_layoutCenterX = anchored;
    setNeedsLayout();
}

void HVQiPadArticleHeaderView::setFrame(gfx::Rect frame)
{
    HVQiPadSectionFrontHeaderView::setFrame(frame);
    setNeedsLayout();
}

void HVQiPadArticleHeaderView::setCenter(gfx::Point center)
{
    HVQiPadSectionFrontHeaderView::setCenter(center);
    setNeedsLayout();
}

// As wide as the room on the nearer side allows, so the name stays clear
// of the bar's buttons on both sides.
double HVQiPadArticleHeaderView::centredWidth() const
{
    // In a band 600 wide with its centre at 284, the left side is nearer, so the width is 568. A
    // centre outside the bounds gives 0, not a negative width.
    double const x = layoutCenterX();
    return std::max(0.0, std::min(x - bounds().minX(), bounds().maxX() - x)) * 2;
}

void HVQiPadArticleHeaderView::layoutNameplateImageView()
{
    auto const& nameplate = nameplateImageView();
    auto frame = nameplate->frame();
    nameplate->setFrame({ frame.origin.x, 0, centredWidth(), frame.size.height });
    // Setting the centre after the width replaces the x kept above; the vertical centre stays.
    nameplate->setCenter({ layoutCenterX(), nameplate->center().y });
    nameplate->setContentMode(ui::ContentMode::Center);
}

void HVQiPadArticleHeaderView::layoutSectionLabel()
{
    auto const& label = sectionLabel();
    auto frame = label->frame();
    label->setFrame({ frame.origin.x, frame.origin.y, centredWidth(), frame.size.height });
    label->setCenter({ layoutCenterX(), label->center().y });
}

void HVQiPadArticleHeaderView::layoutSubviews()
{
    // Goes first: the steps below keep the heights and vertical places it leaves and change the
    // rest.
    HVQiPadSectionFrontHeaderView::layoutSubviews();
    if (shouldShowNameplate()) {
        layoutNameplateImageView();
        m_articleHeaderLabel->setFrame(nameplateImageView()->frame());
    } else {
        layoutSectionLabel();
        m_articleHeaderLabel->setFrame(sectionLabel()->frame());
    }
}
