/*
 * Checks how HVQCoreTextHelper turns plain text plus tag records into an attributed string. The
 * fixture's build() runs the full build and gathers the callback's arguments in a Build; fontAt
 * and linkAt then read the text at single indices. Positions count UTF-16 units, not the bytes of
 * the UTF-8 literals. The user defaults, bundle path, font registry and archive classes are
 * process-wide, so SetUp and TearDown reset them between tests.
 */
#include "config/HVQDefaults.h"
#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/ParagraphStyle.h"
#include "support/TempContainer.h"
#include "text/HVQCoreTextHelper.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextRanges.h"

#include <gtest/gtest.h>

namespace {

// Only the exact name "a" sets the link flag. Location and length are UTF-16 units, so an emoji
// before the range counts as two.
std::shared_ptr<HVQHTMLTextAttributes> record(char const* name, std::size_t location, std::size_t length)
{
    auto r = std::make_shared<HVQHTMLTextAttributes>();
    r->setTagName(name);
    r->setRange({ location, length });
    r->setIsLink(std::string_view(name) == "a");
    return r;
}

// Holds what the build's callback was given. A null text with calls at 1 means the callback ran
// without a text; calls at 0 would mean it never ran.
struct Build {
    std::shared_ptr<text::AttributedString const> text;
    std::vector<core::Range> blockquotes, paragraphs, removed;
    std::size_t endIndex = 0;
    int calls = 0;
};

class CoreTextHelperTest : public ::testing::Test {
protected:
    // The container member exists before SetUp runs, so the defaults loaded here land in its
    // temporary folder. The body font is looked up last, once the bundle path is set and the
    // registry is reset.
    void SetUp() override
    {
        core::UserDefaults::resetForTesting();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        HVQDefaults::setUserFontSizeScale(1);
        body = { { std::string(text::attr::Font), text::AttributeValue(text::Font::named("HVQOrvane-Regular", 17)) } };
    }
    void TearDown() override
    {
        core::ArchiveClassRegistry::resetForTesting();
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
    // Body attributes and the font size of 17 are the same for every call, so a test varies only
    // what it passes. The callback has to run before the helper's method returns, because it
    // writes into the local b.
    Build build(HVQCoreTextHelper& helper, std::optional<std::string> text, std::string tagline = {},
        core::Value taglineLinks = {}, HVQSectionStyle style = 0, std::optional<std::vector<std::string>> classes = {},
        bool filterVideo = false)
    {
        Build b;
        helper.attributedStringAndAttributesForCoreTextWithBody(text, tagline, body, taglineLinks, 17, style, classes,
            filterVideo, [&](auto t, auto q, auto p, auto r, auto e) {
                ++b.calls;
                b.text = t;
                b.blockquotes = q;
                b.paragraphs = p;
                b.removed = r;
                b.endIndex = e;
            });
        return b;
    }
    // A missing font gives an empty name, so a wrong index shows up as a failed comparison instead
    // of a null dereference.
    static std::string fontAt(text::AttributedString const& s, std::size_t i)
    {
        auto const* v = s.attribute(text::attr::Font, i);
        return v && v->font() ? v->font()->fontName() : "";
    }
    static std::optional<std::string> linkAt(text::AttributedString const& s, std::size_t i)
    {
        auto const* v = s.attribute(text::attr::Link, i);
        return v ? v->linkString() : std::nullopt;
    }
    text::Attributes body;
    hvq::testing::TempContainer container;
};

TEST_F(CoreTextHelperTest, TagStylesOverTheirRanges)
{
    HVQCoreTextHelper helper;
    // "\u201CLink\u201D bold \U0001F600 em sub" with the emoji two units long.
    std::string text = "\xE2\x80\x9CLink\xE2\x80\x9D bold \xF0\x9F\x98\x80 em sub i";
    // In units, the quoted word is 0 to 5, the emoji 12 and 13, "em" 15 and 16, "sub" 18 to 20 and
    // the final "i" 22, which makes 23 in all. The strong record covers 22 and 23, one more than
    // there is.
    helper.setAttributes({ record("b", 1, 2), record("a", 0, 6), record("em", 15, 2), record("sub", 18, 3),
        record("i", 22, 1), record("li", 0, 3), record("centered", 0, 3), record("strong", 22, 2) });
    // The key is the start of the link's range written as text, here "0". The space and the bar in
    // the address must come out escaped, while the pound sign stays and still starts the fragment.
    helper.setLinkDictionary(core::Value::dictionary({ { "0", core::Value("http://x.com/a b|c#frag") } }));
    auto b = build(helper, text);
    ASSERT_EQ(b.calls, 1);
    auto const& s = *b.text;
    ASSERT_EQ(s.length(), 23u);
    // Index 1 lies in both the bold and the link record, so it shows that overlapping records add
    // up.
    EXPECT_EQ(fontAt(s, 1), "HVQOrvane-Bold");
    EXPECT_EQ(linkAt(s, 1), "http://x.com/a%20b%7Cc#frag");
    EXPECT_EQ(linkAt(s, 5), "http://x.com/a%20b%7Cc#frag");
    // The link covers 0 to 5, so 6 is the first unit without it.
    EXPECT_FALSE(linkAt(s, 6));
    EXPECT_EQ(s.attribute(text::attr::ForegroundColor, 0)->color(), blueLinkColor());
    EXPECT_EQ(fontAt(s, 0), "HVQOrvane-Regular");
    EXPECT_EQ(fontAt(s, 15), "HVQOrvane-Italic");
    EXPECT_EQ(s.attribute(text::ct::Superscript, 18)->integer(), -1);
    EXPECT_DOUBLE_EQ(s.attribute(text::attr::Font, 18)->font()->pointSize(), 17 * 0.9375);
    EXPECT_EQ(fontAt(s, 22), "HVQOrvane-Regular"); // "i" and the rest add nothing
    EXPECT_EQ(s.attribute(text::attr::ParagraphStyle, 0), nullptr);
    // The strong record ends one past the text: skipped whole.
    EXPECT_EQ(fontAt(s, 22), "HVQOrvane-Regular");
    // The end index is that of the last unit, 23 - 1, not the length.
    EXPECT_EQ(b.endIndex, 22u);
}

TEST_F(CoreTextHelperTest, SubheadsAndBlockquotes)
{
    HVQCoreTextHelper helper;
    // A hundred filler units put the quote at 100, well clear of the subhead at 0 to 4.
    std::string text(100, 'x');
    text += "a\nb rest";
    helper.setAttributes({ record("subhead", 0, 5), record("blockquote", 100, 3) });
    // Both styles run on one helper. The second round expects a single blockquote again, so a
    // build must not add to the ranges of the one before.
    for (HVQSectionStyle style : { 0u, 1u }) {
        auto b = build(helper, text, {}, {}, style);
        auto const& s = *b.text;
        auto subhead = s.attribute(text::attr::ParagraphStyle, 0)->paragraphStyle();
        EXPECT_EQ(subhead->paragraphSpacingBefore(), style == 1 ? 18 : 12);
        EXPECT_EQ(subhead->lineSpacing(), style == 1 ? 3 : 0);
        EXPECT_EQ(fontAt(s, 0), style == 1 ? "HVQMagSlabWEB-Bold" : "HVQQuelmont-Light");
        EXPECT_EQ(s.attribute(text::attr::ForegroundColor, 0) != nullptr, style == 1);
        auto quote = s.attribute(text::attr::ParagraphStyle, 100)->paragraphStyle();
        EXPECT_EQ(quote->headIndent(), 32);
        EXPECT_EQ(quote->firstLineHeadIndent(), 32);
        // Index 101 is the line break inside the quote: it takes the quote's colour although it
        // belongs to neither paragraph range.
        EXPECT_EQ(s.attribute(text::attr::ForegroundColor, 101)->color(), gray102Color());
        EXPECT_EQ(b.blockquotes, (std::vector<core::Range> { { 100, 3 } }));
        // The three quoted units split at the line break into 100 and 102.
        EXPECT_EQ(b.paragraphs, (std::vector<core::Range> { { 100, 1 }, { 102, 1 } }));
        EXPECT_EQ(helper.sectionStyle(), style);
    }
}

TEST_F(CoreTextHelperTest, VideoPlaceholdersGoAndLinksFollow)
{
    HVQCoreTextHelper helper;
    std::string placeholder = "[Video: Clip Watch on YouTube.] ";
    std::string text = "A " + placeholder + "see link";
    // The placeholder is 32 units with its trailing space, so the link starts at 2 + 32 + 4 = 38.
    // The em record lies wholly inside the placeholder.
    helper.setAttributes({ record("a", 2 + placeholder.size() + 4, 4), record("em", 5, 3) });
    helper.setLinkDictionary(
        core::Value::dictionary({ { linkKeyForLocation(2 + placeholder.size() + 4), core::Value("http://y/") } }));
    auto b = build(helper, text, {}, {}, 0, {}, true);
    auto const& s = *b.text;
    EXPECT_EQ(s.string(), u"A see link");
    EXPECT_EQ(b.removed, (std::vector<core::Range> { { 2, placeholder.size() } }));
    EXPECT_EQ(linkAt(s, 6), "http://y/");
    // The key moves with the text: 38 - 32 = 6.
    EXPECT_EQ(helper.adjustedLinkDictionary()["6"], core::Value("http://y/"));
    // The em record keeps its length of 3 and so covers "see" at 2 to 4; 5 is the space after it.
    EXPECT_EQ(fontAt(s, 2), "HVQOrvane-Italic"); // moved to where the placeholder was, same length
    EXPECT_EQ(fontAt(s, 5), "HVQOrvane-Regular");
    EXPECT_EQ(b.endIndex, 9u);
    // The records themselves never change.
    EXPECT_EQ(helper.attributes()[1]->range(), (core::Range { 5, 3 }));
}

TEST_F(CoreTextHelperTest, DroppedBlockquotesAreClippedToTheText)
{
    HVQCoreTextHelper helper;
    // Covers "[q]uot", units 4 to 9, and leaves the "e" at 10 behind.
    auto quote = record("blockquote", 4, 6);
    quote->setTagAttributes(core::Value::dictionary({ { "class", core::Value("pull") } }));
    // This one lands inside the removed placeholder and reaches past the end.
    auto late = record("blockquote", 12, 40);
    late->setTagAttributes(core::Value::dictionary({ { "class", core::Value("pull") } }));
    std::string text = "Keep[q]uote[Video: V Watch on YouTube.] tail";
    helper.setAttributes({ quote, late });
    auto b = build(helper, text, {}, {}, 0, std::vector<std::string> { "pull" }, true);
    ASSERT_TRUE(b.text);
    EXPECT_TRUE(b.blockquotes.empty());
    EXPECT_TRUE(b.paragraphs.empty());
    ASSERT_EQ(b.removed.size(), 3u);
    // With the placeholder gone the text is "Keep[q]uotetail", 15 units. The late record moves
    // from 12 to 11, where the placeholder began, and its 40 units are cut to 15 - 11 = 4.
    EXPECT_EQ(b.removed[1], (core::Range { 11, 4 }));
    // The later range is removed before this one, so 4 to 9 still means the same units. Taking out
    // "tail" and then "[q]uot" leaves "Keepe".
    EXPECT_EQ(b.removed[2], (core::Range { 4, 6 }));
    EXPECT_EQ(b.text->string(), u"Keepe");
    // No class list means nothing is filtered; with a list, a blockquote that has no class is kept
    // too.
    EXPECT_FALSE(HVQCoreTextHelper::shouldFilterAttributes(*quote, std::nullopt));
    EXPECT_FALSE(
        HVQCoreTextHelper::shouldFilterAttributes(*record("blockquote", 0, 1), std::vector<std::string> { "pull" }));
}

TEST_F(CoreTextHelperTest, TaglineAndEndIndex)
{
    HVQCoreTextHelper helper;
    core::Value links(core::Array {
        core::Value::dictionary({ { "href", core::Value("http://in/") }, { "range", boxRange({ 0, 3 }) } }),
        core::Value::dictionary({ { "href", core::Value("http://end/") }, { "range", boxRange({ 4, 4 }) } }) });
    auto b = build(helper, "Body", "\nBy \xE2\x80\x9CMe\xE2\x80\x9D\n\n", links);
    auto const& s = *b.text;
    // The line breaks after the tagline are dropped, and a single one stands between body and
    // tagline.
    EXPECT_EQ(s.string(), u"Body\nBy \u201CMe\u201D");
    // Counts the body alone: "Body" ends at 3 whatever the tagline adds.
    EXPECT_EQ(b.endIndex, 3u);
    EXPECT_EQ(fontAt(s, 5), "HVQOrvane-Italic");
    // The line break at 4 carries neither the body's attributes nor the tagline's.
    EXPECT_EQ(s.attributes(4).size(), 0u);
    EXPECT_EQ(linkAt(s, 5), "http://in/");
    EXPECT_FALSE(linkAt(s, 9)); // ends exactly at the tagline's end

    auto empty = build(helper, "");
    // An empty body has no last unit, hence NotFound. A body of nullopt is a different case: the
    // callback still runs once, with a null text and an end index of 0.
    EXPECT_EQ(empty.endIndex, core::NotFound);
    auto none = build(helper, std::nullopt);
    EXPECT_EQ(none.calls, 1);
    EXPECT_EQ(none.text, nullptr);
    EXPECT_EQ(none.endIndex, 0u);
}

TEST_F(CoreTextHelperTest, ArchivedHelperStartsFresh)
{
    // The classes have to be registered before the archive is read back; TearDown empties the
    // registry again.
    registerTextArchiveClasses();
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperFromHTML("<p>See <a href=\"http://z/\">this</a> <b>now</b></p>");
    helper->setFontSize(17);
    // Builds once with style 3 so that the helper holds results. The decoded copy must show style
    // 0 and no adjusted links, which proves that build results stay out of the archive.
    build(*helper, *translator.parsedString(), {}, {}, 3);
    auto data = core::KeyedArchiver::archivedData(helper);
    ASSERT_TRUE(data);
    auto decoded = core::KeyedUnarchiver::unarchiveObject<HVQCoreTextHelper>(*data);
    ASSERT_TRUE(decoded && *decoded);
    auto& copy = **decoded;
    EXPECT_EQ(copy.attributes().size(), 2u);
    EXPECT_EQ(copy.sectionStyle(), 0u);
    EXPECT_TRUE(copy.adjustedLinkDictionary().isNull());
    EXPECT_TRUE(copy.blockquoteRanges().empty());
    EXPECT_FLOAT_EQ(copy.fontSize(), 17);
    // The translated text is "See this now", so the link starts at 4 and the bold word at 9.
    EXPECT_EQ(copy.linkDictionary()["4"], core::Value("http://z/"));
    // Without a full build the simple build still finds the links.
    auto simple = copy.attributedStringForBodyText(*translator.parsedString());
    EXPECT_EQ(linkAt(simple, 4), "http://z/");
    EXPECT_EQ(fontAt(simple, 9), "HVQOrvane-Bold");
}

TEST(CoreTextHelperURLTest, EscapesAllButPoundAndExistingEscapes)
{
    // An escape counts as existing only with its digits: "%41" stays, while the bare percent sign
    // at the end becomes "%25". The accented letter is escaped byte by byte, as two UTF-8 bytes.
    std::vector<std::pair<std::optional<std::string>, std::optional<std::string>>> const cases = {
        { "http://a.com/x y", "http://a.com/x%20y" },
        { "http://a.com/%41|b#c", "http://a.com/%41%7Cb#c" },
        { "http://a.com/caf\xC3\xA9", "http://a.com/caf%C3%A9" },
        { "http://a.com/100%", "http://a.com/100%25" },
        { std::nullopt, std::nullopt },
    };
    for (auto const& [in, out] : cases) {
        auto url = HVQCoreTextHelper::URLByAddingPercentEscapesExcludingPoundCharactersForString(in);
        // A null URL is turned into nullopt, so the case without input compares like the others.
        EXPECT_EQ(url ? std::optional<std::string>(url->absoluteString()) : std::nullopt, out);
    }
}

}
