/*
 * Shows a player's current frame in an image view, either as decoded or reprojected through a
 * spherical camera. A frame from the player's listener, a change of camera and a resize under a
 * camera all end in showFrame, which picks between the two from m_source and m_camera. Gravity
 * changes only how the resulting image is fitted, and videoRect repeats that fitting as
 * arithmetic.
 */
#include "platform/media/PlayerView.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/Image.h"
#include "platform/media/Player.h"

#include <algorithm>
#include <cmath>

namespace media {

PlayerView::PlayerView()
{
    setBackgroundColor(gfx::Color::black());
    setContentMode(ui::ContentMode::ScaleAspectFit);
    setClipsToBounds(true);
}

// Dropping the player removes the frame listener, whose callback captures this and must not
// outlive the view.
PlayerView::~PlayerView() { setPlayer(nullptr); }

void PlayerView::setPlayer(std::shared_ptr<Player> player)
{
    if (player == m_player)
        return;
    if (m_player)
        m_player->removeFrameListener(m_listener);
    m_player = std::move(player);
    m_listener = 0;
    m_source = m_player ? m_player->currentFrame() : nullptr;
    showFrame();
    if (m_player) {
        m_listener = m_player->addFrameListener([this](std::shared_ptr<gfx::Image> const& frame) {
            m_source = frame;
            showFrame();
        });
    }
}

void PlayerView::setSphericalCamera(std::optional<SphericalCamera> camera)
{
    if (camera == m_camera)
        return;
    m_camera = camera;
    showFrame();
}

void PlayerView::setFrame(gfx::Rect frame)
{
    // Compared before the base class takes the new frame. A mere move keeps the reprojected
    // picture valid, and without a camera no new image is needed.
    bool resized = frame.size.width != bounds().size.width || frame.size.height != bounds().size.height;
    ui::ImageView::setFrame(frame);
    if (resized && m_camera)
        showFrame();
}

void PlayerView::showFrame()
{
    if (!m_camera || !m_source) {
        setImage(m_source);
        return;
    }
    auto box = bounds().size;
    gfx::PixelSize size { int(std::lround(box.width)), int(std::lround(box.height)) };
    // A view without a size still gets a picture; a later resize replaces it.
    if (size.width <= 0 || size.height <= 0)
        size = { 640, 360 };
    setImage(reprojectEquirectangular(*m_source, *m_camera, size));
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
    // A 1920x1080 frame in a 400x400 box has sx 0.208 and sy 0.370. Fitting takes the smaller:
    // 400x225, 87.5 down. Filling takes the larger: about 711x400, starting near x -156.
    double sx = box.size.width / frame->size().width, sy = box.size.height / frame->size().height;
    double s = m_gravity == VideoGravity::ResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    double w = frame->size().width * s, h = frame->size().height * s;
    return { box.origin.x + (box.size.width - w) / 2, box.origin.y + (box.size.height - h) / 2, w, h };
}

}
