/*
 * Measures and draws styled text by building a temporary storage, layout manager and container for
 * each call. Measuring and drawing share makeStack, so equal arguments give equal line breaks.
 * Without UsesLineFragmentOrigin the text is one line placed by its baseline, except in the
 * overload taking a point, which places it by its top.
 */
#include "platform/text/StringDrawing.h"

#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/text/Typesetter.h"

#include <algorithm>
#include <cmath>

namespace text::StringDrawing {

namespace {

    // The manager refers to its storage by plain pointer, so the stack must live until the last
    // query or drawing call is done.
    struct Stack {
        std::shared_ptr<TextStorage> storage;
        std::shared_ptr<LayoutManager> manager;
        std::shared_ptr<TextContainer> container;
    };

    // Infinity and NaN become Unlimited; finite values, zero and negative included, pass
    // unchanged.
    double extent(double v) { return std::isfinite(v) ? v : TextContainer::Unlimited; }

    Stack makeStack(AttributedString const& string, gfx::Size size, unsigned options, Limits limits)
    {
        Stack s;
        bool multiLine = options & UsesLineFragmentOrigin;
        s.storage = std::make_shared<TextStorage>(string);
        s.manager = std::make_shared<LayoutManager>();
        s.manager->setUsesFontLeading(options & UsesFontLeading);
        gfx::Size containerSize { extent(size.width), extent(size.height) };
        // A single line ignores the caller's size, so a narrow width neither wraps nor truncates
        // it.
        if (!multiLine)
            containerSize = { TextContainer::Unlimited, TextContainer::Unlimited };
        s.container = std::make_shared<TextContainer>(containerSize);
        s.container->setLineFragmentPadding(0);
        LineBreakMode mode = limits.lineBreakMode;
        // Head and middle truncation already end in an ellipsis and are kept; any other mode
        // becomes tail. Options 33 (1 + 32) with WordWrapping gives TruncatingTail.
        if ((options & TruncatesLastVisibleLine) && mode != LineBreakMode::TruncatingHead
            && mode != LineBreakMode::TruncatingMiddle)
            mode = LineBreakMode::TruncatingTail;
        s.container->setLineBreakMode(mode);
        s.container->setMaximumNumberOfLines(multiLine ? limits.maximumNumberOfLines : 1);
        s.manager->addTextContainer(s.container);
        s.storage->addLayoutManager(s.manager);
        return s;
    }

}

gfx::Rect boundingRect(AttributedString const& string, gfx::Size size, unsigned options, Limits limits)
{
    if (string.length() == 0)
        return gfx::Rect::zero();
    auto stack = makeStack(string, size, options, limits);
    gfx::Rect used = stack.manager->usedRectForTextContainer(*stack.container);
    if (!(options & UsesLineFragmentOrigin)) {
        // Read only after the used rect query above, since layout is lazy and this accessor lays
        // nothing out.
        auto const& fragments = stack.manager->fragmentsForTesting();
        // Distance from the line's top to its baseline: a top of 0 and a baseline of 12 give a y
        // of -12.
        double ascent = fragments.empty() ? 0 : fragments.front().baseline - fragments.front().rect.minY();
        return { used.minX(), -ascent, used.width(), used.height() };
    }
    return used;
}

gfx::Size size(AttributedString const& string)
{
    gfx::Rect r = boundingRect(string, { TextContainer::Unlimited, TextContainer::Unlimited }, 0);
    return r.size;
}

void draw(AttributedString const& string, gfx::Rect rect, unsigned options, gfx::Canvas& canvas, Limits limits)
{
    if (string.length() == 0)
        return;
    auto stack = makeStack(string, rect.size, options, limits);
    core::Range all { 0, string.length() };
    gfx::Point origin = rect.origin;
    if (!(options & UsesLineFragmentOrigin)) {
        // The rect's origin is the baseline's start, as a single line draws.
        auto const& fragments = stack.manager->layOutAll();
        // Moves the layout up so the baseline lands on the rect's y: 100 with an ascent of 12
        // starts the line at 88.
        if (!fragments.empty())
            origin.y -= fragments.front().baseline - fragments.front().rect.minY();
    }
    // Background goes first so that the glyphs are painted over it.
    stack.manager->drawBackgroundForGlyphRange(all, origin, canvas);
    stack.manager->drawGlyphsForGlyphRange(all, origin, canvas);
}

void draw(AttributedString const& string, gfx::Point point, gfx::Canvas& canvas)
{
    if (string.length() == 0)
        return;
    auto stack = makeStack(string, { TextContainer::Unlimited, TextContainer::Unlimited }, 0, {});
    core::Range all { 0, string.length() };
    // No baseline shift here, unlike the rect overload with options 0.
    stack.manager->drawBackgroundForGlyphRange(all, point, canvas);
    stack.manager->drawGlyphsForGlyphRange(all, point, canvas);
}

}
