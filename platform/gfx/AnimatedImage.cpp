/*
 * Turns GIF bytes, other image bytes or an already decoded image into one list of timed frames.
 * Both decode overloads and fromImage end in withFrames, which turns away an empty list or a frame
 * without an image, so posterImage() can count on a first frame. Missing durations travel as 0
 * until the constructor replaces them.
 */
#include "platform/gfx/AnimatedImage.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCodecs.h"

#include <algorithm>
#include <cmath>

namespace gfx {

AnimatedImage::AnimatedImage(std::vector<AnimatedFrame> frames, int loopCount)
    : m_frames(std::move(frames))
    , m_loopCount(std::max(loopCount, 0))
{
    for (auto& frame : m_frames) {
        // Replaced before it is added, so the total matches what plays: durations of 0 and 0.05
        // become 0.1 and 0.05, and m_duration ends at 0.15.
        if (!std::isfinite(frame.duration) || frame.duration <= 0)
            frame.duration = DefaultFrameDuration;
        m_duration += frame.duration;
    }
}

std::shared_ptr<AnimatedImage> AnimatedImage::withFrames(std::vector<AnimatedFrame> frames, int loopCount)
{
    if (frames.empty() || std::any_of(frames.begin(), frames.end(), [](auto const& f) { return !f.image; }))
        return nullptr;
    // The constructor is private, so std::make_shared could not call it.
    return std::shared_ptr<AnimatedImage>(new AnimatedImage(std::move(frames), loopCount));
}

std::shared_ptr<AnimatedImage> AnimatedImage::fromImage(std::shared_ptr<Image const> image)
{
    if (!image)
        return nullptr;
    std::vector<AnimatedFrame> frames;
    auto const& durations = image->frameDurations();
    for (std::size_t i = 0; i < image->frames().size(); ++i)
        frames.push_back({ image->frames()[i], i < durations.size() ? durations[i] : 0, FrameDisposal::Unspecified });
    // Moving image has to wait until the loop has finished reading frames through it.
    if (frames.empty())
        frames.push_back({ std::move(image), 0, FrameDisposal::Unspecified });
    return withFrames(std::move(frames), 0);
}

core::Result<std::shared_ptr<AnimatedImage>> AnimatedImage::decode(std::string_view bytes, double scale)
{
    return decode(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()), scale);
}

core::Result<std::shared_ptr<AnimatedImage>> AnimatedImage::decode(std::span<std::uint8_t const> bytes, double scale)
{
    if (!codecs::isGIF(bytes)) {
        auto still = Image::decode(bytes, scale);
        if (!still.ok())
            return still.error();
        // A still plays once here, unlike the endless 0 that fromImage passes.
        return withFrames({ { std::move(still.value()), 0, FrameDisposal::Unspecified } }, 1);
    }
    auto decoded = codecs::decodeGIF(bytes);
    if (!decoded.ok())
        return decoded.error();
    auto& d = decoded.value();
    std::vector<AnimatedFrame> frames;
    if (d.frames.empty()) {
        frames.push_back({ Image::fromSurface(d.surface.get(), scale, d.alphaInfo), 0, FrameDisposal::Unspecified });
    } else {
        for (std::size_t i = 0; i < d.frames.size(); ++i) {
            // The disposal and duration lists may be shorter than the frame list: a gap counts as
            // 0, and a disposal above 3 has no enumerator and becomes Unspecified.
            int disposal = i < d.disposals.size() ? d.disposals[i] : 0;
            frames.push_back({ Image::fromSurface(d.frames[i].get(), scale, d.alphaInfo),
                i < d.durations.size() ? d.durations[i] : 0,
                disposal <= 3 ? FrameDisposal(disposal) : FrameDisposal::Unspecified });
        }
    }
    // One frame without an image makes the whole result null, so the GIF fails as a unit instead
    // of losing frames.
    auto animated = withFrames(std::move(frames), d.loopCount);
    if (!animated)
        return codecs::imageError(ImageErrorDamaged, "The GIF frames could not be kept.");
    return animated;
}

Size AnimatedImage::size() const { return posterImage()->size(); }

double AnimatedImage::scale() const { return posterImage()->scale(); }

}
