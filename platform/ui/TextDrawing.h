#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

namespace ui {

// How labels and buttons lay out their text.
struct TextDrawingOptions {
    // 0: as many lines as the height allows.
    int numberOfLines = 1;
    text::LineBreakMode lineBreakMode = text::LineBreakMode::TruncatingTail;
    // Used where the string's paragraph style does not say.
    text::TextAlignment alignment = text::TextAlignment::Natural;
};

// The one seam through which labels and buttons measure and draw text: the
// text engine's string drawing (line-fragment origins, font leading, the
// line limit, the last line truncated by the break mode), so what is
// measured is what is drawn.
//
// The size the text needs within the constraint, unrounded.
gfx::Size measureText(text::AttributedString const& string, gfx::Size constraint, TextDrawingOptions const& options);
// Draws the text from the top of rect, aligned within its width.
void drawText(
    text::AttributedString const& string, gfx::Rect rect, TextDrawingOptions const& options, gfx::Canvas& canvas);

}
