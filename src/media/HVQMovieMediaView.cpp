#include "media/HVQMovieMediaView.h"

#include "media/HVQMediaKindLabel.h"

#include "model/HVQMultimedia.h"
#include "network/HVQNetworkReachability.h"

#include "platform/sdk/CallLog.h"

text::AttributedString HVQMovieMediaView::infoStringForMultimedia(HVQMultimedia const& multimedia, int context)
{
    text::AttributedString info;
    if (context == HVQMediaViewContextOverlay) {
        info = mediaOverlayInfoString(multimedia, context);
    } else {
        info = mediaKindLabel("Video", multimedia);
        if (infoStringShouldContainCaptionWithContext(context)) {
            info.append(mediaKindLabelText(" "));
            info.append(attributedCaptionWithMultimedia(multimedia, context));
        }
    }
    applyDefaultParagraphStyleToString(info, text::TextAlignment::Left, context);
    return info;
}

void HVQMovieMediaView::didInit()
{
    HVQImageMediaView::didInit();
    setPlayArrowViewHidden(false);
    std::weak_ptr<HVQMovieMediaView> weak = std::static_pointer_cast<HVQMovieMediaView>(self());
    auto& center = core::NotificationCenter::defaultCenter();
    m_stopObserver = center.addObserver(HVQMediaViewStopAnyPlayingMoviesNotification, nullptr, [weak](auto const&) {
        if (auto view = weak.lock())
            view->stopMoviePlayer();
    });
    m_pauseObserver = center.addObserver(HVQMediaViewPauseAnyPlayingMoviesNotification, nullptr, [weak](auto const&) {
        if (auto view = weak.lock())
            view->pauseMoviePlayer();
    });
    // Nothing here plays full screen, so every inline movie pauses.
    m_pauseIfNotFullscreenObserver = center.addObserver(
        HVQMediaViewPauseAnyPlayingMoviesIfNotFullscreenNotification, nullptr, [weak](auto const&) {
            if (auto view = weak.lock())
                view->pauseMoviePlayer();
        });
}

void HVQMovieMediaView::mediaViewWasTapped(ui::GestureRecognizer&)
{
    if (HVQNetworkReachability::isOffline())
        return;
    if (auto delegate = this->delegate().lock())
        delegate->beginVideoPlaybackWithMediaView(*this);
}

void HVQMovieMediaView::loadMoviePlayer()
{
    sdk::CallLog::shared().record("media", "loadMoviePlayer", core::Value(multimedia() ? multimedia()->url() : ""));
}

void HVQMovieMediaView::playMoviePlayer()
{
    sdk::CallLog::shared().record("media", "playMoviePlayer", core::Value(multimedia() ? multimedia()->url() : ""));
    m_playing = true;
    setPlayArrowViewHidden(true);
}

void HVQMovieMediaView::pauseMoviePlayer()
{
    if (!m_playing)
        return;
    sdk::CallLog::shared().record("media", "pauseMoviePlayer", core::Value(multimedia() ? multimedia()->url() : ""));
    m_playing = false;
}

void HVQMovieMediaView::stopMoviePlayer()
{
    if (!m_playing)
        return;
    sdk::CallLog::shared().record("media", "stopMoviePlayer", core::Value(multimedia() ? multimedia()->url() : ""));
    m_playing = false;
    setPlayArrowViewHidden(false);
}
