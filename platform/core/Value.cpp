#include "platform/core/Value.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace core {

namespace {

// Below this size a linear scan beats hashing.
constexpr size_t indexThreshold = 16;

// Keys are short field names: FNV-1a, inline, beats a call to the library's
// byte hash. The index lives only in memory, so the function may change.
inline size_t hashKey(std::string_view key)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key)
        hash = (hash ^ c) * 1099511628211ull;
    return static_cast<size_t>(hash ^ (hash >> 29));
}

// A key's bit in a dictionary's signature, from its length and last byte:
// field names of one object mostly differ in one or the other.
inline std::uint64_t keySignatureBit(std::string_view key)
{
    return std::uint64_t(1) << ((key.size() * 7 + (key.empty() ? 0 : static_cast<unsigned char>(key.back()))) & 63);
}

// Most keys of equal length differ in their first byte.
inline bool keyEquals(std::string const& stored, std::string_view key)
{
    size_t size = key.size();
    if (stored.size() != size)
        return false;
    if (size == 0)
        return true;
    char const* data = stored.data();
    if (data[0] != key[0])
        return false;
    // Field names are short: a byte loop costs less than calling memcmp.
    if (size <= 24) {
        for (size_t i = 1; i < size; ++i) {
            if (data[i] != key[i])
                return false;
        }
        return true;
    }
    return std::memcmp(data + 1, key.data() + 1, size - 1) == 0;
}

constexpr size_t payloadOffset = sizeof(detail::ValueNode);
static_assert(payloadOffset % alignof(std::string) == 0 && payloadOffset % alignof(core::Array) == 0);

template<typename T>
T* payloadOf(detail::ValueNode* node)
{
    return std::launder(reinterpret_cast<T*>(reinterpret_cast<char*>(node) + payloadOffset));
}

// One allocation: the node, then the payload.
template<typename T>
detail::ValueNode* heapNode(T&& payload)
{
    static_assert(alignof(T) <= alignof(detail::ValueNode));
    void* memory = ::operator new(payloadOffset + sizeof(T));
    auto* node = new (memory) detail::ValueNode;
    new (payloadOf<T>(node)) T(std::move(payload));
    return node;
}

template<typename T>
void destroyHeapNode(detail::ValueNode* node)
{
    payloadOf<T>(node)->~T();
    node->~ValueNode();
    ::operator delete(static_cast<void*>(node));
}

}

// MARK: Arena

namespace detail {

struct ArenaChunk {
    ArenaChunk* next;
};

// Holds nothing that needs destroying: strings and vectors in it point into
// its own chunks, the values in them are borrowed.
struct ValueArena {
    std::atomic<size_t> refs { 1 };
    ArenaChunk* chunks { nullptr };
    // Arenas of parts built apart (on other threads), which this one holds.
    std::vector<ValueArena*> adopted;

    ~ValueArena();
};

namespace {

void releaseArena(ValueArena* arena) noexcept
{
    if (arena->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete arena;
}

}

ValueArena::~ValueArena()
{
    while (chunks) {
        auto* next = chunks->next;
        ::operator delete(static_cast<void*>(chunks));
        chunks = next;
    }
    for (auto* part : adopted)
        releaseArena(part);
}

namespace {

// The libstdc++ layouts (new string ABI) that a string or vector pointing
// into the arena is written in. available() checks them once at run time.
struct StringLayout {
    char const* data;
    size_t size;
    size_t capacity;
    size_t unused;
};
template<typename T>
struct VectorLayout {
    T* begin;
    T* end;
    T* capacity;
};
static_assert(sizeof(StringLayout) == sizeof(std::string));
static_assert(sizeof(std::int64_t) == sizeof(ValueNode*) && sizeof(Value) == 16);
static_assert(alignof(ValueArena) > 1);
static_assert(sizeof(VectorLayout<Value>) == sizeof(Array));

// text must stay, NUL-terminated, for as long as target is used; target is
// never destroyed (nothing of it is owned).
void pointString(std::string* target, char const* text, size_t size)
{
    StringLayout layout { text, size, size, 0 };
    std::memcpy(static_cast<void*>(target), &layout, sizeof layout);
}

// A string of up to 15 bytes in its own buffer, read with one 16-byte copy
// from text (which must allow it).
void pointLocalString(std::string* target, char const* text, size_t size)
{
    auto* local = reinterpret_cast<char*>(target) + offsetof(StringLayout, capacity);
    std::memcpy(local, text, 16);
    local[size] = '\0';
    struct {
        char const* data;
        size_t size;
    } head { local, size };
    std::memcpy(static_cast<void*>(target), &head, sizeof head);
}

template<typename T>
void pointVector(std::vector<T>* target, T* items, size_t count)
{
    VectorLayout<T> layout { items, items + count, items + count };
    std::memcpy(static_cast<void*>(target), &layout, sizeof layout);
}

template<typename T>
bool vectorLayoutHolds(T* items)
{
    alignas(std::vector<T>) unsigned char storage[sizeof(std::vector<T>)];
    auto* vector = new (storage) std::vector<T>();
    pointVector(vector, items, 2);
    return vector->data() == items && vector->size() == 2 && vector->capacity() == 2 && &vector->back() == items + 1
        && !vector->empty();
}

bool layoutsHold()
{
#if defined(__GLIBCXX__) && _GLIBCXX_USE_CXX11_ABI
    static char const text[] = "a string longer than fifteen bytes";
    alignas(std::string) unsigned char storage[sizeof(std::string)];
    auto* string = new (storage) std::string();
    pointString(string, text, sizeof text - 1);
    if (string->data() != text || string->size() != sizeof text - 1 || string->capacity() < string->size()
        || *string != std::string_view(text) || std::string(*string) != text)
        return false;
    alignas(std::string) unsigned char shortStorage[sizeof(std::string)];
    auto* shortString = new (shortStorage) std::string();
    pointLocalString(shortString, text, 8);
    if (shortString->size() != 8 || *shortString != std::string_view(text, 8) || shortString->c_str()[8] != '\0'
        || std::string(*shortString) != std::string_view(text, 8))
        return false;
    Value values[2];
    Dictionary::Entry entries[2];
    std::uint32_t slots[2] {};
    return vectorLayoutHolds(values) && vectorLayoutHolds(entries) && vectorLayoutHolds(slots);
#else
    return false;
#endif
}

}

bool DocumentBuilder::available()
{
    static bool const holds = layoutsHold();
    return holds;
}

DocumentBuilder::DocumentBuilder(size_t sizeHint, bool paddedSource)
    : m_arena(new ValueArena)
    , m_nextChunk(std::max<size_t>(1024, sizeHint))
    , m_paddedSource(paddedSource)
{
}

DocumentBuilder::~DocumentBuilder() { releaseArena(m_arena); }

void DocumentBuilder::adopt(DocumentBuilder& part)
{
    part.m_arena->refs.fetch_add(1, std::memory_order_relaxed);
    m_arena->adopted.push_back(part.m_arena);
}

void DocumentBuilder::grow(size_t bytes)
{
    size_t size = std::max(m_nextChunk, bytes + sizeof(ArenaChunk));
    auto* chunk = static_cast<ArenaChunk*>(::operator new(size));
    chunk->next = m_arena->chunks;
    m_arena->chunks = chunk;
    m_cursor = reinterpret_cast<char*>(chunk) + sizeof(ArenaChunk);
    m_limit = reinterpret_cast<char*>(chunk) + size;
    m_nextChunk = size * 2;
}

inline void* DocumentBuilder::allocate(size_t bytes)
{
    bytes = (bytes + 7) & ~size_t(7);
    if (static_cast<size_t>(m_limit - m_cursor) < bytes) [[unlikely]]
        grow(bytes);
    void* out = m_cursor;
    m_cursor += bytes;
    return out;
}

inline ValueNode* DocumentBuilder::node(size_t payloadBytes)
{
    auto* made = new (allocate(payloadOffset + payloadBytes)) ValueNode;
    made->word.store(reinterpret_cast<std::uintptr_t>(m_arena) + 1, std::memory_order_relaxed);
    return made;
}

inline void DocumentBuilder::freezeString(std::string* target, std::string_view text)
{
    // Short strings fit the string itself; longer ones point into the arena.
    if (text.size() < 16) {
        if (!m_paddedSource) {
            new (target) std::string(text);
            return;
        }
        // The string's own buffer, filled with one fixed-size copy.
        pointLocalString(target, text.data(), text.size());
        return;
    }
    auto* chars = static_cast<char*>(allocate(text.size() + 1));
    std::memcpy(chars, text.data(), text.size());
    chars[text.size()] = '\0';
    new (target) std::string();
    pointString(target, chars, text.size());
}

void DocumentBuilder::setString(Value& slot, std::string_view text)
{
    auto* made = node(sizeof(std::string));
    freezeString(payloadOf<std::string>(made), text);
    new (&slot) Value();
    slot.m_type = Value::Type::String;
    slot.m_borrowed = true;
    slot.m_node = made;
}

Value* DocumentBuilder::setArray(Value& slot, size_t count)
{
    auto* made = node(sizeof(Array) + count * sizeof(Value));
    auto* array = new (payloadOf<Array>(made)) Array();
    auto* items = reinterpret_cast<Value*>(reinterpret_cast<char*>(array) + sizeof(Array));
    if (count)
        pointVector(array, items, count);
    new (&slot) Value();
    slot.m_type = Value::Type::Array;
    slot.m_borrowed = true;
    slot.m_node = made;
    return items;
}

DocumentBuilder::OpenDictionary DocumentBuilder::beginDictionary(Value& slot, size_t capacity)
{
    size_t indexSize = 0;
    if (capacity >= indexThreshold) {
        indexSize = 32;
        while (indexSize < capacity * 2)
            indexSize *= 2;
    }
    auto* made = node(sizeof(Dictionary) + capacity * sizeof(Dictionary::Entry) + indexSize * sizeof(std::uint32_t));
    auto* dictionary = new (payloadOf<Dictionary>(made)) Dictionary();
    auto* entries = reinterpret_cast<Dictionary::Entry*>(reinterpret_cast<char*>(dictionary) + sizeof(Dictionary));
    auto* index = reinterpret_cast<std::uint32_t*>(entries + capacity);
    if (indexSize)
        std::memset(index, 0, indexSize * sizeof(std::uint32_t));
    new (&slot) Value();
    slot.m_type = Value::Type::Dictionary;
    slot.m_borrowed = true;
    slot.m_node = made;
    return { dictionary, entries, 0, capacity, index, indexSize, 0 };
}

Value& DocumentBuilder::entry(OpenDictionary& open, std::string_view key)
{
    std::uint64_t bit = keySignatureBit(key);
    if (open.indexSize) {
        open.seen |= bit;
        size_t mask = open.indexSize - 1;
        size_t slot = hashKey(key) & mask;
        for (; open.index[slot] != 0; slot = (slot + 1) & mask) {
            auto& existing = open.entries[open.index[slot] - 1];
            if (keyEquals(existing.first, key))
                return existing.second; // borrowed: nothing to release
        }
        open.index[slot] = static_cast<std::uint32_t>(open.count + 1);
    } else {
        // A key whose bit is new cannot be a repeat.
        if (open.seen & bit) {
            for (size_t i = 0; i < open.count; ++i) {
                auto& existing = open.entries[i];
                if (keyEquals(existing.first, key))
                    return existing.second;
            }
        }
        open.seen |= bit;
    }
    auto* made = open.entries + open.count++;
    freezeString(&made->first, key);
    return made->second;
}

void DocumentBuilder::endDictionary(OpenDictionary& open)
{
    if (open.count)
        pointVector(&open.dictionary->m_entries, open.entries, open.count);
    open.dictionary->m_signature = open.seen;
    // Below the threshold a lookup scans, as in any dictionary.
    if (open.count >= indexThreshold)
        pointVector(&open.dictionary->m_index, open.index, open.indexSize);
}

Value DocumentBuilder::finish(Value const& root) { return root; }

}

// MARK: Dictionary

Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    m_entries.reserve(entries.size());
    for (auto const& entry : entries)
        set(entry.first, entry.second);
}

Dictionary::Dictionary(Dictionary const&) = default;
Dictionary::Dictionary(Dictionary&&) noexcept = default;
Dictionary& Dictionary::operator=(Dictionary const&) = default;
Dictionary& Dictionary::operator=(Dictionary&&) noexcept = default;
Dictionary::~Dictionary() = default;

long Dictionary::findIndex(std::string_view key) const
{
    if (!(m_signature & keySignatureBit(key)))
        return -1;
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (keyEquals(m_entries[i].first, key))
                return static_cast<long>(i);
        }
        return -1;
    }
    size_t mask = m_index.size() - 1;
    for (size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        auto stored = m_index[slot];
        if (stored == 0)
            return -1;
        if (keyEquals(m_entries[stored - 1].first, key))
            return static_cast<long>(stored - 1);
    }
}

void Dictionary::indexInsert(size_t position)
{
    size_t mask = m_index.size() - 1;
    size_t slot = hashKey(m_entries[position].first) & mask;
    while (m_index[slot] != 0)
        slot = (slot + 1) & mask;
    m_index[slot] = static_cast<std::uint32_t>(position + 1);
}

void Dictionary::rebuildIndex()
{
    m_signature = 0;
    for (auto const& entry : m_entries)
        m_signature |= keySignatureBit(entry.first);
    m_index.clear();
    if (m_entries.size() < indexThreshold)
        return;
    size_t capacity = 32;
    while (capacity < m_entries.size() * 2)
        capacity *= 2;
    m_index.assign(capacity, 0);
    for (size_t i = 0; i < m_entries.size(); ++i)
        indexInsert(i);
}

Value const* Dictionary::find(std::string_view key) const
{
    long i = findIndex(key);
    return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].second;
}

Value* Dictionary::find(std::string_view key)
{
    long i = findIndex(key);
    return i < 0 ? nullptr : &m_entries[static_cast<size_t>(i)].second;
}

Value const& Dictionary::operator[](std::string_view key) const
{
    auto const* value = find(key);
    return value ? *value : Value::null();
}

void Dictionary::set(std::string key, Value value)
{
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    append(std::move(key), std::move(value));
}

void Dictionary::append(std::string key, Value value)
{
    m_signature |= keySignatureBit(key);
    m_entries.emplace_back(std::move(key), std::move(value));
    if (m_entries.size() < indexThreshold)
        return;
    if (m_index.empty() || m_entries.size() * 2 > m_index.size())
        rebuildIndex();
    else
        indexInsert(m_entries.size() - 1);
}

bool Dictionary::remove(std::string_view key)
{
    long i = findIndex(key);
    if (i < 0)
        return false;
    m_entries.erase(m_entries.begin() + i);
    rebuildIndex();
    return true;
}

void Dictionary::clear()
{
    m_signature = 0;
    m_entries.clear();
    m_index.clear();
}

bool Dictionary::operator==(Dictionary const& other) const
{
    if (size() != other.size())
        return false;
    for (auto const& [key, value] : m_entries) {
        auto const* theirs = other.find(key);
        if (!theirs || !(*theirs == value))
            return false;
    }
    return true;
}

// MARK: Value

Value::Value(unsigned long long i)
    : m_type(Type::Number)
{
    if (i > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
        m_kind = NumberKind::Real;
        m_real = static_cast<double>(i);
    } else {
        m_kind = NumberKind::Integer;
        m_int = static_cast<std::int64_t>(i);
    }
}

Value::Value(char const* s)
    : Value(std::string(s ? s : ""))
{
}

Value::Value(std::string_view s)
    : m_type(Type::String)
    , m_node(heapNode(std::string(s)))
{
}

Value::Value(std::string s)
    : m_type(Type::String)
    , m_node(heapNode(std::move(s)))
{
}

Value::Value(core::Data d)
    : m_type(Type::Data)
    , m_node(heapNode(std::move(d)))
{
}

Value::Value(core::Array a)
    : m_type(Type::Array)
    , m_node(heapNode(std::move(a)))
{
}

Value::Value(core::Dictionary d)
    : m_type(Type::Dictionary)
    , m_node(heapNode(std::move(d)))
{
}

void Value::retain(detail::ValueNode* node) noexcept
{
    if (auto* arena = node->arena())
        arena->refs.fetch_add(1, std::memory_order_relaxed);
    else
        node->word.fetch_add(2, std::memory_order_relaxed);
}

void Value::release(detail::ValueNode* node, Type type) noexcept
{
    if (auto* arena = node->arena()) {
        detail::releaseArena(arena);
        return;
    }
    if (node->word.fetch_sub(2, std::memory_order_acq_rel) != 2)
        return;
    switch (type) {
    case Type::String:
        destroyHeapNode<std::string>(node);
        return;
    case Type::Data:
        destroyHeapNode<core::Data>(node);
        return;
    case Type::Array:
        destroyHeapNode<core::Array>(node);
        return;
    case Type::Dictionary:
        destroyHeapNode<core::Dictionary>(node);
        return;
    default:
        return;
    }
}

template<typename T>
T const* Value::payload() const
{
    return payloadOf<T>(m_node);
}

Value Value::detached() const
{
    switch (m_type) {
    case Type::String:
        return Value(std::string(*asString()));
    case Type::Data:
        return Value(core::Data(*asData()));
    case Type::Array: {
        core::Array copy;
        copy.reserve(asArray()->size());
        for (auto const& item : *asArray())
            copy.push_back(item.detached());
        return Value(std::move(copy));
    }
    case Type::Dictionary: {
        core::Dictionary copy;
        copy.reserve(asDictionary()->size());
        for (auto const& [key, item] : *asDictionary())
            copy.append(key, item.detached());
        return Value(std::move(copy));
    }
    default:
        return *this;
    }
}

Value const& Value::null()
{
    static Value const instance {};
    return instance;
}

std::string const* Value::asString() const
{
    return m_type == Type::String ? payload<std::string>() : nullptr;
}

core::Data const* Value::asData() const
{
    return m_type == Type::Data ? payload<core::Data>() : nullptr;
}

core::Array const* Value::asArray() const
{
    return m_type == Type::Array ? payload<core::Array>() : nullptr;
}

core::Dictionary const* Value::asDictionary() const
{
    return m_type == Type::Dictionary ? payload<core::Dictionary>() : nullptr;
}

std::optional<core::Date> Value::asDate() const
{
    if (m_type != Type::Date)
        return std::nullopt;
    return core::Date::fromTimeIntervalSince1970(m_real);
}

std::optional<double> Value::asDouble() const
{
    if (m_type != Type::Number)
        return std::nullopt;
    return doubleValue();
}

std::optional<std::int64_t> Value::asInteger() const
{
    if (m_type != Type::Number)
        return std::nullopt;
    return integerValue();
}

double Value::doubleValue() const
{
    if (m_type != Type::Number)
        return 0;
    return m_kind == NumberKind::Real ? m_real : static_cast<double>(m_int);
}

std::int64_t Value::integerValue() const
{
    if (m_type != Type::Number)
        return 0;
    if (m_kind != NumberKind::Real)
        return m_int;
    // Out-of-range and NaN conversions are undefined in C++; clamp instead.
    if (std::isnan(m_real))
        return 0;
    if (m_real >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (m_real <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(m_real);
}

core::Array& Value::mutableArray()
{
    // Shared or laid out in an arena: work on a copy of our own.
    if (m_type != Type::Array)
        *this = Value(core::Array {});
    else if (m_node->arena() || m_node->word.load(std::memory_order_acquire) > 2)
        *this = Value(core::Array(*asArray()));
    return *payloadOf<core::Array>(m_node);
}

core::Dictionary& Value::mutableDictionary()
{
    if (m_type != Type::Dictionary)
        *this = Value(core::Dictionary {});
    else if (m_node->arena() || m_node->word.load(std::memory_order_acquire) > 2)
        *this = Value(core::Dictionary(*asDictionary()));
    return *payloadOf<core::Dictionary>(m_node);
}

Value const& Value::operator[](std::string_view key) const
{
    auto const* dictionary = asDictionary();
    return dictionary ? (*dictionary)[key] : null();
}

Value const& Value::operator[](size_t index) const
{
    auto const* array = asArray();
    if (!array || index >= array->size())
        return null();
    return (*array)[index];
}

size_t Value::size() const
{
    if (auto const* array = asArray())
        return array->size();
    if (auto const* dictionary = asDictionary())
        return dictionary->size();
    return 0;
}

bool Value::operator==(Value const& other) const
{
    if (m_type != other.m_type)
        return false;
    switch (m_type) {
    case Type::Null:
        return true;
    case Type::Number:
        if (m_kind != NumberKind::Real && other.m_kind != NumberKind::Real)
            return m_int == other.m_int;
        return doubleValue() == other.doubleValue();
    case Type::Date:
        return m_real == other.m_real;
    case Type::Uid:
        return m_int == other.m_int;
    case Type::String:
        return *asString() == *other.asString();
    case Type::Data:
        return *asData() == *other.asData();
    case Type::Array:
        return m_node == other.m_node || *asArray() == *other.asArray();
    case Type::Dictionary:
        return m_node == other.m_node || *asDictionary() == *other.asDictionary();
    }
    return false;
}

char const* typeName(Value::Type type)
{
    switch (type) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Number:
        return "number";
    case Value::Type::String:
        return "string";
    case Value::Type::Data:
        return "data";
    case Value::Type::Date:
        return "date";
    case Value::Type::Array:
        return "array";
    case Value::Type::Dictionary:
        return "dictionary";
    case Value::Type::Uid:
        return "uid";
    }
    return "unknown";
}

}
