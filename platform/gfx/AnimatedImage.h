#pragma once

#include "platform/core/Result.h"
#include "platform/gfx/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace gfx {

class Image;

// What a GIF frame asks to be done with its area before the next one draws.
enum class FrameDisposal : int {
    Unspecified = 0,
    Keep = 1,
    RestoreBackground = 2,
    RestorePrevious = 3,
};

struct AnimatedFrame {
    // The whole picture as it stands once this frame has drawn over the
    // ones before it (disposals already applied), ready to show.
    std::shared_ptr<Image const> image;
    // Seconds it shows; frames that ask for almost nothing show for 0.1 s.
    double duration = 0;
    FrameDisposal disposal = FrameDisposal::Unspecified;
};

// An animation in memory: every frame of a GIF with its own duration and the
// number of times it plays. Any other image is one still frame. Immutable
// once made, so safe to share across threads and views.
class AnimatedImage {
public:
    static core::Result<std::shared_ptr<AnimatedImage>> decode(std::span<std::uint8_t const> bytes, double scale = 1);
    static core::Result<std::shared_ptr<AnimatedImage>> decode(std::string_view bytes, double scale = 1);
    // A frame that asks for no time shows this long, as GIFs do.
    static constexpr double DefaultFrameDuration = 0.1;

    // Made from frames already decoded; nullptr without a frame or with a
    // frame that has no image. Durations not above zero become
    // DefaultFrameDuration.
    static std::shared_ptr<AnimatedImage> withFrames(std::vector<AnimatedFrame> frames, int loopCount = 0);
    // An image's own frames() (and frameDurations()), or the image as one
    // still frame; plays for ever. nullptr for nullptr.
    static std::shared_ptr<AnimatedImage> fromImage(std::shared_ptr<Image const> image);

    // The first frame.
    std::shared_ptr<Image const> const& posterImage() const { return m_frames.front().image; }
    std::vector<AnimatedFrame> const& frames() const { return m_frames; }
    std::size_t frameCount() const { return m_frames.size(); }
    bool isAnimated() const { return m_frames.size() > 1; }
    // How many times the animation plays: 0 for ever. A GIF without the
    // looping extension plays once; one that asks for n repeats plays n + 1
    // times, as browsers play it.
    int loopCount() const { return m_loopCount; }
    // Seconds of one play through every frame.
    double duration() const { return m_duration; }
    // In points, the poster's.
    Size size() const;
    double scale() const;

private:
    AnimatedImage(std::vector<AnimatedFrame> frames, int loopCount);

    std::vector<AnimatedFrame> m_frames;
    int m_loopCount = 0;
    double m_duration = 0;
};

}
