#pragma once

#include "platform/core/Date.h"

#include <array>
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
    class DocumentBuilder;
    struct ValueArena;
    struct ValueNode;
}
struct DictionaryEntry;
using Data = std::vector<std::uint8_t>;
// Strings, arrays and dictionaries are std::pmr containers: those of a parsed
// document live in its arena (a monotonic buffer resource), the others on
// the heap. A copy of an arena container is on the heap again.
using String = std::pmr::string;
using Array = std::pmr::vector<Value>;

// Keys in insertion order, as decoded documents keep them. Large
// dictionaries keep a hash index of entry positions beside the entries.
// An entry is a view of its key and the value: the key's bytes belong to
// the dictionary, in its document's arena (where the dictionaries of one
// document share the bytes of equal keys) or in blocks of its own, and
// never change while the entry is there (a key stays where it is until the
// dictionary is written to).
class Dictionary {
public:
    using Entry = DictionaryEntry;
    using Entries = std::pmr::vector<Entry>;

    Dictionary() = default;
    // Entries, index and keys from allocator (a document's arena): key bytes
    // taken from it are never given back, as a monotonic resource wants.
    explicit Dictionary(std::pmr::polymorphic_allocator<> allocator);
    Dictionary(std::initializer_list<Entry>);
    // A copy is on the heap, keys and all.
    Dictionary(Dictionary const&);
    Dictionary(Dictionary&&) noexcept;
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
    friend class detail::DocumentBuilder;
    // Entries up to this many are found by their tags alone; larger
    // dictionaries keep a hash index too.
    static constexpr std::size_t taggedEntries = 16;

    // Appends with a key already where this dictionary's keys live.
    void appendStored(std::string_view key, Value&& value);
    long findIndex(std::string_view key) const;
    void rebuildIndex();
    void refreshTags();
    void indexInsert(size_t position, std::uint64_t hash);
    void indexErase(size_t position);
    // The key's bytes copied to where this dictionary keeps its keys.
    std::string_view storeKey(std::string_view key);
    void packKeys();
    void releaseKeys() noexcept;
    void swap(Dictionary& other) noexcept;

    Entries m_entries;
    // A byte made from each key's length and end bytes (see keyTag), for the
    // first taggedEntries entries, next to the entries' address: a look-up
    // reads them and then only the entry whose tag matches, not every key
    // before it.
    std::array<std::uint8_t, taggedEntries> m_tags {};
    // For larger dictionaries, a bit per key (keySignatureBit): most
    // look-ups of an absent key end on it, before the index is read.
    std::uint64_t m_signature { 0 };
    // For larger dictionaries: open addressing, 0 = empty, else the key's
    // hash's upper half above position + 1, so a probe reads an entry only
    // when the hashes agree.
    std::pmr::vector<std::uint64_t> m_index;
    // The newest block holding the keys of a dictionary on the heap; each
    // block begins with the address of the one before (see KeyBlockHeader).
    char* m_keys { nullptr };
    // Bytes of removed keys still in m_keys: past the live ones, the keys are packed again.
    std::uint32_t m_deadKeyBytes { 0 };
    // Keys taken from the entries' allocator (a document's arena).
    bool m_keysInArena { false };
};

// Decoded JSON or property-list data, as the platform's decoders give it:
// null, number (a JSON boolean is a number that remembers it was one),
// string (UTF-8), data, date, array, dictionary, and the UID of keyed
// archives (an object reference, not a number). Strings, arrays and
// dictionaries are shared on copy and copied on the first write. A parsed
// JSON document lives in one block (a long one in a few, built at once):
// any part of it taken out keeps its block.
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
    // arena (see m_borrowed) stays borrowed, which only the arena's own
    // builder ever moves.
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
        , m_scalar { .real = d.timeIntervalSince1970() }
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
    // Set only on values stored inside an arena's own containers: they hold
    // no reference, the arena outlives them. Copies never inherit it.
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

    // Builds a decoded document into one arena: a few large allocations instead
    // of one or two per string, array and dictionary. The values it makes are
    // borrowed (they hold no reference) and belong only in containers made with
    // allocator(), or as the root given to finish(). Its containers never change
    // once built: writing through the mutable accessors copies them out first.
    // One thread builds; the finished document may then be read anywhere.
    // How many times any dictionary has built its hash index, so a test can
    // tell a linear batch of removals from a rebuild per key.
    size_t dictionaryIndexBuilds();

    class DocumentBuilder {
    public:
        explicit DocumentBuilder(size_t sizeHint);
        ~DocumentBuilder();
        DocumentBuilder(DocumentBuilder const&) = delete;
        DocumentBuilder& operator=(DocumentBuilder const&) = delete;

        std::pmr::polymorphic_allocator<> allocator() const;

        Value string(std::string_view text);
        // Takes items made with allocator(), and parts finished by another
        // builder, whose arenas this one then keeps.
        Value array(core::Array&& items);
        Value dictionary(core::Dictionary&& entries);
        // Appends to a dictionary made with allocator(), its key packed
        // with the document's other keys.
        void append(core::Dictionary& entries, std::string_view key, Value&& value);

        // The document, holding the arena.
        Value finish(Value&& root);

    private:
        template<typename T> Value node(Value::Type, T&& payload);
        // The key's bytes in the arena: those of an equal key seen recently
        // when there is one (see m_recentKeys), else a copy.
        std::string_view key(std::string_view text);

        ValueArena* m_arena;
        // The rest of the arena block that new keys go to.
        char* m_keyBytes { nullptr };
        size_t m_keyRoom { 0 };
        // The last key stored under each tag: a document's thousands of
        // dictionaries mostly repeat a few keys, which then keep one copy each.
        std::array<std::string_view, 256> m_recentKeys {};
    };

}

inline size_t Dictionary::size() const { return m_entries.size(); }
inline bool Dictionary::empty() const { return m_entries.empty(); }
inline void Dictionary::reserve(size_t n) { m_entries.reserve(n); }
inline Dictionary::Entries::const_iterator Dictionary::begin() const { return m_entries.begin(); }
inline Dictionary::Entries::const_iterator Dictionary::end() const { return m_entries.end(); }

}
