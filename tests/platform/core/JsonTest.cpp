/*
 * Runs the JSON reader and writer end to end through Json::parse, Json::write and
 * Json::isValidJSONObject, and looks at the results as core::Value trees. Many tests walk a table
 * of Case rows and stream the row's text into the assertion, so a failure names the input that
 * caused it. Some tests keep parts of a parsed document after the document itself is dropped, or
 * hand them to other threads, to pin down who keeps the storage alive. The number tests at the end
 * put one number in several surroundings and fetch it back by a matching index. One test changes
 * simdjson's process-wide active kernel and puts it back, so the tests need no particular order.
 */
#include "platform/core/Json.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using core::Json;
using core::Value;

namespace {

// A refused text records a failure but does not stop the test: the caller goes on with a null
// Value. A caller about to index into entries should therefore ASSERT the size first, as the
// duplicate-key test does.
Value parsed(std::string_view text)
{
    auto result = Json::parse(text);
    EXPECT_TRUE(result.ok()) << text << ": "
                             << (result.ok() ? ""
                                             : result.error().userInfo()["NSDebugDescription"].asString()->c_str());
    return result.ok() ? result.value() : Value();
}

// Checks that the error carries Json's own domain and code, then returns the byte offset stored
// under Json::errorIndexKey. A text that parses gives -1, an offset no caller expects, so the
// caller's comparison fails as well.
std::int64_t errorOffset(std::string_view text)
{
    auto result = Json::parse(text);
    EXPECT_FALSE(result.ok()) << text;
    if (result.ok())
        return -1;
    EXPECT_EQ(result.error().domain(), Json::errorDomain);
    EXPECT_EQ(result.error().code(), Json::errorCode);
    return result.error().userInfo()[Json::errorIndexKey].integerValue();
}

}

TEST(JsonTest, ReadsEveryKindOfValue)
{
    Value v = parsed(R"({"s":"text","i":-42,"r":2.5,"t":true,"f":false,"n":null,"a":[1,[2]],"d":{"k":"v"}})");
    EXPECT_EQ(*v["s"].asString(), "text");
    EXPECT_TRUE(v["i"].isInteger());
    EXPECT_EQ(v["i"].integerValue(), -42);
    EXPECT_TRUE(v["r"].isReal());
    EXPECT_EQ(v["r"].doubleValue(), 2.5);
    EXPECT_TRUE(v["t"].isBoolean());
    // A boolean also counts as a number, and true equals the integer 1. Equality therefore cannot
    // tell the two apart; isBoolean can.
    EXPECT_TRUE(v["t"].isNumber());
    EXPECT_EQ(v["t"], Value(1));
    EXPECT_TRUE(v["f"].isBoolean());
    EXPECT_EQ(v["f"].integerValue(), 0);
    EXPECT_TRUE(v["n"].isNull());
    // A null member stays in the dictionary under its key instead of being dropped.
    EXPECT_TRUE(v.asDictionary()->contains("n"));
    EXPECT_EQ(v["a"][1][0], Value(2));
    EXPECT_EQ(*v["d"]["k"].asString(), "v");
}

TEST(JsonTest, AcceptsScalarsAtTheTopLevel)
{
    // A document need not be an array or object. The rows also put spaces, tabs, carriage returns
    // and newlines around the value, and a UTF-8 byte order mark in front of one, none of which
    // may change what is read.
    struct Case {
        char const* text;
        Value expected;
    } cases[] = {
        { "\"x\"", Value("x") },
        { " 12 ", Value(12) },
        { "-0.5", Value(-0.5) },
        { "true", Value(true) },
        { "null", Value() },
        { "false  ", Value(false) },
        { "true\r\r\t", Value(true) },
        { " null \n", Value() },
        { "\xEF\xBB\xBF[1]", Value::array({ 1 }) },
    };
    for (auto const& c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
    // Value(true) equals Value(1), so the loop above would pass even if true came back as an
    // integer. The kind needs its own check.
    EXPECT_TRUE(parsed("true").isBoolean());
}

// A repeated key overwrites the value in the slot its first use took. {"a":1,"b":2,"a":3} gives
// two entries: a with 3, then b with 2.
TEST(JsonTest, DuplicateKeysKeepTheFirstPlaceAndTheLastValue)
{
    Value v = parsed(R"({"a":1,"b":2,"a":3})");
    // ASSERT rather than EXPECT, because the next line indexes into the entries and must not run
    // on an empty result.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v.asDictionary()->entries()[0].first, "a");
    EXPECT_EQ(v["a"], Value(3));
    // The same beside a big integer.
    Value w = parsed(R"({"a":1,"b":123456789012345678901234567890,"a":3})");
    EXPECT_EQ(w.asDictionary()->entries()[0].first, "a");
    EXPECT_EQ(w["a"], Value(3));
}

TEST(JsonTest, NumbersKeepTheirKindAndRange)
{
    // A number without fraction or exponent is an integer as long as it fits in 64 signed bits:
    // 9223372036854775807 is one, 9223372036854775808 becomes a real. A fraction or exponent makes
    // a real even of a whole number, so 1.0 and 1e2 are not integers.
    struct Case {
        char const* text;
        bool integer;
        double value;
    } cases[] = {
        { "0", true, 0 },
        { "-7", true, -7 },
        { "999999999999999999", true, 999999999999999999.0 },
        { "-999999999999999999", true, -999999999999999999.0 },
        { "1234567890123456789", true, 1234567890123456789.0 },
        { "9223372036854775807", true, 9223372036854775807.0 },
        { "-9223372036854775808", true, -9223372036854775808.0 },
        { "9223372036854775808", false, 9223372036854775808.0 },
        { "18446744073709551615", false, 18446744073709551615.0 },
        { "18446744073709551616", false, 18446744073709551616.0 },
        { "123456789012345678901234567890", false, 1.2345678901234568e29 },
        { "-123456789012345678901234567890", false, -1.2345678901234568e29 },
        { "1.0", false, 1 },
        { "1e2", false, 100 },
        { "-2.5E-3", false, -0.0025 },
    };
    for (auto const& c : cases) {
        Value v = parsed(c.text);
        EXPECT_EQ(v.isInteger(), c.integer) << c.text;
        EXPECT_EQ(v.doubleValue(), c.value) << c.text;
    }
    // The table compares doubles, and near 2^63 neighbouring integers round to the same double.
    // The largest integer is compared once more as an integer, where being off by one would show.
    EXPECT_EQ(parsed("9223372036854775807").integerValue(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(parsed("[123456789012345678901234567890]")[0].doubleValue(), 1.2345678901234568e29);
    // Inside containers, where a token runs to the next structural character.
    Value list = parsed("[-12 , 7\n,999999999999999999,1234567890123456789, 0.5 ]");
    ASSERT_EQ(list.asArray()->size(), 5u);
    EXPECT_EQ(list[0].integerValue(), -12);
    EXPECT_EQ(list[1].integerValue(), 7);
    EXPECT_EQ(list[2].integerValue(), 999999999999999999);
    EXPECT_EQ(list[3].integerValue(), 1234567890123456789);
    EXPECT_FALSE(list[4].isInteger());
    // Leading zeros, a lone minus sign, trailing letters and a second value without a comma are
    // refused inside containers too.
    for (char const* bad : { "[01]", "[-]", "[1x]", "[-01]", "{\"a\":1 2}" })
        EXPECT_FALSE(core::Json::parse(bad).ok()) << bad;
}

TEST(JsonTest, DecodesEscapesAndUnicode)
{
    // In the raw strings the backslashes reach the parser, so its own decoding is tested; the
    // plain string holds UTF-8 bytes that must pass through unchanged. A surrogate pair joins into
    // one character: d83d and de00 give 0x10000 + (0x3d << 10) + 0x200 = 0x1F600.
    struct Case {
        char const* text;
        char const* expected;
    } cases[] = {
        { R"("a\"b\\c\/d")", "a\"b\\c/d" },
        { R"("\b\f\n\r\t")", "\b\f\n\r\t" },
        { R"("\u00e9\u2019")", "\u00e9\u2019" },
        { R"("\ud83d\ude00")", "\U0001F600" },
        { "\"caf\u00e9 \U0001F600\"", "caf\u00e9 \U0001F600" },
        { R"("\u0000")", "" },
    };
    for (auto const& c : cases) {
        // The table holds C strings, which end at the first zero byte, so the row for the escaped
        // NUL can only say "". The expected text is replaced by a string of one zero byte here,
        // and comparing as string_view takes its length into account.
        std::string expected = c.expected;
        if (std::string_view(c.text) == R"("\u0000")")
            expected = std::string(1, '\0');
        EXPECT_EQ(std::string_view(*parsed(c.text).asString()), expected) << c.text;
    }
}

TEST(JsonTest, ErrorsNameTheByteOffset)
{
    // The offset depends on the kind of fault. An unclosed array points at the end of the text
    // ("[1,2" gives 4), an unclosed string at its opening quote, a bad escape at its backslash,
    // and a malformed or overflowing number at its first byte ("[01]" gives 1). A stray byte after
    // a complete token is named itself, so "[12x]" gives 3. Offsets count the byte order mark: in
    // the row that starts with one, the mark takes bytes 0 to 2 and the misplaced bracket is byte
    // 6.
    struct Case {
        std::string text;
        std::int64_t offset;
    } cases[] = {
        { "", 0 },
        { "   ", 3 },
        { "[1,2", 4 },
        { "[1 2]", 3 },
        { "{\"a\" 1}", 5 },
        { "{\"a\":1,}", 7 },
        { "[1] 2", 4 },
        { "\"abc", 0 },
        { "[01]", 1 },
        { "[-]", 1 },
        { "[1.]", 1 },
        { "tru", 0 },
        { "[\"a\xff\"]", 3 },
        { "[\"\xc3\"]", 2 },
        { "[\"\xed\xa0\x80\"]", 2 },
        { "\"\x01\"", 1 },
        { R"("\x")", 1 },
        { R"("\ud800")", 1 },
        { R"("\udc00")", 1 },
        { R"("\u12")", 1 },
        { "1e400", 0 },
        { "\xEF\xBB\xBF[1,]", 6 },
        // The first fault wherever a later one is, as a reader from the
        // start meets them.
        { "[1 2, \"\xff\"]", 3 },
        { "[x, \"open", 1 },
        { "1,2", 1 },
        { " true x", 6 },
        { "\"s\\u00", 2 },
        { "\"str\\", 0 },
        { "[12x]", 3 },
        { "[1e400x]", 1 },
        { "[1,1e400", 3 },
        { "false1", 5 },
        { " null0", 5 },
    };
    for (auto const& c : cases)
        EXPECT_EQ(errorOffset(c.text), c.offset) << c.text;
}

// Malformed documents that a reader walking only what it is asked for
// could take: each is refused, short and as an item of a long top array,
// and so is text after a long document.
TEST(JsonTest, MalformedDocumentsAreRefusedWhereverTheFaultIs)
{
    // Each entry is broken in its own right: brackets that do not match, misspelt literals,
    // missing or doubled commas and colons, a bad escape, a key that is no string, and text after
    // the end.
    std::string const faults[] = { "{\"a\":1}}", "[[]", "[1]]", "{\"a\":[1}", "[nul]", "[truex]", "{\"a\":1,\"b\"}",
        "{\"a\":1 \"b\":2}", "[1,,2]", "{,}", "[\"a\" \"b\"]", "{\"a\":}", "[\"\\q\"]", "{1:2}", "[1]x" };
    std::string item = R"({"id":1,"name":"an item of a long feed","tags":["a","b"],"score":1.5})";
    std::string prefix = "{\"assets\":[";
    // Valid items fill the array to at least 300 KiB before the fault, so a reader has to get
    // through a long stretch of good input first.
    while (prefix.size() < 300 * 1024)
        prefix += item + ",";
    for (auto const& fault : faults) {
        EXPECT_FALSE(Json::parse(fault).ok()) << fault;
        // The fault is followed by a good item and proper closing brackets, which leaves the fault
        // itself as the one reason to refuse the text.
        std::string inside = prefix + fault + "," + item + "]}";
        auto result = Json::parse(inside);
        ASSERT_FALSE(result.ok()) << fault;
        // Just a lower bound, since each fault is noticed at a different byte. An offset below
        // prefix.size() would blame one of the valid items.
        EXPECT_GE(
            result.error().userInfo()[Json::errorIndexKey].integerValue(), static_cast<std::int64_t>(prefix.size()))
            << fault;
    }
    std::string whole = prefix + item + "]}";
    // Counts the items from lengths. The opening {"assets":[ takes 11 bytes, each item in the
    // prefix takes its own size plus a comma, and the last item, which has no comma, adds the
    // final 1.
    EXPECT_EQ(parsed(whole)["assets"].size(), (prefix.size() - 11) / (item.size() + 1) + 1);
    // The extra bracket is the first byte after the complete document, so its offset equals the
    // document's length.
    EXPECT_EQ(errorOffset(whole + "]"), static_cast<std::int64_t>(whole.size()));
}

TEST(JsonTest, DeepNestingIsRefusedCleanly)
{
    // Openers without closers: the parser has to come back with an error instead of running out of
    // stack.
    for (char open : { '[', '{' }) {
        std::string deep(100000, open);
        auto result = Json::parse(deep);
        EXPECT_FALSE(result.ok());
    }
    // Balanced brackets, and below them objects with proper keys and values, are well formed.
    // Depth is then the only ground for refusing them, which the unclosed texts above cannot show.
    std::string deepArrays = std::string(100000, '[') + std::string(100000, ']');
    EXPECT_FALSE(Json::parse(deepArrays).ok());
    std::string deepObjects;
    for (int i = 0; i < 100000; ++i)
        deepObjects += "{\"a\":";
    deepObjects += "1" + std::string(100000, '}');
    EXPECT_FALSE(Json::parse(deepObjects).ok());

    // Exactly maxDepth levels are still accepted; the limit is inclusive.
    std::string allowed = std::string(Json::maxDepth, '[') + std::string(Json::maxDepth, ']');
    EXPECT_TRUE(Json::parse(allowed).ok());
    std::string oneTooMany = std::string(Json::maxDepth + 1, '[') + std::string(Json::maxDepth + 1, ']');
    // Offsets start at 0, so the bracket at index maxDepth is the first one too deep. With a limit
    // of 3, "[[[[" would be refused at offset 3.
    EXPECT_EQ(errorOffset(oneTooMany), static_cast<std::int64_t>(Json::maxDepth));
}

TEST(JsonTest, WritesCompactAndPretty)
{
    // The keys are deliberately out of alphabetical order, so a plain write that keeps insertion
    // order differs from one with sortKeys. Sorting moves dictionary entries and leaves the items
    // of the array in place.
    Value v = Value::dictionary(
        { { "b", Value::array({ 1, true, Value() }) }, { "a", Value::dictionary({}) }, { "c", Value::array({}) } });
    EXPECT_EQ(Json::write(v), R"({"b":[1,true,null],"a":{},"c":[]})");
    EXPECT_EQ(Json::write(v, { .sortKeys = true }), R"({"a":{},"b":[1,true,null],"c":[]})");
    // Pretty output indents by two spaces a level and puts a space on both sides of the colon.
    // Empty containers stay on one line as {} and [], and there is no newline at the end.
    EXPECT_EQ(Json::write(v, { .pretty = true }),
        "{\n  \"b\" : [\n    1,\n    true,\n    null\n  ],\n  \"a\" : {},\n  \"c\" : []\n}");
}

TEST(JsonTest, EscapesStrings)
{
    struct Case {
        std::string text;
        char const* written;
    } cases[] = {
        { "plain", R"("plain")" },
        { "q\"b\\s/", R"("q\"b\\s/")" },
        { "\n\r\t\b\f", R"("\n\r\t\b\f")" },
        { std::string("\x01\x1f\0", 3), R"("\u0001\u001f\u0000")" },
        { "\u2028\u2029", R"("\u2028\u2029")" },
        { "caf\u00e9 \U0001F600", "\"caf\u00e9 \U0001F600\"" },
        { "bad\xff", "\"bad\ufffd\"" },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(Json::write(Value(c.text)), c.written);
        // The row with the invalid byte cannot come back as it went in, because the writer has
        // replaced that byte. The others must survive the round trip.
        if (std::string_view(c.text).find('\xff') == std::string_view::npos) {
            EXPECT_EQ(parsed(Json::write(Value(c.text))), Value(c.text));
        }
    }
}

TEST(JsonTest, NumbersRoundTrip)
{
    // Covers both ends of the 64-bit range, fractions with no exact binary form, the smallest
    // positive double (5e-324), negative zero, and a whole number too large for an integer (1e20).
    Value values[] = { Value(0), Value(-1), Value(INT64_MAX), Value(INT64_MIN), Value(0.1), Value(1.0 / 3),
        Value(1e300), Value(5e-324), Value(-0.0), Value(1e20), Value(123456.789) };
    for (auto const& v : values) {
        std::string text = Json::write(v);
        Value back = parsed(text);
        EXPECT_EQ(back, v) << text;
        // -0.0 == 0.0 holds, so a lost sign would slip through the equality check; signbit catches
        // it.
        EXPECT_EQ(std::signbit(back.doubleValue()), std::signbit(v.doubleValue())) << text;
        if (v.isInteger()) {
            // Compared as integers, so digits lost by a detour through double would show at
            // INT64_MAX.
            EXPECT_EQ(back.integerValue(), v.integerValue()) << text;
        }
    }
    EXPECT_EQ(Json::write(Value(0.1)), "0.1");
    EXPECT_EQ(Json::write(Value(INT64_MIN)), "-9223372036854775808");
    EXPECT_EQ(Json::write(Value(false)), "false");
}

TEST(JsonTest, ValuesJsonCannotHoldAreInvalidAndWrittenAsNull)
{
    // Infinity, NaN, data, dates and uids have no JSON form.
    Value bad[] = { Value(std::numeric_limits<double>::infinity()), Value(std::nan("")), Value(core::Data { 1, 2 }),
        Value(core::Date::fromTimeIntervalSince1970(0)), Value::uid(3) };
    for (auto const& v : bad) {
        EXPECT_FALSE(Json::isValidJSONObject(v)) << typeName(v.type());
        // Validity is decided by the whole tree: one such value makes its container invalid, also
        // when it sits an array deeper inside a dictionary.
        EXPECT_FALSE(Json::isValidJSONObject(Value::array({ 1, v })));
        EXPECT_FALSE(Json::isValidJSONObject(Value::dictionary({ { "k", Value::array({ v }) } })));
        // The writer does not fail on these values. It puts null in their place, so a caller who
        // cares about the loss has to ask isValidJSONObject first.
        EXPECT_EQ(Json::write(Value::array({ v })), "[null]");
    }
    EXPECT_TRUE(Json::isValidJSONObject(Value::dictionary({ { "a", Value::array({ 1, 2.5, "s", Value(), true }) } })));
    // A lone string is valid, in line with the parser's taking scalars at the top level.
    EXPECT_TRUE(Json::isValidJSONObject(Value("lone")));
}

TEST(JsonTest, DocumentsRoundTrip)
{
    char const* documents[] = {
        R"({"assets":[{"id":"a1","crops":[{"w":320,"h":240.5}],"live":true}],"count":1})",
        R"([[],{},[[]],"",0,-1.5,null,false])",
        "{\"\u00e9\":\"\U0001F600\",\"k\\n\":\"\\u2028\"}",
    };
    for (auto const* text : documents) {
        Value v = parsed(text);
        EXPECT_EQ(parsed(Json::write(v)), v) << text;
        // Sorting changes the order of keys, for example w, h becomes h, w in the first document.
        // The comparison still holds because dictionary equality does not depend on entry order.
        EXPECT_EQ(parsed(Json::write(v, { .pretty = true, .sortKeys = true })), v) << text;
    }
}

TEST(JsonTest, LargeDocumentsAndReuseBetweenSizes)
{
    // Above the size whose buffers each thread keeps, then below it again.
    std::string large = "[";
    // Grows the text past 5 MiB (5 << 20 bytes). The objects end in a comma, and the closing
    // "true]" supplies the last element.
    while (large.size() < (5u << 20))
        large += "{\"k\":\"" + std::string(100, 'x') + "\",\"n\":12},";
    large += "true]";
    auto value = Json::parse(large);
    ASSERT_TRUE(value.ok());
    EXPECT_TRUE(value->asArray()->back().isBoolean());
    EXPECT_EQ((*value)[0]["n"], Value(12));
    // A tiny document right after the huge one, on the same thread: nothing left over from the
    // large parse may leak into this result.
    EXPECT_EQ(parsed("[1]"), Value::array({ 1 }));
    // Cutting off the closing bracket leaves an unclosed array, so the error lies at the end of
    // the shortened text, which is large.size() - 1 bytes long.
    EXPECT_EQ(errorOffset(large.substr(0, large.size() - 1)), static_cast<std::int64_t>(large.size() - 1));
}

TEST(JsonTest, LongArraysAtTheTopAreBuiltInPartsThatOutliveTheDocument)
{
    // Long arrays as the root, as values of the root object (one of them
    // under a repeated key), and deeper.
    auto items = [](int count, std::string const& tag) {
        core::Array array;
        // The tag goes into the strings of every item, so an array built under one key cannot pass
        // for an array of the same shape built under another.
        for (int i = 0; i < count; ++i)
            array.push_back(Value::dictionary({ { "id", i }, { "name", fmt::format("{} item number {}", tag, i) },
                { "crops",
                    Value::array({ Value::dictionary({ { "url", fmt::format("http://img/{}/{}", tag, i) } }) }) },
                { "ok", i % 2 == 0 } }));
        return Value(std::move(array));
    };
    Value feed = Value::dictionary({ { "assets", items(3000, "a") }, { "section", "World" },
        { "more", items(2500, "m") }, { "nested", Value::dictionary({ { "deep", items(3000, "d") } }) } });
    std::string text = Json::write(feed);
    // Inserts a second "more" member just before the closing brace of the root object. The text is
    // edited by hand because a Dictionary could not hold the same key twice.
    text.insert(text.size() - 1, ",\"more\":" + Json::write(items(2600, "r")));
    Value element;
    {
        Value doc = parsed(text);
        // Still four members: the repeated "more" replaces the 2500 items of the first with its
        // own 2600 and stays in the first one's place, index 2.
        ASSERT_EQ(doc.size(), 4u);
        EXPECT_EQ(doc["assets"], feed["assets"]);
        EXPECT_EQ(doc["nested"], feed["nested"]);
        EXPECT_EQ(doc["more"], items(2600, "r")); // last value wins
        EXPECT_EQ(doc.asDictionary()->entries()[2].first, "more");
        // The last of the 3000 items is copied out before doc goes out of scope. The checks after
        // the block read its strings and nested array when the document's own Value no longer
        // exists.
        element = doc["assets"][2999];
    }
    EXPECT_EQ(element["name"], Value("a item number 2999"));
    EXPECT_EQ(element["crops"][0]["url"], Value("http://img/a/2999"));

    // The same kind of array as the root itself, with no object around it.
    Value root = parsed(Json::write(items(4000, "r")));
    EXPECT_EQ(root, items(4000, "r"));
}

TEST(JsonTest, RepeatedKeysInSmallAndLargeDictionaries)
{
    // "ab" and "cb" share a length and a last byte, so the second is looked
    // for among the keys before it; 20 keys take the indexed path.
    struct Case {
        std::string text;
        std::vector<std::string> order;
        std::string repeated;
    } cases[] = {
        { R"({"ab":1,"cb":2,"ab":3})", { "ab", "cb" }, "ab" },
        { R"({"a":1,"a":2,"a":3})", { "a" }, "a" },
        { R"({"":1,"x":2,"":3})", { "", "x" }, "" },
    };
    std::string large = "{";
    std::vector<std::string> largeOrder;
    for (int i = 0; i < 20; ++i) {
        large += fmt::format("\"key{}\":1,", i);
        largeOrder.push_back(fmt::format("key{}", i));
    }
    // Repeats one key from the beginning of the object and its most recent one, so both an early
    // and a late entry have to be found again.
    large += R"("key3":3,"key19":3})";
    for (auto const& c : { cases[0], cases[1], cases[2], Case { large, largeOrder, "key3" } }) {
        Value v = parsed(c.text);
        ASSERT_EQ(v.size(), c.order.size()) << c.text;
        for (size_t i = 0; i < c.order.size(); ++i)
            EXPECT_EQ(std::string_view(v.asDictionary()->entries()[i].first), c.order[i]) << c.text;
        // Works out the expected value from the key. A repeated key ends with 3, "x" and "cb"
        // stand second in their rows with 2, and the rest keep 1. "key19" is named separately
        // because Case has room for one repeated key and the large object repeats two.
        for (auto const& key : c.order)
            EXPECT_EQ(v[key],
                Value(key == c.repeated || key == "key19" ? 3
                        : key == "x" || key == "cb"       ? 2
                                                          : 1))
                << key;
    }
}

TEST(JsonTest, PartsOfADocumentOutliveItAndCopyOnWrite)
{
    std::string longText(40, 'l');
    Value inner;
    Value array;
    core::String const* kept = nullptr;
    {
        Value doc = parsed(
            fmt::format(R"({{"short":"s\u0000t","long":"{0}","{0}":[1,"x",{{"k":null}}],"d":{{"n":1}}}})", longText));
        inner = doc["d"];
        array = doc[longText];
        // A plain pointer into the document, which keeps nothing alive by itself. It may be read
        // only as long as some Value from the document exists.
        kept = doc["long"].asString();
        Value held = doc["long"];
        // The length is given explicitly because the text holds a zero byte, at which a C string
        // would end.
        EXPECT_EQ(*doc["short"].asString(), std::string_view("s\0t", 3));
        EXPECT_EQ(std::string_view(doc.asDictionary()->entries()[2].first), longText);
        doc = Value();
        EXPECT_EQ(std::string_view(*kept), longText); // held keeps the whole document
    }
    EXPECT_EQ(inner["n"], Value(1));
    EXPECT_EQ(array[1], Value("x"));
    EXPECT_TRUE(array[2].asDictionary()->contains("k"));

    // Writing copies out of the document; other holders see no change.
    Value copy = array;
    // The first write gives copy its own storage. array keeps its three items and its first value,
    // although both came from the same place.
    copy.mutableArray().push_back(Value("more"));
    copy.mutableArray()[0] = 7;
    EXPECT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy[0], Value(7));
    EXPECT_EQ(array.size(), 3u);
    EXPECT_EQ(array[0], Value(1));
    // A Dictionary copied out by value is just as independent: an overwritten key and an added one
    // both stay out of inner.
    core::Dictionary dictionary = *inner.asDictionary();
    dictionary.set("n", 2);
    dictionary.set("m", longText);
    EXPECT_EQ(inner["n"], Value(1));
    EXPECT_EQ(inner.size(), 1u);
    // The same rule through Value::mutableDictionary. The grown copy mixes a member from the
    // document with one added later, and must still write and read back as equal.
    Value grown = inner;
    grown.mutableDictionary().set("m", 3);
    EXPECT_EQ(grown.size(), 2u);
    EXPECT_EQ(inner.size(), 1u);
    EXPECT_EQ(parsed(Json::write(grown)), grown);
}

// Holding a part normally keeps the whole document in memory. detached() gives an equal value with
// storage of its own, so a small part can be kept without the rest.
TEST(JsonTest, DetachedPartsOwnTheirStorage)
{
    std::string longText(40, 'l');
    Value part;
    core::String const* inDocument = nullptr;
    {
        Value doc = parsed(
            fmt::format(R"({{"keep":{{"text":"{0}","list":[1,"{0}",{{"k":[true]}}]}},"other":"x"}})", longText));
        inDocument = doc["keep"]["text"].asString();
        part = doc["keep"].detached();
        // Compared while both exist: detaching changes where the data lives, not what it says.
        EXPECT_EQ(part, doc["keep"]);
    }
    // The document is gone (AddressSanitizer would see any read of it).
    EXPECT_NE(part["text"].asString(), inDocument);
    // Long strings directly in the detached dictionary and inside its list are read after the
    // document is gone, so the copy must reach down through nested containers.
    EXPECT_EQ(part["text"].stringView(), longText);
    EXPECT_EQ(part["list"][1].stringView(), longText);
    EXPECT_TRUE(part["list"][2]["k"][0].isBoolean());
}

TEST(JsonTest, DocumentsSharedBetweenThreads)
{
    Value doc = parsed(R"({"items":[{"title":"a title longer than sixteen bytes"},{"title":"short"}]})");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Every thread captures its own Value of the same document, and the threads then read the
        // shared storage at once without a lock.
        threads.emplace_back([copy = doc] {
            for (int i = 0; i < 1000; ++i) {
                Value item = copy["items"][i % 2];
                EXPECT_TRUE(item["title"].isString());
            }
        });
    }
    // Drops this thread's hold while the others may still be reading. The document has to live
    // until the last captured copy goes.
    doc = Value();
    for (auto& thread : threads)
        thread.join();
}

// Faults found by running the readers and the writer against public suites.
TEST(JsonTest, BothReadersGiveOneAnswerWhateverElseTheDocumentHolds)
{
    // A big integer once sent the whole document to a second reader.
    std::string const big = "100000000000000000000";
    // Most rows come in pairs, alone and beside the big integer, and both must give the same
    // answer. Too small a number underflows to zero and keeps its sign; too large a one is
    // refused. The written exponent alone does not decide it: 0.000001e-320 is 1e-326 and becomes
    // zero, while -0.01e311 is -1e309 and overflows.
    struct Case {
        std::string text;
        bool reads;
        double first;
    } cases[] = {
        { "[1e-400]", true, 0.0 },
        { "[1e-400," + big + "]", true, 0.0 },
        { "[-1e-400]", true, -0.0 },
        { "[-1e-400," + big + "]", true, -0.0 },
        { "[0.000001e-320]", true, 0.0 },
        { "[0.000001e-320," + big + "]", true, 0.0 },
        { "[123e-330]", true, 0.0 },
        { "[123e-330," + big + "]", true, 0.0 },
        { "[5e-324]", true, 5e-324 },
        { "[5e-324," + big + "]", true, 5e-324 },
        { "[1e400]", false, 0 },
        { "[1e400," + big + "]", false, 0 },
        { "[-0.01e311]", false, 0 },
        { "[-0.01e311," + big + "]", false, 0 },
        // An exponent of many digits, which simdjson's own reading refuses.
        { "[1e-4000000086955279323846000]", true, 0.0 },
        { "[-1e-4000000086955279323846000]", true, -0.0 },
        { "[1e4000000086955279323846000]", false, 0 },
    };
    for (auto const& c : cases) {
        auto result = Json::parse(c.text);
        // ASSERT, because result.value() below must not be asked for when the parse failed.
        ASSERT_EQ(result.ok(), c.reads) << c.text;
        if (!c.reads)
            continue;
        Value const& first = result.value()[0];
        // An underflowed number is still a real, not the integer 0.
        EXPECT_TRUE(first.isReal()) << c.text;
        EXPECT_EQ(first.doubleValue(), c.first) << c.text;
        EXPECT_EQ(std::signbit(first.doubleValue()), std::signbit(c.first)) << c.text;
    }
}

TEST(JsonTest, RealsStayRealThroughAWrite)
{
    // A whole real is written with ".0", since a bare "1" would be read back as an integer.
    // "1e+20" needs no such ending, as its exponent already marks it as real. 9007199254740993 is
    // 2^53 + 1, which no double can hold, so the literal is already ...992 before it is written.
    struct Case {
        double value;
        char const* text;
    } cases[] = {
        { 1.0, "1.0" },
        { -3.0, "-3.0" },
        { 100.0, "100.0" },
        { 0.0, "0.0" },
        { -0.0, "-0.0" },
        { 1e20, "1e+20" },
        { 0.5, "0.5" },
        { 9007199254740993.0, "9007199254740992.0" },
    };
    for (auto const& c : cases) {
        std::string const text = Json::write(Value(c.value));
        EXPECT_EQ(text, c.text);
        Value back = parsed(text);
        EXPECT_TRUE(back.isReal()) << text;
        EXPECT_EQ(back.doubleValue(), c.value) << text;
        // A real and an integer side by side in one array keep their kinds; the ".0" must not
        // spread to the 2.
        Value inArray = parsed(Json::write(Value::array({ c.value, 2 })));
        EXPECT_TRUE(inArray[0].isReal()) << text;
        EXPECT_FALSE(inArray[1].isReal()) << text;
    }
}

// The depth is far too great for one stack frame per level to be a good idea, so checking, writing
// and freeing all have to cope with it.
TEST(JsonTest, ValuesNestedFiftyThousandDeepAreWrittenAndFreed)
{
    constexpr int depth = 50000;
    for (bool dictionaries : { false, true }) {
        Value nested = Value("core");
        // Builds from the inside out: every pass wraps the value so far in one more container.
        for (int i = 0; i < depth; ++i)
            nested = dictionaries ? Value::dictionary({ { "k", nested } }) : Value::array({ nested });
        EXPECT_TRUE(Json::isValidJSONObject(nested));
        std::string const text = Json::write(nested);
        std::string const open = dictionaries ? "{\"k\":" : "[";
        // Each level costs its opening text plus one closing byte, and "core" with its quotes
        // takes 6. Arrays give 50000 * 2 + 6 = 100006 bytes, dictionaries 50000 * 6 + 6 = 300006.
        ASSERT_EQ(text.size(), depth * (open.size() + 1) + 6);
        EXPECT_EQ(text.substr(0, open.size() * 2), open + open);
        EXPECT_EQ(text.substr(depth * open.size(), 6), "\"core\"");
        EXPECT_EQ(text.back(), dictionaries ? '}' : ']');
        // Too deep to read back: refused, not crashed.
        EXPECT_FALSE(Json::parse(text).ok());
        // A part shared elsewhere outlives the rest.
        Value part = nested;
        // Walks down 25000 levels and ends on a container with as many levels again beneath it.
        for (int i = 0; i < depth / 2; ++i)
            part = dictionaries ? part["k"] : part[0];
        // Releases the outer half while part still holds the inner one. Freeing must stop at the
        // shared level; the inner half is freed when part goes out of scope.
        nested = Value();
        EXPECT_EQ(part.size(), 1u);
    }
}

TEST(JsonTest, DocumentsEqualValuesBuiltByHandAndOutliveTheText)
{
    std::string const longText(64, 'x');
    // Mixes short and long strings, as values and as a key, with each scalar kind and with empty
    // containers.
    Value const byHand = Value::dictionary({
        { "title", "A headline longer than the small-string buffer" },
        { "s", "short" },
        { "n", 3 },
        { "r", 2.5 },
        { "b", true },
        { "z", Value() },
        { longText, Value::array({ 1, "two", Value::dictionary({ { "k", longText } }), Value::array({}) }) },
        { "empty", core::Dictionary() },
    });
    Value parsedValue;
    {
        std::string text = Json::write(byHand);
        parsedValue = parsed(text);
        // Overwrites the characters the document was read from, so a value still looking into the
        // text would no longer match byHand.
        text.assign(text.size(), '#'); // the text may go or change
    }
    EXPECT_EQ(parsedValue, byHand);
    // Equality is checked in both orders, because the side that came from the parser should make
    // no difference.
    EXPECT_EQ(byHand, parsedValue);
    // Two levels down, a dictionary inside the array under the long key. It has to stay readable
    // after the root Value is reset.
    Value kept = parsedValue[longText][2];
    parsedValue = Value();
    EXPECT_EQ(kept, byHand[longText][2]);
    EXPECT_EQ(kept["k"].stringView(), longText);
}

TEST(JsonTest, PartsMovedAndCopiedAcrossThreadsStayIntact)
{
    std::string text = "[";
    for (int i = 0; i < 200; ++i)
        text += fmt::format(
            "{}{{\"id\":{},\"name\":\"item number {} with a long name\",\"tags\":[\"t{}\"]}}", i ? "," : "", i, i, i);
    text += "]";
    Value doc = parsed(text);
    std::vector<Value> moved;
    // Item i carries the id i, which lets each thread check at the end that it still holds the
    // part it was given.
    for (int i = 0; i < 4; ++i)
        moved.push_back(doc[i]);
    std::vector<std::thread> threads;
    // One slot per thread, so the threads count without a lock. The counts are read after the
    // joins.
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t, part = std::move(moved[static_cast<size_t>(t)]), copy = doc, &failures]() mutable {
            for (int i = 0; i < 200; ++i) {
                Value item = copy[i];
                // Moves the value on before it is used, so both the copy from the shared array and
                // the moved-to value are put to work.
                Value again = std::move(item);
                if (again["id"].integerValue() != i
                    || again["name"].stringView().find("with a long name") == std::string_view::npos)
                    ++failures[static_cast<size_t>(t)];
                // Writing copies out of the document, which the other threads read.
                auto& fields = again.mutableDictionary();
                // Changes both a member and an array one level further down. The next check reads
                // the same item through the shared document, which must still have its old id and
                // its single tag.
                fields.set("id", -1);
                fields.find("tags")->mutableArray().push_back(Value("mine"));
                if (copy[i]["id"].integerValue() != i || copy[i]["tags"].size() != 1)
                    ++failures[static_cast<size_t>(t)];
            }
            if (part["id"].integerValue() != t)
                ++failures[static_cast<size_t>(t)];
        });
    }
    // The threads live on their captured copies from here; the main thread no longer holds the
    // document.
    doc = Value();
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(JsonTest, EveryKernelTheProcessorRunsReadsAlike)
{
    // simdjson picks its kernel at run time; each one this processor can run
    // must give the same values, and refuse the same documents at the same byte.
    std::string item = R"({"id":1,"name":"caf\u00e9 \"quoted\" \ud83d\ude00","tags":["a","b\\n"],"score":-1.5e-3,)"
                       R"("big":18446744073709551615,"neg":-9223372036854775808,"ok":true,"none":null,"id":2})";
    // Long enough to exceed 300 KiB. Each item also repeats "id", so the kernels must agree on
    // duplicate keys as well.
    std::string feed = "{\"assets\":[";
    while (feed.size() < 300 * 1024)
        feed += item + ",";
    feed += item + "],\"section\":\"World\"}";
    // Order matters: the checks further down pick documents 2 (the feed, which is read) and 7 (a
    // surplus brace, which is refused) by index. Readable texts come first, then refused ones,
    // including the long feed with a trailing byte and the feed cut in half.
    std::string const documents[] = { item, "[" + item + "," + item + "]", feed, "[1e-400,5e-324,0.1,-0]",
        "[\"\\u2028 line\", \"tab\\tend\", \"\"]", "{\"a\":{\"b\":{\"c\":[[[]]]}}}", "[100000000000000000000]",
        "{\"a\":1}}", "[\"\\q\"]", "[\"\xff\"]", "[1,,2]", "{\"a\":\"unterminated}", feed + "x",
        feed.substr(0, feed.size() / 2) };

    struct Outcome {
        bool ok;
        Value value;
        std::int64_t errorAt;
    };
    // Puts success and failure into one shape that can be compared field by field. A document that
    // was read has -1 as its error offset, a refused one a null value.
    auto read = [](std::string const& text) {
        auto result = Json::parse(text);
        if (result.ok())
            return Outcome { true, result.value(), -1 };
        return Outcome { false, Value(), result.error().userInfo()[Json::errorIndexKey].integerValue() };
    };

    // Made active again however the test ends.
    struct ActiveKernel {
        // The active kernel belongs to the whole process. The ASSERT in the loop below can leave
        // the test early, and without this destructor later tests would go on with whichever
        // kernel came last.
        simdjson::implementation const* saved = simdjson::get_active_implementation();
        ~ActiveKernel() { simdjson::get_active_implementation() = saved; }
    } restore;
    // The kernel active at the start supplies the reference answers, so it must be run before the
    // loop switches to another.
    std::vector<Outcome> expected;
    for (auto const& text : documents)
        expected.push_back(read(text));
    EXPECT_TRUE(expected[2].ok);
    // Behind the 11 opening bytes each item takes its size plus a comma. The last item has no
    // comma but is followed by 20 bytes of closing text, which count as its comma and a remainder
    // of 19. The division drops that remainder, so the result is the exact number of items.
    EXPECT_EQ(expected[2].value["assets"].size(), (feed.size() - 11) / (item.size() + 1));
    EXPECT_FALSE(expected[7].ok);

    std::vector<std::string> kernels;
    for (auto const* kernel : simdjson::get_available_implementations()) {
        // The list may hold kernels for instructions this processor lacks; making one of those
        // active would run code it cannot execute.
        if (!kernel->supported_by_runtime_system())
            continue;
        kernels.push_back(kernel->name());
        simdjson::get_active_implementation() = kernel;
        for (std::size_t i = 0; i < std::size(documents); ++i) {
            auto outcome = read(documents[i]);
            ASSERT_EQ(outcome.ok, expected[i].ok) << kernel->name() << " on document " << i;
            EXPECT_EQ(outcome.value, expected[i].value) << kernel->name() << " on document " << i;
            EXPECT_EQ(outcome.errorAt, expected[i].errorAt) << kernel->name() << " on document " << i;
        }
    }
    // The portable kernel runs anywhere, and x86-64 has at least one more.
    EXPECT_GE(kernels.size(), 2u) << fmt::format("{}", fmt::join(kernels, ", "));
}

TEST(JsonTest, LongDocumentsReadInPartsKeepScalarsOrderAndTheLastOfARepeatedKey)
{
    // Items of every kind in long arrays, members that are no arrays
    // between them, and repeated keys turning an array into a scalar and
    // back.
    core::Array mixed;
    // Each pass adds six items of different kinds, so 2000 passes give exactly 12000.
    for (int i = 0; mixed.size() < 12000; ++i) {
        mixed.push_back(i);
        mixed.push_back(fmt::format("text {}", i));
        mixed.push_back(Value());
        mixed.push_back(Value::dictionary({ { "n", i }, { "s", fmt::format("item {}", i) } }));
        mixed.push_back(Value::array({ i, 0.5, true }));
        mixed.push_back(i % 2 == 0);
    }
    Value list(mixed);
    std::string body = Json::write(list);
    // "first" begins as an array and ends as a string, while "name" goes the other way. Both keep
    // the place of their first use, which leaves the order first, flag, name, object, last.
    std::string text = "{\"first\":" + body + ",\"flag\":true,\"name\":\"x\",\"first\":\"now a string\",\"name\":"
        + body + ",\"object\":{\"inner\":" + body + "},\"last\":[]}";
    // Guards the test's own premise: if the items ever became shorter, the text could drop below
    // 256 KiB and no longer count as a long document.
    ASSERT_GE(text.size(), 256u * 1024);
    Value expected = Value::dictionary({ { "first", "now a string" }, { "flag", true }, { "name", list },
        { "object", Value::dictionary({ { "inner", list } }) }, { "last", Value::array({}) } });
    Value doc = parsed(text);
    EXPECT_EQ(doc, expected);
    ASSERT_EQ(doc.size(), 5u);
    EXPECT_EQ(doc.asDictionary()->entries()[1].first, "flag");
    EXPECT_EQ(doc.asDictionary()->entries()[2].first, "name");
    // The same list as the root, then as the first item of a short array with scalars after it.
    EXPECT_EQ(parsed(body), list);
    EXPECT_EQ(parsed(Json::write(Value::array({ list, 1, "tail" }))), Value::array({ list, 1, "tail" }));
}

// The objects of a document mostly repeat a few keys; one object here holds
// thousands of different ones, and keys share first bytes and prefixes.
TEST(JsonTest, KeysRepeatedAcrossADocumentAndManyDifferentOnes)
{
    core::Array assets;
    // The keys "i", "id", "image", "images" and "imageURL" are prefixes of one another or begin
    // alike, so a match on the first bytes is not enough to tell them apart.
    for (int i = 0; i < 300; ++i)
        assets.push_back(Value::dictionary({ { "image", i }, { "images", Value::array({ i }) },
            { "imageURL", fmt::format("http://img/{}", i) }, { "id", i % 7 == 0 }, { "i", Value() } }));
    core::Dictionary many;
    for (int i = 0; i < 6000; ++i)
        many.set(fmt::format("key-{}", i), i);
    Value built = Value::dictionary({ { "assets", Value(std::move(assets)) }, { "many", Value(std::move(many)) } });
    Value doc = parsed(Json::write(built));
    EXPECT_EQ(doc, built);
    // Looks at the first and last keys and at the two on either side of 4096. A key that continues
    // the series, key-6000, must not be found.
    for (int i : { 0, 4095, 4096, 5999 })
        EXPECT_EQ(doc["many"][fmt::format("key-{}", i)], Value(i));
    EXPECT_FALSE(doc["many"].asDictionary()->contains("key-6000"));
    auto const& first = doc["assets"][0].asDictionary()->entries();
    auto const& last = doc["assets"][299].asDictionary()->entries();
    ASSERT_EQ(first.size(), last.size());
    // Compares the keys of the first and last items position by position, since 300 objects with
    // the same keys must all keep the same names and order.
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].first, last[i].first);
}

namespace {

// A number read alone, in an array, as an object's member and deep inside.
std::vector<std::string> numberContexts(std::string const& number)
{
    // The order of these texts is tied to the switch in numberIn; a context added here needs its
    // case there.
    return { number, "[" + number + "]", "{\"k\":" + number + "}", "[1,{\"a\":[" + number + ",2]}]" };
}

// Returns a reference into the given document, and for context 0 the document itself. The caller
// must keep the document in a variable while it uses the result; a temporary would be gone by the
// next statement.
Value const& numberIn(Value const& document, std::size_t context)
{
    switch (context) {
    case 0:
        return document;
    case 1:
        return document[0];
    case 2:
        return document["k"];
    default:
        return document[1]["a"][0];
    }
}

}

// JSONTestSuite's number cases: y_ must be read, n_ refused, i_ are the
// reader's choice (ours reads underflow as zero and integers beyond 64 bits
// as reals, and refuses overflow, as the platform does).
TEST(JsonTest, NumbersOfThePublicTestSuite)
{
    // integer tells which kind a readable number must have; for refused rows integer and value are
    // not looked at. "-0" is read as the integer 0 and so has no sign, whereas a real such as
    // "-0.0" keeps it.
    struct Case {
        char const* name;
        char const* number;
        bool reads;
        bool integer;
        double value;
    } const cases[] = {
        { "y_number", "123e65", true, false, 123e65 },
        { "y_number_0e+1", "0e+1", true, false, 0 },
        { "y_number_0e1", "0e1", true, false, 0 },
        { "y_number_after_space", " 4", true, true, 4 },
        { "y_number_double_close_to_zero",
            "-0.000000000000000000000000000000000000000000000000000000000000000000000000000001", true, false, -1e-78 },
        { "y_number_int_with_exp", "20e1", true, false, 200 },
        { "y_number_minus_zero", "-0", true, true, 0 },
        { "y_number_negative_int", "-123", true, true, -123 },
        { "y_number_negative_one", "-1", true, true, -1 },
        { "y_number_real_capital_e", "1E22", true, false, 1e22 },
        { "y_number_real_capital_e_neg_exp", "1E-2", true, false, 1e-2 },
        { "y_number_real_capital_e_pos_exp", "1E+2", true, false, 100 },
        { "y_number_real_exponent", "123e45", true, false, 123e45 },
        { "y_number_real_fraction_exponent", "123.456e78", true, false, 123.456e78 },
        { "y_number_real_neg_exp", "1e-2", true, false, 1e-2 },
        { "y_number_real_pos_exponent", "1e+2", true, false, 100 },
        { "y_number_simple_int", "123", true, true, 123 },
        { "y_number_simple_real", "123.456789", true, false, 123.456789 },
        { "i_number_double_huge_neg_exp", "123.456e-789", true, false, 0 },
        { "i_number_huge_exp",
            "0.4e006699999999999999999999999999999999999999999999999999999999999999999999999999"
            "9999999999999999999999999999999969999999006",
            false, false, 0 },
        { "i_number_neg_int_huge_exp", "-1e+9999", false, false, 0 },
        { "i_number_pos_double_huge_exp", "1.5e+9999", false, false, 0 },
        { "i_number_real_neg_overflow", "-123123e100000", false, false, 0 },
        { "i_number_real_pos_overflow", "123123e100000", false, false, 0 },
        { "i_number_real_underflow", "123e-10000000", true, false, 0 },
        { "i_number_too_big_neg_int", "-123123123123123123123123123123", true, false,
            -123123123123123123123123123123.0 },
        { "i_number_too_big_pos_int", "100000000000000000000", true, false, 1e20 },
        { "i_number_very_big_negative_int", "-237462374673276894279832749832423479823246327846", true, false,
            -237462374673276894279832749832423479823246327846.0 },
    };
    for (auto const& c : cases) {
        auto const contexts = numberContexts(c.number);
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            auto result = Json::parse(contexts[i]);
            ASSERT_EQ(result.ok(), c.reads) << c.name << ": " << contexts[i];
            if (!c.reads)
                continue;
            // result outlives this reference, as numberIn requires.
            Value const& number = numberIn(*result, i);
            EXPECT_TRUE(number.isNumber()) << c.name << ": " << contexts[i];
            EXPECT_EQ(number.isInteger(), c.integer) << c.name << ": " << contexts[i];
            EXPECT_EQ(number.doubleValue(), c.value) << c.name << ": " << contexts[i];
            EXPECT_EQ(std::signbit(number.doubleValue()), std::signbit(c.value)) << c.name << ": " << contexts[i];
        }
    }
    // Numbers outside the JSON grammar: leading plus signs or zeros, a point without digits on
    // both sides, an exponent without digits, hexadecimal, names such as NaN, and stray bytes at
    // the end. They must fail in every context, not just alone.
    char const* const refused[] = { "++1234", "+1", "+Inf", "-01", "-1.0.", "-2.", "-NaN", ".-1", ".2e-3", "0.1.2",
        "0.3e+", "0.3e", "0.e1", "0E+", "0E", "0e+", "0e", "1.0e+", "1.0e-", "1.0e", "1 000.0", "1eE2", "2.e+3",
        "2.e-3", "2.e3", "9.e+", "Inf", "NaN", "\xEF\xBC\x91", "1+2", "0x1", "0x42", "Infinity", "0e+-1", "-123.123foo",
        "123\xE5", "1e1\xE5", "0\xE5", "-Infinity", "-foo", "- 1", "-012", "-.123", "-1x", "1ea", "1e\xE5", "1.",
        ".123", "1.2a-3", "1.8011670033376514H-308", "012", "-00.0", "-00e0", "00.0", "00e0" };
    for (char const* number : refused) {
        for (auto const& text : numberContexts(number))
            EXPECT_FALSE(Json::parse(text).ok()) << text;
    }
}

// Reals of 19 significant digits or more once read as 0.0 inside arrays and
// objects; each reads as the nearest double wherever it stands.
TEST(JsonTest, LongRealsReadAsTheNearestDouble)
{
    // The compiler's reading of the same digits serves as the expected double.
    // 9007199254740993.0000000000000000001 lies just above the midpoint of ...992 and ...994 and
    // so rounds up to ...994; a reader that dropped the distant last digit would see a tie and go
    // to the even ...992.
    struct Case {
        char const* text;
        double value;
    } const cases[] = {
        { "3.14159265358979323846", 3.14159265358979323846 },
        { "1.000000000000000005", 1.000000000000000005 },
        { "0.1000000000000000055511151231257827021181583404541015625", 0.1 },
        { "2.7182818284590452353602874713526624977572", 2.7182818284590452353602874713526624977572 },
        { "-1.4142135623730950488016887242096980785697", -1.4142135623730950488016887242096980785697 },
        { "1234567890123456789.5", 1234567890123456789.5 },
        { "-12345678901234567890.5", -12345678901234567890.5 },
        { "123456789012345678901234567890.123456789", 123456789012345678901234567890.123456789 },
        { "0.12345678901234567890", 0.12345678901234567890 },
        { "9007199254740993.0000000000000000001", 9007199254740993.0000000000000000001 },
        { "1.7976931348623157081452742373170435679807e308", 1.7976931348623157081452742373170435679807e308 },
        { "2.2250738585072011360574097967091319759348e-308", 2.2250738585072011360574097967091319759348e-308 },
        { "4.9406564584124654417656879286822137236505980e-324", 4.9406564584124654417656879286822137236505980e-324 },
        { "1000000000000000000000000000000000000000000000000000000000000e-60", 1.0 },
        { "0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000001", 1e-88 },
        { "-0.00000000000000000000", -0.0 },
        { "6.02214076000000000000000e23", 6.02214076e23 },
    };
    for (auto const& c : cases) {
        auto const contexts = numberContexts(c.text);
        for (std::size_t i = 0; i < contexts.size(); ++i) {
            // Kept in a named variable because number refers into it.
            Value const document = parsed(contexts[i]);
            Value const& number = numberIn(document, i);
            EXPECT_TRUE(number.isReal()) << contexts[i];
            EXPECT_EQ(number.doubleValue(), c.value) << contexts[i];
            EXPECT_EQ(std::signbit(number.doubleValue()), std::signbit(c.value)) << contexts[i];
        }
    }
}
