/*
 * Feeds short markup strings to the streaming parser and to the tree-building document and
 * compares what comes out with expected lists. The parser pushes its findings into a delegate that
 * flattens each callback into one string, so that a parse can be checked with a single vector
 * comparison. The same table runs the strict and the recovering syntax, which differ in what they
 * reject and in the html and body elements that the recovering one adds. The remaining tests cover
 * entities that name a file, very deep nesting, stopping from inside a callback, and walking the
 * finished tree.
 */
#include "platform/core/XMLParser.h"
#include "platform/core/HTMLDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes every event as a line, so a whole parse compares as one list.
class Recorder : public core::XMLParserDelegate {
public:
    // The attributes arrive in a std::map, so they are written in key order, whatever their order
    // in the markup.
    void didStartElement(
        core::XMLParser&, std::string const& name, std::map<std::string, std::string> const& attributes) override
    {
        std::string line = "<" + name;
        for (auto const& [key, value] : attributes)
            line += " " + key + "=" + value;
        events.push_back(line + ">");
    }
    void foundCharacters(core::XMLParser&, std::string_view text) override
    {
        // A parser may hand over one run of text in several calls, for instance around an entity.
        // A further piece goes in just before the closing quote, so "'x'" followed by "&" becomes
        // "'x&'", and the expected lists need not know how the text was cut. Element lines start
        // with "<" and are not mistaken for text.
        if (!events.empty() && events.back().starts_with("'"))
            events.back().insert(events.back().size() - 1, text);
        else
            events.push_back("'" + std::string(text) + "'");
    }
    void didEndElement(core::XMLParser&, std::string const& name) override { events.push_back("</" + name + ">"); }
    void parseErrorOccurred(core::XMLParser&, core::Error const&) override { ++errors; }

    std::vector<std::string> events;
    int errors = 0;
};

// One parse and its outcome. The succeeds flag decides three checks at once: the return value, the
// number of error callbacks and whether an error is stored.
struct Case {
    char const* input;
    core::XMLParser::Syntax syntax;
    bool succeeds;
    std::vector<std::string> events;
};

TEST(XMLParserTest, ReportsEventsInDocumentOrder)
{
    using S = core::XMLParser::Syntax;
    // The \xE2\x80\x99 bytes are U+2019 in UTF-8 and \xC2\xA0 is the no-break space. That second
    // literal is split before the b, since a hex escape takes every hex digit after it and would
    // swallow the letter. The script row expects the tags without their text, and the upper-case P
    // reported in lower case.
    std::vector<Case> const cases = {
        { "<p a=\"1&amp;2\">x&amp;y<b>z</b></p>", S::Xml, true,
            { "<p a=1&2>", "'x&y'", "<b>", "'z'", "</b>", "</p>" } },
        { "<p>&#8217;</p>", S::Xml, true, { "<p>", "'\xE2\x80\x99'", "</p>" } },
        // Only the XML entities: the first error ends the events.
        { "<p>a&nbsp;b</p>", S::Xml, false, { "<p>", "'a'" } },
        { "<p>One</p><p>Two</p>", S::Xml, false, { "<p>", "'One'", "</p>" } },
        { "<p>a & b</p>", S::Xml, false, { "<p>", "'a '" } },
        { "", S::Xml, false, {} },
        // The recovering reader takes HTML entities, a stray "&" and two top-level elements.
        { "<p>a&nbsp;b</p>", S::Html, true,
            { "<html>", "<body>", "<p>",
                "'a\xC2\xA0"
                "b'",
                "</p>", "</body>", "</html>" } },
        { "<p>a & b</p><p>c</p>", S::Html, true,
            { "<html>", "<body>", "<p>", "'a & b'", "</p>", "<p>", "'c'", "</p>", "</body>", "</html>" } },
        { "<P>x<script>y</script></P>", S::Html, true,
            { "<html>", "<body>", "<p>", "'x'", "<script>", "</script>", "</p>", "</body>", "</html>" } },
    };
    for (auto const& c : cases) {
        // A new recorder for each case keeps events and errors from carrying over. The test holds
        // its own pointer because it reads both after the parse.
        auto recorder = std::make_shared<Recorder>();
        core::XMLParser parser(c.input, c.syntax);
        parser.setDelegate(recorder);
        EXPECT_EQ(parser.parse(), c.succeeds) << c.input;
        EXPECT_EQ(recorder->events, c.events) << c.input;
        // A failed parse must report its error exactly once, and a successful one not at all.
        EXPECT_EQ(recorder->errors, c.succeeds ? 0 : 1) << c.input;
        EXPECT_EQ(parser.parserError().has_value(), !c.succeeds) << c.input;
    }
}

TEST(XMLParserTest, ReadsNoExternalEntitiesAndSurvivesDeepNesting)
{
    auto recorder = std::make_shared<Recorder>();
    core::XMLParser external(
        "<!DOCTYPE p [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><p>&e;</p>", core::XMLParser::Syntax::Xml);
    external.setDelegate(recorder);
    // The result is not checked, since refusing the document and skipping the entity are both
    // acceptable. What counts is that no event holds "root", a name found in the usual passwd
    // file.
    external.parse();
    for (auto const& e : recorder->events)
        EXPECT_EQ(e.find("root"), std::string::npos);

    // A hundred thousand open tags with no end tag: a reader that recursed once per level could
    // run out of stack here.
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<b>";
    for (auto syntax : { core::XMLParser::Syntax::Xml, core::XMLParser::Syntax::Html }) {
        core::XMLParser parser(deep, syntax);
        auto r = std::make_shared<Recorder>();
        parser.setDelegate(r);
        parser.parse(); // must return, whatever it decides
    }
}

TEST(XMLParserTest, AbortStopsTheEvents)
{
    // Records the element first and aborts second, so "<b>" is still in the list. After that
    // neither the text inside b nor any end tag may arrive, and parse() reports failure.
    struct Stopper : Recorder {
        void didStartElement(core::XMLParser& parser, std::string const& name,
            std::map<std::string, std::string> const& attributes) override
        {
            Recorder::didStartElement(parser, name, attributes);
            if (name == "b")
                parser.abortParsing();
        }
    };
    auto stopper = std::make_shared<Stopper>();
    core::XMLParser parser("<p>a<b>b</b>c</p>");
    parser.setDelegate(stopper);
    EXPECT_FALSE(parser.parse());
    EXPECT_EQ(stopper->events, (std::vector<std::string> { "<p>", "'a'", "<b>" }));
}

TEST(HTMLDocumentTest, BuildsATreeFromAnyFragment)
{
    // The second paragraph is left unclosed, and the tree must still hold it as a sibling of the
    // first.
    auto document = core::HTMLDocument::parse("<p class=\"c\">Caption &amp; <b>credit</b></p><p>two");
    ASSERT_TRUE(document);
    auto body = document->body();
    ASSERT_TRUE(body);
    auto paragraphs = body->children();
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(paragraphs[0].name(), "p");
    EXPECT_EQ(paragraphs[0].attribute("class"), "c");
    EXPECT_EQ(paragraphs[0].attribute("id"), std::nullopt);
    auto inner = paragraphs[0].children();
    // The text before the b element is a node of its own. Its entity is decoded and its trailing
    // space is kept.
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_TRUE(inner[0].isText());
    EXPECT_EQ(inner[0].content(), "Caption & ");
    EXPECT_EQ(inner[1].name(), "b");
    EXPECT_EQ(inner[1].previousSibling(), inner[0]);
    EXPECT_EQ(paragraphs[1].content(), "two");
    // The first child has no previous sibling, and the result then tests as false.
    EXPECT_FALSE(inner[0].previousSibling());

    // Empty input still gives a document, but one without a body, so callers have to check both.
    auto empty = core::HTMLDocument::parse("");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->body());
}

}
