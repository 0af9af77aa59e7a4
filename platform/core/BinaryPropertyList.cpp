/*
 * Converts between core::Value trees and binary property lists, with one class for each direction.
 * A file is a header, the objects, a table of their offsets and a trailer; containers name their
 * children by object number. Reader starts from the trailer, checks the whole offset table, then
 * decodes recursively from the top object and keeps each result for further references. Writer
 * first flattens the tree into a numbered list, which settles the width of a reference, and only
 * then encodes the objects in that order. Both keep the reason of a failure in m_message while
 * their helpers return false, and wrap it in an Error at the outermost call.
 */
#include "platform/core/BinaryPropertyList.h"
#include "platform/core/ByteScanning.h"
#include "platform/core/Strings.h"

#include "platform/core/PropertyList.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>
#include <vector>

namespace core {

namespace {

    constexpr std::size_t headerSize = 8;
    // Six bytes not read here, two one-byte widths and three eight-byte numbers: 6 + 2 + 24 = 32.
    constexpr std::size_t trailerSize = 32;

    // Serves one read of one file. The bytes are only viewed, so they must outlive the reader.
    class Reader {
    public:
        explicit Reader(std::string_view bytes)
            : m_bytes(bytes)
        {
        }

        // Everything in the trailer is checked before it is used, since later steps index and
        // allocate by these numbers. The order matters: the widths are known to be 1 to 8 before
        // anything is divided or shifted by them.
        Result<Value> read()
        {
            if (!BinaryPropertyList::hasHeader(m_bytes))
                return fail("not a binary property list");
            // The smallest file has one object byte between header and trailer. Passing this also
            // keeps the subtraction below from wrapping.
            if (m_bytes.size() < headerSize + trailerSize + 1)
                return fail("too short");
            std::size_t trailer = m_bytes.size() - trailerSize;
            m_offsetSize = byte(trailer + 6);
            m_refSize = byte(trailer + 7);
            std::uint64_t count = big(trailer + 8, 8);
            std::uint64_t top = big(trailer + 16, 8);
            std::uint64_t tableOffset = big(trailer + 24, 8);
            if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
                return fail("bad integer sizes in trailer");
            if (count == 0 || top >= count)
                return fail("bad object count or top object");
            if (tableOffset < headerSize || tableOffset > trailer)
                return fail("offset table out of range");
            // Divides rather than multiplies, so that a huge count cannot overflow and seem to
            // fit. It also bounds the three vectors sized by the count below.
            if (count > (trailer - tableOffset) / m_offsetSize)
                return fail("offset table does not fit");
            // A reference narrower than the object count cannot name every object.
            if (m_refSize < 8 && count > (std::uint64_t(1) << (8 * m_refSize)))
                return fail("object references too narrow");
            // From here on the table's start is the upper limit for every object; fits() measures
            // against it.
            m_objectsEnd = static_cast<std::size_t>(tableOffset);
            m_count = static_cast<std::size_t>(count);
            m_offsets.resize(m_count);
            // Every offset is checked up front, so decode() and the dictionary's key lookup can
            // read the marker at any m_offsets entry without a check of their own.
            for (std::size_t i = 0; i < m_count; ++i) {
                std::uint64_t offset = big(m_objectsEnd + i * m_offsetSize, m_offsetSize);
                if (offset < headerSize || offset >= m_objectsEnd)
                    return fail(fmt::format("offset of object {} out of range", i));
                m_offsets[i] = static_cast<std::size_t>(offset);
            }
            m_state.assign(m_count, State::Unseen);
            m_decoded.resize(m_count);
            Value root;
            if (!object(static_cast<std::size_t>(top), 0, root))
                return failure();
            return root;
        }

    private:
        // Open marks objects on the path now being decoded; meeting one again means a cycle. Done
        // means that the result is in m_decoded.
        enum class State : std::uint8_t { Unseen, Open, Done };

        // Wraps m_message in the error callers see; the detail goes under NSDebugDescription.
        Error failure() const
        {
            return Error(std::string(PropertyList::errorDomain), PropertyList::errorCode,
                "The data couldn\u2019t be read because it isn\u2019t in the correct format.",
                Value::dictionary(
                    { { "NSDebugDescription", fmt::format("Damaged binary property list: {}.", m_message) } }));
        }
        Error fail(std::string message)
        {
            m_message = std::move(message);
            return failure();
        }
        // For the helpers that return bool: it records the reason, and read() makes the Error once
        // the recursion has unwound.
        bool setError(std::string message)
        {
            m_message = std::move(message);
            return false;
        }

        // Makes no bounds check, so callers establish the range first. The cast keeps bytes from
        // 0x80 up from turning negative.
        unsigned byte(std::size_t at) const { return static_cast<unsigned char>(m_bytes[at]); }
        // Reads width bytes, most significant first: 0x01 0x2C gives 300. A width over 8 would
        // push the first bytes out of the result, so 16-byte integers are read in two halves.
        std::uint64_t big(std::size_t at, std::size_t width) const
        {
            std::uint64_t value = 0;
            for (std::size_t i = 0; i < width; ++i)
                value = (value << 8) | byte(at + i);
            return value;
        }

        // Bytes [at, at + length) lie inside the object area.
        bool fits(std::size_t at, std::uint64_t length) const
        {
            // Compares with the room left instead of adding, so a length near 2^64 cannot wrap. A
            // length of 0 at the very end fits, as for an empty string that is the last object.
            return at <= m_objectsEnd && length <= m_objectsEnd - at;
        }

        // The element count of a data, string, array or dictionary marker, with
        // `at` moved past it.
        bool readCount(unsigned marker, std::size_t& at, std::uint64_t& count)
        {
            // Counts up to 14 sit in the marker's low four bits; 15 there says that an integer
            // object with the count follows. 0xA3 means 3 items, while 0x5F 0x10 0x14 means 20
            // characters and moves `at` on by two.
            count = marker & 0x0F;
            if (count != 0x0F)
                return true;
            if (!fits(at, 1))
                return setError("count out of range");
            unsigned intMarker = byte(at);
            if ((intMarker & 0xF0) != 0x10 || (intMarker & 0x0F) > 3)
                return setError("bad count marker");
            // The low bits are a power of two: 0 to 3 give 1, 2, 4 or 8 bytes.
            std::size_t width = std::size_t(1) << (intMarker & 0x0F);
            if (!fits(at + 1, width))
                return setError("count out of range");
            count = big(at + 1, width);
            at += 1 + width;
            return true;
        }

        // The caller has checked that the reference's bytes lie inside the objects; this checks
        // the number itself, so that index is valid for every per-object vector.
        bool reference(std::size_t at, std::size_t& index)
        {
            std::uint64_t ref = big(at, m_refSize);
            if (ref >= m_count)
                return setError(fmt::format("object reference {} out of range", ref));
            index = static_cast<std::size_t>(ref);
            return true;
        }

        // `at` points just past the marker, which the caller has found to be 0x5_ or 0x6_. The
        // first kind counts bytes, the second UTF-16 units of two bytes each.
        bool string(unsigned marker, std::size_t at, std::string& out)
        {
            std::uint64_t count;
            if (!readCount(marker, at, count))
                return false;
            if ((marker & 0xF0) == 0x50) {
                if (!fits(at, count))
                    return setError("string runs past the objects");
                out.reserve(static_cast<std::size_t>(count));
                for (std::size_t i = 0; i < count; ++i)
                    appendUtf8(out, byte(at + i)); // ASCII, read as Latin-1 if a writer strayed
                return true;
            }
            // The first test keeps count * 2 from overflowing before fits() sees it.
            if (count > m_objectsEnd / 2 || !fits(at, count * 2))
                return setError("string runs past the objects");
            out.reserve(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < count; ++i) {
                auto unit = static_cast<std::uint32_t>(big(at + 2 * i, 2));
                // A high surrogate counts only with a low one after it. 0xD83D 0xDE00 gives
                // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, and the extra step of i passes over
                // the second unit.
                if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count) {
                    auto low = static_cast<std::uint32_t>(big(at + 2 * (i + 1), 2));
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                        ++i;
                        continue;
                    }
                }
                if (unit >= 0xD800 && unit <= 0xDFFF)
                    unit = 0xFFFD; // a lone surrogate has no UTF-8 form
                appendUtf8(out, unit);
            }
            return true;
        }

        // The way to every value, the root included. It puts memory and limits around decode(): an
        // object named by many parents is decoded once, a cycle is refused, and the depth check
        // bounds how far the two functions recurse into each other.
        bool object(std::size_t index, std::size_t depth, Value& out)
        {
            if (m_state[index] == State::Done) {
                out = m_decoded[index];
                return true;
            }
            if (m_state[index] == State::Open)
                return setError(fmt::format("object {} contains itself", index));
            if (depth > BinaryPropertyList::maxDepth)
                return setError("nested too deeply");
            // Must be set before decode(), since that is where a cycle would come back to this
            // index.
            m_state[index] = State::Open;
            if (!decode(index, depth, out))
                return false;
            m_state[index] = State::Done;
            m_decoded[index] = out;
            return true;
        }

        // Picks the type by the marker's high four bits; the low four carry a width or a count.
        // Each case checks its range before it reads.
        bool decode(std::size_t index, std::size_t depth, Value& out)
        {
            std::size_t at = m_offsets[index];
            unsigned marker = byte(at);
            ++at;
            unsigned low = marker & 0x0F;
            // Of the 0x0_ markers only false (0x08) and true (0x09) are accepted; null and fill
            // bytes end in the error.
            switch (marker & 0xF0) {
            case 0x00:
                if (marker == 0x08 || marker == 0x09) {
                    out = Value(marker == 0x09);
                    return true;
                }
                return setError(fmt::format("unsupported marker {:#04x}", marker));
            case 0x10: {
                if (low > 4)
                    return setError("bad integer width");
                std::size_t width = std::size_t(1) << low;
                if (!fits(at, width))
                    return setError("integer runs past the objects");
                // Width decides the sign: one, two and four bytes are unsigned, so 0x10 0xFF is
                // 255, and eight bytes are signed.
                if (width == 16) {
                    // 128-bit, two's complement. The platform writes these for
                    // values above the signed 64-bit range; kept where they fit
                    // 64 bits, anything wider is refused rather than cut.
                    std::uint64_t high = big(at, 8);
                    // With a zero upper half the lower one is taken as unsigned, so 2^63 survives.
                    // With an upper half of all ones the lower must have its top bit set, or the
                    // number would lie below the signed 64-bit range.
                    std::uint64_t low64 = big(at + 8, 8);
                    if (high == 0)
                        out = Value(static_cast<unsigned long long>(low64));
                    else if (high == ~std::uint64_t(0) && (low64 >> 63))
                        out = Value(static_cast<long long>(low64));
                    else
                        return setError("integer wider than 64 bits");
                } else if (width == 8) {
                    out = Value(static_cast<long long>(big(at, 8)));
                } else {
                    out = Value(static_cast<long long>(big(at, width)));
                }
                return true;
            }
            case 0x20: {
                if (low != 2 && low != 3)
                    return setError("bad real width");
                std::size_t width = std::size_t(1) << low;
                if (!fits(at, width))
                    return setError("real runs past the objects");
                std::uint64_t bits = big(at, width);
                if (width == 4) {
                    // The bits are narrowed to 32 first and then copied, so the float comes out
                    // the same on any byte order.
                    auto bits32 = static_cast<std::uint32_t>(bits);
                    float f;
                    std::memcpy(&f, &bits32, 4);
                    out = Value(static_cast<double>(f));
                } else {
                    double d;
                    std::memcpy(&d, &bits, 8);
                    out = Value(d);
                }
                return true;
            }
            case 0x30: {
                if (marker != 0x33 || !fits(at, 8))
                    return setError("bad date");
                // A date is a double of seconds from the reference date, and only the eight-byte
                // form exists.
                std::uint64_t bits = big(at, 8);
                double d;
                std::memcpy(&d, &bits, 8);
                out = Value(Date::fromTimeIntervalSinceReferenceDate(d));
                return true;
            }
            case 0x40: {
                std::uint64_t count;
                if (!readCount(marker, at, count))
                    return false;
                if (!fits(at, count))
                    return setError("data runs past the objects");
                auto const* first = reinterpret_cast<std::uint8_t const*>(m_bytes.data() + at);
                out = Value(Data(first, first + count));
                return true;
            }
            case 0x50:
            case 0x60: {
                std::string s;
                if (!string(marker, at, s))
                    return false;
                out = Value(std::move(s));
                return true;
            }
            case 0x80: {
                // Unlike integers, a UID's low bits hold the width less one: 0x80 is one byte,
                // 0x83 four.
                std::size_t width = low + 1;
                if (!fits(at, width))
                    return setError("UID runs past the objects");
                // Archives number their objects in 32 bits; leading zero bytes
                // of a wider UID are fine, anything in them is out of range.
                for (std::size_t i = 0; i + 4 < width; ++i)
                    if (byte(at + i) != 0)
                        return setError("UID out of range");
                // Takes the last four bytes at most. For a width of 8 the first four were found to
                // be zero above, and reading starts at at + 4.
                out = Value::uid(big(at + (width > 4 ? width - 4 : 0), std::min<std::size_t>(width, 4)));
                return true;
            }
            case 0xA0:
            // A set has the same layout as an array and is read as one.
            case 0xC0: {
                std::uint64_t count;
                if (!readCount(marker, at, count))
                    return false;
                // Dividing first keeps the product from overflowing. It also holds the reserve
                // below to what the file's own size could contain, whatever count a damaged marker
                // claims.
                if (count > m_objectsEnd / m_refSize || !fits(at, count * m_refSize))
                    return setError("array runs past the objects");
                Array items;
                items.reserve(static_cast<std::size_t>(count));
                for (std::size_t i = 0; i < count; ++i) {
                    std::size_t child;
                    if (!reference(at + i * m_refSize, child))
                        return false;
                    Value item;
                    if (!object(child, depth + 1, item))
                        return false;
                    items.push_back(std::move(item));
                }
                out = Value(std::move(items));
                return true;
            }
            case 0xD0: {
                std::uint64_t count;
                if (!readCount(marker, at, count))
                    return false;
                if (count > m_objectsEnd / (2 * m_refSize) || !fits(at, count * 2 * m_refSize))
                    return setError("dictionary runs past the objects");
                Dictionary entries;
                entries.reserve(static_cast<std::size_t>(count));
                // All key references come first, then all value references: with 3 entries and
                // one-byte references the values start at at + 3.
                std::size_t values = at + static_cast<std::size_t>(count) * m_refSize;
                for (std::size_t i = 0; i < count; ++i) {
                    std::size_t keyIndex;
                    std::size_t valueIndex;
                    if (!reference(at + i * m_refSize, keyIndex) || !reference(values + i * m_refSize, valueIndex))
                        return false;
                    // Keys are decoded straight from their bytes, not through object(), since only
                    // the two string markers are allowed and a string has no children.
                    unsigned keyMarker = byte(m_offsets[keyIndex]);
                    if ((keyMarker & 0xF0) != 0x50 && (keyMarker & 0xF0) != 0x60)
                        return setError("dictionary key is not a string");
                    std::string key;
                    if (!string(keyMarker, m_offsets[keyIndex] + 1, key))
                        return false;
                    Value value;
                    if (!object(valueIndex, depth + 1, value))
                        return false;
                    entries.set(std::move(key), std::move(value));
                }
                out = Value(std::move(entries));
                return true;
            }
            default:
                return setError(fmt::format("unsupported marker {:#04x}", marker));
            }
        }

        std::string_view m_bytes;
        std::size_t m_offsetSize { 0 };
        std::size_t m_refSize { 0 };
        std::size_t m_objectsEnd { 0 };
        std::size_t m_count { 0 };
        std::vector<std::size_t> m_offsets;
        std::vector<State> m_state;
        std::vector<Value> m_decoded;
        std::string m_message;
    };

}

Result<Value> BinaryPropertyList::read(std::string_view bytes) { return Reader(bytes).read(); }

}

namespace core {

namespace {

    // The counterpart of Reader::failure() for writing, with its own code and text.
    Error writeFailure(std::string detail)
    {
        return Error(std::string(PropertyList::errorDomain), PropertyList::writeErrorCode,
            "The data couldn\u2019t be written because it isn\u2019t a property list.",
            Value::dictionary({ { "NSDebugDescription", std::move(detail) } }));
    }

    // Serves one write: the object list and both lookup maps belong to a single tree.
    class Writer {
    public:
        // The value true gives the 8-byte header, 0x09 at offset 8, a one-byte table at 9 holding
        // 8, and the trailer: 42 bytes. An array of two trues gives three objects, 0xA2 0x01 0x02,
        // 0x09 and 0x09.
        Result<std::string> write(Value const& root)
        {
            if (!flatten(root, 0))
                return writeFailure(m_message);
            std::size_t count = m_objects.size();
            // References are numbers from 0, so the largest is count - 1: 256 objects still do
            // with one byte. It must be set before encode(), which writes references in this
            // width. The count is at least 1, as flatten() has added the root.
            m_refSize = widthFor(count - 1);
            std::string out = "bplist00";
            std::vector<std::uint64_t> offsets;
            offsets.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                offsets.push_back(out.size());
                if (!encode(m_objects[i], out))
                    return writeFailure(m_message);
            }
            std::uint64_t tableOffset = out.size();
            // The table comes after every object, so a width that holds its own offset holds all
            // of theirs.
            std::size_t offsetSize = widthFor(tableOffset);
            for (auto offset : offsets)
                appendBig(out, offset, offsetSize);
            // The trailer, in the order in which Reader::read() takes it apart.
            out.append(6, '\0');
            out += static_cast<char>(offsetSize);
            out += static_cast<char>(m_refSize);
            appendBig(out, count, 8);
            // The top object is number 0, because flatten() adds the root before any child.
            appendBig(out, 0, 8);
            appendBig(out, tableOffset, 8);
            return out;
        }

    private:
        // One entry of the file's object list; its place in m_objects is its number. Either value
        // or key is set, never both, and both point at data that is borrowed, so the tree must
        // stay unchanged until write() returns.
        struct Object {
            Value const* value = nullptr;
            std::string_view const* key = nullptr; // a dictionary key, stored as a string
            std::vector<std::size_t> refs; // array items, or keys then values
        };

        // Gives only 1, 2, 4 or 8, never a width between, because integer markers can express
        // nothing but powers of two.
        static std::size_t widthFor(std::uint64_t value)
        {
            if (value <= 0xFF)
                return 1;
            if (value <= 0xFFFF)
                return 2;
            if (value <= 0xFFFFFFFFu)
                return 4;
            return 8;
        }

        static void appendBig(std::string& out, std::uint64_t value, std::size_t width)
        {
            // Most significant byte first: 300 in two bytes is 0x01 0x2C. The test comes before
            // the decrement, so the unsigned index stops at 0 without wrapping.
            for (std::size_t i = width; i-- > 0;)
                out += static_cast<char>((value >> (8 * i)) & 0xFF);
        }

        bool fail(std::string message)
        {
            m_message = std::move(message);
            return false;
        }

        // A shared array, dictionary or data (one node, several parents) is one
        // object with several references, so a small value that shares its
        // parts never grows when written.
        static void const* identity(Value const& value)
        {
            // The node's address tells whether it has been met before. Other types give null and
            // are not shared this way; strings are matched by their text instead.
            switch (value.type()) {
            case Value::Type::Array:
                return value.asArray();
            case Value::Type::Dictionary:
                return value.asDictionary();
            case Value::Type::Data:
                return value.asData();
            default:
                return nullptr;
            }
        }

        // Equal strings become one object, whether they occur as values or as keys. The first
        // occurrence decides which pointer the entry holds; both are encoded alike.
        std::size_t stringObject(std::string_view s, Value const* value, std::string_view const* key)
        {
            auto [it, inserted] = m_strings.emplace(s, m_objects.size());
            if (inserted)
                m_objects.push_back({ value, key, {} });
            return it->second;
        }

        // Numbers the value and everything below it, parents before children, and hands the number
        // back through index, which only the root leaves out.
        bool flatten(Value const& value, std::size_t depth, std::size_t* index = nullptr)
        {
            if (depth > BinaryPropertyList::maxDepth)
                return fail("Property list nested too deeply.");
            // The number the value gets if it is new. It stays right for containers because each
            // is added before its children are visited.
            std::size_t self = m_objects.size();
            if (void const* shared = identity(value)) {
                auto [found, inserted] = m_shared.emplace(shared, self);
                if (!inserted) {
                    if (index)
                        *index = found->second;
                    return true;
                }
            }
            switch (value.type()) {
            case Value::Type::Null:
                return fail("Null is not a property-list value.");
            case Value::Type::String:
                self = stringObject(*value.asString(), &value, nullptr);
                break;
            case Value::Type::Uid:
                // The same limit the reader sets, so every UID written can be read back.
                if (value.uidValue() > 0xFFFFFFFFu)
                    return fail("UID beyond 32 bits.");
                m_objects.push_back({ &value, nullptr, {} });
                break;
            case Value::Type::Array: {
                m_objects.push_back({ &value, nullptr, {} });
                std::vector<std::size_t> refs;
                refs.reserve(value.size());
                for (auto const& item : *value.asArray()) {
                    std::size_t child;
                    if (!flatten(item, depth + 1, &child))
                        return false;
                    refs.push_back(child);
                }
                // Stored by index after the loop, not through a reference held across it: the
                // children's push_back may have moved the vector's elements.
                m_objects[self].refs = std::move(refs);
                break;
            }
            case Value::Type::Dictionary: {
                m_objects.push_back({ &value, nullptr, {} });
                auto const& entries = *value.asDictionary();
                std::vector<std::size_t> refs;
                refs.reserve(entries.size() * 2);
                // A first pass for the keys and a second for the values give the order the format
                // wants, all keys before all values, in matching positions.
                for (auto const& entry : entries)
                    refs.push_back(stringObject(entry.first, nullptr, &entry.first));
                for (auto const& entry : entries) {
                    std::size_t child;
                    if (!flatten(entry.second, depth + 1, &child))
                        return false;
                    refs.push_back(child);
                }
                m_objects[self].refs = std::move(refs);
                break;
            }
            default:
                // Numbers, dates and data. Equal numbers are not merged: each occurrence is an
                // object of its own.
                m_objects.push_back({ &value, nullptr, {} });
            }
            if (index)
                *index = self;
            return true;
        }

        static void marker(std::string& out, unsigned type, std::uint64_t count)
        {
            // 15 itself needs the long form, since 0x0F in the low bits announces a separate
            // count: 14 ASCII characters begin with 0x5E, 15 with 0x5F 0x10 0x0F.
            if (count < 15) {
                out += static_cast<char>(type | count);
                return;
            }
            out += static_cast<char>(type | 0x0F);
            std::size_t width = widthFor(count);
            // Turns the width into its power of two, as readCount() expects: a count of 300 is
            // written 0x11 0x01 0x2C.
            out += static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3));
            appendBig(out, count, width);
        }

        static void appendDouble(std::string& out, unsigned type, double d)
        {
            std::uint64_t bits;
            // Copies the bit pattern, so the value comes back exactly as it was.
            std::memcpy(&bits, &d, 8);
            out += static_cast<char>(type);
            appendBig(out, bits, 8);
        }

        bool encodeString(std::string_view s, std::string& out)
        {
            // Without the cast, bytes from 0x80 up would be negative where char is signed and pass
            // as ASCII. An empty string counts as ASCII and becomes the single byte 0x50.
            bool ascii = std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (ascii) {
                marker(out, 0x50, s.size());
                out += s;
                return true;
            }
            // Checked before the conversion, so damaged text fails the write.
            if (!isValidUtf8(s))
                return fail("A string holds invalid UTF-8.");
            std::u16string units = toU16(s);
            marker(out, 0x60, units.size());
            for (char16_t unit : units)
                appendBig(out, unit, 2);
            return true;
        }

        // Writes one object from the list. Containers write only their references, so nothing
        // recurses here; flatten() has done that.
        bool encode(Object const& object, std::string& out)
        {
            if (object.key)
                return encodeString(*object.key, out);
            Value const& value = *object.value;
            switch (value.type()) {
            case Value::Type::Number:
                // Booleans are of type Number too, so they are asked for first; otherwise true
                // would be written as an integer.
                if (value.isBoolean()) {
                    out += static_cast<char>(value.integerValue() ? 0x09 : 0x08);
                } else if (value.isReal()) {
                    appendDouble(out, 0x23, value.doubleValue());
                } else {
                    std::int64_t i = value.integerValue();
                    // Negative integers take all eight bytes, as readers expect.
                    std::size_t width = i < 0 ? 8 : widthFor(static_cast<std::uint64_t>(i));
                    // 200 becomes 0x10 0xC8 and 300 becomes 0x11 0x01 0x2C. The reader takes these
                    // short forms as unsigned, so 200 does not come back negative.
                    out += static_cast<char>(0x10 | (width == 1 ? 0 : width == 2 ? 1 : width == 4 ? 2 : 3));
                    appendBig(out, static_cast<std::uint64_t>(i), width);
                }
                return true;
            case Value::Type::Date:
                appendDouble(out, 0x33, value.asDate()->timeIntervalSinceReferenceDate());
                return true;
            case Value::Type::Data: {
                auto const& data = *value.asData();
                marker(out, 0x40, data.size());
                out.append(reinterpret_cast<char const*>(data.data()), data.size());
                return true;
            }
            case Value::Type::String:
                return encodeString(*value.asString(), out);
            case Value::Type::Uid: {
                std::size_t width = widthFor(value.uidValue());
                // The marker holds the width less one: UID 300 is 0x81 0x01 0x2C.
                out += static_cast<char>(0x80 | (width - 1));
                appendBig(out, value.uidValue(), width);
                return true;
            }
            case Value::Type::Array:
                marker(out, 0xA0, object.refs.size());
                for (auto ref : object.refs)
                    appendBig(out, ref, m_refSize);
                return true;
            case Value::Type::Dictionary:
                // refs holds a key and a value for each entry, while the marker counts entries.
                marker(out, 0xD0, object.refs.size() / 2);
                for (auto ref : object.refs)
                    appendBig(out, ref, m_refSize);
                return true;
            case Value::Type::Null:
                break;
            }
            // flatten() refuses null before anything is encoded; this return covers the remaining
            // path out of the switch.
            return fail("Null is not a property-list value.");
        }

        // References are positions in this list, so its order must not change between flatten()
        // and the last encode().
        std::vector<Object> m_objects;
        std::unordered_map<std::string, std::size_t> m_strings;
        // From a shared node's address to its object number. Addresses identify nodes only while
        // the tree is alive, which holds for the length of one write.
        std::unordered_map<void const*, std::size_t> m_shared;
        std::size_t m_refSize { 1 };
        std::string m_message;
    };

}

Result<std::string> BinaryPropertyList::write(Value const& value) { return Writer().write(value); }

}
