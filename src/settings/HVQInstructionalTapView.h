#pragma once

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>

// A round indicator in the app's tint colour that shows a gesture over the
// screens: it taps (shrinks like a finger press and fades) and can glide
// from place to place before tapping. It lives in the key window and only
// animates its own position, opacity and scale.
class HVQInstructionalTapView : public ui::View {
public:
    using Completion = std::function<void(std::shared_ptr<ui::View> view, bool success)>;

    // Plays one tap centred on the point (in view's coordinates; none: the
    // window's). The indicator is not removed: when the tap is over it stays
    // transparent in the window and goes to the completion.
    static std::shared_ptr<HVQInstructionalTapView> showAtPoint(
        gfx::Point point, ui::View const* view, Completion completion = {});

    explicit HVQInstructionalTapView(gfx::Rect frame);
    void didInit();
    void setFrame(gfx::Rect frame) override;
    void adjustCornerRadius();

    // Without a completion the indicator leaves the window at the end.
    void performTapWithCompletion(std::function<void()> completion);
    void moveToPoint(gfx::Point point, ui::View const* view, double duration, double delay, Completion completion);
    // After the delay, glides onto the first view whose title or
    // accessibility label is the text (and of that class, when named); the
    // completion gets that view, or null and false when none matches.
    void moveToViewWithAccessibilityText(
        std::string const& text, std::string const& className, double duration, double delay, Completion completion);
};
