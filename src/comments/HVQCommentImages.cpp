/*
 * Returns a picture by name, preferring a ready-made image and otherwise drawing one from a table
 * of small vector routines. A drawn picture is cached under its name and the screen scale, so each
 * combination is drawn once. The table is read-only after it is first built, and a mutex protects
 * the cache.
 */
#include "comments/HVQCommentImages.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/gfx/Path.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace {

// Builds an open path of three points, meant to be stroked and not filled. For tick(5.5, 6, 1)
// they are (7.5, 11), (10, 13.5) and (14.5, 8.5), which sit inside the 22 by 22 check mark.
gfx::Path tick(double x0, double y0, double scale)
{
    gfx::Path p;
    p.moveTo({ x0 + 2 * scale, y0 + 5 * scale });
    p.lineTo({ x0 + 4.5 * scale, y0 + 7.5 * scale });
    p.lineTo({ x0 + 9 * scale, y0 + 2.5 * scale });
    return p;
}

// The routine draws in the same units as size, with the screen scale applied by the image context,
// so its coordinates have to stay within size.
struct Art {
    gfx::Size size;
    std::function<void(gfx::Canvas&)> draw;
};

std::map<std::string, Art, std::less<>> const& artworks()
{
    // Built on first use, which C++ makes thread-safe for a local static. std::less<> allows a
    // lookup by string_view without building a string.
    static std::map<std::string, Art, std::less<>> const list = {
        { "HVQCommentsVerifiedCheckmark",
            { { 12, 12 },
                [](gfx::Canvas& c) {
                    c.fill(gfx::Path::oval({ 0, 0, 12, 12 }), hvqcolor::blueLinkColor());
                    c.stroke(tick(0.5, 1, 1), gfx::Color::whiteColor(), 1.5);
                } } },
        { "HVQCommentsEditorsPick",
            { { 32, 18 },
                [](gfx::Canvas& c) {
                    c.fill(gfx::Path::roundedRect({ 0, 0, 32, 18 }, 0), gfx::Color::rgba255(51, 51, 51));
                    gfx::Path star;
                    star.moveTo({ 16, 3 });
                    star.lineTo({ 18.5, 8 });
                    star.lineTo({ 24, 8.5 });
                    star.lineTo({ 20, 12 });
                    star.lineTo({ 21.5, 17 });
                    star.lineTo({ 16, 14 });
                    star.lineTo({ 10.5, 17 });
                    star.lineTo({ 12, 12 });
                    star.lineTo({ 8, 8.5 });
                    star.lineTo({ 13.5, 8 });
                    star.close();
                    c.fill(star, gfx::Color::whiteColor());
                } } },
        { "HVQCommentWriteButton",
            { { 30, 30 },
                [](gfx::Canvas& c) {
                    // Read when the picture is drawn. The cached image then keeps this colour for
                    // the rest of the run.
                    auto const tint = hvqcolor::applicationTintColor();
                    c.stroke(gfx::Path::roundedRect({ 4, 6, 18, 20 }, 2), tint, 1.5);
                    gfx::Path pen;
                    pen.moveTo({ 13, 19 });
                    pen.lineTo({ 26, 4 });
                    c.stroke(pen, tint, 2);
                } } },
        { "checkMarkOn",
            { { 22, 22 },
                [](gfx::Canvas& c) {
                    c.fill(gfx::Path::oval({ 1, 1, 20, 20 }), hvqcolor::blueLinkColor());
                    c.stroke(tick(5.5, 6, 1), gfx::Color::whiteColor(), 2);
                } } },
        { "checkMarkOff",
            { { 22, 22 },
                [](gfx::Canvas& c) {
                    c.stroke(gfx::Path::oval({ 1.5, 1.5, 19, 19 }), hvqcolor::gray204Color(), 1.5);
                } } },
        { "HVQCommentSubmittedCheckmark",
            { { 44, 44 },
                [](gfx::Canvas& c) {
                    c.stroke(gfx::Path::oval({ 2, 2, 40, 40 }), gfx::Color::whiteColor(), 2);
                    c.stroke(tick(9, 10, 2.6), gfx::Color::whiteColor(), 3);
                } } },
    };
    return list;
}

// Guards cache.
std::mutex cacheMutex;
// Entries are never removed. The number of artworks and screen scales keeps it small.
std::map<std::string, std::shared_ptr<gfx::Image>, std::less<>> cache;

}

std::shared_ptr<gfx::Image> HVQCommentImageNamed(std::string_view name)
{
    // An image found here wins over the drawing of the same name and bypasses the lock and the
    // cache below.
    if (auto image = HVQNamedImages::imageNamed(name))
        return image;
    auto art = artworks().find(name);
    // An unknown name gives null, so callers have to expect it.
    if (art == artworks().end())
        return nullptr;
    double const scale = ui::Screen::main().scale();
    std::string key = std::string(name) + "@" + std::to_string(scale);
    // Held through the drawing as well, so two threads asking for the same picture don't both draw
    // it. The mutex isn't recursive: a drawing routine that called HVQCommentImageNamed would
    // deadlock.
    std::lock_guard lock(cacheMutex);
    if (auto hit = cache.find(key); hit != cache.end())
        return hit->second;
    gfx::ImageContext context(art->second.size, false, scale);
    art->second.draw(context.canvas());
    auto image = context.image();
    cache[key] = image;
    return image;
}
