/*
 * Checks that images survive decoding, encoding, lookup by name and archiving, and that bad data
 * is refused with the right error code. Most tests build bytes with known pixels, pass them
 * through decodeOrFail and compare single pixels, exactly for lossless formats and within a
 * tolerance where JPEG or premultiplied storage rounds. Refusals call Image::decode directly,
 * because there the error is the result under test. The lookup test also changes process-wide
 * state, the bundle's resource path and the image cache, so its set-up and clean-up order matters.
 */
#include "ImageFixtures.h"

#include "platform/core/Bundle.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageCheck.h"
#include "platform/gfx/ImageCoding.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <jpeglib.h>
#include <unistd.h>

using namespace gfx;
using gfx::fixtures::GifFrame;
using gfx::fixtures::Rgba;

namespace {

// A 3x2 picture: red, green, blue / white, black, half-transparent grey.
std::vector<Rgba> const picture = {
    { 255, 0, 0, 255 },
    { 0, 255, 0, 255 },
    { 0, 0, 255, 255 },
    { 255, 255, 255, 255 },
    { 0, 0, 0, 255 },
    { 128, 128, 128, 128 },
};

// The tolerance holds for each channel by itself, alpha included: with 2, an expected 128 accepts
// 126 to 130, and 0 asks for equality. The checks don't stop the test, so one wrong pixel reports
// each channel that is off.
void expectNear(Pixel actual, Rgba expected, int tolerance, std::string const& where)
{
    EXPECT_NEAR(actual.red, expected.r, tolerance) << where;
    EXPECT_NEAR(actual.green, expected.g, tolerance) << where;
    EXPECT_NEAR(actual.blue, expected.b, tolerance) << where;
    EXPECT_NEAR(actual.alpha, expected.a, tolerance) << where;
}

// Returns null after recording the failure, and the calling test keeps running. Callers therefore
// need their own ASSERT_TRUE before they use the pointer.
std::shared_ptr<Image> decodeOrFail(core::Data const& bytes, double scale = 1)
{
    auto image = Image::decode(bytes, scale);
    EXPECT_TRUE(image.ok()) << (image.ok() ? "" : image.error().localizedDescription());
    return image.ok() ? *image : nullptr;
}

}

// Writes the same six pixels in each colour type, so what differs between the cases is only what
// the file format keeps of them.
TEST(ImageDecode, PNGKindsGiveTheirPixelsAndAlphaInfo)
{
    struct Case {
        char const* name;
        int colorType;
        // The 16-bit case expects the same 8-bit values as the others, since the writer repeats
        // each byte: 0x80 is stored as 0x8080 and comes back as 0x80.
        int bitDepth;
        bool interlaced;
        AlphaInfo alphaInfo;
        // False for files without an alpha channel: the half-transparent grey is then expected as
        // { 128, 128, 128, 255 }.
        bool keepsAlpha;
        // The writer stores only red for grey files, so the green pixel { 0, 255, 0 } is expected
        // back as black and the red one as white.
        bool grey;
    };
    Case const cases[] = {
        { "rgba", PNG_COLOR_TYPE_RGBA, 8, false, AlphaInfo::Last, true, false },
        { "rgb", PNG_COLOR_TYPE_RGB, 8, false, AlphaInfo::None, false, false },
        { "rgba 16-bit", PNG_COLOR_TYPE_RGBA, 16, false, AlphaInfo::Last, true, false },
        { "rgb interlaced", PNG_COLOR_TYPE_RGB, 8, true, AlphaInfo::None, false, false },
        { "rgba interlaced", PNG_COLOR_TYPE_RGBA, 8, true, AlphaInfo::Last, true, false },
        { "grey", PNG_COLOR_TYPE_GRAY, 8, false, AlphaInfo::None, false, true },
        { "grey alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, AlphaInfo::Last, true, true },
    };
    for (auto const& c : cases) {
        auto image = decodeOrFail(fixtures::writePNG(3, 2, picture, c.colorType, c.bitDepth, c.interlaced));
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image->pixelSize(), (PixelSize { 3, 2 })) << c.name;
        EXPECT_EQ(image->alphaInfo(), c.alphaInfo) << c.name;
        EXPECT_TRUE(image->frames().empty()) << c.name;
        // The index runs along the rows of the 3x2 picture: 5 is column 5 % 3 = 2 in row 5 / 3 =
        // 1, the half-transparent pixel.
        for (int i = 0; i < 6; ++i) {
            Rgba want = picture[std::size_t(i)];
            if (c.grey)
                want.g = want.b = want.r;
            if (!c.keepsAlpha)
                want.a = 255;
            // Premultiplied storage rounds the colour of half-transparent pixels.
            expectNear(image->pixel(i % 3, i / 3), want, want.a == 255 ? 0 : 2,
                std::string(c.name) + " pixel " + std::to_string(i));
        }
    }
}

TEST(ImageDecode, PalettePNGWithTransparentEntry)
{
    auto image = decodeOrFail(fixtures::writePalettePNGWithTransparency());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::Last);
    // Only alpha is compared, as the colour of a fully transparent pixel can't be seen.
    EXPECT_EQ(image->pixel(0, 0).alpha, 0);
    EXPECT_EQ(image->pixel(1, 0), (Pixel { 0, 0, 255, 255 }));
}

// The scale divides the size in points and leaves the pixels alone: 8x6 pixels at scale 2 measure
// 4x3 points, while pixelSize() stays 8x6.
TEST(ImageDecode, ScaleGivesSizeInPoints)
{
    std::vector<Rgba> pixels(8 * 6, Rgba { 1, 2, 3, 255 });
    auto bytes = fixtures::writePNG(8, 6, pixels, PNG_COLOR_TYPE_RGB);
    auto one = decodeOrFail(bytes);
    auto two = decodeOrFail(bytes, 2);
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->size(), (Size { 8, 6 }));
    EXPECT_EQ(one->scale(), 1);
    EXPECT_EQ(two->size(), (Size { 4, 3 }));
    EXPECT_EQ(two->scale(), 2);
    EXPECT_EQ(two->pixelSize(), (PixelSize { 8, 6 }));
    // A scale that makes no sense falls back to 1 rather than dividing by it.
    auto zero = decodeOrFail(bytes, 0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(zero->scale(), 1);
}

TEST(ImageDecode, JPEGColourAndGrey)
{
    // Flat 8x8 blocks so the lossy coding keeps the colours close.
    std::vector<Rgba> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(x < 8 ? Rgba { 200, 30, 40, 255 } : Rgba { 20, 60, 220, 255 });
    auto colour = decodeOrFail(fixtures::writeJPEG(16, 16, pixels));
    ASSERT_TRUE(colour);
    EXPECT_EQ(colour->pixelSize(), (PixelSize { 16, 16 }));
    EXPECT_EQ(colour->alphaInfo(), AlphaInfo::NoneSkipLast);
    // Both samples lie well away from the colour edge at x = 8. libjpeg by default stores colour
    // at half resolution, so one chroma block spans 16 pixels and the two halves can bleed into
    // each other near the edge.
    expectNear(colour->pixel(2, 2), { 200, 30, 40, 255 }, 6, "left");
    expectNear(colour->pixel(13, 13), { 20, 60, 220, 255 }, 6, "right");

    auto grey = decodeOrFail(fixtures::writeJPEG(16, 16, pixels, true));
    ASSERT_TRUE(grey);
    // The grey writer takes the red channel, so the left half's red of 200 must come back in all
    // three colours.
    expectNear(grey->pixel(2, 2), { 200, 200, 200, 255 }, 3, "grey");
    EXPECT_EQ(grey->alphaInfo(), AlphaInfo::NoneSkipLast);
}

// Follows three frames over a 2x2 canvas. Each decoded frame is expected to be the whole canvas as
// shown at that moment, not just the rectangle stored in the file.
TEST(ImageDecode, AnimatedGIFComposesFramesWithTransparency)
{
    // Index 0 is the transparent index wherever a frame below uses it, so black must never show up
    // in the result.
    std::vector<Rgba> palette = { { 0, 0, 0, 255 }, { 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 } };
    // The values after the indices are the delay in hundredths of a second, the transparent index
    // and the disposal.
    std::vector<GifFrame> frames = {
        // Red everywhere but the transparent bottom-right pixel.
        { 0, 0, 2, 2, { 1, 1, 1, 0 }, 20, 0, 0 },
        // Green on the top-left pixel only, drawn over the first frame, then cleared.
        { 0, 0, 1, 1, { 2 }, 0, -1, 2 },
        // Blue top-right through a transparent index that leaves the rest.
        { 1, 0, 1, 2, { 3, 0 }, 150, 0, 0 },
    };
    auto image = decodeOrFail(fixtures::writeGIF(2, 2, palette, frames));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::PremultipliedLast);
    // Both counts are asserted before the lists are indexed below.
    ASSERT_EQ(image->frames().size(), 3u);
    ASSERT_EQ(image->frameDurations().size(), 3u);
    // Delays of 20, 0 and 150 hundredths give 0.2, 0.1 and 1.5 seconds, and the total of 1.8
    // includes the replaced zero delay.
    EXPECT_DOUBLE_EQ(image->frameDurations()[0], 0.2);
    EXPECT_DOUBLE_EQ(image->frameDurations()[1], 0.1) << "a zero delay shows for 0.1 s";
    EXPECT_DOUBLE_EQ(image->frameDurations()[2], 1.5);
    EXPECT_DOUBLE_EQ(image->duration(), 1.8);

    Pixel const red { 255, 0, 0, 255 }, green { 0, 255, 0, 255 }, blue { 0, 0, 255, 255 }, clear {};
    auto const& f = image->frames();
    EXPECT_EQ(image->pixel(0, 0), red) << "the image itself is the first frame";
    EXPECT_EQ(f[0]->pixel(0, 0), red);
    EXPECT_EQ(f[0]->pixel(1, 1), clear);
    EXPECT_EQ(f[1]->pixel(0, 0), green);
    // The second frame covers only the top-left pixel, so the red beside it must have been carried
    // over from the first.
    EXPECT_EQ(f[1]->pixel(1, 0), red);
    EXPECT_EQ(f[2]->pixel(0, 0), clear) << "restored to background after frame 2";
    EXPECT_EQ(f[2]->pixel(1, 0), blue);
    // This pixel was transparent in the first frame and again in the third, so nothing has ever
    // been drawn on it.
    EXPECT_EQ(f[2]->pixel(1, 1), clear);
    EXPECT_EQ(f[2]->pixel(0, 1), red);
    for (auto const& frame : f)
        EXPECT_EQ(frame->pixelSize(), (PixelSize { 2, 2 }));
}

// Neighbouring rows have different colours, so a row put in the wrong place shows. Row 8 is stored
// second: a decoder that kept the stored order would put its colour, index 0, in row 1, where
// index 1 belongs. Nine rows are also enough to give the first pass two rows, 0 and 8.
TEST(ImageDecode, StillGIFHasNoFramesAndInterlacedRowsLandRight)
{
    std::vector<Rgba> palette = { { 10, 20, 30, 255 }, { 200, 100, 50, 255 } };
    std::vector<std::uint8_t> indices;
    for (int row = 0; row < 9; ++row)
        indices.push_back(std::uint8_t(row % 2));
    auto image = decodeOrFail(fixtures::writeGIF(1, 9, palette, { { 0, 0, 1, 9, indices, 0, -1, 0, true } }));
    ASSERT_TRUE(image);
    // A single picture isn't treated as an animation of one frame: both lists stay empty.
    EXPECT_TRUE(image->frames().empty());
    EXPECT_TRUE(image->frameDurations().empty());
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::NoneSkipLast);
    for (int row = 0; row < 9; ++row)
        EXPECT_EQ(image->pixel(0, row), row % 2 ? (Pixel { 200, 100, 50, 255 }) : (Pixel { 10, 20, 30, 255 })) << row;
}

// Cuts each file at every length from 0 to one byte short of the whole. Even a file that lacks
// only its last byte must be refused, although its pixels may already be complete by then.
TEST(ImageDecode, EveryTruncationIsAnError)
{
    std::vector<Rgba> palette = { { 0, 0, 0, 255 }, { 255, 0, 0, 255 } };
    std::vector<Rgba> pixels(16 * 16, Rgba { 90, 120, 150, 255 });
    struct Case {
        char const* name;
        core::Data bytes;
    };
    Case const cases[] = {
        { "png", fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGBA) },
        { "png interlaced", fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGB, 8, true) },
        { "jpeg", fixtures::writeJPEG(16, 16, pixels) },
        { "gif",
            fixtures::writeGIF(2, 2, palette, { { 0, 0, 2, 2, { 1, 0, 0, 1 }, 10, 0, 0 }, { 0, 0, 1, 1, { 1 } } }) },
    };
    for (auto const& c : cases) {
        // Without this check a fixture that never decodes would pass every cut below for the wrong
        // reason.
        ASSERT_TRUE(Image::decode(c.bytes).ok()) << c.name;
        for (std::size_t length = 0; length < c.bytes.size(); ++length) {
            core::Data cut(c.bytes.begin(), c.bytes.begin() + std::ptrdiff_t(length));
            auto result = Image::decode(cut);
            // This has to stop the test, because error() is read next and only a failed result has
            // one.
            ASSERT_FALSE(result.ok()) << c.name << " cut to " << length << " of " << c.bytes.size();
            EXPECT_EQ(result.error().domain(), ImageErrorDomain);
        }
    }
}

TEST(ImageDecode, DamagedAndForeignDataAreErrors)
{
    auto png = fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGBA);
    core::Data flipped = png;
    // Offset 40 is 8 bytes of signature, 25 of IHDR, 4 of length and 3 more: the last letter of
    // the IDAT chunk's type, which the chunk's checksum covers as well as its data.
    flipped[40] ^= 0x55; // inside IDAT: the checksum no longer matches
    struct Case {
        char const* name;
        core::Data bytes;
        std::int64_t code;
    };
    // Two kinds of refusal are kept apart: data with no known signature, empty input included, is
    // an unknown format, while data that starts like a known format but can't be read is damaged.
    // The GIF has a screen and an end mark but no image between them.
    Case const cases[] = {
        { "empty", {}, ImageErrorUnknownFormat },
        { "text", { 'h', 'e', 'l', 'l', 'o' }, ImageErrorUnknownFormat },
        { "png damaged", flipped, ImageErrorDamaged },
        { "jpeg signature only", { 0xff, 0xd8, 0xff, 0xe0, 0, 0 }, ImageErrorDamaged },
        { "gif header only", { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';' }, ImageErrorDamaged },
    };
    for (auto const& c : cases) {
        auto result = Image::decode(c.bytes);
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_EQ(result.error().code(), c.code) << c.name;
    }
}

TEST(ImageDecode, HugeDeclaredDimensionsAreRefused)
{
    struct Case {
        std::uint32_t width, height;
    };
    // The sizes reach the refusal in different ways. 40000x1 has few pixels, so only the length of
    // a side can rule it out; 20000x20000 has shorter sides but 400 million pixels. A width of
    // 2000000 is over libpng's own default limit of a million and must still be reported with the
    // same code.
    for (Case c : { Case { 100000, 100000 }, Case { 40000, 1 }, Case { 20000, 20000 }, Case { 2000000, 1 } }) {
        auto result = Image::decode(fixtures::writePNGHeaderOnly(c.width, c.height));
        ASSERT_FALSE(result.ok()) << c.width << "x" << c.height;
        EXPECT_EQ(result.error().code(), ImageErrorTooLarge) << c.width << "x" << c.height;
    }
    // A GIF screen of 30000x30000 (900 megapixels) in a few bytes.
    core::Data gif = { 'G', 'I', 'F', '8', '9', 'a', 0x30, 0x75, 0x30, 0x75, 0, 0, 0, ';' };
    // There is no frame in this data either, which on a small screen gives ImageErrorDamaged.
    // Getting ImageErrorTooLarge shows that the screen size is judged first.
    auto result = Image::decode(gif);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code(), ImageErrorTooLarge);

    // A 1x1 screen with more frames than the bookkeeping allowance.
    std::vector<GifFrame> frames(std::size_t(MaximumImagePixels / 4096 + 1), GifFrame { 0, 0, 1, 1, { 1 } });
    // The frames hold one pixel each, so their pixels alone come nowhere near MaximumImagePixels.
    // It is the number of frames that has to be refused.
    auto many = Image::decode(fixtures::writeGIF(1, 1, { { 0, 0, 0, 255 }, { 255, 0, 0, 255 } }, frames));
    ASSERT_FALSE(many.ok());
    EXPECT_EQ(many.error().code(), ImageErrorTooLarge);
}

// Compares the second decode with the first, not with the source picture. The first may already
// have rounded the half-transparent pixel, and encoding must lose nothing beyond that, so equality
// is asked for.
TEST(ImageEncode, PNGRoundTripKeepsPixelsAndAlpha)
{
    auto image = decodeOrFail(fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGBA));
    ASSERT_TRUE(image);
    auto png = image->encodePNG();
    ASSERT_TRUE(png.ok());
    auto again = decodeOrFail(*png);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->alphaInfo(), AlphaInfo::Last);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(again->pixel(i % 3, i / 3), image->pixel(i % 3, i / 3)) << i;

    auto opaque = decodeOrFail(fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGB));
    ASSERT_TRUE(opaque);
    auto opaqueAgain = decodeOrFail(*opaque->encodePNG());
    ASSERT_TRUE(opaqueAgain);
    // An image without alpha must be written without an alpha channel; otherwise it would come
    // back as AlphaInfo::Last.
    EXPECT_EQ(opaqueAgain->alphaInfo(), AlphaInfo::None);
    EXPECT_EQ(opaqueAgain->pixel(2, 0), (Pixel { 0, 0, 255, 255 }));
}

// Uses a gradient because a flat picture leaves a lower quality little to throw away. The largest
// channel value is 31 * 8 = 248, or (31 + 31) * 4 = 248 for blue, so none wraps in a byte.
TEST(ImageEncode, JPEGQualityShowsInSizeAndColours)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels.push_back({ std::uint8_t(x * 8), std::uint8_t(y * 8), std::uint8_t((x + y) * 4), 255 });
    auto image = decodeOrFail(fixtures::writePNG(32, 32, pixels, PNG_COLOR_TYPE_RGB));
    ASSERT_TRUE(image);
    // Quality runs from 0 to 1 here, unlike the 0 to 100 that fixtures::writeJPEG passes to
    // libjpeg.
    auto high = image->encodeJPEG(0.95);
    auto low = image->encodeJPEG(0.1);
    ASSERT_TRUE(high.ok() && low.ok());
    EXPECT_LT(low->size(), high->size());
    auto decoded = decodeOrFail(*high);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->alphaInfo(), AlphaInfo::NoneSkipLast);
    EXPECT_EQ(decoded->pixelSize(), (PixelSize { 32, 32 }));
    // At x = 16, y = 8 the gradient is 16 * 8 = 128, 8 * 8 = 64 and (16 + 8) * 4 = 96.
    expectNear(decoded->pixel(16, 8), { 128, 64, 96, 255 }, 12, "centre");
}

// Changing an attribute returns another image and leaves the one it was called on as it was. The
// calls are chained, so the resizable copy must also keep the rendering mode set before it.
TEST(Image, CopiesKeepPixelsAndChangeOnlyTheirAttribute)
{
    auto image = Image::filled({ 2, 2 }, Color::rgba(1, 0, 0), 2);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::NoneSkipFirst);
    EXPECT_EQ(image->size(), (Size { 1, 1 }));
    auto templ = image->withRenderingMode(RenderingMode::AlwaysTemplate);
    EXPECT_EQ(templ->renderingMode(), RenderingMode::AlwaysTemplate);
    EXPECT_EQ(image->renderingMode(), RenderingMode::Automatic);
    // The copy shares the pixel surface rather than duplicating it.
    EXPECT_EQ(templ->surface(), image->surface());
    auto stretch = templ->resizable({ 1, 2, 3, 4 });
    EXPECT_TRUE(stretch->isResizable());
    EXPECT_FALSE(templ->isResizable());
    EXPECT_EQ(stretch->capInsets(), (EdgeInsets { 1, 2, 3, 4 }));
    EXPECT_EQ(stretch->renderingMode(), RenderingMode::AlwaysTemplate);
    EXPECT_EQ(stretch->pixel(1, 1), (Pixel { 255, 0, 0, 255 }));
    auto translucent = Image::filled({ 1, 1 }, Color::rgba(0, 0, 1, 0.5));
    EXPECT_EQ(translucent->alphaInfo(), AlphaInfo::PremultipliedFirst);
}

TEST(ImageNamed, PicksTheDoubleScaleFileAndCaches)
{
    // The process id keeps test runs at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("hvq-gfx-named-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A failed ASSERT here leaves only the lambda; the test itself goes on with the failure
    // recorded.
    auto write = [&](std::string const& name, core::Data const& bytes) {
        ASSERT_TRUE(core::writeFileAtomically(
            (folder / name).string(), std::string_view(reinterpret_cast<char const*>(bytes.data()), bytes.size()))
                        .ok());
    };
    std::vector<Rgba> one(1, Rgba { 255, 0, 0, 255 });
    std::vector<Rgba> four(4, Rgba { 0, 0, 255, 255 });
    write("Icon.png", fixtures::writePNG(1, 1, one, PNG_COLOR_TYPE_RGB));
    write("Icon@2x.png", fixtures::writePNG(2, 2, four, PNG_COLOR_TYPE_RGB));
    write("Photo.jpg", fixtures::writeJPEG(2, 2, four));
    write("Broken.png", { 0x89, 'P', 'N', 'G' });
    core::Bundle::setResourcePathForTesting(folder.string());
    // Must come before the first lookup, or an image cached earlier in the process under the same
    // name could be returned instead of these files.
    Image::resetCacheForTesting();

    auto doubled = Image::named("Icon");
    ASSERT_TRUE(doubled);
    EXPECT_EQ(doubled->scale(), 2);
    EXPECT_EQ(doubled->size(), (Size { 1, 1 }));
    EXPECT_EQ(doubled->pixel(0, 0), (Pixel { 0, 0, 255, 255 }));
    EXPECT_EQ(Image::named("Icon"), doubled) << "cached";
    EXPECT_EQ(Image::named("Icon.png"), Image::named("Icon.png"));

    // The scale 2 image is already cached under this name by now, so the lookup must take the
    // requested scale into account and not only the name.
    auto single = Image::named("Icon", 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->scale(), 1);
    EXPECT_EQ(single->pixel(0, 0), (Pixel { 255, 0, 0, 255 }));

    auto photo = Image::named("Photo.jpg");
    ASSERT_TRUE(photo) << "no @2x file: the plain one at scale 1";
    EXPECT_EQ(photo->scale(), 1);
    EXPECT_EQ(photo->alphaInfo(), AlphaInfo::NoneSkipLast);
    EXPECT_TRUE(Image::named("Photo")) << "the extension may be left out";

    // These give no image rather than an error: a name with no file, a file holding only the first
    // four bytes of a PNG, an empty name, and one that climbs out of the folder.
    EXPECT_FALSE(Image::named("Missing"));
    EXPECT_FALSE(Image::named("Broken"));
    EXPECT_FALSE(Image::named(""));
    EXPECT_FALSE(Image::named("../Icon"));

    // Puts the shared resource path back before the folder it points to is deleted.
    core::Bundle::resetForTesting();
    std::filesystem::remove_all(folder);
}

// The media cache keeps a download only when it decodes; the check that
// spares the pixels must take and refuse the very same data, cut anywhere.
TEST(ImageCheck, TakesAndRefusesWhatDecodingDoes)
{
    std::vector<Rgba> palette = { { 0, 0, 0, 255 }, { 255, 0, 0, 255 } };
    std::vector<Rgba> pixels(16 * 16, Rgba { 90, 120, 150, 255 });
    auto png = fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGBA);
    core::Data flipped = png;
    flipped[40] ^= 0x55;
    // Each entry here must decode when complete, since the count at the end relies on it.
    std::vector<core::Data> whole = {
        png,
        fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGB, 8, true),
        fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_GRAY, 16),
        fixtures::writePalettePNGWithTransparency(),
        fixtures::writeJPEG(16, 16, pixels),
        fixtures::writeJPEG(16, 16, pixels, true),
        fixtures::writeGIF(2, 2, palette, { { 0, 0, 2, 2, { 1, 0, 0, 1 }, 10, 0, 0 }, { 0, 0, 1, 1, { 1 } } }),
    };
    std::vector<core::Data> corpus = {
        {},
        { 'h', 'e', 'l', 'l', 'o' },
        flipped,
        { 0xff, 0xd8, 0xff, 0xe0, 0, 0 },
        fixtures::writePNGHeaderOnly(100000, 100000),
        fixtures::writePNGHeaderOnly(40000, 1),
    };
    for (auto const& bytes : whole) {
        // Unlike the truncation test, this includes the full length, so each fixture adds exactly
        // one sample that should be accepted.
        for (std::size_t length = 0; length <= bytes.size(); ++length)
            corpus.emplace_back(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
    }
    int taken = 0;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        auto decoded = Image::decode(corpus[i]);
        auto checked = checkImageData(corpus[i]);
        // Stops at the first disagreement, because the comparisons below read error() from both
        // results and need both to have failed.
        ASSERT_EQ(checked.ok(), decoded.ok()) << "sample " << i << " of " << corpus[i].size() << " bytes";
        if (decoded.ok()) {
            ++taken;
            continue;
        }
        EXPECT_EQ(checked.error().domain(), decoded.error().domain()) << "sample " << i;
        EXPECT_EQ(checked.error().code(), decoded.error().code()) << "sample " << i;
    }
    // Agreement alone would also hold if both refused everything. The count rules that out: seven
    // fixtures, each accepted once, at full length.
    EXPECT_EQ(taken, int(whole.size()));
}

// Drives libjpeg directly because fixtures::writeJPEG offers only grey and RGB input.
TEST(ImageDecode, CMYKJPEGBecomesRGB)
{
    // Written the way Adobe's tools write CMYK: inks stored inverted, with an
    // Adobe marker saying so (libjpeg adds it for CMYK).
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = 8;
    info.image_height = 8;
    info.input_components = 4;
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    // Inverted: 255 means no ink. Full cyan plus no other ink gives (0, 255, 255).
    std::vector<std::uint8_t> row;
    for (int x = 0; x < 8; ++x)
        row.insert(row.end(), { 0, 255, 255, 255 });
    // The same row is written eight times, so the picture is flat and quality 100 keeps the loss
    // within the tolerance of 3.
    while (info.next_scanline < info.image_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    core::Data bytes(buffer, buffer + size);
    std::free(buffer);

    auto image = decodeOrFail(bytes);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::NoneSkipLast);
    expectNear(image->pixel(4, 4), { 0, 255, 255, 255 }, 3, "cyan");
}

TEST(ArchivedImage, RoundTripsThroughAKeyedArchive)
{
    // The class is registered before anything is archived or read back.
    ArchivedImage::registerArchiveClass();
    auto image = decodeOrFail(fixtures::writePNG(3, 2, picture, PNG_COLOR_TYPE_RGBA), 2);
    ASSERT_TRUE(image);
    auto bytes = core::KeyedArchiver::archivedData(std::make_shared<ArchivedImage>(image));
    ASSERT_TRUE(bytes.ok());
    auto back = core::KeyedUnarchiver::unarchiveObject<ArchivedImage>(*bytes);
    ASSERT_TRUE(back.ok()) << back.error().localizedDescription();
    ASSERT_TRUE(*back && (*back)->image());
    auto const& restored = (*back)->image();
    EXPECT_EQ(restored->scale(), 2);
    EXPECT_EQ(restored->size(), (Size { 1.5, 1 }));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(restored->pixel(i % 3, i / 3), image->pixel(i % 3, i / 3)) << i;

    // No pixels archived: the object decodes without an image.
    auto empty = core::KeyedArchiver::archivedData(std::make_shared<ArchivedImage>(nullptr));
    ASSERT_TRUE(empty.ok());
    auto none = core::KeyedUnarchiver::unarchiveObject<ArchivedImage>(*empty);
    // The object itself must exist; only its image is null. That keeps an archive without pixels
    // apart from one that failed to decode.
    ASSERT_TRUE(none.ok() && *none);
    EXPECT_FALSE((*none)->image());
}

TEST(ImageDecode, GIFFrameWithoutPixelsIsReadPast)
{
    // Screen 1x1 with black and red; a 0x0 frame, then a 1x1 red frame.
    core::Data gif = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 255, 0, 0 };
    // Both frames carry the same compressed data and differ only in width and height. The decoder
    // has to get past the data of the empty frame to find the next one.
    core::Data emptyFrame = { 0x2c, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x4c, 0x01, 0 };
    core::Data redFrame = { 0x2c, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x4c, 0x01, 0 };
    gif.insert(gif.end(), emptyFrame.begin(), emptyFrame.end());
    gif.insert(gif.end(), redFrame.begin(), redFrame.end());
    gif.push_back(';');
    auto image = decodeOrFail(gif);
    ASSERT_TRUE(image);
    // The frame without pixels still counts, so the red one is at index 1.
    ASSERT_EQ(image->frames().size(), 2u);
    EXPECT_EQ(image->frames()[1]->pixel(0, 0), (Pixel { 255, 0, 0, 255 }));
}
