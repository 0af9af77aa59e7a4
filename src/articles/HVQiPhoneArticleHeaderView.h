/*
 * Declares the view that stacks an article's opening texts above its top media. Labels, poster,
 * overlay and interactive container are separate shared objects, and the getters expose them so
 * that a screen can reach one directly. Texts go in through the setters, while sizes, flags and
 * ranges are kept as plain state beside them. Tap handling, touch highlighting and inline video
 * come from HVQiPhoneArticleSubview, which reaches this class through the overridden
 * viewForTapTarget, shareOverlayView and setShareOverlayHidden.
 */
#pragma once

#include "articles/HVQiPhoneArticleSubview.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Range.h"
#include "platform/text/AttributedString.h"

#include <memory>
#include <optional>
#include <string>

// Only pointers to these types appear below, so declarations are enough here. Code that calls into
// one of them must include its header.
class HVQArticleEmbeddedInteractiveController;
class HVQMediaPosterView;
class HVQMultimedia;
class HVQSponsoredArticleHeaderView;
class HVQSwipeReminderView;
class HVQWebViewContainerView;
namespace ui {
class ImageView;
class Label;
}

// The top of a phone article's text: swipe hint, breaking-news line,
// sponsor header, kicker, headline, search headline, byline, last-updated
// line and the top media with its caption. It shows and measures what the
// screen gives it. Made with core::make.
class HVQiPhoneArticleHeaderView : public HVQiPhoneArticleSubview {
public:
    HVQiPhoneArticleHeaderView(gfx::Rect frame, HVQSectionStyle sectionStyle,
        std::shared_ptr<HVQArticleEmbeddedInteractiveController> articleEmbeddedInteractiveController);
    // The base has a non-virtual function of the same name, which this one hides. The base version
    // installs the tap recognizer through shared_from_this, so it can run only once a shared_ptr
    // owns the view, never from the constructor.
    void didInit();

    HVQSectionStyle sectionStyle() const { return m_sectionStyle; }
    std::shared_ptr<HVQSwipeReminderView> const& swipeReminderView() const { return m_swipeReminderView; }
    bool isSwipeReminderHidden() const { return m_swipeReminderHidden; }
    void setSwipeReminderHidden(bool hidden);
    bool isBreakingNews() const { return m_isBreakingNews; }
    // Only records the flag; neither the label nor the layout is touched by this call.
    void setIsBreakingNews(bool value) { m_isBreakingNews = value; }
    std::shared_ptr<ui::Label> const& breakingNewsLabel() const { return m_breakingNewsLabel; }
    bool isSponsored() const { return m_sponsored; }
    void setSponsored(bool sponsored);
    void setSponsorView(std::shared_ptr<ui::View> view);
    std::shared_ptr<HVQSponsoredArticleHeaderView> const& sponsoredArticleHeaderView() const { return m_sponsorHeader; }
    std::shared_ptr<ui::Label> const& kickerLabel() const { return m_kickerLabel; }
    std::shared_ptr<ui::Label> const& headlineLabel() const { return m_headlineLabel; }
    std::shared_ptr<ui::Label> const& SEOHeadlineLabel() const { return m_SEOHeadlineLabel; }
    std::shared_ptr<ui::Label> const& bylineLabel() const { return m_bylineLabel; }
    std::shared_ptr<ui::Label> const& lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    std::shared_ptr<HVQMediaPosterView> const& topMediaPosterView() const { return m_posterView; }
    std::shared_ptr<HVQWebViewContainerView> const& interactiveWebContainerView() const
    {
        return m_interactiveContainer;
    }
    std::shared_ptr<ui::Label> const& topMultimediaInformationLabel() const { return m_informationLabel; }
    std::shared_ptr<ui::Label> const& topMultimediaCaptionIntroLabel() const { return m_captionIntroLabel; }
    std::shared_ptr<ui::Label> const& topMultimediaCaptionLabel() const { return m_captionLabel; }
    // The base class routes its overlay state and the play and share blocks through this getter.
    // While it returns null, blocks handed to the base are dropped and the overlay counts as not
    // hidden.
    std::shared_ptr<HVQVideoShareOverlayView> shareOverlayView() const override { return m_shareOverlayView; }
    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    gfx::Size topImageSize() const { return m_topImageSize; }
    // Stores the size without asking for a new layout.
    void setTopImageSize(gfx::Size size) { m_topImageSize = size; }
    // Returned by value because no field of this class holds the image view, unlike the getters
    // that hand out references to stored pointers.
    std::shared_ptr<ui::ImageView> multimediaImageView() const;
    bool isDisplayingMultimedia() const;
    // The base calls this while it installs the tap recognizer, and the result is a reference, so
    // the chosen view must already exist at that moment.
    ui::View& viewForTapTarget() override;

    void setKicker(std::optional<std::string> const& kicker);
    void setHeadline(std::optional<std::string> const& headline, HVQSectionStyle style);
    void setSEOHeadline(std::optional<std::string> const& headline);
    void setByline(std::optional<std::string> const& byline);
    void setByline(std::optional<std::string> const& byline, std::optional<std::string> const& pubDate);
    void setLastUpdatedTimestamp(std::optional<std::string> const& timestamp);
    void setCaptionIntroForMultimedia(std::string const& intro);
    void setCaptionForMultimedia(std::string const& caption);
    // Both ranges count positions in the text passed with them, so text and ranges must be
    // replaced together.
    void setAttributedCaptionAndCredit(
        text::AttributedString text, core::Range captionIntroRange, core::Range captionRange);
    void setMultimedia(std::shared_ptr<HVQMultimedia> const& media, double interactiveViewWidth, bool animated);
    void setShareOverlayHidden(bool hidden) override;
    void updatePreferredFonts();
    void setupHeadlinePreferredFontForSectionStyle(HVQSectionStyle style);

    // Not const, so the const sizeThatFits cannot call it directly on this.
    gfx::Size layoutForSize(gfx::Size size, bool commitLayout);
    gfx::Size sizeThatFits(gfx::Size size) const override;
    void layoutSubviews() override;

private:
    HVQSectionStyle m_sectionStyle = 0;
    // Shared ownership keeps the controller alive at least as long as this view holds it.
    std::shared_ptr<HVQArticleEmbeddedInteractiveController> m_interactiveController;
    std::shared_ptr<HVQSwipeReminderView> m_swipeReminderView;
    // The hint starts out hidden and has to be switched on explicitly.
    bool m_swipeReminderHidden = true;
    bool m_isBreakingNews = false;
    std::shared_ptr<ui::Label> m_breakingNewsLabel;
    bool m_sponsored = false;
    std::shared_ptr<HVQSponsoredArticleHeaderView> m_sponsorHeader;
    std::shared_ptr<ui::Label> m_kickerLabel;
    std::shared_ptr<ui::Label> m_headlineLabel;
    std::shared_ptr<ui::Label> m_bylineLabel;
    std::shared_ptr<ui::Label> m_SEOHeadlineLabel;
    std::shared_ptr<HVQMediaPosterView> m_posterView;
    std::shared_ptr<ui::Label> m_lastUpdatedLabel;
    std::shared_ptr<ui::Label> m_informationLabel;
    std::shared_ptr<ui::Label> m_captionIntroLabel;
    std::shared_ptr<ui::Label> m_captionLabel;
    std::shared_ptr<HVQVideoShareOverlayView> m_shareOverlayView;
    std::shared_ptr<HVQWebViewContainerView> m_interactiveContainer;
    std::shared_ptr<HVQMultimedia> m_multimedia;
    gfx::Size m_topImageSize;
    // This range and the next are meaningful only for the caption text they were measured in.
    core::Range m_topImageCaptionTitleRange;
    core::Range m_topImageCaptionRange;
};
