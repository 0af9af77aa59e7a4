#include "platform/core/Value.h"

#include <cmath>
#include <functional>
#include <limits>

namespace core {

namespace {

// Below this size a linear scan beats hashing.
constexpr size_t indexThreshold = 16;

size_t hashKey(std::string_view key) { return std::hash<std::string_view> {}(key); }

template<typename T>
T& unshare(std::shared_ptr<void>& shared)
{
    if (shared.use_count() > 1)
        shared = std::make_shared<T>(*static_cast<T const*>(shared.get()));
    return *static_cast<T*>(shared.get());
}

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
    if (m_index.empty()) {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].first == key)
                return static_cast<long>(i);
        }
        return -1;
    }
    size_t mask = m_index.size() - 1;
    for (size_t slot = hashKey(key) & mask;; slot = (slot + 1) & mask) {
        auto stored = m_index[slot];
        if (stored == 0)
            return -1;
        if (m_entries[stored - 1].first == key)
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
    , m_shared(std::make_shared<std::string>(s))
{
}

Value::Value(std::string s)
    : m_type(Type::String)
    , m_shared(std::make_shared<std::string>(std::move(s)))
{
}

Value::Value(core::Data d)
    : m_type(Type::Data)
    , m_shared(std::make_shared<core::Data>(std::move(d)))
{
}

Value::Value(core::Array a)
    : m_type(Type::Array)
    , m_shared(std::make_shared<core::Array>(std::move(a)))
{
}

Value::Value(core::Dictionary d)
    : m_type(Type::Dictionary)
    , m_shared(std::make_shared<core::Dictionary>(std::move(d)))
{
}

Value const& Value::null()
{
    static Value const instance {};
    return instance;
}

std::string const* Value::asString() const
{
    return m_type == Type::String ? static_cast<std::string const*>(m_shared.get()) : nullptr;
}

core::Data const* Value::asData() const
{
    return m_type == Type::Data ? static_cast<core::Data const*>(m_shared.get()) : nullptr;
}

core::Array const* Value::asArray() const
{
    return m_type == Type::Array ? static_cast<core::Array const*>(m_shared.get()) : nullptr;
}

core::Dictionary const* Value::asDictionary() const
{
    return m_type == Type::Dictionary ? static_cast<core::Dictionary const*>(m_shared.get()) : nullptr;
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
    if (m_type != Type::Array)
        *this = Value(core::Array {});
    return unshare<core::Array>(m_shared);
}

core::Dictionary& Value::mutableDictionary()
{
    if (m_type != Type::Dictionary)
        *this = Value(core::Dictionary {});
    return unshare<core::Dictionary>(m_shared);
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
        return m_shared == other.m_shared || *asArray() == *other.asArray();
    case Type::Dictionary:
        return m_shared == other.m_shared || *asDictionary() == *other.asDictionary();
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
