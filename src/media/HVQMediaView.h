#pragma once

#include "platform/core/Error.h"
#include "platform/core/NotificationCenter.h"
#include "platform/gfx/Color.h"
#include "platform/text/AttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class HVQImage;
class HVQMediaView;
class HVQMultimedia;
class HVQRuleView;
class HVQTextFrame;

namespace ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
}

inline constexpr std::string_view HVQMediaViewStopAnyPlayingMoviesNotification
    = "HVQMediaViewStopAnyPlayingMoviesNotification";
inline constexpr std::string_view HVQMediaViewPauseAnyPlayingMoviesNotification
    = "HVQMediaViewPauseAnyPlayingMoviesNotification";
inline constexpr std::string_view HVQMediaViewPauseAnyPlayingMoviesIfNotFullscreenNotification
    = "HVQMediaViewPauseAnyPlayingMoviesIfNotFullscreenNotification";

// Where a media view is shown; every difference between places follows
// from this number. A value outside 0 to 10 behaves like Default.
enum HVQMediaViewContext : int {
    HVQMediaViewContextDefault = 0,
    HVQMediaViewContextArticle = 1,
    HVQMediaViewContextFrontCell = 2,
    HVQMediaViewContextOverlay = 3,
    HVQMediaViewContextFrontMedia = 4,
    HVQMediaViewContextCaptioned = 5,
    HVQMediaViewContextThumbnail = 6,
    HVQMediaViewContextOverlayNoTap = 7,
    HVQMediaViewContextFullBleed = 8,
    HVQMediaViewContextArticleNoImage = 9,
    HVQMediaViewContextFullBleedVideo = 10,
};

// What media views tell their owner; every call is optional.
class HVQMediaViewDelegate {
public:
    virtual ~HVQMediaViewDelegate() = default;
    // The recognizer's view is the media view.
    virtual void mediaViewWasTapped(ui::GestureRecognizer&) { }
    virtual void beginSlideshowWithMediaView(HVQMediaView&) { }
    virtual void beginVideoPlaybackWithMediaView(HVQMediaView&) { }
    virtual void finishVideoPlaybackWithMediaView(HVQMediaView&, unsigned /*percentagePlayed*/) { }
    virtual void shareVideoForMediaView(HVQMediaView&) { }
    virtual void interactiveMediaViewWasTapped(HVQMediaView&) { }
};

// Draws the laid-out info text and nothing else.
class HVQMediaInfoView : public ui::View {
public:
    using ui::View::View;
    std::shared_ptr<HVQTextFrame> const& textFrame() const { return m_textFrame; }
    void setTextFrame(std::shared_ptr<HVQTextFrame> frame, std::u16string text = {});
    void drawRect(gfx::Rect rect, gfx::Canvas& canvas) override;
    std::optional<std::string> displayedText() const override;

private:
    std::shared_ptr<HVQTextFrame> m_textFrame;
    std::u16string m_text;
};

// One media item (image, slideshow, video or interactive) as a picture with
// its info text, laid out for a display context. Made only by the factory
// (or a subclass's own maker); the image loads on the first layout, from
// the image cache or the media loader's folder, else through the loader.
class HVQMediaView : public ui::View {
public:
    // Null for a null item or one of a kind without a view.
    static std::shared_ptr<HVQMediaView> mediaViewWithMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, gfx::Rect frame, int context);
    // A fresh, unconfigured view of the item's kind, or null.
    static std::shared_ptr<HVQMediaView> mediaViewForMultimedia(HVQMultimedia const& multimedia);
    static bool isArticleInteractiveWithoutImage(HVQMultimedia const& multimedia);
    static text::AttributedString infoStringForMultimedia(HVQMultimedia const& multimedia, int context);

    // The size a view of that context needs at size.width, at most
    // size.height tall unless the image would lose more than a tenth.
    static gfx::Size sizeThatFits(gfx::Size size, HVQMultimedia const& multimedia, int context);
    // The same for a view that shows the item's text alone (context 9).
    static gfx::Size sizeThatFitsWithMultimediaWithoutImage(
        gfx::Size size, HVQMultimedia const& multimedia, int context);

    static bool shouldUseOverlayStyleForContext(int context);
    static bool infoStringShouldContainCaptionWithContext(int context);
    static bool shouldDisplayHorizontalRuleForContext(int context);
    static bool shouldUseThumbnailWithContext(int context);
    static gfx::Color captionTextColorForContext(int context);
    static gfx::Color creditTextColorForContext(int context);
    static gfx::Color textSpecOverlayColorWhite();

    static gfx::Rect imageContainerViewFrameByWidth(
        bool byWidth, double value, HVQMultimedia const& multimedia, int context);
    static gfx::Rect infoViewFrameWithWidth(
        double width, double yPosition, HVQMultimedia const& multimedia, int context);

    static text::AttributedString attributedTitleWithMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString attributedKickerWithMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString attributedCreditWithMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString attributedCaptionWithMultimedia(HVQMultimedia const& multimedia, int context);
    static text::AttributedString attributedStringWithString(
        std::string_view string, std::string_view fontName, double fontSize, gfx::Color color);
    static gfx::Size framesetterSizeOfAttributedString(text::AttributedString const& string, double width);
    static void applyDefaultParagraphStyleToString(
        text::AttributedString& string, text::TextAlignment alignment, int context);

    static void stopAnyPlayingMovies();
    static void pauseAnyPlayingMovies();
    static void pauseAnyPlayingMoviesIfNotFullscreen();

    ~HVQMediaView() override;
    void didInit();

    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    int context() const { return m_context; }
    std::weak_ptr<HVQMediaViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQMediaViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::optional<gfx::Color> placeholderBorderColor() const { return m_placeholderBorderColor; }
    void setPlaceholderBorderColor(std::optional<gfx::Color> color);
    bool isLoaded() const { return m_loaded; }
    // The item's picture (the image itself for an image); null without one.
    std::shared_ptr<HVQImage> displayedMultimedia() const;

    std::shared_ptr<ui::View> const& imageContainerView() const { return m_imageContainerView; }
    std::shared_ptr<ui::ImageView> const& imageView() const { return m_imageView; }
    std::shared_ptr<HVQMediaInfoView> const& infoView() const { return m_infoView; }
    std::shared_ptr<HVQMediaInfoView> const& infoViewOverlay() const { return m_infoViewOverlay; }
    std::shared_ptr<ui::View> const& captionOverlayView() const { return m_captionOverlayView; }
    std::shared_ptr<HVQRuleView> const& horizontalRule() const { return m_horizontalRule; }
    std::shared_ptr<ui::ImageView> const& playArrowView() const { return m_playArrowView; }
    std::shared_ptr<ui::ImageView> const& playArrowViewNoImage() const { return m_playArrowViewNoImage; }
    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicatorView() const { return m_activityIndicatorView; }
    std::shared_ptr<ui::View> const& playAndShareOverlayView() const { return m_playAndShareOverlayView; }
    std::shared_ptr<ui::Button> const& videoPlayButton() const { return m_videoPlayButton; }
    std::shared_ptr<ui::Button> const& videoShareButton() const { return m_videoShareButton; }
    HVQMediaInfoView* contextDependentInfoView() const;

    gfx::Size sizeThatFits(gfx::Size size) const override;
    // Origin and size rounded down to whole points.
    void setFrame(gfx::Rect frame) override;
    void layoutSubviews() override;
    void performContextModifications();
    double availableHeightForMedia() const;
    double aspectRatio() const;
    void customizeInlineVideoButton(ui::Button& button);
    void resizeOverlayViewForInfoOverlayHeight(double height);
    void setPlayArrowViewHidden(bool hidden);
    void setVideoPlayAndShareOverlayViewHidden(bool hidden);

    // The tap recognizer's action.
    virtual void mediaViewWasTapped(ui::GestureRecognizer& sender);
    // Inline movie hooks: nothing here, the movie view plays.
    virtual bool isPlaying() const { return false; }
    virtual void loadMoviePlayer() { }
    virtual void playMoviePlayer() { }
    virtual void pauseMoviePlayer() { }

    // Image loading.
    void loadDisplayedImageIfNecessary();
    void displayLoadingState(bool loading);
    void displayedImageWasDownloaded(core::Error const* error);
    void displayedImageLoadingFailed();
    void resizeAndDisplayImage();
    void listenForReachabilityChanges();
    void networkStatusChanged();
    bool shouldShowLoadingBorder() const;

    std::string description() const;

protected:
    HVQMediaView() = default;
    template<typename T> friend std::shared_ptr<T> makeMediaView();

    std::shared_ptr<HVQMediaView> self() { return std::static_pointer_cast<HVQMediaView>(shared_from_this()); }
    // The factory's steps after making the view: item, context, frame (the
    // measured height unless overlay or thumbnail), context modifications.
    void configureWithMultimedia(std::shared_ptr<HVQMultimedia> multimedia, gfx::Rect frame, int context);
    // The info string of the view's own item and context.
    text::AttributedString infoString() const;

private:
    void typesetInfoString(HVQMediaInfoView& infoView) const;

    // While layoutSubviews runs, the info string it measures and typesets,
    // built once rather than for each of them (each build looks its fonts up
    // and styles the whole string).
    bool m_inLayout = false;
    mutable std::optional<text::AttributedString> m_infoOfLayout;

    std::shared_ptr<HVQMultimedia> m_multimedia;
    int m_context = HVQMediaViewContextDefault;
    std::weak_ptr<HVQMediaViewDelegate> m_delegate;
    std::optional<gfx::Color> m_placeholderBorderColor;
    bool m_loaded = false;
    bool m_ruleRemoved = false;

    std::shared_ptr<ui::View> m_imageContainerView;
    std::shared_ptr<ui::ImageView> m_imageView;
    std::shared_ptr<HVQMediaInfoView> m_infoView;
    std::shared_ptr<HVQMediaInfoView> m_infoViewOverlay;
    std::shared_ptr<ui::View> m_captionOverlayView;
    std::shared_ptr<HVQRuleView> m_horizontalRule;
    std::shared_ptr<ui::ImageView> m_playArrowView;
    std::shared_ptr<ui::ImageView> m_playArrowViewNoImage;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicatorView;
    std::shared_ptr<ui::View> m_playAndShareOverlayView;
    std::shared_ptr<ui::Button> m_videoPlayButton;
    std::shared_ptr<ui::Button> m_videoShareButton;
    std::shared_ptr<ui::GestureRecognizer> m_tapRecognizer;
    core::ObserverToken m_reachabilityObserver;
};

// Media views are made through this (or a subclass's own maker), which runs
// didInit once the view is shared.
template<typename T> std::shared_ptr<T> makeMediaView()
{
    std::shared_ptr<T> view(new T());
    view->didInit();
    return view;
}
