/*
 * Picks the picture that stands for a video.
 */
#include "model/HVQKAPINewsVideo.h"

std::shared_ptr<HVQKAPIImage> HVQKAPINewsVideo::multimediaImage() const
{
    if (largeWideImage())
        return largeWideImage();
    std::shared_ptr<HVQKAPIImage> largest;
    auto area = [](HVQKAPIImage const& image) { return image.width().value_or(0) * image.height().value_or(0); };
    for (auto const& still : m_stills) {
        // Strictly larger, so the first of equal stills wins; 600x400 (240000) beats 640x360
        // (230400). With no stills the result is null.
        if (!largest || area(*still) > area(*largest))
            largest = still;
    }
    return largest;
}
