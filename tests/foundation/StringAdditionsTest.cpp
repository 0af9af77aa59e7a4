/*
 * Tests the string helpers and the HTML and URI helpers, nearly all of them through tables of
 * inputs and expected results. Positions and lengths are counted in UTF-16 units although the
 * strings are UTF-8, so many cases put an accent or an emoji before the interesting spot: an emoji
 * takes four bytes but two units. Other cases pin down what happens with empty, missing or
 * out-of-range input, where the helpers return a plain result.
 */
#include "foundation/StringAdditions.h"
#include "foundation/HTMLProcessing.h"

#include <gtest/gtest.h>

using core::Range;

namespace {

TEST(StringAdditionsTest, CaseInsensitiveContainment)
{
    struct Case {
        char const* text;
        char const* part;
        bool expected;
    };
    // An empty part is not found in any text, not even in an empty one, which differs from
    // std::string::find. Folding goes beyond ASCII but keeps accents apart, so "resume" does not
    // match its accented form.
    Case cases[] = {
        { "Breaking News", "news", true },
        { "Breaking News", "NEWS", true },
        { "Caf\u00c9 au lait", "caf\u00e9", true }, // accented capitals fold too
        { "R\u00e9sum\u00e9", "resume", false }, // accents still count
        { "\xF0\x9F\x98\x80 Smile", "smile", true },
        { "abc", "", false },
        { "", "a", false },
        { "", "", false },
        { "abc", "abcd", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(containsCaseInsensitiveSubstring(c.text, c.part), c.expected) << c.text << " / " << c.part;
    // The cast selects the overload that takes a pointer to a string; a missing part counts as not
    // found.
    EXPECT_FALSE(containsCaseInsensitiveSubstring("abc", static_cast<std::string const*>(nullptr)));
    std::string part = "B";
    EXPECT_TRUE(containsCaseInsensitiveSubstring("abc", &part));
}

TEST(StringAdditionsTest, CaseInsensitiveEqualityAndPlainContainment)
{
    struct Case {
        char const* a;
        char const* b;
        bool equal;
    };
    Case cases[] = {
        { "Homepage", "homePAGE", true },
        { "\u00c9T\u00c9", "\u00e9t\u00e9", true },
        { "stra\u00dfe", "STRASSE", false }, // lower-casing, not folding
        { "", "", true },
        { "a", "", false },
        { "a ", "a", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(isEqualToCaseInsensitiveString(c.a, c.b), c.equal) << c.a << " / " << c.b;
    std::string a = "X", b = "x";
    EXPECT_TRUE(isEqualToCaseInsensitiveString(&a, &b));
    EXPECT_FALSE(isEqualToCaseInsensitiveString(&a, nullptr));
    EXPECT_FALSE(isEqualToCaseInsensitiveString(nullptr, &b));
    // Two missing strings are not equal to each other, although two empty strings are.
    EXPECT_FALSE(isEqualToCaseInsensitiveString(static_cast<std::string const*>(nullptr), nullptr));

    EXPECT_TRUE(containsSubstring("video.latestvideo", "latest"));
    EXPECT_FALSE(containsSubstring("video.latestvideo", "Latest"));
    EXPECT_FALSE(containsSubstring("abc", ""));
    EXPECT_FALSE(containsSubstring("abc", static_cast<std::string const*>(nullptr)));
}

TEST(StringAdditionsTest, FilenameDropsSlashesAndColonsOnly)
{
    struct Case {
        char const* url;
        char const* expected;
    };
    // Removing the separators joins the pieces without a substitute, so the result cannot be
    // turned back into the URL, and "a/b" and "ab" would share one name. Query characters and
    // accents stay.
    Case cases[] = {
        { "https://static.example.com/images/2016/01/01/a.jpg", "httpsstatic.example.comimages20160101a.jpg" },
        { "http://h:8080/p?q=1&r=caf\u00e9", "httph8080p?q=1&r=caf\u00e9" },
        { "", "" },
        { "/:/::", "" },
        { "plain name.png", "plain name.png" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(hvqFilename(c.url), c.expected);
}

// "é" is one unit, the emoji two: "aé😀b" is 5 units long.
constexpr char const* mixed = "a\u00e9\xF0\x9F\x98\x80"
                              "b";

TEST(StringAdditionsTest, SafeSubstringsCountUTF16Units)
{
    struct RangeCase {
        Range range;
        char const* expected;
    };
    // Units 0 and 1 are the two letters, 2 and 3 the emoji, and 4 the "b". For { 1, SIZE_MAX }
    // location plus length would wrap round to 0, so the length has to be limited to the 4 units
    // left rather than added first. The literals are split before "b" because it is a hex digit
    // and would otherwise be read as part of the \x80 escape.
    RangeCase ranges[] = {
        { { 0, 2 }, "a\u00e9" },
        { { 2, 2 }, "\xF0\x9F\x98\x80" },
        { { 1, 10 },
            "\u00e9\xF0\x9F\x98\x80"
            "b" }, // reaches past the end: the rest
        { { 4, 1 }, "b" },
        { { 4, 5 }, "b" },
        { { 5, 0 }, "" },
        { { 5, 3 }, "" },
        { { core::NotFound, 0 }, "" },
        { { 1, SIZE_MAX },
            "\u00e9\xF0\x9F\x98\x80"
            "b" },
        { { 0, 0 }, "" },
    };
    for (auto const& c : ranges)
        EXPECT_EQ(substringWithRangeSafe(mixed, c.range), c.expected) << c.range.location << "+" << c.range.length;

    struct IndexCase {
        std::size_t index;
        char const* to;
        char const* from;
    };
    // An index at or past the length of 5 gives the whole text on one side and nothing on the
    // other. In these cases the two halves joined together are the original text again.
    IndexCase indexes[] = {
        { 0, "", mixed },
        { 2, "a\u00e9",
            "\xF0\x9F\x98\x80"
            "b" },
        { 4, "a\u00e9\xF0\x9F\x98\x80", "b" },
        { 5, mixed, "" },
        { 6, mixed, "" },
        { SIZE_MAX, mixed, "" },
    };
    for (auto const& c : indexes) {
        EXPECT_EQ(substringToIndexSafe(mixed, c.index), c.to) << c.index;
        EXPECT_EQ(substringFromIndexSafe(mixed, c.index), c.from) << c.index;
    }
    EXPECT_EQ(fullRange(mixed), (Range { 0, 5 }));
    EXPECT_EQ(fullRange(""), (Range { 0, 0 }));
}

TEST(StringAdditionsTest, ParagraphRangesLeaveOutTerminators)
{
    struct Case {
        char const* text;
        std::vector<Range> expected;
    };
    // A carriage return with a line feed is one terminator, so "two" starts at 5. Two line feeds
    // in a row leave an empty paragraph at 2, but a terminator at the end opens no further one. A
    // lone line feed is one empty paragraph, whereas empty text has none.
    Case cases[] = {
        { "", {} },
        { "one", { { 0, 3 } } },
        { "one\ntwo", { { 0, 3 }, { 4, 3 } } },
        { "one\r\ntwo\r\n", { { 0, 3 }, { 5, 3 } } },
        { "a\n\nb", { { 0, 1 }, { 2, 0 }, { 3, 1 } } },
        { "\xF0\x9F\x98\x80\u2029\u00e9", { { 0, 2 }, { 3, 1 } } },
        { "x\ry", { { 0, 1 }, { 2, 1 } } },
        { "line\u2028same", { { 0, 9 } } }, // a line separator does not end a paragraph
        { "\n", { { 0, 0 } } },
    };
    for (auto const& c : cases)
        EXPECT_EQ(paragraphRanges(c.text), c.expected) << c.text;
}

TEST(StringAdditionsTest, StripCharactersInSet)
{
    EXPECT_EQ(stripCharactersInSet("a-b_c-", core::CharacterSet::fromCharacters("-_")), "abc");
    // The two emoji differ only in their last UTF-8 byte and in their second UTF-16 unit. Removal
    // has to compare whole characters, or it would damage the one that must stay.
    EXPECT_EQ(stripCharactersInSet(
                  "x\xF0\x9F\x98\x80y\xF0\x9F\x98\x81", core::CharacterSet::fromCharacters("\xF0\x9F\x98\x80")),
        "xy\xF0\x9F\x98\x81");
    EXPECT_EQ(stripCharactersInSet("1 2\t3", core::CharacterSet::whitespace()), "123");
    EXPECT_EQ(stripCharactersInSet("", core::CharacterSet::whitespace()), "");
}

TEST(StringAdditionsTest, RangeBeginsAtWordBoundary)
{
    struct Case {
        char const* text;
        Range range;
        bool expected;
    };
    // What counts is the character just before the range: a letter or digit there means no
    // boundary, while a space, bracket or emoji allows one. The start of a non-empty text is a
    // boundary. A location at or past the end is not, even with length 0.
    Case cases[] = {
        { "word", { 0, 4 }, true },
        { "the word", { 4, 4 }, true },
        { "sword", { 1, 4 }, false },
        { "caf\u00e9s", { 4, 1 }, false }, // "é" is alphanumeric
        { "\xF0\x9F\x98\x80word", { 2, 4 }, true },
        { "9lives", { 1, 5 }, false },
        { "(word)", { 1, 4 }, true },
        { "word", { 4, 0 }, false },
        { "word", { 9, 1 }, false },
        { "", { 0, 0 }, false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(rangeBeginsAtWordBoundary(c.text, c.range), c.expected) << c.text << " @" << c.range.location;
}

TEST(StringAdditionsTest, TrimsThePageTitle)
{
    struct Case {
        char const* title;
        char const* expected;
    };
    // The separator and site name are removed together, ignoring case, and wherever they occur:
    // the fifth title loses them from the middle. The bare site name lacks the separator and
    // stays, so such a page keeps a title.
    Case cases[] = {
        { "Markets Rally - The Hovaquin", "Markets Rally" },
        { "  Markets Rally - the hovaquin \n", "Markets Rally" },
        { "A - The Hovaquin - THE HOVAQUIN", "A" },
        { "The Hovaquin", "The Hovaquin" },
        { "Caf\u00e9 - The Hovaquin Blog", "Caf\u00e9 Blog" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringByTrimmingHovaquinPageTitle(c.title), c.expected) << c.title;
}

TEST(StringAdditionsTest, ReplacesEncodedAmpersandsAndSpaces)
{
    struct Case {
        char const* text;
        char const* ampersands;
        char const* spaces;
    };
    // Both helpers ignore case, and neither touches the other's entity. For "&amp;nbsp;" the order
    // of use matters: replacing ampersands first leaves "&nbsp;", which the other helper would
    // then turn into a space, while the reverse order stops at "&nbsp;".
    Case cases[] = {
        { "Q&amp;A", "Q&A", "Q&amp;A" },
        { "A&AMP;B&Amp;C", "A&B&C", "A&AMP;B&Amp;C" },
        { "a&nbsp;b&NBSP;c", "a&nbsp;b&NBSP;c", "a b c" },
        { "&amp;nbsp;", "&nbsp;", "&amp;nbsp;" },
        { "\u00e9&nbsp;\xF0\x9F\x98\x80", "\u00e9&nbsp;\xF0\x9F\x98\x80", "\u00e9 \xF0\x9F\x98\x80" },
        { "", "", "" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(stringByReplacingEncodedAmpersands(c.text), c.ampersands) << c.text;
        EXPECT_EQ(stringByReplacingEncodedNBSPs(c.text), c.spaces) << c.text;
    }
}

TEST(StringAdditionsTest, IsNumericAndBulletPrefix)
{
    struct Case {
        char const* text;
        bool numeric;
    };
    // Empty text counts as numeric because it has no character that is not a digit; a caller that
    // needs a number must check for it. Signs, decimal points and spaces are refused.
    Case cases[] = {
        { "", true }, { "0123456789", true }, { "12a", false }, { "-1", false }, { "1.5", false }, { " 1", false },
        { "\u0663", false }, // an Arabic-Indic digit is not 0-9
        { "\uff11", false }, // nor a full-width one
    };
    for (auto const& c : cases)
        EXPECT_EQ(isNumeric(c.text), c.numeric) << c.text;

    // The bullet has to be the very first character, and no space or text need follow it.
    EXPECT_TRUE(hasBulletPrefix("\u2022 item"));
    EXPECT_TRUE(hasBulletPrefix("\u2022"));
    EXPECT_FALSE(hasBulletPrefix(" \u2022 item"));
    EXPECT_FALSE(hasBulletPrefix("- item"));
    EXPECT_FALSE(hasBulletPrefix(""));
}

TEST(StringAdditionsTest, RangesOfStringFindEveryOccurrenceWithoutOverlap)
{
    struct Case {
        char const* text;
        char const* search;
        core::SearchOptions options;
        std::vector<Range> expected;
    };
    // The search resumes after the end of a match, so "aaaa" holds "aa" at 0 and 2 but not at 1.
    // In the emoji case the emoji is 2 units and the space 1, which puts the first match at 3; 4
    // units and another space later comes 8. An empty search finds nothing, with or without the
    // regex option.
    Case cases[] = {
        { "aaaa", "aa", {}, { { 0, 2 }, { 2, 2 } } }, { "Vote vote VOTE", "vote", {}, { { 5, 4 } } },
        { "Vote vote VOTE", "vote", { .caseInsensitive = true }, { { 0, 4 }, { 5, 4 }, { 10, 4 } } },
        // Positions after an emoji and an accent count UTF-16 units.
        { "\xF0\x9F\x98\x80 caf\u00e9 caf\u00e9", "caf\u00e9", {}, { { 3, 4 }, { 8, 4 } } },
        { "\u00c9t\u00e9 \u00e9t\u00e9", "\u00e9t\u00e9", { .caseInsensitive = true }, { { 0, 3 }, { 4, 3 } } },
        { "a1 b22 c333", "[0-9]+", { .regex = true }, { { 1, 1 }, { 4, 2 }, { 8, 3 } } },
        { "A1 a2", "a[0-9]", { .caseInsensitive = true, .regex = true }, { { 0, 2 }, { 3, 2 } } },
        { "abc", "[0-9]+", {}, {} }, // without the option the pattern is plain text
        { "a[0-9]+", "[0-9]+", {}, { { 1, 6 } } }, { "abc", "", {}, {} }, { "abc", "", { .regex = true }, {} },
        { "", "a", {}, {} }, { "abc", "(", { .regex = true }, {} }, // an invalid pattern finds nothing
    };
    for (auto const& c : cases)
        EXPECT_EQ(rangesOfString(c.text, c.search, c.options), c.expected) << c.text << " / " << c.search;
}

TEST(StringAdditionsTest, ReplacesEveryOccurrenceInPlace)
{
    struct Case {
        char const* text;
        char const* target;
        char const* replacement;
        char const* expected;
    };
    // Matches are taken from the left, so "aaa" becomes "b" plus the leftover "a". Inserted text
    // is not searched again; otherwise replacing "x" by "xx" would not end. An empty target leaves
    // the text alone.
    Case cases[] = {
        { "a.b.c", ".", "/", "a/b/c" },
        { "aaa", "aa", "b", "ba" },
        { "x", "x", "xx", "xx" },
        { "caf\u00e9 caf\u00e9", "\u00e9", "e", "cafe cafe" },
        { "abc", "", "z", "abc" },
        { "", "a", "b", "" },
    };
    for (auto const& c : cases) {
        std::string text = c.text;
        replaceAllOccurrencesOfString(text, c.target, c.replacement);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(HTMLProcessingTest, DecodesThreeEntitiesInOrder)
{
    struct Case {
        char const* html;
        char const* expected;
    };
    // "&amp;" is decoded before the angle brackets, which is why "&amp;lt;" goes through "&lt;" to
    // "<". It gets a single pass, so "&amp;amp;" stops at "&amp;". Names must be in lower case
    // here, unlike in stringByReplacingEncodedAmpersands.
    Case cases[] = {
        { "Q&amp;A", "Q&A" },
        { "a &lt;b&gt; c", "a <b> c" },
        { "&amp;lt;", "<" }, // doubly escaped ends as the character
        { "&amp;gt;", ">" },
        { "&amp;amp;", "&amp;" },
        { "&lt;amp;", "<amp;" },
        { "&quot;&nbsp;&#39;", "&quot;&nbsp;&#39;" },
        { "&AMP;", "&AMP;" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringByDecodingHTML(c.html), c.expected) << c.html;
}

TEST(HTMLProcessingTest, EscapesUnsafeURIComponents)
{
    struct Case {
        char const* text;
        char const* expected;
    };
    // Letters, digits and "-._~" pass through, and the other characters here become one %XX per
    // UTF-8 byte, so the emoji turns into four. Slashes and percent signs are escaped too: use it
    // on a single component, not a whole URL, and once, since "%20" would become "%2520".
    Case cases[] = {
        { "user@example.com", "user%40example.com" },
        { "p&ss=w+rd/?#", "p%26ss%3Dw%2Brd%2F%3F%23" },
        { "!*'();:@&=+$,/?%#[]", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D" },
        { "a b\"<>\\^`{|}", "a%20b%22%3C%3E%5C%5E%60%7B%7C%7D" },
        { "Caf\u00e9 \xF0\x9F\x98\x80", "Caf%C3%A9%20%F0%9F%98%80" },
        { "AZaz09-._~", "AZaz09-._~" },
        { "", "" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(stringByEscapingUnsafeURIComponents(c.text), c.expected) << c.text;
}

}
