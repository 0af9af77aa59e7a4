#include "video/HVQVideoShareOverlayView.h"

#include "foundation/HVQNamedImages.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"

#include <cmath>

HVQVideoShareOverlayView::HVQVideoShareOverlayView()
    : ui::View(gfx::Rect { 0, 0, 120, 60 })
{
}

void HVQVideoShareOverlayView::didInit()
{
    setOpaque(false);
    std::weak_ptr<HVQVideoShareOverlayView> weak
        = std::static_pointer_cast<HVQVideoShareOverlayView>(shared_from_this());
    auto button = [&](std::shared_ptr<gfx::Image> image, bool play) {
        auto b = core::make<ui::Button>(gfx::Rect { 0, 0, 44, 44 });
        b->setImage(std::move(image), 0);
        b->addTarget(
            [weak, play](ui::Control&, ui::Event*) {
                auto overlay = weak.lock();
                if (!overlay)
                    return;
                auto const& block = play ? overlay->m_playBlock : overlay->m_shareBlock;
                if (block)
                    block();
            },
            ui::ControlEventTouchUpInside);
        addSubview(b);
        return b;
    };
    m_playButton = button(HVQNamedImages::multimediaSectionFrontPlayIcon(), true);
    m_shareButton = button(HVQNamedImages::multimediaSectionFrontShareIcon(), false);
}

void HVQVideoShareOverlayView::layoutSubviews()
{
    auto b = bounds();
    double y = std::floor((b.height() - 44) / 2);
    m_playButton->setFrame({ std::floor(b.width() / 2) - 52, y, 44, 44 });
    m_shareButton->setFrame({ std::floor(b.width() / 2) + 8, y, 44, 44 });
}
