/*
 * Checks reading typed values out of a dictionary and two functions that return a converted copy
 * of one. The getters answer with a pointer when the stored value has the type asked for and with
 * null otherwise, which lets nested reads be chained with a null check at each step. The
 * conversions go down into nested arrays and dictionaries: one turns nulls into empty strings, the
 * other leaves out entries that JSON cannot represent.
 */
#include "foundation/DictionaryAdditions.h"

#include <gtest/gtest.h>

#include <limits>

using core::Value;

namespace {

// Which getters answer for a value of each type: S string, N number,
// A array, D dictionary, O objectOrNil.
struct GetterCase {
    char const* name;
    Value value;
    char const* answers;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// GetterCase. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(GetterCase const& c, std::ostream* out) { *out << c.name; }

class TypedGetterTest : public ::testing::TestWithParam<GetterCase> { };

TEST_P(TypedGetterTest, AnswersOnlyForItsOwnType)
{
    auto const& param = GetParam();
    // The extra entry holds a string under another key, so a getter that ignored the key would
    // answer with "x" in cases where no string is expected.
    core::Dictionary dictionary { { "other", "x" }, { "key", param.value } };
    std::string_view answers = param.answers;
    // Tells whether the letter of a getter occurs in the case's answers; the order of the letters
    // does not matter.
    auto expects = [&](char getter) { return answers.find(getter) != std::string_view::npos; };

    auto const* stored = dictionary.find("key");
    auto const* string = stringForKey(dictionary, "key");
    EXPECT_EQ(string != nullptr, expects('S'));
    if (string) {
        // Comparing addresses proves that the getter points into the dictionary and makes no copy.
        // Callers must therefore not use the result after the dictionary is gone.
        EXPECT_EQ(string, stored->asString());
    }
    auto const* number = numberForKey(dictionary, "key");
    EXPECT_EQ(number != nullptr, expects('N'));
    if (number) {
        // A number comes back as the stored Value itself, since booleans, integers and reals all
        // count as numbers, while the other typed getters return the content.
        EXPECT_EQ(number, stored);
    }
    auto const* array = arrayForKey(dictionary, "key");
    EXPECT_EQ(array != nullptr, expects('A'));
    if (array) {
        EXPECT_EQ(array, stored->asArray());
    }
    auto const* nested = dictionaryForKey(dictionary, "key");
    EXPECT_EQ(nested != nullptr, expects('D'));
    if (nested) {
        EXPECT_EQ(nested, stored->asDictionary());
    }
    EXPECT_EQ(objectOrNilForKey(dictionary, "key") != nullptr, expects('O'));

    // The same through a Value holding the dictionary.
    Value wrapped(dictionary);
    // Only presence is compared here, not the addresses.
    EXPECT_EQ(stringForKey(wrapped, "key") != nullptr, expects('S'));
    EXPECT_EQ(numberForKey(wrapped, "key") != nullptr, expects('N'));
    EXPECT_EQ(arrayForKey(wrapped, "key") != nullptr, expects('A'));
    EXPECT_EQ(dictionaryForKey(wrapped, "key") != nullptr, expects('D'));
    EXPECT_EQ(objectOrNilForKey(wrapped, "key") != nullptr, expects('O'));
}

// The type decides, not the content: false, zero and empty containers still answer, and the string
// "12" is not converted to a number. Data, dates and uids are reached only through
// objectOrNilForKey. The case names become part of the test names, so they have to be unique and
// may hold only letters and digits, as in "falseBoolean".
INSTANTIATE_TEST_SUITE_P(ValueTypes, TypedGetterTest,
    ::testing::Values(GetterCase { "null", Value(), "" }, GetterCase { "boolean", Value(true), "NO" },
        GetterCase { "falseBoolean", Value(false), "NO" }, GetterCase { "integer", Value(42), "NO" },
        GetterCase { "zero", Value(0), "NO" }, GetterCase { "real", Value(2.5), "NO" },
        GetterCase { "string", Value("text"), "SO" }, GetterCase { "emptyString", Value(""), "SO" },
        GetterCase { "numericString", Value("12"), "SO" }, GetterCase { "data", Value(core::Data { 1, 2 }), "O" },
        GetterCase { "date", Value(core::Date::fromTimeIntervalSince1970(5)), "O" },
        GetterCase { "array", Value::array({ 1, "a" }), "AO" },
        GetterCase { "emptyArray", Value(core::Array {}), "AO" },
        GetterCase { "dictionary", Value::dictionary({ { "a", 1 } }), "DO" },
        GetterCase { "emptyDictionary", Value(core::Dictionary {}), "DO" }, GetterCase { "uid", Value::uid(3), "O" }),
    [](auto const& info) { return std::string(info.param.name); });

// TEST does not use the parameterised fixture, so this test and the next one run once and not for
// each value type.
TEST(TypedGetterTest, MissingKeysAndNonDictionaryReceiversGiveNothing)
{
    core::Dictionary dictionary { { "a", "x" } };
    EXPECT_EQ(stringForKey(dictionary, "b"), nullptr);
    EXPECT_EQ(stringForKey(dictionary, ""), nullptr);
    EXPECT_EQ(objectOrNilForKey(dictionary, "b"), nullptr);
    // A receiver that is not a dictionary is treated like a missing key. The array even contains a
    // string, but it cannot be looked up by key.
    for (Value receiver : { Value(), Value("a"), Value::array({ "x" }), Value(3) }) {
        EXPECT_EQ(stringForKey(receiver, "a"), nullptr);
        EXPECT_EQ(numberForKey(receiver, "a"), nullptr);
        EXPECT_EQ(arrayForKey(receiver, "a"), nullptr);
        EXPECT_EQ(dictionaryForKey(receiver, "a"), nullptr);
        EXPECT_EQ(objectOrNilForKey(receiver, "a"), nullptr);
    }
}

TEST(TypedGetterTest, NestedReadsChain)
{
    Value feed = Value::dictionary(
        { { "result", Value::dictionary({ { "items", Value::array({ Value::dictionary({ { "id", 7 } }) }) } }) } });
    // Each step returns a pointer into feed, which has to stay alive until the last read. The path
    // is result, items, first element, id.
    auto const* result = dictionaryForKey(feed, "result");
    ASSERT_NE(result, nullptr);
    auto const* items = arrayForKey(*result, "items");
    ASSERT_NE(items, nullptr);
    ASSERT_EQ(items->size(), 1u);
    auto const* id = numberForKey(items->front(), "id");
    ASSERT_NE(id, nullptr);
    EXPECT_EQ(id->integerValue(), 7);
    // The id is the number 7, and asking for a string does not convert it.
    EXPECT_EQ(stringForKey(items->front(), "id"), nullptr);
}

TEST(ReplacingNullsTest, ReachesEveryDepthAndKeepsTheRest)
{
    // Nulls sit in five places: directly under a key, in a nested dictionary, in a list, in a list
    // inside that list, and in a dictionary inside the list. Each must become an empty string
    // while 3, "t" and 1 stay as they are.
    Value input = Value::dictionary({
        { "top", Value() },
        { "keep", 3 },
        { "nested", Value::dictionary({ { "inner", Value() }, { "text", "t" } }) },
        { "list", Value::array({ Value(), 1, Value::array({ Value() }), Value::dictionary({ { "deep", Value() } }) }) },
        { "empty", "" },
    });
    Value expected = Value::dictionary({
        { "top", "" },
        { "keep", 3 },
        { "nested", Value::dictionary({ { "inner", "" }, { "text", "t" } }) },
        { "list", Value::array({ "", 1, Value::array({ "" }), Value::dictionary({ { "deep", "" } }) }) },
        { "empty", "" },
    });
    Value result = dictionaryByReplacingNullsWithEmptyStrings(input);
    EXPECT_EQ(result, expected);
    // Keys keep their order, and the input is untouched.
    ASSERT_TRUE(result.isDictionary());
    EXPECT_EQ(result.asDictionary()->entries().front().first, "top");
    // The input must still hold its nulls, at the top and two lists down, so the replacement has
    // to work on a copy at every depth.
    EXPECT_TRUE(input["top"].isNull());
    EXPECT_TRUE(input["list"][2][0].isNull());

    EXPECT_EQ(dictionaryByReplacingNullsWithEmptyStrings(*input.asDictionary()), *expected.asDictionary());
    // A Value that is not a dictionary comes back unchanged, so the null in this array stays,
    // although arrays inside a dictionary are converted.
    EXPECT_EQ(dictionaryByReplacingNullsWithEmptyStrings(Value::array({ Value() })), Value::array({ Value() }));
}

TEST(SafeJSONDictionaryTest, DropsValuesJSONCannotHold)
{
    // Seven of the twelve entries survive. Null stays because JSON has a null, but NaN goes
    // because JSON has no such number. One unsuitable value inside a list or nested dictionary
    // drops the whole entry: "listWithDate" disappears together with its "a".
    core::Dictionary input {
        { "name", "Article Saved" },
        { "count", 3 },
        { "ratio", 0.5 },
        { "flag", true },
        { "none", Value() },
        { "date", Value(core::Date::fromTimeIntervalSince1970(1)) },
        { "data", Value(core::Data { 1 }) },
        { "nan", Value(std::numeric_limits<double>::quiet_NaN()) },
        { "list", Value::array({ "a", 1 }) },
        { "listWithDate", Value::array({ "a", Value(core::Date()) }) },
        { "nested", Value::dictionary({ { "ok", "yes" } }) },
        { "nestedWithData", Value::dictionary({ { "bad", Value(core::Data {}) } }) },
    };
    core::Dictionary expected {
        { "name", "Article Saved" },
        { "count", 3 },
        { "ratio", 0.5 },
        { "flag", true },
        { "none", Value() },
        { "list", Value::array({ "a", 1 }) },
        { "nested", Value::dictionary({ { "ok", "yes" } }) },
    };
    auto safe = safeJSONDictionary(input);
    EXPECT_EQ(safe, expected);
    // The surviving entries keep their order, so "name" is still first.
    EXPECT_EQ(safe.entries().front().first, "name");
    EXPECT_TRUE(safeJSONDictionary(core::Dictionary {}).empty());
}

}
