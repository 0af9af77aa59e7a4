#include "video/HVQVideoViewController.h"

#include "foundation/HVQPlaceholderView.h"
#include "foundation/ViewAdditions.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQVideoAsset.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/sdk/CallLog.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<HVQVideoViewController> HVQVideoViewController::videoViewControllerForVideoAsset(
    std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin)
{
    return core::make<HVQVideoViewController>(std::move(asset), context, origin);
}

std::shared_ptr<HVQVideoViewController> HVQVideoViewController::videoViewControllerForVideo(
    std::shared_ptr<HVQNewsVideo> const& video, unsigned origin)
{
    return videoViewControllerForVideoAsset(video, HVQVideoContextSectionFront, origin);
}

HVQVideoViewController::HVQVideoViewController(std::shared_ptr<HVQVideoAsset> asset, int context, unsigned origin)
    : m_asset(std::move(asset))
    , m_context(context)
    , m_origin(origin)
{
}

void HVQVideoViewController::record(std::string_view call) const
{
    sdk::CallLog::shared().record("video", call,
        core::Value::dictionary({ { "videoID", core::Value(m_asset ? m_asset->videoID() : std::string()) },
            { "source", core::Value(m_videoSource) }, { "adType", core::Value(std::int64_t(m_adType)) } }));
}

void HVQVideoViewController::loadView()
{
    std::string title;
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(m_asset))
        title = video->title();
    m_box = core::make<HVQPlaceholderView>(gfx::Rect { 0, 0, 320, 180 }, "Video player\n" + title);
    m_box->setBackgroundColor(gfx::Color::white(0.15));
    m_posterView = core::make<ui::ImageView>();
    m_posterView->setContentMode(ui::ContentMode::ScaleAspectFill);
    m_posterView->setHidden(true);
    m_box->insertSubview(m_posterView, 0);
    setView(m_box);
}

void HVQVideoViewController::viewWillLayoutSubviews()
{
    if (m_posterView)
        m_posterView->setFrame(view()->bounds());
}

void HVQVideoViewController::setState(int state)
{
    int previous = m_state;
    m_state = state;
    auto& center = core::NotificationCenter::defaultCenter();
    if (state == Playing && previous != Playing)
        center.post(HVQVideoViewControllerPlaybackDidBeginNotification, this);
    if (state == Finished && previous != Finished)
        center.post(HVQVideoViewControllerPlaybackDidFinishNotification, this);
}

void HVQVideoViewController::play()
{
    record("play");
    setState(Playing);
}

void HVQVideoViewController::pause()
{
    if (m_state != Playing)
        return;
    record("pause");
    setState(Paused);
}

void HVQVideoViewController::finish()
{
    record("finish");
    setState(Finished);
}

void HVQVideoViewController::autopausePlayback()
{
    if (m_state == Autopaused)
        return;
    record("autopausePlayback");
    setState(Autopaused);
}

void HVQVideoViewController::resumePlaybackIfPossible()
{
    if (m_state != Autopaused || !viewIfLoaded() || !viewIfLoaded()->window()) {
        record("preparePlayer");
        return;
    }
    record("resumePlayback");
    setState(Playing);
}

void HVQVideoViewController::adjustPlaybackVolume(double volume) { m_volume = std::clamp(volume, 0.0, 1.0); }

void HVQVideoViewController::updatePosterImage(std::shared_ptr<gfx::Image const> image, bool animated)
{
    loadViewIfNeeded();
    m_posterView->setHidden(!image);
    setImage(m_posterView, std::move(image), animated ? 1 : 0);
}

std::shared_ptr<gfx::Image const> HVQVideoViewController::posterImage() const
{
    return m_posterView ? m_posterView->image() : nullptr;
}
