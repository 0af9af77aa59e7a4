#include "platform/media/PlayerView.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/media/Player.h"

#include <algorithm>

namespace media {

PlayerView::PlayerView()
{
    setBackgroundColor(gfx::Color::black());
    setContentMode(ui::ContentMode::ScaleAspectFit);
    setClipsToBounds(true);
}

PlayerView::~PlayerView() { setPlayer(nullptr); }

void PlayerView::setPlayer(std::shared_ptr<Player> player)
{
    if (player == m_player)
        return;
    if (m_player)
        m_player->removeFrameListener(m_listener);
    m_player = std::move(player);
    m_listener = 0;
    setImage(m_player ? m_player->currentFrame() : nullptr);
    if (m_player) {
        m_listener = m_player->addFrameListener([this](std::shared_ptr<gfx::Image> const& frame) { setImage(frame); });
    }
}

void PlayerView::setVideoGravity(VideoGravity gravity)
{
    m_gravity = gravity;
    setContentMode(gravity == VideoGravity::ResizeAspectFill ? ui::ContentMode::ScaleAspectFill
            : gravity == VideoGravity::Resize                ? ui::ContentMode::ScaleToFill
                                                             : ui::ContentMode::ScaleAspectFit);
}

gfx::Rect PlayerView::videoRect() const
{
    auto const& frame = image();
    gfx::Rect box = bounds();
    if (!frame || frame->size().width <= 0 || frame->size().height <= 0)
        return {};
    if (m_gravity == VideoGravity::Resize)
        return box;
    double sx = box.size.width / frame->size().width, sy = box.size.height / frame->size().height;
    double s = m_gravity == VideoGravity::ResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    double w = frame->size().width * s, h = frame->size().height * s;
    return { box.origin.x + (box.size.width - w) / 2, box.origin.y + (box.size.height - h) / 2, w, h };
}

}
