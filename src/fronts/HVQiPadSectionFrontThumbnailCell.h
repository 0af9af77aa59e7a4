#pragma once

#include "fronts/HVQThumbnailSummaryView.h"
#include "fronts/HVQiPadSectionFrontCell.h"

#include "platform/core/Error.h"
#include "platform/ui/ImageView.h"

#include <memory>
#include <optional>

class HVQImage;
class HVQMultimedia;

// The front's article cell with a small square thumbnail: the upper fields
// run above it, byline, time stamp and summary flow around and below it.
class HVQiPadSectionFrontThumbnailCell : public HVQiPadSectionFrontCell {
public:
    using HVQiPadSectionFrontCell::HVQiPadSectionFrontCell;
    void didInit();

    static constexpr double thumbnailSide = 75;
    static constexpr double upperLowerSeparation = 6;
    static constexpr double numberedSectionLeftInset = 32;

    static HVQFieldList const& contentFields();
    // Offline only a thumbnail already on disk is laid out.
    static bool shouldLayoutThumbnail(HVQMultimedia const* media);
    static bool shouldLayoutThumbnailForArticle(HVQArticle const& article);
    static std::optional<text::AttributedString> upperAttributedStringForArticle(HVQArticle const* article,
        HVQSection const* section, HVQFieldList const* fields, HVQCustomAttributes const* customAttributes);
    static std::optional<text::AttributedString> lowerAttributedStringForArticle(
        HVQArticle const* article, HVQSection const* section, HVQCustomAttributes const* customAttributes);
    static double contentWidthWithWidth(double width, gfx::EdgeInsets insets);
    // Type 1 is a numbered section.
    static gfx::Size sizeWithArticle(HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
        HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type);

    std::shared_ptr<HVQImage> const& thumbnail() const { return m_thumbnail; }
    void setThumbnail(std::shared_ptr<HVQImage> thumbnail);
    std::shared_ptr<HVQThumbnailSummaryView> const& thumbnailView() const { return m_thumbnailView; }
    std::shared_ptr<ui::ImageView> const& imageView();

    void setArticle(std::shared_ptr<HVQArticle> article) override;
    // Gives the thumbnail view the strings of the cell's article.
    void reloadThumbnailStrings();
    double contentWidth() const;
    void downloadImage(std::shared_ptr<HVQImage> const& media);
    void handleThumbnailDownloaded(core::Error const* error);
    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    void layoutText() override;
    void layoutMedia() override;

private:
    void layoutSummaryLabelView();
    void showThumbnailImage(int animationStyle);

    std::shared_ptr<HVQImage> m_thumbnail;
    std::shared_ptr<HVQThumbnailSummaryView> m_thumbnailView;
    std::shared_ptr<ui::ImageView> m_imageView;
};
