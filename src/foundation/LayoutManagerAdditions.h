#pragma once

#include "platform/core/Range.h"
#include "platform/gfx/Geometry.h"

#include <cstddef>

namespace text {
class LayoutManager;
class TextContainer;
}

// The layout manager's helpers the text views use.
namespace HVQLayoutManagerAdditions {

// The glyphs of the whole text storage.
core::Range glyphRange(text::LayoutManager& manager);
// The used rect of the container, or when that is empty the bounding rect
// of its glyphs; zero for no container.
gfx::Rect layoutRectForTextContainer(text::LayoutManager& manager, text::TextContainer const* container);
// The line spacing after a line: 8 past the last character; else the
// paragraph style's line spacing at the index (8 without a style), less
// what the fragment is taller than the font's line height.
double lineSpacingAtIndex(text::LayoutManager& manager, std::size_t index, gfx::Rect proposedLineFragmentRect);

}
