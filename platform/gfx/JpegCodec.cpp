// JPEG through libjpeg-turbo. Its fatal errors longjmp back here instead of
// ending the process; the calls into it live in functions holding only plain
// data.
#include "platform/gfx/ImageCodecs.h"

#include <fmt/format.h>

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

namespace gfx::codecs {

namespace {

    // Cairo's ARGB32 is a 32-bit word in the machine's own byte order, so the byte order asked of
    // libjpeg has to follow: B, G, R, A on little endian, A, R, G, B on big endian.
    constexpr bool littleEndian = std::endian::native == std::endian::little;
    // Progressive files can repeat scans without end; real ones use a dozen.
    constexpr int maximumScans = 500;

    // The manager must stay the first member: libjpeg hands the callbacks only a pointer to it,
    // which they cast back to the whole struct to reach the jump target and the message.
    struct JpegErrorManager {
        jpeg_error_mgr manager;
        std::jmp_buf jump;
        bool truncated;
        char message[JMSG_LENGTH_MAX];
    };

    // libjpeg requires that this does not return. The text is formatted before the jump, while
    // info is still intact, and the setjmp branch then copies it out.
    void jpegErrorExit(j_common_ptr info)
    {
        auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
        (*info->err->format_message)(info, errors->message);
        std::longjmp(errors->jump, 1);
    }

    void jpegEmitMessage(j_common_ptr info, int level)
    {
        // Warnings mostly concern recoverable damage, which is decoded as the
        // platform does; data that ends early is not.
        if (level < 0) {
            // Negative levels are warnings; trace messages are dropped. An early end is only noted
            // here, because libjpeg carries on with a made-up end marker; readJPEG refuses the
            // result once it has finished.
            info->err->num_warnings++;
            if (info->err->msg_code == JWRN_JPEG_EOF)
                reinterpret_cast<JpegErrorManager*>(info->err)->truncated = true;
        }
    }

    void jpegProgress(j_common_ptr info)
    {
        if (!info->is_decompressor)
            return;
        auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
        // Scan 500 still passes and scan 501 stops the decode, through the same jump as a fatal
        // error.
        if (decompress->input_scan_number > maximumScans) {
            auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
            std::snprintf(errors->message, sizeof errors->message, "more than %d scans", maximumScans);
            std::longjmp(errors->jump, 1);
        }
    }

    // Input and results of readJPEG, held by the caller so that they outlive a longjmp. The
    // surface can be set even when the read fails, and it is the caller's to destroy.
    struct JpegReadState {
        std::uint8_t const* data;
        std::size_t size;
        cairo_surface_t* surface;
        // Set when the pixels are dropped: every scan line is read into one row.
        bool rowOnly;
        bool tooLarge;
        JDIMENSION width;
        JDIMENSION height;
        char message[JMSG_LENGTH_MAX];
    };

    void convertCMYK(JSAMPLE const* in, std::uint32_t* out, JDIMENSION width, bool inverted)
    {
        for (JDIMENSION x = 0; x < width; ++x, in += 4) {
            std::uint32_t c = in[0], m = in[1], y = in[2], k = in[3];
            // Adobe's files store the inks inverted, which makes this the plain product.
            if (!inverted) {
                c = 255 - c;
                m = 255 - m;
                y = 255 - y;
                k = 255 - k;
            }
            // With inverted inks, c = 200 and k = 128 give r = 200 * 128 / 255 = 100; plain inks
            // of 55 and 127 are first turned into the same 200 and 128. Alpha is full, so the
            // colours need no premultiplying.
            std::uint32_t r = c * k / 255, g = m * k / 255, b = y * k / 255;
            out[x] = 0xff000000u | (r << 16) | (g << 8) | b;
        }
    }

    // Decodes from the header to the last row, into a new Cairo surface or, with rowOnly, over a
    // single scratch row. On false either tooLarge is set, with the size but no message, or
    // message says what went wrong.
    bool readJPEG(JpegReadState* state)
    {
        jpeg_decompress_struct info;
        JpegErrorManager errors;
        jpeg_progress_mgr progress;
        // Zeroed so that the jump branch can destroy info even when creating it fails: libjpeg
        // skips a null memory manager.
        std::memset(&info, 0, sizeof info);
        std::memset(&errors, 0, sizeof errors);
        std::memset(&progress, 0, sizeof progress);
        info.err = jpeg_std_error(&errors.manager);
        // The overrides follow jpeg_std_error, which fills in every callback with its default.
        errors.manager.error_exit = jpegErrorExit;
        errors.manager.emit_message = jpegEmitMessage;
        progress.progress_monitor = jpegProgress;
        // Armed before the first libjpeg call that can fail; a jump without it would have no valid
        // target.
        if (setjmp(errors.jump)) {
            std::memcpy(state->message, errors.message, sizeof state->message);
            jpeg_destroy_decompress(&info);
            return false;
        }
        jpeg_create_decompress(&info);
        // Set after creation, because jpeg_create_decompress clears the struct apart from its
        // error manager.
        info.progress = &progress;
        jpeg_mem_src(&info, state->data, static_cast<unsigned long>(state->size));
        jpeg_read_header(&info, TRUE);
        // The size is stored before it is judged, so that decodeJPEG can name it in the error.
        // Refusing here, from the header alone, comes before libjpeg or Cairo allocates for the
        // whole picture.
        state->width = info.image_width;
        state->height = info.image_height;
        if (info.image_width > JDIMENSION(MaximumImageSide) || info.image_height > JDIMENSION(MaximumImageSide)
            || std::int64_t(info.image_width) * info.image_height > MaximumImagePixels) {
            state->tooLarge = true;
            jpeg_destroy_decompress(&info);
            return false;
        }
        // libjpeg turns YCCK into CMYK but does not turn CMYK into RGB, so both are read as CMYK
        // and convertCMYK does the rest.
        bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        if (cmyk)
            info.out_color_space = JCS_CMYK;
        else
            info.out_color_space = littleEndian ? JCS_EXT_BGRA : JCS_EXT_ARGB;
        jpeg_start_decompress(&info);

        unsigned char* pixels = nullptr;
        int stride = 0;
        JSAMPARRAY scratchRow = nullptr;
        if (state->rowOnly) {
            // Memory from the image pool goes with the decompressor, so a jump does not leak it.
            scratchRow = (*info.mem->alloc_sarray)(
                reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1);
        } else {
            state->surface
                = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(info.output_width), int(info.output_height));
            if (cairo_surface_status(state->surface) != CAIRO_STATUS_SUCCESS) {
                // A failure found here takes the same jump as one inside libjpeg, which keeps the
                // cleanup in one place.
                std::snprintf(errors.message, sizeof errors.message, "no memory for the image");
                std::longjmp(errors.jump, 1);
            }
            pixels = cairo_image_surface_get_data(state->surface);
            stride = cairo_image_surface_get_stride(state->surface);
        }
        JSAMPARRAY cmykRow = cmyk
            ? (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE, info.output_width * 4, 1)
            : nullptr;
        while (info.output_scanline < info.output_height) {
            // Rows are placed by Cairo's stride. With no surface each line overwrites the scratch
            // row, yet the data is still decoded in full and so refused for the same damage.
            unsigned char* row = pixels ? pixels + std::size_t(info.output_scanline) * stride : scratchRow[0];
            if (cmyk) {
                if (jpeg_read_scanlines(&info, cmykRow, 1) != 1)
                    break;
                convertCMYK(
                    cmykRow[0], reinterpret_cast<std::uint32_t*>(row), info.output_width, info.saw_Adobe_marker);
            } else {
                JSAMPROW rows[] = { row };
                if (jpeg_read_scanlines(&info, rows, 1) != 1)
                    break;
            }
        }
        if (info.output_scanline < info.output_height) {
            std::snprintf(errors.message, sizeof errors.message, "the scan lines end early");
            std::longjmp(errors.jump, 1);
        }
        jpeg_finish_decompress(&info);
        bool truncated = errors.truncated;
        jpeg_destroy_decompress(&info);
        // Data cut short can still fill every row, so the loop above does not catch it. The flag
        // set by jpegEmitMessage does.
        if (truncated) {
            std::snprintf(state->message, sizeof state->message, "the data ends early");
            return false;
        }
        // The rows were written behind Cairo's back, and it has to be told before it uses the
        // surface.
        if (state->surface)
            cairo_surface_mark_dirty(state->surface);
        return true;
    }

    struct JpegWriteState {
        std::uint8_t const* pixels;
        int stride;
        int width;
        int height;
        int quality;
        unsigned char* buffer;
        unsigned long size;
        char message[JMSG_LENGTH_MAX];
    };

    // Compresses rows of 32-bit pixels into memory; on false the message holds libjpeg's reason.
    bool writeJPEG(JpegWriteState* state)
    {
        jpeg_compress_struct info;
        JpegErrorManager errors;
        std::memset(&info, 0, sizeof info);
        std::memset(&errors, 0, sizeof errors);
        info.err = jpeg_std_error(&errors.manager);
        errors.manager.error_exit = jpegErrorExit;
        errors.manager.emit_message = jpegEmitMessage;
        if (setjmp(errors.jump)) {
            std::memcpy(state->message, errors.message, sizeof state->message);
            jpeg_destroy_compress(&info);
            return false;
        }
        jpeg_create_compress(&info);
        // The buffer and size start at zero, which makes libjpeg allocate the output itself and
        // grow it as needed.
        jpeg_mem_dest(&info, &state->buffer, &state->size);
        info.image_width = JDIMENSION(state->width);
        info.image_height = JDIMENSION(state->height);
        info.input_components = 4;
        // The fourth byte is skipped, not blended. Cairo's colours are premultiplied, so a
        // translucent pixel comes out as if drawn over black.
        info.in_color_space = littleEndian ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        jpeg_set_defaults(&info);
        // The defaults depend on the input colour space and would reset the quality, hence the
        // order. libjpeg clamps the quality to 1...100, and TRUE keeps the tables within baseline
        // limits.
        jpeg_set_quality(&info, state->quality, TRUE);
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // The cast only satisfies libjpeg's type, which is not const; the rows are read, not
            // changed.
            JSAMPROW row[] = { const_cast<JSAMPLE*>(state->pixels + std::size_t(info.next_scanline) * state->stride) };
            jpeg_write_scanlines(&info, row, 1);
        }
        jpeg_finish_compress(&info);
        jpeg_destroy_compress(&info);
        return true;
    }

}

core::Result<Decoded> decodeJPEG(std::span<std::uint8_t const> bytes, Pixels pixels)
{
    JpegReadState state {};
    state.data = bytes.data();
    state.size = bytes.size();
    state.rowOnly = pixels == Pixels::Dropped;
    bool ok = readJPEG(&state);
    // Taken over at once, so that every return below frees the surface unless it is moved into the
    // result.
    SurfacePtr surface(state.surface);
    // This comes before the test of ok because readJPEG leaves no message for an oversized image;
    // checkDimensions applies the same limits and words the error.
    if (state.tooLarge) {
        if (auto error = checkDimensions(state.width, state.height))
            return *error;
    }
    if (!ok)
        return imageError(ImageErrorDamaged, fmt::format("The JPEG data is damaged: {}", state.message));
    Decoded decoded;
    decoded.surface = std::move(surface);
    decoded.alphaInfo = AlphaInfo::NoneSkipLast;
    return decoded;
}

core::Result<core::Data> encodeJPEG(cairo_surface_t* surface, int quality)
{
    JpegWriteState state {};
    state.pixels = cairo_image_surface_get_data(surface);
    state.stride = cairo_image_surface_get_stride(surface);
    state.width = cairo_image_surface_get_width(surface);
    state.height = cairo_image_surface_get_height(surface);
    state.quality = quality;
    // Cairo gives null pixels for a surface that is finished or not an image surface.
    if (!state.pixels || state.width <= 0 || state.height <= 0)
        return imageError(ImageErrorEncoding, "The image has no pixels to encode.");
    bool ok = writeJPEG(&state);
    core::Data data;
    if (ok && state.buffer)
        data.assign(state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    if (!ok)
        return imageError(ImageErrorEncoding, fmt::format("The JPEG could not be written: {}", state.message));
    return data;
}

}
