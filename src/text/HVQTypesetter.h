#pragma once

#include "platform/core/Range.h"
#include "platform/gfx/Geometry.h"
#include "platform/gfx/Path.h"
#include "platform/text/AttributedString.h"
#include "platform/text/CoreText.h"

#include <memory>
#include <optional>

// One laid-out Core Text frame: immutable once made.
class HVQTextFrame {
public:
    explicit HVQTextFrame(std::shared_ptr<text::ct::Frame const> frame);

    std::shared_ptr<text::ct::Frame const> const& frameRef() const { return m_frame; }
    void destroyTextFrame() { m_frame.reset(); }
    // In the indices of the framesetter's text.
    core::Range visibleRange() const { return m_visibleRange; }
    // The bounding box of the frame's path.
    gfx::Rect frame() const { return m_bounds; }
    int numberOfLines() const;
    // (origin x, origin y, width, ascent + descent + leading), the origin the
    // line's baseline origin in the frame (y up); zero for an index that is not a line's.
    gfx::Rect frameForLineAtIndex(int index) const;
    // (0, 0) for an index that is not a line's.
    core::Range rangeForLineAtIndex(int index) const;

private:
    std::shared_ptr<text::ct::Frame const> m_frame;
    core::Range m_visibleRange;
    gfx::Rect m_bounds;
};

// Keeps one framesetter over a text and builds frames, fit tests and size
// suggestions from it. Used on one queue at a time.
class HVQTypesetter {
public:
    HVQTypesetter() = default;
    explicit HVQTypesetter(text::AttributedString string);

    std::optional<text::AttributedString> const& attributedString() const { return m_attributedString; }
    core::Range framesetterRange() const { return m_framesetterRange; }
    int length() const { return m_attributedString ? int(m_attributedString->length()) : 0; }
    std::optional<std::u16string> string() const;

    void destroyFramesetter() { m_framesetter.reset(); }
    std::shared_ptr<text::ct::Framesetter> framesetter() { return frameSetterWithRange(m_framesetterRange); }
    std::shared_ptr<text::ct::Framesetter> frameSetterWithRange(core::Range range);

    std::shared_ptr<HVQTextFrame> textFrameWithRect(gfx::Rect rect);
    std::shared_ptr<HVQTextFrame> textFrameWithRectAndExclusion(gfx::Rect rect, gfx::Rect excluded);
    std::shared_ptr<HVQTextFrame> textFrameWithRectAndOptions(gfx::Rect rect, text::ct::FrameAttributes const& options);
    std::shared_ptr<HVQTextFrame> textFrameWithStartingIndex(int startIndex, int maxLength, gfx::Rect rect);
    std::shared_ptr<HVQTextFrame> textFrameWithStartingIndex(
        int startIndex, int maxLength, gfx::Path const& path, text::ct::FrameAttributes const* options = nullptr);

    bool textFitsInRect(gfx::Rect rect) { return textFitsInRect(rect, gfx::Rect::zero()); }
    bool textFitsInRect(gfx::Rect rect, gfx::Rect excluded);
    gfx::Size suggestedSizeWithMaxRect(gfx::Rect maxRect, gfx::Rect excluded);
    gfx::Size suggestedSizeWithMaxRect(gfx::Rect maxRect, core::Range range, text::ct::FrameAttributes const& options);

    // One clipping rectangle touching the top of rect, set in by the
    // excluded x (its own y is not used), replacing any earlier one.
    static void addExcludedRect(gfx::Rect excluded, gfx::Rect rect, text::ct::FrameAttributes& options);

private:
    std::optional<text::AttributedString> m_attributedString;
    core::Range m_framesetterRange;
    std::shared_ptr<text::ct::Framesetter> m_framesetter;
    std::optional<core::Range> m_builtRange;
};
