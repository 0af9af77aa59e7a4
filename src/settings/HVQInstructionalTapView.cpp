#include "settings/HVQInstructionalTapView.h"

#include "platform/core/Make.h"
#include "platform/ui/Window.h"

std::shared_ptr<HVQInstructionalTapView> HVQInstructionalTapView::showAtPoint(
    gfx::Point point, ui::View const& view, std::function<void()> completion)
{
    auto* window = ui::Window::keyWindow();
    if (!window) {
        if (completion)
            completion();
        return nullptr;
    }
    auto center = view.convertPointToView(point, window);
    auto tap = core::make<HVQInstructionalTapView>(gfx::Rect { center.x - 22, center.y - 22, 44, 44 });
    tap->setBackgroundColor(gfx::Color::white(1, 0.6));
    tap->layer().setCornerRadius(22);
    tap->layer().setBorderWidth(2);
    tap->layer().setBorderColor(gfx::Color::white(0.4));
    tap->setUserInteractionEnabled(false);
    window->addSubview(tap);
    ui::View::animate(
        0.3, [tap] { tap->setAlpha(0); },
        [tap, completion](bool) {
            tap->removeFromSuperview();
            if (completion)
                completion();
        });
    return tap;
}
