/*
 * Turns an attributed string into Core Text frames, fit tests and size suggestions. The frame
 * builders that take a rectangle end in the one that takes a path, which first asks the
 * framesetter how much text fits and then creates a frame for just that range. Exclusions travel
 * as clipping paths in the frame attributes. HVQTextFrame then answers questions about lines from
 * the finished frame. Having no text, or nothing that fits, shows up as a null frame, false or a
 * zero size.
 */
#include "text/HVQTypesetter.h"

#include <cmath>
#include <vector>

HVQTextFrame::HVQTextFrame(std::shared_ptr<text::ct::Frame const> frame)
    : m_frame(std::move(frame))
{
    if (!m_frame)
        return;
    // Range and bounds are copied out now, so they can still be read after destroyTextFrame()
    // drops the frame, when numberOfLines() falls to 0. Negative values are raised to 0 before the
    // cast to an unsigned type, where they would become huge.
    auto visible = m_frame->visibleStringRange();
    m_visibleRange = { std::size_t(std::max(0L, visible.location)), std::size_t(std::max(0L, visible.length)) };
    m_bounds = m_frame->path().bounds();
    if (m_bounds.isNull())
        m_bounds = gfx::Rect::zero();
}

int HVQTextFrame::numberOfLines() const { return m_frame ? int(m_frame->lines().size()) : 0; }

gfx::Rect HVQTextFrame::frameForLineAtIndex(int index) const
{
    // Without a frame numberOfLines() is 0 and every index is turned away, so this check also
    // keeps a null m_frame from being dereferenced below.
    if (index < 0 || index >= numberOfLines())
        return gfx::Rect::zero();
    // A growable copy of the origins, however many lines the frame has.
    std::vector<gfx::Point> origins = m_frame->lineOrigins();
    double ascent = 0, descent = 0, leading = 0;
    double width = m_frame->lines()[std::size_t(index)].typographicBounds(&ascent, &descent, &leading);
    auto const& origin = origins[std::size_t(index)];
    return { origin.x, origin.y, double(float(width)), ascent + descent + leading };
}

core::Range HVQTextFrame::rangeForLineAtIndex(int index) const
{
    if (index < 0 || index >= numberOfLines())
        return { 0, 0 };
    auto range = m_frame->lines()[std::size_t(index)].stringRange();
    return { std::size_t(range.location), std::size_t(range.length) };
}

// The range reads its length from the member, since the parameter has been moved from by then.
// This needs m_attributedString to stay declared before m_framesetterRange.
HVQTypesetter::HVQTypesetter(text::AttributedString string)
    : m_attributedString(std::move(string))
    , m_framesetterRange { 0, m_attributedString->length() }
{
}

std::optional<std::u16string> HVQTypesetter::string() const
{
    if (!m_attributedString)
        return std::nullopt;
    return m_attributedString->string();
}

std::shared_ptr<text::ct::Framesetter> HVQTypesetter::frameSetterWithRange(core::Range range)
{
    if (m_framesetter && m_builtRange && range == m_framesetterRange)
        return m_framesetter;
    text::AttributedString const empty;
    auto const& text = m_attributedString ? *m_attributedString : empty;
    // The range is cut to the text: with 10 characters, { 8, 5 } becomes { 8, 2 }, and { 12, 3 }
    // becomes { 10, 0 }, an empty substring.
    std::size_t location = std::min(range.location, text.length());
    std::size_t length = range.length;
    if (location + length >= text.length())
        length = text.length() - location;
    m_framesetter = std::make_shared<text::ct::Framesetter>(text.attributedSubstring({ location, length }));
    m_builtRange = range;
    return m_framesetter;
}

std::shared_ptr<HVQTextFrame> HVQTypesetter::textFrameWithRect(gfx::Rect rect)
{
    return textFrameWithStartingIndex(0, length(), rect);
}

std::shared_ptr<HVQTextFrame> HVQTypesetter::textFrameWithRectAndExclusion(gfx::Rect rect, gfx::Rect excluded)
{
    text::ct::FrameAttributes options;
    if (!rect.isEmpty() && !excluded.isEmpty())
        addExcludedRect(excluded, rect, options);
    return textFrameWithRectAndOptions(rect, options);
}

std::shared_ptr<HVQTextFrame> HVQTypesetter::textFrameWithRectAndOptions(
    gfx::Rect rect, text::ct::FrameAttributes const& options)
{
    return textFrameWithStartingIndex(0, length(), gfx::Path::rect(rect), &options);
}

std::shared_ptr<HVQTextFrame> HVQTypesetter::textFrameWithStartingIndex(int startIndex, int maxLength, gfx::Rect rect)
{
    return textFrameWithStartingIndex(startIndex, maxLength, gfx::Path::rect(rect));
}

std::shared_ptr<HVQTextFrame> HVQTypesetter::textFrameWithStartingIndex(
    int startIndex, int maxLength, gfx::Path const& path, text::ct::FrameAttributes const* options)
{
    // With 100 characters and a start of 90, a maxLength of 50 drops to 10. A start at or past the
    // end leaves nothing and gives null.
    int remaining = length() - startIndex;
    if (remaining < maxLength)
        maxLength = remaining;
    if (maxLength <= 0)
        return nullptr;
    auto framesetter = this->framesetter();
    text::ct::FrameAttributes const none;
    auto const& attributes = options ? *options : none;
    gfx::Rect bounds = path.bounds();
    if (bounds.isNull())
        return nullptr;
    // The location of -1 is a marker: if it is still there after the call, the framesetter
    // reported no fit.
    text::ct::Range fit { -1, 0 };
    // The start moves from the indices of the whole text to those of the framesetter's substring.
    // To Core Text a length of 0 means going on until the text or the space runs out.
    text::ct::Range range { long(startIndex) - long(m_framesetterRange.location), 0 };
    framesetter->suggestFrameSize(range, attributes, bounds.standardized().size, &fit);
    if (fit.location == -1)
        return nullptr;
    auto frame = framesetter->createFrame(fit, path, attributes);
    if (!frame)
        return nullptr;
    return std::make_shared<HVQTextFrame>(std::move(frame));
}

bool HVQTypesetter::textFitsInRect(gfx::Rect rect, gfx::Rect excluded)
{
    text::ct::FrameAttributes options;
    if (!excluded.isEmpty())
        addExcludedRect(excluded, rect, options);
    text::ct::Range fit { -1, 0 };
    framesetter()->suggestFrameSize({ 0, long(length()) }, options, rect.standardized().size, &fit);
    if (fit.location == -1)
        return false;
    // The rectangle holds the text only if the fit reaches its last character: a fit of 80 out of
    // 120 is false.
    return fit.length >= long(length());
}

gfx::Size HVQTypesetter::suggestedSizeWithMaxRect(gfx::Rect maxRect, gfx::Rect excluded)
{
    text::ct::FrameAttributes options;
    if (!maxRect.isEmpty())
        addExcludedRect(excluded, maxRect, options);
    return suggestedSizeWithMaxRect(maxRect, { 0, std::size_t(length()) }, options);
}

gfx::Size HVQTypesetter::suggestedSizeWithMaxRect(
    gfx::Rect maxRect, core::Range range, text::ct::FrameAttributes const& options)
{
    text::ct::Range fit { -1, 0 };
    gfx::Size size = framesetter()->suggestFrameSize(
        { long(range.location), long(range.length) }, options, maxRect.standardized().size, &fit);
    if (fit.location != -1 && size.height > 0)
        return size;
    return {};
}

void HVQTypesetter::addExcludedRect(gfx::Rect excluded, gfx::Rect rect, text::ct::FrameAttributes& options)
{
    // Core Text's y runs upward, so the top edge is at minY + height. For a 300 x 400 rect at the
    // origin and an excluded rect with x 200 and size 100 x 80.5, the clip starts at (200, 319),
    // as 319.5 is floored.
    gfx::Rect clip { rect.minX() + excluded.minX(), std::floor(rect.minY() + rect.height() - excluded.height()),
        excluded.width(), excluded.height() };
    options.clippingPaths = { gfx::Path::rect(clip) };
}
