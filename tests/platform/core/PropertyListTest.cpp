/*
 * Round-trips property lists through core::PropertyList and core::BinaryPropertyList in XML and
 * binary form, and checks what they refuse. Good values are written, read back and compared, while
 * broken files are assembled byte by byte with a small binary builder and have to give errors with
 * the expected domain, code and detail text. Where libplist takes part, one test reads what it
 * writes and another lets it read what core writes, so a mistake shared by core's own reader and
 * writer can still show. The tests keep no state between them.
 */
#include "platform/core/PropertyList.h"
#include "platform/core/BinaryPropertyList.h"

#include <gtest/gtest.h>

#include <plist/plist.h>

#include <cstdlib>
#include <limits>
#include <optional>

using core::PropertyList;
using core::PropertyListFormat;
using core::Value;

namespace {

// One value for the round trip, with the edges of each kind: 4294967296 is 2^32, the first integer
// past 32 bits, the int64 limits stand on both sides, and the UIDs 42 and 70000 need one byte and
// more than two. Empty strings, data, arrays and dictionaries are in it because a count of zero is
// a case of its own in both formats.
Value everyKind()
{
    return Value::dictionary({
        { "string", "text" },
        { "unicode", "caf\u00e9 \u2019 \U0001F600" },
        { "empty", "" },
        { "zero", 0 },
        { "small", 7 },
        { "negative", -5 },
        { "wide", 4294967296LL },
        { "max", std::numeric_limits<std::int64_t>::max() },
        { "min", std::numeric_limits<std::int64_t>::min() },
        { "real", 2.5 },
        { "third", 1.0 / 3 },
        { "yes", true },
        { "no", false },
        { "date", core::Date::fromTimeIntervalSinceReferenceDate(600000000) },
        { "epoch", core::Date::fromTimeIntervalSince1970(0) },
        { "data", core::Data { 0, 1, 2, 255 } },
        { "noData", core::Data {} },
        { "uid", Value::uid(42) },
        { "bigUid", Value::uid(70000) },
        { "array", Value::array({ 1, "two", Value::array({}), Value::dictionary({ { "k", 3.5 } }) }) },
        { "dict", Value::dictionary({ { "nested", Value::dictionary({ { "deeper", true } }) } }) },
        { "emptyDict", Value::dictionary({}) },
    });
}

// Walks two values side by side and compares type and number kind at each node, so the check does
// not rest on how == treats, say, an integer and a real of equal value. The path names the node in
// a failure, such as "xml/array/3/k". Only the children of a are followed, so extra keys in b do
// not show here; the caller's comparison of the whole values covers those.
void expectSameKinds(Value const& a, Value const& b, std::string const& path)
{
    // ASSERT_EQ returns from this call only: the branch below a mismatch is skipped, while the
    // callers go on with the siblings.
    ASSERT_EQ(a.type(), b.type()) << path;
    if (a.isNumber()) {
        EXPECT_EQ(a.numberKind(), b.numberKind()) << path;
    }
    if (auto const* dict = a.asDictionary()) {
        for (auto const& [key, item] : *dict)
            expectSameKinds(item, b[key], path + "/" + std::string(key));
    }
    if (auto const* array = a.asArray()) {
        for (std::size_t i = 0; i < array->size(); ++i)
            expectSameKinds((*array)[i], b[i], path + "/" + std::to_string(i));
    }
}

}

TEST(PropertyListTest, EveryKindRoundTripsInBothFormats)
{
    for (auto format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
        auto bytes = PropertyList::write(everyKind(), format);
        // The streamed message is evaluated only when the assertion fails, so error() is not
        // called on a good result.
        ASSERT_TRUE(bytes.ok()) << bytes.error().userInfo()["NSDebugDescription"].asString()->c_str();
        auto back = PropertyList::read(*bytes);
        ASSERT_TRUE(back.ok()) << back.error().userInfo()["NSDebugDescription"].asString()->c_str();
        EXPECT_EQ(*back, everyKind()) << *bytes;
        expectSameKinds(everyKind(), *back, format == PropertyListFormat::Xml ? "xml" : "binary");
    }
    // A binary date keeps its fraction of a second exactly.
    for (double seconds : { 0.1, -0.3, 1e-9, 123456.789 }) {
        auto bytes = PropertyList::write(
            Value(core::Date::fromTimeIntervalSinceReferenceDate(seconds)), PropertyListFormat::Binary);
        ASSERT_TRUE(bytes.ok());
        auto back = PropertyList::read(*bytes);
        ASSERT_TRUE(back.ok() && back->isDate());
        // Exact equality is meant: a binary date is stored as a 64-bit double of seconds since the
        // start of 2001, so no rounding is allowed for. The inputs include a time before that date
        // and a fraction of 1e-9.
        EXPECT_EQ(back->asDate()->timeIntervalSinceReferenceDate(), seconds);
    }
}

namespace {

// A binary property list from raw object encodings, with one-byte
// references, so tests can state damaged files exactly.
struct Bplist {
    std::vector<std::string> objects;
    std::uint64_t top = 0;
    unsigned offsetSize = 1;
    unsigned refSize = 1;

    // Lays out the "bplist00" header, the objects, the offset table and a 32-byte trailer. The
    // overrides change only the count or table position stated in the trailer; the objects and the
    // real table stay as they are, so the file disagrees with itself in that one place. Objects of
    // 3, 2 and 2 bytes start at 8, 11 and 13, the table at 15, and the file is 15 + 3 + 32 = 50
    // bytes.
    std::string bytes(
        std::optional<std::uint64_t> countOverride = {}, std::optional<std::uint64_t> tableOverride = {}) const
    {
        std::string out = "bplist00";
        std::vector<std::size_t> offsets;
        for (auto const& object : objects) {
            offsets.push_back(out.size());
            out += object;
        }
        // Taken before the offsets are appended, since out.size() is the table's start only at
        // this point.
        std::uint64_t table = out.size();
        for (auto offset : offsets)
            appendBig(out, offset, offsetSize);
        // The trailer starts with six bytes left at zero, so the two size bytes land 26 and 25
        // bytes before the end of the file.
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        appendBig(out, countOverride.value_or(objects.size()), 8);
        appendBig(out, top, 8);
        appendBig(out, tableOverride.value_or(table), 8);
        return out;
    }

    // Appends the low width bytes, highest first: 258 in two bytes gives 1, 2. Higher bytes are
    // dropped without notice, so 300 in one byte gives 44. A test whose objects start past byte
    // 255 therefore has to raise offsetSize, and one with references above 255 refSize.
    static void appendBig(std::string& out, std::uint64_t value, unsigned width)
    {
        for (unsigned i = width; i-- > 0;)
            out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
};

// Takes ints because a braced list of char would reject values such as 0xD3, or a computed i + 1,
// as narrowing. The cast keeps the low eight bits.
std::string bin(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out += static_cast<char>(b);
    return out;
}

// Returns the error's detail text, or "read" if the bytes were accepted. No detail the callers
// search for occurs in "read", so an accepted file fails their search. The domain and code are
// checked on the way, for each damaged file that passes through here.
std::string readFailure(std::string_view bytes)
{
    auto result = PropertyList::read(bytes);
    if (result.ok())
        return "read";
    EXPECT_EQ(result.error().domain(), PropertyList::errorDomain);
    EXPECT_EQ(result.error().code(), PropertyList::errorCode);
    auto const* detail = result.error().userInfo()["NSDebugDescription"].asString();
    return detail ? std::string(*detail) : std::string();
}

}

TEST(PropertyListTest, OurReaderReadsWhatLibplistWrites)
{
    // Built with libplist directly: long collections (counts past the
    // marker's nibble), UTF-16 strings, wide UIDs and integers.
    plist_t root = plist_new_dict();
    // The dictionary takes over each item set into it and the array each item appended, so the one
    // plist_free of root releases the whole tree.
    plist_t list = plist_new_array();
    for (int i = 0; i < 300; ++i)
        plist_array_append_item(list, plist_new_uint(static_cast<std::uint64_t>(i * 1000)));
    plist_dict_set_item(root, "list", list);
    plist_dict_set_item(root, "utf16", plist_new_string("\u00e9t\u00e9 \U0001F600"));
    plist_dict_set_item(root, "long", plist_new_string(std::string(70000, 'x').c_str()));
    plist_dict_set_item(root, "uid", plist_new_uid(0x123456));
    // -7 goes in through the unsigned constructor as its two's complement bits, 2^64 - 7, and has
    // to come back negative.
    plist_dict_set_item(root, "neg", plist_new_uint(static_cast<std::uint64_t>(-7)));
    plist_dict_set_item(root, "date", plist_new_date(-100, 500000));
    char* bytes = nullptr;
    std::uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    // The length is passed because binary data contains NUL bytes. The copy is made before
    // libplist's buffer is freed, so data stays valid for the read below.
    std::string data(bytes, length);
    plist_to_bin_free(bytes);
    plist_free(root);

    auto value = core::BinaryPropertyList::read(data);
    ASSERT_TRUE(value.ok()) << value.error().userInfo()["NSDebugDescription"].asString()->c_str();
    ASSERT_EQ((*value)["list"].size(), 300u);
    EXPECT_EQ((*value)["list"][299], Value(299000));
    EXPECT_EQ(*(*value)["utf16"].asString(), "\u00e9t\u00e9 \U0001F600");
    EXPECT_EQ((*value)["long"].asString()->size(), 70000u);
    EXPECT_EQ((*value)["uid"].uidValue(), 0x123456u);
    EXPECT_EQ((*value)["neg"], Value(-7));
    // The date was given as -100 seconds plus 500000 microseconds, which is -99.5 seconds from the
    // start of 2001.
    EXPECT_EQ((*value)["date"].asDate()->timeIntervalSinceReferenceDate(), -99.5);
}

TEST(PropertyListTest, ReadsHandMadeBinaryFiles)
{
    // In each marker the high half is the kind and the low half a count or size. 0xD3 is a
    // dictionary of three pairs, with all key references first (1, 2, 3) and then the values (4,
    // 9, 10), so "b" leads to the data in object 9. 0x62 counts two UTF-16 units, hence four
    // bytes, and 0x14 means an integer of 2^4 = 16 bytes. Objects are referred to by position, so
    // inserting one shifts every later reference.
    Bplist plist;
    // { "a": [true, 1.5f, uid 7, "hi"], "b": <data 2 bytes>, "c": 128-bit 5 }
    plist.objects = {
        bin({ 0xD3, 1, 2, 3, 4, 9, 10 }),
        bin({ 0x51, 'a' }),
        bin({ 0x51, 'b' }),
        bin({ 0x51, 'c' }),
        bin({ 0xA4, 5, 6, 7, 8 }),
        bin({ 0x09 }),
        bin({ 0x22, 0x3F, 0xC0, 0x00, 0x00 }),
        bin({ 0x80, 7 }),
        bin({ 0x62, 0, 'h', 0, 'i' }),
        bin({ 0x42, 1, 2 }),
        bin({ 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5 }),
    };
    auto value = PropertyList::read(plist.bytes());
    ASSERT_TRUE(value.ok()) << value.error().userInfo()["NSDebugDescription"].asString()->c_str();
    EXPECT_EQ(*value,
        Value::dictionary(
            { { "a", Value::array({ true, 1.5, Value::uid(7), "hi" }) }, { "b", core::Data { 1, 2 } }, { "c", 5 } }));
    // Asked for directly, so the test does not depend on whether == tells true from 1.
    EXPECT_TRUE((*value)["a"][0].isBoolean());

    // A child shared by two parents is fine: property lists may share.
    Bplist shared;
    shared.objects = { bin({ 0xA2, 1, 1 }), bin({ 0x51, 'x' }) };
    EXPECT_EQ(*PropertyList::read(shared.bytes()), Value::array({ "x", "x" }));
}

TEST(PropertyListTest, DamagedBinaryFilesGiveErrors)
{
    Bplist good;
    good.objects = { bin({ 0xA2, 1, 2 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) };
    // The undamaged file has to read, or the refusals below would not show that the damage was the
    // cause.
    ASSERT_TRUE(PropertyList::read(good.bytes()).ok());

    struct Case {
        char const* name;
        std::string bytes;
        char const* detail;
    };
    // Replaces the objects and rebuilds the file, so offsets, count and table agree and the only
    // fault left is inside the objects.
    auto withObjects = [&](std::vector<std::string> objects) {
        Bplist p = good;
        p.objects = std::move(objects);
        return p.bytes();
    };
    // Patches the two size bytes in the finished file. Setting them in the Bplist instead would
    // also change the layout: an offset size of 0 would write no table at all. In the 50-byte file
    // they are bytes 24 and 25.
    auto withSizes = [&](unsigned offsetSize, unsigned refSize) {
        std::string b = good.bytes();
        b[b.size() - 26] = static_cast<char>(offsetSize);
        b[b.size() - 25] = static_cast<char>(refSize);
        return b;
    };
    std::string offsetOut = good.bytes();
    // The last byte before the 32-byte trailer is the offset of object 2, normally 13. 0xF0 is
    // 240, past the end of the 50-byte file, and the 2 used below points into the 8-byte header.
    offsetOut[offsetOut.size() - 32 - 1] = static_cast<char>(0xF0);
    std::string offsetIntoHeader = good.bytes();
    offsetIntoHeader[offsetIntoHeader.size() - 32 - 1] = 2;
    Bplist badTop = good;
    // With three objects the valid indexes are 0 to 2, so 3 is the first one out of range.
    badTop.top = 3;
    // Each row expects a detail naming its own fault. A low half of 0xF in a marker says that the
    // count follows as an integer: 0x10, 200 is a count of 200, and 0x13 with eight bytes is 2^63
    // - 1, where a bounds check that adds or multiplies first could overflow. 0x21 in that place
    // is a real's marker, hence "bad count marker". 0x84 is a UID of five bytes, here 2^32. In the
    // loop case object 0 holds object 1, whose value is object 0 again.
    Case cases[] = {
        { "bad header", "bplist01" + good.bytes().substr(8), "not a binary" },
        { "too short", "bplist00", "too short" },
        { "offset size 0", withSizes(0, 1), "integer sizes" },
        { "ref size 9", withSizes(1, 9), "integer sizes" },
        { "too many objects", good.bytes(1000), "offset table" },
        { "no objects", good.bytes(0), "object count" },
        { "top out of range", badTop.bytes(), "top object" },
        { "table past the end", good.bytes({}, 1u << 20), "offset table" },
        { "table in the header", good.bytes({}, 2), "offset table" },
        { "offset past the objects", offsetOut, "offset of object 2" },
        { "offset into the header", offsetIntoHeader, "offset of object 2" },
        { "reference out of range", withObjects({ bin({ 0xA2, 1, 9 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "reference 9" },
        { "array contains itself", withObjects({ bin({ 0xA2, 1, 0 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "contains itself" },
        { "loop through a child", withObjects({ bin({ 0xA1, 1 }), bin({ 0xD1, 2, 0 }), bin({ 0x51, 'k' }) }),
            "contains itself" },
        { "count past the end", withObjects({ bin({ 0xAF, 0x10, 200 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "array runs past" },
        { "huge count",
            withObjects({ bin({ 0x5F, 0x13, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }), bin({ 0x51, 'x' }),
                bin({ 0x10, 3 }) }),
            "string runs past" },
        { "utf16 past the end", withObjects({ bin({ 0x6F, 0x10, 0x7F }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "string runs past" },
        { "data past the end", withObjects({ bin({ 0x4F, 0x11, 0x10, 0 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "data runs past" },
        { "integer past the end", withObjects({ bin({ 0x13, 1 }) }), "integer runs past" },
        { "key not a string", withObjects({ bin({ 0xD1, 2, 1 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "key is not a string" },
        { "unknown marker", withObjects({ bin({ 0x70 }) }), "unsupported marker" },
        { "bad real", withObjects({ bin({ 0x21, 0, 0 }) }), "bad real" },
        { "UID beyond 32 bits", withObjects({ bin({ 0x84, 1, 0, 0, 0, 0 }) }), "UID out of range" },
        { "bad count marker", withObjects({ bin({ 0xAF, 0x21, 1 }), bin({ 0x51, 'x' }), bin({ 0x10, 3 }) }),
            "bad count marker" },
    };
    // Matching the detail, and not just the failure, shows that the file was refused for the
    // stated fault and not for an earlier one. The second readFailure call runs only to build the
    // message of a failed check.
    for (auto const& c : cases)
        EXPECT_NE(readFailure(c.bytes).find(c.detail), std::string::npos) << c.name << ": " << readFailure(c.bytes);
}

TEST(PropertyListTest, EveryTruncationAndFlippedByteIsHandled)
{
    auto written = PropertyList::write(
        Value::dictionary({ { "k", Value::array({ 1, "two", 3.5, true, Value::uid(9), core::Data { 7 } }) },
            { "d", core::Date::fromTimeIntervalSince1970(5) } }),
        PropertyListFormat::Binary);
    ASSERT_TRUE(written.ok());
    std::string const& full = *written;
    // Starts at the empty input and stops one byte short of the whole file. The trailer is found
    // from the end, so each cut moves or breaks it.
    for (std::size_t length = 0; length < full.size(); ++length)
        EXPECT_FALSE(PropertyList::read(std::string_view(full).substr(0, length)).ok()) << length;
    // Any change may still read; it must never crash or run out of bounds.
    std::size_t stillRead = 0;
    for (std::size_t at = 0; at < full.size(); ++at) {
        // Flips the lowest bit, the highest bit and all bits of each byte, starting from a fresh
        // copy, so exactly one byte differs from the good file.
        for (int mask : { 0x01, 0x80, 0xFF }) {
            std::string damaged = full;
            damaged[at] = static_cast<char>(damaged[at] ^ mask);
            stillRead += PropertyList::read(damaged).ok();
        }
    }
    // At least one change has to be refused, since a reader that accepted everything would reach
    // exactly three per byte.
    EXPECT_LT(stillRead, full.size() * 3);
}

// Object i is an array of one element that refers to object i + 1, down to a final integer. There
// is no loop and every reference is valid, so depth is the only ground for refusal.
TEST(PropertyListTest, DeepBinaryNestingIsRefused)
{
    Bplist deep;
    std::size_t levels = core::BinaryPropertyList::maxDepth + 10;
    // Two bytes hold offsets up to 65535. The last object starts at 8 + 3 * levels, so a much
    // larger maxDepth would need a wider offsetSize here.
    deep.offsetSize = 2;
    deep.refSize = 2;
    for (std::size_t i = 0; i < levels; ++i) {
        std::string object = bin({ 0xA1 });
        Bplist::appendBig(object, i + 1, 2);
        deep.objects.push_back(object);
    }
    deep.objects.push_back(bin({ 0x10, 1 }));
    EXPECT_NE(readFailure(deep.bytes()).find("nested too deeply"), std::string::npos);
}

TEST(PropertyListTest, SharedChildrenDoNotMultiply)
{
    // Each level refers to the next twice: 2^60 leaves if expanded.
    Bplist wide;
    // Sixty objects of three bytes put the last one at offset 188, which still fits the default
    // one-byte offsets. More than 82 levels would not.
    for (int i = 0; i < 60; ++i)
        wide.objects.push_back(bin({ 0xA2, i + 1, i + 1 }));
    wide.objects.push_back(bin({ 0x10, 1 }));
    auto value = PropertyList::read(wide.bytes());
    ASSERT_TRUE(value.ok());
    // The checks follow single paths down, because a plain walk through both branches would visit
    // 2^60 leaves.
    EXPECT_EQ((*value)[0][1][0][1].size(), 2u);

    // Written back, each shared level stays one object with two references.
    auto binary = core::BinaryPropertyList::write(*value);
    ASSERT_TRUE(binary.ok());
    // The hand-made file is 283 bytes, so the limit is 566. A writer that copied shared parts
    // instead of referring to them would pass it after a few levels.
    EXPECT_LT(binary->size(), 2 * wide.bytes().size()) << binary->size() << " bytes";
    auto again = PropertyList::read(*binary);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ((*again)[1][0][1][0][1].size(), 2u);
    // XML cannot refer to a part, so it would repeat 2^60 leaves: refused.
    auto xml = PropertyList::write(*value, PropertyListFormat::Xml);
    ASSERT_FALSE(xml.ok());
    EXPECT_EQ(xml.error().code(), PropertyList::writeErrorCode);

    // Sharing a little is written out in full.
    Value part = Value::array({ 1, core::Data { 1, 2 }, Value::dictionary({ { "k", "v" } }) });
    // The same part stands here four times, twice directly and twice inside "c". The comparison
    // after reading is by value, so it holds whether or not the copies are still shared.
    Value few = Value::dictionary({ { "a", part }, { "b", part }, { "c", Value::array({ part, part }) } });
    for (auto format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
        auto written = PropertyList::write(few, format);
        ASSERT_TRUE(written.ok());
        EXPECT_EQ(*PropertyList::read(*written), few);
    }
}

TEST(PropertyListTest, WideIntegersAndUIDsAreReadWhereTheyFitAndRefusedElse)
{
    auto withObject = [](std::string object) {
        Bplist plist;
        plist.objects = { std::move(object) };
        return plist.bytes();
    };
    // Builds a 16-byte integer, high half first. A negative number needs its sign carried through
    // the high half: -7 is all ones followed by 2^64 - 7.
    auto int128 = [](std::uint64_t high, std::uint64_t low) {
        std::string object = bin({ 0x14 });
        Bplist::appendBig(object, high, 8);
        Bplist::appendBig(object, low, 8);
        return object;
    };
    // Builds a UID of width bytes whose marker holds width - 1: the leading bytes, zeros as
    // filler, then low in the last four. uid(8, { 0, 0, 0, 1 }, 9) gives 0x87, 0 0 0 1, 0 0 0 9,
    // which is 2^32 + 9. leading may have at most width - 4 bytes, or the filler length wraps
    // around.
    auto uid = [](unsigned width, std::initializer_list<int> leading, std::uint32_t low) {
        std::string object = bin({ static_cast<int>(0x80 | (width - 1)) });
        object += bin(leading);
        object += std::string(width - 4 - leading.size(), '\0');
        Bplist::appendBig(object, low, 4);
        return object;
    };
    struct Case {
        char const* name;
        std::string bytes;
        std::optional<Value> value; // none: refused
    };
    // A wide encoding is judged by its value and not its width. 2^63 is past int64 but fits an
    // unsigned 64-bit number, so it is kept, while 2^64 is refused. High bits all ones with a low
    // half of 5 mean -2^64 + 5, which is below -2^63.
    Case const cases[] = {
        { "128-bit 5", withObject(int128(0, 5)), Value(5) },
        { "128-bit 2^63", withObject(int128(0, 9223372036854775808ULL)), Value(9223372036854775808ULL) },
        { "128-bit -7", withObject(int128(~0ULL, static_cast<std::uint64_t>(-7))), Value(-7) },
        { "128-bit 2^64", withObject(int128(1, 0)), std::nullopt },
        { "128-bit below -2^63", withObject(int128(~0ULL, 5)), std::nullopt },
        { "8-byte UID", withObject(uid(8, {}, 9)), Value::uid(9) },
        { "16-byte UID", withObject(uid(16, {}, 0xFFFFFFFF)), Value::uid(0xFFFFFFFF) },
        { "16-byte UID past 32 bits", withObject(uid(16, { 1 }, 9)), std::nullopt },
        { "8-byte UID past 32 bits", withObject(uid(8, { 0, 0, 0, 1 }, 9)), std::nullopt },
    };
    for (auto const& c : cases) {
        auto read = PropertyList::read(c.bytes);
        // Stops the test on a mismatch, so that neither error() nor *read is used on the wrong
        // kind of result below.
        ASSERT_EQ(read.ok(), c.value.has_value()) << c.name;
        if (!c.value) {
            EXPECT_EQ(read.error().code(), PropertyList::errorCode) << c.name;
            continue;
        }
        EXPECT_EQ(read->type(), c.value->type()) << c.name;
        EXPECT_EQ(*read, *c.value) << c.name;
        EXPECT_EQ(read->uidValue(), c.value->uidValue()) << c.name;
    }
}

TEST(PropertyListTest, XmlReadsWhatThePlatformWrites)
{
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<!-- a comment -->
	<key>name</key><string>A &amp; B &lt;c&gt;</string>
	<key>count</key><integer>-12</integer>
	<key>ratio</key><real>0.25</real>
	<key>on</key><true/>
	<key>when</key><date>2001-01-02T00:00:00Z</date>
	<key>blob</key><data>AAEC</data>
	<key>ref</key><dict><key>CF$UID</key><integer>4</integer></dict>
	<key>list</key><array><string>x</string><false/></array>
</dict>
</plist>)";
    auto value = PropertyList::read(xml);
    ASSERT_TRUE(value.ok());
    // 2001-01-02 is one day, 86400 seconds, after the reference date, and AAEC is base64 for the
    // bytes 0, 1, 2. A dictionary whose only key is CF$UID stands for a UID in XML, so "ref" has
    // to come back as a UID and not as a dictionary.
    EXPECT_EQ(*value,
        Value::dictionary({
            { "name", "A & B <c>" },
            { "count", -12 },
            { "ratio", 0.25 },
            { "on", true },
            { "when", core::Date::fromTimeIntervalSinceReferenceDate(86400) },
            { "blob", core::Data { 0, 1, 2 } },
            { "ref", Value::uid(4) },
            { "list", Value::array({ "x", false }) },
        }));
    EXPECT_TRUE((*value)["on"].isBoolean());
}

TEST(PropertyListTest, BadXmlGivesErrors)
{
    std::string deep = "<plist version=\"1.0\">" + std::string(100000, '\0') + "</plist>";
    deep.clear();
    // Opens 100000 arrays and closes none. The reader has to return an error without using up the
    // stack on the way down, with and without a plist element around them.
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    std::string cases[] = {
        "",
        "not xml at all",
        "<plist version=\"1.0\"><dict><key>a</key></plist>",
        "<plist version=\"1.0\"><integer>12</plist>",
        "<plist><array><string>x</array></plist>",
        "<plist version=\"1.0\"><dict><key>a</key><string>unterminated",
        "<?xml version=\"1.0\"?><plist><unknown/></plist>",
        deep,
        "<plist>" + deep + "</plist>",
    };
    for (auto const& text : cases)
        EXPECT_FALSE(PropertyList::read(text).ok()) << text.substr(0, 80);
    // No bytes at all: a view without data, as a reader of files may pass.
    EXPECT_FALSE(PropertyList::read(std::string_view()).ok());
}

TEST(PropertyListTest, ValuesThatAreNoPropertyListAreRefused)
{
    // Rows with binary set to false are refused by both formats, the others by XML alone. Strings
    // with a NUL are given an explicit length, since a plain literal would end at the NUL.
    // 0x100000000 is the first UID past 32 bits, and 253402300800 is the first second of the year
    // 10000, which a four-digit year cannot show.
    struct Case {
        char const* name;
        Value value;
        bool binary; // the binary format carries it
    } cases[] = {
        { "null", Value(), false },
        { "null inside", Value::array({ 1, Value() }), false },
        { "invalid UTF-8", Value("bad\xff"), false },
        { "invalid UTF-8 key", Value::dictionary({ { "k\xc3", 1 } }), false },
        { "wide UID", Value::uid(0x100000000ULL), false },
        { "NUL in a string", Value(std::string("a\0b", 3)), true },
        { "NUL in a key", Value::dictionary({ { std::string("k\0", 2), 1 } }), true },
        { "control character", Value("bell\x07"), true },
        { "date before year 0", Value(core::Date::fromTimeIntervalSince1970(-1e300)), true },
        { "date after 9999", Value(core::Date::fromTimeIntervalSince1970(253402300800.0)), true },
    };
    for (auto const& c : cases) {
        for (auto format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
            auto result = PropertyList::write(c.value, format);
            // XML refuses every row, so success is expected only for binary and only where the row
            // allows it.
            bool expected = format == PropertyListFormat::Binary && c.binary;
            ASSERT_EQ(result.ok(), expected) << c.name << (format == PropertyListFormat::Xml ? " xml" : " binary");
            if (result.ok()) {
                EXPECT_EQ(*PropertyList::read(*result), c.value) << c.name;
            } else {
                EXPECT_EQ(result.error().code(), PropertyList::writeErrorCode);
            }
        }
    }
}

TEST(PropertyListTest, KeepsWhatLibplistWouldLose)
{
    // Dates far from 2001, strings with NUL, negative integers and large
    // collections (wide references and offsets) come back whole.
    core::Array many;
    // 70000 different strings are more than the 65536 objects that two-byte references can tell
    // apart, so the binary writer has to use wider ones, and wider offsets as well.
    for (int i = 0; i < 70000; ++i)
        many.push_back(Value(std::to_string(i)));
    // The two XML limits are 9999-12-31T23:59:59Z and 0000-01-01T00:00:00Z. The upper one is a
    // single second below the date that XML refuses in the test before.
    Value value = Value::dictionary({
        { "distantPast", core::Date::distantPast() },
        { "distantFuture", core::Date::distantFuture() },
        { "lastXmlSecond", core::Date::fromTimeIntervalSince1970(253402300799.0) },
        { "firstXmlSecond", core::Date::fromTimeIntervalSince1970(-62167219200.0) },
        { "negative", -9000000000LL },
        { "many", Value(std::move(many)) },
    });
    for (auto format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
        auto bytes = PropertyList::write(value, format);
        ASSERT_TRUE(bytes.ok());
        auto back = PropertyList::read(*bytes);
        ASSERT_TRUE(back.ok());
        // With EXPECT_TRUE a failure does not print the two operands, which hold 70000 strings.
        EXPECT_TRUE(*back == value);
    }
    // 2^64 - 1 does not fit int64 and comes back as a real instead of an error. The nearest double
    // is 2^64, and the literal in the comparison rounds to the same value.
    auto huge = PropertyList::read("<plist><integer>18446744073709551615</integer></plist>");
    ASSERT_TRUE(huge.ok());
    EXPECT_TRUE(huge->isReal());
    EXPECT_EQ(huge->doubleValue(), 18446744073709551615.0);
}

TEST(PropertyListTest, LibplistReadsWhatWeWrite)
{
    Value value = Value::dictionary({ { "name", "caf\u00e9" }, { "n", -3 }, { "on", true }, { "uid", Value::uid(300) },
        { "when", core::Date::fromTimeIntervalSinceReferenceDate(1000) },
        { "list", Value::array({ 1.5, core::Data { 9 } }) } });
    for (auto format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
        auto bytes = PropertyList::write(value, format);
        ASSERT_TRUE(bytes.ok());
        // Set to null for each format, so a parse that leaves root alone is caught by the
        // assertion below.
        plist_t root = nullptr;
        if (format == PropertyListFormat::Binary)
            plist_from_bin(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &root);
        else
            plist_from_xml(bytes->data(), static_cast<std::uint32_t>(bytes->size()), &root);
        ASSERT_NE(root, nullptr);
        char* name = nullptr;
        // The string comes back as a copy that the caller has to free. The items from
        // plist_dict_get_item still belong to root and must not be freed on their own.
        plist_get_string_val(plist_dict_get_item(root, "name"), &name);
        EXPECT_STREQ(name, "caf\u00e9");
        std::free(name);
        std::uint64_t n = 0;
        // libplist hands the integer over as unsigned bits, and the cast back to int64 restores
        // -3.
        plist_get_uint_val(plist_dict_get_item(root, "n"), &n);
        EXPECT_EQ(static_cast<std::int64_t>(n), -3);
        std::int32_t sec = 0, usec = 0;
        plist_get_date_val(plist_dict_get_item(root, "when"), &sec, &usec);
        EXPECT_EQ(sec, 1000);
        EXPECT_EQ(plist_array_get_size(plist_dict_get_item(root, "list")), 2u);
        // Only the binary format has a UID type of its own. XML spells it as a dictionary with
        // CF$UID, so there the UID is checked through the read of libplist's XML below.
        if (format == PropertyListFormat::Binary) {
            std::uint64_t uid = 0;
            plist_get_uid_val(plist_dict_get_item(root, "uid"), &uid);
            EXPECT_EQ(uid, 300u);
        }
        // And libplist's XML of it reads back as the same value.
        char* xml = nullptr;
        std::uint32_t length = 0;
        plist_to_xml(root, &xml, &length);
        // The view points into libplist's buffer, so the read has to finish before that buffer is
        // freed.
        EXPECT_EQ(*PropertyList::read(std::string_view(xml, length)), value);
        plist_to_xml_free(xml);
        plist_free(root);
    }
}

TEST(PropertyListTest, XmlTextIsReadStrictly)
{
    // Character references are decoded in plain text, while "&amp;" inside CDATA stays as written.
    // The rows also fix what the reader lets pass: a root without a plist element, spaces and hex
    // in an integer, line breaks in base64, a fraction of a second in a date and a UTF-8 byte
    // order mark.
    struct Case {
        std::string text;
        Value expected;
    } good[] = {
        { "<plist><string>&#65;&#x42;&quot;&apos;<![CDATA[<raw>&amp;]]></string></plist>", Value("AB\"'<raw>&amp;") },
        { "<string>bare root</string>", Value("bare root") },
        { "<plist><integer> 0x1F </integer></plist>", Value(31) },
        { "<plist><real>+infinity</real></plist>", Value(std::numeric_limits<double>::infinity()) },
        { "<plist><string/></plist>", Value("") },
        { "<plist><date>2001-01-01T00:00:01.5Z</date></plist>",
            Value(core::Date::fromTimeIntervalSinceReferenceDate(1.5)) },
        { "<plist><data>AA\n  EC</data></plist>", Value(core::Data { 0, 1, 2 }) },
        { "\xEF\xBB\xBF<plist><true></true></plist>", Value(true) },
        // Line ends read as LF, in text, CDATA and keys alike; only a
        // reference stands for a CR.
        { "<plist><string>a\r\nb\rc\n\r\nd\r</string></plist>", Value("a\nb\nc\n\nd\n") },
        { "<plist><string><![CDATA[x\r\ny]]>&#13;&#xD;\r</string></plist>", Value("x\ny\r\r\n") },
        { "<?xml version=\"1.0\"?>\r\n<plist>\r\n<dict>\r\n<key>k\r\n1</key>\r<string>v</string></dict></plist>\r\n",
            Value::dictionary({ { "k\n1", Value("v") } }) },
    };
    for (auto const& c : good) {
        auto result = PropertyList::read(c.text);
        ASSERT_TRUE(result.ok()) << c.text;
        EXPECT_EQ(*result, c.expected) << c.text;
    }
    // UTF-16 in either byte order, by its mark or by "<" as the first unit.
    auto utf16 = [](std::u16string_view text, bool bigEndian, bool mark) {
        std::string bytes;
        if (mark)
            bytes += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t u : text) {
            char hi = char(u >> 8), lo = char(u & 0xFF);
            bytes += bigEndian ? hi : lo;
            bytes += bigEndian ? lo : hi;
        }
        return bytes;
    };
    // U+1F600 lies outside the 16-bit range and takes two units, so surrogate pairs are joined in
    // both byte orders. The accented key and the CR LF after the declaration pass through the same
    // conversion.
    std::u16string wide = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<plist><dict><key>k\u00e9</key>"
                          u"<string>\u65e5\U0001F600</string></dict></plist>";
    for (bool bigEndian : { false, true })
        for (bool mark : { false, true }) {
            auto result = PropertyList::read(utf16(wide, bigEndian, mark));
            ASSERT_TRUE(result.ok()) << bigEndian << mark;
            EXPECT_EQ(*result, Value::dictionary({ { "k\u00e9", Value("\u65e5\U0001F600") } }));
        }
    // An odd byte or a lone surrogate is broken text.
    EXPECT_FALSE(PropertyList::read(utf16(wide, false, true) + "x").ok());
    EXPECT_FALSE(PropertyList::read(utf16(u"<plist><string>\xD800</string></plist>", false, true)).ok());
    // The integer is one below the int64 minimum. The entity case is refused even though the
    // document declares the entity itself. The length 33 counts 15 bytes before the NUL, the NUL
    // and 17 after it; without it the string would end at the NUL and test cut-off text instead.
    std::string bad[] = {
        "<plist><string>&unknown;</string></plist>",
        "<!DOCTYPE plist [<!ENTITY e \"x\">]><plist><string>&e;</string></plist>",
        "<plist><string>a</string></plist><plist/>",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><integer>12x</integer></plist>",
        "<plist><integer>-9223372036854775809</integer></plist>",
        "<plist><real>one</real></plist>",
        "<plist><date>2001-13-01T00:00:00Z</date></plist>",
        "<plist><data>A*</data></plist>",
        "<plist><dict><string>k</string><true/></dict></plist>",
        "<plist><dict><key>k</key></dict></plist>",
        "<plist><string>\xff</string></plist>",
        "<plist><string>&#0;</string></plist>",
        std::string("<plist><string>\0</string></plist>", 33),
        "<plist/>",
    };
    for (auto const& text : bad)
        EXPECT_FALSE(PropertyList::read(text).ok()) << text;
}
