#include "media/HVQInteractiveMediaView.h"

#include "foundation/HVQAlertView.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"

#include "platform/text/Attributes.h"
#include "platform/ui/AlertView.h"

namespace {

text::AttributedString summaryCaption(HVQMultimedia const& multimedia, int context)
{
    auto article = multimedia.article();
    std::string text = article && !article->summary().empty() ? article->summary() + " " : std::string();
    return HVQMediaView::attributedStringWithString(
        text, "HVQBrassel-Medium", imageCaptionFontSize(), HVQMediaView::captionTextColorForContext(context));
}

}

text::AttributedString HVQInteractiveMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    text::AttributedString info;
    // The model keeps no absent intro apart from an empty one, so an empty
    // intro adds no line.
    if (auto intro = multimedia.captionIntro(); !intro.empty()) {
        double size = context == HVQMediaViewContextArticleNoImage ? 14 : imageCaptionStrongFontSize();
        text::Attributes attributes;
        if (auto font = kickerFontOfSize(size))
            attributes[std::string(text::attr::Font)] = text::AttributeValue(font);
        attributes[std::string(text::ct::ForegroundColor)] = text::AttributeValue(gfx::Color::white(66 / 255.0));
        info.append(text::AttributedString(intro, attributes));
        info.append(text::AttributedString(std::string_view("\n")));
    }
    if (infoStringShouldContainCaptionWithContext(context) && multimedia.article())
        info.append(summaryCaption(multimedia, context));
    applyDefaultParagraphStyleToString(info, text::TextAlignment::Left, context);
    if (info.length() > 0) {
        text::ParagraphStyle style;
        style.setLineHeightMultiple(0.87);
        style.setParagraphSpacingBefore(4);
        info.addAttribute(text::attr::ParagraphStyle, text::AttributeValue(style), { 0, info.length() });
    }
    return info;
}

void HVQInteractiveMediaView::mediaViewWasTapped(ui::GestureRecognizer&)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineAlertView()->show();
        return;
    }
    if (auto delegate = this->delegate().lock())
        delegate->interactiveMediaViewWasTapped(*this);
}
