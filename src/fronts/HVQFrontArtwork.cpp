/*
 * Resolves an artwork name to an image in three stages: the named images, then a cache, then
 * drawing. The drawing stage picks a size and a draw function for the name, runs the function in
 * an image context at the main screen's scale and stores the result. A draw function left empty is
 * the sign of an unknown name.
 */
#include "fronts/HVQFrontArtwork.h"

#include "foundation/HVQNamedImages.h"
#include "text/HVQBrandFonts.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/gfx/Path.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <map>
#include <string>

namespace {

struct Nameplate {
    std::string_view name;
    gfx::Size size;
    std::string_view text;
    double fontSize;
};

// The masthead set in the brand's headline face, centred in the frame the
// header gives each nameplate.
constexpr Nameplate nameplates[] = {
    { "HVQnameplate", { 258, 38 }, "The Hovaquin", 30 },
    { "IntHVQnameplate", { 348, 33 }, "The International Hovaquin", 25 },
    { "HVQNameplateMagazineSection", { 292, 38 }, "The Hovaquin Magazine", 22 },
    { "HovaquinVideoNameplate", { 183, 19 }, "HOVAQUIN VIDEO", 15 },
};

void drawNameplate(gfx::Canvas& canvas, Nameplate const& plate)
{
    auto font = brasselHeadlineFontOfSize(plate.fontSize);
    // The system font steps in when the brand face is unavailable, so the attribute below gets a
    // font either way.
    if (!font)
        font = text::Font::boldSystemFont(plate.fontSize);
    text::AttributedString string(plate.text,
        { { std::string(text::attr::Font), text::AttributeValue(font) },
            { std::string(text::attr::ForegroundColor), text::AttributeValue(gfx::Color::black()) } });
    gfx::Size size = text::StringDrawing::size(string);
    // Halves the leftover space on each axis: text of 200 by 30 in a 258 by 38 plate starts at
    // (29, 4). Text wider than the plate gets a negative x and overhangs both sides equally.
    gfx::Rect rect { (plate.size.width - size.width) / 2, (plate.size.height - size.height) / 2, size.width,
        size.height };
    text::StringDrawing::draw(string, rect, text::StringDrawing::UsesLineFragmentOrigin, canvas);
}

void drawDismiss(gfx::Canvas& canvas)
{
    // The strokes run from 5 to 15, which centres the cross in the 20 by 20 canvas chosen in
    // imageNamed. Change the two together.
    gfx::Path cross;
    cross.moveTo({ 5, 5 });
    cross.lineTo({ 15, 15 });
    cross.moveTo({ 15, 5 });
    cross.lineTo({ 5, 15 });
    canvas.stroke(cross, gfx::Color::rgba255(144, 144, 144), 1.5);
}

std::map<std::string, std::shared_ptr<gfx::Image>, std::less<>>& cache()
{
    // Created on first use and shared by later calls; entries are added but not removed.
    static std::map<std::string, std::shared_ptr<gfx::Image>, std::less<>> images;
    return images;
}

}

std::shared_ptr<gfx::Image> HVQFrontArtwork::imageNamed(std::string_view name)
{
    if (auto image = HVQNamedImages::imageNamed(name))
        return image;
    double scale = ui::Screen::main().scale();
    std::string key = std::string(name) + "@" + std::to_string(scale);
    if (auto it = cache().find(key); it != cache().end())
        return it->second;
    std::function<void(gfx::Canvas&)> draw;
    gfx::Size size;
    for (auto const& plate : nameplates)
        if (plate.name == name) {
            size = plate.size;
            // Capturing by reference is valid because plate refers to an element of the static
            // table. With a by-value loop variable, the reference would dangle by the time draw
            // runs.
            draw = [&plate](gfx::Canvas& canvas) { drawNameplate(canvas, plate); };
        }
    if (name == "whatYouMissedDismiss") {
        size = { 20, 20 };
        draw = drawDismiss;
    }
    // Returns before the cache is touched, so unknown names leave no entries behind.
    if (!draw)
        return nullptr;
    gfx::ImageContext context(size, false, scale);
    draw(context.canvas());
    auto image = context.image();
    cache()[key] = image;
    return image;
}
