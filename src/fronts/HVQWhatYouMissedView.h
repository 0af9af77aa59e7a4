#pragma once

#include "lists/HVQTextKitLabelHostView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

class HVQImage;

// One card's teaser of the "In Case You Missed It" strip: time stamp, rule,
// kicker, headline, byline and summary, the last three flowing around a
// square thumbnail at the top right.
class HVQWhatYouMissedView : public ui::View {
public:
    HVQWhatYouMissedView() = default;
    // Builds the subviews; the view is made with core::make.
    void didInit();

    bool isRead() const { return m_isRead; }
    void setIsRead(bool read);
    std::optional<std::string> const& timestamp() const { return m_timestamp; }
    void setTimestamp(std::optional<std::string> timestamp);
    std::optional<std::string> const& kicker() const { return m_kicker; }
    void setKicker(std::optional<std::string> kicker);
    std::optional<std::string> const& headline() const { return m_headline; }
    void setHeadline(std::optional<std::string> headline);
    std::optional<std::string> const& byline() const { return m_byline; }
    void setByline(std::optional<std::string> byline);
    std::optional<std::string> const& summary() const { return m_summary; }
    void setSummary(std::optional<std::string> summary);
    std::shared_ptr<HVQImage> const& imageThumbnail() const { return m_imageThumbnail; }
    // Setting the same item again picks up an image downloaded meanwhile.
    void setImageThumbnail(std::shared_ptr<HVQImage> thumbnail);

    std::shared_ptr<ui::Label> const& timestampLabel() const { return m_timestampLabel; }
    std::shared_ptr<ui::Label> const& kickerLabel() const { return m_kickerLabel; }
    std::shared_ptr<HVQTextKitLabelHostView> const& headlineLabel() const { return m_headlineLabel; }
    std::shared_ptr<HVQTextKitLabelHostView> const& bylineLabel() const { return m_bylineLabel; }
    std::shared_ptr<HVQTextKitLabelHostView> const& summaryLabel() const { return m_summaryLabel; }
    std::shared_ptr<ui::ImageView> const& thumbnailImageView() const { return m_thumbnailImageView; }
    std::shared_ptr<ui::View> const& horizontalRuleView() const { return m_horizontalRuleView; }

    gfx::Color textColorForReadState() const;
    gfx::Color bylineColor() const;
    std::optional<text::AttributedString> attributedStringForHeadline(std::optional<std::string> const& text) const;
    std::optional<text::AttributedString> attributedStringForByline(std::optional<std::string> const& text) const;
    std::optional<text::AttributedString> attributedStringForSummary(
        std::optional<std::string> const& text, bool isRead) const;

    bool shouldExcludeTextForThumbnail() const { return m_imageThumbnail != nullptr; }
    double kickerLabelHeight() const;
    gfx::Rect frameForImageThumbnail() const;
    gfx::Rect exclusionRectForHeadlineLabel() const;
    gfx::Rect exclusionRectForBylineLabel() const;
    gfx::Rect exclusionRectForSummaryLabel(bool bylineShown) const;

    void layoutSubviews() override;
    void layoutFramesForSubviews();

    static constexpr double thumbnailSide = 87;

private:
    bool m_isRead = false;
    std::optional<std::string> m_timestamp;
    std::optional<std::string> m_kicker;
    std::optional<std::string> m_headline;
    std::optional<std::string> m_byline;
    std::optional<std::string> m_summary;
    std::shared_ptr<HVQImage> m_imageThumbnail;

    std::shared_ptr<ui::Label> m_timestampLabel;
    std::shared_ptr<ui::Label> m_kickerLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_headlineLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_bylineLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_summaryLabel;
    std::shared_ptr<ui::ImageView> m_thumbnailImageView;
    std::shared_ptr<ui::View> m_horizontalRuleView;
};
