/*
 * Checks HTTP date parsing and formatting, UUID text and the random helpers. Dates are compared as
 * seconds since 1970, in both directions. The random tests fix the seed of a generator shared by
 * static calls, which makes their draws repeatable, and reset it at the end so that later users do
 * not inherit the sequence.
 */
#include "platform/core/HTTPDate.h"
#include "platform/core/Random.h"
#include "platform/core/UUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace core;

TEST(HTTPDateTest, ParsesTheThreeFormats)
{
    double const expected = 784111777; // 1994-11-06 08:49:37 GMT
    // An empty optional marks text that must be refused. Outer white space is tolerated, but
    // trailing words, missing seconds and impossible days are not: 1900 was no leap year, 2000
    // was. Two-digit years split by century, 94 giving 1994 and 03 giving 2003.
    std::pair<std::string_view, std::optional<double>> const cases[] = {
        { "Sun, 06 Nov 1994 08:49:37 GMT", expected },
        { "Sunday, 06-Nov-94 08:49:37 GMT", expected },
        { "Sun Nov  6 08:49:37 1994", expected },
        { "  Sun, 06 Nov 1994 08:49:37 GMT\r\n", expected },
        { "Thu, 01 Jan 1970 00:00:00 GMT", 0 },
        { "Tue, 29 Feb 2000 23:59:59 GMT", 951868799 },
        { "Wednesday, 01-Jan-03 00:00:00 GMT", 1041379200 },
        { "Sat Jan 10 12:00:00 2015", 1420891200 },
        { "", std::nullopt },
        { "yesterday", std::nullopt },
        { "Sun, 06 Nov 1994 08:49:37 PST", std::nullopt },
        { "Sun, 06 Nov 1994 08:49 GMT", std::nullopt },
        { "Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt },
        { "Sun, 29 Feb 1900 08:49:37 GMT", std::nullopt },
        { "Sun, 06 Foo 1994 08:49:37 GMT", std::nullopt },
        { "Sun, 06 Nov 1994 25:49:37 GMT", std::nullopt },
        { "Sun, 06 Nov 1994 08:49:37 GMT extra", std::nullopt },
        { "Sun, 06 Nov 99999 08:49:37 GMT", std::nullopt },
    };
    for (auto const& [text, seconds] : cases) {
        auto date = HTTPDate::parse(text);
        // Tests whether a value is present, not whether it is nonzero, so the 1970 case with 0
        // seconds still counts as a valid date.
        if (seconds)
            EXPECT_EQ(date, Date::fromTimeIntervalSince1970(*seconds)) << text;
        else
            EXPECT_FALSE(date) << text;
    }
}

TEST(HTTPDateTest, FormatsRFC1123InGMT)
{
    // The fraction is dropped, not rounded: 37.9 seconds print as 37.
    EXPECT_EQ(HTTPDate::format(Date::fromTimeIntervalSince1970(784111777.9)), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(HTTPDate::format(Date::fromTimeIntervalSince1970(0)), "Thu, 01 Jan 1970 00:00:00 GMT");
    EXPECT_EQ(HTTPDate::format(Date::fromTimeIntervalSince1970(951868799)), "Tue, 29 Feb 2000 23:59:59 GMT");
    EXPECT_EQ(HTTPDate::format(Date::fromTimeIntervalSince1970(-1)), "Wed, 31 Dec 1969 23:59:59 GMT");
    // Whole seconds only, since formatting loses fractions. The last value is the start of 2100,
    // beyond a signed 32-bit time.
    for (double t : { 0.0, 1e9, 1.5e9, 4102444800.0 })
        EXPECT_EQ(
            HTTPDate::parse(HTTPDate::format(Date::fromTimeIntervalSince1970(t))), Date::fromTimeIntervalSince1970(t));
}

TEST(UUIDTest, RandomVersion4InUpperCase)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        UUID uuid = UUID::make();
        std::string text = uuid.string();
        ASSERT_EQ(text.size(), 36u);
        EXPECT_EQ(text[8], '-');
        // Position 14 holds the version digit. Position 19 holds the variant, whose top bits 10
        // allow only 8, 9, A or B.
        EXPECT_EQ(text[14], '4');
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos);
        EXPECT_EQ(text, [&] {
            std::string u = text;
            std::transform(u.begin(), u.end(), u.begin(), ::toupper);
            return u;
        }());
        EXPECT_EQ(UUID::parse(text), uuid);
        seen.insert(text);
    }
    EXPECT_EQ(seen.size(), 100u);
    // Lower case is accepted when parsing, but the text form comes back in upper case.
    auto parsed = UUID::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->string(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    // In order: empty, no hyphens, one digit short, a letter that is not hexadecimal, and an
    // underscore where a hyphen belongs.
    for (std::string_view bad : { "", "E621E1F8C36C495A93FC0C247A3E6E5F", "E621E1F8-C36C-495A-93FC-0C247A3E6E5",
             "G621E1F8-C36C-495A-93FC-0C247A3E6E5F", "E621E1F8-C36C-495A-93FC_0C247A3E6E5F" })
        EXPECT_FALSE(UUID::parse(bad)) << bad;
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange)
{
    Random::seedForTesting(42);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 20; ++i)
        first.push_back(Random::uniformBelow(1000));
    Random::seedForTesting(42);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Random::uniformBelow(1000), first[static_cast<std::size_t>(i)]);
    EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](auto v) { return v < 1000; }));
    // No number lies below 0, so a bound of 0 is defined to give 0.
    EXPECT_EQ(Random::uniformBelow(0), 0u);
    EXPECT_EQ(Random::uniformBelow(1), 0u);
    // Every value of a small range turns up, in roughly equal shares.
    std::vector<int> counts(6);
    // Each value is expected about 1000 times, so 800 leaves room for chance. The draws continue
    // the seeded sequence, so the counts do not vary between runs.
    for (int i = 0; i < 6000; ++i)
        ++counts[Random::uniformBelow(6)];
    for (int count : counts)
        EXPECT_GT(count, 800);
    Random::resetForTesting();
}

TEST(RandomTest, ShuffleKeepsTheItemsAndReachesEveryOrder)
{
    Random::seedForTesting(7);
    std::vector<int> items { 1, 2, 3, 4, 5, 6, 7, 8 };
    auto shuffled = Random::shuffled(items);
    EXPECT_TRUE(std::is_permutation(shuffled.begin(), shuffled.end(), items.begin()));
    std::set<std::vector<int>> orders;
    // Three items have 3! = 6 orders, each due about 100 times in 600 shuffles, so a missing one
    // points to a biased shuffle.
    for (int i = 0; i < 600; ++i)
        orders.insert(Random::shuffled(std::vector<int> { 1, 2, 3 }));
    EXPECT_EQ(orders.size(), 6u);
    std::vector<int> empty;
    Random::shuffle(empty);
    EXPECT_TRUE(empty.empty());
    Random::resetForTesting();
}
