/*
 * Puts a finished article string on a text view and, for one section style, splices an end mark in
 * behind the body's last character.
 */
#include "text/HVQArticleTextView.h"

#include "foundation/HVQNamedImages.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/TextView.h"

#include <memory>

namespace {
constexpr unsigned magazineSectionStyle = 1;
}

void setAttributedTextForTextView(text::AttributedString const& attributedText, ui::TextView& textView,
    std::size_t endOfBodyBeforeTaglineGlyphIndex, unsigned sectionStyle)
{
    textView.setAttributedText(attributedText);
    insertEnderTextAttachmentToTextView(textView, endOfBodyBeforeTaglineGlyphIndex, sectionStyle);
}

void insertEnderTextAttachmentToTextView(ui::TextView& textView, std::size_t glyphIndex, unsigned sectionStyle)
{
    if (sectionStyle != magazineSectionStyle)
        return;
    // This is a string of its own, so the view shows the mark only once the string is set again at
    // the end.
    auto text = textView.attributedText();
    if (glyphIndex == 0 || glyphIndex >= text.length())
        return;
    auto attachment = std::make_shared<text::TextAttachment>();
    attachment->setImage(HVQNamedImages::enderImage());
    text::AttributedString piece(std::u16string(u" "));
    piece.append(text::AttributedString::withAttachment(attachment));
    // With "Hi.\nBy" and index 2 the piece goes in at 3, just ahead of the newline.
    text.insert(piece, glyphIndex + 1);
    textView.setAttributedText(text);
}
