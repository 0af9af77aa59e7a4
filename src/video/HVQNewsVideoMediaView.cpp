/*
 * Builds a movie media view around a player's view that the caller supplies. The base is
 * configured first, then the player's view is laid over the image container and the outer tap
 * handling is switched off.
 */
#include "video/HVQNewsVideoMediaView.h"

#include "model/HVQNewsVideo.h"

#include "platform/ui/GestureRecognizer.h"

std::shared_ptr<HVQNewsVideoMediaView> HVQNewsVideoMediaView::make(
    std::shared_ptr<HVQNewsVideo> const& video, gfx::Rect frame, std::shared_ptr<ui::View> videoPlayerView, int context)
{
    auto view = makeMediaView<HVQNewsVideoMediaView>();
    view->configureWithMultimedia(video, frame, context);
    view->m_videoPlayerView = std::move(videoPlayerView);
    if (view->m_videoPlayerView) {
        view->imageContainerView()->addSubview(view->m_videoPlayerView);
        view->setPlayArrowViewHidden(true);
        // The player answers taps on it itself: its poster plays, its
        // picture shows and hides the controls.
        for (auto const& recognizer : view->gestureRecognizers())
            recognizer->setEnabled(false);
    }
    return view;
}

void HVQNewsVideoMediaView::layoutSubviews()
{
    HVQMovieMediaView::layoutSubviews();
    // The base class may resize the container, so its bounds are copied only after its layout has
    // run.
    if (m_videoPlayerView)
        m_videoPlayerView->setFrame(imageContainerView()->bounds());
}
