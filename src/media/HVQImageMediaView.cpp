/*
 * Builds the text for a still image: the credit alone, right-aligned, or the caption and then the
 * credit, left-aligned, with paragraph styling applied last so that it covers both pieces.
 */
#include "media/HVQImageMediaView.h"

#include "model/HVQMultimedia.h"

text::AttributedString HVQImageMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    auto info = attributedCreditWithMultimedia(multimedia, context);
    auto alignment = text::TextAlignment::Right;
    // The caption ends in a space, so the credit follows it.
    if (infoStringShouldContainCaptionWithContext(context)) {
        info.insert(attributedCaptionWithMultimedia(multimedia, context), 0);
        alignment = text::TextAlignment::Left;
    }
    applyDefaultParagraphStyleToString(info, alignment, context);
    return info;
}
