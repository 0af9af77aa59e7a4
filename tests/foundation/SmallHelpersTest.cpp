/*
 * Tests a set of small independent helpers: kind checks on values, dates from numbers, chaining of
 * errors, rounding to a multiple and objects attached to an owner. Most tests run a table of
 * inputs and expected results. The error tests compare whole chains, flattened to text by a
 * helper, and the last test follows the lifetime of an attached object.
 */
#include "foundation/DateAdditions.h"
#include "foundation/ErrorAdditions.h"
#include "foundation/HVQMath.h"
#include "foundation/ObjectAdditions.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using core::Value;

namespace {

TEST(ValueKindTest, EachKindAnswersForItsOwnValuesOnly)
{
    struct Case {
        Value value;
        // Holds a letter for each check that must say yes; the checks whose letters are absent
        // must say no. A bool counts as a number, and data and dates match none of the five.
        char const* kinds; // D N S A 0 (null)
    };
    Case cases[] = {
        { Value(), "0" },
        { Value(true), "N" },
        { Value(1.5), "N" },
        { Value("s"), "S" },
        { Value(core::Data {}), "" },
        { Value(core::Date()), "" },
        { Value::array({}), "A" },
        { Value(core::Dictionary {}), "D" },
    };
    for (auto const& c : cases) {
        std::string_view kinds = c.kinds;
        auto has = [&](char k) { return kinds.find(k) != std::string_view::npos; };
        EXPECT_EQ(isDictionary(&c.value), has('D'));
        EXPECT_EQ(isNumber(&c.value), has('N'));
        EXPECT_EQ(isString(&c.value), has('S'));
        EXPECT_EQ(isArray(&c.value), has('A'));
        EXPECT_EQ(isNull(&c.value), has('0'));
    }
    // A missing value is not even null.
    EXPECT_FALSE(isNull(nullptr));
    EXPECT_FALSE(isDictionary(nullptr));
    EXPECT_FALSE(isString(nullptr));
}

TEST(DateWithNumberTest, SecondsSince1970ForNumbersOnly)
{
    struct Case {
        Value value;
        // Without a value here, no date may come back. That covers numeric text, dates and arrays
        // as well as NaN and infinity, which are numbers but no point in time.
        std::optional<double> seconds;
    };
    Case cases[] = {
        { Value(0), 0.0 },
        { Value(1262304000), 1262304000.0 },
        { Value(1262304000.75), 1262304000.75 }, // fractions kept
        { Value(-86400), -86400.0 },
        { Value(1451606400123LL), 1451606400123.0 }, // no guessing at milliseconds
        { Value(true), 1.0 },
        { Value("1262304000"), std::nullopt },
        { Value(), std::nullopt },
        { Value(core::Date::fromTimeIntervalSince1970(3)), std::nullopt },
        { Value::array({ 1 }), std::nullopt },
        { Value(std::numeric_limits<double>::quiet_NaN()), std::nullopt },
        { Value(std::numeric_limits<double>::infinity()), std::nullopt },
    };
    for (auto const& c : cases) {
        auto date = dateWithNumber(c.value);
        // This has to be an ASSERT: it stops the test on a mismatch, so the expected value is not
        // dereferenced below when it is empty.
        ASSERT_EQ(date.has_value(), c.seconds.has_value());
        if (date) {
            EXPECT_DOUBLE_EQ(date->timeIntervalSince1970(), *c.seconds);
        }
    }
    EXPECT_FALSE(dateWithNumber(nullptr).has_value());
}

std::vector<std::string> chain(core::Error const& error)
{
    std::vector<std::string> links;
    // Walks from the outermost error down to the root cause, so the order of the list is the order
    // of nesting.
    for (auto const* e = &error; e; e = e->underlyingError())
        links.push_back(fmt::format("{}/{}", e->domain(), e->code()));
    return links;
}

TEST(ErrorChainingTest, CauseGoesUnderTheErrorKeepingItsIdentity)
{
    core::Error error("HVQData", 300, "Could not load", Value::dictionary({ { "feed", "homepage" } }));
    core::Error cause("NSURLErrorDomain", -1009);
    auto wrapped = hvqErrorFrom(error, cause);
    EXPECT_EQ(wrapped.domain(), "HVQData");
    EXPECT_EQ(wrapped.code(), 300);
    EXPECT_EQ(wrapped.localizedDescription(), "Could not load");
    EXPECT_EQ(wrapped.userInfo(), error.userInfo());
    EXPECT_EQ(chain(wrapped), (std::vector<std::string> { "HVQData/300", "NSURLErrorDomain/-1009" }));
    // Wrapping returns a new error; the one passed in still has nothing beneath it.
    EXPECT_EQ(error.underlyingError(), nullptr);
}

// The error's earlier underlying error is itself wrapped under the cause the
// same way, so it comes right beneath the cause, above the cause's own chain.
TEST(ErrorChainingTest, AnEarlierUnderlyingErrorIsChainedBeneathTheNewCause)
{
    core::Error earlier("Disk", 1);
    core::Error error = core::Error("App", 2).withUnderlying(earlier);
    core::Error cause = core::Error("Net", 3).withUnderlying(core::Error("Socket", 4));
    // Net/3 goes under App/2, and the displaced Disk/1 is then wrapped into Net/3 by the same
    // rule. That in turn displaces Socket/4, which ends up beneath Disk/1.
    EXPECT_EQ(chain(hvqErrorFrom(error, cause)), (std::vector<std::string> { "App/2", "Net/3", "Disk/1", "Socket/4" }));
    EXPECT_EQ(
        chain(hvqErrorFrom(error, core::Error("Net", 3))), (std::vector<std::string> { "App/2", "Net/3", "Disk/1" }));
}

TEST(ErrorChainingTest, MissingErrorOrCause)
{
    core::Error error("App", 2);
    auto noCause = hvqErrorFrom(error, std::nullopt);
    ASSERT_TRUE(noCause);
    EXPECT_EQ(chain(*noCause), std::vector<std::string> { "App/2" });
    EXPECT_FALSE(hvqErrorFrom(std::nullopt, std::nullopt));
}

TEST(HVQMathTest, RoundsToTheNearestMultipleHalvesAwayFromZero)
{
    struct Case {
        float value, multiple, expected;
    };
    // 7 is 1.4 multiples of 5 and goes down to 5, while 7.5 is 1.5 multiples and goes up to 10.
    // The halves at 2.5 and -2.5 move away from zero to 5 and -5. A multiple of 0 has nothing to
    // round to and returns the value unchanged.
    Case cases[] = {
        { 7, 5, 5 },
        { 7.5f, 5, 10 },
        { 2.5f, 5, 5 },
        { -2.5f, 5, -5 },
        { -7, 5, -5 },
        { 0.26f, 0.5f, 0.5f },
        { 0.24f, 0.5f, 0 },
        { 13, 1, 13 },
        { 3, 0, 3 },
    };
    for (auto const& c : cases)
        EXPECT_FLOAT_EQ(HVQMath::roundedFloat(c.value, c.multiple), c.expected) << c.value << " " << c.multiple;
}

struct Request {
    int attempt = 0;
};
struct OtherRequest { };

TEST(AssociatedObjectTest, LivesWithItsOwnerAndKeepsItsType)
{
    auto owner = std::make_shared<int>(1);
    EXPECT_EQ(associatedObject<Request>(owner), nullptr);
    auto request = std::make_shared<Request>(Request { 3 });
    setAssociatedObject(owner, request);
    EXPECT_EQ(associatedObject<Request>(owner), request);
    EXPECT_EQ(associatedObject<OtherRequest>(owner), nullptr);
    // This owner holds an equal int but is another object, so the lookup goes by the owner's
    // identity and not by its value.
    EXPECT_EQ(associatedObject<Request>(std::make_shared<int>(1)), nullptr);

    // Setting an empty pointer removes the association.
    setAssociatedObject(owner, {});
    EXPECT_EQ(associatedObject<Request>(owner), nullptr);

    std::weak_ptr<Request> weak = request;
    setAssociatedObject(owner, request);
    // Drops the test's own reference, so that the association is what keeps the request alive and
    // the weak pointer can show when it is let go.
    request.reset();
    owner.reset();
    // A later owner, even at the same address, starts with nothing, and the
    // object of the owner that is gone is released.
    auto next = std::make_shared<int>(2);
    EXPECT_EQ(associatedObject<Request>(next), nullptr);
    // The expiry is checked after another object has been attached, so the test accepts a release
    // that happens as late as this call.
    setAssociatedObject(next, std::make_shared<OtherRequest>());
    EXPECT_TRUE(weak.expired());
}

}
