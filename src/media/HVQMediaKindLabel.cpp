/*
 * Builds the texts that name a media item's kind and the text laid over its picture. Both take
 * their fonts and colours from HVQMediaView's static helpers, so they match the other info texts.
 */
#include "media/HVQMediaKindLabel.h"

#include "media/HVQMediaView.h"

#include "model/HVQMultimedia.h"
#include "text/HVQFontAdditions.h"

text::AttributedString mediaKindLabel(std::string_view kind, HVQMultimedia const& multimedia)
{
    std::string label(kind);
    if (!multimedia.title().empty())
        label += " | " + multimedia.title() + " ";
    return mediaKindLabelText(label);
}

text::AttributedString mediaKindLabelText(std::string_view text)
{
    return HVQMediaView::attributedStringWithString(
        text, "HVQBrassel-Bold", imageCaptionStrongFontSize(), gfx::Color::white(66 / 255.0));
}

text::AttributedString mediaOverlayInfoString(HVQMultimedia const& multimedia, int context)
{
    text::AttributedString info;
    if (!multimedia.kicker().empty()) {
        info.append(HVQMediaView::attributedKickerWithMultimedia(multimedia, context));
        info.append(text::AttributedString(std::string_view("\n")));
    }
    // An empty title or caption adds no characters, but the line break between them stays. Even an
    // item without any of the three texts therefore gives a string of length one.
    info.append(HVQMediaView::attributedTitleWithMultimedia(multimedia, context));
    info.append(text::AttributedString(std::string_view("\n")));
    info.append(HVQMediaView::attributedCaptionWithMultimedia(multimedia, context));
    return info;
}
