#pragma once

#include "platform/core/Date.h"

#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class Value;
namespace detail {
class DocumentBuilder;
struct ValueArena;
// The shared part of a string, data, array or dictionary, followed by its
// payload. A node that belongs to an arena lives as long as the arena, which
// counts every outside reference to any of its nodes.
struct ValueNode {
    // Twice the reference count of a node of its own, or the address of its
    // arena plus one (arenas are aligned, so the low bit tells them apart).
    std::atomic<std::uintptr_t> word { 2 };

    ValueArena* arena() const
    {
        auto value = word.load(std::memory_order_relaxed);
        return value & 1 ? reinterpret_cast<ValueArena*>(value - 1) : nullptr;
    }
};
}
using Data = std::vector<std::uint8_t>;
using Array = std::vector<Value>;

// Keys in insertion order, as decoded documents keep them. Large
// dictionaries keep a hash index of entry positions beside the entries.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<Entry>);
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
    void set(std::string key, Value value);
    // Appends without looking for an existing key: for decoders that have
    // already seen every key once. A repeated key is resolved by set().
    void append(std::string key, Value value);
    bool remove(std::string_view key);
    void clear();

    std::vector<Entry> const& entries() const { return m_entries; }
    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

    bool operator==(Dictionary const&) const;

private:
    friend class detail::DocumentBuilder;
    long findIndex(std::string_view key) const;
    void rebuildIndex();
    void indexInsert(size_t position);

    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_index; // open addressing, 0 = empty, else position + 1
    // A bit per key (keySignatureBit): most look-ups of an absent key end on it.
    std::uint64_t m_signature { 0 };
};

// Decoded JSON or property-list data, as the platform's decoders give it:
// null, number (a JSON boolean is a number that remembers it was one),
// string (UTF-8), data, date, array, dictionary, and the UID of keyed
// archives (an object reference, not a number). Strings, arrays and
// dictionaries are shared on copy and copied on the first write. A parsed
// JSON document lives in one block: any part of it taken out keeps all of it.
class Value {
public:
    enum class Type : std::uint8_t { Null, Number, String, Data, Date, Array, Dictionary, Uid };
    enum class NumberKind : std::uint8_t { Integer, Real, Boolean };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(Value const& other) noexcept
        : m_type(other.m_type)
        , m_kind(other.m_kind)
        , m_int(other.m_int)
    {
        if (hasNode())
            retain(m_node);
    }
    Value(Value&& other) noexcept
        : m_type(other.m_type)
        , m_kind(other.m_kind)
        , m_int(other.m_int)
    {
        if (!hasNode())
            return;
        if (other.m_borrowed) {
            retain(m_node);
        } else {
            other.m_type = Type::Null;
            other.m_int = 0;
        }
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
            release(m_node, m_type);
    }
    Value(bool b)
        : m_type(Type::Number)
        , m_kind(NumberKind::Boolean)
        , m_int(b ? 1 : 0)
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
        , m_int(static_cast<std::int64_t>(i))
    {
    }
    Value(unsigned long i)
        : Value(static_cast<unsigned long long>(i))
    {
    }
    Value(unsigned long long i);
    Value(double d)
        : m_type(Type::Number)
        , m_kind(NumberKind::Real)
        , m_real(d)
    {
    }
    Value(float f)
        : Value(static_cast<double>(f))
    {
    }
    Value(char const* s);
    Value(std::string_view s);
    Value(std::string s);
    Value(core::Data d);
    Value(core::Date d)
        : m_type(Type::Date)
        , m_real(d.timeIntervalSince1970())
    {
    }
    Value(core::Array a);
    Value(core::Dictionary d);

    static Value uid(std::uint64_t reference)
    {
        Value value;
        value.m_type = Type::Uid;
        value.m_int = static_cast<std::int64_t>(reference);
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
    std::uint64_t uidValue() const { return m_type == Type::Uid ? static_cast<std::uint64_t>(m_int) : 0; }
    NumberKind numberKind() const { return m_kind; }

    // Typed views: null (or nullopt) for a value of another type.
    std::string const* asString() const;
    core::Data const* asData() const;
    core::Array const* asArray() const;
    core::Dictionary const* asDictionary() const;
    std::optional<core::Date> asDate() const;
    std::optional<double> asDouble() const;
    std::optional<std::int64_t> asInteger() const;

    // Numeric conversions of a number (0 for anything else), truncating as
    // the platform's number accessors do.
    double doubleValue() const;
    std::int64_t integerValue() const;
    bool boolValue() const { return integerValue() != 0 || doubleValue() != 0; }

    // Mutable access, copying shared contents first. Turns a value of another
    // type into an empty array or dictionary.
    // A copy that owns all of its storage. A part kept from a parsed JSON
    // document shares the document's block and keeps all of it alive; a
    // long-lived holder of a small part takes this instead.
    Value detached() const;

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
        std::swap(m_int, other.m_int);
    }
    // Strings, data, arrays and dictionaries live in a node.
    bool hasNode() const
    {
        constexpr unsigned withNode = 1u << unsigned(Type::String) | 1u << unsigned(Type::Data) | 1u << unsigned(Type::Array)
            | 1u << unsigned(Type::Dictionary);
        return (1u << unsigned(m_type)) & withNode;
    }
    static void retain(detail::ValueNode* node) noexcept;
    static void release(detail::ValueNode* node, Type type) noexcept;
    template<typename T>
    T const* payload() const;

    Type m_type { Type::Null };
    NumberKind m_kind { NumberKind::Integer };
    // Set only on values stored inside an arena's own containers: they hold
    // no reference, the arena outlives them. Copies never inherit it.
    bool m_borrowed { false };
    union {
        std::int64_t m_int { 0 };
        double m_real;
        detail::ValueNode* m_node; // string, data, array or dictionary
    };
};

char const* typeName(Value::Type);

namespace detail {

// Builds a decoded document into one arena: a few large allocations instead
// of one or two per string, array and dictionary. Its strings and containers
// are laid out in place and never change; writing to one through the
// mutable accessors copies it out first. Only for decoders.
class DocumentBuilder {
public:
    // False where the standard library's string and vector layouts are not
    // the ones this writes; decoders then build values one by one.
    static bool available();

    // With paddedSource, every text given may be read 16 bytes past its
    // start (simdjson's string buffer may: it ends in padding).
    DocumentBuilder(size_t sizeHint, bool paddedSource);
    ~DocumentBuilder();
    DocumentBuilder(DocumentBuilder const&) = delete;
    DocumentBuilder& operator=(DocumentBuilder const&) = delete;

    // Slots are raw storage: each one handed out (and the root given to
    // finish) is constructed once, by a set or begin call below or as a
    // scalar Value with placement new.
    void setString(Value& slot, std::string_view text);
    // count element slots.
    Value* setArray(Value& slot, size_t count);

    struct OpenDictionary {
        Dictionary* dictionary;
        Dictionary::Entry* entries;
        size_t count;
        size_t capacity;
        std::uint32_t* index;
        size_t indexSize;
        std::uint64_t seen; // a bit per key, to skip the scan for most new keys
    };
    OpenDictionary beginDictionary(Value& slot, size_t capacity);
    // The slot for key's value: a new entry, or for a repeated key the first
    // one's, emptied (last value wins, first place stays).
    Value& entry(OpenDictionary&, std::string_view key);
    void endDictionary(OpenDictionary&);

    // The document, holding the arena.
    Value finish(Value const& root);

    // Keeps part's arena for as long as this one lives: values built by
    // part (on another thread) may then fill slots handed out here.
    void adopt(DocumentBuilder& part);

private:
    void* allocate(size_t bytes);
    void grow(size_t bytes);
    ValueNode* node(size_t payloadBytes);
    void freezeString(std::string* target, std::string_view text);

    ValueArena* m_arena;
    char* m_cursor { nullptr };
    char* m_limit { nullptr };
    size_t m_nextChunk;
    bool m_paddedSource;
};

}

inline size_t Dictionary::size() const { return m_entries.size(); }
inline bool Dictionary::empty() const { return m_entries.empty(); }
inline void Dictionary::reserve(size_t n) { m_entries.reserve(n); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return m_entries.begin(); }
inline std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return m_entries.end(); }

}
