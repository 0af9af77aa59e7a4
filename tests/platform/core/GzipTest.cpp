/*
 * Checks compression and the inflating call that detects the format by itself, for gzip, zlib and
 * headerless deflate data. A repetitive sample text goes through round trips and is then cut short
 * or damaged to see that errors come back instead of partial output. The last test bounds the size
 * of the output.
 */
#include "platform/core/Gzip.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace gzip = core::gzip;

namespace {

// The numbers run 0, 919, 838 and so on, repeating after 1000 lines, so the text compresses well
// without being one repeated line.
std::string sample()
{
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text += "line " + std::to_string(i * 7919 % 1000) + " of the sample\n";
    return text;
}

std::string rawDeflate(std::string_view input)
{
    z_stream stream {};
    // Negative window bits make zlib write bare deflate data, with neither header nor checksum.
    deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the worst-case size, so a single deflate call with Z_FINISH can complete;
    // the string is cut to the real length afterwards.
    std::string out(deflateBound(&stream, input.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
    stream.avail_in = static_cast<uInt>(input.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}

TEST(GzipTest, RoundTripsEveryHeader)
{
    std::string text = sample();
    struct Case {
        char const* name;
        std::string compressed;
    } cases[] = {
        { "gzip", gzip::deflate(text) },
        { "zlib", gzip::deflate(text, false) },
        { "raw", rawDeflate(text) },
    };
    for (auto const& c : cases) {
        auto back = gzip::inflateAuto(c.compressed);
        ASSERT_TRUE(back.ok()) << c.name;
        EXPECT_TRUE(*back == text) << c.name << " gave " << back->size() << " bytes";
    }
    EXPECT_EQ(static_cast<unsigned char>(cases[0].compressed[0]), 0x1f);
    EXPECT_LT(cases[0].compressed.size(), text.size() / 4);
    // Compressed empty text is still a full gzip member, unlike the zero-length input that the
    // truncation test expects to fail.
    EXPECT_EQ(*gzip::inflateAuto(gzip::deflate("")), "");
}

TEST(GzipTest, JoinsGzipMembers)
{
    auto back = gzip::inflateAuto(gzip::deflate("first ") + gzip::deflate("second"));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, "first second");
}

TEST(GzipTest, TruncatedStreamsGiveErrors)
{
    std::string text = sample();
    for (bool header : { true, false }) {
        std::string compressed = gzip::deflate(text, header);
        // Tries each length from 0 to 64, which covers cuts inside the header, then steps by 97.
        // The full length is never tried.
        for (std::size_t length = 0; length < compressed.size(); length += length < 64 ? 1 : 97) {
            auto result = gzip::inflateAuto(std::string_view(compressed).substr(0, length));
            EXPECT_FALSE(result.ok()) << length;
        }
    }
}

TEST(GzipTest, DamagedStreamsGiveErrors)
{
    std::string compressed = gzip::deflate(sample());
    // A gzip member ends with four CRC bytes and four length bytes, so the sixth byte from the end
    // lies in the CRC and the compressed data stays intact.
    compressed[compressed.size() - 6] ^= 0x55; // the CRC
    auto result = gzip::inflateAuto(compressed);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), gzip::Corrupt);
    EXPECT_FALSE(gzip::inflateAuto("\x1f\x8b garbage").ok());
    EXPECT_FALSE(gzip::inflateAuto(std::string(100, '\xff')).ok());
}

TEST(GzipTest, OutputBeyondTheCapIsRefused)
{
    std::string zeros(8u << 20, '\0');
    std::string bomb = gzip::deflate(zeros);
    ASSERT_LT(bomb.size(), 64u * 1024);
    auto refused = gzip::inflateAuto(bomb, 1u << 20);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code(), gzip::TooLarge);
    // A cap equal to the output size is enough; only output beyond it is refused.
    auto exact = gzip::inflateAuto(bomb, zeros.size());
    ASSERT_TRUE(exact.ok());
    EXPECT_EQ(exact->size(), zeros.size());
}
