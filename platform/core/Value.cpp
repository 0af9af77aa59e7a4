/*
 * Stores tagged values and insertion-ordered dictionaries, keeping strings, data and containers in
 * reference-counted nodes. A heap node carries its own count, while the nodes of a built document
 * share the single count of their arena. The builder fills an arena with borrowed values that take
 * no reference, and finish() makes the first counted one before the builder gives up its own hold.
 * Copies then only raise a count, typed views check the type before they reach into a node, and
 * the mutable accessors first copy a node that is shared or in an arena. The last release of a
 * heap node frees everything below it with a loop instead of recursion.
 */
#include "platform/core/Value.h"

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

namespace core {

// MARK: Nodes and arenas

namespace detail {

    // An arena is one monotonic buffer resource, released at once with
    // everything in it when the last value pointing into it goes. What lives
    // in it is never destroyed one by one (nothing there needs it: its
    // containers and keys take their memory from the arena, and the values in
    // them are borrowed).
    struct ValueArena {
        explicit ValueArena(size_t initialSize)
            : resource(initialSize)
        {
        }
        // Starts at 1 for the builder that creates the arena. Each counted Value pointing at any
        // node inside adds one, while borrowed values add nothing.
        std::atomic<size_t> refs { 1 };
        std::pmr::monotonic_buffer_resource resource;
    };

    // The shared part of a string, data, array or dictionary.
    struct ValueNode {
        explicit ValueNode(Value::Type nodeType, ValueArena* owner)
            : type(nodeType)
            , arena(owner)
        {
        }
        // References to a node of its own; unused in an arena, which counts
        // them. Each is a Value of 16 bytes, so 32 bits count more than
        // memory holds.
        std::atomic<std::uint32_t> refs { 1 };
        Value::Type type;
        // Null for a heap node. This is what decides whether the node's own count or the arena's
        // is used, so it must never change after construction.
        ValueArena* arena;
    };

    // Neither struct has a virtual destructor, so the type tag is the only record of what T is. A
    // tag that disagrees with T would make every cast to the payload undefined.
    template<typename T> struct PayloadNode : ValueNode {
        PayloadNode(Value::Type nodeType, ValueArena* owner, T&& value)
            : ValueNode(nodeType, owner)
            , payload(std::move(value))
        {
        }
        T payload;
    };

    namespace {

        // Deleting the arena frees its buffers without running the destructors of the nodes in
        // them. The acquire-release order makes sure that whatever other threads did with the
        // document happened before the memory goes.
        void releaseArena(ValueArena* arena) noexcept
        {
            if (arena->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
                delete arena;
        }

    }

}

namespace {

    // Relaxed order is enough, since this is only a tally and no other data is published through
    // it.
    std::atomic<size_t> indexBuilds { 0 };

    // The cast is unchecked: callers compare the type tag first.
    template<typename T> T const& payloadOf(detail::ValueNode const* node)
    {
        return static_cast<detail::PayloadNode<T> const*>(node)->payload;
    }

    template<typename T> T& payloadOf(detail::ValueNode* node)
    {
        return static_cast<detail::PayloadNode<T>*>(node)->payload;
    }

    // The null owner marks the node as counted by itself. Its count starts at 1, which belongs to
    // the Value being constructed, so no constructor calls retain.
    template<typename T> detail::ValueNode* heapNode(Value::Type type, T&& payload)
    {
        return new detail::PayloadNode<T>(type, nullptr, std::move(payload));
    }

}

// MARK: Arena

namespace detail {

    // A heap node put into an arena would hold a reference that is never given back, because the
    // arena's contents are not destroyed one by one. Hence scalars only.
    ArenaValue::ArenaValue(Value scalar)
        : m_value(std::move(scalar))
    {
        assert(!m_value.hasNode() && "strings and containers of a document are made by its builder");
    }

    // The hint sizes the first buffer, with a floor of 1024 bytes. A hint that is too small costs
    // further allocations but not correctness, as the resource grows by itself.
    DocumentBuilder::DocumentBuilder(size_t sizeHint)
        : m_arena(new ValueArena(std::max<size_t>(1024, sizeHint)))
    {
    }

    // Gives up the builder's own reference. If finish() returned a value with a node, that value
    // keeps the arena alive; otherwise everything built is freed here.
    DocumentBuilder::~DocumentBuilder() { releaseArena(m_arena); }

    void DocumentBuilder::checkPart([[maybe_unused]] ArenaValue const& part) const
    {
        assert((!part.m_value.hasNode() || part.m_value.m_scalar.node->arena == m_arena)
            && "a part of a document given to another document's builder");
    }

    template<typename T> ArenaValue DocumentBuilder::node(Value::Type type, T&& payload)
    {
        // The payload must already use this same resource. Its move constructor then takes over
        // the buffers, and nothing in the node points outside the arena.
        std::pmr::polymorphic_allocator<PayloadNode<T>> nodes(&m_arena->resource);
        auto* made = nodes.allocate(1);
        // Constructed in place with the arena's allocator, so nothing moves out.
        ::new (static_cast<void*>(made)) PayloadNode<T>(type, m_arena, std::move(payload));
        ArenaValue part;
        part.m_value.m_type = type;
        // Filled in by hand because Value's own constructors would make a heap node. Being
        // borrowed, the part can be moved and dropped without touching the arena's count.
        part.m_value.m_borrowed = true;
        part.m_value.m_scalar.node = made;
        return part;
    }

    ArenaValue DocumentBuilder::string(std::string_view text)
    {
        return node(Value::Type::String, String(text, &m_arena->resource));
    }

    ArenaValue DocumentBuilder::array(std::span<ArenaValue> items)
    {
        core::Array made(&m_arena->resource);
        // Growing step by step would leave each outgrown buffer behind in the arena, as a
        // monotonic resource reuses nothing until it is released.
        made.reserve(items.size());
        for (auto& item : items) {
            checkPart(item);
            // Must be a move: a copy would count a reference to the arena from inside the arena,
            // which would then never reach zero and never be freed.
            made.push_back(std::move(item.m_value));
        }
        return node(Value::Type::Array, std::move(made));
    }

    ArenaValue DocumentBuilder::dictionary(std::span<ArenaField> fields)
    {
        core::Dictionary made(&m_arena->resource);
        made.reserve(fields.size());
        // A bit for each key's length and last byte: a key whose bit is not
        // yet set is new and needs no look-up for an earlier one, which
        // spares a twentieth of the instructions of reading a feed.
        std::uint64_t seen = 0;
        for (auto& field : fields) {
            checkPart(field.value);
            std::size_t const last = field.key.empty() ? 0 : static_cast<unsigned char>(field.key.back());
            // The bit is (length * 8 + last byte) mod 64. For "id" that is 16 + 100 = 116, so bit
            // 52; "name" gives 32 + 101 = 133, so bit 5, and neither needs a look-up. "ad" shares
            // bit 52 with "id", so it is looked up, not found, and appended like any new key.
            std::uint64_t const bit = std::uint64_t(1) << ((field.key.size() * 8 + last) & 63);
            if (seen & bit) {
                if (auto* existing = made.find(field.key)) {
                    *existing = std::move(field.value.m_value);
                    continue;
                }
            }
            seen |= bit;
            made.append(field.key, std::move(field.value.m_value));
        }
        return node(Value::Type::Dictionary, std::move(made));
    }

    Value DocumentBuilder::finish(ArenaValue&& root)
    {
        checkPart(root);
        // A copy holds the arena.
        Value document(root.m_value);
        // Clears the caller's part, so no borrowed pointer remains that could outlive the arena.
        root = ArenaValue();
        return document;
    }

}

// MARK: Dictionary

size_t detail::dictionaryIndexBuilds() { return indexBuilds.load(std::memory_order_relaxed); }

Dictionary::Dictionary(std::initializer_list<Entry> entries)
{
    m_entries.reserve(entries.size());
    // Goes through set(), so a key listed twice keeps its first place and takes its last value.
    for (auto const& entry : entries)
        set(entry.first, entry.second);
}

// Entries and index must share one allocator: move assignment compares only that of the entries
// before it swaps both.
Dictionary::Dictionary(std::pmr::polymorphic_allocator<> allocator)
    : m_entries(allocator)
    , m_index(allocator)
{
}

// The index can be copied as it stands, because it holds positions rather than pointers and the
// entries are copied in the same order.
Dictionary::Dictionary(Dictionary const& other)
    : m_index(other.m_index.begin(), other.m_index.end())
{
    m_entries.reserve(other.m_entries.size());
    for (auto const& entry : other.m_entries)
        m_entries.emplace_back(storeKey(entry.first), entry.second);
}

Dictionary::Dictionary(Dictionary&& other) noexcept
    : m_entries(std::move(other.m_entries))
    , m_index(std::move(other.m_index))
{
    // A moved-from vector is only guaranteed to be valid, not empty. Were entries left in it, the
    // other's destructor would give back key bytes that now belong to this dictionary.
    other.m_entries.clear();
    other.m_index.clear();
}

Dictionary& Dictionary::operator=(Dictionary const& other)
{
    if (this == &other)
        return *this;
    clear();
    m_entries.reserve(other.m_entries.size());
    for (auto const& entry : other.m_entries)
        m_entries.emplace_back(storeKey(entry.first), entry.second);
    m_index.assign(other.m_index.begin(), other.m_index.end());
    return *this;
}

// Keys of another allocator are copied to this one's, as the entries are.
Dictionary& Dictionary::operator=(Dictionary&& other) noexcept
{
    if (this == &other)
        return *this;
    clear();
    // Swapping is allowed only between equal allocators, and the assignment does not carry the
    // allocator over. Since this side was just cleared, the swap also leaves the other one empty.
    if (m_entries.get_allocator() == other.m_entries.get_allocator()) {
        m_entries.swap(other.m_entries);
        m_index.swap(other.m_index);
        return *this;
    }
    m_entries.reserve(other.m_entries.size());
    for (auto& entry : other.m_entries)
        m_entries.emplace_back(storeKey(entry.first), std::move(entry.second));
    m_index.assign(other.m_index.begin(), other.m_index.end());
    // The keys were copied, so the other's originals still have to be given back to its own
    // allocator.
    other.clear();
    return *this;
}

Dictionary::~Dictionary() { clear(); }

// Empty keys take no memory, and dropKey() skips them to match. Each stored key is owned by
// exactly one entry, and must be dropped once before that entry is erased or overwritten.
std::string_view Dictionary::storeKey(std::string_view key)
{
    if (key.empty())
        return {};
    auto* bytes = static_cast<char*>(m_entries.get_allocator().resource()->allocate(key.size(), 1));
    std::memcpy(bytes, key.data(), key.size());
    return { bytes, key.size() };
}

void Dictionary::dropKey(std::string_view key) noexcept
{
    if (!key.empty())
        m_entries.get_allocator().resource()->deallocate(const_cast<char*>(key.data()), key.size(), 1);
}

// Without an index this is a scan from the front. With one, it probes from the hash's slot until
// it meets a 0, which exists because the table is at most half full. The mask replaces a modulo
// and needs a table size that is a power of two.
long Dictionary::findIndex(std::string_view key) const
{
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key)
                return static_cast<long>(i);
        }
        return -1;
    }
    size_t const mask = m_index.size() - 1;
    for (size_t slot = std::hash<std::string_view> {}(key)&mask; m_index[slot]; slot = (slot + 1) & mask) {
        size_t const position = m_index[slot] - 1;
        if (m_entries[position].first == key)
            return static_cast<long>(position);
    }
    return -1;
}

// Expects a free slot and a position that is not indexed yet; it doesn't look for an equal key.
void Dictionary::indexInsert(size_t position)
{
    size_t const mask = m_index.size() - 1;
    size_t slot = std::hash<std::string_view> {}(m_entries[position].first) & mask;
    while (m_index[slot])
        slot = (slot + 1) & mask;
    // Stored plus one, so that position 0 can be told from an empty slot.
    m_index[slot] = position + 1;
}

// At most half full, so probes stay short.
void Dictionary::rebuildIndex()
{
    m_index.clear();
    if (m_entries.size() <= indexedUpTo)
        return;
    indexBuilds.fetch_add(1, std::memory_order_relaxed);
    // Starts at 4 * 32 = 128 and doubles until at least twice the number of entries: 33 to 64
    // entries get 128 slots, 65 get 256. Doubling keeps the size a power of two, as the probe mask
    // requires.
    size_t capacity = 4 * indexedUpTo;
    while (capacity < m_entries.size() * 2)
        capacity *= 2;
    m_index.assign(capacity, 0);
    for (size_t i = 0; i < m_entries.size(); ++i)
        indexInsert(i);
}

// The pointer leads into the entry vector, so adding or removing an entry can invalidate it.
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

// The value is taken by value, so passing one that lives in this same dictionary is fine: the
// argument is its own copy before the entries can move.
void Dictionary::set(std::string_view key, Value value)
{
    if (auto* existing = find(key)) {
        *existing = std::move(value);
        return;
    }
    append(key, std::move(value));
}

void Dictionary::append(std::string_view key, Value value)
{
    m_entries.emplace_back(storeKey(key), std::move(value));
    if (m_entries.size() <= indexedUpTo)
        return;
    // The 33rd entry finds an index of size 0 and builds it. From there entries are inserted
    // singly until the table would be more than half full: the 64th still fits 128 slots, the 65th
    // forces a rebuild.
    if (m_entries.size() * 2 > m_index.size())
        rebuildIndex();
    else
        indexInsert(m_entries.size() - 1);
}

// The positions after a removed entry move down, so the index is built again.
bool Dictionary::remove(std::string_view key)
{
    long i = findIndex(key);
    if (i < 0)
        return false;
    // Must come before the erase, which overwrites the entry and with it the only pointer to the
    // key's bytes.
    dropKey(m_entries[static_cast<size_t>(i)].first);
    m_entries.erase(m_entries.begin() + i);
    rebuildIndex();
    return true;
}

// Marks first and compacts afterwards, so the positions and the index stay valid for all look-ups.
// The marks also make a key given twice count once.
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
    // Survivors slide down over the gaps. From a, b, c, d without b and d, c moves to position 1,
    // kept ends at 2, and the tail from there is erased. The index is rebuilt once for the whole
    // batch.
    size_t kept = 0;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (dropped[i]) {
            dropKey(m_entries[i].first);
            continue;
        }
        if (kept != i)
            m_entries[kept] = std::move(m_entries[i]);
        ++kept;
    }
    m_entries.erase(m_entries.begin() + static_cast<long>(kept), m_entries.end());
    rebuildIndex();
    return count;
}

void Dictionary::clear()
{
    for (auto const& entry : m_entries)
        dropKey(entry.first);
    m_entries.clear();
    m_index.clear();
}

// Order doesn't matter. With keys unique on both sides, equal sizes and every key found with an
// equal value are enough, so the reverse check isn't needed.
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
    // The largest signed value, 2^63 - 1, stays an exact integer; 2^63 and above become a real and
    // may lose their low digits.
    if (i > static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
        m_kind = NumberKind::Real;
        m_scalar.real = static_cast<double>(i);
    } else {
        m_kind = NumberKind::Integer;
        m_scalar.integer = static_cast<std::int64_t>(i);
    }
}

// A null pointer gives an empty string, not a null value.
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

// Relaxed order is enough, because the caller already holds a reference, or stands in an arena
// that is held, and so the node can't go meanwhile.
void Value::retain(detail::ValueNode* node) noexcept
{
    if (node->arena)
        node->arena->refs.fetch_add(1, std::memory_order_relaxed);
    else
        node->refs.fetch_add(1, std::memory_order_relaxed);
}

// Not to be called for a borrowed value: it took no reference, so giving one back would free the
// arena too early.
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

    // The cast to the exact payload type is needed for the right destructor to run. For heap nodes
    // only, as arena nodes were not allocated one by one.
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
// without recursion.
void Value::destroy(detail::ValueNode* node) noexcept
{
    std::vector<detail::ValueNode*> waiting;
    auto handOver = [&](Value& child) {
        if (!child.hasNode() || child.m_borrowed)
            return;
        auto* held = child.m_scalar.node;
        // Turned into null before its parent is deleted, so that the child's destructor doesn't
        // release the same reference a second time.
        child.m_type = Type::Null;
        child.m_scalar.integer = 0;
        if (held->arena) {
            detail::releaseArena(held->arena);
            return;
        }
        // Somebody else still holds this child, so it lives on with its contents untouched.
        if (held->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
            return;
        // Strings and data have no children and can go at once; only containers need a turn in the
        // loop.
        if (held->type != Type::Array && held->type != Type::Dictionary)
            deleteNode(held);
        else
            waiting.push_back(held);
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
        if (waiting.empty())
            return;
        node = waiting.back();
        waiting.pop_back();
    }
}

// Rebuilds every level on the heap, so no part of the result refers to the arena or shares a node
// with the original. The cost grows with the whole subtree, unlike an ordinary copy.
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
    // The remaining types keep everything in the value itself, so a plain copy is already
    // independent.
    default:
        return *this;
    }
}

Value const& Value::null()
{
    static Value const instance {};
    return instance;
}

// The pointer reaches into the node, so it is good only as long as some value keeps that node, or
// its arena, alive.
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
    return core::Date::fromTimeIntervalSinceReferenceDate(m_scalar.real);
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
    // Booleans are stored as integers too, 1 or 0, so they take this path as well.
    if (m_kind != NumberKind::Real)
        return m_scalar.integer;
    // Out-of-range and NaN conversions are undefined in C++; clamp instead.
    double real = m_scalar.real;
    if (std::isnan(real))
        return 0;
    // As a double this literal rounds up to 2^63, so the comparison catches every real too large
    // for the type. The next smaller double is 2^63 - 1024, which converts exactly.
    if (real >= 9223372036854775807.0)
        return std::numeric_limits<std::int64_t>::max();
    if (real <= -9223372036854775808.0)
        return std::numeric_limits<std::int64_t>::min();
    // Drops the fraction towards zero: 2.7 gives 2 and -2.7 gives -2.
    return static_cast<std::int64_t>(real);
}

// The copy is one level deep: the children's nodes are shared again and are copied only when
// written to themselves. Don't copy this value while still writing through the returned reference,
// as the copy would share the node and see those writes.
core::Array& Value::mutableArray()
{
    // Shared or laid out in an arena: work on a copy of our own.
    if (m_type != Type::Array)
        *this = Value(core::Array {});
    else if (m_scalar.node->arena || m_scalar.node->refs.load(std::memory_order_acquire) > 1)
        *this = Value(core::Array(*asArray()));
    return payloadOf<core::Array>(m_scalar.node);
}

// Works like mutableArray(). The acquire load pairs with the release by which other holders gave
// up their references, so their reads are over before this one writes in place.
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
        // Two integers compare exactly. Once a real is involved both sides become doubles, so the
        // integer 2^53 + 1 equals the real 2^53, although the integers 2^53 and 2^53 + 1 differ.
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
        // Copies that still share a node are equal without a walk through their contents.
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
    // Reached only by a value outside the enumeration. With no default label in the switch,
    // compilers can warn when a new type isn't handled.
    return "unknown";
}

}
