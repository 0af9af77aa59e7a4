/*
 * Checks how article bodies become plain text, ranges and links along two paths: HTML markup, and
 * clean text that comes with a list of tag records. The translator keeps the resulting text, while
 * the helper it returns holds the attribute records and the link dictionary, so a test reads both
 * objects after one call. Ranges and link keys count UTF-16 units of the produced text. The
 * table-driven tests build a new translator for each case. The clean-text tests share a fixture
 * that resets the feature flags, because one flag decides whether media and ad positions move
 * along with the text.
 */
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "model/HVQMultimediaTag.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "support/TempContainer.h"
#include "text/HVQHTMLTranslator.h"
#include "text/HVQTextAppending.h"

#include <gtest/gtest.h>
#include <limits>

#include <thread>

namespace {

// Flat copy of one attribute record. The defaulted == compares name and range by value, so one
// EXPECT_EQ can check a whole list, its order included.
struct RecordOut {
    std::string name;
    core::Range range;
    bool operator==(RecordOut const&) const = default;
};

// Found by argument-dependent lookup when a comparison fails, so it has to stay in the namespace
// of RecordOut. A record prints as li(2,2) instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, RecordOut const& r)
{
    return out << r.name << "(" << r.range.location << "," << r.range.length << ")";
}

// Copies the records in the helper's own order, which the tables below rely on. A record without a
// tag name shows as "?", so it fails the comparison instead of vanishing from the list.
std::vector<RecordOut> recordsOf(HVQCoreTextHelper const& helper)
{
    std::vector<RecordOut> out;
    for (auto const& r : helper.attributes())
        out.push_back({ r->tagName().value_or("?"), r->range() });
    return out;
}

struct HTMLCase {
    char const* html;
    // Optional like the translator's own result, so a missing text and an empty one compare as
    // different.
    std::optional<std::u16string> text;
    std::vector<RecordOut> records;
};

TEST(HTMLTranslatorTest, TranslatesBodiesToTextAndRanges)
{
    // Ranges are positions in the output. In the bullet case the marker and its space take units 0
    // and 1, so the item starts at 2, and its length of 2 is the letter plus the line break.
    // Numbered items leave no record, and two nested <b> elements leave one. In the quotation case
    // the inner <em> is listed before the blockquote around it. For the emoji, the two curly
    // quotes, "Hi" and the space make 5 units, then the pair of surrogates and "!" make 3, hence {
    // 5, 3 }.
    std::vector<HTMLCase> const cases = {
        { "<body><p>One</p>   <p>Two</p></body>", u"One\n  Two\n", {} },
        { "<ul><li>a</li></ul>", u"\uFF65 a\n", { { "li", { 2, 2 } } } },
        { "<ol><li>a</li><li>b</li></ol>", u"1. a\n2. b\n", {} },
        { "<p><i>x</i>y</p>", u"x\ny\n", { { "i", { 0, 2 } } } },
        { "<hr/>", u"\n\n***\n", {} },
        { "<div><table><tr><td>x<br/></td></tr></table>y<script>z</script></div>", u"\ny\n", {} },
        { "<div><style><p>a</p></style></div>", u"\n", {} },
        // Curly quotes are one unit, emoji two: the ranges count units.
        { "<p>\xE2\x80\x9CHi\xE2\x80\x9D <b>\xF0\x9F\x98\x80!</b></p>", u"\u201CHi\u201D \U0001F600!\n",
            { { "b", { 5, 3 } } } },
        { "<p>\xE2\x80\xA2 dot</p>", u"\uFF65 dot\n", {} },
        { "<p><b><b>x</b></b></p>", u"x\n", { { "b", { 0, 1 } } } },
        { "<div><h4>T</h4>x</div>", u"\n\nT\nx\n", {} },
        { "<blockquote><em>q</em></blockquote>", u"q\n", { { "em", { 0, 1 } }, { "blockquote", { 0, 2 } } } },
    };
    for (auto const& c : cases) {
        // A new translator for each body, so no text or record of an earlier case can make a later
        // one pass.
        HVQHTMLTranslator translator;
        auto helper = translator.coreTextHelperFromHTML(c.html);
        // Must be fatal: the helper is dereferenced two lines down. The streamed body tells which
        // row failed.
        ASSERT_TRUE(helper) << c.html;
        EXPECT_EQ(translator.parsedUTF16String(), c.text) << c.html;
        EXPECT_EQ(recordsOf(*helper), c.records) << c.html;
    }
}

TEST(HTMLTranslatorTest, RecordsLinksAtTheirStart)
{
    HVQHTMLTranslator translator;
    // The link's key is its start in UTF-16 units, written in decimal. "Read " is 5 units, the
    // curly quote 1 and "this " 5, which gives 11. The quote takes three bytes in UTF-8, so a
    // count of bytes would give 13.
    auto helper = translator.coreTextHelperFromHTML("<p>Read \xE2\x80\x9Cthis <a href=\"u\">link</a></p>");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->linkDictionary()["11"], core::Value("u"));
    EXPECT_EQ(helper->linkDictionary().size(), 1u);
    ASSERT_EQ(helper->attributes().size(), 1u);
    auto const& link = *helper->attributes()[0];
    EXPECT_TRUE(link.isLink());
    // On the HTML path the target is found in the link dictionary under the link's start, and the
    // record's own href stays unset. Records made from tags carry it themselves, as
    // LinksAndBlockquoteClasses checks.
    EXPECT_FALSE(link.href());
    EXPECT_EQ(link.range(), (core::Range { 11, 4 }));
    // An empty href records nothing.
    HVQHTMLTranslator other;
    auto empty = other.coreTextHelperFromHTML("<p><a href=\"\">x</a></p>");
    EXPECT_EQ(empty->linkDictionary().size(), 0u);
}

TEST(HTMLTranslatorTest, EmptyInputGivesNothing)
{
    HVQHTMLTranslator translator;
    EXPECT_EQ(translator.coreTextHelperFromHTML(std::nullopt), nullptr);
    EXPECT_EQ(translator.coreTextHelperFromHTML(""), nullptr);
    // Asked after both calls: neither a missing body nor an empty one may leave a text behind, not
    // even an empty string.
    EXPECT_FALSE(translator.parsedString());
}

// Bodies the XML reading refuses are read again, forgivingly, with the same
// records and links, so the article is not empty.
TEST(HTMLTranslatorTest, RecoversBodiesTheXMLReadingRefuses)
{
    // The records must come out as exact here as in the strict reading. In the second case "Fish",
    // the no-break space, "&" and a space are 7 units, so the bold word is { 7, 5 }. In the last
    // case the end of input closes both elements: the paragraph still gets its line break, but the
    // bold range stops at 4 letters. Text outside any block, as in the fourth case, gets no break
    // at the end.
    std::vector<HTMLCase> const cases = {
        { "<p>One</p><p>Two</p>", u"One\nTwo\n", {} },
        { "<p>Fish&nbsp;&amp; <b>chips</b></p>", u"Fish\u00A0& chips\n", { { "b", { 7, 5 } } } },
        { "<p>AT&T <em>rises</em></p>", u"AT&T rises\n", { { "em", { 5, 5 } } } },
        { "Just text &mdash; here", u"Just text \u2014 here", {} },
        { "<p>unclosed <b>bold", u"unclosed bold\n", { { "b", { 9, 4 } } } },
    };
    for (auto const& c : cases) {
        HVQHTMLTranslator translator;
        auto helper = translator.coreTextHelperFromHTML(c.html);
        ASSERT_TRUE(helper) << c.html;
        EXPECT_EQ(translator.parsedUTF16String(), c.text) << c.html;
        EXPECT_EQ(recordsOf(*helper), c.records) << c.html;
    }
    HVQHTMLTranslator translator;
    // The reference counts as one unit, so the link starts at 2. The bare "&" in the address is
    // kept as written and does not cut the value short.
    auto helper = translator.coreTextHelperFromHTML("<p>a&nbsp;<a href=\"x?a=1&b=2\">b</a></p><p>c</p>");
    EXPECT_EQ(translator.parsedUTF16String(), u"a\u00A0b\nc\n");
    EXPECT_EQ(helper->linkDictionary()["2"], core::Value("x?a=1&b=2"));
}

TEST(HTMLTranslatorTest, HostileBodiesKeepEveryRangeInsideTheText)
{
    // The last body is built with an explicit length of 10 because it holds a NUL. Without the
    // length the string would end after "<p>a".
    std::vector<std::string> bodies = { "<p>\xFF\xFE broken <b>utf\xC3</b></p>", "<<<>>>&&&;;", "<a href=x>",
        "</b></i></p>text", std::string("<p>a\0b</p>", 10) };
    // Opens 10,000 elements inside each other and closes none, so a reading that recursed once per
    // level would need a very deep stack.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<b><i>";
    bodies.push_back(deep + "x");
    std::string large = "<div>";
    // Grows the body to at least 10 MiB, overshooting by less than one paragraph. The outer <div>
    // is left open.
    while (large.size() < (10u << 20))
        large += "<p>word <b>bold</b> &amp; more &nbsp;</p>";
    bodies.push_back(large);
    for (auto const& body : bodies) {
        HVQHTMLTranslator translator;
        auto helper = translator.coreTextHelperFromHTML(body);
        ASSERT_TRUE(helper);
        // A helper can come back without a text. The length is then 0, and a record passes only if
        // it ends at 0. The check uses the end of the range, since a start inside the text proves
        // nothing about its length.
        std::size_t length = translator.parsedUTF16String() ? translator.parsedUTF16String()->size() : 0;
        for (auto const& r : helper->attributes())
            EXPECT_LE(r->range().end(), length);
    }
}

TEST(HTMLTranslatorTest, TrimmingAppendDropsOneSpaceAfterWhiteSpace)
{
    struct Case {
        std::u16string text, piece, result;
    };
    // One white-space character is dropped from the front of the piece, and only when the text
    // already ends in white space: "para.\n" plus two spaces and "x" keeps one of the two spaces.
    // An empty text has no last character, so " b" stays whole. The no-break space and U+2028
    // count as white space too.
    std::vector<Case> const cases = {
        { u"para.\n", u"  x", u"para.\n x" },
        { u"a ", u" b", u"a b" },
        { u"a", u" b", u"a b" },
        { u"", u" b", u" b" },
        { u"a\u00A0", u"\u2028b", u"a\u00A0b" },
        { u"a ", u"", u"a " },
        { u"x\n", u"\tb", u"x\nb" },
    };
    for (auto const& c : cases) {
        // The function appends in place, so each form of the piece needs its own copy of the
        // starting text.
        std::u16string text = c.text;
        appendStringByTrimmingLeadingSpace(text, c.piece);
        EXPECT_EQ(text, c.result);
        // The reader's UTF-8 pieces give the same, ASCII or not.
        std::u16string viaUTF8 = c.text;
        // The converted string is a temporary that lives until the end of this statement, so the
        // view into it holds for the length of the call and no longer.
        appendStringByTrimmingLeadingSpace(viaUTF8, std::string_view(core::fromU16(c.piece)));
        EXPECT_EQ(viaUTF8, c.result);
    }
}

// Fixture for bodies that arrive as plain text with tag records. Flags and user defaults outlive a
// single test in the process, so both are reset before each one, and the flags again afterwards so
// that a later test does not inherit them.
class CleanTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQFeatureFlagManager::resetForTesting();
        core::UserDefaults::resetForTesting();
    }
    void TearDown() override { HVQFeatureFlagManager::resetForTesting(); }
    void setSprinkling(bool on)
    {
        HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(HVQFeatureFlagKestovaSprinkling, on);
    }
    // Builds a record in the dictionary form that coreTextHelperForBody reads. Position and length
    // are signed 64-bit, which lets tests pass negative or very large values.
    static core::Value tag(char const* name, std::int64_t position, std::int64_t length, core::Value attributes = {})
    {
        core::Dictionary d { { "tag_name", core::Value(name) }, { "tag_position", core::Value(position) },
            { "tag_length", core::Value(length) } };
        // Without attributes the key is left out altogether, which is a different input from a key
        // with an empty dictionary.
        if (!attributes.isNull())
            d.set("tag_attributes", attributes);
        return core::Value(d);
    }
    hvq::testing::TempContainer container;
};

// Positions in tags refer to text, the input; those in records refer to result, after insertions
// and removals. Mixing the two is the easiest mistake when adding a case.
struct CleanCase {
    std::u16string text;
    std::vector<core::Value> tags;
    std::u16string result;
    std::vector<RecordOut> records;
};

TEST_F(CleanTextTest, InsertsListTextsAndKeepsRangesInStep)
{
    auto attrs = [](std::initializer_list<core::Dictionary::Entry> e) { return core::Value(core::Dictionary(e)); };
    // A blank gap of spaces between paragraphs shrinks to one line break, but a gap that holds a
    // line break of its own is kept and gets another in front. In the third case the marker and
    // space inserted at 10 push the item to 12. In the numbered list "1. aa", a break, the kept
    // space and "2. " fill 10 units, so the second item starts at 10. A paragraph inside the first
    // item turns the later items into bullets. Beside a space <b> grows from 4 to 5 units, while
    // <strong> does not.
    std::vector<CleanCase> const cases = {
        { u"One   Two", { tag("p", 0, 3), tag("p", 6, 3) }, u"One\nTwo", {} },
        { u"One \n Two", { tag("p", 0, 3), tag("p", 6, 3) }, u"One\n \n Two", {} },
        { u"0123456789abcdeXYZ", { tag("li", 10, 5) }, u"0123456789\uFF65 abcde\nXYZ", { { "li", { 12, 5 } } } },
        { u"aa bb cc dd", { tag("ol", 0, 11), tag("li", 0, 2), tag("li", 3, 2), tag("li", 6, 2) },
            u"1. aa\n 2. bb\n 3. cc\n dd", { { "li", { 3, 2 } }, { "li", { 10, 2 } }, { "li", { 17, 2 } } } },
        { u"aa bb cc dd", { tag("ol", 0, 11), tag("li", 0, 2), tag("p", 0, 2), tag("li", 3, 2), tag("li", 6, 2) },
            u"1. aa\n\n \uFF65 bb\n \uFF65 cc\n dd", { { "li", { 3, 3 } }, { "li", { 10, 2 } }, { "li", { 16, 2 } } } },
        { u"Bold restNext", { tag("p", 0, 9), tag("p", 9, 4), tag("b", 0, 4) }, u"Bold rest\nNext",
            { { "b", { 0, 5 } } } },
        { u"Bold restNext", { tag("p", 0, 9), tag("p", 9, 4), tag("strong", 0, 4) }, u"Bold rest\nNext",
            { { "strong", { 0, 4 } } } },
        { u"Sub\u201Chead\u201D rest",
            { tag("p", 0, 9, attrs({ { "data-tag", core::Value("subhead") } })), tag("p", 10, 4) },
            u"Sub\u201Chead\u201D\nrest", { { "subhead", { 0, 10 } } } },
        // Tags past the end insert nothing.
        { u"ab", { tag("p", 0, 2), tag("li", 5, 1), tag("li", 2, 0) }, u"ab",
            { { "li", { 5, 1 } }, { "li", { 2, 0 } } } },
    };
    for (auto const& c : cases) {
        HVQHTMLTranslator translator;
        // The body goes in as UTF-8, yet tag positions count UTF-16 units: in the subhead case the
        // first paragraph, with its two curly quotes, is 9 units long.
        auto helper = translator.coreTextHelperForBody(
            core::fromU16(c.text), core::Value(core::Array(c.tags.begin(), c.tags.end())));
        ASSERT_TRUE(helper);
        EXPECT_EQ(translator.parsedUTF16String(), c.result) << core::fromU16(c.text);
        EXPECT_EQ(recordsOf(*helper), c.records) << core::fromU16(c.text);
    }
}

TEST_F(CleanTextTest, LinksAndBlockquoteClasses)
{
    HVQHTMLTranslator translator;
    // The second paragraph starts at 5, where a line break is inserted, so the link given at 5
    // ends up at 6 in both its range and its dictionary key. The paragraphs leave no record, which
    // makes the link the first of three.
    core::Array tags { tag("p", 0, 5), tag("p", 5, 9),
        tag("a", 5, 4, core::Value::dictionary({ { "href", core::Value("http://x/") } })),
        tag("blockquote", 0, 5, core::Value::dictionary({ { "class", core::Value("pull") } })),
        tag("blockquote", 5, 2, core::Value::dictionary({ { "class", core::Value("") } })) };
    auto helper = translator.coreTextHelperForBody("abcd link rest", core::Value(tags));
    ASSERT_TRUE(helper);
    EXPECT_EQ(translator.parsedUTF16String(), u"abcd \nlink rest");
    ASSERT_EQ(helper->attributes().size(), 3u);
    auto const& link = *helper->attributes()[0];
    EXPECT_EQ(link.range(), (core::Range { 6, 4 }));
    EXPECT_EQ(link.href(), "http://x/");
    EXPECT_EQ(helper->linkDictionary()["6"], core::Value("http://x/"));
    EXPECT_EQ(helper->attributes()[1]->tagAttributes()["class"], core::Value("pull"));
    // An empty class counts as none: the record is kept, but its attributes are null, not a
    // dictionary with an empty string.
    EXPECT_TRUE(helper->attributes()[2]->tagAttributes().isNull());
}

TEST_F(CleanTextTest, TagPositionsFollowTheTextOnlyWithSprinkling)
{
    core::Array tags { tag("p", 0, 3), tag("p", 6, 3), tag("p", 9, 2) };
    // The text must be the same with the flag on or off; it governs the positions alone.
    for (bool on : { false, true }) {
        setSprinkling(on);
        // Filled again on each pass, because the call changes the vectors in place. With the flag
        // on, 3 and 4 lie in the gap of three spaces: both go to its start at 3 and then to 4 past
        // the break. Position 9 loses 3, gains 1 for that break and 1 for the next, giving 8. The
        // ad at 11 becomes 10 the same way.
        std::vector<std::int64_t> media { 3, 4, 9 };
        std::vector<std::int64_t> ads { 11 };
        HVQHTMLTranslator translator;
        translator.coreTextHelperForBodyMovingPositions("One   TwoAB", core::Value(tags), &media, &ads);
        EXPECT_EQ(translator.parsedUTF16String(), u"One\nTwo\nAB");
        if (on) {
            // The gap's tags move to its start, then past the inserted line break.
            EXPECT_EQ(media, (std::vector<std::int64_t> { 4, 4, 8 }));
            EXPECT_EQ(ads, (std::vector<std::int64_t> { 10 }));
        } else {
            EXPECT_EQ(media, (std::vector<std::int64_t> { 3, 4, 9 }));
            EXPECT_EQ(ads, (std::vector<std::int64_t> { 11 }));
        }
    }
}

TEST_F(CleanTextTest, PositionsAtTheEndOfTheIntegerRangeDoNotOverflow)
{
    // With the flag off no position would move and the test would prove nothing.
    setSprinkling(true);
    // Only a line break is inserted, so every position past it moves up.
    core::Array tags { tag("p", 0, 3), tag("p", 3, 3) };
    auto const largest = std::numeric_limits<std::int64_t>::max();
    // The break inserted at 3 adds one to each of these. The second reaches the maximum exactly,
    // and the first has to stay there, since signed overflow is undefined behaviour in C++.
    std::vector<std::int64_t> media { largest, largest - 1 };
    std::vector<std::int64_t> ads { 5 };
    HVQHTMLTranslator translator;
    translator.coreTextHelperForBodyMovingPositions("OneTwo", core::Value(tags), &media, &ads);
    EXPECT_EQ(translator.parsedUTF16String(), u"One\nTwo");
    EXPECT_EQ(media, (std::vector<std::int64_t> { largest, largest }));
    EXPECT_EQ(ads, (std::vector<std::int64_t> { 6 }));
}

TEST_F(CleanTextTest, HostileRecordsNeverReachOutsideTheText)
{
    // In order: a negative start, a negative length, a start that does not fit a signed 32-bit
    // integer, a list longer than the text, a name that is a number, a value that is no
    // dictionary, and an empty name.
    core::Array tags { tag("p", -5, 3), tag("li", 1, -1), tag("p", 4000000000, 9), tag("ol", 2, 100),
        core::Value::dictionary({ { "tag_name", core::Value(5) } }), core::Value("junk"), tag("", 0, 1) };
    HVQHTMLTranslator translator;
    auto helper = translator.coreTextHelperForBody("short", core::Value(tags));
    ASSERT_TRUE(helper);
    ASSERT_TRUE(translator.parsedUTF16String());
    std::u16string const& text = *translator.parsedUTF16String();
    // Whatever the records insert, the body's own letters stay, in order.
    std::u16string letters;
    // Keeps lower-case ASCII letters alone, so inserted numbers, bullets and breaks drop out and
    // what remains is the body's own word.
    std::copy_if(
        text.begin(), text.end(), std::back_inserter(letters), [](char16_t c) { return c >= u'a' && c <= u'z'; });
    EXPECT_EQ(letters, u"short");
    // Records no position of the text can hold (a negative or far start, no
    // name) are dropped; every kept one starts inside the text.
    auto records = recordsOf(*helper);
    // Guards the loop below, which would pass without checking anything if all records were
    // dropped.
    EXPECT_FALSE(records.empty());
    for (auto const& r : records)
        EXPECT_LE(r.range.location, text.size()) << r.name;
    // Styling the text with them stays inside it.
    auto styled = helper->attributedStringForBodyText(core::fromU16(text));
    EXPECT_EQ(styled.string(), text);
    std::size_t covered = 0;
    // Each run has to begin where the last one ended. Together with the final check this shows
    // that the runs cover the text once, with no gap, overlap or overhang.
    styled.enumerateAttributes(
        core::Range { 0, styled.length() }, [&](text::Attributes const&, core::Range range, bool&) {
            EXPECT_EQ(range.location, covered);
            covered = range.location + range.length;
        });
    EXPECT_EQ(covered, text.size());
}

}

namespace {

TEST_F(CleanTextTest, MovesTheTagsThemselvesAndParsesEmbeddedMedia)
{
    setSprinkling(true);
    // Of the four media tags one can be used. The others have an id that is a number and not a
    // string, no attributes at all, or no position.
    core::Array tags { tag("p", 0, 3), tag("p", 6, 3),
        tag("embeddedmedia", 6, 0, core::Value::dictionary({ { "embedded_id", core::Value("100000000042") } })),
        tag("embeddedmedia", 1, 0, core::Value::dictionary({ { "embedded_id", core::Value(42) } })),
        tag("embeddedmedia", 2, 0),
        core::Value::dictionary({ { "tag_name", core::Value("embeddedmedia") },
            { "tag_attributes", core::Value::dictionary({ { "embedded_id", core::Value("7") } }) } }) };
    auto media = HVQHTMLTranslator::parseEmbeddedMediaTags(core::Value(tags));
    ASSERT_EQ(media.size(), 1u);
    EXPECT_EQ(media[0]->assetID(), 100000000042);
    EXPECT_EQ(media[0]->position(), 6);
    // The vectors hold shared pointers, so the translator moves the tag objects and the new
    // position is seen through these same pointers. The ad stands at 3, the start of the gap, and
    // the video at 6, its end; both finish at 4, after the line break.
    std::vector<std::shared_ptr<HVQMultimediaTag>> ads { std::make_shared<HVQMultimediaTag>(1, 3) };
    HVQHTMLTranslator translator;
    translator.coreTextHelperForBody("One   Two", core::Value(tags), &media, &ads);
    EXPECT_EQ(translator.parsedUTF16String(), u"One\nTwo");
    EXPECT_EQ(media[0]->position(), 4);
    EXPECT_EQ(ads[0]->position(), 4);
}

}

namespace {

// Translations from several threads share the one parser queue; each still
// gets its own text and ranges.
TEST(HTMLTranslatorThreadsTest, ParsesOnTheSharedQueueFromAnyThread)
{
    EXPECT_EQ(HVQXMLParserQueue().label(), "com.hovaquin.XMLParserQueue");
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread writes its own element and the vector never
    // reallocates, so no lock is needed.
    std::vector<std::optional<std::u16string>> results(4);
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop variable changes while the threads run.
        // The results are captured by reference and outlive the threads, which are joined below.
        threads.emplace_back([i, &results] {
            for (int n = 0; n < 20; ++n) {
                HVQHTMLTranslator translator;
                translator.coreTextHelperFromHTML("<p>thread <b>" + std::to_string(i) + "</b></p>");
                results[static_cast<std::size_t>(i)] = translator.parsedUTF16String();
            }
        });
    }
    // Joining comes before reading: it makes the threads' writes visible here and ends their use
    // of results.
    for (auto& thread : threads)
        thread.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results[static_cast<std::size_t>(i)], u"thread " + core::toU16(std::to_string(i)) + u"\n");
}

}

namespace {

// A second top-level element the strict reading refuses and that adds no
// text: the body then goes through the forgiving reading.
std::string forgiving(std::string const& html) { return html + "<span></span>"; }

struct BrowserCase {
    char const* html;
    std::u16string text;
};

// Runs each body as given and again with the extra element that forces the forgiving reading, and
// expects the same text from both. The fatal assertion leaves this helper at the first missing
// result, so later cases of the table are then not run.
void expectBothReadings(std::vector<BrowserCase> const& cases)
{
    for (auto const& c : cases) {
        for (auto const& html : { std::string(c.html), forgiving(c.html) }) {
            HVQHTMLTranslator translator;
            ASSERT_TRUE(translator.coreTextHelperFromHTML(html)) << html;
            EXPECT_EQ(translator.parsedUTF16String(), c.text) << html;
        }
    }
}

}

// Old feeds and wire copy: each body reads as a browser shows it, in the
// strict reading and the forgiving one alike.
TEST(HTMLTranslatorTest, ReadsBodiesAsABrowserShowsThem)
{
    // Some rows worth tracing: reference 146 becomes U+2019, while 129 has no Windows-1252
    // character and stays U+0081. "&notit;" reads the longest known name, "&not", and keeps "it;"
    // as text. Ruby text gets brackets when the markup has none, as in A(x)B(y), and brackets
    // given in the markup are not doubled; a lone opening one stays as "A[ a". A new row must give
    // the same text with a <span> appended, since both readings run.
    expectBothReadings({
        // Void elements hold nothing, so nothing after them is lost.
        { "<div><p>Before.</p><embed src=\"v.swf\"/><p>After.</p></div>", u"Before.\nAfter.\n" },
        { "<div><p>Before.</p><embed src=\"v.swf\">Shown</embed><p>After.</p></div>", u"Before.\nShown\nAfter.\n" },
        { "<div><p>a<source src=\"x\"/>b<wbr/>c<param name=\"p\"/>d</p><hr/>e</div>", u"abcd\n\n\n***\ne\n" },
        // Numeric references 128 to 159 are the Windows-1252 characters.
        { "<p>It&#146;s &#147;quoted&#148; &#150;</p>", u"It\u2019s \u201Cquoted\u201D \u2013\n" },
        { "<p>Wait&#133; &#x80;5 &#129;&#x9f;</p>", u"Wait\u2026 \u20AC5 \u0081\u0178\n" },
        // Every name of the standard, the legacy ones also without ";".
        { "<p>&AMP; &frac13; &check; &Afr; &NotEqualTilde; &lang;&rang;</p>",
            u"& \u2153 \u2713 \U0001D504 \u2242\u0338 \u27E8\u27E9\n" },
        { "<p>&copy 2024, &amp chips, x&nbspnow, &notit; &notin;</p>",
            u"\u00A9 2024, & chips, x\u00A0now, \u00ACit; \u2209\n" },
        // Invalid numbers become U+FFFD; "&#" without digits stays text.
        { "<p>a&#0;b&#xD800;c&#x110000;d&#99999999999999999999;e</p>", u"a\uFFFDb\uFFFDc\uFFFDd\uFFFDe\n" },
        { "<p>&# and &#x; and &#; and &#65</p>", u"&# and &#x; and &#; and A\n" },
        { "<p>&lt;b&gt; &quot;x&quot; &#60;i&#62; a&#13;b AT&T &unknown; &</p>",
            u"<b> \"x\" <i> a\rb AT&T &unknown; &\n" },
        // Head content and fallbacks are never body text.
        { "<html><head><title>Page title</title></head><body><p>First.</p></body></html>", u"First.\n" },
        { "<div><title>Page title</title><p>First.</p></div>", u"First.\n" },
        { "<div><noscript>Turn on scripts</noscript><noframes>No frames</noframes><p>Body.</p></div>", u"Body.\n" },
        // Blocks the tables leave out never let two words join.
        { "<div><h2>Subhead</h2><p>Text.</p><div>One</div><div>Two</div></div>", u"Subhead\nText.\nOne\nTwo\n" },
        { "<div><h1>A</h1><h3>B</h3><h6>C</h6><address>D</address><section>E</section><article>F</article>"
          "<figure>G<figcaption>H</figcaption></figure></div>",
            u"A\nB\nC\nD\nE\nF\nG\nH\n" },
        { "<div>Intro<li>one</li><li>two</li>Then<p>para</p></div>", u"Intro\n\uFF65 one\n\uFF65 two\nThen\npara\n" },
        { "<div><details><summary>More</summary>Hidden</details><dialog>Asked</dialog>"
          "<hgroup><h2>Title</h2><p>Sub</p></hgroup>After</div>",
            u"More\nHidden\nAsked\nTitle\nSub\nAfter\n" },
        { "<div>A<details>B<summary>C</summary>D</details>E</div>", u"A\nB\nC\nD\nE\n" },
        { "<div><fieldset><legend>Vote</legend>Yes</fieldset><center>Mid</center><dir>Old</dir>"
          "<listing>L</listing><xmp>X</xmp><search>S</search>End</div>",
            u"Vote\nYes\nMid\nOld\nL\nX\nS\nEnd\n" },
        // "<!" that opens neither a comment nor a document type is a comment all the same.
        { "<div>One<!COMMENT>Two<!-- real -->Three<! x >Four</div>", u"OneTwoThreeFour\n" },
        // An item's text and a list nested in it never join.
        { "<ul><li>world<ul>how</ul></li></ul>", u"\uFF65 world\nhow\n" },
        { "<ul><li>hello<ol><li>one</li></ol>after</li></ul>", u"\uFF65 hello\n1. one\nafter\n" },
        { "<div><dl><dt>Term</dt><dd>Meaning</dd></dl></div>", u"  Term\nMeaning\n\n" },
        // The blank run between paragraphs is no text: no extra break.
        { "<body><p>One</p>   <p>Two</p></body>", u"One\n  Two\n" },
        // Line breaks and boxes a browser puts between words.
        { "<div>one<span>two</br>three</span>four</div>", u"onetwo\nthreefour\n" },
        { "<div>one<table><tr><td>cell</td></tr></table>two<form>f</form>three<menu><li>m</li></menu>four</div>",
            u"one\ntwo\nthree\n\nfour\n" },
        { "<div>Say <ruby>\xE6\x9D\xB1<rt>t\xC5\x8D</rt></ruby>kyo <ruby>A<rt>x</rt>B<rt>y</rt></ruby>C</div>",
            u"Say \u6771(t\u014D)kyo A(x)B(y)C\n" },
        { "<div><ruby>\xE6\xBC\xA2<rp>(</rp><rt>kan</rt><rp>)</rp></ruby> <ruby>A<rp>[</rp> <rt>a</rt></ruby></div>",
            u"\u6F22(kan) A[ a\n" },
        { "<div>a<wbr/>b</div>", u"ab\n" },
        { "<div>A<template>hidden</template>B <noscript>no</noscript>C</div>", u"AB C\n" },
        // Comments a browser ends early, and "</" before no letter, show nothing and swallow nothing.
        { "<div>one<!-->two<!--->three<!-- x --!>four<!-- a -- b -->five</ x>six</>seven</div>",
            u"onetwothreefourfivesixseven\n" },
    });
}

// The same faults in bodies only the forgiving reading takes.
TEST(HTMLTranslatorTest, ReadsLooseBodiesAsABrowserShowsThem)
{
    // The last two bodies hold no block element, so their text ends without a line break; the
    // bodies made of blocks end with one.
    std::vector<BrowserCase> const cases = {
        { "<p>Before.</p><embed src=\"v.swf\"><p>After.</p><p>Last.</p>", u"Before.\nAfter.\nLast.\n" },
        { "<p>x<br>y<img src=\"a.jpg\">z</p><p>w<source src=\"s\">v</p>", u"x\nyz\nwv\n" },
        { "<title>Page title</title><p>First.</p>", u"First.\n" },
        { "<h2>Subhead</h2><p>Text.</p><div>One</div><div>Two</div>", u"Subhead\nText.\nOne\nTwo\n" },
        { "Just text &mdash; here", u"Just text \u2014 here" },
        { "It&#146;s &copy 2024 <b>&frac13;", u"It\u2019s \u00A9 2024 \u2153" },
    };
    for (auto const& c : cases) {
        HVQHTMLTranslator translator;
        ASSERT_TRUE(translator.coreTextHelperFromHTML(c.html)) << c.html;
        EXPECT_EQ(translator.parsedUTF16String(), c.text) << c.html;
    }
}

// Attribute values take references too, except a legacy name without ";"
// before "=" or a letter, which browsers keep for query strings.
TEST(HTMLTranslatorTest, ReadsReferencesInLinks)
{
    struct Case {
        char const* html;
        char const* href;
    };
    // In the first value "&copy" is followed by "=" and stays, while "&amp;" is read. In the
    // second, "&copy" before a space becomes the sign, but "&notit" stays because a letter
    // follows. In the third, "&b" is no reference and the number after it still is read.
    std::vector<Case> const cases = {
        { "<p><a href=\"?a=1&copy=2&amp;b=&lt;&quot;\">x</a></p>", "?a=1&copy=2&b=<\"" },
        { "<p><a href='?q=&#39;x&#39;&Tab;&copy;&copy &notit'>x</a></p>", "?q='x'\t\u00A9\u00A9 &notit" },
        { "<p><a href=\"x?a=1&b=2&#146;\">x</a></p>", "x?a=1&b=2\u2019" },
    };
    for (auto const& c : cases) {
        for (auto const& html : { std::string(c.html), forgiving(c.html) }) {
            HVQHTMLTranslator translator;
            auto helper = translator.coreTextHelperFromHTML(html);
            ASSERT_TRUE(helper) << html;
            // The link opens the paragraph, so its key is "0". The element added for the forgiving
            // reading comes at the end and leaves that key alone.
            EXPECT_EQ(helper->linkDictionary()["0"], core::Value(c.href)) << html;
        }
    }
}

// Every named reference of the standard, with its ";" and without, read as
// python's html.unescape reads it.
TEST(HTMLTranslatorTest, ReadsEveryNamedReference)
{
    struct Case {
        std::string_view input;
        std::string_view expected;
    };
    static constexpr Case cases[] = {
#include "text/HTMLReferenceCases.inc"
    };
    // The table comes in through an include, so its size is checked: 2125 names in two forms make
    // 4250 rows. A short table would otherwise pass with names untested.
    ASSERT_EQ(std::size(cases), 2u * 2125u);
    for (auto const& c : cases) {
        // The translator writes its own bullet for the feed's.
        std::string expected
            = core::replacingOccurrences(std::string(c.expected), "\xE2\x80\xA2", "\xEF\xBD\xA5") + "\n";
        std::string body = "<p>" + std::string(c.input) + "</p>";
        // Both readings have to agree on each row, which makes 8500 translations in all. The row
        // and the bracketing paragraph are shown on failure.
        for (auto const& html : { body, forgiving(body) }) {
            HVQHTMLTranslator translator;
            ASSERT_TRUE(translator.coreTextHelperFromHTML(html)) << html;
            EXPECT_EQ(translator.parsedString(), expected) << html;
        }
    }
}
