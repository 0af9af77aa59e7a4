/*
 * Gives article views their shared touch, tap and inline video behaviour. didInit records the
 * resting look and attaches a tap recognizer, touches swap in the highlighted look and put the
 * recorded one back, and a tap runs the stored handler. Overlay calls go through the virtual
 * shareOverlayView, so a view without an overlay simply ignores them.
 */
#include "articles/HVQiPhoneArticleSubview.h"

#include "video/HVQVideoShareOverlayView.h"
#include "video/HVQVideoViewController.h"

#include "platform/ui/GestureRecognizer.h"

HVQiPhoneArticleSubview::HVQiPhoneArticleSubview(gfx::Rect frame)
    : ui::View(frame)
{
}

void HVQiPhoneArticleSubview::didInit()
{
    // The highlighted look starts equal to the resting one, so a touch changes nothing visible
    // until another value is set after this call.
    m_originalAlpha = m_highlightedAlpha = alpha();
    m_originalBackgroundColor = m_highlightedBackgroundColor = backgroundColor();
    setupTapHandler();
}

void HVQiPhoneArticleSubview::setupTapHandler()
{
    // The recognizer is held by a view that this object may own or be, so a strong capture would
    // keep the object alive through itself.
    std::weak_ptr<HVQiPhoneArticleSubview> weakSelf
        = std::static_pointer_cast<HVQiPhoneArticleSubview>(shared_from_this());
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weakSelf](ui::GestureRecognizer&) {
        if (auto self = weakSelf.lock())
            self->viewWasTapped();
    });
    // Runs inside didInit, so an override of viewForTapTarget must be able to answer by then.
    viewForTapTarget().addGestureRecognizer(std::move(tap));
}

void HVQiPhoneArticleSubview::viewWasTapped()
{
    if (m_tapHandler)
        m_tapHandler();
}

void HVQiPhoneArticleSubview::setAlpha(double value)
{
    ui::View::setAlpha(value);
    // Recorded so that a touch in progress ends on this value.
    m_originalAlpha = value;
}

void HVQiPhoneArticleSubview::setBackgroundColor(std::optional<gfx::Color> color)
{
    ui::View::setBackgroundColor(color);
    m_originalBackgroundColor = color;
}

void HVQiPhoneArticleSubview::touchesBegan(ui::TouchSet const& touches, ui::Event* event)
{
    ui::View::touchesBegan(touches, event);
    // Uses the temporary setters because setAlpha and setBackgroundColor would record the
    // highlight as the resting look, and the view would stay dimmed after the touch.
    setTemporaryAlpha(m_highlightedAlpha);
    setTemporaryBackgroundColor(m_highlightedBackgroundColor);
}

void HVQiPhoneArticleSubview::touchesEnded(ui::TouchSet const& touches, ui::Event* event)
{
    ui::View::touchesEnded(touches, event);
    setAlpha(m_originalAlpha);
    setBackgroundColor(m_originalBackgroundColor);
}

// A cancelled touch gets no touchesEnded, so the look has to be restored here as well.
void HVQiPhoneArticleSubview::touchesCancelled(ui::TouchSet const& touches, ui::Event* event)
{
    ui::View::touchesCancelled(touches, event);
    setAlpha(m_originalAlpha);
    setBackgroundColor(m_originalBackgroundColor);
}

void HVQiPhoneArticleSubview::setVideoViewController(std::shared_ptr<HVQVideoViewController> controller)
{
    // Asking a controller for its view can load it, so the check avoids creating a view just to
    // remove it.
    if (!controller && m_videoViewController && m_videoViewController->isViewLoaded())
        m_videoViewController->view()->removeFromSuperview();
    m_videoViewController = std::move(controller);
    // Added last, which puts the player in front of the subviews already there.
    if (m_videoViewController)
        addSubview(m_videoViewController->view());
}

std::shared_ptr<ui::View> HVQiPhoneArticleSubview::videoView() const
{
    return m_videoViewController ? m_videoViewController->view() : nullptr;
}

void HVQiPhoneArticleSubview::startInlineVideoPlayback()
{
    if (m_videoViewController)
        m_videoViewController->resumePlaybackIfPossible();
}

bool HVQiPhoneArticleSubview::shareOverlayHidden() const
{
    auto overlay = shareOverlayView();
    // Also false when there is no overlay, so false alone does not prove that one is showing.
    return overlay && overlay->isHidden();
}

void HVQiPhoneArticleSubview::setShareOverlayHidden(bool hidden)
{
    if (auto overlay = shareOverlayView())
        overlay->setHidden(hidden);
}

std::function<void()> HVQiPhoneArticleSubview::playButtonTappedBlock() const
{
    auto overlay = shareOverlayView();
    // Without an overlay the result is an empty function; test it before calling.
    return overlay ? overlay->playButtonTappedBlock() : nullptr;
}

void HVQiPhoneArticleSubview::setPlayButtonTappedBlock(std::function<void()> block)
{
    // The block is stored in the overlay, not here, so it is dropped if no overlay exists yet.
    if (auto overlay = shareOverlayView())
        overlay->setPlayButtonTappedBlock(std::move(block));
}

std::function<void()> HVQiPhoneArticleSubview::shareButtonTappedBlock() const
{
    auto overlay = shareOverlayView();
    return overlay ? overlay->shareButtonTappedBlock() : nullptr;
}

void HVQiPhoneArticleSubview::setShareButtonTappedBlock(std::function<void()> block)
{
    if (auto overlay = shareOverlayView())
        overlay->setShareButtonTappedBlock(std::move(block));
}
