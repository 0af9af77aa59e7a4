/*
 * Lays out a short text with a fixture font of known size and checks the glyph range, the used
 * rect and the line spacing that the helpers report. The font has to be registered before it is
 * looked up by name, and the registry and resource path are reset at the end because they are
 * shared.
 */
#include "foundation/LayoutManagerAdditions.h"
#include "platform/core/Bundle.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

TEST(LayoutManagerAdditionsTest, RangesRectsAndLineSpacing)
{
    core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
    text::FontRegistry::resetForTesting();
    ASSERT_TRUE(text::FontRegistry::shared().registerFontFile(HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf").ok());
    auto box = text::Font::named("HVQTestBox-Regular", 10); // line height 10
    text::ParagraphStyle spaced;
    spaced.setLineSpacing(6);
    text::AttributedString string("aaaa bbbb", { { std::string(text::attr::Font), text::AttributeValue(box) } });
    string.append(text::AttributedString("\ncc",
        { { std::string(text::attr::Font), text::AttributeValue(box) },
            { std::string(text::attr::ParagraphStyle), text::AttributeValue(spaced) } }));
    text::TextStorage storage(string);
    auto manager = std::make_shared<text::LayoutManager>();
    auto container = std::make_shared<text::TextContainer>(gfx::Size { 50, text::TextContainer::Unlimited });
    container->setLineFragmentPadding(0);
    manager->addTextContainer(container);
    storage.addLayoutManager(manager);

    EXPECT_EQ(HVQLayoutManagerAdditions::glyphRange(*manager), (core::Range { 0, 12 }));
    // Four glyphs take 40 of the 50 available, so the text breaks into "aaaa", "bbbb" and "cc".
    // Three lines of 10 plus the spacing of 6 give the height 36.
    EXPECT_EQ(
        HVQLayoutManagerAdditions::layoutRectForTextContainer(*manager, container.get()), gfx::Rect(0, 0, 40, 36));
    EXPECT_EQ(HVQLayoutManagerAdditions::layoutRectForTextContainer(*manager, nullptr), gfx::Rect::zero());

    // Index 12 is one past the last glyph and falls back to 8, as does unstyled text. In the
    // styled paragraph a rect 3 taller than the line takes that off the spacing: 6 - (13 - 10) =
    // 3.
    EXPECT_EQ(HVQLayoutManagerAdditions::lineSpacingAtIndex(*manager, 12, { 0, 0, 50, 10 }), 8);
    EXPECT_EQ(HVQLayoutManagerAdditions::lineSpacingAtIndex(*manager, 10, { 0, 0, 50, 10 }), 6);
    EXPECT_EQ(HVQLayoutManagerAdditions::lineSpacingAtIndex(*manager, 10, { 0, 0, 50, 13 }), 3); // 3 taller
    EXPECT_EQ(HVQLayoutManagerAdditions::lineSpacingAtIndex(*manager, 0, { 0, 0, 50, 10 }), 8); // no style
    storage.removeLayoutManager(*manager);
    text::FontRegistry::resetForTesting();
    core::Bundle::resetForTesting();
}
