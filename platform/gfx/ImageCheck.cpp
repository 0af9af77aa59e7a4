/*
 * Picks a decoder by the data's leading bytes, runs it and hands back just its error, if any;
 * whatever was decoded is dropped on return.
 */
#include "platform/gfx/ImageCheck.h"

#include "platform/gfx/ImageCodecs.h"

namespace gfx {

core::Result<void> checkImageData(std::span<std::uint8_t const> bytes)
{
    // Starting from the unknown-format error means that data matching no signature, empty data
    // included, ends in a refusal.
    core::Result<codecs::Decoded> decoded = codecs::imageError(ImageErrorUnknownFormat, "The data is not an image.");
    if (codecs::isPNG(bytes))
        decoded = codecs::decodePNG(bytes, codecs::Pixels::Dropped);
    else if (codecs::isJPEG(bytes))
        decoded = codecs::decodeJPEG(bytes, codecs::Pixels::Dropped);
    else if (codecs::isGIF(bytes))
        // Each frame is composed on the one before: a GIF is decoded whole.
        decoded = codecs::decodeGIF(bytes);
    if (!decoded.ok())
        return decoded.error();
    return {};
}

core::Result<void> checkImageData(std::string_view bytes)
{
    return checkImageData(std::span(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size()));
}

}
