#include "platform/core/ByteScanning.h"
#include "platform/core/Strings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

struct Utf8Case {
    char const* name;
    std::string bytes;
    std::size_t firstLength; // of the sequence at offset 0
};

TEST(ByteScanningTest, Utf8SequencesAreMeasuredAndMalformedOnesRefused)
{
    Utf8Case const cases[] = {
        { "ASCII", "a", 1 },
        { "two bytes", "\xC3\xA9", 2 },
        { "three bytes", "\xE2\x82\xAC", 3 },
        { "four bytes", "\xF0\x9F\x98\x80", 4 },
        { "highest code point", "\xF4\x8F\xBF\xBF", 4 },
        { "stray continuation byte", "\x80", 0 },
        { "overlong two bytes", "\xC0\xAF", 0 },
        { "overlong three bytes", "\xE0\x80\xAF", 0 },
        { "overlong four bytes", "\xF0\x80\x80\xAF", 0 },
        { "surrogate", "\xED\xA0\x80", 0 },
        { "past U+10FFFF", "\xF4\x90\x80\x80", 0 },
        { "lead byte F5", "\xF5\x80\x80\x80", 0 },
        { "cut off", "\xE2\x82", 0 },
        { "lead without continuation",
            "\xC3"
            "a",
            0 },
    };
    for (auto const& c : cases) {
        EXPECT_EQ(core::utf8SequenceLength(c.bytes, 0), c.firstLength) << c.name;
        EXPECT_EQ(core::isValidUtf8(c.bytes), c.firstLength == c.bytes.size()) << c.name;
    }
    EXPECT_EQ(core::utf8SequenceLength("ab", 2), 0u);
    EXPECT_TRUE(core::isValidUtf8(""));
    EXPECT_TRUE(core::isValidUtf8("caf\xC3\xA9 \xE2\x82\xAC"));
    EXPECT_FALSE(core::isValidUtf8("caf\xC3\xA9 \xE2\x82"));
}

TEST(ByteScanningTest, HexDigitsOfEitherCaseHaveTheirValues)
{
    std::string const digits = "0123456789abcdef";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        EXPECT_EQ(core::hexDigitValue(digits[i]), static_cast<int>(i));
        EXPECT_EQ(core::hexDigitValue(static_cast<char>(std::toupper(digits[i]))), static_cast<int>(i));
    }
    for (char c : std::string("gG/:@`\x80 -x"))
        EXPECT_FALSE(core::isHexDigit(c)) << c;
}

}

// Well-formed exactly when the round trip keeps every byte.
TEST(ByteScanningTest, ValidUTF8IsWhatTheStringConversionsKeep)
{
    std::vector<std::string> const texts = { "", "plain ascii text, longer than eight bytes",
        "Caf\u00E9 \u201Cx\u201D \U0001F600", std::string("a\0b", 3), "a\xC0\xAF", "\xED\xA0\x80",
        "twelve bytes\xE2\x80", "\x80x", "\xF4\x90\x80\x80", "\xFF" };
    for (auto const& text : texts)
        EXPECT_EQ(core::isValidUtf8(text), core::fromU16(core::toU16(text)) == text) << text;
    EXPECT_TRUE(core::isValidUtf8("Caf\u00E9"));
    EXPECT_FALSE(core::isValidUtf8("\xED\xA0\x80"));
}
