/*
 * Pins down how an attributed string divides its text into runs, and how attribute values and
 * paragraph styles compare and limit their settings. Many of the tests change a string and compare
 * the picture made by runs() with an expected one, which checks splits, merges and contents at
 * once. A Range is a location and a length in UTF-16 units, while the picture prints a start and
 * an excluded end: Range { 2, 3 } shows as [2,5). After a change, neighbouring runs with equal
 * attributes are expected to be one run.
 */
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/FontRegistry.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace text;
using core::Range;

namespace {

// A compact picture of the runs: "[0,3){bold}[3,5){}" with the names of the
// attributes each run carries and the value of "tag" when it is a string.
std::string runs(AttributedString const& s)
{
    std::string out;
    s.enumerateAttributes(Range { 0, s.length() }, [&](Attributes const& attributes, Range range, bool&) {
        out += "[" + std::to_string(range.location) + "," + std::to_string(range.end()) + "){";
        bool first = true;
        // Names come in the dictionary's order, which the expected texts rely on: "bold" is
        // printed before "tag" although "tag" was set first.
        for (auto const& [name, value] : attributes) {
            out += (first ? "" : " ") + name;
            // Strings are tried before numbers, and a value that is neither, such as a font,
            // prints its name alone. Numbers lose their fraction here, so 0.5 would print as 0.
            if (auto const* text = value.string())
                out += "=" + *text;
            else if (auto number = value.number())
                out += "=" + std::to_string(static_cast<long long>(*number));
            first = false;
        }
        out += "}";
    });
    return out;
}

Attributes tag(std::string value) { return Attributes { { "tag", AttributeValue(std::move(value)) } }; }

}

TEST(AttributedString, InitialTextHasOneRun)
{
    AttributedString s(std::string_view("héllo"), tag("a"));
    // Length counts UTF-16 units, not bytes: é takes two bytes in UTF-8 but one unit, so six bytes
    // give 5.
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.utf8(), "héllo");
    EXPECT_EQ(runs(s), "[0,5){tag=a}");
    EXPECT_EQ(AttributedString().runCount(), 0u);
    // Attributes without any text make no run, because there is nothing for them to cover.
    EXPECT_EQ(runs(AttributedString(std::u16string(u""), tag("a"))), "");
}

TEST(AttributedString, AttributeChangesSplitAndMergeRuns)
{
    struct Step {
        char const* what;
        std::function<void(AttributedString&)> change;
        char const* expected;
    };
    // The steps run in order on one string, so each expected picture contains what the earlier
    // steps left behind. A step that is moved, added or removed can change the pictures of those
    // after it.
    std::vector<Step> const steps = {
        { "bold in the middle",
            [](auto& s) {
                // Covers the characters 2, 3 and 4, so the single run of ten is split at 2 and at
                // 5.
                s.addAttribute("bold", 1, Range { 2, 3 });
            },
            "[0,2){tag=a}[2,5){bold=1 tag=a}[5,10){tag=a}" },
        { "bold over the rest joins",
            [](auto& s) {
                // Starts where the bold run [2,5) ends. Both sides now carry equal attributes, so
                // they become one run, [2,10).
                s.addAttribute("bold", 1, Range { 5, 5 });
            },
            "[0,2){tag=a}[2,10){bold=1 tag=a}" },
        { "overwrite one attribute",
            [](auto& s) {
                // Ends inside the bold run [2,10) and splits it at 4. The border at 2 stays, since
                // only one side of it is bold.
                s.addAttribute("tag", "b", Range { 0, 4 });
            },
            "[0,2){tag=b}[2,4){bold=1 tag=b}[4,10){bold=1 tag=a}" },
        { "remove across runs",
            [](auto& s) {
                // Once bold is gone nothing tells [0,2) from [2,4), so they join; the border at 4
                // stays because the tags differ there.
                s.removeAttribute("bold", Range { 0, 10 });
            },
            "[0,4){tag=b}[4,10){tag=a}" },
        { "set replaces everything",
            [](auto& s) {
                // Gives the first four characters the same dictionary as the rest, which brings
                // the string back to a single run.
                s.setAttributes(tag("a"), Range { 0, 4 });
            },
            "[0,10){tag=a}" },
        { "add several",
            [](auto& s) {
                s.addAttributes(
                    Attributes { { "x", AttributeValue(2) }, { "tag", AttributeValue("c") } }, Range { 9, 1 });
            },
            "[0,9){tag=a}[9,10){tag=c x=2}" },
        { "empty range changes nothing",
            [](auto& s) {
                // An empty range in the middle of a run must not leave a split at 3.
                s.addAttribute("bold", 1, Range { 3, 0 });
            },
            "[0,9){tag=a}[9,10){tag=c x=2}" },
    };
    AttributedString s(std::string_view("0123456789"), tag("a"));
    for (auto const& step : steps) {
        step.change(s);
        EXPECT_EQ(runs(s), step.expected) << step.what;
    }
}

// Many ranges lit at once end as adding each in turn would leave them.
TEST(AttributedString, AttributeOverManyRangesMatchesOneAtATime)
{
    using Spans = std::vector<std::pair<Range, AttributeValue>>;
    struct Case {
        char const* what;
        Spans spans;
        char const* expected;
    };
    // The order of the spans matters only where they overlap. In the overlapping case x covers
    // [2,6) and then y covers [1,3), so y ends up on 1 and 2 and x keeps 3 to 5.
    std::vector<Case> const cases = {
        { "none", {}, "[0,3){tag=a}[3,6){bold=1 tag=a}[6,10){tag=b}" },
        { "inside one run and across two",
            { { Range { 1, 1 }, AttributeValue("x") }, { Range { 4, 4 }, AttributeValue("y") } },
            "[0,1){tag=a}[1,2){hi=x tag=a}[2,3){tag=a}[3,4){bold=1 tag=a}[4,6){bold=1 hi=y tag=a}[6,8){hi=y "
            "tag=b}[8,10){tag=b}" },
        { "touching with one value joins, the whole text",
            { { Range { 0, 3 }, AttributeValue("x") }, { Range { 3, 7 }, AttributeValue("x") } },
            "[0,3){hi=x tag=a}[3,6){bold=1 hi=x tag=a}[6,10){hi=x tag=b}" },
        { "empty ranges and one at the end",
            { { Range { 0, 0 }, AttributeValue("x") }, { Range { 2, 0 }, AttributeValue("x") },
                { Range { 9, 1 }, AttributeValue("z") } },
            "[0,3){tag=a}[3,6){bold=1 tag=a}[6,9){tag=b}[9,10){hi=z tag=b}" },
        { "overlapping: the later wins",
            { { Range { 2, 4 }, AttributeValue("x") }, { Range { 1, 2 }, AttributeValue("y") } },
            "[0,1){tag=a}[1,3){hi=y tag=a}[3,6){bold=1 hi=x tag=a}[6,10){tag=b}" },
        { "past the end: cut there", { { Range { 8, 5 }, AttributeValue("x") } },
            "[0,3){tag=a}[3,6){bold=1 tag=a}[6,8){tag=b}[8,10){hi=x tag=b}" },
    };
    // Each case starts from three runs: [0,3) with tag a, [3,6) with bold and tag a, and [6,10)
    // with tag b. The cases work on copies, so none sees the changes of another.
    AttributedString base(std::string_view("0123456789"), tag("a"));
    base.addAttribute("bold", 1, Range { 3, 3 });
    base.addAttribute("tag", "b", Range { 6, 4 });
    for (auto const& c : cases) {
        auto together = base;
        together.addAttribute("hi", c.spans);
        auto inTurn = base;
        for (auto const& [range, value] : c.spans)
            inTurn.addAttribute("hi", value, range);
        // The written picture fixes the right answer, and the two comparisons after it show that
        // both overloads reach it. The last one also covers what the picture leaves out, such as
        // the kind of a value.
        EXPECT_EQ(runs(together), c.expected) << c.what;
        EXPECT_EQ(runs(together), runs(inTurn)) << c.what;
        EXPECT_TRUE(together == inTurn) << c.what;
    }
    // Runs of one style lit with one value share the lit style.
    AttributedString many(std::string_view("a b c d"), tag("a"));
    many.addAttribute("hi", Spans { { Range { 0, 1 }, AttributeValue("x") }, { Range { 4, 1 }, AttributeValue("x") } });
    // Compares addresses, not contents: both lit runs must refer to the same dictionary although
    // unlit text lies between them.
    EXPECT_EQ(&many.attributes(0), &many.attributes(4));
}

TEST(AttributedString, EffectiveRangesAreMaximal)
{
    AttributedString s(std::string_view("0123456789"), tag("a"));
    s.addAttribute("bold", 1, Range { 2, 3 });
    // The link covers [4,8) and overlaps the bold [2,5) in one character. The runs are now [0,2),
    // [2,4), [4,5), [5,8) and [8,10), and the answers below follow from these borders.
    s.addAttribute("link", "x", Range { 4, 4 });

    Range range;
    // Index 3 is in the run [2,4). Bold goes on to 5, but the link begins at 4, so the whole
    // dictionary stays the same for two characters only.
    s.attributes(3, &range);
    EXPECT_EQ(range, (Range { 2, 2 }));
    // One attribute's range spans runs that differ in others.
    auto const* value = s.attribute("tag", 3, &range);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(*value->string(), "a");
    EXPECT_EQ(range, (Range { 0, 10 }));
    // Absence has a range too.
    EXPECT_EQ(s.attribute("link", 1, &range), nullptr);
    EXPECT_EQ(range, (Range { 0, 4 }));
    EXPECT_NE(s.attribute("link", 7, &range), nullptr);
    EXPECT_EQ(range, (Range { 4, 4 }));
    // A limit bounds the answer.
    s.attribute("tag", 3, &range, Range { 1, 5 });
    EXPECT_EQ(range, (Range { 1, 5 }));
    // Index 6 is in the run [5,8). The limit ends at 7 and cuts it there, which leaves { 5, 2 }.
    s.attributes(6, &range, Range { 0, 7 });
    EXPECT_EQ(range, (Range { 5, 2 }));
}

TEST(AttributedString, ReplacedTextTakesTheRightAttributes)
{
    struct Case {
        char const* what;
        Range range;
        char16_t const* text;
        char const* expectedText;
        char const* expectedRuns;
    };
    // Start: "aaBBcc" with runs a, B, c.
    Case const cases[] = {
        { "replace takes the first replaced character's", { 1, 2 }, u"xyz", "axyzBcc",
            "[0,4){tag=a}[4,5){tag=B}[5,7){tag=c}" },
        { "insert takes the character before", { 4, 0 }, u"x", "aaBBxcc", "[0,2){tag=a}[2,5){tag=B}[5,7){tag=c}" },
        { "insert at 0 takes the character after", { 0, 0 }, u"x", "xaaBBcc", "[0,3){tag=a}[3,5){tag=B}[5,7){tag=c}" },
        { "append takes the last character", { 6, 0 }, u"x", "aaBBccx", "[0,2){tag=a}[2,4){tag=B}[4,7){tag=c}" },
        { "delete merges equal neighbours", { 2, 2 }, u"", "aacc", "[0,2){tag=a}[2,4){tag=c}" },
        { "replace all", { 0, 6 }, u"new", "new", "[0,3){tag=a}" },
    };
    for (auto const& c : cases) {
        AttributedString s(std::string_view("aa"), tag("a"));
        s.append(AttributedString(std::string_view("BB"), tag("B")));
        s.append(AttributedString(std::string_view("cc"), tag("c")));
        // In the first case { 1, 2 } takes out one a and one B. The new "xyz" gets the tag of the
        // a at index 1, so it joins the a before it and the picture begins with [0,4){tag=a}.
        s.replaceCharacters(c.range, std::u16string_view(c.text));
        EXPECT_EQ(s.utf8(), c.expectedText) << c.what;
        EXPECT_EQ(runs(s), c.expectedRuns) << c.what;
    }

    AttributedString a(std::string_view("ab"), tag("a"));
    a.deleteCharacters(Range { 0, 2 });
    // With all the text deleted there is no character left to take attributes from, so the new
    // text has none: the old tag is not remembered.
    a.replaceCharacters(Range { 0, 0 }, std::string_view("fresh"));
    EXPECT_EQ(runs(a), "[0,5){}");
}

TEST(AttributedString, InsertedStringsKeepTheirAttributes)
{
    AttributedString s(std::string_view("hello world"), tag("body"));
    // An attributed string brings its own dictionary, here an empty one. It must not pick up
    // "body" from the character before, as plain text would, so the run is split around the space.
    s.insert(AttributedString(std::string_view(" "), {}), 5);
    EXPECT_EQ(runs(s), "[0,5){tag=body}[5,6){}[6,12){tag=body}");
    // The replacement carries the same attributes as both its neighbours, so three runs become
    // one.
    s.replaceCharacters(Range { 5, 1 }, AttributedString(std::string_view("-"), tag("body")));
    EXPECT_EQ(runs(s), "[0,12){tag=body}");
    EXPECT_EQ(s.utf8(), "hello- world");
    // Appending a string to itself.
    AttributedString twice(std::string_view("ab"), tag("a"));
    // Source and target are the same object, so the append has to use the text and runs as they
    // were before the call, although it is changing them.
    twice.append(twice);
    EXPECT_EQ(twice.utf8(), "abab");
    EXPECT_EQ(runs(twice), "[0,4){tag=a}");
}

TEST(AttributedString, RangesCountUtf16UnitsAroundEmoji)
{
    // "a😀b😀c": each emoji is two units, at 1-2 and 4-5.
    std::u16string text = u"a\U0001F600b\U0001F600c";
    // Guards the positions used in the cases. Counted in code points the text would have a length
    // of 5, and the ranges below would point at other characters.
    ASSERT_EQ(text.size(), 7u);
    struct Case {
        char const* what;
        std::function<void(AttributedString&)> change;
        std::u16string expectedText;
        char const* expectedRuns;
    };
    std::vector<Case> const cases = {
        { "bold the first emoji",
            [](auto& s) {
                s.addAttribute("bold", 1, Range { 1, 2 });
            },
            text, "[0,1){tag=t}[1,3){bold=1 tag=t}[3,7){tag=t}" },
        { "link from an emoji to the end",
            [](auto& s) {
                // The two units of the second emoji and the final c.
                s.addAttribute("link", "u", Range { 4, 3 });
            },
            text, "[0,4){tag=t}[4,7){link=u tag=t}" },
        { "replace an emoji by a letter",
            [](auto& s) {
                // Two units give way to one, so the text shrinks from seven units to six. The new
                // letter takes the emoji's tag and the string stays a single run.
                s.replaceCharacters(Range { 1, 2 }, std::u16string_view(u"x"));
            },
            u"axb\U0001F600c", "[0,6){tag=t}" },
        { "delete the second emoji",
            [](auto& s) {
                s.deleteCharacters(Range { 4, 2 });
            },
            u"a\U0001F600bc", "[0,5){tag=t}" },
        { "insert an emoji with its own attributes",
            [](auto& s) { s.insert(AttributedString(std::u16string(u"\U0001F680"), tag("e")), 3); },
            u"a\U0001F600\U0001F680b\U0001F600c", "[0,3){tag=t}[3,5){tag=e}[5,9){tag=t}" },
    };
    for (auto const& c : cases) {
        AttributedString s(text, tag("t"));
        c.change(s);
        EXPECT_EQ(s.string(), c.expectedText) << c.what;
        EXPECT_EQ(runs(s), c.expectedRuns) << c.what;
    }

    AttributedString s(text, tag("t"));
    s.addAttribute("bold", 1, Range { 4, 2 });
    // Takes the b at 3 and the emoji at 4 and 5. Positions in the piece count from 0 again, so the
    // bold run that began at 4 now covers [1,3).
    auto piece = s.attributedSubstring(Range { 3, 3 });
    EXPECT_EQ(piece.string(), u"b\U0001F600");
    EXPECT_EQ(runs(piece), "[0,1){tag=t}[1,3){bold=1 tag=t}");
}

TEST(AttributedString, RangesPastTheEndNeverCrash)
{
    AttributedString const original(std::string_view("abcdef"), tag("a"));
    struct Case {
        char const* what;
        std::function<void(AttributedString&)> change;
        char const* expectedText;
        char const* expectedRuns;
    };
    // Two rules apply: a change whose start lies past the end does nothing, and one that starts
    // inside the text but runs too far is cut at the end. A position equal to the length, here 6,
    // still counts as valid for an insertion.
    std::vector<Case> const cases = {
        { "add past the end is ignored",
            [](auto& s) {
                s.addAttribute("b", 1, Range { 7, 2 });
            },
            "abcdef", "[0,6){tag=a}" },
        { "add running past the end is cut",
            [](auto& s) {
                s.addAttribute("b", 1, Range { 4, 100 });
            },
            "abcdef", "[0,4){tag=a}[4,6){b=1 tag=a}" },
        { "huge length",
            [](auto& s) {
                // In unsigned arithmetic 2 + SIZE_MAX wraps round to 1, which lies before the
                // start. The range therefore has to be cut by the length that remains, 4, and not
                // by comparing a computed end.
                s.removeAttribute("tag", Range { 2, SIZE_MAX });
            },
            "abcdef", "[0,2){tag=a}[2,6){}" },
        { "not-found location",
            [](auto& s) {
                s.deleteCharacters(Range { core::NotFound, 0 });
            },
            "abcdef", "[0,6){tag=a}" },
        { "delete running past the end",
            [](auto& s) {
                s.deleteCharacters(Range { 3, 10 });
            },
            "abc", "[0,3){tag=a}" },
        { "replace past the end",
            [](auto& s) {
                s.replaceCharacters(Range { 9, 1 }, std::string_view("x"));
            },
            "abcdef", "[0,6){tag=a}" },
        { "insert at the end is fine", [](auto& s) { s.insert(AttributedString(std::string_view("x"), {}), 6); },
            "abcdefx", "[0,6){tag=a}[6,7){}" },
        { "insert past the end", [](auto& s) { s.insert(AttributedString(std::string_view("x"), {}), 8); }, "abcdef",
            "[0,6){tag=a}" },
        { "set past the end",
            [](auto& s) {
                s.setAttributes({}, Range { SIZE_MAX, SIZE_MAX });
            },
            "abcdef", "[0,6){tag=a}" },
    };
    for (auto const& c : cases) {
        AttributedString s = original;
        c.change(s);
        EXPECT_EQ(s.utf8(), c.expectedText) << c.what;
        EXPECT_EQ(runs(s), c.expectedRuns) << c.what;
    }

    // Begins with numbers that cannot be an answer for six characters, so the check shows that the
    // range is written even when no character is there: index 6 gives the empty range { 6, 0 }.
    Range range { 99, 99 };
    EXPECT_TRUE(original.attributes(6, &range).empty());
    EXPECT_EQ(range, (Range { 6, 0 }));
    EXPECT_EQ(original.attribute("tag", SIZE_MAX, &range), nullptr);
    EXPECT_EQ(original.attributedSubstring(Range { 7, 1 }).length(), 0u);
    EXPECT_EQ(original.attributedSubstring(Range { 4, 9 }).utf8(), "ef");
    int visits = 0;
    // There is no visit at all here, not even one with a null value to report that the attribute
    // is missing.
    original.enumerateAttribute("tag", Range { 10, 1 }, [&](AttributeValue const*, Range, bool&) { ++visits; });
    EXPECT_EQ(visits, 0);
    // The attributes are returned by reference, so an empty string too needs an empty dictionary
    // to refer to.
    EXPECT_TRUE(AttributedString().attributes(0).empty());
}

TEST(AttributedString, EnumerateAttributeMergesRunsOfEqualValue)
{
    AttributedString s(std::string_view("0123456789"), tag("a"));
    s.addAttribute("bold", 1, Range { 2, 2 });
    s.addAttribute("bold", 1, Range { 6, 2 });
    // Changes the tag at 7, in the middle of the second bold stretch, and so splits that run.
    // Enumerating "bold" must still report { 6, 2 } as one piece.
    s.addAttribute("tag", "b", Range { 7, 3 });

    std::vector<std::pair<Range, bool>> seen;
    // The range covers [1,9), so the first and the last piece are cut to one character each.
    // Stretches without the attribute are visited as well, with a null value.
    s.enumerateAttribute("bold", Range { 1, 8 }, [&](AttributeValue const* value, Range range, bool&) {
        seen.push_back({ range, value != nullptr });
    });
    std::vector<std::pair<Range, bool>> const expected
        = { { { 1, 1 }, false }, { { 2, 2 }, true }, { { 4, 2 }, false }, { { 6, 2 }, true }, { { 8, 1 }, false } };
    EXPECT_EQ(seen, expected);

    int visits = 0;
    s.enumerateAttribute("bold", Range { 0, 10 }, [&](AttributeValue const*, Range, bool& stop) {
        ++visits;
        // Set during the second visit and obeyed once the callback returns, so a third visit never
        // comes.
        stop = visits == 2;
    });
    EXPECT_EQ(visits, 2);
}

TEST(AttributedString, ValuesCompareByKind)
{
    // The font has to be registered before it can be looked up by name; the test resets the
    // registry at its end.
    ASSERT_TRUE(FontRegistry::shared().registerFontFile(HVQ_FIXTURES_DIR "/fonts/HVQTestBox.ttf").ok());
    auto font = Font::named("HVQTestBox-Regular", 12);
    ASSERT_NE(font, nullptr);
    // A different object of the same name and size is the same font.
    auto copy = std::make_shared<Font>(font->faceHandle(), font->fontName(), font->familyName(), 12);
    EXPECT_EQ(AttributeValue(font), AttributeValue(copy));
    EXPECT_NE(AttributeValue(font), AttributeValue(font->fontWithSize(13)));

    ParagraphStyle style;
    style.setHeadIndent(32);
    ParagraphStyle same = style;
    EXPECT_EQ(AttributeValue(style), AttributeValue(same));
    same.setLineSpacing(-0.8);
    EXPECT_NE(AttributeValue(style), AttributeValue(same));

    auto attachment = std::make_shared<TextAttachment>();
    EXPECT_EQ(AttributeValue(attachment), AttributeValue(attachment));
    // Attachments are compared as objects: two that are built alike are still different, unlike
    // the fonts and paragraph styles above, which compare by what they hold.
    EXPECT_NE(AttributeValue(attachment), AttributeValue(std::make_shared<TextAttachment>()));

    EXPECT_EQ(AttributeValue(gfx::Color::white(0.4)), AttributeValue(gfx::Color::white(0.4)));
    EXPECT_NE(AttributeValue(1), AttributeValue(1.0)); // an integer is not a real
    // An integer can still be read as a number, although it does not equal the real value 1.0.
    EXPECT_EQ(AttributeValue(1).number(), 1.0);
    EXPECT_EQ(AttributeValue(-1).integer(), -1);
    EXPECT_NE(AttributeValue("1"), AttributeValue(1));
    auto url = core::URL::parse("http://example.com/a");
    ASSERT_TRUE(url.has_value());
    // Both a URL and a plain string can serve as a link, while a number gives no link at all.
    EXPECT_EQ(AttributeValue(*url).linkString(), "http://example.com/a");
    EXPECT_EQ(AttributeValue("http://x").linkString(), "http://x");
    EXPECT_FALSE(AttributeValue(3).linkString().has_value());
    EXPECT_EQ(AttributeValue(UnderlineStyle::None).integer(), 0);

    // Equal values from separate objects still merge runs.
    AttributedString s(std::string_view("abcd"), Attributes { { std::string(attr::Font), AttributeValue(font) } });
    s.addAttribute(attr::Font, copy, Range { 2, 2 });
    EXPECT_EQ(s.runCount(), 1u);
    s.addAttribute(attr::ParagraphStyle, style, Range { 0, 2 });
    // The call before gave a style to the first half only and so made two runs. An equal style in
    // a separate object on the second half brings them back to one.
    s.addAttribute(attr::ParagraphStyle, ParagraphStyle(style), Range { 2, 2 });
    EXPECT_EQ(s.runCount(), 1u);
    FontRegistry::resetForTesting();
}

TEST(AttributedString, EqualityComparesTextAndAttributes)
{
    AttributedString a(std::string_view("abc"), tag("x"));
    AttributedString b(std::string_view("ab"), tag("x"));
    EXPECT_FALSE(a == b);
    // Now b has the same text and tags as a, but put together from two pieces. Equality must not
    // depend on how a string was built.
    b.append(AttributedString(std::string_view("c"), tag("x")));
    EXPECT_TRUE(a == b);
    // The text is still the same; an extra attribute on one character is enough to make the
    // strings unequal.
    b.addAttribute("k", 0.5, Range { 1, 1 });
    EXPECT_FALSE(a == b);
}

TEST(AttributedString, SharedDictionariesStayOneRun)
{
    auto shared = std::make_shared<Attributes const>(tag("a"));
    auto s = AttributedString::sharing("ab", shared);
    s.append(AttributedString::sharing("cd", shared));
    s.append(AttributedString(std::string_view("ef"), tag("b")));
    EXPECT_EQ(runs(s), "[0,4){tag=a}[4,6){tag=b}");
    // The string refers to the very dictionary it was given, not to a copy, and still does after
    // two appends.
    EXPECT_EQ(&s.attributes(0), shared.get());
    // Content decides here: the string on the right has a dictionary of its own and is equal all
    // the same.
    EXPECT_TRUE(s.attributedSubstring(Range { 0, 4 }) == AttributedString(std::string_view("abcd"), tag("a")));
    // A null dictionary counts as an empty one, so the text still forms a run.
    EXPECT_EQ(runs(AttributedString::sharing("xy", nullptr)), "[0,2){}");
    EXPECT_EQ(AttributedString::sharing("", shared).runCount(), 0u);
}

TEST(AttributedString, AttachmentCharacter)
{
    auto attachment = std::make_shared<TextAttachment>(core::Data { 1, 2, 3 }, "public.png");
    attachment->setBounds({ 0, -2, 20, 10 });
    AttributedString s(std::string_view("end"), tag("body"));
    s.append(AttributedString(std::string_view(" "), {}));
    // An attachment stands in the text as one character, U+FFFC, and hangs on it as an attribute.
    // Three letters, a space and this character give the length 5, with the attachment at index 4.
    s.append(AttributedString::withAttachment(attachment));
    EXPECT_EQ(s.length(), 5u);
    EXPECT_EQ(s.string()[4], u'\uFFFC');
    auto const* value = s.attribute(attr::Attachment, 4);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->attachment(), attachment);
    EXPECT_EQ(value->attachment()->bounds().width, 20);
    EXPECT_EQ(value->attachment()->fileType(), "public.png");
    EXPECT_EQ(s.attribute(attr::Attachment, 3), nullptr);
}

TEST(ParagraphStyle, DefaultsAndClamps)
{
    ParagraphStyle const& d = ParagraphStyle::defaultStyle();
    EXPECT_EQ(d.alignment(), TextAlignment::Natural);
    EXPECT_EQ(d.lineBreakMode(), LineBreakMode::WordWrapping);
    EXPECT_EQ(d.lineSpacing(), 0);
    ASSERT_EQ(d.tabStops().size(), 12u);
    EXPECT_EQ(d.tabStops()[0].location, 28);
    // The stops lie 28 apart, so the twelfth is at 12 * 28 = 336.
    EXPECT_EQ(d.tabStops()[11].location, 336);
    // Fixes the number behind the name, so a mode inserted before it in the enumeration would be
    // noticed here.
    EXPECT_EQ(static_cast<int>(LineBreakMode::TruncatingTail), 4);

    ParagraphStyle s;
    s.setLineSpacing(-2.8); // kept as given
    // The two paragraph spacings and the maximum line height are raised to 0 when negative, and a
    // hyphenation factor of 3 comes back as 1. The line spacing and the tail indent have to keep
    // their sign, so one clamp for all the setters would be wrong.
    s.setParagraphSpacingBefore(-5);
    s.setParagraphSpacing(-1);
    s.setTailIndent(-16);
    s.setHyphenationFactor(3);
    s.setMaximumLineHeight(-1);
    EXPECT_DOUBLE_EQ(s.lineSpacing(), -2.8);
    EXPECT_EQ(s.paragraphSpacingBefore(), 0);
    EXPECT_EQ(s.paragraphSpacing(), 0);
    EXPECT_EQ(s.tailIndent(), -16);
    EXPECT_EQ(s.hyphenationFactor(), 1.0f);
    EXPECT_EQ(s.maximumLineHeight(), 0);
    EXPECT_FALSE(s == d);
}

TEST(ParagraphStyle, TabStopsCompareByValue)
{
    ParagraphStyle const& d = ParagraphStyle::defaultStyle();
    ParagraphStyle own;
    own.setTabStops({ { TextAlignment::Left, 20 } });
    EXPECT_EQ(own.tabStops(), (std::vector<TextTab> { { TextAlignment::Left, 20 } }));
    EXPECT_FALSE(own == d);
    // The copy has to carry the stops set on the original, a single one, and not go back to the
    // twelve defaults.
    ParagraphStyle copy = own;
    EXPECT_TRUE(copy == own);
    EXPECT_EQ(copy.tabStops().size(), 1u);

    // Set back to the default stops, or to none, as a value.
    own.setTabStops(d.tabStops());
    EXPECT_TRUE(own == d);
    // An empty list is a setting of its own: it means no stops and must not be taken as a request
    // for the defaults.
    own.setTabStops({});
    EXPECT_TRUE(own.tabStops().empty());
    EXPECT_FALSE(own == d);
}

TEST(ParagraphStyle, CoreTextAlignmentNumbers)
{
    struct Case {
        int platform;
        ct::TextAlignment expected;
    };
    // The numbers 0 to 4 each have their own alignment; those outside, such as 7 and -1, fall back
    // to Left.
    Case const cases[] = {
        { 0, ct::TextAlignment::Left },
        { 1, ct::TextAlignment::Center },
        { 2, ct::TextAlignment::Right },
        { 3, ct::TextAlignment::Justified },
        { 4, ct::TextAlignment::Natural },
        { 7, ct::TextAlignment::Left },
        { -1, ct::TextAlignment::Left },
    };
    for (auto const& c : cases)
        EXPECT_EQ(ct::textAlignmentFrom(c.platform), c.expected) << c.platform;
    // Core Text numbers right as 1 and center as 2, while the platform numbers in the table above
    // have center as 1 and right as 2. A plain cast would swap the two, so the conversion has to
    // go by meaning.
    EXPECT_EQ(static_cast<int>(ct::textAlignmentFrom(TextAlignment::Center)), 2);
    EXPECT_EQ(static_cast<int>(ct::textAlignmentFrom(TextAlignment::Right)), 1);
}
