#pragma once

#include "platform/core/Date.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class Value;
namespace detail {
    class ArenaValue;
    class DocumentBuilder;
    struct ValueArena;
    struct ValueNode;
}
struct DictionaryEntry;
using Data = std::vector<std::uint8_t>;
// Strings, arrays and dictionaries are std::pmr containers: those of a parsed
// document live in its arena (a monotonic buffer resource), the others on
// the heap. A copy of an arena container is on the heap again. The arena:
// 23% fewer instructions reading and freeing the 1 MB feed (callgrind),
// 3.9 ms -> 2.5 ms to read it.
using String = std::pmr::string;
using Array = std::pmr::vector<Value>;

// Keys in insertion order, as decoded documents keep them. An entry is a
// view of its key and the value: each key's bytes are taken from the
// dictionary's allocator (a decoded document's arena, or the heap) when the
// key is added, given back when it goes, and never move in between. Beyond
// indexedUpTo entries a dictionary also keeps a hash index of entry
// positions, so that a look-up in a long one doesn't read every key:
// setting every name of a 10,000-section list takes 2.4 ms instead of
// 766 ms (100,000: 24 ms instead of 63 s), for 3-5% more instructions at
// launch and reading the 1 MB feed (callgrind), whose dictionaries are short.
class Dictionary {
public:
    using Entry = DictionaryEntry;
    using Entries = std::pmr::vector<Entry>;

    Dictionary() = default;
    // Entries, keys and index from allocator.
    explicit Dictionary(std::pmr::polymorphic_allocator<> allocator);
    Dictionary(std::initializer_list<Entry>);
    // A copy is on the heap, keys and all.
    Dictionary(Dictionary const&);
    Dictionary(Dictionary&&) noexcept;
    // Assigned entries and keys stay on this dictionary's allocator.
    Dictionary& operator=(Dictionary const&);
    Dictionary& operator=(Dictionary&&) noexcept;
    ~Dictionary();

    // Defined below Value, which must be complete first.
    size_t size() const;
    bool empty() const;
    void reserve(size_t n);

    Value const* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value for key, or a shared null value.
    Value const& operator[](std::string_view key) const;

    // Sets key (replacing in place, so the order of first insertion stays).
    void set(std::string_view key, Value value);
    // Appends without looking for an existing key: for decoders that have
    // already seen every key once. A repeated key is resolved by set().
    void append(std::string_view key, Value value);
    bool remove(std::string_view key);
    // Removes every key given in one pass, keeping the order of the rest;
    // answers how many were there.
    std::size_t remove(std::span<std::string const> keys);
    void clear();

    Entries const& entries() const { return m_entries; }
    Entries::const_iterator begin() const;
    Entries::const_iterator end() const;

    bool operator==(Dictionary const&) const;

private:
    friend class Value;
    static constexpr std::size_t indexedUpTo = 32;

    long findIndex(std::string_view key) const;
    void indexInsert(size_t position);
    void rebuildIndex();
    // The key's bytes taken from, and given back to, the entries' allocator.
    std::string_view storeKey(std::string_view key);
    void dropKey(std::string_view key) noexcept;

    Entries m_entries;
    // Open addressing by the key's hash: 0 is empty, else position + 1.
    // Empty while the dictionary holds indexedUpTo entries or fewer.
    std::pmr::vector<std::size_t> m_index;
};

// Decoded JSON or property-list data, as the platform's decoders give it:
// null, number (a JSON boolean is a number that remembers it was one),
// string (UTF-8), data, date, array, dictionary, and the UID of keyed
// archives (an object reference, not a number). Strings, arrays and
// dictionaries are shared on copy and copied on the first write: 45% fewer
// instructions from a section feed to its section, 31% unarchiving the
// stored sections (callgrind), their launch 105 ms -> 70 ms. A parsed JSON
// document lives in one arena: any part of it taken out keeps it all.
class Value {
public:
    enum class Type : std::uint8_t { Null, Number, String, Data, Date, Array, Dictionary, Uid };
    enum class NumberKind : std::uint8_t { Integer, Real, Boolean };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(Value const& other) noexcept
        : m_type(other.m_type)
        , m_kind(other.m_kind)
        , m_scalar(other.m_scalar)
    {
        if (hasNode())
            retain(m_scalar.node);
    }
    // A move hands over what the source held: a value borrowed from an
    // arena (see m_borrowed) stays borrowed. Only the arena's builder holds
    // such values other than as const (see detail::ArenaValue).
    Value(Value&& other) noexcept
        : m_type(other.m_type)
        , m_kind(other.m_kind)
        , m_borrowed(other.m_borrowed)
        , m_scalar(other.m_scalar)
    {
        other.m_type = Type::Null;
        other.m_borrowed = false;
        other.m_scalar.integer = 0;
    }
    Value& operator=(Value const& other) noexcept
    {
        Value copy(other);
        swap(copy);
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        Value moved(std::move(other));
        swap(moved);
        return *this;
    }
    ~Value()
    {
        if (hasNode() && !m_borrowed)
            release(m_scalar.node);
    }
    Value(bool b)
        : m_type(Type::Number)
        , m_kind(NumberKind::Boolean)
        , m_scalar { .integer = b ? 1 : 0 }
    {
    }
    Value(int i)
        : Value(static_cast<long long>(i))
    {
    }
    Value(unsigned i)
        : Value(static_cast<long long>(i))
    {
    }
    Value(long i)
        : Value(static_cast<long long>(i))
    {
    }
    Value(long long i)
        : m_type(Type::Number)
        , m_kind(NumberKind::Integer)
        , m_scalar { .integer = static_cast<std::int64_t>(i) }
    {
    }
    Value(unsigned long i)
        : Value(static_cast<unsigned long long>(i))
    {
    }
    // Beyond the signed 64-bit range, a real.
    Value(unsigned long long i);
    Value(double d)
        : m_type(Type::Number)
        , m_kind(NumberKind::Real)
        , m_scalar { .real = d }
    {
    }
    Value(float f)
        : Value(static_cast<double>(f))
    {
    }
    Value(char const* s);
    Value(std::string_view s);
    Value(std::string const& s)
        : Value(std::string_view(s))
    {
    }
    Value(String s);
    Value(core::Data d);
    Value(core::Date d)
        : m_type(Type::Date)
        , m_scalar { .real = d.timeIntervalSinceReferenceDate() } // as the date keeps it
    {
    }
    Value(core::Array a);
    Value(core::Dictionary d);

    static Value uid(std::uint64_t reference)
    {
        Value value;
        value.m_type = Type::Uid;
        value.m_scalar.integer = static_cast<std::int64_t>(reference);
        return value;
    }
    static Value array(std::initializer_list<Value> items) { return Value(core::Array(items)); }
    static Value dictionary(std::initializer_list<core::Dictionary::Entry> entries)
    {
        return Value(core::Dictionary(entries));
    }

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }
    bool isNumber() const { return m_type == Type::Number; }
    // A number decoded from a JSON or plist boolean.
    bool isBoolean() const { return m_type == Type::Number && m_kind == NumberKind::Boolean; }
    bool isInteger() const { return m_type == Type::Number && m_kind != NumberKind::Real; }
    bool isReal() const { return m_type == Type::Number && m_kind == NumberKind::Real; }
    bool isString() const { return m_type == Type::String; }
    bool isData() const { return m_type == Type::Data; }
    bool isDate() const { return m_type == Type::Date; }
    bool isArray() const { return m_type == Type::Array; }
    bool isDictionary() const { return m_type == Type::Dictionary; }
    bool isUid() const { return m_type == Type::Uid; }
    // The reference of a UID, 0 for anything else.
    std::uint64_t uidValue() const { return m_type == Type::Uid ? static_cast<std::uint64_t>(m_scalar.integer) : 0; }
    NumberKind numberKind() const { return m_kind; }

    // Typed views: null (or nullopt) for a value of another type.
    String const* asString() const;
    core::Data const* asData() const;
    core::Array const* asArray() const;
    core::Dictionary const* asDictionary() const;
    std::optional<core::Date> asDate() const;
    std::optional<double> asDouble() const;
    std::optional<std::int64_t> asInteger() const;
    // The text of a string, empty for anything else.
    std::string_view stringView() const;

    // Numeric conversions of a number (0 for anything else), truncating as
    // the platform's number accessors do.
    double doubleValue() const;
    std::int64_t integerValue() const;
    bool boolValue() const { return integerValue() != 0 || doubleValue() != 0; }

    // A copy that owns all of its storage. A part kept from a parsed JSON
    // document shares the arena it lives in and keeps all of that alive; a
    // long-lived holder of a small part takes this instead.
    Value detached() const;

    // Mutable access, copying shared contents (and contents in an arena)
    // first. Turns a value of another type into an empty array or dictionary.
    core::Array& mutableArray();
    core::Dictionary& mutableDictionary();

    // Lookups that never fail: a shared null for a missing key or index or a
    // value of another type.
    Value const& operator[](std::string_view key) const;
    Value const& operator[](char const* key) const { return (*this)[std::string_view(key)]; }
    Value const& operator[](size_t index) const;
    Value const& operator[](int index) const { return index < 0 ? null() : (*this)[static_cast<size_t>(index)]; }
    size_t size() const; // elements of an array or dictionary, else 0

    // Numbers compare by value whatever their kind, as the platform's do
    // (true == 1); a number never equals a string.
    bool operator==(Value const&) const;

    static Value const& null();

private:
    friend class detail::ArenaValue;
    friend class detail::DocumentBuilder;

    void swap(Value& other) noexcept
    {
        std::swap(m_type, other.m_type);
        std::swap(m_kind, other.m_kind);
        std::swap(m_borrowed, other.m_borrowed);
        std::swap(m_scalar, other.m_scalar);
    }
    // Strings, data, arrays and dictionaries live in a node.
    bool hasNode() const
    {
        constexpr unsigned withNode = 1u << unsigned(Type::String) | 1u << unsigned(Type::Data)
            | 1u << unsigned(Type::Array) | 1u << unsigned(Type::Dictionary);
        return (1u << unsigned(m_type)) & withNode;
    }
    static void retain(detail::ValueNode* node) noexcept;
    static void release(detail::ValueNode* node) noexcept;
    static void destroy(detail::ValueNode* node) noexcept;

    Type m_type { Type::Null };
    NumberKind m_kind { NumberKind::Integer };
    // Set only on values inside an arena's own containers and on parts of a
    // document being built: they hold no reference, the arena outlives them.
    // Copies never inherit it.
    bool m_borrowed { false };
    // Copied and swapped as a whole, so only the member last written is read.
    union Scalar {
        std::int64_t integer;
        double real;
        detail::ValueNode* node; // string, data, array or dictionary
    } m_scalar { .integer = 0 };
};

char const* typeName(Value::Type);

// A key and its value. In a dictionary the key views bytes the dictionary
// keeps; an entry given to one (an initializer list) views the caller's
// text, which the dictionary copies.
struct DictionaryEntry {
    DictionaryEntry(std::string_view key, Value const& value)
        : first(key)
        , second(value)
    {
    }
    DictionaryEntry(std::string_view key, Value&& value)
        : first(key)
        , second(std::move(value))
    {
    }

    std::string_view first;
    Value second;
};

namespace detail {

    // How many times any dictionary has built its hash index, so a test can
    // tell a linear batch of removals from a rebuild per key.
    size_t dictionaryIndexBuilds();

    // A part of a document being built: a scalar, or a string or container
    // in the builder's arena. It holds no reference to the arena and gives
    // no access to what it holds; it only goes into the builder's containers
    // or becomes the finished document, so nothing reads it once the arena
    // is gone. (A part given to another builder is caught in debug builds.)
    class ArenaValue {
    public:
        ArenaValue() = default;
        // Null, a number or a date: a scalar that needs no arena.
        explicit ArenaValue(Value scalar);

    private:
        friend class DocumentBuilder;
        Value m_value;
    };

    struct ArenaField {
        std::string_view key;
        ArenaValue value;
    };

    // Builds a decoded document into one arena (a monotonic buffer
    // resource): a few large allocations instead of one or two per string,
    // array and dictionary. Its containers never change once built: writing
    // through the mutable accessors copies them out first. One thread
    // builds; the finished document may then be read anywhere.
    class DocumentBuilder {
    public:
        explicit DocumentBuilder(size_t sizeHint);
        ~DocumentBuilder();
        DocumentBuilder(DocumentBuilder const&) = delete;
        DocumentBuilder& operator=(DocumentBuilder const&) = delete;

        ArenaValue string(std::string_view text);
        // The parts are moved into the container, in order.
        ArenaValue array(std::span<ArenaValue> items);
        // A repeated key keeps the place of its first appearance and the
        // value of its last.
        ArenaValue dictionary(std::span<ArenaField> fields);

        // The document, holding the arena.
        Value finish(ArenaValue&& root);

    private:
        template<typename T> ArenaValue node(Value::Type, T&& payload);
        // Parts of this builder only: another arena's would not be kept.
        void checkPart(ArenaValue const&) const;

        ValueArena* m_arena;
    };

}

inline size_t Dictionary::size() const { return m_entries.size(); }
inline bool Dictionary::empty() const { return m_entries.empty(); }
inline void Dictionary::reserve(size_t n) { m_entries.reserve(n); }
inline Dictionary::Entries::const_iterator Dictionary::begin() const { return m_entries.begin(); }
inline Dictionary::Entries::const_iterator Dictionary::end() const { return m_entries.end(); }

}
