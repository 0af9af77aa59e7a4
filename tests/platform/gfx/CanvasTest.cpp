/*
 * Draws small scenes and checks the resulting pixels, mostly through an ImageContext, whose canvas
 * takes points and whose image is read back in device pixels. The context's scale links the two,
 * so many expectations are point coordinates multiplied by it. The recording tests send drawing
 * calls into a display list, replay that list into another canvas and compare operations or
 * pixels. The last tests work with Cairo directly: one supplies a font face, and one paints onto a
 * raw surface to compare pictures drawn whole, in parts and moved.
 */
#include "platform/gfx/CairoCanvas.h"
#include "platform/gfx/DisplayList.h"
#include "platform/gfx/ImageContext.h"

#include <algorithm>
#include <cairo.h>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using namespace gfx;

namespace {

// Pixels are compared exactly against these, so the shapes tested with them have to cover whole
// device pixels.
Pixel const red { 255, 0, 0, 255 };
Pixel const blue { 0, 0, 255, 255 };
// All components are zero, which is what an untouched pixel of a non-opaque context reads as.
Pixel const clear {};

// The same drawing, given to any canvas.
void drawScene(Canvas& canvas)
{
    // Seven operations, whose order the recording test relies on. After the move by 5 the clip
    // covers x from 5 to 7, so the wide blue fill shows only in columns 5 and 6, rows 0 to 4.
    canvas.fill(Rect { 0, 0, 10, 10 }, Color::rgba(1, 0, 0));
    canvas.save();
    canvas.translate(5, 0);
    canvas.clip(Rect { 0, 0, 2, 10 });
    canvas.fill(Rect { -5, 0, 20, 5 }, Color::rgba(0, 0, 1));
    canvas.restore();
    // Lands on columns 0 and 1 of rows 8 and 9 only if restore undid both the translation and the
    // clip.
    canvas.fill(Path::rect({ 0, 8, 2, 2 }), Color::rgba(0, 1, 0));
}

}

TEST(ImageContext, FilledRectLandsOnTheRightPixels)
{
    ImageContext context({ 4, 3 }, false, 2);
    EXPECT_EQ(context.pixelSize(), (PixelSize { 8, 6 }));
    context.canvas().fill(Rect { 1, 1, 2, 1 }, Color::rgba(1, 0, 0));
    auto image = context.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (Size { 4, 3 }));
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::PremultipliedFirst);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            // The rect spans x from 1 to 3 and y from 1 to 2 in points; at scale 2 that is device
            // columns 2 to 5 and rows 2 and 3.
            bool inside = x >= 2 && x < 6 && y >= 2 && y < 4;
            EXPECT_EQ(image->pixel(x, y), inside ? red : clear) << x << "," << y;
        }
}

TEST(ImageContext, OpaqueStartsBlackAndEmptyGivesNoImage)
{
    ImageContext opaque({ 2, 2 }, true, 1);
    auto image = opaque.image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->alphaInfo(), AlphaInfo::NoneSkipFirst);
    EXPECT_EQ(image->pixel(1, 1), (Pixel { 0, 0, 0, 255 }));

    // A zero side, a negative side and a size far beyond what a Cairo image surface can hold. The
    // canvas must still accept drawing calls in each case; there is just no image at the end.
    for (Size size : { Size { 0, 5 }, Size { 5, -1 }, Size { 1e9, 1e9 } }) {
        ImageContext empty(size, false, 2);
        empty.canvas().fill(Rect { 0, 0, 10, 10 }, Color::rgba(1, 0, 0));
        EXPECT_FALSE(empty.image()) << size.width << "x" << size.height;
    }

    // The image is a snapshot: drawing on afterwards does not change it.
    ImageContext later({ 1, 1 }, false, 1);
    auto before = later.image();
    later.canvas().fill(Rect { 0, 0, 1, 1 }, Color::rgba(1, 0, 0));
    EXPECT_EQ(before->pixel(0, 0), clear);
    EXPECT_EQ(later.image()->pixel(0, 0), red);
}

TEST(CairoCanvas, ClipSaveRestoreAndPaths)
{
    ImageContext context({ 10, 10 }, false, 1);
    drawScene(context.canvas());
    auto image = context.image();
    EXPECT_EQ(image->pixel(1, 1), red);
    EXPECT_EQ(image->pixel(5, 1), blue) << "inside the clip";
    EXPECT_EQ(image->pixel(6, 4), blue);
    EXPECT_EQ(image->pixel(7, 1), red) << "outside the clip";
    EXPECT_EQ(image->pixel(5, 6), red) << "below the blue fill";
    EXPECT_EQ(image->pixel(1, 9), (Pixel { 0, 255, 0, 255 })) << "the translation was restored";

    // A stroke is centred on its path: width 2 around y = 5 covers 4 to 6, which fills rows 4 and
    // 5 and leaves 3 and 6 untouched.
    ImageContext strokes({ 10, 10 }, false, 1);
    Path line;
    line.moveTo({ 0, 5 });
    line.lineTo({ 10, 5 });
    strokes.canvas().stroke(line, Color::rgba(0, 0, 1), 2);
    auto stroked = strokes.image();
    EXPECT_EQ(stroked->pixel(3, 4), blue);
    EXPECT_EQ(stroked->pixel(3, 5), blue);
    EXPECT_EQ(stroked->pixel(3, 3), clear);
    EXPECT_EQ(stroked->pixel(3, 6), clear);
}

TEST(CairoCanvas, AntialiasOffKeepsHairlinesInOneRow)
{
    // Half a point at scale 2 is one device pixel; off the pixel grid an
    // antialiased fill smears it over two rows.
    for (bool antialias : { true, false }) {
        ImageContext context({ 4, 4 }, false, 2);
        context.canvas().setAntialias(antialias);
        // In device pixels the fill runs from 2.5 to 3.5, so rows 2 and 3 are each half covered.
        context.canvas().fill(Rect { 0, 1.25, 4, 0.5 }, Color::rgba(0, 0, 0));
        auto image = context.image();
        int touched = 0;
        for (int y = 0; y < 8; ++y)
            touched += image->pixel(1, y).alpha > 0 ? 1 : 0;
        EXPECT_EQ(touched, antialias ? 2 : 1) << antialias;
        if (!antialias) {
            // One touched row is not enough: without antialiasing it must also be fully opaque,
            // not a fainter line.
            int solid = 0;
            for (int y = 0; y < 8; ++y)
                solid += image->pixel(1, y).alpha == 255 ? 1 : 0;
            EXPECT_EQ(solid, 1);
        }
    }
}

TEST(CairoCanvas, SourceInTintsTheShapeOnly)
{
    // The tinting recipe: draw the shape, then fill with SourceIn.
    ImageContext shape({ 4, 4 }, false, 1);
    shape.canvas().fill(Rect { 1, 1, 2, 2 }, Color::rgba(0, 0, 0, 0.5));
    auto source = shape.image();

    ImageContext context({ 4, 4 }, false, 1);
    context.canvas().drawImage(source, Rect { 0, 0, 4, 4 });
    context.canvas().setBlendMode(BlendMode::SourceIn);
    // SourceIn multiplies the new colour by the alpha already on the canvas. Where nothing was
    // drawn the result stays clear, and inside the shape red takes on its alpha of about 128.
    context.canvas().fill(Rect { 0, 0, 4, 4 }, Color::rgba(1, 0, 0));
    auto tinted = context.image();
    EXPECT_EQ(tinted->pixel(0, 0), clear);
    Pixel inside = tinted->pixel(1, 1);
    // Full red beside half alpha shows that pixel() gives colours with the premultiplication
    // undone; the stored value would be near 128.
    EXPECT_EQ(inside.red, 255);
    EXPECT_EQ(inside.green, 0);
    EXPECT_NEAR(inside.alpha, 128, 1) << "the shape's alpha is kept";
}

TEST(CairoCanvas, DrawImageScalesFadesAndKeepsCaps)
{
    // One pixel stretched over a 2 by 4 area must stay solid to the edges, without fading into the
    // transparent space around it.
    auto swatch = Image::filled({ 1, 1 }, Color::rgba(0, 0, 1));
    ImageContext context({ 4, 4 }, false, 1);
    context.canvas().drawImage(swatch, Rect { 0, 0, 2, 4 });
    context.canvas().drawImage(swatch, Rect { 2, 0, 2, 4 }, 0.5);
    auto image = context.image();
    EXPECT_EQ(image->pixel(1, 3), blue);
    EXPECT_NEAR(image->pixel(3, 3).alpha, 128, 1);
    EXPECT_EQ(image->pixel(3, 3).blue, 255);

    // A 3x3 image with a red frame and a blue centre, caps of one pixel:
    // stretched to 9x9 the frame stays one pixel wide.
    ImageContext art({ 3, 3 }, false, 1);
    art.canvas().fill(Rect { 0, 0, 3, 3 }, Color::rgba(1, 0, 0));
    art.canvas().fill(Rect { 1, 1, 1, 1 }, Color::rgba(0, 0, 1));
    // With caps of one pixel, a 9 by 9 target leaves 7 by 7 for the centre, pixels 1 to 7 each
    // way. The checks at (1,1) and (7,7) are its corners, where smoothing across the cap edge
    // would mix in red.
    auto stretchy = art.image()->resizable({ 1, 1, 1, 1 });
    ImageContext big({ 9, 9 }, false, 1);
    big.canvas().drawImage(stretchy, Rect { 0, 0, 9, 9 });
    auto framed = big.image();
    EXPECT_EQ(framed->pixel(0, 4), red);
    EXPECT_EQ(framed->pixel(8, 4), red);
    EXPECT_EQ(framed->pixel(4, 0), red);
    EXPECT_EQ(framed->pixel(1, 1), blue);
    EXPECT_EQ(framed->pixel(4, 4), blue);
    EXPECT_EQ(framed->pixel(7, 7), blue);
}

TEST(CairoCanvas, LinearGradientRunsBetweenItsEnds)
{
    ImageContext context({ 100, 2 }, false, 1);
    // The two flags ask for the end colours to continue before the start and after the end; here
    // only the end does. Pixel 50 has its centre at 50.5, just past halfway between 10 and 90,
    // hence the tolerance of 4.
    context.canvas().drawLinearGradient(
        { { 0, Color::rgba(1, 0, 0) }, { 1, Color::rgba(0, 0, 1) } }, { 10, 0 }, { 90, 0 }, false, true);
    auto image = context.image();
    EXPECT_EQ(image->pixel(5, 0), clear) << "not extended before the start";
    EXPECT_EQ(image->pixel(95, 0), blue) << "extended after the end";
    Pixel middle = image->pixel(50, 0);
    EXPECT_NEAR(middle.red, 128, 4);
    EXPECT_NEAR(middle.blue, 128, 4);
}

TEST(CairoCanvas, ShadowFallsAtTheOffsetInBaseSpace)
{
    ImageContext context({ 20, 20 }, false, 2);
    context.canvas().scale(2, 2); // the offset ignores this
    context.canvas().setShadow(Shadow { { 3, 3 }, 0, Color::rgba(0, 0, 0, 1) });
    context.canvas().fill(Rect { 1, 1, 4, 4 }, Color::rgba(1, 0, 0));
    auto image = context.image();
    EXPECT_EQ(image->pixel(5, 5), red) << "the shape itself";
    // Shape covers device pixels 4..20; the shadow is 6 device pixels lower right.
    EXPECT_EQ(image->pixel(24, 24), (Pixel { 0, 0, 0, 255 }));
    // The shadow covers 10 to 26. If the canvas scale also multiplied the offset, it would be 12
    // pixels and the shadow would reach 32, inking this pixel.
    EXPECT_EQ(image->pixel(27, 27), clear);
    EXPECT_EQ(image->pixel(2, 2), clear);

    ImageContext soft({ 20, 20 }, false, 1);
    // With no offset, whatever appears outside the 5 to 15 square comes from the blur alone;
    // column 3 lies just beyond its left edge.
    soft.canvas().setShadow(Shadow { { 0, 0 }, 6, Color::rgba(0, 0, 0, 1) });
    soft.canvas().fill(Rect { 5, 5, 10, 10 }, Color::rgba(1, 0, 0));
    auto blurred = soft.image();
    EXPECT_GT(blurred->pixel(3, 10).alpha, 0) << "blur spreads past the shape";
    EXPECT_LT(blurred->pixel(3, 10).alpha, 255);
    EXPECT_EQ(blurred->pixel(10, 10), red);
}

TEST(RecordingCanvas, RecordsOpsAndReplaysToTheSamePixels)
{
    RecordingCanvas recorder;
    drawScene(recorder);
    auto const& list = recorder.displayList();
    // The operations in order are fill, save, translate, clip, fill, restore and path fill, which
    // the indices below refer to.
    ASSERT_EQ(list.ops().size(), 7u);
    EXPECT_TRUE(std::holds_alternative<op::FillRect>(list.ops()[0]));
    EXPECT_EQ(std::get<op::Translate>(list.ops()[2]), (op::Translate { 5, 0 }));
    EXPECT_EQ(std::get<op::ClipRect>(list.ops()[3]).rect, (Rect { 0, 0, 2, 10 }));
    // Picks out one kind of operation and keeps its order, so the second entry is the blue fill
    // recorded inside the clip.
    auto fills = list.opsOfType<op::FillRect>();
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].color, Color::rgba(0, 0, 1));
    EXPECT_TRUE(std::holds_alternative<op::FillPath>(list.ops()[6]));

    ImageContext direct({ 10, 10 }, false, 1);
    drawScene(direct.canvas());
    // The same scene drawn directly and by way of the list must agree in every pixel.
    ImageContext replayed({ 10, 10 }, false, 1);
    list.replay(replayed.canvas());
    auto a = direct.image(), b = replayed.image();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(a->pixel(x, y), b->pixel(x, y)) << x << "," << y;
}

TEST(RecordingCanvas, ReplayBalancesSavesAndRecordsEveryKind)
{
    RecordingCanvas recorder;
    // This stray restore is still recorded, as operation 0, so the calls that follow start at
    // index 1.
    recorder.restore(); // unbalanced: skipped on replay
    recorder.save();
    recorder.translate(3, 3);
    recorder.setAntialias(false);
    recorder.setBlendMode(BlendMode::Multiply);
    recorder.setShadow(Shadow { { 1, 2 }, 3, Color::black() });
    recorder.concat(AffineTransform::makeScale(2, 2));
    recorder.scale(1, 1);
    recorder.clip(Path::rect({ 0, 0, 5, 5 }));
    recorder.stroke(Path::rect({ 0, 0, 1, 1 }), Color::black(), 1);
    recorder.drawImage(Image::filled({ 1, 1 }, Color::black()), Rect { 0, 0, 1, 1 }, 0.5, BlendMode::Copy);
    recorder.drawLinearGradient({ { 0, Color::black() } }, { 0, 0 }, { 1, 1 }, true, false);
    // The face is null, so the replay into a real context further down also goes through glyph
    // drawing without a face.
    recorder.drawGlyphs(nullptr, 12, { { 5, { 1, 2 } } }, Color::black());
    // The save above is left open.

    auto const& ops = recorder.displayList().ops();
    ASSERT_EQ(ops.size(), 13u);
    auto image = std::get<op::DrawImage>(ops[10]);
    EXPECT_EQ(image.alpha, 0.5);
    EXPECT_EQ(image.blendMode, BlendMode::Copy);
    EXPECT_EQ(std::get<op::DrawGlyphs>(ops[12]).glyphs[0].index, 5u);
    EXPECT_EQ(std::get<op::SetShadow>(ops[5]).shadow->blur, 3);

    RecordingCanvas copy;
    recorder.displayList().replay(copy);
    auto const& replayed = copy.displayList().ops();
    // Thirteen again by coincidence of the two changes: one operation fewer at the front and one
    // more at the back.
    ASSERT_EQ(replayed.size(), 13u) << "the stray restore dropped, a closing restore added";
    EXPECT_TRUE(std::holds_alternative<op::Save>(replayed[0]));
    EXPECT_TRUE(std::holds_alternative<op::Restore>(replayed.back()));
    // Skips the stray restore and matches the other twelve operations one for one, ahead of the
    // added restore.
    EXPECT_TRUE(std::equal(ops.begin() + 1, ops.end(), replayed.begin()));

    // Replaying into pixels leaves the target's state as it was.
    ImageContext context({ 4, 4 }, false, 1);
    // The recording moves the origin to (3,3), scales and clips. Had any of that stayed in force,
    // the fill below would miss pixel (0,0).
    recorder.displayList().replay(context.canvas());
    context.canvas().fill(Rect { 0, 0, 1, 1 }, Color::rgba(1, 0, 0));
    EXPECT_EQ(context.image()->pixel(0, 0), red);
}

#if defined(__SANITIZE_ADDRESS__)
// Cairo's font lookup goes through fontconfig, which drops a few blocks of
// its parsed configuration without freeing them (the text layer says the same).
extern "C" char const* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace {

// A face from Cairo's own font lookup, standing in for the text layer's.
class ToyFace final : public GlyphFace {
public:
    // The object owns the one reference that Cairo returns here and gives it up in the destructor.
    // cairoFontFace() only lends the handle.
    ToyFace()
        : m_face(cairo_toy_font_face_create("DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD))
    {
    }
    ~ToyFace() override { cairo_font_face_destroy(m_face); }
    cairo_font_face_t* cairoFontFace() const override { return m_face; }

    // Looks up the glyph for a text by letting Cairo lay it out at size 20 and taking the first
    // glyph. Returns 0 when there is none, which the caller asserts against.
    unsigned glyphIndex(char const* text) const
    {
        cairo_matrix_t size, identity;
        cairo_matrix_init_scale(&size, 20, 20);
        cairo_matrix_init_identity(&identity);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_scaled_font_t* font = cairo_scaled_font_create(m_face, &size, &identity, options);
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // A length of -1 means the text ends at its NUL. Since glyphs starts as null, Cairo
        // allocates the array, and it has to be released with cairo_glyph_free.
        cairo_scaled_font_text_to_glyphs(font, 0, 0, text, -1, &glyphs, &count, nullptr, nullptr, nullptr);
        unsigned index = count > 0 ? unsigned(glyphs[0].index) : 0;
        cairo_glyph_free(glyphs);
        cairo_scaled_font_destroy(font);
        cairo_font_options_destroy(options);
        return index;
    }

private:
    cairo_font_face_t* m_face;
};

}

TEST(CairoCanvas, DrawsGlyphsThroughTheFaceHandle)
{
    auto face = std::make_shared<ToyFace>();
    unsigned h = face->glyphIndex("H");
    ASSERT_NE(h, 0u);
    ImageContext context({ 30, 30 }, false, 1);
    // The position is the left end of the baseline, so the letter stands on y = 25 and rises from
    // there.
    context.canvas().drawGlyphs(face, 20, { { h, { 5, 25 } } }, Color::rgba(0, 0, 1));
    auto image = context.image();
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            Pixel p = image->pixel(x, y);
            // Antialiased edge pixels carry partial alpha and are skipped; only solid ones must be
            // exactly blue.
            if (p.alpha == 255) {
                ++inked;
                EXPECT_EQ(p, blue);
            }
        }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(image->pixel(2, 2), clear);
    EXPECT_EQ(image->pixel(28, 28), clear) << "nothing below the baseline for H";
}

TEST(CairoCanvas, NothingShowsUnderAZeroScaleUntilRestored)
{
    ImageContext context({ 4, 4 }, false, 1);
    context.canvas().save();
    // Cairo treats a matrix that cannot be inverted as an error, and an error on a context lasts.
    // The red fill after restore() therefore shows that the context still draws.
    context.canvas().scale(0, 1);
    context.canvas().fill(Rect { 0, 0, 4, 4 }, Color::rgba(0, 0, 1));
    EXPECT_EQ(context.image()->pixel(1, 1), clear);
    context.canvas().restore();
    context.canvas().fill(Rect { 0, 0, 4, 4 }, Color::rgba(1, 0, 0));
    EXPECT_EQ(context.image()->pixel(1, 1), red);
}

namespace {

// Pixels of a picture drawn into rect on a white w x h surface, the canvas
// keeping scaled pictures or not, only within clip when given.
std::vector<std::uint32_t> drawnPicture(
    std::shared_ptr<Image const> const& picture, Rect rect, bool keep, std::optional<Rect> clip = std::nullopt)
{
    // The test below repeats these numbers: 220 is its row length and 170 its row count.
    int const w = 220, h = 170;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    std::vector<Rect> parts
        = clip ? std::vector<Rect> { *clip } : std::vector<Rect> { Rect { 0, 0, double(w), double(h) } };
    for (auto const& part : parts) {
        cairo_save(cr);
        // The clip is set before the canvas scales, so it is given in device pixels, while the
        // picture's rect is in points of two pixels each.
        cairo_rectangle(cr, part.minX(), part.minY(), part.width(), part.height());
        cairo_clip(cr);
        // A new canvas for the draw, so a kept picture cannot depend on one canvas object living
        // on between the whole and the partial drawings.
        CairoCanvas canvas(cr, 2);
        canvas.setKeepsScaledPictures(keep);
        canvas.scale(2, 2);
        // The cast makes the lookup start in Canvas, so that names declared in CairoCanvas cannot
        // hide the overload wanted here.
        static_cast<Canvas&>(canvas).drawImage(picture, rect);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before the pixel memory is read directly.
    cairo_surface_flush(surface);
    std::vector<std::uint32_t> pixels(std::size_t(w) * h);
    auto const* data = cairo_image_surface_get_data(surface);
    // Copied row by row, because the surface's stride may be wider than four bytes per pixel.
    for (int y = 0; y < h; ++y)
        std::memcpy(
            &pixels[std::size_t(y) * w], data + y * cairo_image_surface_get_stride(surface), std::size_t(w) * 4);
    cairo_surface_destroy(surface);
    return pixels;
}

// Splits each pixel into its four bytes and returns the greatest difference found in any of them.
// Both vectors must have the same length, since the first one's size bounds the loop.
int largestChannelDifference(std::vector<std::uint32_t> const& a, std::vector<std::uint32_t> const& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8)
            most = std::max(most, std::abs(int((a[i] >> shift) & 0xff) - int((b[i] >> shift) & 0xff)));
    return most;
}

}

// A scaled picture kept at its drawn size comes out the same drawn in two
// parts, and moved by whole device pixels only moves; it looks as the
// picture scaled as it is drawn, translucent or opaque, at a fraction of
// a pixel or on whole ones.
TEST(CairoCanvas, KeptScaledPicturesDrawAlikeInPartsAndMovedAndAsDrawnDirectly)
{
    // The gradient gives slow changes and the white stripes, two pixels wide every six, give sharp
    // edges, so a shift or a different filter shows up. The translucent version ends at alpha 120.
    auto art = [](bool opaque) {
        ImageContext context({ 37, 29 }, opaque, 1);
        context.canvas().drawLinearGradient(
            { { 0, Color::rgba255(200, 40, 60) }, { 1, Color::rgba255(20, 90, 230, opaque ? 255 : 120) } }, { 0, 0 },
            { 37, 29 }, true, true);
        for (int x = 0; x < 37; x += 6)
            context.canvas().fill(Rect { double(x), 0, 2, 29 }, Color::white(1, 0.6));
        return std::shared_ptr<Image const>(context.image());
    };
    struct Case {
        char const* name;
        std::shared_ptr<Image const> picture;
        Rect rect;
    };
    // Doubled to device pixels, the first rect starts at 10.6 and 7.4, the second is whole
    // throughout (10, 8, 120, 91), and the third squeezes 37 by 29 pixels into 28.6 by 23.8.
    Case const cases[] = {
        { "translucent, between pixels", art(false), { 5.3, 3.7, 61.15, 47.45 } },
        { "opaque, on whole pixels", art(true), { 5, 4, 60, 45.5 } },
        { "opaque, shrunk between pixels", art(true), { 7.25, 2.1, 14.3, 11.9 } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto whole = drawnPicture(c.picture, c.rect, true);
        auto direct = drawnPicture(c.picture, c.rect, false);
        // Scaling ahead of time and scaling while drawing may round differently, so two steps per
        // channel are allowed. The comparisons further down are exact.
        EXPECT_LE(largestChannelDifference(whole, direct), 2);
        EXPECT_NE(whole, std::vector<std::uint32_t>(whole.size(), 0xffffffffu)) << "nothing drawn";

        // Two parts split inside the picture.
        auto left = drawnPicture(c.picture, c.rect, true, Rect { 0, 0, 40, 170 });
        auto right = drawnPicture(c.picture, c.rect, true, Rect { 40, 0, 180, 170 });
        std::vector<std::uint32_t> parts(whole.size());
        // The remainder is the pixel's column, so each side comes from the drawing that was
        // clipped to it.
        for (std::size_t i = 0; i < parts.size(); ++i)
            parts[i] = i % 220 < 40 ? left[i] : right[i];
        EXPECT_EQ(parts, whole);

        // Three device pixels right, five down.
        auto moved = drawnPicture(c.picture, c.rect.offset(1.5, 2.5), true);
        std::size_t differ = 0;
        // Starting at row 5 and column 3 keeps the index into the unmoved picture within its
        // bounds.
        for (int y = 5; y < 170; ++y)
            for (int x = 3; x < 220; ++x)
                differ += moved[std::size_t(y) * 220 + x] != whole[std::size_t(y - 5) * 220 + x - 3];
        EXPECT_EQ(differ, 0u);
    }
}
