/*
 * Encodes an animation in memory: giflib hands its output to append, which adds it to the result.
 * Frame i is one colour, drawn by filling the picture with palette index i.
 */
#include "support/GifWriter.h"

#include <gif_lib.h>

#include <stdexcept>

namespace hvq::testing {

namespace {

    int append(GifFileType* gif, GifByteType const* data, int length)
    {
        auto* out = static_cast<core::Data*>(gif->UserData);
        out->insert(out->end(), data, data + length);
        return length;
    }

}

core::Data writeAnimatedGIF(int width, int height, std::vector<GifTestFrame> const& frames, std::optional<int> repeats)
{
    // A pixel is one byte and a GIF palette holds at most 256 colours, one for each frame here.
    if (frames.empty() || frames.size() > 256)
        throw std::invalid_argument("a test GIF has 1 to 256 frames");
    core::Data out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append, &error);
    if (!gif)
        throw std::runtime_error("test GIF failed");
    // One palette entry per frame.
    int tableSize = 2;
    // Palette sizes are powers of two: 5 frames give 8 entries, the last three black.
    while (tableSize < int(frames.size()))
        tableSize *= 2;
    std::vector<GifColorType> colors(std::size_t(tableSize), GifColorType { 0, 0, 0 });
    for (std::size_t i = 0; i < frames.size(); ++i)
        colors[i] = { frames[i].color.r, frames[i].color.g, frames[i].color.b };
    ColorMapObject* map = GifMakeMapObject(tableSize, colors.data());
    // Comes before the screen descriptor, which writes the header with this version.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) != GIF_ERROR;
    if (ok && repeats) {
        // The count is stored low byte first: 300 becomes 44, 1.
        GifByteType count[] = { 1, GifByteType(*repeats & 0xff), GifByteType((*repeats >> 8) & 0xff) };
        ok = EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) != GIF_ERROR
            && EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") != GIF_ERROR
            && EGifPutExtensionBlock(gif, 3, count) != GIF_ERROR && EGifPutExtensionTrailer(gif) != GIF_ERROR;
    }
    std::vector<GifPixelType> row(std::size_t(width), 0);
    for (std::size_t i = 0; ok && i < frames.size(); ++i) {
        GraphicsControlBlock control { frames[i].disposal, false, frames[i].delayCentiseconds, NO_TRANSPARENT_COLOR };
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) != GIF_ERROR
            && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) != GIF_ERROR;
        row.assign(row.size(), GifPixelType(i));
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, row.data(), width) != GIF_ERROR;
    }
    GifFreeMapObject(map);
    // Writes the trailer and frees the encoder, so it runs after a failure too, and out is
    // complete only now.
    EGifCloseFile(gif, &error);
    if (!ok)
        throw std::runtime_error("test GIF failed");
    return out;
}

}
