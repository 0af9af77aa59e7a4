#pragma once

#include <cstddef>
#include <string>

namespace ui {
class TextView;
}

// UITextView(HVQAdditions), as the article page keeps the reader's place.
// The glyph at the top of the visible text.
std::size_t glyphIndexAtTopOfTextView(ui::TextView& textView);
// Scrolls so that the glyph's line is at the top, within the content's edges.
void scrollToGlyphAtIndex(ui::TextView& textView, std::size_t glyph, bool animated);
// The text view's own text at its selected range, clamped to the text, so a
// stale range never reads past it; empty with nothing selected.
std::string selectedTextOfTextView(ui::TextView const& textView);
