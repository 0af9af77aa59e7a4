#pragma once

#include "platform/core/Coding.h"
#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class KeyedArchiver;
class KeyedUnarchiver;
}

// The root of the model classes: keyed coding and the equality that the
// collections of the model use. Unless a class says otherwise an object is
// equal only to itself, and hashes its address.
class HVQModelObject : public core::Coding, public std::enable_shared_from_this<HVQModelObject> {
public:
    virtual bool isEqual(HVQModelObject const& other) const { return this == &other; }
    virtual std::size_t hash() const { return std::hash<void const*>()(this); }
};

inline bool isEqualObjects(HVQModelObject const* a, HVQModelObject const* b)
{
    if (!a || !b)
        return false;
    return a->isEqual(*b);
}

// For std::unordered_set and friends keyed by a model's own equality.
struct HVQObjectHash {
    std::size_t operator()(std::shared_ptr<HVQModelObject const> const& object) const
    {
        return object ? object->hash() : 0;
    }
};
struct HVQObjectEqual {
    bool operator()(
        std::shared_ptr<HVQModelObject const> const& a, std::shared_ptr<HVQModelObject const> const& b) const
    {
        return a == b || isEqualObjects(a.get(), b.get());
    }
};

// An asset's URL and canonical URL: mostly the same text, then kept once.
// The URL's hash is kept once asked for, until the URL changes.
class HVQAssetURLs {
public:
    HVQAssetURLs() = default;
    HVQAssetURLs(HVQAssetURLs const& other)
        : m_url(other.m_url)
        , m_canonicalURLString(other.m_canonicalURLString)
        , m_canonicalIsURL(other.m_canonicalIsURL)
        , m_urlHash(other.m_urlHash.load(std::memory_order_relaxed))
    {
    }
    HVQAssetURLs& operator=(HVQAssetURLs const& other)
    {
        m_url = other.m_url;
        m_canonicalURLString = other.m_canonicalURLString;
        m_canonicalIsURL = other.m_canonicalIsURL;
        m_urlHash.store(other.m_urlHash.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    std::string const& url() const { return m_url; }
    void setUrl(std::string value)
    {
        if (m_canonicalIsURL) {
            m_canonicalURLString = m_url;
            m_canonicalIsURL = false;
        }
        m_url = std::move(value);
        m_urlHash.store(0, std::memory_order_relaxed);
    }
    std::size_t urlHash() const
    {
        std::size_t hash = m_urlHash.load(std::memory_order_relaxed);
        if (hash == 0) {
            // A hash of 0 is only made again.
            hash = std::hash<std::string>()(m_url);
            m_urlHash.store(hash, std::memory_order_relaxed);
        }
        return hash;
    }
    std::string const& canonicalURLString() const { return m_canonicalIsURL ? m_url : m_canonicalURLString; }
    void setCanonicalURLString(std::string_view value)
    {
        m_canonicalIsURL = !value.empty() && value == m_url;
        if (m_canonicalIsURL)
            m_canonicalURLString.clear();
        else
            m_canonicalURLString = value;
    }

private:
    std::string m_url;
    std::string m_canonicalURLString;
    bool m_canonicalIsURL = false;
    // Atomic as it is kept from const (reading) code, on any thread.
    mutable std::atomic<std::size_t> m_urlHash { 0 };
};

// Copy on write for a text block shared between model objects. The block
// is immutable once shared: it is written in place only by the object that
// made it and has neither handed it out nor been copied since; any other
// write works on a copy of its own. (A count of holders would not do: it
// orders nothing between threads.)
template<typename T> class HVQSharedBlock {
public:
    HVQSharedBlock() = default;
    explicit HVQSharedBlock(std::shared_ptr<T const> block)
        : m_block(std::move(block))
    {
    }
    HVQSharedBlock(HVQSharedBlock const& other)
        : m_block(other.share())
    {
    }
    HVQSharedBlock& operator=(HVQSharedBlock const& other)
    {
        m_block = other.share();
        m_owned = false;
        return *this;
    }
    HVQSharedBlock(HVQSharedBlock&& other) noexcept
        : m_block(std::move(other.m_block))
        , m_writable(other.m_writable)
        , m_owned(other.m_owned.load(std::memory_order_relaxed))
    {
        other.m_owned.store(false, std::memory_order_relaxed);
    }
    HVQSharedBlock& operator=(HVQSharedBlock&& other) noexcept
    {
        m_block = std::move(other.m_block);
        m_writable = other.m_writable;
        m_owned.store(other.m_owned.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.m_owned.store(false, std::memory_order_relaxed);
        return *this;
    }

    T const* get() const { return m_block.get(); }
    explicit operator bool() const { return m_block != nullptr; }
    T const& operator*() const { return *m_block; }
    T const* operator->() const { return m_block.get(); }

    // Hands the block out; from now on it is never written in place.
    std::shared_ptr<T const> const& share() const
    {
        m_owned.store(false, std::memory_order_relaxed);
        return m_block;
    }
    // Takes a block shared by another holder.
    void adopt(std::shared_ptr<T const> block)
    {
        m_block = std::move(block);
        m_owned.store(false, std::memory_order_relaxed);
    }
    // The block to write: this one's own, made (or copied) first if needed.
    T& write()
    {
        if (!m_owned.load(std::memory_order_relaxed)) {
            auto made = m_block ? std::make_shared<T>(*m_block) : std::make_shared<T>();
            m_writable = made.get();
            m_block = std::move(made);
            m_owned.store(true, std::memory_order_relaxed);
        }
        return *m_writable;
    }

private:
    std::shared_ptr<T const> m_block;
    // The block made by write(), as the non-const object it is.
    T* m_writable = nullptr;
    // Atomic only because share() marks it from const (reading) code.
    mutable std::atomic<bool> m_owned { false };
};

// Mutable sets of model objects are vectors that never hold two equal
// elements; they keep the order of insertion, which no caller relies on.
namespace model_set {

// Equal objects hash alike (every isEqual override keeps to that), so a
// differing hash settles most comparisons without isEqual.
template<typename T> bool contains(std::vector<std::shared_ptr<T>> const& set, HVQModelObject const& object)
{
    std::size_t const hash = object.hash();
    return std::any_of(set.begin(), set.end(),
        [&](auto const& element) { return element && element->hash() == hash && element->isEqual(object); });
}

// Adds object unless an equal one is there; nullptr is ignored.
template<typename T> void add(std::vector<std::shared_ptr<T>>& set, std::shared_ptr<T> object)
{
    if (!object || contains(set, *object))
        return;
    set.push_back(std::move(object));
}

template<typename T> void remove(std::vector<std::shared_ptr<T>>& set, HVQModelObject const& object)
{
    std::erase_if(set, [&](auto const& element) { return !element || element->isEqual(object); });
}

// The first of each run of equal objects, in their order. Sorted by hash,
// only objects of one hash are compared, so a long set costs no square.
template<typename T> std::vector<std::shared_ptr<T>> unique(std::vector<std::shared_ptr<T>> objects)
{
    struct Hashed {
        std::size_t hash;
        std::size_t index;
    };
    std::vector<Hashed> order;
    order.reserve(objects.size());
    for (std::size_t index = 0; index < objects.size(); ++index) {
        if (objects[index])
            order.push_back({ objects[index]->hash(), index });
    }
    std::sort(order.begin(), order.end(),
        [](Hashed const& a, Hashed const& b) { return a.hash != b.hash ? a.hash < b.hash : a.index < b.index; });
    std::vector<bool> dropped(objects.size());
    for (std::size_t first = 0; first < order.size();) {
        std::size_t end = first + 1;
        while (end < order.size() && order[end].hash == order[first].hash)
            ++end;
        for (std::size_t later = first + 1; later < end; ++later) {
            auto const& candidate = *objects[order[later].index];
            for (std::size_t earlier = first; earlier < later; ++earlier) {
                if (!dropped[order[earlier].index] && objects[order[earlier].index]->isEqual(candidate)) {
                    dropped[order[later].index] = true;
                    break;
                }
            }
        }
        first = end;
    }
    std::vector<std::shared_ptr<T>> result;
    result.reserve(order.size());
    for (std::size_t index = 0; index < objects.size(); ++index) {
        if (objects[index] && !dropped[index])
            result.push_back(std::move(objects[index]));
    }
    return result;
}

// A stable sort by rank, lowest first.
template<typename T>
std::vector<std::shared_ptr<T>> sortedByRank(std::vector<std::shared_ptr<T>> objects, bool ascending = true)
{
    std::stable_sort(objects.begin(), objects.end(), [ascending](auto const& a, auto const& b) {
        return ascending ? a->rank() < b->rank() : a->rank() > b->rank();
    });
    return objects;
}

template<typename T> std::vector<std::shared_ptr<T>> lock(std::vector<std::weak_ptr<T>> const& weak)
{
    std::vector<std::shared_ptr<T>> result;
    for (auto const& element : weak) {
        if (auto strong = element.lock())
            result.push_back(std::move(strong));
    }
    return result;
}

template<typename T> std::vector<std::weak_ptr<T>> weaken(std::vector<std::shared_ptr<T>> const& strong)
{
    return std::vector<std::weak_ptr<T>>(strong.begin(), strong.end());
}

}

// Coding helpers: a value that is missing or of another type decodes as
// absent, so an archive from an older or damaged build reads as defaults.
namespace model_coding {

void encodeOptionalInteger(core::KeyedArchiver&, std::string_view key, std::optional<std::int64_t> const&);
void encodeOptionalDouble(core::KeyedArchiver&, std::string_view key, std::optional<double> const&);
void encodeOptionalBool(core::KeyedArchiver&, std::string_view key, std::optional<bool> const&);
void encodeOptionalDate(core::KeyedArchiver&, std::string_view key, std::optional<core::Date> const&);
// Null values are left out.
void encodeValueIfAny(core::KeyedArchiver&, std::string_view key, core::Value const&);

std::optional<std::int64_t> decodeOptionalInteger(core::KeyedUnarchiver&, std::string_view key);
std::optional<double> decodeOptionalDouble(core::KeyedUnarchiver&, std::string_view key);
std::optional<bool> decodeOptionalBool(core::KeyedUnarchiver&, std::string_view key);
std::string decodeString(core::KeyedUnarchiver&, std::string_view key);
// A dictionary, else null.
core::Value decodeDictionary(core::KeyedUnarchiver&, std::string_view key);
// An array, else null.
core::Value decodeArray(core::KeyedUnarchiver&, std::string_view key);

}
