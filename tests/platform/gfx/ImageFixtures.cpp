/*
 * Turns lists of pixels into PNG, JPEG and GIF bytes in memory. The PNG and GIF library writers
 * are given the address of a local Data and a callback that appends to it, while the JPEG writer
 * lets libjpeg fill a malloc buffer and copies it out. One PNG is put together chunk by chunk
 * instead, so its header can claim a size its data doesn't have. Pixel lists run row by row from
 * the top and must hold width * height entries.
 */
#include "ImageFixtures.h"

#include <gif_lib.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace gfx::fixtures {

namespace {

    void pngAppend(png_structp png, png_bytep data, std::size_t length)
    {
        auto* out = static_cast<core::Data*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }
    // Nothing is held back, so there is nothing to flush. Passing null instead would make libpng
    // use its stdio flush on the io pointer, which here is a Data.
    void pngFlush(png_structp) { }

    // CRC-32 as PNG uses it, worked out bit by bit with the lowest bit first. Starting from all
    // ones and inverting at the end are part of the definition; empty input gives 0.
    std::uint32_t crc(std::uint8_t const* data, std::size_t length)
    {
        std::uint32_t c = 0xffffffffu;
        for (std::size_t i = 0; i < length; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xffffffffu;
    }

    // The length field counts the body alone, while the checksum covers type and body: an empty
    // IEND is 12 bytes, with a length of 0 and a checksum over its four letters. type must have at
    // least four characters.
    void putChunk(core::Data& out, char const* type, core::Data const& body)
    {
        auto be32 = [&](std::uint32_t v) {
            for (int s = 24; s >= 0; s -= 8)
                out.push_back(std::uint8_t(v >> s));
        };
        be32(std::uint32_t(body.size()));
        // An offset, not a pointer, because the inserts below may move the storage.
        std::size_t start = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), body.begin(), body.end());
        be32(crc(out.data() + start, out.size() - start));
    }

}

core::Data writePNG(
    int width, int height, std::vector<Rgba> const& pixels, int colorType, int bitDepth, bool interlaced)
{
    core::Data out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG failed");
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), bitDepth, colorType,
        interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    if (bitDepth == 16)
        png_set_swap(png);
    int channels = colorType == PNG_COLOR_TYPE_GRAY ? 1
        : colorType == PNG_COLOR_TYPE_GRAY_ALPHA    ? 2
        : colorType == PNG_COLOR_TYPE_RGB           ? 3
                                                    : 4;
    int bytesPerSample = bitDepth == 16 ? 2 : 1;
    // Sized once, so the row vectors stay where they are and the pointers gathered below hold
    // until png_write_image, which goes over the rows several times when interlacing.
    std::vector<std::vector<std::uint8_t>> rows(static_cast<std::size_t>(height));
    std::vector<png_bytep> rowPointers;
    for (int y = 0; y < height; ++y) {
        auto& row = rows[std::size_t(y)];
        for (int x = 0; x < width; ++x) {
            Rgba p = pixels[std::size_t(y) * width + x];
            std::uint8_t samples[4];
            int n = 0;
            if (channels <= 2) {
                samples[n++] = p.r;
                if (channels == 2)
                    samples[n++] = p.a;
            } else {
                samples[n++] = p.r;
                samples[n++] = p.g;
                samples[n++] = p.b;
                if (channels == 4)
                    samples[n++] = p.a;
            }
            // For 16 bits each byte is written twice, which multiplies it by 257: 128 becomes
            // 0x8080 and 255 becomes 65535, so cutting back to 8 bits returns the same value.
            for (int i = 0; i < n; ++i) {
                row.push_back(samples[i]);
                if (bytesPerSample == 2)
                    row.push_back(samples[i]);
            }
        }
        rowPointers.push_back(row.data());
    }
    png_write_image(png, rowPointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

core::Data writePalettePNGWithTransparency()
{
    core::Data out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("fixture PNG failed");
    }
    png_set_write_fn(png, &out, pngAppend, pngFlush);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_color palette[2] = { { 0, 0, 0 }, { 0, 0, 255 } };
    png_set_PLTE(png, info, palette, 2);
    // A tRNS chunk shorter than the palette leaves the remaining entries opaque, so pixel 0 is
    // transparent and pixel 1 is solid blue.
    png_byte alpha[1] = { 0 };
    png_set_tRNS(png, info, alpha, 1, nullptr);
    png_write_info(png, info);
    png_byte row[2] = { 0, 1 };
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The result is 67 bytes whatever size is claimed: 8 for the signature, 25 for IHDR, 22 for IDAT
// and 12 for IEND.
core::Data writePNGHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    core::Data out = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    core::Data ihdr;
    for (std::uint32_t v : { width, height })
        for (int s = 24; s >= 0; s -= 8)
            ihdr.push_back(std::uint8_t(v >> s));
    ihdr.insert(ihdr.end(), { 8, 6, 0, 0, 0 });
    putChunk(out, "IHDR", ihdr);
    // A deflate stream of a few zero bytes, far short of the claimed rows.
    putChunk(out, "IDAT", { 0x78, 0x9c, 0x63, 0x60, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01 });
    putChunk(out, "IEND", {});
    return out;
}

core::Data writeJPEG(int width, int height, std::vector<Rgba> const& pixels, bool grey, int quality)
{
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space and would overwrite the quality, so this call stands
    // between the two.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row;
    while (info.next_scanline < info.image_height) {
        row.clear();
        for (int x = 0; x < width; ++x) {
            Rgba p = pixels[std::size_t(info.next_scanline) * width + x];
            row.push_back(p.r);
            if (!grey) {
                row.push_back(p.g);
                row.push_back(p.b);
            }
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The buffer pointer and size are final only after jpeg_finish_compress, and
    // jpeg_destroy_compress leaves the buffer to the caller, so it is copied and then freed here.
    core::Data out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

namespace {

    int gifAppend(GifFileType* gif, GifByteType const* data, int length)
    {
        auto* out = static_cast<core::Data*>(gif->UserData);
        out->insert(out->end(), data, data + length);
        return length;
    }

}

core::Data writeGIF(int width, int height, std::vector<Rgba> const& palette, std::vector<GifFrame> const& frames)
{
    core::Data out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, gifAppend, &error);
    if (!gif)
        throw std::runtime_error("fixture GIF failed");
    // A GIF colour table holds a power of two of colours, from 2 to 256: five colours give a table
    // of eight, the last three black.
    int tableSize = 2;
    while (tableSize < int(palette.size()))
        tableSize *= 2;
    std::vector<GifColorType> colors(std::size_t(tableSize), GifColorType { 0, 0, 0 });
    for (std::size_t i = 0; i < palette.size(); ++i)
        colors[i] = { palette[i].r, palette[i].g, palette[i].b };
    ColorMapObject* map = GifMakeMapObject(tableSize, colors.data());
    EGifSetGifVersion(gif, true);
    if (EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_ERROR)
        throw std::runtime_error("fixture GIF failed");
    for (auto const& frame : frames) {
        // The control block applies to the image that follows it, so it goes out first. A
        // transparentIndex of -1 is giflib's value for no transparent colour.
        GraphicsControlBlock control { frame.disposal, false, frame.delayCentiseconds, frame.transparentIndex };
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, nullptr);
        auto indices = frame.indices;
        if (frame.interlaced) {
            // The encoder takes rows in the order they are stored.
            std::vector<std::uint8_t> stored;
            static constexpr int starts[] = { 0, 4, 2, 1 };
            static constexpr int steps[] = { 8, 8, 4, 2 };
            // Nine rows are stored in the order 0, 8, 4, 2, 6, 1, 3, 5, 7.
            for (int pass = 0; pass < 4; ++pass)
                for (int row = starts[pass]; row < frame.height; row += steps[pass])
                    stored.insert(
                        stored.end(), indices.begin() + row * frame.width, indices.begin() + (row + 1) * frame.width);
            indices = stored;
        }
        for (int row = 0; row < frame.height; ++row)
            EGifPutLine(gif, indices.data() + row * frame.width, frame.width);
    }
    GifFreeMapObject(map);
    // Closing writes the trailer, so out is complete only after this call.
    EGifCloseFile(gif, &error);
    return out;
}

}
