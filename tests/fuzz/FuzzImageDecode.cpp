// Any bytes through the image decoders: an image or an Error, and what
// decodes has consistent sizes and encodes back to a PNG that decodes.
#include "platform/gfx/Image.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto image = gfx::Image::decode(std::span(data, size), 2);
    if (!image.ok())
        return 0;
    auto pixels = (*image)->pixelSize();
    if (pixels.width <= 0 || pixels.height <= 0 || std::int64_t(pixels.width) * pixels.height > gfx::MaximumImagePixels)
        std::abort();
    if ((*image)->frames().size() != (*image)->frameDurations().size() || (*image)->frames().size() == 1)
        std::abort();
    for (auto const& frame : (*image)->frames())
        if (frame->pixelSize() != pixels)
            std::abort();
    if (std::int64_t(pixels.width) * pixels.height <= 4096) {
        auto png = (*image)->encodePNG();
        if (!png.ok())
            std::abort();
        auto again = gfx::Image::decode(*png, 2);
        if (!again.ok() || (*again)->pixelSize() != pixels)
            std::abort();
    }
    return 0;
}
