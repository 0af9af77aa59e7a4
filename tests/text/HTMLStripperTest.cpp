/*
 * Checks the way from HTML to plain text: cleaning the fragment, parsing it, adding breaks and
 * marks for blocks, and collecting links. HVQHTMLStripper is tried in two modes, a plain one that
 * returns a string and a collecting one that hands text and links to a callback. Link ranges must
 * always fit the text delivered with them, so a failed parse or a disabled stripper yields no
 * links. Replacing character references is a separate function with tests of its own.
 */
#include "config/HVQDefaults.h"
#include "config/UserDefaultsBetaSettings.h"
#include "platform/core/UserDefaults.h"
#include "support/TempContainer.h"
#include "text/HTMLEntitiesParsing.h"
#include "text/HVQHTMLStripper.h"
#include "text/HVQTextRanges.h"

#include <gtest/gtest.h>

namespace {

class HTMLStripperTest : public ::testing::Test {
protected:
    // Drops defaults held from an earlier test; a stripper still switched off would return its
    // input unchanged.
    void SetUp() override { core::UserDefaults::resetForTesting(); }
    hvq::testing::TempContainer container;
};

TEST_F(HTMLStripperTest, StripsMarkupIntoBlocks)
{
    // One input with the text expected from each mode. They differ where paragraphs are concerned:
    // only the plain mode indents them, by five spaces.
    struct Case {
        char const* html;
        std::string plain;
        std::string collecting;
    };
    // A named reference such as the accented e comes through as written, because its ampersand is
    // escaped before parsing. Markup that is never closed fails the parse and gives an empty text,
    // not the part read so far.
    std::vector<Case> const cases = {
        { "<p>Hello</p><p>World</p>", "     Hello\n     World\n", "Hello\nWorld\n" },
        { "Fish &amp; Chips", "Fish & Chips", "Fish & Chips" },
        { "caf&eacute; &nbsp;", "caf&eacute; &nbsp;", "caf&eacute; &nbsp;" },
        { "<blockquote>Quote</blockquote>", "\n\"Quote     \"\n", "\n\"Quote     \"\n" },
        { "<li>one</li>", " *one\n", " *one\n" },
        { "<table><tr><td>x<br/></td></tr></table>", "\n", "\n" },
        { "<hr/>", "\n\n***\n", "\n\n***\n" },
        { "<h4>\xE2\x80\x9CT\xE2\x80\x9D</h4>", "\n\n\xE2\x80\x9CT\xE2\x80\x9D\n", "\n\n\xE2\x80\x9CT\xE2\x80\x9D\n" },
        // Malformed UTF-8 reads as U+FFFD instead of failing the document.
        { "<h4>a\xFF"
          "b</h4>",
            "\n\na\xEF\xBF\xBD"
            "b\n",
            "\n\na\xEF\xBF\xBD"
            "b\n" },
        { "<p>unclosed", "", "" },
        { "", "", "" },
        { "<html><p>a</p></html>", "     a\n", "a\n" },
        // Void elements hold nothing, even with an end of their own.
        { "<p>Before.</p><embed src=\"v.swf\"/><p>After.</p>", "     Before.\n     After.\n", "Before.\nAfter.\n" },
        { "<p>Before.</p><embed src=\"v.swf\">Shown</embed><p>After.</p>", "     Before.\nShown     After.\n",
            "Before.\nShownAfter.\n" },
        { "<p>a<br>b</br></p>", "     a\nb\n", "a\nb\n" },
        // Head content and fallbacks are never text.
        { "<html><head><title>T</title></head><p>First.</p></html>", "     First.\n", "First.\n" },
        { "<title>T</title><noscript>n</noscript><noframes>f</noframes><p>First.</p>", "     First.\n", "First.\n" },
    };
    for (auto const& c : cases) {
        HVQHTMLStripper plain;
        EXPECT_EQ(plain.stringWithHTMLStripped(c.html), c.plain) << c.html;
        auto collecting = HVQHTMLStripper::initToCollectURLsWithRange();
        // Starts as nullopt, so a callback that never runs fails the comparison even where the
        // expected text is empty.
        std::optional<std::string> text;
        collecting.stringAndTagsWithHTMLStripped(c.html, [&](auto const& t, auto const&) { text = t; });
        EXPECT_EQ(text, c.collecting) << c.html;
    }
}

// Every ampersand reaches the reader escaped, once: one escaped already is
// not escaped again.
TEST(HTMLStripperCleaning, EscapesEveryAmpersandOnceAndWrapsTheFragment)
{
    // Only the complete reference, semicolon included, counts as escaped: "&am" still gets its
    // ampersand escaped. A fragment that already has the outer html element is not wrapped a
    // second time, and an empty one is still wrapped.
    std::pair<char const*, char const*> const cases[] = {
        { "", "<html></html>" },
        { "a & b", "<html>a &amp; b</html>" },
        { "&amp;", "<html>&amp;</html>" },
        { "&amp;amp;", "<html>&amp;amp;</html>" },
        { "&&amp;&", "<html>&amp;&amp;&amp;</html>" },
        { "&am", "<html>&amp;am</html>" },
        { "&eacute;", "<html>&amp;eacute;</html>" },
        { "<html><p>x&y</p></html>", "<html><p>x&amp;y</p></html>" },
    };
    for (auto const& [html, cleaned] : cases)
        EXPECT_EQ(HVQHTMLStripper::cleanHTML(html), cleaned) << html;
}

// The anchor's range is the text appended for it, even when the same words
// came earlier.
TEST_F(HTMLStripperTest, CollectsLinksWithTheRangeOfTheirOwnText)
{
    auto stripper = HVQHTMLStripper::initToCollectURLsWithRange();
    std::optional<std::string> text;
    core::Value links;
    stripper.stringAndTagsWithHTMLStripped(
        "<p>\xF0\x9F\x98\x80 read more, <a href=\"http://a/\">read more</a> <a href=\"\">x</a></p>",
        [&](auto const& t, auto const& l) {
            text = t;
            links = l;
        });
    EXPECT_EQ(text, "\xF0\x9F\x98\x80 read more, read more x\n");
    // The second anchor has an empty address: its "x" stays in the text, but it adds no link.
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]["href"], core::Value("http://a/"));
    // The emoji takes units 0 and 1, the first "read more" starts at 3, and the anchor's own at 14
    // with 9 units. A search for the words would have found 3.
    EXPECT_EQ(unboxRange(links[0]["range"]), (core::Range { 14, 9 }));
}

TEST_F(HTMLStripperTest, DisabledStripperGivesTheInputBack)
{
    core::UserDefaults::standard().set("HVQDefaultsHTMLStripperDisabled", core::Value(true));
    // Makes sure that the key written above is the one the setting is read from; otherwise the
    // checks below would test an active stripper.
    ASSERT_TRUE(HVQDefaults::isHtmlStripperDisabled());
    HVQHTMLStripper stripper;
    EXPECT_EQ(stripper.stringWithHTMLStripped("<p>x</p>"), "<p>x</p>");
    EXPECT_EQ(stripper.stringWithHTMLStripped(std::nullopt), std::nullopt);
    auto collecting = HVQHTMLStripper::initToCollectURLsWithRange();
    // Even when disabled, the collecting mode must call back exactly once, with the input as text
    // and an empty list of links.
    int calls = 0;
    collecting.stringAndTagsWithHTMLStripped("<a href=\"u\">x</a>", [&](auto const& t, auto const& l) {
        ++calls;
        EXPECT_EQ(t, "<a href=\"u\">x</a>");
        EXPECT_EQ(l.size(), 0u);
    });
    EXPECT_EQ(calls, 1);
}

TEST(HTMLEntitiesTest, UnescapesTheKnownReferences)
{
    // Decimal references work with and without leading zeros, while the hexadecimal one, thorn and
    // the capital Y with diaeresis are left as they are. A non-breaking space becomes an ordinary
    // space. An escaped ampersand followed by "eacute;" ends as the accented letter, so ampersands
    // are replaced before letters are looked up.
    std::vector<std::pair<std::string, std::string>> const cases = {
        { "Caf&eacute; &amp; Bar", "Caf\xC3\xA9 & Bar" },
        { "a&nbsp;b", "a b" },
        { "&#39;&#039;&#x27;", "''&#x27;" },
        { "na&iuml;ve", "na\xC3\xAFve" },
        { "&#161;Hola!", "\xC2\xA1Hola!" },
        { "&amp;eacute;", "\xC3\xA9" },
        { "&#126;&#0126;&#032;", "~~ " },
        { "&#8220;q&#8221; &euro;5 &trade;",
            "\xE2\x80\x9Cq\xE2\x80\x9D \xE2\x82\xAC"
            "5 \xE2\x84\xA2" },
        { "&Eacute;&szlig;&thorn;&Yuml;", "\xC3\x89\xC3\x9F&thorn;&Yuml;" },
        { "no references", "no references" },
    };
    for (auto const& [in, out] : cases)
        EXPECT_EQ(stringByUnescapingHTMLEntities(in), out) << in;
    // Pins the table sizes, so an entry lost or added by mistake shows up even if no case above
    // uses it.
    EXPECT_EQ(htmlPunctuationEntities().size(), 68u);
    EXPECT_EQ(htmlLowerCaseLetterEntities().size(), 30u);
    EXPECT_EQ(htmlUpperCaseLetterEntities().size(), 30u);
}

}

namespace {

// After a failed parse the text is empty, so no link range may point into it.
TEST_F(HTMLStripperTest, FailedParseKeepsNoLinks)
{
    auto stripper = HVQHTMLStripper::initToCollectURLsWithRange();
    std::optional<std::string> text;
    core::Value links;
    // The anchor is complete before the unclosed element breaks the parse, so its link has already
    // been seen and has to be dropped again.
    stripper.stringAndTagsWithHTMLStripped(
        "<p><a href=\"http://a/\">chips</a><b>unclosed</p>", [&](auto const& t, auto const& l) {
            text = t;
            links = l;
        });
    // An empty string, not nullopt: the callback runs after a failed parse too.
    EXPECT_EQ(text, "");
    EXPECT_EQ(links.size(), 0u);
}

}
