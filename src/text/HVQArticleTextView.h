#pragma once

#include <cstddef>

namespace text {
class AttributedString;
}
namespace ui {
class TextView;
}

// UIViewController's article-body helpers, for any screen that shows a body
// in a text view.
//
// Sets the styled body on the text view, then the end-of-article mark.
void setAttributedTextForTextView(text::AttributedString const& attributedText, ui::TextView& textView,
    std::size_t endOfBodyBeforeTaglineGlyphIndex, unsigned sectionStyle);
// In the magazine style (1) only: a space and the end mark's image go in
// after the body's last character (index, taken as a character index), so
// the mark follows the last word and comes before the tagline's line break.
// Index 0 and an index at or past the end change nothing.
void insertEnderTextAttachmentToTextView(ui::TextView& textView, std::size_t glyphIndex, unsigned sectionStyle);
