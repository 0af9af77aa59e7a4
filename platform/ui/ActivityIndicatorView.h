/*
 * Provides a busy spinner whose style picks a fixed size and a default colour.
 */
#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace ui {

enum class ActivityIndicatorStyle : int { WhiteLarge = 0, White = 1, Gray = 2 };

// The spinner: twelve spokes; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
public:
    ActivityIndicatorView();
    explicit ActivityIndicatorView(ActivityIndicatorStyle style);

    ActivityIndicatorStyle style() const { return m_style; }
    void setActivityIndicatorViewStyle(ActivityIndicatorStyle style);
    std::optional<gfx::Color> color() const { return m_color; }
    void setColor(std::optional<gfx::Color> color);
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }

    gfx::Size sizeThatFits(gfx::Size) const override;
    // The fitting size ignores the space offered, so an empty size gives the same answer as any
    // other.
    gfx::Size intrinsicContentSize() const override { return sizeThatFits({}); }
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    ActivityIndicatorStyle m_style = ActivityIndicatorStyle::White;
    // When empty, the colour follows the style: mid grey for Gray, white for the others.
    std::optional<gfx::Color> m_color;
    bool m_hidesWhenStopped = true;
    // Kept apart from the hidden state, since a stopped spinner stays visible when
    // m_hidesWhenStopped is false.
    bool m_animating = false;
};

}
