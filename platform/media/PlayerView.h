#pragma once

#include "platform/ui/ImageView.h"

#include <cstdint>
#include <memory>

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

private:
    std::shared_ptr<Player> m_player;
    std::uint64_t m_listener = 0;
    VideoGravity m_gravity = VideoGravity::ResizeAspect;
};

}
