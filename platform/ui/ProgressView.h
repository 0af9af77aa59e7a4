/*
 * Holds a bar's progress and optional colours; an unset colour is resolved in drawRect, to the
 * view's tint for the filled part and a fixed grey for the track.
 */
#pragma once

#include "platform/ui/View.h"

#include <optional>

namespace ui {

// A bar filled to the progress (0...1).
class ProgressView : public View {
public:
    ProgressView();
    explicit ProgressView(gfx::Rect frame);

    double progress() const { return m_progress; }
    void setProgress(double progress, bool animated = false);
    std::optional<gfx::Color> progressTintColor() const { return m_progressTint; }
    void setProgressTintColor(std::optional<gfx::Color> color);
    std::optional<gfx::Color> trackTintColor() const { return m_trackTint; }
    void setTrackTintColor(std::optional<gfx::Color> color);

    // Keeps a positive width, else takes 150, and ignores the height offered: { 0, 50 } gives {
    // 150, 2 }.
    gfx::Size sizeThatFits(gfx::Size size) const override { return { size.width > 0 ? size.width : 150, 2 }; }
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;

private:
    double m_progress = 0;
    std::optional<gfx::Color> m_progressTint;
    std::optional<gfx::Color> m_trackTint;
};

}
