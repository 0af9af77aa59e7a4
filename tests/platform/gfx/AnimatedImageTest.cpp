/*
 * Builds small GIF and PNG files in memory, decodes them, and checks frames, timing, disposal,
 * loop count and pixels. Decoding goes through a helper that turns a failure into a null pointer,
 * which the tests then assert on before using the image. Other tests make animations straight from
 * frames or from an already decoded image, and cut a file short to see that decoding reports an
 * error.
 */
#include "ImageFixtures.h"
#include "support/GifWriter.h"

#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>
#include <png.h>

using namespace gfx;
using hvq::testing::GifTestFrame;
using hvq::testing::writeAnimatedGIF;

namespace {

// Notes a failed decode without ending the test, as EXPECT does, and returns null, so callers must
// assert on the pointer before they use it. The error is read only when there is one.
std::shared_ptr<AnimatedImage> decodeOrFail(core::Data const& bytes, double scale = 1)
{
    auto decoded = AnimatedImage::decode(std::span(bytes.data(), bytes.size()), scale);
    EXPECT_TRUE(decoded.ok()) << (decoded.ok() ? "" : decoded.error().localizedDescription());
    return decoded.ok() ? decoded.value() : nullptr;
}

}

TEST(AnimatedImage, DecodesEveryFrameWithItsDelayDisposalAndColour)
{
    // Each entry is a colour, a delay in hundredths of a second and a GIF disposal code. Delays of
    // 20 and 135 become 0.2 and 1.35 seconds, while 0 and 1 are both played as 0.1. The four add
    // up to the 1.75 expected below.
    std::vector<GifTestFrame> frames = {
        { { 255, 0, 0 }, 20, 1 },
        { { 0, 255, 0 }, 0, 2 },
        { { 0, 0, 255 }, 135, 3 },
        { { 9, 9, 9 }, 1, 0 },
    };
    auto image = decodeOrFail(writeAnimatedGIF(8, 4, frames, 0), 2);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->frameCount(), 4u);
    EXPECT_TRUE(image->isAnimated());
    EXPECT_EQ(image->size(), (Size { 4, 2 })) << "points at scale 2";
    EXPECT_EQ(image->scale(), 2);
    double const durations[] = { 0.2, 0.1, 1.35, 0.1 };
    FrameDisposal const disposals[] = { FrameDisposal::Keep, FrameDisposal::RestoreBackground,
        FrameDisposal::RestorePrevious, FrameDisposal::Unspecified };
    for (std::size_t i = 0; i < 4; ++i) {
        auto const& frame = image->frames()[i];
        EXPECT_DOUBLE_EQ(frame.duration, durations[i]) << i;
        EXPECT_EQ(frame.disposal, disposals[i]) << i;
        auto c = frames[i].color;
        // The last pixel of the 8 by 4 picture, so a frame that was decoded only in part would
        // show here.
        EXPECT_EQ(frame.image->pixel(7, 3), (Pixel { c.r, c.g, c.b, 255 })) << i;
        EXPECT_EQ(frame.image->pixelSize(), (PixelSize { 8, 4 }));
    }
    EXPECT_DOUBLE_EQ(image->duration(), 1.75);
    EXPECT_EQ(image->posterImage(), image->frames()[0].image);
}

TEST(AnimatedImage, LoopCountFollowsTheLoopingExtensionAsBrowsersPlayIt)
{
    struct Case {
        std::optional<int> repeats;
        int plays;
    };
    // The file stores repeats after the first play, so n gives n + 1 plays: 4 becomes 5. Zero
    // means endless and stays 0, and a file without the extension plays once. The largest stored
    // value, 65535, gives 65536, which no longer fits in 16 bits.
    Case const cases[] = { { std::nullopt, 1 }, { 0, 0 }, { 1, 2 }, { 4, 5 }, { 65535, 65536 } };
    for (auto const& c : cases) {
        auto image = decodeOrFail(writeAnimatedGIF(2, 2, { { { 1, 2, 3 } }, { { 4, 5, 6 } } }, c.repeats));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->loopCount(), c.plays) << (c.repeats ? *c.repeats : -1);
    }
}

TEST(AnimatedImage, StillImagesAreOneFrameAndBadDataIsAnError)
{
    // The file asks for endless looping, yet a single frame does not count as animated.
    auto gif = decodeOrFail(writeAnimatedGIF(3, 3, { { { 10, 20, 30 } } }, 0));
    ASSERT_TRUE(gif);
    EXPECT_EQ(gif->frameCount(), 1u);
    EXPECT_FALSE(gif->isAnimated());
    EXPECT_EQ(gif->posterImage()->pixel(1, 1), (Pixel { 10, 20, 30, 255 }));

    auto png = decodeOrFail(fixtures::writePNG(2, 1, { { 1, 2, 3, 255 }, { 4, 5, 6, 255 } }, PNG_COLOR_TYPE_RGB));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->frameCount(), 1u);
    EXPECT_EQ(png->loopCount(), 1);

    auto whole = writeAnimatedGIF(4, 4, { { { 1, 1, 1 } }, { { 2, 2, 2 } }, { { 3, 3, 3 } } }, 0);
    // The cuts leave nothing, the 6-byte signature, the signature with the 7-byte screen
    // descriptor (13), half the file, and all but the last two bytes. Even the last is an error,
    // although most of the frame data is there: a truncated file does not yield a shorter
    // animation.
    for (std::size_t cut : { std::size_t(0), std::size_t(6), std::size_t(13), whole.size() / 2, whole.size() - 2 }) {
        core::Data part(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        auto decoded = AnimatedImage::decode(std::span(part.data(), part.size()));
        EXPECT_FALSE(decoded.ok()) << "cut at " << cut;
    }
    EXPECT_FALSE(AnimatedImage::decode(std::string_view("not an image")).ok());
}

TEST(AnimatedImage, MadeFromFramesOrFromAnImage)
{
    auto red = Image::filled({ 2, 2 }, Color(1, 0, 0));
    auto blue = Image::filled({ 2, 2 }, Color(0, 0, 1));
    // No frames at all, or one frame without an image, gives null instead of an animation.
    EXPECT_FALSE(AnimatedImage::withFrames({}));
    EXPECT_FALSE(AnimatedImage::withFrames({ { red, 0.2 }, { nullptr, 0.2 } }));
    // Durations of zero or less are replaced by the default, and a negative loop count becomes 0.
    // The total of 0.7 is 0.1 + 0.1 + 0.5.
    auto made = AnimatedImage::withFrames({ { red, 0 }, { blue, -3 }, { red, 0.5 } }, -2);
    ASSERT_TRUE(made);
    EXPECT_DOUBLE_EQ(made->frames()[0].duration, AnimatedImage::DefaultFrameDuration);
    EXPECT_DOUBLE_EQ(made->frames()[1].duration, AnimatedImage::DefaultFrameDuration);
    EXPECT_DOUBLE_EQ(made->duration(), 0.7);
    EXPECT_EQ(made->loopCount(), 0);

    auto bytes = writeAnimatedGIF(2, 2, { { { 1, 1, 1 }, 30 }, { { 2, 2, 2 }, 50 } });
    auto decoded = Image::decode(std::span(bytes.data(), bytes.size()));
    ASSERT_TRUE(decoded.ok());
    // The animation is recovered from an image that Image::decode made, so the frames and their
    // delays must survive that route: 50 hundredths come back as 0.5 seconds.
    auto fromImage = AnimatedImage::fromImage(decoded.value());
    ASSERT_TRUE(fromImage);
    ASSERT_EQ(fromImage->frameCount(), 2u);
    EXPECT_DOUBLE_EQ(fromImage->frames()[1].duration, 0.5);
    // A plain image becomes a single frame, whereas a null image gives null.
    EXPECT_EQ(AnimatedImage::fromImage(red)->frameCount(), 1u);
    EXPECT_FALSE(AnimatedImage::fromImage(nullptr));
}
