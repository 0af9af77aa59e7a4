#pragma once

#include "platform/media/Spherical.h"
#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace media {

class Player;

// How the picture fills the view.
enum class VideoGravity : int { ResizeAspect = 0, ResizeAspectFill = 1, Resize = 2 };

// The layer a player draws into: the current frame of its player, on black.
class PlayerView : public ui::ImageView {
public:
    PlayerView();
    ~PlayerView() override;

    std::shared_ptr<Player> const& player() const { return m_player; }
    void setPlayer(std::shared_ptr<Player> player);
    VideoGravity videoGravity() const { return m_gravity; }
    void setVideoGravity(VideoGravity gravity);
    // Where the picture is drawn, in the view's coordinates (empty without one).
    gfx::Rect videoRect() const;

    // With a camera the frames are equirectangular panoramas and the view
    // shows what the camera sees of them, at one pixel per point.
    std::optional<SphericalCamera> const& sphericalCamera() const { return m_camera; }
    void setSphericalCamera(std::optional<SphericalCamera> camera);
    // The player's latest frame as decoded.
    std::shared_ptr<gfx::Image> const& sourceFrame() const { return m_source; }

    void setFrame(gfx::Rect frame) override;

private:
    void showFrame();

    std::shared_ptr<Player> m_player;
    std::shared_ptr<gfx::Image> m_source;
    std::optional<SphericalCamera> m_camera;
    std::uint64_t m_listener = 0;
    VideoGravity m_gravity = VideoGravity::ResizeAspect;
};

}
