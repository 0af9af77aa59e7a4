/*
 * Checks how values compare, convert and share their contents, and how dictionaries keep order and
 * find keys as they grow, shrink and are copied. The dictionary tests fill one, change it, then
 * compare its look-ups and entry order with a list kept beside it. The document tests build parts
 * with a builder, finish them into a value, and drop builder and document in turn to see what
 * stays alive. Several checks rest on a sanitizer: buffers of exact size and early releases give
 * wrong reads, leaks or early frees a place to show.
 */
#include "platform/core/Value.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

using core::Value;

TEST(ValueTest, NumbersCompareByValueWhateverTheirKind)
{
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_EQ(Value(2), Value(2.0));
    // Only numeric kinds compare across types; a string of the same digits stays different from
    // the number.
    EXPECT_FALSE(Value(1) == Value("1"));
    EXPECT_TRUE(Value(true).isBoolean());
    EXPECT_FALSE(Value(1).isBoolean());
    // A double beyond the 64-bit range is clamped to the largest integer, where a plain C++ cast
    // would be undefined behaviour.
    EXPECT_EQ(Value(1e300).integerValue(), INT64_MAX);
}

TEST(ValueTest, TypedViewsGiveNothingForAnotherType)
{
    Value v = Value::dictionary({ { "a", "text" }, { "b", 3 } });
    EXPECT_EQ(*v["a"].asString(), "text");
    EXPECT_EQ(v["b"].asString(), nullptr);
    // A missing key gives a null value, and subscripting null by key or index gives null again, so
    // a whole path can be read without checking each step.
    EXPECT_TRUE(v["missing"]["deeper"][3].isNull());
    EXPECT_EQ(v.asArray(), nullptr);
}

TEST(ValueTest, DictionaryKeepsInsertionOrderAndFindsKeysWhenLarge)
{
    core::Dictionary d;
    for (int i = 40; i > 0; --i)
        d.set("k" + std::to_string(i), i);
    // Setting a key that is already there replaces its value without adding an entry, so the size
    // stays at 40.
    d.set("k7", 700);
    ASSERT_EQ(d.size(), 40u);
    EXPECT_EQ(d.entries().front().first, "k40");
    EXPECT_EQ(d["k7"], Value(700));
    // k40 is the first entry, so its removal shifts the position of each entry behind it; finding
    // k39 next proves that look-ups follow the shift.
    EXPECT_TRUE(d.remove("k40"));
    EXPECT_EQ(d["k39"], Value(39));
    EXPECT_FALSE(d.contains("k40"));
}

TEST(ValueTest, LargeDictionaryFindsKeysOfEveryLength)
{
    // Keys of 0 to 40 bytes, alike but for one byte, looked up from buffers of
    // exactly their size: the index must read neither past a key's end nor
    // too little of it.
    auto keyOf = [](size_t length, char last) {
        // The differing byte sits in the middle, at index 20 for length 40, where a hash or
        // comparison that takes in only the ends would miss it. Length 0 has no byte to change, so
        // it gives the empty key whatever the letter.
        std::string key(length, 'k');
        if (length)
            key[length / 2] = last;
        return key;
    };
    core::Dictionary d;
    for (size_t length = 0; length <= 40; ++length)
        d.set(keyOf(length, 'a'), static_cast<int>(length));
    // Starts at 1 because the empty key has no second form: 41 keys from the first loop and 40
    // from this one make 81.
    for (size_t length = 1; length <= 40; ++length)
        d.set(keyOf(length, 'b'), static_cast<int>(100 + length));
    ASSERT_EQ(d.size(), 81u);
    for (size_t length = 0; length <= 40; ++length) {
        for (char middle : { 'a', 'b', 'c' }) {
            std::string const key = keyOf(length, middle);
            // A heap block without spare bytes puts any read past the key outside the allocation.
            // The empty key still gets one byte.
            auto exact = std::make_unique<char[]>(length ? length : 1);
            std::copy(key.begin(), key.end(), exact.get());
            Value const* found = d.find(std::string_view(exact.get(), length));
            // No key was stored with 'c', except that length 0 gives the empty key again, which
            // holds 0. For length 5, 'a' expects 5 and 'b' expects 105; -1 stands for not found,
            // as no stored value is negative.
            if (middle == 'c' && length)
                EXPECT_EQ(found, nullptr) << key;
            else
                EXPECT_EQ(found ? found->integerValue() : -1,
                    static_cast<std::int64_t>(middle == 'b' && length ? 100 + length : length))
                    << key;
        }
    }
}

TEST(ValueTest, SmallDictionaryTellsApartKeysDifferingInAnyOneByte)
{
    // A difference in any single byte must tell keys of one length apart,
    // and the look-up (from a buffer of exactly the key's size) must read
    // nothing past it.
    auto lookUp = [](core::Dictionary const& d, std::string const& key) {
        auto exact = std::make_unique<char[]>(key.size());
        std::copy(key.begin(), key.end(), exact.get());
        Value const* found = d.find(std::string_view(exact.get(), key.size()));
        // Absence is -2 here because -1 is the value stored under the base key.
        return found ? found->integerValue() : -2;
    };
    for (size_t length = 1; length <= 40; ++length) {
        std::string base(length, ' ');
        for (size_t i = 0; i < length; ++i)
            base[i] = static_cast<char>('a' + i % 26);
        for (size_t position = 0; position < length; ++position) {
            std::string changed = base;
            // Neither '#' nor '%' occurs among the letters of the base, so the three keys differ
            // from one another at this position and nowhere else.
            changed[position] = '#';
            std::string absent = base;
            absent[position] = '%';
            core::Dictionary d;
            d.set(base, -1);
            d.set(changed, static_cast<int>(position));
            ASSERT_EQ(d.size(), 2u);
            EXPECT_EQ(lookUp(d, base), -1) << length << " " << position;
            EXPECT_EQ(lookUp(d, changed), static_cast<std::int64_t>(position)) << length << " " << position;
            EXPECT_EQ(lookUp(d, absent), -2) << length << " " << position;
        }
    }
}

TEST(ValueTest, CopiesShareUntilWritten)
{
    Value a = Value::array({ 1, 2 });
    Value b = a;
    // Asking for the mutable array must give b its own copy first; a still sees two elements
    // afterwards.
    b.mutableArray().push_back(3);
    EXPECT_EQ(a.size(), 2u);
    EXPECT_EQ(b.size(), 3u);
}

TEST(ValueTest, UidsAreReferencesNotNumbers)
{
    Value uid = Value::uid(7);
    EXPECT_TRUE(uid.isUid());
    EXPECT_FALSE(uid.isNumber());
    EXPECT_EQ(uid.uidValue(), 7u);
    EXPECT_EQ(uid, Value::uid(7));
    EXPECT_FALSE(uid == Value::uid(8));
    EXPECT_FALSE(uid == Value(7));
    // A value that is no uid reads as uid 0, so isUid() is what tells it from a real uid of 0. The
    // next line shows the same in the other direction.
    EXPECT_EQ(Value(7).uidValue(), 0u);
    EXPECT_EQ(uid.integerValue(), 0);
    EXPECT_EQ(Value::uid(UINT64_MAX).uidValue(), UINT64_MAX);
    EXPECT_STREQ(typeName(uid.type()), "uid");
}

TEST(ValueTest, RemovingKeysOneAtATimeKeepsEveryLookup)
{
    for (int count : { 10, 40, 300 }) {
        core::Dictionary d;
        for (int i = 0; i < count; ++i)
            d.set("key" + std::to_string(i), i);
        // Removes each third key, starting with the first: of 10 keys, key0, key3, key6 and key9
        // go and six stay.
        for (int i = 0; i < count; i += 3)
            EXPECT_TRUE(d.remove("key" + std::to_string(i))) << count;
        EXPECT_FALSE(d.remove("key0"));
        int position = 0;
        for (int i = 0; i < count; ++i) {
            Value const* found = d.find("key" + std::to_string(i));
            if (i % 3 == 0) {
                EXPECT_EQ(found, nullptr) << i;
                continue;
            }
            ASSERT_NE(found, nullptr) << count << " " << i;
            EXPECT_EQ(*found, Value(i));
            // The position advances only for surviving keys, so this checks order as well as
            // presence: with 10 keys, key1 must be at 0, key2 at 1 and key4 at 2.
            EXPECT_EQ(std::string_view(d.entries()[static_cast<size_t>(position++)].first), "key" + std::to_string(i));
        }
        EXPECT_EQ(d.size(), static_cast<size_t>(position));
        // Adding after the removals shows that the dictionary still takes and finds new keys in
        // the state they left behind.
        d.set("new", 1);
        EXPECT_EQ(d["new"], Value(1));
    }
}

// A list of 100,000 sections once made every later update take minutes:
// each removal rebuilt the index.
TEST(ValueTest, RemovingManyKeysIsOnePass)
{
    constexpr int count = 100000;
    core::Dictionary d;
    for (int i = 0; i < count; ++i)
        d.append("section-" + std::to_string(i), i);
    std::vector<std::string> dropped;
    for (int i = 0; i < count; i += 2)
        dropped.push_back("section-" + std::to_string(i));
    dropped.push_back("section-0"); // twice
    dropped.push_back("absent");
    // Read after the dictionary is filled, so the difference below counts only index builds caused
    // by the removal.
    auto const builds = core::detail::dictionaryIndexBuilds();
    // The result counts entries removed, not names given: the list has 50,002 names, but the
    // repeated and the absent one add nothing to the 50,000.
    EXPECT_EQ(d.remove(dropped), static_cast<size_t>(count / 2));
    EXPECT_LE(core::detail::dictionaryIndexBuilds() - builds, 1u);
    ASSERT_EQ(d.size(), static_cast<size_t>(count / 2));
    EXPECT_EQ(std::string_view(d.entries().front().first), "section-1");
    EXPECT_EQ(std::string_view(d.entries().back().first), "section-99999");
    // This entry has moved from position 77777 to 38888, so finding it needs positions that match
    // the shortened list.
    EXPECT_EQ(d["section-77777"], Value(77777));
    EXPECT_FALSE(d.contains("section-77776"));
    EXPECT_EQ(d.remove(std::vector<std::string> { "absent" }), 0u);
}

// A document built in an arena is read once finished, and outlives its
// builder; a part kept from it outlives the document (the sanitizers see a
// leak or an early free).
TEST(ValueTest, ArenaDocumentsOutliveTheirBuilderAndKeepTheirParts)
{
    std::string const longText(64, 'p');
    // Declared outside the block, so the builder is destroyed while the document lives on.
    Value document;
    {
        core::detail::DocumentBuilder builder(16);
        std::vector<core::detail::ArenaValue> items;
        for (int i = 0; i < 3; ++i) {
            // Strings and containers come from the builder, while a number can be wrapped
            // directly.
            core::detail::ArenaValue inner[]
                = { builder.string(longText + std::to_string(i)), core::detail::ArenaValue(Value(i)) };
            items.push_back(builder.array(inner));
        }
        // The key "a" comes twice on purpose: the later value wins, but the entry keeps the place
        // of the first, as the check of entries()[0] below shows.
        core::detail::ArenaField fields[] = {
            { "a", builder.string("first") },
            { longText, builder.array(items) },
            { "a", builder.string(longText + "last") },
            { "empty", builder.dictionary({}) },
        };
        // The vector can be reused because builder.array() has already taken the parts into the
        // list stored in the fields.
        items.clear();
        items.push_back(builder.dictionary(fields));
        items.push_back(core::detail::ArenaValue(Value(2.5)));
        document = builder.finish(builder.array(items));
    }
    // Built without an arena, so the comparison also shows that equality does not depend on where
    // a value's contents live.
    Value const expected = Value::array({
        Value::dictionary({
            { "a", longText + "last" },
            { longText,
                Value::array({ Value::array({ longText + "0", 0 }), Value::array({ longText + "1", 1 }),
                    Value::array({ longText + "2", 2 }) }) },
            { "empty", core::Dictionary() },
        }),
        2.5,
    });
    EXPECT_EQ(document, expected);
    EXPECT_EQ(document[0].asDictionary()->entries()[0].first, "a");
    // Takes an inner array from two levels down; once the document is dropped, this value alone
    // must keep the text and number it holds alive.
    Value kept = document[0][longText][1];
    document = Value();
    EXPECT_EQ(kept, Value::array({ longText + "1", 1 }));

    // A finished document need not have a container at its root.
    core::detail::DocumentBuilder scalars(16);
    EXPECT_EQ(scalars.finish(core::detail::ArenaValue(Value(true))), Value(true));
}

#ifndef NDEBUG
// A part holds no reference to its arena: one given to another document's
// builder would outlive its own, and a string made outside would never be
// freed. Debug builds stop at either.
TEST(ValueDeathTest, PartsOfADocumentStayWithItsBuilder)
{
    // The threadsafe style runs the test program afresh for each death check instead of only
    // forking, which matters when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            core::detail::DocumentBuilder first(16);
            core::detail::DocumentBuilder second(16);
            core::detail::ArenaValue items[] = { first.string(std::string(40, 'x')) };
            second.finish(second.array(items));
        },
        "another document's builder");
    EXPECT_DEATH({ core::detail::ArenaValue part(Value(std::string(40, 'x'))); }, "made by its builder");
}
#endif

// A dictionary's keys stay right through removals, copies and moves between
// the heap and an arena, whichever goes first (AddressSanitizer sees a
// stale key).
TEST(ValueTest, KeysStayWithTheirDictionaryThroughRemovalsCopiesAndMoves)
{
    // Each multiple of 7 maps to the empty key; other numbers give up to 39 letters and their own
    // number, as 41 gives "k-41". The number keeps the keys distinct while their lengths vary.
    auto keyOf = [](int i) { return i % 7 == 0 ? std::string() : fmt::format("{}-{}", std::string(i % 40, 'k'), i); };
    auto expectKeys = [&](core::Dictionary const& d, std::vector<int> const& kept) {
        ASSERT_EQ(d.size(), kept.size());
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(d.entries()[i].first, keyOf(kept[i])) << i;
            EXPECT_EQ(d[keyOf(kept[i])], Value(kept[i]));
        }
    };
    core::Dictionary heap;
    std::vector<int> kept;
    for (int i = 1; i < 400; ++i) {
        // These would all be the empty key and overwrite one another; it is added once after the
        // loop with 0, for which keyOf() also gives the empty key.
        if (i % 7 == 0)
            continue;
        heap.set(keyOf(i), i);
        kept.push_back(i);
    }
    heap.set("", 0);
    kept.push_back(0);
    std::vector<int> left;
    for (int i : kept) {
        // Of 343 keys, 69 stay: the multiples of 5 that are not multiples of 7, and 0, whose empty
        // key is last in order.
        if (i % 5 != 0)
            EXPECT_TRUE(heap.remove(keyOf(i))) << i;
        else
            left.push_back(i);
    }
    expectKeys(heap, left);

    Value document;
    {
        // Copied into another resource, keys and all, and out of it again.
        std::pmr::monotonic_buffer_resource resource;
        core::Dictionary inArena(&resource);
        inArena = heap;
        inArena.append(std::string(50, 'a'), -1);
        {
            // The entries leave heap and come back by a copy and a move, so its keys must not
            // refer to storage that clear() released.
            core::Dictionary moved = heap;
            heap.clear();
            heap = std::move(moved);
        }
        core::detail::DocumentBuilder builder(16);
        std::vector<core::detail::ArenaField> fields;
        for (auto const& [key, value] : inArena)
            fields.push_back({ key, core::detail::ArenaValue(value) });
        document = builder.finish(builder.dictionary(fields));
        // Moved from only now, since the loop above still had to read its keys and values.
        Value onHeap(std::move(inArena));
        EXPECT_EQ(onHeap, document);
    }
    // Serves for its size only, 70 entries. It must not go to expectKeys(), because keyOf(-1)
    // would turn a negative count into an enormous string length.
    auto inDocument = left;
    inDocument.push_back(-1);
    ASSERT_EQ(document.size(), inDocument.size());
    EXPECT_EQ(document[std::string(50, 'a')], Value(-1));

    // One copy is constructed and one assigned, and then the document is dropped, so both must
    // hold their keys by themselves.
    core::Dictionary copied = *document.asDictionary();
    core::Dictionary assigned;
    assigned = *document.asDictionary();
    document = Value();
    copied.remove(std::string(50, 'a'));
    expectKeys(copied, left);
    expectKeys(heap, left);
    EXPECT_EQ(assigned.size(), inDocument.size());
    EXPECT_EQ(assigned.entries().back().first, std::string(50, 'a'));
    heap.set("after", 1);
    EXPECT_EQ(heap.entries().back().first, "after");
}

// Keys share first bytes and prefixes, in dictionaries on either side of
// the size from which an index is kept; removals move the positions of the
// keys after them.
TEST(ValueTest, LookUpsFindEveryKeyWhateverPartOfItsHashOthersShare)
{
    // One prefix begins another, and all start with the same letter. Round 1 gives "imageURL100",
    // "i107", "image114" and so on; the numbers rise by 7, so no key repeats within a round.
    char const* const prefixes[] = { "image", "imageURL", "i" };
    auto expectLookUps = [](core::Dictionary const& d, std::vector<std::string> const& keys, std::string const& note) {
        ASSERT_EQ(d.size(), keys.size()) << note;
        for (size_t i = 0; i < keys.size(); ++i) {
            EXPECT_EQ(d.entries()[i].first, keys[i]) << note;
            Value const* found = d.find(keys[i]);
            ASSERT_NE(found, nullptr) << note << " " << keys[i];
            // Compares addresses, not values: the look-up must lead to this very entry, and in a
            // copy to the copy's own entry.
            EXPECT_EQ(found, &d.entries()[i].second) << note << " " << keys[i];
            // Two near misses for each key: one longer by a byte, and one of equal length that
            // differs in its first byte alone.
            EXPECT_FALSE(d.contains(keys[i] + "x")) << note;
            EXPECT_FALSE(d.contains("#" + keys[i].substr(1))) << note;
        }
    };
    for (size_t count : { 1, 2, 8, 9, 15, 16, 17, 32, 33, 34, 40, 80 }) {
        for (int round = 0; round < 60; ++round) {
            std::string const note = fmt::format("{} keys, round {}", count, round);
            std::vector<std::string> keys;
            core::Dictionary d;
            for (size_t i = 0; i < count; ++i) {
                keys.push_back(
                    fmt::format("{}{}", prefixes[(i + static_cast<size_t>(round)) % 3], round * 100 + 7 * i));
                d.set(keys.back(), static_cast<int>(i));
            }
            expectLookUps(d, keys, note);
            // Removes from the middle, then the front, checking after each. From 17 keys this
            // passes through 16 and 15. With one key the first removal empties the list, and the
            // second pass stops.
            for (size_t at : { count / 2, size_t(0) }) {
                if (keys.empty())
                    break;
                EXPECT_TRUE(d.remove(keys[at])) << note;
                keys.erase(keys.begin() + static_cast<long>(at));
                expectLookUps(d, keys, note + " after a removal");
            }
            d.set("again", 1);
            keys.push_back("again");
            expectLookUps(d, keys, note + " after a removal and a set");
            core::Dictionary copy = d;
            expectLookUps(copy, keys, note + " copied");
        }
    }
}

// Dropping a value frees the containers it alone holds, however many wait at
// once (LeakSanitizer sees any left), and spares those held elsewhere too.
TEST(ValueTest, DroppingContainersOfContainersFreesThemAndSparesSharedOnes)
{
    for (int width : { 0, 1, 31, 32, 33, 100 }) {
        // Each dictionary below holds this array as well, so dropping them all must give up their
        // hold on it without freeing it.
        Value const shared = Value::array({ 1, "shared" });
        core::Array outer;
        for (int i = 0; i < width; ++i)
            outer.push_back(Value::dictionary(
                { { "inner", Value::array({ i, Value::dictionary({ { "k", i } }) }) }, { "shared", shared } }));
        Value whole(std::move(outer));
        // Width 0 has no last element to take, so it keeps a null instead.
        Value kept = width ? whole[width - 1]["inner"] : Value();
        // At width 100 this lets go of 100 outer dictionaries, 99 inner arrays and the 99
        // dictionaries within those; the last inner array, with its dictionary, stays because kept
        // holds it.
        whole = Value();
        EXPECT_EQ(shared, Value::array({ 1, "shared" })) << width;
        if (width) {
            EXPECT_EQ(kept, Value::array({ width - 1, Value::dictionary({ { "k", width - 1 } }) })) << width;
        }
    }
}
