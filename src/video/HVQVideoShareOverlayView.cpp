/*
 * Lays a play and a share button over a video, as a pair that can sit in a corner or in the
 * middle. didInit() puts both into one container, so placing the pair means moving a single frame.
 * A tap looks up the matching block at that moment, so blocks may be set or changed after the
 * buttons are made.
 */
#include "video/HVQVideoShareOverlayView.h"

#include "foundation/DeviceAdditions.h"
#include "foundation/HVQNamedImages.h"

#include "platform/core/Make.h"
#include "platform/gfx/Color.h"
#include "platform/ui/Button.h"

#include <cmath>

namespace {

constexpr double buttonSide = 44;

}

HVQVideoShareOverlayView::HVQVideoShareOverlayView(gfx::Rect frame)
    : ui::View(frame)
{
}

std::shared_ptr<HVQVideoShareOverlayView> HVQVideoShareOverlayView::makeForSmallDisplaySize()
{
    auto overlay = core::make<HVQVideoShareOverlayView>(gfx::Rect {});
    // Read during layout, where it narrows the margin to the edges from 16 to 10 points.
    overlay->m_small = true;
    return overlay;
}

void HVQVideoShareOverlayView::customizeButton(ui::Button& button)
{
    // The border is as thin as pixelHeight() gives.
    button.layer().setBorderWidth(pixelHeight());
    button.layer().setCornerRadius(isiPhoneUserInterface() ? 3 : 6);
    button.layer().setBorderColor(gfx::Color::white(0.65));
}

void HVQVideoShareOverlayView::didInit()
{
    setOpaque(false);
    m_container = core::make<ui::View>();
    m_container->setOpaque(false);
    addSubview(m_container);
    std::weak_ptr<HVQVideoShareOverlayView> weak
        = std::static_pointer_cast<HVQVideoShareOverlayView>(shared_from_this());
    auto button = [&](std::shared_ptr<gfx::Image> image, bool play) {
        auto b = core::make<ui::Button>(gfx::Rect { 0, 0, buttonSide, buttonSide });
        b->setImage(std::move(image), 0);
        customizeButton(*b);
        b->addTarget(
            [weak, play](ui::Control&, ui::Event*) {
                // The buttons belong to the overlay, so their handlers hold it weakly; the lock
                // keeps it alive while the block runs.
                auto overlay = weak.lock();
                if (!overlay)
                    return;
                auto const& block = play ? overlay->m_playBlock : overlay->m_shareBlock;
                // Without a block the tap does nothing.
                if (block)
                    block();
            },
            ui::ControlEventTouchUpInside);
        m_container->addSubview(b);
        return b;
    };
    m_playButton = button(HVQNamedImages::multimediaSectionFrontPlayIcon(), true);
    m_shareButton = button(HVQNamedImages::multimediaSectionFrontShareIcon(), false);
}

void HVQVideoShareOverlayView::setButtonPosition(unsigned position)
{
    if (position == m_position)
        return;
    m_position = position;
    // A value beyond the bottom-right one is remembered as the position but leaves the buttons in
    // their last placement.
    if (position <= HVQVideoShareOverlayButtonPositionBottomRight)
        m_placement = position;
    setNeedsLayout();
}

void HVQVideoShareOverlayView::layoutSubviews()
{
    auto b = bounds();
    // Not set back when the overlay widens again.
    if (b.width() < 139)
        m_widthConstant = 10;
    // With a gap of 10 the pair is 44 + 10 + 44 = 98 wide.
    double width = 2 * buttonSide + m_widthConstant, height = buttonSide;
    double m = m_small ? 10 : 16;
    // Centred unless a corner below replaces it, and rounded down to whole points: a pair 98 wide
    // in an overlay of 121 starts at 11, not 11.5.
    double x = std::floor((b.width() - width) / 2), y = std::floor((b.height() - height) / 2);
    switch (m_placement) {
    case HVQVideoShareOverlayButtonPositionTopLeft:
        x = m, y = m;
        break;
    case HVQVideoShareOverlayButtonPositionBottomLeft:
        x = m, y = b.height() - m - height;
        break;
    case HVQVideoShareOverlayButtonPositionTopRight:
        x = b.width() - m - width, y = m;
        break;
    case HVQVideoShareOverlayButtonPositionBottomRight:
        x = b.width() - m - width, y = b.height() - m - height;
        break;
    default:
        break;
    }
    m_container->setFrame({ x, y, width, height });
    m_playButton->setFrame({ 0, 0, buttonSide, buttonSide });
    m_shareButton->setFrame({ buttonSide + m_widthConstant, 0, buttonSide, buttonSide });
}
