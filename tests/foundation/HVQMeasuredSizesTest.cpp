/*
 * Exercises a cache that maps a list of strings plus a list of geometry values to a measured size.
 * A lookup takes a closure that runs when no stored size fits, so the tests tell a hit from a miss
 * by counting closure runs or by giving each closure its own height. Entries live in two
 * generations, and forgetAll() and measuredCount() are static, so they reach beyond a single
 * instance.
 */
#include "foundation/HVQMeasuredSizes.h"

#include "platform/gfx/Color.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

text::AttributedString coloured(std::string_view text, gfx::Color color)
{
    return text::AttributedString(
        text, text::Attributes { { std::string(text::attr::ForegroundColor), text::AttributeValue(color) } });
}

}

TEST(HVQMeasuredSizesTest, AnswersOnlyForTheSameStringsAndGeometry)
{
    HVQMeasuredSizes sizes;
    int measured = 0;
    // Builds a measuring closure with a recognisable height. A lookup that passes 99 and still
    // gets 20 back was answered from the stored entry, and measured stays where it was.
    auto measure = [&](double height) {
        return [&measured, height] {
            ++measured;
            return gfx::Size { 100, height };
        };
    };
    auto black = coloured("A headline", gfx::Color::black());
    auto sameAgain = coloured("A headline", gfx::Color::black());
    auto red = coloured("A headline", gfx::Color::rgba(1, 0, 0));
    auto longer = coloured("A headline, longer", gfx::Color::black());
    EXPECT_EQ(sizes.size({ &black }, { 100 }, measure(20)).height, 20);
    EXPECT_EQ(sizes.size({ &sameAgain }, { 100 }, measure(99)).height, 20);
    EXPECT_EQ(measured, 1);
    // Any difference in an attribute, the text, the geometry or the number of strings measures anew.
    text::AttributedString empty;
    std::vector<std::function<void()>> cases {
        [&] { sizes.size({ &red }, { 100 }, measure(30)); },
        [&] { sizes.size({ &longer }, { 100 }, measure(30)); },
        [&] { sizes.size({ &black }, { 101 }, measure(30)); },
        [&] {
            // The extra value is 0 on purpose: { 100, 0 } must not equal { 100 }, so the number of
            // geometry values is part of the key. The empty second string below does the same for
            // the number of strings.
            sizes.size({ &black }, { 100, 0 }, measure(30));
        },
        [&] { sizes.size({ &black }, { -0.0 }, measure(30)); },
        [&] {
            sizes.size({ &black, &empty }, { 100 }, measure(30));
        },
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        int before = measured;
        cases[i]();
        EXPECT_EQ(measured, before + 1) << "case " << i;
    }
    // And the first one still answers.
    EXPECT_EQ(sizes.size({ &black }, { 100 }, measure(99)).height, 20);
}

TEST(HVQMeasuredSizesTest, KeepsWhatWasAskedRecentlyWithinTwoGenerations)
{
    HVQMeasuredSizes sizes(2);
    int measured = 0;
    auto measure = [&] {
        ++measured;
        return gfx::Size { 1, 1 };
    };
    std::vector<text::AttributedString> strings;
    for (int i = 0; i < 6; ++i)
        strings.push_back(coloured("text " + std::to_string(i), gfx::Color::black()));
    sizes.size({ &strings[0] }, { 1 }, measure);
    sizes.size({ &strings[1] }, { 1 }, measure);
    // The first generation is full: the third string starts the next, the first two stay in the previous one.
    sizes.size({ &strings[2] }, { 1 }, measure);
    sizes.size({ &strings[0] }, { 1 }, measure); // moves back into the current generation
    EXPECT_EQ(measured, 3);
    // With room for two per generation, the current one now holds strings 2 and 0. String 3 starts
    // a new generation and pushes out the one that held string 1; string 4 fills it, and string 5
    // starts another. At most 2 + 2 = 4 entries remain, and string 1 has to be measured again.
    for (int i = 3; i < 6; ++i)
        sizes.size({ &strings[i] }, { 1 }, measure);
    EXPECT_LE(sizes.count(), 4u);
    int before = measured;
    sizes.size({ &strings[1] }, { 1 }, measure); // asked long ago and never again: gone
    EXPECT_EQ(measured, before + 1);
}

TEST(HVQMeasuredSizesTest, ForgetsEverythingWhenAsked)
{
    HVQMeasuredSizes sizes;
    auto string = coloured("text", gfx::Color::black());
    // The counter is static and other tests add to it, so it is compared with its value at the
    // start. Two lookups of one key raise it by one, because the second closure, which would give
    // 2 by 2, is not run.
    auto countBefore = HVQMeasuredSizes::measuredCount();
    sizes.size({ &string }, { 1 }, [] { return gfx::Size { 1, 1 }; });
    sizes.size({ &string }, { 1 }, [] { return gfx::Size { 2, 2 }; });
    EXPECT_EQ(HVQMeasuredSizes::measuredCount(), countBefore + 1);
    HVQMeasuredSizes::forgetAll();
    EXPECT_EQ(sizes.size({ &string }, { 1 }, [] { return gfx::Size { 3, 3 }; }).height, 3);
    EXPECT_EQ(sizes.count(), 1u);
}

TEST(HVQMeasuredSizesTest, AMissingStringIsAnEmptyOneAndLongerKeysAreMeasuredEveryTime)
{
    HVQMeasuredSizes sizes;
    auto text = coloured("text", gfx::Color::black());
    text::AttributedString empty;
    EXPECT_EQ(sizes.size({ &text, &empty }, { 1 }, [] { return gfx::Size { 1, 5 }; }).height, 5);
    // Null and the empty string share a key, so the stored height 5 comes back and the closure
    // that would give 6 does not run.
    EXPECT_EQ(sizes.size({ &text, nullptr }, { 1 }, [] { return gfx::Size { 1, 6 }; }).height, 5);

    // One string and one value more than an entry holds.
    static_assert(HVQMeasuredSizes::maximumStrings == 2 && HVQMeasuredSizes::maximumGeometry == 16);
    std::vector<text::AttributedString const*> many(3, &text);
    std::vector<double> values(17, 1.0);
    // Two passes with different heights show that nothing is stored for an oversized key: a kept
    // entry would answer 7 on the second pass, where 8 is expected. The final count of 1 is the
    // entry for the text and empty string pair.
    for (double height : { 7.0, 8.0 }) {
        auto measure = [height] { return gfx::Size { 1, height }; };
        EXPECT_EQ(sizes.size({ many[0], many[1], many[2] }, { 1 }, measure).height, height);
        EXPECT_EQ(
            sizes
                .size({ &text },
                    { values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7], values[8],
                        values[9], values[10], values[11], values[12], values[13], values[14], values[15], values[16] },
                    measure)
                .height,
            height);
    }
    EXPECT_EQ(sizes.count(), 1u);
}
