#pragma once

#include "platform/gfx/Canvas.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"

#include <cstddef>

// The platform's string drawing: measure and draw styled text without
// keeping a layout. Each call lays the text out afresh on a stack of its
// own (padding 0), so what is measured is what is drawn with the same
// arguments. Labels and buttons measure and draw their text through these.
namespace text::StringDrawing {

enum Options : unsigned {
    // Several lines from the rect's top; without it one line whose rect
    // starts at -ascender (the baseline at y = 0).
    UsesLineFragmentOrigin = 1,
    // The fonts' line gap between lines; off by default, unlike a layout manager.
    UsesFontLeading = 2,
    // The last line that fits ends in an ellipsis when text remains.
    TruncatesLastVisibleLine = 32,
};

// What a label adds: a line limit and how the last line ends.
struct Limits {
    std::size_t maximumNumberOfLines = 0; // 0 = no limit
    // TruncatingHead/Tail/Middle end the last visible line in an ellipsis
    // when text remains (as TruncatesLastVisibleLine does); the others cut.
    LineBreakMode lineBreakMode = LineBreakMode::WordWrapping;
};

// The used rect of the text laid out in size (a height cap keeps only lines
// that fit whole), unrounded; callers round up.
gfx::Rect boundingRect(AttributedString const& string, gfx::Size size, unsigned options, Limits limits = {});
// One line: width of the text, height of the tallest face.
gfx::Size size(AttributedString const& string);
// Draws as boundingRect measures, with rect's origin at the layout's origin.
void draw(AttributedString const& string, gfx::Rect rect, unsigned options, gfx::Canvas& canvas, Limits limits = {});
// One line whose top left is point.
void draw(AttributedString const& string, gfx::Point point, gfx::Canvas& canvas);

}
