#pragma once

#include "model/HVQMultimedia.h"
#include "model/HVQPhoto.h"

// A still picture of a feed.
class HVQImage : public HVQMultimedia, public HVQPhoto {
public:
    static constexpr std::string_view archiveName = "HVQImage";

    HVQImage() = default;
    void initWithCoder(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    std::vector<std::string> archiveClassHierarchy() const override;
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::optional<double> width() const { return m_width; }
    void setWidth(std::optional<double> value) { m_width = value; }
    std::optional<double> height() const { return m_height; }
    void setHeight(std::optional<double> value) { m_height = value; }

    std::shared_ptr<HVQImage> multimediaImage() const override;
    HVQLayoutSize layoutSize() const override { return { m_width.value_or(0), m_height.value_or(0) }; }
    bool isTall() const override { return m_width.value_or(0) <= m_height.value_or(0); }
    bool isValidArticleTopMultimedia() const override { return aspectRatio() >= 1; }
    bool isValidAspectRatioForArticleTopImage() const { return aspectRatio() >= 0.6; }
    // Pictures narrower than 640 pixels are too small to lead a front.
    bool canBeHero() const override;
    std::string cropInformationForDisplay() const override;

    // The downloaded file's bytes, none while not downloaded.
    std::optional<core::Data> imageData() const override;
    // Never set, so none.
    std::optional<text::AttributedString> attributedCaptionTitle() const override { return std::nullopt; }
    // The caption's markup styled by the text subsystem; none without a caption.
    std::optional<text::AttributedString> attributedCaptionSummary() const override;
    // The credit upper-cased in the brand sans-serif; none without a credit.
    std::optional<text::AttributedString> attributedCaptionCredit() const override;
    bool isAnimatedGIF() const;
    // Data whose first byte is the letter G.
    static bool isAnimatedGIFData(core::Data const& data) { return !data.empty() && data.front() == 'G'; }

private:
    std::optional<double> m_width;
    std::optional<double> m_height;
};
