// GIF through giflib, composed frame by frame on the logical screen, as the
// platform shows animations: every frame is the full screen after it drew.
#include "platform/gfx/ImageCodecs.h"

#include <fmt/format.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace gfx::codecs {

namespace {

    // A read cursor over the caller's bytes, which it does not own. position never passes size, so
    // the subtraction in gifRead cannot wrap.
    struct GifSource {
        std::uint8_t const* data;
        std::size_t size;
        std::size_t position;
    };

    // giflib's read callback. It hands over what is left when that is less than length and returns
    // the count; giflib takes a short count as a read failure, so truncated data ends in an error.
    // With 10 bytes left and 16 asked for it returns 10, then 0.
    int gifRead(GifFileType* gif, GifByteType* out, int length)
    {
        auto* source = static_cast<GifSource*>(gif->UserData);
        std::size_t n = std::min<std::size_t>(std::size_t(std::max(length, 0)), source->size - source->position);
        std::memcpy(out, source->data + source->position, n);
        source->position += n;
        return int(n);
    }

    struct GifCloser {
        void operator()(GifFileType* gif) const
        {
            int error = 0;
            DGifCloseFile(gif, &error);
        }
    };

    core::Error gifError(int code)
    {
        char const* text = GifErrorString(code);
        return imageError(ImageErrorDamaged, fmt::format("The GIF data is damaged: {}", text ? text : "unknown error"));
    }

    // The platform's decoder shows frames that ask for less than 11 ms for
    // 0.1 s, as browsers do.
    double frameDuration(int centiseconds) { return centiseconds <= 1 ? 0.1 : centiseconds / 100.0; }

    // What a graphics control extension says about the image after it. The defaults serve an image
    // without one; -1 matches no colour index, since those start at 0.
    struct FrameControl {
        int transparentIndex = -1;
        int delay = 0;
        int disposal = 0;
    };

    // The least a frame adds to totalPixels. A 10 x 10 animation counts 4096 a frame instead of
    // 100, so it is refused at its 24,415th frame.
    constexpr std::int64_t minimumFrameCost = 4096;

    enum Disposal { DisposeRestoreBackground = 2, DisposeRestorePrevious = 3 };

}

// Reads record by record until the terminator. One canvas carries over from frame to frame; each
// image is drawn onto it, copied out as a full surface, then disposed of as its control block
// asks. An error at any record fails the whole decode, including the frames already composed.
core::Result<Decoded> decodeGIF(std::span<std::uint8_t const> bytes)
{
    // Declared before gif so that it is destroyed after it: giflib keeps a pointer to it as
    // UserData.
    GifSource source { bytes.data(), bytes.size(), 0 };
    int openError = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&source, gifRead, &openError));
    if (!gif)
        return gifError(openError);

    int width = gif->SWidth;
    int height = gif->SHeight;
    // Checked before the canvas is allocated, since the size is only the header's claim.
    if (auto error = checkDimensions(width, height))
        return *error;

    // 0 is a transparent pixel, and drawing writes only fully opaque words, so the canvas is valid
    // premultiplied ARGB without any multiplying.
    std::vector<std::uint32_t> canvas(std::size_t(width) * height, 0);
    std::vector<std::uint32_t> previous;
    std::vector<GifPixelType> line;
    Decoded decoded;
    FrameControl control;
    bool anyTransparency = false;
    std::int64_t totalPixels = 0;

    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return gifError(gif->Error);
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return gifError(gif->Error);
            // giflib puts the sub-block's length in block[0], so the payload starts at block[1].
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                // The disposal is bits 2 to 4 of the flags and bit 0 says whether the index
                // counts: flags of 0x09 give disposal 2 with a transparent index.
                control.disposal = (block[1] >> 2) & 7;
                control.delay = block[2] | (block[3] << 8);
                control.transparentIndex = (block[1] & 1) ? block[4] : -1;
            }
            // The name comes in the first sub-block and the loop count in a later one, so the
            // match is remembered for the loop below.
            bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11
                && (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 || std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
            // Sub-blocks are read to the end even when unwanted, because the next record starts
            // after them. A null block marks the end.
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return gifError(gif->Error);
                if (looping && block && block[0] >= 3 && block[1] == 1) {
                    // The stored count is the repeats after the first play, as
                    // browsers read it; 0 repeats for ever.
                    int repeats = block[2] | (block[3] << 8);
                    // A stored 2 becomes 3 plays in all, while 0 stays 0.
                    decoded.loopCount = repeats == 0 ? 0 : repeats + 1;
                    looping = false;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            return imageError(ImageErrorDamaged, "The GIF data is damaged: unknown record.");

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return gifError(gif->Error);
        // giflib appends every frame's description to SavedImages, growing the
        // array one entry at a time; frames are composed here as they come, so
        // the list is dropped each time instead of growing with the file.
        if (gif->ImageCount > 1) {
            // The count goes back to 0 with the list, since giflib uses it as the index of the
            // next entry. The list thus never holds more than two frames.
            GifFreeSavedImages(gif.get());
            gif->ImageCount = 0;
        }
        GifImageDesc const& desc = gif->Image;
        // A frame's own colour table wins over the screen's shared one.
        ColorMapObject const* colors = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!colors)
            return imageError(ImageErrorDamaged, "The GIF data is damaged: a frame has no colours.");
        // Each frame costs at least as much as a small one in bookkeeping, so
        // a tiny screen cannot hold an endless number of frames.
        totalPixels += std::max<std::int64_t>(std::int64_t(width) * height, minimumFrameCost);
        if (totalPixels > MaximumImagePixels)
            return imageError(ImageErrorTooLarge, "The GIF animation is too large.");
        // A declared transparent index is enough, even if no pixel uses it; the scan after the
        // loop is then skipped.
        if (control.transparentIndex >= 0)
            anyTransparency = true;
        // Has to be taken before this frame draws, as it is what the canvas returns to afterwards.
        if (control.disposal == DisposeRestorePrevious)
            previous = canvas;

        int frameWidth = std::max(desc.Width, 0);
        int frameHeight = std::max(desc.Height, 0);
        line.assign(std::size_t(frameWidth), 0);
        // Draws the decoded line at its place, clipped to the screen. Skipped pixels keep what
        // earlier frames left there. With Left at -2, the line's third pixel lands in column 0.
        auto drawRow = [&](int row) {
            int y = desc.Top + row;
            if (y < 0 || y >= height)
                return;
            for (int x = 0; x < frameWidth; ++x) {
                int cx = desc.Left + x;
                if (cx < 0 || cx >= width)
                    continue;
                int index = line[std::size_t(x)];
                // An index past the colour table shows nothing, as browsers do.
                if (index == control.transparentIndex || index >= colors->ColorCount)
                    continue;
                GifColorType const& c = colors->Colors[index];
                canvas[std::size_t(y) * width + cx]
                    = 0xff000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
            }
        };
        // Reads a row even when it lies off the screen, because giflib decodes rows strictly in
        // stream order.
        auto readRow = [&](int row) -> bool {
            if (frameWidth > 0 && DGifGetLine(gif.get(), line.data(), frameWidth) == GIF_ERROR)
                return false;
            drawRow(row);
            return true;
        };
        if (frameWidth == 0 || frameHeight == 0) {
            // No rows to read, but the frame's data blocks still follow.
            int codeSize = 0;
            GifByteType* block = nullptr;
            if (DGifGetCode(gif.get(), &codeSize, &block) == GIF_ERROR)
                return gifError(gif->Error);
            while (block)
                if (DGifGetCodeNext(gif.get(), &block) == GIF_ERROR)
                    return gifError(gif->Error);
        } else {
            if (desc.Interlace) {
                // First row and step of each interlace pass. For 8 rows the stream order is 0, 4,
                // 2, 6, 1, 3, 5, 7.
                static constexpr int starts[] = { 0, 4, 2, 1 };
                static constexpr int steps[] = { 8, 8, 4, 2 };
                for (int pass = 0; pass < 4; ++pass)
                    for (int row = starts[pass]; row < frameHeight; row += steps[pass])
                        if (!readRow(row))
                            return gifError(gif->Error);
            } else {
                for (int row = 0; row < frameHeight; ++row)
                    if (!readRow(row))
                        return gifError(gif->Error);
            }
        }

        auto surface = createSurface(width, height);
        if (!surface.ok())
            return surface.error();
        // Cairo wants a flush before its pixels are touched directly and a mark_dirty after.
        cairo_surface_flush(surface->get());
        unsigned char* pixels = cairo_image_surface_get_data(surface->get());
        int stride = cairo_image_surface_get_stride(surface->get());
        // Copied row by row because the stride may be wider than the canvas row.
        for (int y = 0; y < height; ++y)
            std::memcpy(
                pixels + std::size_t(y) * stride, canvas.data() + std::size_t(y) * width, std::size_t(width) * 4);
        cairo_surface_mark_dirty(surface->get());
        decoded.frames.push_back(std::move(surface.value()));
        decoded.durations.push_back(frameDuration(control.delay));
        decoded.disposals.push_back(control.disposal);

        // Disposal runs after the frame is copied out, so it changes only what the next frame
        // draws over. The frame's clipped area becomes transparent, not the file's background
        // colour.
        if (control.disposal == DisposeRestoreBackground) {
            for (int y = std::max(desc.Top, 0); y < std::min(desc.Top + frameHeight, height); ++y)
                for (int x = std::max(desc.Left, 0); x < std::min(desc.Left + frameWidth, width); ++x)
                    canvas[std::size_t(y) * width + x] = 0;
        } else if (control.disposal == DisposeRestorePrevious && !previous.empty()) {
            // A swap saves a second copy; what is left in previous is overwritten before it is
            // used again.
            canvas.swap(previous);
        }
        // A control block holds for one image, so the next one must not inherit its delay,
        // disposal or transparent index.
        control = {};
    }

    if (decoded.frames.empty())
        return imageError(ImageErrorDamaged, "The GIF data holds no image.");
    if (!anyTransparency) {
        // Frames that leave part of the screen undrawn leave it transparent.
        for (auto const& frame : decoded.frames) {
            unsigned char const* pixels = cairo_image_surface_get_data(frame.get());
            int stride = cairo_image_surface_get_stride(frame.get());
            for (int y = 0; y < height && !anyTransparency; ++y) {
                auto const* row = reinterpret_cast<std::uint32_t const*>(pixels + std::size_t(y) * stride);
                anyTransparency = std::any_of(row, row + width, [](std::uint32_t p) { return (p >> 24) != 0xff; });
            }
            if (anyTransparency)
                break;
        }
    }
    decoded.alphaInfo = anyTransparency ? AlphaInfo::PremultipliedLast : AlphaInfo::NoneSkipLast;
    // Takes a second reference, so the first frame's pixels outlive the clearing of frames below.
    decoded.surface.reset(cairo_surface_reference(decoded.frames.front().get()));
    if (decoded.frames.size() == 1) {
        decoded.frames.clear();
        decoded.durations.clear();
        decoded.disposals.clear();
    }
    return decoded;
}

}
