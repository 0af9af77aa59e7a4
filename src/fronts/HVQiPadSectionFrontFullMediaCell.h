#pragma once

#include "fronts/HVQiPadSectionFrontCell.h"

#include "media/HVQMediaView.h"
#include "video/HVQInlineVideoPlayback.h"

class HVQMultimedia;
class HVQVideoViewController;

// An article cell with its promotional media across the full width above
// the text. Slideshows and interactives go to the rich-media delegate, a
// news video plays inline in the player the front supplies, and a picture
// opens the article like the text.
class HVQiPadSectionFrontFullMediaCell : public HVQiPadSectionFrontCell,
                                         public HVQMediaViewDelegate,
                                         public HVQInlineVideoPlayerView {
public:
    using HVQiPadSectionFrontCell::HVQiPadSectionFrontCell;

    static constexpr int mediaContext = 2;
    static std::shared_ptr<HVQMultimedia> multimediaFromArticle(HVQArticle const& article);
    static gfx::Rect frameForMedia(HVQMultimedia const& media, gfx::EdgeInsets insets, double maxWidth);
    // The text cell's size with the media block above it. In numbered
    // sections the media is measured inside the rank's gutter, as drawn.
    static gfx::Size sizeWithArticle(HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
        HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type);

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    void setMultimedia(std::shared_ptr<HVQMultimedia> multimedia);
    std::shared_ptr<HVQMediaView> const& mediaView() const { return m_mediaView; }
    bool isMediaSelected() const { return m_mediaSelected; }

    std::shared_ptr<HVQVideoViewController> videoViewController() const override { return m_videoViewController; }
    void setVideoViewController(std::shared_ptr<HVQVideoViewController> controller) override;

    void setArticle(std::shared_ptr<HVQArticle> article) override;
    void touchesBegan(ui::TouchSet const& touches, ui::Event* event) override;
    void setHighlighted(bool highlighted) override;

    void interactiveMediaViewWasTapped(HVQMediaView& mediaView) override;
    void beginSlideshowWithMediaView(HVQMediaView& mediaView) override;
    void beginVideoPlaybackWithMediaView(HVQMediaView& mediaView) override;

protected:
    void layoutMedia() override;
    void layoutText() override;
    // The media as this class picks it from an article.
    virtual std::shared_ptr<HVQMultimedia> multimediaForArticle(HVQArticle const& article) const
    {
        return multimediaFromArticle(article);
    }

private:
    void installMediaView(std::shared_ptr<HVQMediaView> view);
    void removeMediaView();

    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQMediaView> m_mediaView;
    std::shared_ptr<HVQVideoViewController> m_videoViewController;
    bool m_mediaSelected = false;
};

// The "fixedAspectCell": a full-media cell that picks the same media itself.
class HVQiPadSectionFrontFixedAspectFullMediaCell : public HVQiPadSectionFrontFullMediaCell {
public:
    using HVQiPadSectionFrontFullMediaCell::HVQiPadSectionFrontFullMediaCell;
    static std::shared_ptr<HVQMultimedia> multimediaFromArticle(HVQArticle const& article);

protected:
    std::shared_ptr<HVQMultimedia> multimediaForArticle(HVQArticle const& article) const override
    {
        return multimediaFromArticle(article);
    }
};

// The "splitCell": text in the left half, the media's picture in the right.
class HVQiPadSplitImageCell : public HVQiPadSectionFrontCell {
public:
    using HVQiPadSectionFrontCell::HVQiPadSectionFrontCell;

    static constexpr int mediaContext = 2;
    static gfx::Rect mediaViewFrameForImage(HVQMultimedia const* image, double width, gfx::EdgeInsets insets);
    // The text measured at the width it is drawn at (the left column), the
    // height the larger of the text and the picture with its insets; the
    // width reported is the text column's.
    static gfx::Size sizeWithArticle(HVQArticle const& article, HVQSection const* section, HVQFieldList const* fields,
        HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width, int type);
    static double textLayoutWidthForWidth(double width) { return width * 0.5 - 10; }

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    void setMultimedia(std::shared_ptr<HVQMultimedia> multimedia);
    std::shared_ptr<HVQMediaView> const& mediaView() const { return m_mediaView; }
    double textLayoutWidth() const { return textLayoutWidthForWidth(bounds().width()); }

    void setArticle(std::shared_ptr<HVQArticle> article) override;

protected:
    void layoutMedia() override;
    void layoutText() override;

private:
    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQMediaView> m_mediaView;
};
