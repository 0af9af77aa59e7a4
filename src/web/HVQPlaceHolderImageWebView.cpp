/*
 * Provides a web view that can show a placeholder image and, for external assets, a caption and a
 * credit below the media, plus a container that centres a web view. One routine computes the
 * external layout both for measuring and for placing, so the reported size and the actual frames
 * agree. The labels exist only for external assets once didInit has run, and the code that reaches
 * them depends on that.
 */
#include "web/HVQPlaceHolderImageWebView.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>

namespace {

constexpr double margin = 16;

// A null font is left out of the attributes, so no null pointer is stored under the font key.
text::AttributedString styledLabelText(
    std::string const& text, std::shared_ptr<text::Font> const& font, gfx::Color color)
{
    text::Attributes attributes;
    if (font)
        attributes[std::string(text::attr::Font)] = font;
    attributes[std::string(text::attr::ForegroundColor)] = color;
    text::ParagraphStyle paragraph;
    paragraph.setLineSpacing(2);
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

// Replaces the font over the whole text and keeps its colour and line spacing. Without a font or
// text the label stays as it is.
void refont(ui::Label& label, std::shared_ptr<text::Font> const& font)
{
    auto text = label.attributedText();
    if (!font || !text.length())
        return;
    text.addAttribute(text::attr::Font, font, { 0, text.length() });
    label.setAttributedText(std::move(text));
}

}

HVQPlaceHolderImageWebView::HVQPlaceHolderImageWebView(
    gfx::Rect frame, web::WebViewConfiguration configuration, bool assetIsExternal)
    : web::WebView(frame, std::move(configuration))
    , m_assetIsExternal(assetIsExternal)
{
}

void HVQPlaceHolderImageWebView::didInit()
{
    // Other assets get no labels and no initial placeholder, which is why the text setters check
    // for null.
    if (!m_assetIsExternal)
        return;
    m_captionLabel = core::make<ui::Label>();
    m_captionLabel->setNumberOfLines(0);
    m_creditLabel = core::make<ui::Label>();
    m_creditLabel->setNumberOfLines(0);
    addSubview(m_captionLabel);
    addSubview(m_creditLabel);
    displayPlaceholderImage(HVQNamedImages::multimediaLogoImage(), hvqcolor::gray246Color());
}

gfx::Color HVQPlaceHolderImageWebView::captionColor() { return hvqcolor::gray80Color(); }
gfx::Color HVQPlaceHolderImageWebView::creditColor() { return hvqcolor::gray128Color(); }
std::shared_ptr<text::Font> HVQPlaceHolderImageWebView::captionFont()
{
    return preferredFontForSprinkleViewMultimediaCaption();
}
std::shared_ptr<text::Font> HVQPlaceHolderImageWebView::creditFont() { return preferredFontForSectionFrontCredit(); }

// The image view is made once and reused; a later call swaps just the image and the background
// colour.
void HVQPlaceHolderImageWebView::displayPlaceholderImage(std::shared_ptr<gfx::Image const> image, gfx::Color color)
{
    if (!m_placeholderImageView) {
        m_placeholderImageView = core::make<ui::ImageView>(bounds());
        m_placeholderImageView->setContentMode(ui::ContentMode::Center);
        m_placeholderImageView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        addSubview(m_placeholderImageView);
    }
    m_placeholderImageView->setImage(std::move(image));
    m_placeholderImageView->setBackgroundColor(color);
}

void HVQPlaceHolderImageWebView::removePlaceholderImage()
{
    if (m_placeholderImageView)
        m_placeholderImageView->removeFromSuperview();
    // Clearing the pointer lets a later display call build a new image view and makes the layout
    // skip the removed one.
    m_placeholderImageView = nullptr;
}

// Empty text is ignored, so the label keeps what it shows.
void HVQPlaceHolderImageWebView::setCaptionText(std::string const& text)
{
    if (m_captionLabel && !text.empty())
        m_captionLabel->setAttributedText(styledLabelText(text, captionFont(), captionColor()));
}

void HVQPlaceHolderImageWebView::setCreditText(std::string const& text)
{
    if (m_creditLabel && !text.empty())
        m_creditLabel->setAttributedText(styledLabelText(core::uppercased(text), creditFont(), creditColor()));
}

void HVQPlaceHolderImageWebView::updatePreferredFonts()
{
    if (!m_assetIsExternal || !m_captionLabel->attributedText().length())
        return;
    refont(*m_captionLabel, captionFont());
    refont(*m_creditLabel, creditFont());
}

// Works from the width alone and needs both labels, so callers first check that the asset is
// external. For a width of 320 the media height is ceil(223.2) = 224 and the labels may be 288
// wide. A caption 40 high spans 234 to 274, and a credit 12 high spans 279 to 291, so the total is
// 291.
gfx::Size HVQPlaceHolderImageWebView::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const W = size.width;
    double const media = std::ceil(W * 0.5625 * 1.24);
    auto caption = m_captionLabel->sizeThatFits({ W - 2 * margin, DBL_MAX });
    gfx::Rect captionFrame { margin, media + 10, caption.width, caption.height };
    auto credit = m_creditLabel->sizeThatFits({ W - 2 * margin, DBL_MAX });
    gfx::Rect creditFrame { margin, captionFrame.maxY() + 5, credit.width, credit.height };
    // The height never falls below the media plus two margins: at a width of 320 that is 224 + 32
    // = 256, which applies when the labels are short or empty.
    double const total = std::max(media + 2 * margin, creditFrame.maxY());
    if (commitLayout) {
        m_captionLabel->setFrame(captionFrame);
        m_creditLabel->setFrame(creditFrame);
        // The page keeps the media's height; the labels stand below it.
        if (m_placeholderImageView)
            m_placeholderImageView->setFrame({ 0, 0, W, media });
        // Just the bottom inset changes, to make room for the labels: 291 - 224 = 67 in the
        // example above. The other sides keep their values.
        auto inset = contentInset();
        inset.bottom = total - media;
        setContentInset(inset);
    }
    return { W, total };
}

gfx::Size HVQPlaceHolderImageWebView::sizeThatFits(gfx::Size size) const
{
    if (!m_assetIsExternal)
        return bounds().size;
    // The cast keeps the promise of const because with commitLayout false the routine measures and
    // changes no frame or inset.
    return const_cast<HVQPlaceHolderImageWebView*>(this)->layoutForSize(size, false);
}

void HVQPlaceHolderImageWebView::layoutSubviews()
{
    web::WebView::layoutSubviews();
    if (m_assetIsExternal)
        layoutForSize(bounds().size, true);
}

// The base class is initialised before the member, so the frame is read from the pointer before it
// is moved from.
HVQWebViewContainerView::HVQWebViewContainerView(std::shared_ptr<ui::View> webView)
    : ui::View(frameForViewWithWebView(webView.get()))
    , m_webView(std::move(webView))
{
}

void HVQWebViewContainerView::didInit()
{
    if (m_webView)
        addSubview(m_webView);
}

gfx::Rect HVQWebViewContainerView::frameForViewWithWebView(ui::View const* webView)
{
    auto const size = webView ? webView->frame().size : gfx::Size {};
    return { 0, 0, size.width, heightForViewWithSize(size) };
}

// The height follows the web view's current frame, not the height offered; the offered width is
// returned unchanged.
gfx::Size HVQWebViewContainerView::sizeThatFits(gfx::Size size) const
{
    return { size.width, heightForViewWithSize(m_webView ? m_webView->frame().size : gfx::Size {}) };
}

void HVQWebViewContainerView::layoutSubviews()
{
    if (!m_webView)
        return;
    auto const webSize = m_webView->frame().size;
    // Centres the web view without resizing it: 320 by 200 in bounds of 400 by 300 at the origin
    // lands at x = 40, y = 50.
    m_webView->setFrame(
        { bounds().midX() - webSize.width / 2, bounds().midY() - webSize.height / 2, webSize.width, webSize.height });
}
