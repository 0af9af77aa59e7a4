#pragma once

#include "platform/web/WebView.h"

#include <memory>
#include <string>

namespace gfx {
class Image;
}
namespace text {
class Font;
}
namespace ui {
class ImageView;
class Label;
}

// A web view for embedded content of an article body: a placeholder
// picture over the page until it loads and, for content of outside
// services (tweets, videos), a caption and a credit under the media.
// Made with core::make.
class HVQPlaceHolderImageWebView : public web::WebView {
public:
    HVQPlaceHolderImageWebView(gfx::Rect frame, web::WebViewConfiguration configuration, bool assetIsExternal = false);
    void didInit();

    bool assetIsExternal() const { return m_assetIsExternal; }
    std::shared_ptr<ui::ImageView> const& placeholderImageView() const { return m_placeholderImageView; }
    std::shared_ptr<ui::Label> const& captionLabel() const { return m_captionLabel; }
    std::shared_ptr<ui::Label> const& creditLabel() const { return m_creditLabel; }

    static gfx::Color captionColor();
    static gfx::Color creditColor();
    static std::shared_ptr<text::Font> captionFont();
    static std::shared_ptr<text::Font> creditFont();

    void displayPlaceholderImage(std::shared_ptr<gfx::Image const> image, gfx::Color backgroundColor);
    void removePlaceholderImage();
    // An empty text leaves the label as it was; the credit is upper-cased.
    void setCaptionText(std::string const& text);
    void setCreditText(std::string const& text);
    void updatePreferredFonts();

    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    bool m_assetIsExternal = false;
    std::shared_ptr<ui::ImageView> m_placeholderImageView;
    std::shared_ptr<ui::Label> m_captionLabel;
    std::shared_ptr<ui::Label> m_creditLabel;
};

// An embedded interactive's web view with 15 points of room above and
// below it. Made with core::make.
class HVQWebViewContainerView : public ui::View {
public:
    explicit HVQWebViewContainerView(std::shared_ptr<ui::View> webView);
    void didInit();

    std::shared_ptr<ui::View> const& webView() const { return m_webView; }
    static gfx::Rect frameForViewWithWebView(ui::View const* webView);
    static double heightForViewWithSize(gfx::Size size) { return size.height + 30; }

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> m_webView;
};
