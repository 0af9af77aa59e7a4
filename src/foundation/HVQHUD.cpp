/*
 * Shows one toast at a time over the key window. showWithMessage builds it from a nib registered
 * in code, places it and starts a chain of fade in, wait and fade out that ends with its removal.
 * The static slot and the callbacks hold the toast weakly, so pending steps do not keep a replaced
 * one alive.
 */
#include "foundation/HVQHUD.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Nib.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

constexpr std::string_view nibName = "HVQHUD";
constexpr double padding = 16;
constexpr double edgeMargin = 40;

std::weak_ptr<HVQHUD>& shown()
{
    static std::weak_ptr<HVQHUD> toast;
    return toast;
}

// The toast's interface file: the box and its label outlet.
void registerNib()
{
    if (ui::Nib::exists(nibName))
        return;
    ui::Nib::registerNib(std::string(nibName), [](ui::NibContents& nib) {
        auto box = core::make<HVQHUD>();
        box->setBackgroundColor(gfx::Color::white(0, 0.8));
        box->layer().setCornerRadius(8);
        box->setUserInteractionEnabled(false);
        auto label = core::make<ui::Label>();
        label->setFont(text::Font::boldSystemFont(15));
        label->setTextColor(gfx::Color::whiteColor());
        label->setTextAlignment(text::TextAlignment::Center);
        label->setNumberOfLines(0);
        // The label has to be the first subview, because messageLabel() looks for it there.
        box->addSubview(label);
        nib.topLevelViews.push_back(box);
        nib.outlets["messageLabel"] = label;
    });
}

}

std::shared_ptr<HVQHUD> HVQHUD::current()
{
    // A toast that has left its superview may still be referenced elsewhere, but it no longer
    // counts as shown.
    auto toast = shown().lock();
    return toast && toast->superview() ? toast : nullptr;
}

std::shared_ptr<ui::Label> HVQHUD::messageLabel() const
{
    return subviews().empty() ? nullptr : std::dynamic_pointer_cast<ui::Label>(subviews().front());
}

std::shared_ptr<HVQHUD> HVQHUD::showWithMessage(std::string const& message, int position)
{
    auto window = ui::Window::keyWindowHandle();
    if (!window)
        return nullptr;
    if (auto old = current())
        old->removeFromSuperview();
    registerNib();
    auto contents = ui::Nib::nibWithName(nibName)->instantiate();
    auto toast = std::dynamic_pointer_cast<HVQHUD>(contents.topLevelViews.front());
    std::static_pointer_cast<ui::Label>(contents.outlet("messageLabel"))->setText(message);
    window->overlayView().addSubview(toast);
    // Comes after addSubview, since place() needs the superview's bounds and returns without
    // setting a frame when there is none.
    toast->place(position);
    shown() = toast;

    toast->setAlpha(0);
    std::weak_ptr<HVQHUD> weak = toast;
    ui::View::animate(
        0.3, 0.3, ui::AnimationOptionNone,
        [weak] {
            if (auto t = weak.lock())
                t->setAlpha(1);
        },
        [weak](bool) {
            // The wait starts when the fade-in ends, so the message stays fully visible for the
            // whole display time.
            core::RunLoop::main().postAfter(displayTime, [weak] {
                if (auto t = weak.lock())
                    t->hide();
            });
        });
    return toast;
}

void HVQHUD::place(int position)
{
    auto* parent = superview();
    if (!parent)
        return;
    auto area = parent->bounds();
    auto label = messageLabel();
    // In an area 320 wide the box may be 240 wide and its text wraps at 208; from 560 up the limit
    // stays 480.
    double maxWidth = std::min(area.width() - 2 * edgeMargin, 480.0);
    auto text = label ? label->sizeThatFits({ maxWidth - 2 * padding, 0 }) : gfx::Size {};
    gfx::Size size { text.width + 2 * padding, text.height + 2 * padding };
    // Values other than 1 and 2 centre the box vertically.
    double y = position == 2 ? area.maxY() - edgeMargin - size.height
        : position == 1      ? area.minY() + edgeMargin
                             : area.midY() - size.height / 2;
    setFrame({ area.midX() - size.width / 2, y, size.width, size.height });
}

void HVQHUD::layoutSubviews()
{
    if (auto label = messageLabel())
        label->setFrame(bounds().inset(padding, padding));
}

void HVQHUD::hide()
{
    std::weak_ptr<HVQHUD> weak = std::static_pointer_cast<HVQHUD>(weak_from_this().lock());
    ui::View::animate(
        0.3,
        [weak] {
            if (auto t = weak.lock())
                t->setAlpha(0);
        },
        [weak](bool) {
            if (auto t = weak.lock())
                t->removeFromSuperview();
        });
}
