/*
 * Turns an image name into an image: from a file if there is one, else from a cache, else by
 * drawing a small artwork in code. artworks() is the table of names, sizes and drawing functions,
 * and the helpers before it hold shapes that several entries share. imageNamed renders an entry at
 * the main screen's scale and keeps the result under name and scale. One mutex guards the cache
 * for lookups, drawing and the reset.
 */
#include "foundation/HVQNamedImages.h"

#include "foundation/ColorAdditions.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/StringDrawing.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <map>
#include <mutex>
#include <numbers>
#include <string>

namespace {

using Draw = std::function<void(gfx::Canvas&)>;

// One image that can be drawn. The size is in units before the screen scale is applied. The name
// is a view, so it must point at text that outlives the table, as the literals do. The drawing
// function receives just the canvas, so its coordinates repeat the size and the two must change
// together.
struct Artwork {
    std::string_view name;
    gfx::Size size;
    bool opaque;
    Draw draw;
};

constexpr gfx::Color ink = gfx::Color::rgba255(51, 51, 51);

// The paper's name between two rules, centred, in the nameplate's serif.
void drawNameplate(gfx::Canvas& c, gfx::Size size, double rule, double fontSize)
{
    c.fill(gfx::Rect { 0, 0, size.width, rule }, gfx::Color::black());
    c.fill(gfx::Rect { 0, size.height - rule, size.width, rule }, gfx::Color::black());
    text::AttributedString name("The Hovaquin",
        { { std::string(text::attr::Font), text::AttributeValue(HVQNamedImages::loginMastheadFont(fontSize)) },
            { std::string(text::attr::ForegroundColor), text::AttributeValue(ink) } });
    // The text is measured first so that the leftover space can be split evenly. A name wider than
    // the image would get a negative x and run over both edges equally.
    auto drawn = text::StringDrawing::size(name);
    text::StringDrawing::draw(name,
        { (size.width - drawn.width) / 2, (size.height - drawn.height) / 2, drawn.width, drawn.height },
        text::StringDrawing::UsesLineFragmentOrigin, c);
}

// An open path of two points encloses no area, so it is meant for stroking.
gfx::Path line(gfx::Point a, gfx::Point b)
{
    gfx::Path p;
    p.moveTo(a);
    p.lineTo(b);
    return p;
}

// Joins the points in order with straight segments; the first one just sets the start. An empty
// list gives an empty path.
gfx::Path polyline(std::initializer_list<gfx::Point> points, bool closed = false)
{
    gfx::Path p;
    bool first = true;
    for (auto pt : points) {
        if (first)
            p.moveTo(pt);
        else
            p.lineTo(pt);
        first = false;
    }
    // Closing adds the segment back to the start, so a stroke draws the last edge too and joins it
    // at the corner.
    if (closed)
        p.close();
    return p;
}

// Three bars 2 high and 7 apart, which leaves 1 free at the sides and 2 above and below in a 24 by
// 20 image. The radius is half the bar's height, so the ends are fully round.
void burger(gfx::Canvas& c)
{
    for (double y : { 2.0, 9.0, 16.0 })
        c.fill(gfx::Path::roundedRect({ 1, y, 22, 2 }, 1), ink);
}

// x0 is where both open ends lie and x1 is the tip. A left chevron of 20 by 36 has its tip at (6,
// 18) and its ends at x 14, y 5.4 and 30.6; the right one swaps the two x values.
void chevron(gfx::Canvas& c, gfx::Size s, bool left, gfx::Color color, double width)
{
    double x0 = left ? s.width * 0.7 : s.width * 0.3, x1 = left ? s.width * 0.3 : s.width * 0.7;
    c.stroke(polyline({ { x0, s.height * 0.15 }, { x1, s.height * 0.5 }, { x0, s.height * 0.85 } }), color, width);
}

// Two tails reach y 22 with a notch between them at 16.5. The path is closed, so the same shape
// serves for the outline and the fill. It is centred on x 10, for an image 20 wide.
gfx::Path ribbon() { return polyline({ { 4, 2 }, { 16, 2 }, { 16, 22 }, { 10, 16.5 }, { 4, 22 } }, true); }

// The outline cuts the top right corner from (15, 2) to (20, 7). The text lines start at y 10,
// clear of that cut.
void sectionPage(gfx::Canvas& c, gfx::Color color)
{
    c.stroke(polyline({ { 5, 2 }, { 15, 2 }, { 20, 7 }, { 20, 22 }, { 5, 22 } }, true), color, 1.5);
    for (double y : { 10.0, 14.0, 18.0 })
        c.stroke(line({ 8, y }, { 17, y }), color, 1);
}

// As wide as ribbon() but centred on x 12 for the 24-wide badges, so the two shapes cannot stand
// in for each other.
void readingList(gfx::Canvas& c)
{
    c.stroke(polyline({ { 6, 2.5 }, { 18, 2.5 }, { 18, 21.5 }, { 12, 16 }, { 6, 21.5 } }, true), ink, 1.5);
}

void videoKicker(gfx::Canvas& c, gfx::Color color)
{
    // A stroke of width 1 centred on a half coordinate covers one whole unit, so the frame's outer
    // edge meets the borders of the 14 by 10 image exactly.
    c.stroke(gfx::Path::roundedRect({ 0.5, 0.5, 13, 9 }, 2), color, 1);
    c.fill(polyline({ { 5, 2.5 }, { 10, 5 }, { 5, 7.5 } }, true), color);
}

std::vector<Artwork> const& artworks()
{
    // Built on the first call and kept until the process ends; the language makes this
    // initialization run once even if threads race for it. A lookup takes the first entry with the
    // name, so names must be unique. Colours are read when an entry is drawn, and a cached image
    // keeps the ones it was drawn with.
    static std::vector<Artwork> const list {
        { "iPadNavBurger", { 24, 20 }, false, burger },
        { "iPadNavBurgerBadged", { 24, 20 }, false,
            [](gfx::Canvas& c) {
                burger(c);
                // The dot goes on after the bars, so it covers the right end of the top one.
                c.fill(gfx::Path::oval({ 16, 0, 8, 8 }), hvqcolor::breakingNewsTitleTextColor());
            } },
        { "iPadSearchIcon", { 20, 20 }, false,
            [](gfx::Canvas& c) {
                c.stroke(gfx::Path::oval({ 2, 2, 12, 12 }), ink, 2);
                // The handle starts on the lens ring, about 6.4 from its centre at (8, 8), so no
                // gap shows between them.
                c.stroke(line({ 12.5, 12.5 }, { 18, 18 }), ink, 2.5);
            } },
        { "NotificationsBell", { 20, 22 }, false,
            [](gfx::Canvas& c) {
                gfx::Path bell;
                bell.moveTo({ 3, 17 });
                // The curve's end point comes first, then its two control points. The two curves
                // mirror each other about x 10 and meet at the top at y 3.
                bell.curveTo({ 10, 3 }, { 4, 9 }, { 5, 3 });
                bell.curveTo({ 17, 17 }, { 15, 3 }, { 16, 9 });
                bell.close();
                c.fill(bell, ink);
                c.fill(gfx::Path::oval({ 8, 17, 4, 4 }), ink);
            } },
        { "HVQEnder", { 9, 9 }, false,
            [](gfx::Canvas& c) {
                c.fill(gfx::Rect { 1, 1, 7, 7 }, gfx::Color::black());
            } },
        { "Icon_Interactive", { 14, 14 }, false,
            [](gfx::Canvas& c) {
                c.fill(polyline({ { 3, 2 }, { 12, 7 }, { 3, 12 } }, true), hvqcolor::applicationTintColor());
            } },
        { "moreInPlus", { 16, 16 }, false,
            [](gfx::Canvas& c) {
                // Both bars are centred on (8, 8), the middle of the image.
                c.fill(gfx::Rect { 2, 7, 12, 2 }, ink);
                c.fill(gfx::Rect { 7, 2, 2, 12 }, ink);
            } },
        // The minus floats over the front's text while its section is in view:
        // a white button that reads as one, not a dash among the words.
        { "moreInMinus", { 36, 36 }, false,
            [](gfx::Canvas& c) {
                // The disc goes first, or it would hide the bar and half of the rim.
                c.fill(gfx::Path::oval({ 1, 1, 34, 34 }), gfx::Color::whiteColor());
                c.stroke(gfx::Path::oval({ 1, 1, 34, 34 }), gfx::Color::rgba255(204, 204, 204), 1);
                c.fill(gfx::Rect { 11, 17, 14, 2 }, ink);
            } },
        { "HVQSwipeReminderViewLeftArrow", { 20, 36 }, false,
            [](gfx::Canvas& c) {
                // The size passed here repeats the entry's size, as chevron() places its points by
                // fractions of it.
                chevron(c, { 20, 36 }, true, gfx::Color::white(1, 0.9), 3);
            } },
        { "HVQSwipeReminderViewRightArrow", { 20, 36 }, false,
            [](gfx::Canvas& c) {
                chevron(c, { 20, 36 }, false, gfx::Color::white(1, 0.9), 3);
            } },
        { "HVQMultimediaPlaceholderIcon", { 60, 44 }, false,
            [](gfx::Canvas& c) {
                auto grey = hvqcolor::gray204Color();
                c.fill(gfx::Path::roundedRect({ 2, 8, 56, 34 }, 4), grey);
                // Overlaps the body by 2, so no seam shows between the two shapes.
                c.fill(gfx::Rect { 20, 2, 20, 8 }, grey);
                // The white and the grey disc share the centre (30, 25), which leaves a white ring
                // 5 wide.
                c.fill(gfx::Path::oval({ 19, 14, 22, 22 }), gfx::Color::whiteColor());
                c.fill(gfx::Path::oval({ 24, 19, 12, 12 }), grey);
            } },
        { "HVQMultimediaSectionFrontPlayIcon", { 44, 44 }, false,
            [](gfx::Canvas& c) {
                // The disc is translucent black, so the picture underneath shows through.
                c.fill(gfx::Path::oval({ 1, 1, 42, 42 }), gfx::Color::white(0, 0.6));
                c.stroke(gfx::Path::oval({ 2, 2, 40, 40 }), gfx::Color::whiteColor(), 2);
                // The triangle's centre of mass, not its bounding box, sits on the image's centre:
                // (17 + 32 + 17) / 3 is 22.
                c.fill(polyline({ { 17, 12 }, { 32, 22 }, { 17, 32 } }, true), gfx::Color::whiteColor());
            } },
        { "HVQMultimediaSectionFrontShareIcon", { 22, 26 }, false,
            [](gfx::Canvas& c) {
                auto white = gfx::Color::whiteColor();
                // The tray stays open at the top between x 7 and 15, where the arrow's shaft
                // passes through.
                c.stroke(polyline({ { 7, 10 }, { 2, 10 }, { 2, 24 }, { 20, 24 }, { 20, 10 }, { 15, 10 } }), white, 1.5);
                c.stroke(line({ 11, 2 }, { 11, 16 }), white, 1.5);
                c.stroke(polyline({ { 7, 6 }, { 11, 2 }, { 15, 6 } }), white, 1.5);
            } },
        { "HVQBuildingForAboutScreen.jpg", { 320, 180 }, true,
            [](gfx::Canvas& c) {
                // The entry is marked opaque, so the gradient has to cover the whole area before
                // the buildings go on.
                c.drawLinearGradient(
                    { { 0, gfx::Color::rgba255(120, 160, 200) }, { 1, gfx::Color::rgba255(220, 230, 240) } }, { 0, 0 },
                    { 0, 180 }, true, true);
                auto stone = gfx::Color::rgba255(90, 90, 95);
                c.fill(gfx::Rect { 110, 20, 100, 160 }, stone);
                // The side blocks let some of the sky through, which sets them apart from the
                // solid tower.
                c.fill(gfx::Rect { 60, 80, 50, 100 }, stone.withAlpha(0.85));
                c.fill(gfx::Rect { 210, 60, 60, 120 }, stone.withAlpha(0.85));
                // Windows 6 wide repeat every 12: y runs from 30 to 162 and x from 118 to 190,
                // giving 12 rows of 7 that stay inside the tower.
                for (double y = 30; y < 170; y += 12)
                    for (double x = 118; x < 202; x += 12)
                        c.fill(gfx::Rect { x, y, 6, 6 }, gfx::Color::rgba255(240, 220, 150));
            } },
        { "HVQMultimediaInteractiveOverlay", { 44, 44 }, false,
            [](gfx::Canvas& c) {
                c.fill(gfx::Path::oval({ 1, 1, 42, 42 }), gfx::Color::white(0, 0.6));
                chevron(c, { 44, 44 }, false, gfx::Color::whiteColor(), 3);
            } },
        { "HVQNavigationBarCloseX", { 18, 18 }, false,
            [](gfx::Canvas& c) {
                c.stroke(line({ 3, 3 }, { 15, 15 }), ink, 2);
                c.stroke(line({ 15, 3 }, { 3, 15 }), ink, 2);
            } },
        // The rating card's close button.
        { "HVQProductsViewCloseButton", { 14, 14 }, false,
            [](gfx::Canvas& c) {
                c.stroke(line({ 2, 2 }, { 12, 12 }), ink, 1.5);
                c.stroke(line({ 12, 2 }, { 2, 12 }), ink, 1.5);
            } },
        { "HVQBrowserLeftArrow", { 14, 24 }, false,
            [](gfx::Canvas& c) {
                chevron(c, { 14, 24 }, true, ink, 2);
            } },
        { "HVQBrowserLeftArrowLandscape", { 12, 20 }, false,
            [](gfx::Canvas& c) {
                // Drawn at its own size instead of shrunk from the portrait arrow, so the stroke
                // stays 2 wide.
                chevron(c, { 12, 20 }, true, ink, 2);
            } },
        { "HVQBrowserRightArrow", { 14, 24 }, false,
            [](gfx::Canvas& c) {
                chevron(c, { 14, 24 }, false, ink, 2);
            } },
        { "HVQBrowserRightArrowLandscape", { 12, 20 }, false,
            [](gfx::Canvas& c) {
                chevron(c, { 12, 20 }, false, ink, 2);
            } },
        // The markets strip's direction arrows, in the market colours.
        { "marketsUpArrow", { 6, 6 }, false,
            [](gfx::Canvas& c) {
                gfx::Path p;
                // The points lie on the image's borders, so the arrow fills its 6 by 6 area
                // without a margin.
                p.moveTo({ 0, 6 });
                p.lineTo({ 3, 0 });
                p.lineTo({ 6, 6 });
                p.close();
                c.fill(p, gfx::Color::rgba255(79, 138, 79));
            } },
        { "marketsDownArrow", { 6, 6 }, false,
            [](gfx::Canvas& c) {
                gfx::Path p;
                p.moveTo({ 0, 0 });
                p.lineTo({ 6, 0 });
                p.lineTo({ 3, 6 });
                p.close();
                c.fill(p, gfx::Color::rgba255(181, 65, 56));
            } },
        // The row footer's buttons, in black: the footer tints them.
        { "HVQArticleCellFooterSaveButtonUnfilled", { 12, 16 }, false,
            [](gfx::Canvas& c) {
                // These points must stay the same as in the filled version, or the ribbon would
                // jump when the button changes state.
                c.stroke(polyline({ { 1.5, 1 }, { 10.5, 1 }, { 10.5, 15 }, { 6, 11 }, { 1.5, 15 } }, true),
                    gfx::Color::black(), 1.5);
            } },
        { "HVQArticleCellFooterSaveButtonFilled", { 12, 16 }, false,
            [](gfx::Canvas& c) {
                auto shape = polyline({ { 1.5, 1 }, { 10.5, 1 }, { 10.5, 15 }, { 6, 11 }, { 1.5, 15 } }, true);
                c.fill(shape, gfx::Color::black());
                // The fill is stroked as well, so it reaches as far out as the outlined version.
                // Without the stroke the ribbon would lose 0.75 on each side when filled.
                c.stroke(shape, gfx::Color::black(), 1.5);
            } },
        { "HVQArticleCellFooterShareButton", { 14, 16 }, false,
            [](gfx::Canvas& c) {
                auto black = gfx::Color::black();
                c.stroke(polyline({ { 4.5, 6 }, { 1, 6 }, { 1, 15 }, { 13, 15 }, { 13, 6 }, { 9.5, 6 } }), black, 1.5);
                c.stroke(line({ 7, 1 }, { 7, 10 }), black, 1.5);
                c.stroke(polyline({ { 4, 4 }, { 7, 1 }, { 10, 4 } }), black, 1.5);
            } },
        // The article bars' save button: a ribbon, drawn in outline until saved.
        { "HVQSavedForLaterArticleTopNotSaved", { 20, 24 }, false,
            [](gfx::Canvas& c) { c.stroke(ribbon(), ink, 1.5); } },
        { "HVQSavedForLaterArticleTopSaved", { 20, 24 }, false,
            [](gfx::Canvas& c) {
                c.fill(ribbon(), ink);
                // Stroked over the fill to keep the outer size of the outline-only image.
                c.stroke(ribbon(), ink, 1.5);
            } },
        // The comments button's speech bubble, its tail at the bottom right,
        // stretched between the comments button's cap insets.
        { "HVQCommentBubble", { 40, 30 }, false,
            [](gfx::Canvas& c) {
                auto const tint = hvqcolor::applicationTintColor();
                c.stroke(gfx::Path::roundedRect({ 1, 1, 38, 21 }, 3), tint, 1.5);
                // Wipes out the bubble's bottom edge where the tail opens. It has to come after
                // the bubble's stroke and before the tail's. The opening is therefore white, not
                // transparent.
                c.fill(gfx::Rect { 26, 21, 7, 2 }, gfx::Color::whiteColor());
                c.stroke(polyline({ { 26, 22 }, { 28, 28 }, { 33, 22 } }), tint, 1.5);
            } },
        // Section badges of the section list: a folded page for the
        // newspaper's sections, a ribbon for saved articles (with a red dot
        // while new saves are counted), a speech mark for blogs.
        { "homepage", { 24, 24 }, false, [](gfx::Canvas& c) { sectionPage(c, ink); } },
        { "global-home", { 24, 24 }, false,
            [](gfx::Canvas& c) {
                sectionPage(c, ink);
                // The circle overlaps the page's lower right corner and is not filled, so the
                // page's lines remain visible through it.
                c.stroke(gfx::Path::oval({ 14, 14, 8, 8 }), ink, 1.2);
            } },
        { "blogs", { 24, 24 }, false,
            [](gfx::Canvas& c) {
                c.stroke(gfx::Path::roundedRect({ 2, 4, 20, 13 }, 3), ink, 1.5);
                c.stroke(polyline({ { 7, 17 }, { 6, 22 }, { 12, 17 } }), ink, 1.5);
            } },
        { "reading-list", { 24, 24 }, false, [](gfx::Canvas& c) { readingList(c); } },
        { "reading-list-badged", { 24, 24 }, false,
            [](gfx::Canvas& c) {
                readingList(c);
                // Drawn last, so the dot lies over the ribbon's top right corner at (18, 2.5).
                c.fill(gfx::Path::oval({ 15, 0, 9, 9 }), gfx::Color::rgba255(204, 0, 0));
            } },
        // The video row's badge before its kicker: a small play mark, grey once watched.
        { "HVQVideoKicker", { 14, 10 }, false, [](gfx::Canvas& c) { videoKicker(c, ink); } },
        { "HVQVideoKickerWatched", { 14, 10 }, false,
            [](gfx::Canvas& c) { videoKicker(c, hvqcolor::gray165Color()); } },
        // The password field's show and hide accessory: an eye, struck
        // through while the password shows.
        { "HVQShowPasswordIcon", { 24, 16 }, false,
            [](gfx::Canvas& c) {
                c.stroke(gfx::Path::oval({ 2, 3, 20, 10 }), ink, 1.5);
                // The pupil shares its centre, (12, 8), with the outline around it.
                c.fill(gfx::Path::oval({ 9, 5, 6, 6 }), ink);
            } },
        { "HVQHidePasswordIcon", { 24, 16 }, false,
            [](gfx::Canvas& c) {
                c.stroke(gfx::Path::oval({ 2, 3, 20, 10 }), ink, 1.5);
                c.fill(gfx::Path::oval({ 9, 5, 6, 6 }), ink);
                // The strike also runs through (12, 8), the middle of the eye.
                c.stroke(line({ 4, 15 }, { 20, 1 }), ink, 1.5);
            } },
        // The password manager's button: a ring round a keyhole.
        { "onepassword-button", { 24, 24 }, false,
            [](gfx::Canvas& c) {
                c.stroke(gfx::Path::oval({ 2, 2, 20, 20 }), ink, 2);
                c.fill(gfx::Path::oval({ 9, 6, 6, 6 }), ink);
                // The slot begins 2 above the bottom of the round hole, so the two merge into one
                // shape.
                c.fill(gfx::Rect { 11, 10, 2, 8 }, ink);
            } },
        // The text-size slider's ends: a small and a large letter A.
        { "fontSizeSmall", { 14, 14 }, false,
            [](gfx::Canvas& c) {
                c.stroke(polyline({ { 3, 13 }, { 7, 3 }, { 11, 13 } }), ink, 1.5);
                // At y 9.5 the legs are at x 4.4 and 9.6, so the bar ends just inside them, under
                // their strokes.
                c.stroke(line({ 4.6, 9.5 }, { 9.4, 9.5 }), ink, 1.5);
            } },
        { "fontSizeLarge", { 24, 24 }, false,
            [](gfx::Canvas& c) {
                c.stroke(polyline({ { 3, 22 }, { 12, 2 }, { 21, 22 } }), ink, 2.5);
                c.stroke(line({ 6.5, 15 }, { 17.5, 15 }), ink, 2.5);
            } },
        // The masthead in the legal pages' bar and the phone's log-in table.
        { "HVQ_Logo", { 150, 26 }, false,
            [](gfx::Canvas& c) {
                // Repeats the entry's size, which the name and the lower rule are placed by.
                drawNameplate(c, { 150, 26 }, 2, 16);
            } },
        { "HVQLoginMasthead", { 240, 40 }, false,
            [](gfx::Canvas& c) {
                drawNameplate(c, { 240, 40 }, 3, 24);
            } },
        // The publisher's other apps, as the About screen lists them.
        { "HVQAppIconCrosswords", { 29, 29 }, true,
            [](gfx::Canvas& c) {
                // An opaque image has no transparency to fall back on, so this icon and the ones
                // after it paint their whole square first.
                c.fill(gfx::Rect { 0, 0, 29, 29 }, gfx::Color::whiteColor());
                // Cells are numbered row by row from 0. The remainder test blackens 3, 10, 17 and
                // 24, and the second condition adds the centre, 12.
                for (int row = 0; row < 5; ++row)
                    for (int column = 0; column < 5; ++column)
                        if ((row * 5 + column) % 7 == 3 || (row == 2 && column == 2))
                            c.fill(gfx::Rect { 2.0 + column * 5, 2.0 + row * 5, 5, 5 }, ink);
                // Five cells need six lines each way. A line is 0.5 wide and starts 0.25 early, so
                // it is centred on the cell edges at 2, 7 and so on to 27.
                for (int i = 0; i <= 5; ++i) {
                    c.fill(gfx::Rect { 1.75 + i * 5, 2, 0.5, 25 }, ink);
                    c.fill(gfx::Rect { 2, 1.75 + i * 5, 25, 0.5 }, ink);
                }
            } },
        { "HVQAppIconCooking", { 29, 29 }, true,
            [](gfx::Canvas& c) {
                auto white = gfx::Color::whiteColor();
                c.fill(gfx::Rect { 0, 0, 29, 29 }, gfx::Color::rgba255(232, 84, 44));
                c.fill(gfx::Path::roundedRect({ 6, 12, 17, 11 }, 3), white);
                c.fill(gfx::Rect { 4, 11, 21, 2 }, white);
                c.fill(gfx::Path::roundedRect({ 12, 7, 5, 3 }, 1.5), white);
                // The handles end at x 6 and start again at x 23, right at the sides of the pot's
                // body.
                c.stroke(line({ 2, 14 }, { 6, 14 }), white, 1.5);
                c.stroke(line({ 23, 14 }, { 27, 14 }), white, 1.5);
            } },
        { "HVQAppIconRealEstate", { 29, 29 }, true,
            [](gfx::Canvas& c) {
                auto white = gfx::Color::whiteColor();
                c.fill(gfx::Rect { 0, 0, 29, 29 }, gfx::Color::rgba255(34, 120, 84));
                c.fill(polyline({ { 5, 15 }, { 14.5, 6 }, { 24, 15 } }, true), white);
                // The walls start at y 14, one above the roof's lower edge, so no background shows
                // between them.
                c.fill(gfx::Rect { 8, 14, 13, 9 }, white);
                // The door is painted in the background's green to look cut out, so the two
                // colours must change together.
                c.fill(gfx::Rect { 13, 17, 3, 6 }, gfx::Color::rgba255(34, 120, 84));
            } },
        { "HVQAppIconTravel", { 29, 29 }, true,
            [](gfx::Canvas& c) {
                auto white = gfx::Color::whiteColor();
                c.fill(gfx::Rect { 0, 0, 29, 29 }, gfx::Color::rgba255(32, 110, 180));
                c.stroke(gfx::Path::oval({ 5, 5, 19, 19 }), white, 1.5);
                // The narrow oval has the same centre and height as the ring, (14.5, 14.5) and 19,
                // so it touches the ring at top and bottom like a meridian.
                c.stroke(gfx::Path::oval({ 10, 5, 9, 19 }), white, 1);
                c.stroke(line({ 5, 14.5 }, { 24, 14.5 }), white, 1);
                c.stroke(line({ 14.5, 5 }, { 14.5, 24 }), white, 1);
            } },
        { "HVQAppIconVideo", { 29, 29 }, true,
            [](gfx::Canvas& c) {
                c.fill(gfx::Rect { 0, 0, 29, 29 }, gfx::Color::rgba255(40, 40, 40));
                c.fill(polyline({ { 11, 8 }, { 21, 14.5 }, { 11, 21 } }, true), gfx::Color::whiteColor());
            } },
    };
    return list;
}

// Guards cache.
std::mutex cacheMutex;
// Keeps drawn images alive until the reset. It cannot grow past one image per table entry and
// scale, because unknown names are not stored.
std::map<std::string, std::shared_ptr<gfx::Image>, std::less<>> cache;

}

// As a template the image gives just its shape and takes its colour from where it is shown, so the
// ink it was drawn in does not matter. Null if no image is found.
std::shared_ptr<gfx::Image> HVQNamedImages::iPadSearchImage()
{
    auto image = imageNamed("iPadSearchIcon");
    return image ? image->withRenderingMode(gfx::RenderingMode::AlwaysTemplate) : nullptr;
}

std::shared_ptr<text::Font> HVQNamedImages::loginMastheadFont(double size)
{
    // The nameplate's serif, from a face that holds its letters.
    for (auto name : { "HVQQuelmont-Bold", "HVQQuelmontSH-Bold" })
        if (auto font = text::Font::named(name, size); font && font->face().hasGlyphsForAll(u"The Hovaquin"))
            return font;
    // Reached when neither face is available with every letter of the name, so the nameplate is
    // not set in a face that lacks some of them.
    return text::Font::boldSystemFont(size);
}

std::shared_ptr<gfx::Image> HVQNamedImages::imageNamed(std::string_view name)
{
    double scale = ui::Screen::main().scale();
    // A file wins over a drawing of the same name. It is looked up on each call and is not put
    // into the cache below.
    if (auto file = gfx::Image::named(name, scale))
        return file;
    // Held through the drawing too, so threads asking for the same name draw it once. The mutex is
    // not recursive: a drawing function must not call imageNamed, or it would deadlock.
    // loginMastheadFont, which the nameplates use, does not take the lock.
    std::lock_guard lock(cacheMutex);
    // At scale 2 the search icon's key is "iPadSearchIcon@2", so a change of scale leads to a new
    // drawing.
    std::string key = std::string(name) + "@" + std::to_string(int(scale));
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    for (auto const& art : artworks()) {
        if (art.name != name)
            continue;
        // The context gets the scale, so drawing functions work in the entry's own units whatever
        // the screen.
        gfx::ImageContext context(art.size, art.opaque, scale);
        art.draw(context.canvas());
        auto image = context.image();
        cache[key] = image;
        return image;
    }
    // A miss is not remembered; asking for an unknown name again searches the file and the table
    // again.
    return nullptr;
}

std::vector<std::string_view> HVQNamedImages::drawnNames()
{
    std::vector<std::string_view> names;
    // The views point into the static table's names, so they stay valid after the call.
    for (auto const& art : artworks())
        names.push_back(art.name);
    return names;
}

void HVQNamedImages::resetCacheForTesting()
{
    std::lock_guard lock(cacheMutex);
    // Images already handed out live on through their shared pointers; the next request draws a
    // new one.
    cache.clear();
}
