#include "platform/media/Spherical.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>

namespace {

// A panorama of 360 by 180 pixels, one per degree: front red, right green,
// back blue, left yellow (each 90 degrees wide about its direction), the
// zenith cap above 60 degrees white, the nadir cap below -60 black.
std::shared_ptr<gfx::Image> markedPanorama()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 360, 180);
    cairo_t* cr = cairo_create(surface);
    auto band = [&](double from, double to, double r, double g, double b) {
        cairo_rectangle(cr, from + 180, 0, to - from, 180);
        cairo_set_source_rgb(cr, r, g, b);
        cairo_fill(cr);
    };
    band(-45, 45, 1, 0, 0);
    band(45, 135, 0, 1, 0);
    band(135, 180, 0, 0, 1);
    band(-180, -135, 0, 0, 1);
    band(-135, -45, 1, 1, 0);
    cairo_rectangle(cr, 0, 0, 360, 30);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 150, 360, 30);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_fill(cr);
    cairo_destroy(cr);
    auto image = gfx::Image::fromSurface(surface, 1, gfx::AlphaInfo::NoneSkipFirst);
    cairo_surface_destroy(surface);
    return image;
}

char colourAt(gfx::Image const& image, int x, int y)
{
    auto p = image.pixel(x, y);
    auto on = [](int v) { return v > 200; };
    auto off = [](int v) { return v < 50; };
    if (on(p.red) && off(p.green) && off(p.blue))
        return 'R';
    if (off(p.red) && on(p.green) && off(p.blue))
        return 'G';
    if (off(p.red) && off(p.green) && on(p.blue))
        return 'B';
    if (on(p.red) && on(p.green) && off(p.blue))
        return 'Y';
    if (on(p.red) && on(p.green) && on(p.blue))
        return 'W';
    if (off(p.red) && off(p.green) && off(p.blue))
        return 'K';
    return '?';
}

TEST(SphericalTest, theCameraSeesTheDirectionItIsTurnedTo)
{
    auto panorama = markedPanorama();
    ASSERT_TRUE(panorama);
    double const pi = std::acos(-1.0);
    struct Case {
        double yaw, pitch;
        char centre;
    } cases[] = {
        { 0, 0, 'R' }, // the front
        { pi / 2, 0, 'Y' }, // a positive yaw turns left
        { -pi / 2, 0, 'G' },
        { pi, 0, 'B' },
        { 2 * pi, 0, 'R' },
        { 0, 1.4, 'W' }, // looking up
        { 0, -1.4, 'K' },
        { pi / 2, 1.4, 'W' },
    };
    for (auto const& c : cases) {
        auto view = media::reprojectEquirectangular(*panorama, { c.yaw, c.pitch, 60 }, { 200, 100 });
        ASSERT_TRUE(view);
        EXPECT_EQ(view->pixelSize(), (gfx::PixelSize { 200, 100 }));
        EXPECT_EQ(colourAt(*view, 100, 50), c.centre) << c.yaw << " " << c.pitch;
    }
}

TEST(SphericalTest, theFieldOfViewSetsHowFarTheEdgesReach)
{
    auto panorama = markedPanorama();
    // A vertical field of 90 degrees on a 2:1 view: the column 50 pixels
    // right of the centre looks 45 degrees right, where red meets green.
    auto view = media::reprojectEquirectangular(*panorama, { 0, 0, 90 }, { 200, 100 });
    EXPECT_EQ(colourAt(*view, 147, 50), 'R');
    EXPECT_EQ(colourAt(*view, 152, 50), 'G');
    EXPECT_EQ(colourAt(*view, 47, 50), 'Y');
    EXPECT_EQ(colourAt(*view, 52, 50), 'R');
    // The top row looks 45 degrees up, below the white cap; a narrow field sees only red.
    EXPECT_EQ(colourAt(*view, 100, 0), 'R');
    auto narrow = media::reprojectEquirectangular(*panorama, { 0, 0, 20 }, { 200, 100 });
    EXPECT_EQ(colourAt(*narrow, 0, 0), 'R');
    EXPECT_EQ(colourAt(*narrow, 199, 99), 'R');
    EXPECT_FALSE(media::reprojectEquirectangular(*panorama, {}, { 0, 10 }));
}

}
