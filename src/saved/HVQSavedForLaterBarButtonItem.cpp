/*
 * Wraps an image button in a plain container view and installs it as the bar item's custom view,
 * with taps passed on to the item's own trigger. The saved flag picks one of two template images,
 * and toggleButtonState changes flag and image together. didInit calls weak_from_this, so it must
 * run after a shared_ptr owns the item.
 */
#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "foundation/HVQNamedImages.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"

#include <cmath>
#include <utility>

HVQSavedForLaterBarButtonItem::HVQSavedForLaterBarButtonItem(bool savedState, Action action)
    : ui::BarButtonItem(std::shared_ptr<ui::View>())
    , m_isSaved(savedState)
{
    setAction(std::move(action));
}

void HVQSavedForLaterBarButtonItem::didInit()
{
    // The item keeps the button, so the button's block holds the item weakly; a strong capture
    // would keep both alive for ever.
    auto button = core::make<ui::Button>(ui::ButtonType::System);
    std::weak_ptr<ui::BarButtonItem> weak = weak_from_this();
    button->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto item = weak.lock())
                item->trigger();
        },
        ui::ControlEventTouchUpInside);
    auto image = imageForState(m_isSaved);
    button->setImage(image, ui::ControlStateNormal);
    // A missing artwork leaves a 15-point square.
    gfx::Size size = image ? image->size() : gfx::Size {};
    gfx::Rect frame { 0, 0, size.width + 15, size.height + 15 };
    button->setFrame({ std::floor(frame.origin.x), std::floor(frame.origin.y), std::ceil(frame.width()),
        std::ceil(frame.height()) });
    // The image sits right of centre: 12 in from the left, 8 past the right.
    button->setContentEdgeInsets({ 0, 12, 0, -8 });
    auto const b = button->frame();
    // A 20 by 20 image gives a 35 by 35 button in a container 39 wide and 32 high.
    auto container = core::make<ui::View>(gfx::Rect { 0, 0, b.width() + 12 - 8, b.height() - 3 });
    container->addSubview(button);
    m_button = std::move(button);
    setCustomView(std::move(container));
}

std::shared_ptr<gfx::Image const> HVQSavedForLaterBarButtonItem::imageForState(bool saved)
{
    // Tinted by the bar, like its other buttons; made once for every bar.
    static auto const images = [] {
        auto templated = [](std::string_view name) -> std::shared_ptr<gfx::Image const> {
            // A name without artwork gives a null image, and as the pair is built once, it stays
            // null afterwards.
            auto image = HVQNamedImages::imageNamed(name);
            return image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
        };
        return std::pair { templated(notSavedImageName), templated(savedImageName) };
    }();
    return saved ? images.second : images.first;
}

void HVQSavedForLaterBarButtonItem::toggleButtonState()
{
    m_isSaved = !m_isSaved;
    if (m_button)
        m_button->setImage(imageForState(m_isSaved), ui::ControlStateNormal);
}
