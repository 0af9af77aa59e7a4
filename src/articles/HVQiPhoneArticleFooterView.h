/*
 * Declares the next-article footer and the text helper it shares with the table rows. The footer
 * takes its strings, image and flags through separate setters and turns them into frames in a
 * later layout pass. Its section style, fixed at construction, picks fonts and spacing throughout.
 */
#pragma once

#include "articles/HVQiPhoneArticleSubview.h"
#include "text/HVQFontAdditions.h"

#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"

#include <memory>
#include <optional>
#include <string>

class HVQTextKitLabelHostView;
namespace gfx {
class Image;
}
namespace ui {
class ImageView;
class Label;
}

// One styled run of a footer's headline-and-summary text (the next-article
// footer's and the footer table rows').
text::AttributedString HVQiPhoneArticleFooterTextPart(std::string const& text, std::shared_ptr<text::Font> const& font,
    std::optional<gfx::Color> color, double lineSpacing, double spacingBefore);

// "NEXT ARTICLE" under a phone article: a rule, the label, the next
// article's headline and summary, its square thumbnail at the right with
// the text flowing around it. Made with core::make.
class HVQiPhoneArticleFooterView : public HVQiPhoneArticleSubview {
public:
    // Only stores the style; the subview pointers stay null until didInit, so no setter or layout
    // call may come before it.
    explicit HVQiPhoneArticleFooterView(gfx::Rect frame = {}, HVQSectionStyle sectionStyle = 0);
    void didInit();

    std::shared_ptr<ui::View> const& ruleView() const { return m_ruleView; }
    std::shared_ptr<ui::Label> const& nextArticleLabel() const { return m_nextArticleLabel; }
    std::shared_ptr<HVQTextKitLabelHostView> const& textView() const { return m_textView; }
    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }
    std::optional<std::string> const& headlineText() const { return m_headlineText; }
    std::optional<std::string> const& summaryText() const { return m_summaryText; }
    bool hasThumbnail() const { return m_hasThumbnail; }
    // Stores the flag without asking for a layout, so set it before the view is measured or laid
    // out.
    void setHasThumbnail(bool value) { m_hasThumbnail = value; }
    bool isBreakingNews() const { return m_isBreakingNews; }
    void setIsBreakingNews(bool value);
    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }

    void setupImageForImageView(std::shared_ptr<gfx::Image const> image);
    void setHeadlineText(std::optional<std::string> headline, std::optional<std::string> summary);
    // Rebuilds the text from the stored strings, which is why they are kept after being set.
    void composeTextViewAttributedString();
    void updatePreferredFonts();
    void setSubviewsAlpha(double alpha);

    // Returns the given width with the computed height; frames are written only if commitLayout is
    // true.
    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

    void touchesBegan(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event* event) override;

private:
    // Shared by the ended and cancelled touch handlers.
    void restoreSubviewsAlpha();

    // There is no setter, so the fonts and spacing chosen from it stay consistent for the view's
    // lifetime.
    HVQSectionStyle m_sectionStyle = 0;
    std::shared_ptr<ui::View> m_ruleView;
    std::shared_ptr<ui::Label> m_nextArticleLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_textView;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::optional<std::string> m_headlineText;
    std::optional<std::string> m_summaryText;
    // Reserves the thumbnail's space. Setting an image does not change it, so the caller must set
    // both.
    bool m_hasThumbnail = false;
    bool m_isBreakingNews = false;
};
