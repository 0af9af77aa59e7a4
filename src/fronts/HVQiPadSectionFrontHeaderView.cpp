/*
 * Shows the band that heads a section, as either a nameplate picture or a title, between two thin
 * lines. didInit builds the subviews and starts listening for edition changes; it has to run
 * before setSection, which writes to those subviews. setSection stores the section, sets title and
 * line colour and asks for layout, and layoutSubviews then chooses between nameplate and title.
 * The edition is read afresh whenever the homepage image or frame is asked for, so an edition
 * change needs only a new layout.
 */
#include "fronts/HVQiPadSectionFrontHeaderView.h"

#include "fronts/HVQFrontArtwork.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "fronts/HVQFrontFonts.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"

#include <cmath>

HVQiPadSectionFrontHeaderView::HVQiPadSectionFrontHeaderView()
    : HVQiPadSectionFrontHeaderView(gfx::Rect {})
{
}

HVQiPadSectionFrontHeaderView::HVQiPadSectionFrontHeaderView(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQiPadSectionFrontHeaderView::didInit()
{
    // This work cannot be done in the constructor: weak_from_this() is still empty there, and
    // virtual calls would not reach a subclass's setupLines or colours.
    setupLines();
    setupSectionLabel();
    setupNameplateImageView();
    registerForNotifications();
    setBackgroundColor(hvqcolor::sectionHeaderBackgroundColor());
    setOpaque(false);
}

void HVQiPadSectionFrontHeaderView::setupLines()
{
    // A subclass that replaces this method must supply both lines through the protected setters,
    // because setSection and layoutSubviews use them without a null check.
    m_topLineView = core::make<ui::View>();
    m_topLineView->setBackgroundColor(topLineColor());
    m_bottomLineView = core::make<ui::View>();
    m_bottomLineView->setBackgroundColor(lightBottomLineColor());
    addSubview(m_topLineView);
    addSubview(m_bottomLineView);
}

void HVQiPadSectionFrontHeaderView::setupSectionLabel()
{
    m_sectionLabel = core::make<ui::Label>();
    m_sectionLabel->setTextAlignment(text::TextAlignment::Center);
    m_sectionLabel->setBackgroundColor(gfx::Color::clear());
    m_sectionLabel->setOpaque(false);
    m_sectionLabel->setFont(brasselBoldFontOfSize(28));
    addSubview(m_sectionLabel);
}

void HVQiPadSectionFrontHeaderView::setupNameplateImageView()
{
    m_nameplateImageView = core::make<ui::ImageView>();
    // With the left, right and bottom margins flexible, the picture keeps its size and its
    // distance from the top when the band is resized.
    m_nameplateImageView->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin
        | ui::AutoresizingFlexibleBottomMargin);
    m_nameplateImageView->setContentMode(ui::ContentMode::TopLeft);
    m_nameplateImageView->setHidden(true);
    addSubview(m_nameplateImageView);
}

void HVQiPadSectionFrontHeaderView::registerForNotifications()
{
    // The callback holds only a weak pointer, so the observer does not keep the view alive. The
    // pointer is typed as the base class, hence the cast back.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_editionObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQEditionSelectedNotification, nullptr, [weak](core::Notification const& notification) {
            if (auto self = std::dynamic_pointer_cast<HVQiPadSectionFrontHeaderView>(weak.lock()))
                self->editionSelected(notification);
        });
}

void HVQiPadSectionFrontHeaderView::editionSelected(core::Notification const&) { setNeedsLayout(); }

gfx::Color HVQiPadSectionFrontHeaderView::topLineColor() const { return hvqcolor::gray102Color(); }
gfx::Color HVQiPadSectionFrontHeaderView::lightBottomLineColor() const { return hvqcolor::gray204Color(); }
gfx::Color HVQiPadSectionFrontHeaderView::darkBottomLineColor() const { return hvqcolor::gray51Color(); }
gfx::Color HVQiPadSectionFrontHeaderView::lightCoverImageBottomLineColor() const
{
    return gfx::Color::rgba(0.8, 0.8, 0.8, 0.3);
}

bool HVQiPadSectionFrontHeaderView::shouldShowNameplate() const
{
    // Without a section the answer is false and the title layout is used.
    return m_section && (m_section->isTopNews() || m_section->isMagazineSection() || m_section->isVideoSection());
}

std::shared_ptr<gfx::Image> HVQiPadSectionFrontHeaderView::homepageNameplateImage() const
{
    return HVQFrontArtwork::imageNamed(
        HVQDefaults::currentEdition() == HVQDefaults::EditionInternational ? "IntHVQnameplate" : "HVQnameplate");
}

gfx::Rect HVQiPadSectionFrontHeaderView::homepageNameplateFrame() const
{
    double midX = bounds().midX();
    if (HVQDefaults::currentEdition() == HVQDefaults::EditionInternational)
        return { std::floor(midX - 174), 26, 348, 33 };
    // In a band 1024 wide this starts at 512 - 129 = 383, which centres the 258 points. An odd
    // width of 1023 gives 382.5, rounded down to 382 to stay on a whole point.
    return { std::floor(midX - 129), 23, 258, 38 };
}

gfx::Rect HVQiPadSectionFrontHeaderView::magazineNameplateFrame() const
{
    return { std::floor(bounds().midX() - 146), 22, 292, 38 };
}

gfx::Rect HVQiPadSectionFrontHeaderView::videoNameplateFrame() const
{
    return { std::floor(bounds().midX() - 91.5), 31, 183, 19 };
}

std::shared_ptr<gfx::Image> HVQiPadSectionFrontHeaderView::nameplateImage() const
{
    // These tests run in the same order as in nameplateFrame. The picture is not scaled to its
    // frame, so image and frame must be chosen alike.
    if (m_section && m_section->isMagazineSection())
        return HVQFrontArtwork::imageNamed("HVQNameplateMagazineSection");
    if (m_section && m_section->isVideoSection())
        return HVQFrontArtwork::imageNamed("HovaquinVideoNameplate");
    return homepageNameplateImage();
}

gfx::Rect HVQiPadSectionFrontHeaderView::nameplateFrame() const
{
    if (m_section && m_section->isMagazineSection())
        return magazineNameplateFrame();
    if (m_section && m_section->isVideoSection())
        return videoNameplateFrame();
    return homepageNameplateFrame();
}

gfx::Rect HVQiPadSectionFrontHeaderView::sectionLabelFrame() const
{
    auto font = m_sectionLabel->font();
    // The height shrinks by the same amount, so the label's bottom stays on the band's bottom
    // edge.
    double top = font && font->fontName() == "HVQTessaly-Text" ? 10 : 9;
    return { 0, top, bounds().width(), bounds().height() - top };
}

void HVQiPadSectionFrontHeaderView::setSection(std::shared_ptr<HVQSection> section)
{
    m_section = std::move(section);
    // Top news under a nameplate leaves the hidden label as it was. A subclass that turns the
    // nameplate off gets the title set for top news as well.
    if (m_section && !(m_section->isTopNews() && shouldShowNameplate())) {
        m_sectionLabel->setFont(HVQFrontFonts::headerFontForSectionStyle(m_section->sectionStyle(), fontSize()));
        m_sectionLabel->setText(m_section->sectionFrontTitle());
    }
    m_sectionLabel->setTextColor(gfx::Color::black());
    auto package = m_section ? m_section->package() : nullptr;
    // A cover-image package is tested first, so it decides the line colour even in a magazine
    // section.
    if (package && package->type() == int(HVQPackageType::CoverImage))
        m_bottomLineView->setBackgroundColor(lightCoverImageBottomLineColor());
    else if (m_section && m_section->isMagazineSection())
        m_bottomLineView->setBackgroundColor(darkBottomLineColor());
    else
        m_bottomLineView->setBackgroundColor(lightBottomLineColor());
    setNeedsLayout();
}

void HVQiPadSectionFrontHeaderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // Both branches set every hidden flag, because the same view can change from a titled section
    // to one with a nameplate and back.
    if (!shouldShowNameplate()) {
        m_sectionLabel->setFrame(sectionLabelFrame());
        m_nameplateImageView->setHidden(true);
        m_sectionLabel->setHidden(false);
        m_topLineView->setHidden(false);
    } else {
        m_nameplateImageView->setImage(nameplateImage());
        m_nameplateImageView->setFrame(nameplateFrame());
        m_nameplateImageView->setHidden(false);
        m_sectionLabel->setHidden(true);
        m_topLineView->setHidden(m_section && m_section->isMagazineSection());
    }
    double p = pixelHeight();
    auto b = bounds();
    m_topLineView->setFrame({ 0, -p, b.width(), p });
    double w = bottomLineWidth();
    m_bottomLineView->setFrame({ std::ceil((b.width() - w) * 0.5), b.maxY() - p, w, p });
}
