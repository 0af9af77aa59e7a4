/*
 * Pins down the text helpers: conversion between UTF-8 and UTF-16, searching, comparing, character
 * sets, trimming, number parsing, case mapping, splitting, regular expressions and HTML escaping.
 * Most tests walk a table of inputs and expected results. Text is passed as UTF-8 or UTF-16
 * depending on the overload, but ranges are always a location and length in UTF-16 code units, so
 * one emoji moves later positions by two. Malformed text turns into U+FFFD and failed searches
 * give NotFound or an empty list, while an invalid pattern given to RegularExpression::make comes
 * back as an error.
 */
#include "platform/core/Strings.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/RegularExpression.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace core;

TEST(StringsTest, UTF16LengthsCountCodeUnits)
{
    struct Case {
        std::string_view utf8;
        std::size_t units;
    };
    // The bad-byte row splits its literal because b is a hex digit: written together, \xFFb would
    // be read as a single escape.
    Case const cases[] = {
        { "", 0 }, { "abc", 3 }, { "\u201Cquoted\u201D", 8 }, // curly quotes are one unit each
        { "\U0001F600", 2 }, // emoji: a surrogate pair
        { "e\u0301", 2 }, // decomposed accent: letter plus combining mark
        { "\u00E9", 1 }, // precomposed
        { "\U0001F1EC\U0001F1E7", 4 }, // flag: two regional indicators
        { "a\xFF"
          "b",
            3 }, // a bad byte becomes one U+FFFD
        { "\xE2\x82", 1 }, // truncated sequence: one U+FFFD
    };
    for (auto const& c : cases) {
        EXPECT_EQ(u16Length(c.utf8), c.units) << c.utf8;
        // Both functions must agree on malformed input too, or a length taken from u16Length would
        // not fit the converted string.
        EXPECT_EQ(toU16(c.utf8).size(), c.units) << c.utf8;
    }
}

TEST(StringsTest, ConversionRoundTripsAndReplacesMalformedInput)
{
    std::string const text = "Caf\u00E9 \u201Cx\u201D \U0001F600 \u0639\u0631\u0628\u064A";
    EXPECT_EQ(fromU16(toU16(text)), text);
    // The byte C0 can not begin any valid sequence, so it and AF are replaced one by one. A
    // truncated but otherwise valid start, such as E2 82, becomes a single U+FFFD.
    EXPECT_EQ(toU16("a\xC0\xAF"
                    "b"),
        u"a\uFFFD\uFFFDb"); // overlong form: each byte replaced
    // After ED, a second byte of A0 is already invalid, so no two of these bytes belong together
    // and three replacements result.
    EXPECT_EQ(toU16("\xED\xA0\x80"), u"\uFFFD\uFFFD\uFFFD"); // encoded surrogate
    std::u16string lone = u"x";
    lone.push_back(char16_t(0xD83D)); // lone lead surrogate
    lone.push_back(u'y');
    EXPECT_EQ(fromU16(lone), "x\uFFFDy");
    std::u16string trailFirst;
    // A trail surrogate with no lead before it is replaced as well.
    trailFirst.push_back(char16_t(0xDE00));
    EXPECT_EQ(fromU16(trailFirst), "\uFFFD");
}

TEST(StringsTest, CaseInsensitiveSearchMapsRangesToTheOriginal)
{
    struct Case {
        std::u16string_view hay;
        std::u16string_view needle;
        bool caseInsensitive;
        std::vector<Range> expected;
    };
    // Locations index the original text, not a folded copy. In the smile row the emoji takes units
    // 0 and 1 and the space 2, so the first match is at 3; the second emoji at 9 puts SMILE at 12.
    // Each search resumes at the end of the last match, so "aaaa" gives 0 and 2 but not 1.
    Case const cases[] = {
        { u"Hello hello HELLO", u"hello", true, { { 0, 5 }, { 6, 5 }, { 12, 5 } } },
        { u"Hello hello HELLO", u"hello", false, { { 6, 5 } } },
        { u"aaaa", u"aa", false, { { 0, 2 }, { 2, 2 } } }, // non-overlapping
        { u"aaa", u"aa", true, { { 0, 2 } } }, { u"abc", u"", true, {} }, // empty needle finds nothing
        { u"abc", u"", false, {} }, { u"", u"a", true, {} },
        { u"CAF\u00C9 caf\u00E9", u"caf\u00E9", true, { { 0, 4 }, { 5, 4 } } }, // accented letters fold
        { u"cafe caf\u00E9", u"caf\u00E9", true, { { 5, 4 } } }, // accents still count
        { u"cafe\u0301 caf\u00E9", u"caf\u00E9", true, { { 6, 4 } } }, // no normalisation
        { u"\U0001F600 smile \U0001F600 SMILE", u"smile", true, { { 3, 5 }, { 12, 5 } } }, // after emoji
        { u"x\U0001F600y\U0001F600", u"\U0001F600", true, { { 1, 2 }, { 4, 2 } } },
        { u"\U00010400\U00010428", u"\U00010428", true,
            { { 0, 2 }, { 2, 2 } } }, // Deseret folds in the supplementary planes
        { u"STRASSE stra\u00DFe", u"stra\u00DFe", true, { { 8, 6 } } }, // simple folding: sharp s is not "ss"
        { u"\u2018Quote\u2019", u"quote", true, { { 1, 5 } } },
        { u"\u03A3\u03C3\u03C2", u"\u03C3", true, { { 0, 1 }, { 1, 1 }, { 2, 1 } } }, // final sigma folds to sigma
    };
    for (auto const& c : cases) {
        SearchOptions options;
        options.caseInsensitive = c.caseInsensitive;
        EXPECT_EQ(rangesOf(c.hay, c.needle, options), c.expected) << fromU16(c.hay) << " / " << fromU16(c.needle);
        // The single search must agree with the first entry of the full list, and reports NotFound
        // where that list is empty.
        Range first = rangeOf(c.hay, c.needle, options);
        if (c.expected.empty())
            EXPECT_EQ(first.location, NotFound);
        else
            EXPECT_EQ(first, c.expected.front());
    }
}

TEST(StringsTest, RegexSearchGivesRangesAndToleratesBadPatterns)
{
    SearchOptions regex;
    regex.regex = true;
    // The emoji fills units 7 and 8, so after a space and the c the last number starts at 11.
    EXPECT_EQ(
        rangesOf(u"a1 b22 \U0001F600 c333", u"[0-9]+", regex), (std::vector<Range> { { 1, 1 }, { 4, 2 }, { 11, 3 } }));
    // Set on the same options, so the regex and case flags are tested together.
    regex.caseInsensitive = true;
    EXPECT_EQ(rangesOf(u"Foo fOO", u"fo+", regex), (std::vector<Range> { { 0, 3 }, { 4, 3 } }));
    // A bad pattern looks just like no match here. A caller who needs to tell them apart has to
    // build a RegularExpression and look at its error.
    EXPECT_TRUE(rangesOf(u"abc", u"(unclosed", regex).empty());
    EXPECT_EQ(rangeOf(u"abc", u"[", regex).location, NotFound);
}

TEST(StringsTest, CaseInsensitiveCompare)
{
    EXPECT_EQ(caseInsensitiveCompare("Hello", "hELLO"), 0);
    // A plain byte comparison would say the opposite, since B (0x42) sorts before a (0x61).
    EXPECT_LT(caseInsensitiveCompare("apple", "Banana"), 0);
    EXPECT_GT(caseInsensitiveCompare("b", "A"), 0);
    // Equal up to the end of the shorter text, which then sorts first.
    EXPECT_LT(caseInsensitiveCompare("ab", "ABC"), 0);
    EXPECT_TRUE(equalsIgnoringCase("\u00C9T\u00C9", "\u00E9t\u00E9"));
    EXPECT_FALSE(equalsIgnoringCase("ete", "\u00E9t\u00E9"));
    EXPECT_TRUE(contains("Breaking News", "news", { .caseInsensitive = true }));
    EXPECT_FALSE(contains("Breaking News", "news"));
    // An empty needle is not contained in anything, in line with rangesOf finding nothing for it.
    EXPECT_FALSE(contains("Breaking News", ""));
}

TEST(StringsTest, CharacterSetsHoldThePlatformsCharacters)
{
    struct Case {
        char32_t c;
        bool whitespace, newline, alphanumeric, digit, punctuation;
    };
    // White space and newlines do not overlap: a tab is only in the first set and a line feed only
    // in the second. The dollar sign is a symbol rather than punctuation, so it is in none of
    // them.
    Case const cases[] = {
        { U' ', true, false, false, false, false },
        { U'\t', true, false, false, false, false },
        { U'\u00A0', true, false, false, false, false }, // no-break space
        { U'\u202F', true, false, false, false, false }, // narrow no-break space
        { U'\u3000', true, false, false, false, false },
        { U'\n', false, true, false, false, false },
        { U'\r', false, true, false, false, false },
        { U'\u000B', false, true, false, false, false },
        { U'\u0085', false, true, false, false, false },
        { U'\u2028', false, true, false, false, false },
        { U'\u2029', false, true, false, false, false },
        { U'a', false, false, true, false, false },
        { U'\u00E9', false, false, true, false, false },
        { U'\u0301', false, false, true, false, false }, // combining mark
        { U'7', false, false, true, true, false },
        { U'\u0663', false, false, true, true, false }, // Arabic-Indic three
        { U'\u00BD', false, false, true, false, false }, // one half: a number, not a digit
        { U'.', false, false, false, false, true },
        { U'\u201C', false, false, false, false, true },
        { U'\u2014', false, false, false, false, true },
        { U'$', false, false, false, false, false },
    };
    auto const whitespace = CharacterSet::whitespace();
    auto const newline = CharacterSet::newline();
    auto const both = CharacterSet::whitespaceAndNewline();
    for (auto const& c : cases) {
        // Printed as a number, because many of these characters are invisible and streams do not
        // accept a char32_t. The no-break space shows as 160.
        auto name = static_cast<unsigned>(c.c);
        EXPECT_EQ(whitespace.contains(c.c), c.whitespace) << name;
        EXPECT_EQ(newline.contains(c.c), c.newline) << name;
        EXPECT_EQ(both.contains(c.c), c.whitespace || c.newline) << name;
        EXPECT_EQ(CharacterSet::alphanumeric().contains(c.c), c.alphanumeric) << name;
        EXPECT_EQ(CharacterSet::decimalDigits().contains(c.c), c.digit) << name;
        EXPECT_EQ(CharacterSet::punctuation().contains(c.c), c.punctuation) << name;
    }
    // Members are the code points decoded from the UTF-8 text, not its bytes, so the accented
    // letter and the emoji are one member each.
    auto const custom = CharacterSet::fromCharacters("ab\u00E9\U0001F600");
    EXPECT_TRUE(custom.contains(U'\u00E9'));
    EXPECT_TRUE(custom.contains(U'\U0001F600'));
    EXPECT_FALSE(custom.contains(U'c'));
    auto const inverted = custom.inverted();
    EXPECT_FALSE(inverted.contains(U'a'));
    EXPECT_TRUE(inverted.contains(U'c'));
    // One past the last code point, 0x10FFFF. It must be answered with false rather than looked
    // up.
    EXPECT_FALSE(custom.contains(0x110000));
    // Each part of a URL leaves out the characters that would end it: # starts the fragment after
    // a query, ? ends the path, and / ends the host.
    EXPECT_TRUE(CharacterSet::urlQueryAllowed().contains(U'?'));
    EXPECT_FALSE(CharacterSet::urlQueryAllowed().contains(U'#'));
    EXPECT_FALSE(CharacterSet::urlPathAllowed().contains(U'?'));
    EXPECT_FALSE(CharacterSet::urlHostAllowed().contains(U'/'));
}

TEST(StringsTest, TrimmingBySet)
{
    auto const space = CharacterSet::whitespaceAndNewline();
    // Only the ends are cut, so the space between the words stays.
    EXPECT_EQ(trimmed("  \t hello world \n\r\n", space), "hello world");
    // The no-break space takes two bytes in UTF-8, and trimming has to remove whole characters
    // from either end.
    EXPECT_EQ(trimmed("\u00A0\u00A0text\u00A0", CharacterSet::whitespace()), "text");
    EXPECT_EQ(trimmed(" \n ", space), "");
    EXPECT_EQ(trimmed("", space), "");
    EXPECT_EQ(trimmed("\U0001F600x\U0001F600", CharacterSet::fromCharacters("\U0001F600")), "x");
    EXPECT_EQ(trimmed(u"--a-b--", CharacterSet::fromCharacters("-")), u"a-b");
}

TEST(StringsTest, NumericParsingFollowsThePlatform)
{
    struct Case {
        std::string_view text;
        std::int64_t integer;
        double real;
        bool boolean;
    };
    // Each reader takes the longest prefix it understands and ignores the rest. For "1e3" the
    // integer stops at the e and gives 1, while the real number gives 1000; in "1e" the exponent
    // has no digits and is dropped. Hex, inf and nan are not recognised. The boolean skips white
    // space, a sign and zeros, then wants a digit from 1 to 9 or a leading letter like T or Y, so
    // "01" is true but ".5" is false. Integers out of range stop at the nearest limit.
    Case const cases[] = {
        { "12abc", 12, 12, true },
        { "abc", 0, 0, false },
        { "", 0, 0, false },
        { "   42", 42, 42, true },
        { "\n\t 7", 7, 7, true },
        { "\u00A03", 3, 3, true }, // no-break space is white space
        { "-15", -15, -15, true }, // the sign is skipped
        { "+8", 8, 8, true },
        { "3.75", 3, 3.75, true },
        { ".5", 0, 0.5, false },
        { "5.", 5, 5, true },
        { "1e3", 1, 1000, true },
        { "1e", 1, 1, true },
        { "2.5E-2x", 2, 0.025, true },
        { "0x1A", 0, 0, false },
        { "inf", 0, 0, false },
        { "nan", 0, 0, false },
        { "true", 0, 0, true },
        { "YES", 0, 0, true },
        { "yes", 0, 0, true },
        { "T", 0, 0, true },
        { "no", 0, 0, false },
        { "false", 0, 0, false },
        { "0", 0, 0, false },
        { "01", 1, 1, true },
        { "00", 0, 0, false },
        { "-1", -1, -1, true },
        { " +0009", 9, 9, true },
        { "- 1", 0, 0, false },
        { "9223372036854775807", INT64_MAX, 9223372036854775807.0, true },
        { "9223372036854775808", INT64_MAX, 9223372036854775808.0, true },
        { "-9223372036854775808", INT64_MIN, -9223372036854775808.0, true },
        { "-99999999999999999999", INT64_MIN, -99999999999999999999.0, true },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(integerValue(c.text), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(doubleValue(c.text), c.real) << c.text;
        // The expected value is narrowed from the double column, so one column serves both
        // readers.
        EXPECT_FLOAT_EQ(floatValue(c.text), static_cast<float>(c.real)) << c.text;
        EXPECT_EQ(boolValue(c.text), c.boolean) << c.text;
    }
    // Clamped to 32 bits: 3000000000 is above 2147483647 and does not wrap to a negative number.
    EXPECT_EQ(intValue("3000000000"), INT32_MAX);
    EXPECT_EQ(intValue("-3000000000"), INT32_MIN);
    EXPECT_EQ(intValue("-2147483648"), INT32_MIN);
    // Reals overflow to infinity instead of stopping at a limit as integers do.
    EXPECT_TRUE(std::isinf(doubleValue("1e999")));
    // 1e300 fits a double but not a float, so this overflows only in the narrower type.
    EXPECT_TRUE(std::isinf(floatValue("1e300")));
    EXPECT_EQ(doubleValue("1e-999"), 0.0);
}

TEST(StringsTest, CaseMappingIsLocaleIndependentAndFull)
{
    // The result can be longer than the input: the sharp s becomes two letters, so a caller can
    // not reuse positions from the original text.
    EXPECT_EQ(uppercased("stra\u00DFe"), "STRASSE");
    EXPECT_EQ(lowercased("\u0130"), "i\u0307"); // dotted capital I, root rules
    EXPECT_EQ(uppercased("i"), "I"); // never the Turkish dotted I
    EXPECT_EQ(lowercased("HeLLo \u00C9T\u00C9"), "hello \u00E9t\u00E9");
    EXPECT_EQ(uppercased(""), "");
    // Works on whole code points: the letter is a surrogate pair in UTF-16, and mapping single
    // units would leave it unchanged.
    EXPECT_EQ(uppercased(u"\U00010428"), u"\U00010400");
    // UTF-8 text is folded as its UTF-16 form is, context rules (the final sigma) and
    // growing letters included; ill-formed text as its replacement characters.
    for (std::string const& text :
        std::initializer_list<std::string> { "\u039F\u0394\u039F\u03A3 \u03A3\u039F\u03A6\u0399\u0391\u03A3.",
            "\u201CQuoted\u201D \u2019Tis", "\u0130stanbul \u1E9E \U00010428x", std::string("AB\xC3(CD\xFF\xE2\x82", 9),
            std::string("\xED\xA0\x80Z", 4) }) {
        SCOPED_TRACE(text);
        // The UTF-8 overload has to match the way through UTF-16 exactly. The temporary string
        // behind the view lives until the end of the full expression, which covers the call.
        EXPECT_EQ(lowercased(text), fromU16(lowercased(std::u16string_view(toU16(text)))));
    }
    // The sigma at the end of the word takes its final form, so the mapping must look at
    // neighbouring letters and can not go character by character.
    EXPECT_EQ(lowercased("\u039F\u0394\u039F\u03A3"), "\u03BF\u03B4\u03BF\u03C2");
}

TEST(StringsTest, ReplacingAndSplitting)
{
    // Inserted text is not searched again. Otherwise a replacement that contains its own target
    // would never finish.
    EXPECT_EQ(replacingOccurrences("a-b-c", "-", "--"), "a--b--c");
    // Matches are taken from the left: the first two letters are replaced and the single one left
    // over stays.
    EXPECT_EQ(replacingOccurrences("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replacingOccurrences("abc", "", "x"), "abc");
    // Empty pieces are kept, at the end as well, so three separators give four pieces.
    EXPECT_EQ(componentsSeparatedBy("a,,b,", ","), (std::vector<std::string> { "a", "", "b", "" }));
    // No separator still means one piece, here an empty one, and not an empty list.
    EXPECT_EQ(componentsSeparatedBy("", ","), (std::vector<std::string> { "" }));
}

TEST(RegularExpressionTest, MatchesCaptureGroupsInUTF16Units)
{
    auto expression = RegularExpression::make(std::string_view("(\\w+)@(\\w+)?\\.com"));
    // Fatal on failure, since the lines below dereference the result.
    ASSERT_TRUE(expression);
    std::u16string text = u"\U0001F600 joe@mail.com, ann@.com";
    auto matches = expression->matches(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (Range { 3, 12 }));
    EXPECT_EQ(matches[0].rangeAt(1), (Range { 3, 3 }));
    EXPECT_EQ(matches[0].rangeAt(2), (Range { 7, 4 }));
    EXPECT_EQ(matches[1].rangeAt(2).location, NotFound); // group that took no part
    // The pattern has two groups. An index beyond them gives NotFound just as an unused group
    // does.
    EXPECT_EQ(matches[1].rangeAt(7).location, NotFound);
    EXPECT_EQ(expression->numberOfCaptureGroups(), 2u);
    // Locations still count from the start of the whole text, not from the start of the searched
    // range at 16.
    EXPECT_EQ(expression->firstMatch(text, Range { 16, 9 })->range(), (Range { 17, 8 }));
    // The text is 25 units long. A range that runs past its end gives no matches and is not cut to
    // fit.
    EXPECT_TRUE(expression->matches(text, Range { 5, 100 }).empty()); // range outside the text
}

TEST(RegularExpressionTest, OptionsAndReplacement)
{
    RegularExpression::Options options;
    options.caseInsensitive = true;
    auto expression = RegularExpression::make(std::string_view("news"), options);
    ASSERT_TRUE(expression);
    EXPECT_EQ(expression->numberOfMatches(u"News NEWS news"), 3u);
    auto lines
        = RegularExpression::make(std::string_view("^x"), RegularExpression::Options { .anchorsMatchLines = true });
    // The third line begins with y, so its x does not count. Without the option only the first x
    // would match.
    EXPECT_EQ(lines->numberOfMatches(u"x\nx\nyx"), 2u);
    auto literal
        = RegularExpression::make(std::string_view("a.b"), RegularExpression::Options { .ignoreMetacharacters = true });
    // The dot stands for itself here; as a metacharacter it would match "axb" too.
    EXPECT_EQ(literal->numberOfMatches(u"a.b axb"), 1u);
    auto swap = RegularExpression::make(std::string_view("(\\w+) (\\w+)"));
    EXPECT_EQ(swap->replacingMatches(std::string_view("hello world"), std::string_view("$2 $1")), "world hello");
    // A backslash in the template makes the dollar sign literal, so no group is inserted.
    EXPECT_EQ(swap->replacingMatches(std::string_view("a b"), std::string_view("\\$1")), "$1");
}

TEST(RegularExpressionTest, InvalidPatternIsAnError)
{
    // An unclosed group, an unclosed set, a repeat of nothing, a minimum above its maximum and an
    // unfinished group name.
    for (std::string_view pattern : { "(", "[a-", "*x", "a{2,1}", "(?<name)" }) {
        auto expression = RegularExpression::make(pattern);
        // Fatal, because error() is meaningful only when making the expression failed.
        ASSERT_FALSE(expression) << pattern;
        EXPECT_EQ(expression.error().domain(), RegularExpression::errorDomain);
        EXPECT_EQ(expression.error().code(), RegularExpression::invalidPatternErrorCode);
    }
}

TEST(StringsTest, TextForHTMLHasNoMarkupLeft)
{
    // The ampersands that the escapes bring in are not escaped again: < gives &lt; and not
    // &amp;lt;.
    EXPECT_EQ(core::escapedForHTML("a < b && c > \"d\" 'e'"), "a &lt; b &amp;&amp; c &gt; &quot;d&quot; &#39;e&#39;");
    // Text that is already escaped is escaped once more, so callers must apply this exactly once.
    EXPECT_EQ(core::escapedForHTML("&amp;"), "&amp;amp;");
    EXPECT_EQ(core::escapedForHTML("Café — ünïcode"), "Café — ünïcode");
    EXPECT_EQ(core::escapedForHTML(""), "");
}
