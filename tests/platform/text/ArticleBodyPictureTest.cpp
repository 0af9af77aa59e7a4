/*
 * Lays out a styled article around two picture rectangles, checks the geometry and writes the page
 * as a PNG. Storage, layout manager and container are connected first, and the queries for the
 * used rectangle and the glyph range work on that layout. Drawing goes to a recording canvas,
 * where the glyph operations can be checked as data, and the same recording is then replayed into
 * a bitmap. The bundle path and the font registry outlive a single test, so the fixture sets them
 * up and resets them around it.
 */
#include "platform/core/Bundle.h"
#include "platform/gfx/DisplayList.h"
#include "platform/gfx/ImageContext.h"
#include "platform/text/Font.h"
#include "platform/text/FontFace.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace text;

namespace {

class ArticleBodyPictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the registry is reset, so that whatever the registry looks up in the bundle
        // afterwards is found under the test's resources.
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        FontRegistry::resetForTesting();
    }
    void TearDown() override
    {
        FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
};

// Builds the three attributes that each piece of the article carries; callers add an underline or
// a background to the returned dictionary by key. The font is taken by value and moved in, so the
// caller's own pointer stays usable for the next piece.
Attributes style(std::shared_ptr<Font> font, gfx::Color color, ParagraphStyle const& paragraph)
{
    return { { std::string(attr::Font), AttributeValue(std::move(font)) },
        { std::string(attr::ForegroundColor), AttributeValue(color) },
        { std::string(attr::ParagraphStyle), AttributeValue(paragraph) } };
}

}

// A styled article body in the brand faces, flowed around two pictures,
// drawn with Cairo from the same layout it was measured with.
TEST_F(ArticleBodyPictureTest, DrawsAStyledBodyAroundRectanglesInTheBrandFaces)
{
    auto headline = Font::named("HVQQuelmont-Bold", 30);
    auto kicker = Font::named("HVQBrassel-Bold", 13);
    auto body = Font::named("HVQOrvane-Regular", 17);
    auto bold = Font::named("HVQOrvane-Bold", 17);
    auto italic = Font::named("HVQOrvane-Italic", 17);
    auto subhead = Font::named("HVQBrassel-Medium", 20);
    ASSERT_TRUE(headline && kicker && body && bold && italic && subhead);
    // Once the setup has built them, the faces are the renamed copies.
    if (std::filesystem::exists(HVQ_RESOURCES_DIR "/fonts/generated/HVQOrvane-Regular.ttf")) {
        EXPECT_EQ(body->face().postScriptName(), "HVQOrvane-Regular");
        EXPECT_EQ(body->familyName(), "HVQOrvane");
        EXPECT_TRUE(italic->isItalic());
        EXPECT_TRUE(bold->isBold());
    }

    ParagraphStyle paragraph;
    paragraph.setLineSpacing(3);
    paragraph.setParagraphSpacing(12);
    // The variants are copies of the base and have to be made after its spacings are set: each
    // keeps the 3 between lines and the 12 after a paragraph and changes only its own settings.
    ParagraphStyle justified = paragraph;
    justified.setAlignment(TextAlignment::Justified);
    ParagraphStyle quote = paragraph;
    // The first indent moves only the line that opens the paragraph, the second moves the lines
    // after it. Equal values shift the whole quote by 32 as one block.
    quote.setFirstLineHeadIndent(32);
    quote.setHeadIndent(32);
    ParagraphStyle sub = paragraph;
    sub.setParagraphSpacingBefore(12);
    gfx::Color ink = gfx::Color::white(0.1);

    AttributedString text;
    text.append(AttributedString("WORLD · ANALYSIS\n", style(kicker, gfx::Color::rgba(0.7, 0.1, 0.1, 1), paragraph)));
    text.append(AttributedString("How a river town rebuilt itself after the flood\n", style(headline, ink, paragraph)));
    // Neither the lead nor the bold words after it end in a newline, so these two and the next
    // piece form one paragraph. All three carry the justified style to give it a single alignment.
    std::string lead = "When the water finally went down, the people of the valley found their streets covered in a "
                       "fine grey silt that dried to dust within days. ";
    text.append(AttributedString(lead, style(body, ink, justified)));
    text.append(AttributedString("The first week", style(bold, ink, justified)));
    text.append(AttributedString(" was spent shovelling; the second, arguing about what should come back and "
                                 "what should not. Shopkeepers who had waited thirty years for a new bridge "
                                 "suddenly had one promised by every visiting official.\n",
        style(body, ink, justified)));
    text.append(AttributedString("\u201cWe did not want the old town back exactly as it was,\u201d said the mayor. "
                                 "\u201cWe wanted the parts that worked.\u201d\n",
        style(italic, gfx::Color::white(0.35), quote)));
    text.append(AttributedString("What the plans changed\n", style(subhead, ink, sub)));
    auto linked = style(body, gfx::Color::rgba(0.1, 0.3, 0.8, 1), justified);
    linked[std::string(attr::UnderlineStyle)] = AttributeValue(UnderlineStyle::Single);
    text.append(AttributedString("The council's rebuilding plan, ", style(body, ink, justified)));
    text.append(AttributedString("published in full", linked));
    text.append(AttributedString(" last month, moves the market square twenty metres uphill, raises the river "
                                 "wall by a metre and a half and turns the lowest street into a park that can "
                                 "flood without harm. Critics say the cost, around 40 million, is too high for a "
                                 "town of nine thousand; supporters answer that the last flood cost more.\n",
        style(body, ink, justified)));
    auto highlighted = style(body, ink, justified);
    highlighted[std::string(attr::BackgroundColor)] = AttributeValue(gfx::Color::rgba(1, 0.9, 0.3, 1));
    text.append(AttributedString("Work begins in spring. ", highlighted));
    // Continues the paragraph of the highlighted words. The text ends without a newline, so no
    // empty line follows it in the layout.
    text.append(AttributedString("Until then the temporary footbridge, built by volunteers in four days, carries "
                                 "everyone across: schoolchildren, tractors, and once, memorably, a brass band.",
        style(body, ink, justified)));

    TextStorage storage(text);
    auto manager = std::make_shared<LayoutManager>();
    auto container = std::make_shared<TextContainer>(gfx::Size { 600, 820 });
    // In container coordinates. The first picture spans x 370 to 600 and touches the right edge,
    // the second spans 0 to 200 and touches the left one, so lines are shortened on either side. A
    // line fails the check below only if it overlaps a picture by more than 0.5 in both width and
    // height.
    std::vector<gfx::Rect> pictures { { 370, 110, 230, 170 }, { 0, 420, 200, 150 } };
    container->setExclusionPaths({ gfx::Path::rect(pictures[0]), gfx::Path::rect(pictures[1]) });
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);

    gfx::Rect used = manager->usedRectForTextContainer(*container);
    // The whole text has to fit into this one container. Text too long for the height of 820 would
    // leave the range short of the storage's length.
    EXPECT_EQ(manager->glyphRangeForTextContainer(*container), (core::Range { 0, storage.length() }));
    // No line runs into a picture.
    for (auto const& fragment : manager->fragmentsForTesting())
        for (auto const& picture : pictures)
            EXPECT_FALSE(fragment.usedRect.intersection(picture).width() > 0.5
                && fragment.usedRect.intersection(picture).height() > 0.5)
                << fragment.start;

    // Record, check the glyphs lie in their lines, then replay into pixels.
    gfx::RecordingCanvas recording;
    // Layout coordinates start at the container's corner and the origin is added only when
    // drawing, so the pictures need the same offset by hand. A container of 600 by 820 then sits
    // in the page of 640 by 860 with a margin of 20 on each side.
    gfx::Point origin { 20, 20 };
    for (auto const& picture : pictures)
        recording.fill(picture.offset(origin.x, origin.y), gfx::Color::white(0.85));
    // Backgrounds come before glyphs because later operations paint over earlier ones; in the
    // other order the highlight would cover its own words.
    manager->drawBackgroundForGlyphRange({ 0, storage.length() }, origin, recording);
    manager->drawGlyphsForGlyphRange({ 0, storage.length() }, origin, recording);
    std::size_t glyphs = 0;
    for (auto const& op : recording.displayList().opsOfType<gfx::op::DrawGlyphs>())
        for (auto const& g : op.glyphs) {
            ++glyphs;
            // The used rectangle is moved to the drawing's coordinates before the comparison. The
            // negative inset grows it by 2 on each side, and what is tested is the position of a
            // glyph, not the extent of its shape.
            EXPECT_TRUE(used.inset(-2, -2).offset(origin.x, origin.y).contains(g.position));
        }
    // A recording without glyphs would pass the loop above unnoticed, so the count has to be
    // checked as well.
    EXPECT_GT(glyphs, 800u);

    gfx::ImageContext context({ 640, 860 }, true, 2);
    // The recording holds the grey pictures, the text backgrounds and the glyphs but no page
    // colour, so white has to go down before the replay.
    context.canvas().fill(gfx::Rect { 0, 0, 640, 860 }, gfx::Color::white(1));
    recording.displayList().replay(context.canvas());
    auto image = context.image();
    ASSERT_TRUE(image);
    auto png = image->encodePNG();
    ASSERT_TRUE(png);
    // Beside the pictures of the harness, which this binary does not link.
    char const* env = std::getenv("HVQ_TEST_ARTIFACTS");
    // A variable that is unset or empty falls back to the folder compiled into the binary.
    std::filesystem::path folder = std::filesystem::path(env && *env ? env : HVQ_TEST_ARTIFACTS_DIR)
        / "ArticleBodyPictureTest.DrawsAStyledBodyAroundRectanglesInTheBrandFaces";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "ArticleBodyAroundRectangles.png", std::ios::binary);
    out.write(reinterpret_cast<char const*>(png->data()), std::streamsize(png->size()));
    // A file that could not be opened also leaves the stream in a failed state, so this check
    // covers the opening too.
    EXPECT_TRUE(out.good());
}
