#include "platform/core/TextBoundaries.h"
#include "platform/core/DataDetector.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

using namespace core;

namespace {

std::vector<std::string> words(std::u16string_view text)
{
    std::vector<std::string> out;
    for (Range r : wordRanges(text))
        out.push_back(fromU16(text.substr(r.location, r.length)));
    return out;
}

}

TEST(TextBoundariesTest, WordsLeaveOutSpacesAndPunctuation)
{
    using Words = std::vector<std::string>;
    std::pair<std::u16string_view, Words> const cases[] = {
        { u"Hello, world!", { "Hello", "world" } },
        { u"\u201CIt\u2019s 3.5 miles,\u201D she said.", { "It\u2019s", "3.5", "miles", "she", "said" } },
        { u"caf\u00E9 e\u0301t\u00E9", { "caf\u00E9", "e\u0301t\u00E9" } },
        { u"\U0001F600 emoji \U0001F600", { "emoji" } },
        { u"  ", {} },
        { u"", {} },
        { u"well-known", { "well", "known" } },
    };
    for (auto const& [text, expected] : cases)
        EXPECT_EQ(words(text), expected) << fromU16(text);
    EXPECT_EQ(wordRanges(u"\U0001F600 ab"), (std::vector<Range> { { 3, 2 } }));
}

// Counted in UTF-8 where it lies, a text has as many words as in UTF-16, up
// to the limit; ill-formed bytes read as U+FFFD, as the conversion gives them.
TEST(TextBoundariesTest, WordsCountTheSameInUtf8AsInUtf16UpToTheLimit)
{
    std::string_view const texts[] = {
        "Hello, world!",
        "\u201CIt\u2019s 3.5 miles,\u201D she said. \U0001F600 caf\u00E9 e\u0301t\u00E9 \u65E5\u672C\u8A9E",
        "one \xFF two \xE2\x80 three \xC0\xAF four",
        "<p class=\"x\">3.5 well-known a_b \u2014 \u2014a\u2014 co-op's\t\n\r\nx\u00A0y \u65E5\u672C 42</p>",
        "-- ... \u201C\u201D !! a",
        "  ",
        "",
    };
    for (auto text : texts)
        for (std::size_t atMost = 0; atMost <= 16; ++atMost)
            EXPECT_EQ(countWords(text, atMost), countWords(std::u16string_view(toU16(text)), atMost))
                << text << " up to " << atMost;
    EXPECT_EQ(countWords(std::string_view("a b c d"), 3), 3u);
    EXPECT_EQ(countWords(std::string_view("a b c d"), 9), 4u);
}

TEST(TextBoundariesTest, ParagraphsExcludeTheirTerminators)
{
    std::pair<std::u16string_view, std::vector<Range>> const cases[] = {
        { u"one", { { 0, 3 } } },
        { u"one\ntwo", { { 0, 3 }, { 4, 3 } } },
        { u"one\r\ntwo\r\n", { { 0, 3 }, { 5, 3 } } },
        { u"a\n\nb", { { 0, 1 }, { 2, 0 }, { 3, 1 } } },
        { u"a\rb\u2029c\u0085d", { { 0, 1 }, { 2, 1 }, { 4, 1 }, { 6, 1 } } },
        { u"a\u2028b", { { 0, 3 } } }, // a line separator does not end a paragraph
        { u"\n", { { 0, 0 } } },
        { u"", {} },
    };
    for (auto const& [text, expected] : cases)
        EXPECT_EQ(paragraphRanges(text), expected) << fromU16(text);
}

TEST(DataDetectorTest, FindsLinksWithTheirRanges)
{
    std::u16string text = u"\U0001F600 See https://example.com/a?b=1. Or www.news.org/x, (http://a.com/p) mail "
                          u"joe.b@example.co.uk! http://x.com/caf\u00E9";
    auto links = DataDetector::links(text);
    ASSERT_EQ(links.size(), 5u);
    auto at = [&](std::size_t i) { return fromU16(text.substr(links[i].range.location, links[i].range.length)); };
    EXPECT_EQ(at(0), "https://example.com/a?b=1");
    EXPECT_EQ(links[0].range.location, 7u);
    EXPECT_EQ(links[0].url.absoluteString(), "https://example.com/a?b=1");
    EXPECT_EQ(at(1), "www.news.org/x");
    EXPECT_EQ(links[1].url.absoluteString(), "http://www.news.org/x");
    EXPECT_EQ(at(2), "http://a.com/p");
    EXPECT_EQ(at(3), "joe.b@example.co.uk");
    EXPECT_EQ(links[3].url.absoluteString(), "mailto:joe.b@example.co.uk");
    EXPECT_EQ(links[4].url.absoluteString(), "http://x.com/caf%C3%A9");
    EXPECT_TRUE(DataDetector::links(u"no links here. a@b").empty());
    EXPECT_EQ(DataDetector::links(u"http://en.wiki.org/A_(b)")[0].url.absoluteString(), "http://en.wiki.org/A_(b)");
}
