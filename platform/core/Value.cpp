#include "platform/core/Value.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace core {

namespace {

    std::atomic<size_t> indexBuilds { 0 };

    // Keys are field names of 4 to 40 bytes: hashed eight bytes at a time
    // (words read with memcpy, the tail as one overlapping word), which costs
    // a few multiplications where a byte-wise hash takes one per byte. The
    // index lives only in memory, so the function may change.
    inline std::uint64_t loadWord(char const* bytes)
    {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    inline std::uint64_t loadHalf(char const* bytes)
    {
        std::uint32_t half;
        std::memcpy(&half, bytes, sizeof half);
        return half;
    }

    inline std::uint64_t mixWord(std::uint64_t hash, std::uint64_t word)
    {
        hash = (hash ^ word) * 0xbf58476d1ce4e5b9ull;
        return hash ^ (hash >> 31);
    }

    inline std::uint64_t hashKey(std::string_view key)
    {
        char const* bytes = key.data();
        size_t const size = key.size();
        std::uint64_t hash = 0x9e3779b97f4a7c15ull ^ size;
        if (size >= 8) {
            size_t at = 0;
            for (; at + 8 < size; at += 8)
                hash = mixWord(hash, loadWord(bytes + at));
            hash = mixWord(hash, loadWord(bytes + size - 8));
        } else if (size >= 4) {
            hash = mixWord(hash, loadHalf(bytes) << 32 | loadHalf(bytes + size - 4));
        } else if (size > 0) {
            auto byte = [&](size_t i) { return static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i])); };
            hash = mixWord(hash, byte(0) << 16 | byte(size / 2) << 8 | byte(size - 1));
        }
        hash *= 0x94d049bb133111ebull;
        return hash ^ (hash >> 29);
    }

    // A key's tag: its length and first and last bytes, mixed into one byte.
    // The field names of one object mostly differ in one of them, and the
    // tag costs a few instructions where a hash of the key takes more.
    inline std::uint8_t keyTag(std::string_view key)
    {
        std::uint32_t const size = static_cast<std::uint32_t>(key.size());
        std::uint32_t const ends = key.empty()
            ? 0
            : static_cast<std::uint32_t>(static_cast<unsigned char>(key.front())) << 8
                | static_cast<unsigned char>(key.back());
        return static_cast<std::uint8_t>(((size << 16 | ends) * 0x9e3779b1u) >> 24);
    }

    // A key's bit in a dictionary's signature, from its length and last byte.
    inline std::uint64_t keySignatureBit(std::string_view key)
    {
        return std::uint64_t(1) << ((key.size() * 7 + (key.empty() ? 0 : static_cast<unsigned char>(key.back()))) & 63);
    }

    // What an index slot keeps of a key's hash: the upper half, which the
    // multiplication mixes best.
    inline std::uint64_t slotHash(std::uint64_t hash) { return hash >> 32; }
    constexpr std::uint64_t slotPositionMask = 0xffffffffu;

    // Eight tags as one word, the first in the low byte: one load where
    // bytes are in that order, shifts where they are not.
    inline std::uint64_t tagWord(std::uint8_t const* tags)
    {
        std::uint64_t word = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&word, tags, sizeof word);
        } else {
            for (unsigned i = 0; i < 8; ++i)
                word |= std::uint64_t(tags[i]) << (8 * i);
        }
        return word;
    }

    // Most keys of equal length differ in their first byte; the rest are
    // compared a word at a time (the tail as one overlapping word), since
    // field names are mostly 4 to 24 bytes, where a byte loop or a call to
    // memcmp costs more than the two or three loads.
    inline bool keyEquals(std::string_view stored, std::string_view key)
    {
        size_t const size = key.size();
        if (stored.size() != size)
            return false;
        if (size == 0)
            return true;
        char const* data = stored.data();
        char const* wanted = key.data();
        if (data[0] != wanted[0])
            return false;
        if (size >= 8) {
            size_t at = 0;
            for (; at + 8 < size; at += 8) {
                if (loadWord(data + at) != loadWord(wanted + at))
                    return false;
            }
            return loadWord(data + size - 8) == loadWord(wanted + size - 8);
        }
        if (size >= 4)
            return loadHalf(data) == loadHalf(wanted) && loadHalf(data + size - 4) == loadHalf(wanted + size - 4);
        for (size_t i = 1; i < size; ++i) {
            if (data[i] != wanted[i])
                return false;
        }
        return true;
    }

}

namespace {

    // A block of a heap dictionary's keys: this header (copied in and out,
    // so the block stays a plain char array), then the key bytes. Blocks
    // never move, so the entries' views stay put; each is twice the last.
    struct KeyBlockHeader {
        char* older;
        std::size_t capacity;
        std::size_t used;
    };

    KeyBlockHeader headerOf(char const* block)
    {
        KeyBlockHeader header;
        std::memcpy(&header, block, sizeof header);
        return header;
    }

    void setHeader(char* block, KeyBlockHeader const& header) { std::memcpy(block, &header, sizeof header); }

    char* newKeyBlock(std::size_t capacity, char* older)
    {
        char* block = new char[sizeof(KeyBlockHeader) + capacity];
        setHeader(block, { older, capacity, 0 });
        return block;
    }

    char* keyBytes(char* block) { return block + sizeof(KeyBlockHeader); }

    // Removed keys' bytes stay until they are most of the blocks and worth a copy.
    constexpr std::size_t deadKeyBytesKept = 256;

}

// MARK: Nodes and arenas

namespace detail {

    // An arena is one monotonic buffer resource, released at once with
    // everything in it when the last value pointing into it goes. What lives in
    // it is never destroyed one by one (nothing there needs it: its containers
    // take their memory from the arena, and the values in them are borrowed).
    // The first block is taken at once, on the thread that makes the arena
    // (where a long document's reader makes all of its parts' arenas: the
    // thread that also frees them, mostly, and whose allocator has no frees
    // of other threads to collect first); later ones, each twice the last,
    // when the resource needs them.
    struct ValueArena {
        explicit ValueArena(size_t initialSize)
            : first(new std::byte[initialSize])
            , resource(first.get(), initialSize)
        {
        }
        ~ValueArena();
        std::atomic<size_t> refs { 1 };
        std::unique_ptr<std::byte[]> first;
        std::pmr::monotonic_buffer_resource resource;
        // Parts of other documents placed in this one's arrays (a long
        // document is built in several arenas at once): one reference to
        // each of their arenas, and the values of their own on the heap,
        // given up when this arena goes.
        std::vector<ValueArena*> keptArenas;
        std::vector<Value> kept;
    };

    // The shared part of a string, data, array or dictionary.
    struct ValueNode {
        explicit ValueNode(Value::Type nodeType, ValueArena* owner)
            : type(nodeType)
            , arena(owner)
        {
        }
        // References to a node of its own; unused in an arena, which counts them.
        // Each is a Value of 16 bytes, so 32 bits count more than memory holds,
        // and the header of every string and container takes 16 bytes, not 24.
        std::atomic<std::uint32_t> refs { 1 };
        Value::Type type;
        ValueArena* arena;
    };
    static_assert(sizeof(ValueNode) <= 16);

    template<typename T> struct PayloadNode : ValueNode {
        PayloadNode(Value::Type nodeType, ValueArena* owner, T&& value)
            : ValueNode(nodeType, owner)
            , payload(std::move(value))
        {
        }
        T payload;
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
        for (auto* held : keptArenas)
            releaseArena(held);
    }

}

namespace {

    template<typename T> T const& payloadOf(detail::ValueNode const* node)
    {
        return static_cast<detail::PayloadNode<T> const*>(node)->payload;
    }

    template<typename T> T& payloadOf(detail::ValueNode* node)
    {
        return static_cast<detail::PayloadNode<T>*>(node)->payload;
    }

    template<typename T> detail::ValueNode* heapNode(Value::Type type, T&& payload)
    {
        return new detail::PayloadNode<T>(type, nullptr, std::move(payload));
    }

}

// MARK: Arena

namespace detail {

    DocumentBuilder::DocumentBuilder(size_t sizeHint)
        : m_arena(new ValueArena(std::max<size_t>(1024, sizeHint)))
    {
    }

    DocumentBuilder::~DocumentBuilder() { releaseArena(m_arena); }

    std::pmr::polymorphic_allocator<> DocumentBuilder::allocator() const { return { &m_arena->resource }; }

    template<typename T> Value DocumentBuilder::node(Value::Type type, T&& payload)
    {
        std::pmr::polymorphic_allocator<PayloadNode<T>> nodes(&m_arena->resource);
        auto* made = nodes.allocate(1);
        // Constructed in place with the arena's allocator, so nothing moves out.
        ::new (static_cast<void*>(made)) PayloadNode<T>(type, m_arena, std::move(payload));
        Value value;
        value.m_type = type;
        value.m_borrowed = true;
        value.m_scalar.node = made;
        return value;
    }

    Value DocumentBuilder::string(std::string_view text)
    {
        return node(Value::Type::String, String(text, allocator()));
    }

    Value DocumentBuilder::array(core::Array&& items)
    {
        // An item holding a reference of its own (a part of another
        // document) hands it to this arena and stays as a borrowed view;
        // the arena keeps one reference per arena it holds parts of.
        for (auto& item : items) {
            if (!item.hasNode() || item.m_borrowed)
                continue;
            auto* held = item.m_scalar.node->arena;
            auto& kept = m_arena->keptArenas;
            if (!held) {
                m_arena->kept.push_back(item);
                Value::release(item.m_scalar.node);
            } else if (held == m_arena || std::find(kept.begin(), kept.end(), held) != kept.end()) {
                // Already held (or this arena itself, which a reference would never let go).
                releaseArena(held);
            } else {
                kept.push_back(held);
            }
            item.m_borrowed = true;
        }
        return node(Value::Type::Array, std::move(items));
    }

    std::string_view DocumentBuilder::key(std::string_view text)
    {
        if (text.empty())
            return {};
        std::string_view& recent = m_recentKeys[keyTag(text)];
        if (recent.size() == text.size() && keyEquals(recent, text))
            return recent;
        if (m_keyRoom < text.size()) {
            // Blocks of a few kilobytes: one call to the arena per hundreds of keys.
            m_keyRoom = std::max<size_t>(text.size(), 4096);
            m_keyBytes = static_cast<char*>(m_arena->resource.allocate(m_keyRoom, 1));
        }
        std::string_view kept(m_keyBytes, text.size());
        std::memcpy(m_keyBytes, text.data(), text.size());
        m_keyBytes += text.size();
        m_keyRoom -= text.size();
        recent = kept;
        return kept;
    }

    void DocumentBuilder::append(core::Dictionary& entries, std::string_view key, Value&& value)
    {
        entries.appendStored(this->key(key), std::move(value));
    }

    Value DocumentBuilder::dictionary(core::Dictionary&& entries)
    {
        return node(Value::Type::Dictionary, std::move(entries));
    }

    Value DocumentBuilder::finish(Value&& root)
    {
        // A copy holds the arena.
        Value document(root);
        root = Value();
        return document;
    }

}

// MARK: Dictionary

size_t detail::dictionaryIndexBuilds() { return indexBuilds.load(std::memory_order_relaxed); }

Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    m_entries.reserve(entries.size());
    for (auto const& entry : entries)
        set(entry.first, entry.second);
}

Dictionary::Dictionary(std::pmr::polymorphic_allocator<> allocator)
    : m_entries(allocator)
    , m_index(allocator)
    , m_keysInArena(allocator.resource() != std::pmr::get_default_resource())
{
}

// One block for all the keys.
Dictionary::Dictionary(Dictionary const& other)
    : m_tags(other.m_tags)
    , m_signature(other.m_signature)
    , m_index(other.m_index)
{
    m_entries.reserve(other.m_entries.size());
    std::size_t total = 0;
    for (auto const& entry : other.m_entries)
        total += entry.first.size();
    char* at = nullptr;
    if (total) {
        m_keys = newKeyBlock(total, nullptr);
        setHeader(m_keys, { nullptr, total, total });
        at = keyBytes(m_keys);
    }
    for (auto const& entry : other.m_entries) {
        std::string_view key;
        if (!entry.first.empty()) {
            std::memcpy(at, entry.first.data(), entry.first.size());
            key = { at, entry.first.size() };
            at += entry.first.size();
        }
        m_entries.emplace_back(key, entry.second);
    }
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : m_entries(std::move(other.m_entries))
    , m_tags(other.m_tags)
    , m_signature(std::exchange(other.m_signature, 0))
    , m_index(std::move(other.m_index))
    , m_keys(std::exchange(other.m_keys, nullptr))
    , m_deadKeyBytes(std::exchange(other.m_deadKeyBytes, 0))
    , m_keysInArena(other.m_keysInArena)
{
    other.m_entries.clear();
    other.m_index.clear();
}

Dictionary& Dictionary::operator=(Dictionary const& other)
{
    if (this != &other)
        *this = Dictionary(other);
    return *this;
}

// On another resource the keys are copied to this one's, as the entries are.
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this == &other)
        return *this;
    if (m_entries.get_allocator() == other.m_entries.get_allocator()) {
        Dictionary taken(std::move(other));
        swap(taken);
        return *this;
    }
    clear();
    reserve(other.size());
    for (auto& entry : other.m_entries)
        append(entry.first, std::move(entry.second));
    other.clear();
    return *this;
}

Dictionary::~Dictionary() { releaseKeys(); }

void Dictionary::swap(Dictionary& other) noexcept
{
    m_entries.swap(other.m_entries);
    m_index.swap(other.m_index);
    std::swap(m_tags, other.m_tags);
    std::swap(m_signature, other.m_signature);
    std::swap(m_keys, other.m_keys);
    std::swap(m_deadKeyBytes, other.m_deadKeyBytes);
    std::swap(m_keysInArena, other.m_keysInArena);
}

std::string_view Dictionary::storeKey(std::string_view key)
{
    if (key.empty())
        return {};
    if (m_keysInArena) {
        auto* bytes = static_cast<char*>(m_entries.get_allocator().resource()->allocate(key.size(), 1));
        std::memcpy(bytes, key.data(), key.size());
        return { bytes, key.size() };
    }
    KeyBlockHeader header {};
    if (m_keys)
        header = headerOf(m_keys);
    if (!m_keys || header.capacity - header.used < key.size()) {
        std::size_t capacity = m_keys
            ? header.capacity * 2
            : std::min<std::size_t>(16 * std::max<std::size_t>(m_entries.capacity(), 4), 4096);
        capacity = std::max(capacity, key.size());
        m_keys = newKeyBlock(capacity, m_keys);
        header = headerOf(m_keys);
    }
    char* at = keyBytes(m_keys) + header.used;
    std::memcpy(at, key.data(), key.size());
    header.used += key.size();
    setHeader(m_keys, header);
    return { at, key.size() };
}

// Into one block, once removed keys take most of the room.
void Dictionary::packKeys()
{
    if (m_keysInArena || m_deadKeyBytes <= deadKeyBytesKept)
        return;
    std::size_t total = 0;
    for (char const* block = m_keys; block; block = headerOf(block).older)
        total += headerOf(block).used;
    if (m_deadKeyBytes * 2 <= total)
        return;
    std::size_t const live = total - m_deadKeyBytes;
    char* packed = live ? newKeyBlock(live, nullptr) : nullptr;
    char* at = packed ? keyBytes(packed) : nullptr;
    for (auto& entry : m_entries) {
        if (entry.first.empty())
            continue;
        std::memcpy(at, entry.first.data(), entry.first.size());
        entry.first = { at, entry.first.size() };
        at += entry.first.size();
    }
    if (packed)
        setHeader(packed, { nullptr, live, live });
    releaseKeys();
    m_keys = packed;
}

void Dictionary::releaseKeys() noexcept
{
    while (m_keys) {
        char* older = headerOf(m_keys).older;
        delete[] m_keys;
        m_keys = older;
    }
    m_deadKeyBytes = 0;
}

namespace {

    // Apart from the tags' path, which then needs few registers saved.
    [[gnu::noinline]] long findInIndex(
        std::span<std::uint64_t const> index, Dictionary::Entries const& entries, std::string_view key)
    {
        size_t const mask = index.size() - 1;
        std::uint64_t const wanted = slotHash(hashKey(key));
        for (size_t slot = wanted & mask;; slot = (slot + 1) & mask) {
            auto const stored = index[slot];
            if (stored == 0)
                return -1;
            if (stored >> 32 == wanted) {
                size_t const position = (stored & slotPositionMask) - 1;
                if (keyEquals(entries[position].first, key))
                    return static_cast<long>(position);
            }
        }
    }

}

long Dictionary::findIndex(std::string_view key) const
{
    // The size says which (small ones keep no index), so a small
    // dictionary's look-up reads its entries' bounds and tags, side by side,
    // and not the index's.
    if (m_entries.size() > taggedEntries && !m_index.empty())
        return m_signature & keySignatureBit(key) ? findInIndex(m_index, m_entries, key) : -1;
    // Bytes equal to the tag, found a word at a time: a zero byte of
    // tags ^ pattern sets its high bit (and may set a few above it, which
    // the key comparison then turns down); bytes past the last entry are
    // masked off.
    size_t const size = std::min(m_entries.size(), taggedEntries); // more have an index
    std::uint64_t const pattern = 0x0101010101010101ull * keyTag(key);
    for (size_t first = 0; first < size; first += 8) {
        std::uint64_t const x = tagWord(m_tags.data() + first) ^ pattern;
        std::uint64_t matches = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
        if (size - first < 8)
            matches &= (std::uint64_t(1) << (8 * (size - first))) - 1;
        for (; matches; matches &= matches - 1) {
            size_t const i = first + static_cast<size_t>(std::countr_zero(matches)) / 8;
            if (keyEquals(m_entries[i].first, key))
                return static_cast<long>(i);
        }
    }
    return -1;
}

void Dictionary::indexInsert(size_t position, std::uint64_t hash)
{
    size_t const mask = m_index.size() - 1;
    std::uint64_t const upper = slotHash(hash);
    size_t slot = upper & mask;
    while (m_index[slot] != 0)
        slot = (slot + 1) & mask;
    m_index[slot] = upper << 32 | (position + 1);
}

void Dictionary::refreshTags()
{
    size_t const tagged = std::min(m_entries.size(), taggedEntries);
    for (size_t i = 0; i < tagged; ++i)
        m_tags[i] = keyTag(m_entries[i].first);
}

void Dictionary::rebuildIndex()
{
    refreshTags();
    m_signature = 0;
    for (auto const& entry : m_entries)
        m_signature |= keySignatureBit(entry.first);
    m_index.clear();
    if (m_entries.size() <= taggedEntries)
        return;
    indexBuilds.fetch_add(1, std::memory_order_relaxed);
    size_t capacity = 32;
    while (capacity < std::max(m_entries.size(), m_entries.capacity()) * 2)
        capacity *= 2;
    m_index.assign(capacity, 0);
    for (size_t i = 0; i < m_entries.size(); ++i)
        indexInsert(i, hashKey(m_entries[i].first));
}

// Takes position out of the index (before its entry is erased) and moves
// the positions after it down by one, without hashing every key again.
void Dictionary::indexErase(size_t position)
{
    size_t const mask = m_index.size() - 1;
    size_t hole = slotHash(hashKey(m_entries[position].first)) & mask;
    while ((m_index[hole] & slotPositionMask) != position + 1)
        hole = (hole + 1) & mask;
    // Linear probing: later members of the cluster that may live in the
    // hole move into it, so that no probe stops early.
    for (size_t j = (hole + 1) & mask; m_index[j] != 0; j = (j + 1) & mask) {
        size_t const home = (m_index[j] >> 32) & mask;
        bool reachable = hole < j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!reachable) {
            m_index[hole] = m_index[j];
            hole = j;
        }
    }
    m_index[hole] = 0;
    for (auto& stored : m_index) {
        if ((stored & slotPositionMask) > position + 1)
            --stored;
    }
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

void Dictionary::set(std::string_view key, Value value)
{
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    append(key, std::move(value));
}

void Dictionary::append(std::string_view key, Value value) { appendStored(storeKey(key), std::move(value)); }

void Dictionary::appendStored(std::string_view key, Value&& value)
{
    size_t const position = m_entries.size();
    if (position < taggedEntries)
        m_tags[position] = keyTag(key);
    m_signature |= keySignatureBit(key);
    m_entries.emplace_back(key, std::move(value));
    if (m_entries.size() <= taggedEntries)
        return;
    if (m_index.empty() || m_entries.size() * 2 > m_index.size())
        rebuildIndex();
    else
        indexInsert(position, hashKey(key));
}

bool Dictionary::remove(std::string_view key)
{
    long i = findIndex(key);
    if (i < 0)
        return false;
    if (!m_index.empty())
        indexErase(static_cast<size_t>(i));
    if (!m_keysInArena)
        m_deadKeyBytes += static_cast<std::uint32_t>(m_entries[static_cast<size_t>(i)].first.size());
    m_entries.erase(m_entries.begin() + i);
    if (m_entries.size() <= taggedEntries)
        m_index.clear();
    if (static_cast<size_t>(i) < taggedEntries)
        refreshTags();
    packKeys();
    return true;
}

std::size_t Dictionary::remove(std::span<std::string const> keys)
{
    std::vector<bool> dropped(m_entries.size());
    size_t count = 0;
    for (auto const& key : keys) {
        long i = findIndex(key);
        if (i >= 0 && !dropped[static_cast<size_t>(i)]) {
            dropped[static_cast<size_t>(i)] = true;
            ++count;
        }
    }
    if (!count)
        return 0;
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (dropped[i]) {
            if (!m_keysInArena)
                m_deadKeyBytes += static_cast<std::uint32_t>(m_entries[i].first.size());
            continue;
        }
        if (kept != i)
            m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.erase(m_entries.begin() + static_cast<long>(kept), m_entries.end());
    rebuildIndex();
    packKeys();
    return count;
}

void Dictionary::clear()
{
    m_signature = 0;
    m_entries.clear();
    m_index.clear();
    if (!m_keysInArena)
        releaseKeys();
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
        m_scalar.real = static_cast<double>(i);
    } else {
        m_kind = NumberKind::Integer;
        m_scalar.integer = static_cast<std::int64_t>(i);
    }
}

Value::Value(char const* s)
    : Value(std::string_view(s ? s : ""))
{
}

Value::Value(std::string_view s)
    : m_type(Type::String)
    , m_scalar { .node = heapNode(Type::String, String(s)) }
{
}

// Containers on a resource of their own are copied to the heap: a node
// does not know how long another resource lives.
Value::Value(String s)
    : m_type(Type::String)
    , m_scalar { .node
        = heapNode(Type::String, s.get_allocator() == String::allocator_type() ? std::move(s) : String(s)) }
{
}

Value::Value(core::Data d)
    : m_type(Type::Data)
    , m_scalar { .node = heapNode(Type::Data, std::move(d)) }
{
}

Value::Value(core::Array a)
    : m_type(Type::Array)
    , m_scalar { .node = heapNode(Type::Array, a.get_allocator() == Array::allocator_type() ? std::move(a) : Array(a)) }
{
}

Value::Value(core::Dictionary d)
    : m_type(Type::Dictionary)
    , m_scalar { .node
        = heapNode(Type::Dictionary,
            d.m_entries.get_allocator() == Dictionary::Entries::allocator_type() ? std::move(d) : Dictionary(d)) }
{
}

void Value::retain(detail::ValueNode* node) noexcept
{
    if (node->arena)
        node->arena->refs.fetch_add(1, std::memory_order_relaxed);
    else
        node->refs.fetch_add(1, std::memory_order_relaxed);
}

void Value::release(detail::ValueNode* node) noexcept
{
    if (node->arena) {
        detail::releaseArena(node->arena);
        return;
    }
    if (node->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        destroy(node);
}

namespace {

    void deleteNode(detail::ValueNode* node) noexcept
    {
        switch (node->type) {
        case Value::Type::String:
            delete static_cast<detail::PayloadNode<String>*>(node);
            return;
        case Value::Type::Data:
            delete static_cast<detail::PayloadNode<core::Data>*>(node);
            return;
        case Value::Type::Array:
            delete static_cast<detail::PayloadNode<core::Array>*>(node);
            return;
        case Value::Type::Dictionary:
            delete static_cast<detail::PayloadNode<core::Dictionary>*>(node);
            return;
        default:
            return;
        }
    }

}

// A container hands over its children's nodes before it goes, and those
// that go with it wait in a list: a value nested however deep is freed
// without recursion. The first few wait in place, so dropping an ordinary
// value allocates nothing.
void Value::destroy(detail::ValueNode* node) noexcept
{
    std::array<detail::ValueNode*, 32> waiting;
    size_t waitingCount = 0;
    std::vector<detail::ValueNode*> more;
    auto handOver = [&](Value& child) {
        if (!child.hasNode() || child.m_borrowed)
            return;
        auto* held = child.m_scalar.node;
        child.m_type = Type::Null;
        child.m_scalar.integer = 0;
        if (held->arena) {
            detail::releaseArena(held->arena);
            return;
        }
        if (held->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        if (held->type != Type::Array && held->type != Type::Dictionary)
            deleteNode(held);
        else if (waitingCount < waiting.size())
            waiting[waitingCount++] = held;
        else
            more.push_back(held);
    };
    for (;;) {
        if (node->type == Type::Array) {
            for (auto& child : payloadOf<core::Array>(node))
                handOver(child);
        } else if (node->type == Type::Dictionary) {
            for (auto& entry : payloadOf<core::Dictionary>(node).m_entries)
                handOver(entry.second);
        }
        deleteNode(node);
        if (!more.empty()) {
            node = more.back();
            more.pop_back();
        } else if (waitingCount) {
            node = waiting[--waitingCount];
        } else {
            return;
        }
    }
}

Value Value::detached() const
{
    switch (m_type) {
    case Type::String:
        return Value(std::string_view(*asString()));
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

String const* Value::asString() const { return m_type == Type::String ? &payloadOf<String>(m_scalar.node) : nullptr; }

std::string_view Value::stringView() const
{
    return m_type == Type::String ? std::string_view(payloadOf<String>(m_scalar.node)) : std::string_view();
}

core::Data const* Value::asData() const
{
    return m_type == Type::Data ? &payloadOf<core::Data>(m_scalar.node) : nullptr;
}

core::Array const* Value::asArray() const
{
    return m_type == Type::Array ? &payloadOf<core::Array>(m_scalar.node) : nullptr;
}

core::Dictionary const* Value::asDictionary() const
{
    return m_type == Type::Dictionary ? &payloadOf<core::Dictionary>(m_scalar.node) : nullptr;
}

std::optional<core::Date> Value::asDate() const
{
    if (m_type != Type::Date)
        return std::nullopt;
    return core::Date::fromTimeIntervalSince1970(m_scalar.real);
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
    return m_kind == NumberKind::Real ? m_scalar.real : static_cast<double>(m_scalar.integer);
}

std::int64_t Value::integerValue() const
{
    if (m_type != Type::Number)
        return 0;
    if (m_kind != NumberKind::Real)
        return m_scalar.integer;
    // Out-of-range and NaN conversions are undefined in C++; clamp instead.
    double real = m_scalar.real;
    if (std::isnan(real))
        return 0;
    if (real >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (real <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(real);
}

core::Array& Value::mutableArray()
{
    // Shared or laid out in an arena: work on a copy of our own.
    if (m_type != Type::Array)
        *this = Value(core::Array {});
    else if (m_scalar.node->arena || m_scalar.node->refs.load(std::memory_order_acquire) > 1)
        *this = Value(core::Array(*asArray()));
    return payloadOf<core::Array>(m_scalar.node);
}

core::Dictionary& Value::mutableDictionary()
{
    if (m_type != Type::Dictionary)
        *this = Value(core::Dictionary {});
    else if (m_scalar.node->arena || m_scalar.node->refs.load(std::memory_order_acquire) > 1)
        *this = Value(core::Dictionary(*asDictionary()));
    return payloadOf<core::Dictionary>(m_scalar.node);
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
            return m_scalar.integer == other.m_scalar.integer;
        return doubleValue() == other.doubleValue();
    case Type::Date:
        return m_scalar.real == other.m_scalar.real;
    case Type::Uid:
        return m_scalar.integer == other.m_scalar.integer;
    case Type::String:
        return *asString() == *other.asString();
    case Type::Data:
        return *asData() == *other.asData();
    case Type::Array:
        return m_scalar.node == other.m_scalar.node || *asArray() == *other.asArray();
    case Type::Dictionary:
        return m_scalar.node == other.m_scalar.node || *asDictionary() == *other.asDictionary();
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
