#pragma once

#include "video/HVQInlineVideoPlayback.h"

#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>

class HVQVideoShareOverlayView;
class HVQVideoViewController;

// The margin of the phone article's views, its text inset and its pager's
// page spacing.
inline constexpr double HVQiPhoneArticleHorizontalMargin = 16;

// Base of the views around and inside a phone article's text: a tap on the
// tap target runs the owner's block, a touch shows the highlighted look,
// and a video player's view can play inside it. Made with core::make.
class HVQiPhoneArticleSubview : public ui::View, public HVQInlineVideoPlayerView {
public:
    explicit HVQiPhoneArticleSubview(gfx::Rect frame = {});
    void didInit();

    double originalAlpha() const { return m_originalAlpha; }
    std::optional<gfx::Color> originalBackgroundColor() const { return m_originalBackgroundColor; }
    double highlightedAlpha() const { return m_highlightedAlpha; }
    void setHighlightedAlpha(double value) { m_highlightedAlpha = value; }
    std::optional<gfx::Color> highlightedBackgroundColor() const { return m_highlightedBackgroundColor; }
    void setHighlightedBackgroundColor(std::optional<gfx::Color> value) { m_highlightedBackgroundColor = value; }
    std::function<void()> const& tapHandler() const { return m_tapHandler; }
    void setTapHandler(std::function<void()> handler) { m_tapHandler = std::move(handler); }

    // Subclasses with a play-and-share overlay answer it.
    virtual std::shared_ptr<HVQVideoShareOverlayView> shareOverlayView() const { return nullptr; }
    bool shareOverlayHidden() const;
    virtual void setShareOverlayHidden(bool hidden);
    std::function<void()> playButtonTappedBlock() const;
    void setPlayButtonTappedBlock(std::function<void()> block);
    std::function<void()> shareButtonTappedBlock() const;
    void setShareButtonTappedBlock(std::function<void()> block);

    std::shared_ptr<HVQVideoViewController> videoViewController() const override { return m_videoViewController; }
    void setVideoViewController(std::shared_ptr<HVQVideoViewController> controller) override;
    std::shared_ptr<ui::View> videoView() const;
    bool canPerformInlineVideoPlayback() const { return m_videoViewController != nullptr; }
    void startInlineVideoPlayback();

    // The view that takes taps: this one unless a subclass says otherwise.
    virtual ui::View& viewForTapTarget() { return *this; }
    void setupTapHandler();
    void viewWasTapped();

    // These record the value as the one a touch returns to.
    void setAlpha(double alpha);
    void setBackgroundColor(std::optional<gfx::Color> color) override;
    void setTemporaryAlpha(double alpha) { ui::View::setAlpha(alpha); }
    void setTemporaryBackgroundColor(std::optional<gfx::Color> color) { ui::View::setBackgroundColor(color); }

    void touchesBegan(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event* event) override;

private:
    double m_originalAlpha = 1;
    std::optional<gfx::Color> m_originalBackgroundColor;
    double m_highlightedAlpha = 1;
    std::optional<gfx::Color> m_highlightedBackgroundColor;
    std::function<void()> m_tapHandler;
    std::shared_ptr<HVQVideoViewController> m_videoViewController;
};
