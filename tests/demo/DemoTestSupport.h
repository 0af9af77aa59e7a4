/*
 * Decodes what the demo backend sends using the libraries directly, and gives tests a fixture that
 * runs a backend and talks to it over loopback HTTP. The decoders return an empty optional on
 * failure, so a test can assert either that bytes are good or that they are damaged. startBackend
 * has to run before get or getJSON, since it creates the client they use. TearDown drops that
 * client first and then stops the backend.
 */
#pragma once

#include "demo/Backend.h"

#include "platform/core/Json.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <jpeglib.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <optional>
#include <string>

namespace demotest {

struct Size {
    int width = 0;
    int height = 0;
    bool operator==(Size const&) const = default;
};

// Decodes the whole picture (not just its header), so a damaged stream fails.
inline std::optional<Size> decodeJPEG(std::string const& bytes)
{
    // base has to stay the first member: libjpeg knows only the jpeg_error_mgr, and error_exit
    // casts that pointer back to ErrorManager to reach jump.
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
    };
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.base);
    // libjpeg's default handler exits the process, and a replacement must not return to the
    // library, hence the jump.
    err.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<ErrorManager*>(c->err)->jump, 1); };
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(
        &cinfo, reinterpret_cast<unsigned char const*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    jpeg_start_decompress(&cinfo);
    // One scanline is width times components: 252 pixels of RGB take 756 bytes. The output fields
    // are set by jpeg_start_decompress, so this has to come after it.
    std::string row(static_cast<size_t>(cinfo.output_width) * static_cast<size_t>(cinfo.output_components), '\0');
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW rows[1] = { reinterpret_cast<JSAMPROW>(row.data()) };
        jpeg_read_scanlines(&cinfo, rows, 1);
    }
    Size size { static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height) };
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return size;
}

inline std::optional<Size> decodePNG(std::string const& bytes)
{
    // cairo pulls the bytes through a callback, and offset remembers how far it has read. A
    // request past the end is an error, so a cut-off PNG fails.
    struct Reader {
        std::string const* data;
        size_t offset = 0;
    } reader { &bytes };
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* out, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            if (r->offset + length > r->data->size())
                return CAIRO_STATUS_READ_ERROR;
            std::memcpy(out, r->data->data() + r->offset, length);
            r->offset += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    std::optional<Size> size;
    // A failed decode still yields a surface, one in an error state, so the single destroy below
    // serves both outcomes.
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
        size = Size { cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface) };
    cairo_surface_destroy(surface);
    return size;
}

// zlib's own inflate, apart from the code under test.
inline std::optional<std::string> gunzip(std::string const& bytes)
{
    z_stream stream {};
    // 15 is the largest window, and adding 16 makes zlib accept the gzip wrapper only, so plain
    // JSON or a bare zlib stream is refused.
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char buffer[65536];
    int rc = Z_OK;
    // Output comes in pieces of up to 65536 bytes: 150000 bytes take rounds of 65536, 65536 and
    // 18928. A full buffer means more may be pending even when the input is used up.
    do {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(buffer, sizeof buffer - stream.avail_out);
    } while (rc != Z_STREAM_END && (stream.avail_in > 0 || stream.avail_out == 0));
    inflateEnd(&stream);
    // Input that runs out before the end marker counts as damaged, however much was inflated.
    if (rc != Z_STREAM_END)
        return std::nullopt;
    return out;
}

// The path of a URL on the backend ("http://127.0.0.1:N/x" -> "/x").
inline std::string pathOf(std::string const& url, std::string const& base)
{
    // rfind at position 0 matches a prefix only. A URL outside base gives an empty string.
    return url.rfind(base, 0) == 0 ? url.substr(base.size()) : std::string();
}

class BackendTest : public ::testing::Test {
protected:
    // Returns void because the ASSERT macros require it. The client connects to the port that
    // start reports, not to the 0 passed in.
    void startBackend(demo::Backend::Options options = {})
    {
        backend = std::make_unique<demo::Backend>(std::move(options));
        auto port = backend->start(0);
        ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
        client = std::make_unique<httplib::Client>("127.0.0.1", port.value());
        // Bodies have to arrive as sent, because tests inflate them and compare the bytes
        // themselves.
        client->set_decompress(false);
        client->set_read_timeout(60, 0);
    }

    void TearDown() override
    {
        client.reset();
        if (backend)
            backend->stop();
    }

    httplib::Result get(std::string const& path, httplib::Headers headers = {})
    {
        return client->Get(path.c_str(), headers);
    }

    // Failures are recorded with EXPECT, as a function with a result cannot use ASSERT. The caller
    // then goes on with an empty Value.
    core::Value getJSON(std::string const& path, httplib::Headers headers = {})
    {
        auto res = get(path, headers);
        EXPECT_TRUE(res) << path;
        if (!res)
            return {};
        EXPECT_EQ(res->status, 200) << path;
        auto parsed = core::Json::parse(res->body);
        EXPECT_TRUE(parsed.ok()) << path;
        return parsed.ok() ? parsed.value() : core::Value();
    }

    std::string feedPath(std::string const& file, std::string const& device = "ipad") const
    {
        return std::string(demo::dataFeedPath) + "/" + device + "/" + file;
    }

    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<httplib::Client> client;
};

}
