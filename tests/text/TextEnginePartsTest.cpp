/*
 * Exercises the text code from tagged or HTML input to measured and drawn lines. The parser is
 * compared with the translator, fragments and articles become attributed strings, and labels and
 * typesetter frames are checked against exact numbers. Those numbers come from a fixture font
 * whose glyphs are plain boxes, which makes widths and line breaks countable by hand. The fixture
 * clears the shared font registry and registers that font anew for each test, so a test can rely
 * on `box` being there.
 */
#include "config/HVQDefaults.h"
#include "model/HVQArticle.h"
#include "platform/core/Bundle.h"
#include "platform/core/UserDefaults.h"
#include "platform/gfx/DisplayList.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/LayoutManager.h"
#include "support/TempContainer.h"
#include "text/HVQArticleTextFormatter.h"
#include "text/HVQHTMLFragmentTranslation.h"
#include "text/HVQHTMLTranslationStyling.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextFormatParser.h"
#include "text/HVQTextKitLabel.h"
#include "text/HVQTypesetter.h"

#include <gtest/gtest.h>

namespace {

std::string const boxFontPath = HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf";

// At 10 points a box character is 10 wide, a line is 10 high and the ascent is 8. The expected
// sizes and positions below follow from these three numbers; changing the font or its size changes
// them all.
class TextEnginePartsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::UserDefaults::resetForTesting();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        // The registry has to be emptied before the font is registered, and the font registered
        // before it is looked up by name.
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
        auto registered = text::FontRegistry::shared().registerFontFile(boxFontPath);
        // Error 105 counts as success here, so set-up goes on to make `box`; any other error stops
        // it.
        ASSERT_TRUE(registered.ok() || registered.error().code() == 105);
        box = text::Font::named("HVQTestBox-Regular", 10);
    }
    void TearDown() override
    {
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
    text::Attributes boxAttributes() { return { { std::string(text::attr::Font), text::AttributeValue(box) } }; }
    // Builds one tag entry in the form the translator and parser read. Without attributes the key
    // is left out altogether, not stored as null.
    static core::Value tag(char const* name, std::int64_t position, std::int64_t length, core::Value attributes = {})
    {
        core::Dictionary d { { "tag_name", core::Value(name) }, { "tag_position", core::Value(position) },
            { "tag_length", core::Value(length) } };
        if (!attributes.isNull())
            d.set("tag_attributes", attributes);
        return core::Value(d);
    }

    hvq::testing::TempContainer container;
    std::shared_ptr<text::Font> box;
};

// The three fonts differ only in size, so a test can tell from the size which one a run received:
// 11 means the bold one. The 2 is the line spacing.
HVQHTMLTranslationStyleProvider boxProvider(std::shared_ptr<text::Font> regular)
{
    return HVQHTMLTranslationStyleProvider(
        regular, regular->fontWithSize(11), regular->fontWithSize(12), gfx::Color::rgba(1, 0, 0, 1), 1, 2, 3);
}

}

TEST_F(TextEnginePartsTest, TheTextFormatParserGivesTheTranslatorsTextAndLeanRecords)
{
    // The three ranges cover "one", "two" and "link": 0 to 2, 4 to 6 and 8 to 11.
    core::Value tags(core::Array { tag("b", 0, 3),
        tag("blockquote", 4, 3, core::Value::dictionary({ { "class", core::Value("pull") } })),
        tag("a", 8, 4, core::Value::dictionary({ { "href", core::Value("http://x/") } })) });
    // The translator serves as the reference: the parser must give the same text and the same tag
    // names and ranges in the same order.
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperForBody("one two link", tags);
    HVQTextFormatParser parser;
    parser.parseCleanText("one two link", tags);
    ASSERT_TRUE(parser.textFormatContainer());
    // Keeps the first container alive, so that the later parse can be shown neither to reuse it
    // nor to change it.
    auto first = parser.textFormatContainer();
    EXPECT_EQ(parser.parsedString(), translator.parsedUTF16String());
    ASSERT_EQ(first->rangeAttributes().size(), helper->attributes().size());
    for (std::size_t i = 0; i < helper->attributes().size(); ++i) {
        EXPECT_EQ(first->rangeAttributes()[i]->tagName(), helper->attributes()[i]->tagName());
        EXPECT_EQ(first->rangeAttributes()[i]->range(), helper->attributes()[i]->range());
    }
    // A second parse makes a new container of its own records only.
    parser.parseCleanText("other", core::Value(core::Array { tag("em", 0, 5) }));
    // One record, not four: the three from the first parse stay with `first`.
    ASSERT_NE(parser.textFormatContainer(), first);
    EXPECT_EQ(parser.textFormatContainer()->rangeAttributes().size(), 1u);
    EXPECT_EQ(first->rangeAttributes().size(), helper->attributes().size());
    // Empty HTML and absent clean text leave the results as they are.
    auto second = parser.textFormatContainer();
    // The pointer comparison below shows that the container was not even rebuilt with equal
    // contents.
    parser.parseHTMLText("");
    parser.parseCleanText(std::nullopt, core::Value());
    EXPECT_EQ(parser.textFormatContainer(), second);
    EXPECT_EQ(parser.parsedString(), std::u16string(u"other"));
    parser.parseHTMLText("<p>Hello <b>bold</b></p>");
    // The condition runs the translator before its text is read; otherwise the text of its earlier
    // parse would be compared.
    EXPECT_EQ(parser.parsedString(),
        translator.coreTextHelperFromHTML("<p>Hello <b>bold</b></p>") ? translator.parsedUTF16String() : std::nullopt);
}

TEST_F(TextEnginePartsTest, StyleProvidersAndCoreTextDictionaries)
{
    // The two caption providers differ in size and spacing: the phone has 15 points with spacing
    // 2, the pad 13 points with spacing 3.
    auto phone = HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPhone();
    auto pad = HVQHTMLTranslationStyleProvider::imageCaptionStyleProviderPad();
    ASSERT_TRUE(phone->font() && pad->font() && phone->boldFont() && pad->italicFont());
    EXPECT_EQ(phone->font()->pointSize(), 15);
    EXPECT_EQ(phone->lineSpacing(), 2);
    EXPECT_EQ(pad->font()->pointSize(), 13);
    EXPECT_EQ(pad->lineSpacing(), 3);
    EXPECT_EQ(phone->color(), gfx::Color::white(226 / 255.0));
    EXPECT_EQ(pad->textAlignment(), long(text::TextAlignment::Natural));

    // Pairs an alignment number with its Core Text number. Centre and right change places, 1 to 2
    // and 2 to 1, so passing the number on unchanged would swap them. Values outside 0 to 4, here
    // 7 and -1, fall back to 0.
    struct Case {
        long alignment;
        int ct;
    };
    for (auto c : std::vector<Case> { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 }, { 4, 4 }, { 7, 0 }, { -1, 0 } })
        EXPECT_EQ(HVQCoreTextAttributes::ctAlignmentWithAlignment(c.alignment), c.ct) << c.alignment;

    // The 14 becomes both the minimum and the maximum line height, which fixes it; 2 is the line
    // spacing, 20 the only tab stop and 1 the centred alignment.
    auto dictionary = HVQCoreTextAttributes::attributeDictionaryWithFontNamed(
        "HVQTestBox-Regular", 10, gfx::Color::rgba(0, 0, 1, 1), 14, 2, 20, 1);
    auto style = text::findAttribute(dictionary, text::attr::ParagraphStyle)->paragraphStyle();
    EXPECT_EQ(style->minimumLineHeight(), 14);
    EXPECT_EQ(style->maximumLineHeight(), 14);
    EXPECT_EQ(style->lineSpacing(), 2);
    EXPECT_EQ(style->tabStops(), (std::vector<text::TextTab> { { text::TextAlignment::Left, 20 } }));
    EXPECT_EQ(style->alignment(), text::TextAlignment::Center);
    EXPECT_EQ(text::findAttribute(dictionary, text::attr::Ligature)->integer(), 0);
    EXPECT_EQ(text::findAttribute(dictionary, text::ct::ForegroundColor)->color(), gfx::Color::rgba(0, 0, 1, 1));
    // Laid out, the dictionary's line height holds: 14 per line, 4 more of leading between them.
    EXPECT_EQ(attributedTextHeightForWidth(text::AttributedString("aaaa bbbb", dictionary), 50), 32);
    // An empty string measures 0, not the height of one blank line.
    EXPECT_EQ(attributedTextHeightForWidth(text::AttributedString(), 50), 0);

    // This variant scales the line height by 1.5 instead of fixing it. The 6 comes back as
    // paragraph spacing and the 2 as right alignment, while the first tab stop sits at 0.
    auto byMultiple = HVQCoreTextAttributes::attributeDictionaryWithLineHeightMultiple(
        "HVQTestBox-Regular", 10, gfx::Color::white(0), 1.5, 30, 6, 2);
    auto multipleStyle = text::findAttribute(byMultiple, text::attr::ParagraphStyle)->paragraphStyle();
    EXPECT_EQ(multipleStyle->lineHeightMultiple(), 1.5);
    EXPECT_EQ(multipleStyle->paragraphSpacing(), 6);
    EXPECT_EQ(multipleStyle->tabStops().front().location, 0);
    EXPECT_EQ(multipleStyle->alignment(), text::TextAlignment::Right);
}

TEST_F(TextEnginePartsTest, HTMLFragmentsBecomeStyledRuns)
{
    auto provider = boxProvider(box);
    using namespace HVQHTMLFragmentTranslation;
    auto fragment = attributedStringWithHTMLString("plain <b>bold</b> end", provider);
    EXPECT_EQ(fragment.utf8(), "plain bold end");
    // The runs are "plain ", "bold" and " end".
    EXPECT_EQ(fragment.runCount(), 3u);
    core::Range range;
    // Index 7 lies inside "bold"; the range that comes back is the whole run, which starts at 6
    // and is 4 long.
    auto const& bold = fragment.attributes(7, &range);
    EXPECT_EQ(range, (core::Range { 6, 4 }));
    EXPECT_EQ(text::findAttribute(bold, text::attr::Font)->font()->pointSize(), 11);
    EXPECT_EQ(text::findAttribute(fragment.attributes(0), text::attr::ForegroundColor)->color(),
        gfx::Color::rgba(1, 0, 0, 1));
    EXPECT_EQ(text::findAttribute(bold, text::attr::ParagraphStyle)->paragraphStyle()->lineSpacing(), 2);

    // The newline separates paragraphs and does not end them, so none follows "two".
    EXPECT_EQ(attributedStringWithHTMLString("<p>one</p><p>two</p>", provider).utf8(), "one\ntwo");
    EXPECT_EQ(attributedStringWithHTMLString("one<br>two", provider).utf8(), "one\ntwo");
    EXPECT_EQ(attributedStringWithHTMLString("", provider).length(), 0u);
    // Tags without text between them add no characters.
    EXPECT_EQ(attributedStringWithHTMLString("<span></span>", provider).length(), 0u);

    // The outermost tag decides the style: the italic inside the link starts no run of its own. A
    // link run carries its address but no text colour.
    auto link = attributedStringWithHTMLString("<a href=\"http://example.com/x\">go <i>there</i></a>", provider);
    EXPECT_EQ(link.utf8(), "go there");
    EXPECT_EQ(link.runCount(), 1u);
    EXPECT_EQ(text::findAttribute(link.attributes(0), text::attr::Link)->linkString(), "http://example.com/x");
    EXPECT_EQ(text::findAttribute(link.attributes(0), text::attr::ForegroundColor), nullptr);
    // The same rule the other way round: within bold text the link is lost and "bold link" stays
    // one run. Index 6 is the "i" of "link".
    auto flat = attributedStringWithHTMLString("<b>bold <a href=\"http://x/\">link</a></b>", provider);
    EXPECT_EQ(flat.runCount(), 1u);
    EXPECT_EQ(text::findAttribute(flat.attributes(6), text::attr::Link), nullptr);
    // Damaged markup is read as far as it goes.
    EXPECT_EQ(attributedStringWithHTMLString("<b>open <i>never closed", provider).utf8(), "open never closed");
}

TEST_F(TextEnginePartsTest, TheArticleTextFormatterAppendsTheTaglineAndKnowsTheLastIndex)
{
    auto article = std::make_shared<HVQArticle>();
    article->setBody("Body text.");
    auto formatter = HVQArticleTextFormatter(article, 0, boxAttributes());
    formatter.format();
    EXPECT_EQ(formatter.attributedBodyString()->utf8(), "Body text.");
    // "Body text." has ten characters, so the last index is 9.
    EXPECT_EQ(formatter.enderPosition(), 9u);

    // The formatter holds the same article object, so another `format()` picks up these changes
    // without a new formatter.
    article->setTagline("By someone, with link");
    // These ranges count from the start of the tagline. In the joined text they move by 11, ten
    // body characters and the newline, so {3, 7} starts at 14 and {17, 4} at 28.
    article->setTaglineAttributes({ { "http://a/", { 3, 7 } }, { "http://b/", { 17, 4 } } });
    formatter.format();
    auto const& styled = *formatter.attributedBodyString();
    EXPECT_EQ(styled.utf8(), "Body text.\nBy someone, with link");
    EXPECT_EQ(text::findAttribute(styled.attributes(14), text::attr::Link)->linkString(), "http://a/");
    EXPECT_EQ(text::findAttribute(styled.attributes(29), text::attr::Link), nullptr); // reaches the end
    EXPECT_EQ(styled.attributes(10).size(), 0u); // the newline has no attributes

    // An empty body has no last character: not found, not a wrapped index.
    article->setBody("");
    article->setTagline("");
    formatter.format();
    EXPECT_EQ(formatter.enderPosition(), core::NotFound);

    // Lean records: links add nothing, the other styles those of the full build.
    text::AttributedString body("aa bb", boxAttributes());
    // One record is reused with another tag name, over the same range {0, 2}.
    HVQTagRangeAttribute record;
    record.setTagName(std::string("a"));
    record.setRange({ 0, 2 });
    formatter.addAttributesToAttributedString(body, record);
    // Still one run: had the link record set anything on the first two characters, the text would
    // have split in two.
    EXPECT_EQ(body.runCount(), 1u);
    record.setTagName(std::string("blockquote"));
    formatter.addAttributesToAttributedString(body, record);
    EXPECT_EQ(text::findAttribute(body.attributes(0), text::attr::ParagraphStyle)->paragraphStyle()->headIndent(), 32);

    // A minimal styling whose colour is absent. The provider then has to leave the colour
    // attribute out instead of filling in a default, which is why only two attributes are counted
    // below.
    struct Headline final : HVQAttributedHeadlineStyling {
        std::shared_ptr<text::Font const> font;
        std::shared_ptr<text::Font const> headlineFont() const override { return font; }
        std::shared_ptr<text::Font const> bannerFont() const override { return font; }
        std::optional<gfx::Color> headlineColor() const override { return std::nullopt; }
        std::shared_ptr<text::ParagraphStyle const> paragraphStyle() const override
        {
            return std::make_shared<text::ParagraphStyle>();
        }
    };
    auto styling = std::make_shared<Headline>();
    styling->font = box;
    auto headline = HVQAttributedHeadlineProvider(styling).attributedStringWithHeadline("Big news");
    EXPECT_EQ(headline.attributes(0).size(), 2u); // font and paragraph style, no colour
}

TEST_F(TextEnginePartsTest, TheLabelMeasuresWithInsetsAndExclusionAndDrawsInside)
{
    // Five characters fit into a width of 50, so each word takes a line, and its trailing space
    // goes with it. The height is 30 for the lines plus 5 above and 7 below, 42 in all.
    text::AttributedString text("aaaa bbbb cccc", boxAttributes());
    // Three lines of 10 at width 50; the insets round up.
    EXPECT_EQ(
        HVQTextKitLabelView::sizeWithAttributedString(text, { 5, 0, 7, 0 }, gfx::Rect::zero(), 50), gfx::Size(50, 42));
    // (10, 0, 0, 0) is no exclusion; (0, 0, 60, 40) with insets left 8, top 4
    // becomes (-8, -4, 60, 40), across the whole width: the lines start
    // below it, and the measure is the used rect's height, not its bottom.
    EXPECT_EQ(HVQTextKitLabelView::sizeWithAttributedString(text, {}, { 10, 0, 0, 0 }, 50), gfx::Size(50, 30));
    // The left inset leaves 58 - 8 = 50 for the text, so there are three lines again, and 30 plus
    // the top inset of 4 gives 34.
    EXPECT_EQ(
        HVQTextKitLabelView::sizeWithAttributedString(text, { 4, 8, 0, 0 }, { 0, 0, 60, 40 }, 58), gfx::Size(58, 34));

    HVQTextKitLabelView label(text);
    label.setBounds({ 0, 0, 60, 20 });
    // Insets are given as top, left, bottom, right. The width for text is 60 - 5 - 5 = 50 and the
    // full height 30 + 2 = 32; the second call shows that the offered height caps it at 25.
    label.setInsets({ 2, 5, 0, 5 });
    EXPECT_EQ(label.sizeThatFits({ 60, 100 }), gfx::Size(60, 32));
    EXPECT_EQ(label.sizeThatFits({ 60, 25 }), gfx::Size(60, 25));
    // Holding the old storage keeps its address from being used again, so the pointer comparison
    // is sound.
    auto storage = label.textStorage();
    auto larger = box->fontWithSize(12);
    label.setFont(larger);
    EXPECT_NE(label.textStorage(), storage); // the first font did
    auto rebuilt = label.textStorage();
    label.setFont(box->fontWithSize(12)); // an equal font again rebuilds nothing
    EXPECT_EQ(label.textStorage(), rebuilt);
    // The positions checked after drawing assume 10-point text.
    label.setFont(box); // back to the text's own size

    gfx::RecordingCanvas canvas;
    // Drawing comes before the container, the glyphs and the truncation are inspected, so they are
    // read from a finished layout.
    label.drawRect(canvas);
    auto* container = label.textContainer();
    ASSERT_TRUE(container);
    // The bounds less the insets: 60 - 10 wide and 20 - 2 high. That is room for one line of 10
    // but not for two.
    EXPECT_EQ(container->size(), gfx::Size(50, 18));
    auto glyphs = canvas.displayList().opsOfType<gfx::op::DrawGlyphs>();
    ASSERT_FALSE(glyphs.empty());
    // The baseline lies at 2 + 8 = 10. The truncated range {4, 10} checked next covers the rest of
    // the 14 characters after "aaaa".
    EXPECT_EQ(glyphs.front().glyphs.front().position, gfx::Point(5, 10)); // inset left, inset top + ascent
    // One line fits the 18 points: it ends in an ellipsis.
    EXPECT_EQ(label.layoutManager()->truncatedGlyphRangeInLineFragmentForGlyphAtIndex(0), (core::Range { 4, 10 }));

    HVQTextStorage edited(text);
    // Counts the layout invalidations that reach the manager's delegate.
    struct Probe final : text::LayoutManagerDelegate {
        int invalidated = 0;
        void layoutManagerDidInvalidateLayout(text::LayoutManager&) override { ++invalidated; }
    } probe;
    auto manager = std::make_shared<text::LayoutManager>();
    manager->setDelegate(&probe);
    edited.addLayoutManager(manager);
    // Read after the manager is attached, so that only the edit is counted.
    int before = probe.invalidated;
    edited.beginEditing();
    // Five characters replace two, a change of +3. The change and its mask are read before
    // `endEditing()`, and the whole bracket causes a single invalidation.
    edited.replaceCharacters({ 0, 2 }, std::u16string(u"xxxxx"));
    EXPECT_EQ(edited.changeInLength(), 3);
    EXPECT_EQ(edited.editedMask(), unsigned(text::TextStorage::EditedCharacters));
    edited.endEditing();
    EXPECT_EQ(probe.invalidated, before + 1);
    EXPECT_EQ(edited.attributedString().utf8(), "xxxxxaa bbbb cccc");
    // The manager holds a plain pointer to `probe`, and `probe` is destroyed before `edited`.
    // Detaching here keeps the storage from reaching a delegate that is gone.
    edited.removeLayoutManager(*manager);
}

TEST_F(TextEnginePartsTest, TheTypesetterBuildsFramesFitsAndSizes)
{
    // Twenty times five characters make 100, so 100 is the first index past the end and gives no
    // frame. Neither does a length of 0.
    std::string hundred;
    for (int i = 0; i < 20; ++i)
        hundred += "abcd ";
    HVQTypesetter typesetter(text::AttributedString(hundred, boxAttributes()));
    EXPECT_EQ(typesetter.textFrameWithStartingIndex(100, 5, gfx::Rect { 0, 0, 300, 200 }), nullptr);
    EXPECT_EQ(typesetter.textFrameWithStartingIndex(0, 0, gfx::Rect { 0, 0, 300, 200 }), nullptr);
    // The maximal length does not cut the frame: it takes what fits from 10.
    auto frame = typesetter.textFrameWithStartingIndex(10, 5, gfx::Rect { 0, 0, 100, 20 });
    ASSERT_TRUE(frame);
    // Ten characters fit into a width of 100 and two lines into a height of 20: twenty characters
    // from index 10, although the length passed was 5.
    EXPECT_EQ(frame->visibleRange(), (core::Range { 10, 20 }));
    EXPECT_EQ(frame->numberOfLines(), 2);
    // The y value is the baseline, measured from the bottom of the rect: 20 - 8 = 12. An index
    // below 0 or past the last line gives a zero rect instead of failing.
    EXPECT_EQ(frame->frameForLineAtIndex(0), gfx::Rect(0, 12, 100, 10));
    EXPECT_EQ(frame->frameForLineAtIndex(-1), gfx::Rect::zero());
    EXPECT_EQ(frame->frameForLineAtIndex(2), gfx::Rect::zero());
    // Line ranges count from the start of the whole string, not of the frame: the first line
    // covers 10 to 19 and this one starts at 20.
    EXPECT_EQ(frame->rangeForLineAtIndex(1), (core::Range { 20, 10 }));
    EXPECT_EQ(frame->rangeForLineAtIndex(2), (core::Range { 0, 0 }));

    // The excluded rect always touches the top; its own y is not used.
    text::ct::FrameAttributes options;
    // The same rect is added twice, yet one path remains.
    HVQTypesetter::addExcludedRect({ 20, 50, 60, 40 }, { 0, 0, 300, 200 }, options);
    HVQTypesetter::addExcludedRect({ 20, 50, 60, 40 }, { 0, 0, 300, 200 }, options);
    ASSERT_EQ(options.clippingPaths.size(), 1u);
    // With y running upwards, touching the top means 200 - 40 = 160; the given 50 has no effect.
    EXPECT_EQ(options.clippingPaths.front().bounds(), gfx::Rect(20, 160, 60, 40));

    // At a width of 500 the 100 characters take two lines of 50, so 20 is the smallest height that
    // fits.
    EXPECT_FALSE(typesetter.textFitsInRect({ 0, 0, 500, 19 }));
    EXPECT_TRUE(typesetter.textFitsInRect({ 0, 0, 500, 20 }));
    // A line of 50 characters ends in a space, which is not counted in the width: 49 times 10 is
    // 490.
    EXPECT_EQ(typesetter.suggestedSizeWithMaxRect({ 0, 0, 500, 1000 }, gfx::Rect::zero()), gfx::Size(490, 20));
    EXPECT_EQ(typesetter.suggestedSizeWithMaxRect({ 0, 0, 0, 0 }, { 0, 0, 10, 10 }), gfx::Size(0, 0));
    // The exclusion at the top left moves the first line's text right.
    auto clipped = typesetter.textFrameWithRectAndExclusion({ 0, 0, 100, 30 }, { 0, 0, 50, 10 });
    ASSERT_TRUE(clipped);
    // The text starts where the 50-wide exclusion ends, and the baseline is at 30 - 8 = 22.
    EXPECT_EQ(clipped->frameForLineAtIndex(0).origin, gfx::Point(50, 22));

    // Many lines: the origins live in a growable buffer.
    std::string many;
    // "ab " is exactly 30 wide, so each repetition fills one line.
    for (int i = 0; i < 5000; ++i)
        many += "ab ";
    HVQTypesetter tall(text::AttributedString(many, boxAttributes()));
    auto big = tall.textFrameWithRect({ 0, 0, 30, 1e6 });
    ASSERT_TRUE(big);
    EXPECT_EQ(big->numberOfLines(), 5000);
    // The last baseline lies 4999 * 10 + 8 = 49998 below the top.
    EXPECT_EQ(big->frameForLineAtIndex(4999).origin.y, 1e6 - 49998);
}
