/*
 * Builds the text for an interactive and handles a tap on it. The text goes from intro line and
 * article summary in infoStringBelowWithMultimedia to paragraph styling in
 * infoStringForMultimedia, where HVQMediaView's dispatcher enters. The static caption method hides
 * the base class's, so the summary takes the caption's place.
 */
#include "media/HVQInteractiveMediaView.h"

#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"

#include "platform/text/Attributes.h"
#include "platform/ui/AlertView.h"

text::AttributedString HVQInteractiveMediaView::attributedCaptionWithMultimedia(
    HVQMultimedia const& multimedia, int context)
{
    auto article = multimedia.article();
    // An interactive without an article, or with an empty summary, gives an empty string without
    // the blank, and attributedStringWithString turns that into a text of length zero.
    std::string text = article && !article->summary().empty() ? article->summary() + " " : std::string();
    return attributedStringWithString(
        text, "HVQBrassel-Medium", imageCaptionFontSize(), captionTextColorForContext(context));
}

text::AttributedString HVQInteractiveMediaView::infoStringBelowWithMultimedia(
    HVQMultimedia const& multimedia, int context)
{
    text::AttributedString info;
    // The intro is never absent (an interactive's is the empty string), so
    // the text always opens with its line.
    double size = context == HVQMediaViewContextArticleNoImage ? 14 : imageCaptionStrongFontSize();
    text::Attributes attributes;
    if (auto font = kickerFontOfSize(size))
        attributes[std::string(text::attr::Font)] = text::AttributeValue(font);
    attributes[std::string(text::ct::ForegroundColor)] = text::AttributeValue(gfx::Color::white(66 / 255.0));
    info.append(text::AttributedString(multimedia.captionIntro(), attributes));
    info.append(text::AttributedString(std::string_view("\n")));
    if (infoStringShouldContainCaptionWithContext(context) && multimedia.article())
        info.append(attributedCaptionWithMultimedia(multimedia, context));
    return info;
}

text::AttributedString HVQInteractiveMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    auto info = infoStringBelowWithMultimedia(multimedia, context);
    // Styling waits until the text is complete, because both passes cover a range fixed by the
    // length at the time of the call.
    applyDefaultParagraphStyleToString(info, text::TextAlignment::Left, context);
    text::ParagraphStyle style;
    style.setLineHeightMultiple(0.87);
    style.setParagraphSpacingBefore(4);
    info.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), { 0, info.length() });
    return info;
}

void HVQInteractiveMediaView::mediaViewWasTapped(ui::GestureRecognizer&)
{
    // The tap ends here when offline: the alert is shown and the delegate hears nothing. Online,
    // the delegate is held weakly, so a tap after it has gone does nothing.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineAlertView()->show();
        return;
    }
    if (auto delegate = this->delegate().lock())
        delegate->interactiveMediaViewWasTapped(*this);
}
