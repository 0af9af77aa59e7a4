/*
 * Checks the array helpers on two kinds of container: core::Array of Value, and vectors of shared
 * pointers to a small type with its own isEqual. The removing and shuffling functions that return
 * an array are compared with a known result, while the safelyAdd and safelyRemove functions change
 * the container they are given. Missing input, such as a null pointer, an empty optional or an
 * index past the end, must come back as null or leave the container as it was.
 */
#include "foundation/ArrayAdditions.h"

#include <gtest/gtest.h>

#include <map>
#include <thread>

using core::Value;

namespace {

struct Item {
    int id;
    std::string revision;
    // Items are the same item whatever their revision.
    bool isEqual(Item const& other) const { return id == other.id; }
};

TEST(ArrayAdditionsTest, RemovingObjectDropsEveryEqualElement)
{
    struct Case {
        core::Array input;
        Value removed;
        core::Array expected;
    };
    // A value that is absent, such as 5, leaves the array as it was. The string "1" is not equal
    // to the number 1, so it survives the removal.
    Case cases[] = {
        { { 1, 2, 1, 3 }, 1, { 2, 3 } },
        { { 1, 2 }, 5, { 1, 2 } },
        { { "a", 1, "a" }, "a", { 1 } },
        { { true, 1, 2 }, 1, { 2 } }, // numbers compare by value
        { { "1", 1 }, 1, { "1" } },
        { {}, 1, {} },
    };
    for (auto const& c : cases)
        EXPECT_EQ(arrayByRemovingObject(c.input, c.removed), c.expected);
}

TEST(ArrayAdditionsTest, RemovingObjectUsesTheObjectsEquality)
{
    auto a = std::make_shared<Item>(Item { 1, "old" });
    auto b = std::make_shared<Item>(Item { 2, "" });
    auto aAgain = std::make_shared<Item>(Item { 1, "new" });
    std::vector<std::shared_ptr<Item>> items { a, b, aAgain, nullptr };
    // The argument is a separate allocation, so comparing pointers would remove nothing. It
    // matches both items with id 1 through isEqual, which leaves b and the null entry in their old
    // order.
    auto rest = arrayByRemovingObject(items, std::make_shared<Item>(Item { 1, "other" }));
    ASSERT_EQ(rest.size(), 2u);
    EXPECT_EQ(rest[0], b);
    EXPECT_EQ(rest[1], nullptr);
    // A null argument matches only the null entry, so four elements become three.
    EXPECT_EQ(arrayByRemovingObject(items, std::shared_ptr<Item>()).size(), 3u);
}

TEST(ArrayAdditionsTest, SafeObjectAtIndexNeverReachesPastTheEnd)
{
    core::Array values { "a", "b" };
    struct Case {
        std::size_t index;
        char const* expected;
    };
    // SIZE_MAX catches a bounds check that adds to the index: SIZE_MAX + 1 wraps to 0 and would
    // pass as being within the size.
    for (auto c : { Case { 0, "a" }, Case { 1, "b" }, Case { 2, nullptr }, Case { SIZE_MAX, nullptr } }) {
        auto const* element = safeObjectAtIndex(values, c.index);
        if (c.expected) {
            EXPECT_EQ(element ? *element->asString() : "", c.expected);
        } else {
            EXPECT_EQ(element, nullptr);
        }
    }
    // A Value that holds an array is indexed like the array itself, but a string is not treated as
    // a list of characters, so even index 0 of "ab" gives null.
    Value wrapped(values);
    EXPECT_EQ(*safeObjectAtIndex(wrapped, 1)->asString(), "b");
    EXPECT_EQ(safeObjectAtIndex(wrapped, 2), nullptr);
    Value text("ab");
    EXPECT_EQ(safeObjectAtIndex(text, 0), nullptr);

    std::vector<std::shared_ptr<Item>> items { std::make_shared<Item>(Item { 4, "" }) };
    EXPECT_EQ(safeObjectAtIndex(items, 0)->id, 4);
    EXPECT_EQ(safeObjectAtIndex(items, 1), nullptr);
}

TEST(ArrayAdditionsTest, ShuffleKeepsEveryElementAndShortArrays)
{
    // The fixed seed makes the engine produce the same numbers on every run, so the check that 50
    // elements changed their order cannot fail now and then by chance.
    std::mt19937 engine(7);
    EXPECT_TRUE(shuffledArray(std::vector<int> {}, engine).empty());
    EXPECT_EQ(shuffledArray(std::vector<int> { 9 }, engine), std::vector<int> { 9 });
    std::vector<int> input(50);
    for (int i = 0; i < 50; ++i)
        input[i] = i;
    auto shuffled = shuffledArray(input, engine);
    EXPECT_NE(shuffled, input);
    // Sorting brings back 0 to 49 only if no element was lost or doubled.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, input);
    EXPECT_EQ(shuffledArray(input).size(), input.size());
}

// Every order of three elements comes up about equally often; a shuffle that
// never leaves an element in place, or draws from the whole array at every
// step, fails this.
TEST(ArrayAdditionsTest, ShuffleIsUniform)
{
    std::mt19937 engine(2024);
    std::map<std::vector<int>, int> counts;
    constexpr int rounds = 60000;
    for (int i = 0; i < rounds; ++i)
        ++counts[shuffledArray(std::vector<int> { 1, 2, 3 }, engine)];
    // A shuffle that never leaves an element in place reaches only 2 of the 6 orders and stops
    // here.
    ASSERT_EQ(counts.size(), 6u);
    for (auto const& [order, count] : counts) {
        // Each order is expected 60000 / 6 = 10000 times, and 9401 to 10599 is accepted. The
        // standard deviation is about 91, so a fair shuffle stays well inside. Drawing from the
        // whole array at each of three steps gives 27 equally likely paths, 4 or 5 for each order,
        // or about 8889 or 11111 counts, which falls outside.
        EXPECT_GT(count, rounds / 6 - 600);
        EXPECT_LT(count, rounds / 6 + 600);
    }
}

TEST(ArrayAdditionsTest, SafelyAddIgnoresMissingObjects)
{
    std::vector<std::shared_ptr<Item>> items;
    safelyAddObject(items, std::shared_ptr<Item>());
    safelyAddObject(items, std::make_shared<Item>(Item { 1, "" }));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->id, 1);

    core::Array values;
    Value text("t");
    // Of these four calls the null pointer and the empty optional add nothing, so two elements
    // remain, in the order they were added.
    safelyAddObject(values, static_cast<Value const*>(nullptr));
    safelyAddObject(values, &text);
    safelyAddObject(values, std::optional<Value>());
    safelyAddObject(values, std::optional<Value>(Value(2)));
    EXPECT_EQ(values, (core::Array { "t", 2 }));
}

TEST(ArrayAdditionsTest, SafelyRemoveDropsEveryOccurrence)
{
    core::Array values { 1, 2, 1, 3, 1 };
    Value one(1);
    safelyRemoveObject(values, static_cast<Value const*>(nullptr));
    EXPECT_EQ(values.size(), 5u);
    safelyRemoveObject(values, &one);
    EXPECT_EQ(values, (core::Array { 2, 3 }));
    // The object handed over may be an element of the array itself.
    safelyRemoveObject(values, &values[0]);
    EXPECT_EQ(values, (core::Array { 3 }));

    auto a = std::make_shared<Item>(Item { 1, "" });
    // The same pointer is in the vector twice, and one call must remove both entries.
    std::vector<std::shared_ptr<Item>> items { a, std::make_shared<Item>(Item { 2, "" }), a };
    safelyRemoveObject(items, a);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->id, 2);
}

TEST(ArrayAdditionsTest, AddsFromSeveralThreadsAreAllKept)
{
    // A plain vector is shared by four threads with no lock in the test, so safelyAddObject itself
    // has to serialise the changes. Unguarded additions could lose elements or corrupt the vector
    // when it reallocates.
    std::vector<std::shared_ptr<Item>> items;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The vector is captured by reference because all threads fill the same one, but t by
        // value, since the loop goes on changing it while the threads run.
        threads.emplace_back([&items, t] {
            for (int i = 0; i < 500; ++i)
                safelyAddObject(items, std::make_shared<Item>(Item { t * 1000 + i, "" }));
        });
    }
    // Joining first makes the size safe to read: 4 threads times 500 additions is 2000.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(items.size(), 2000u);
}

}
