#pragma once

#include "model/HVQMultimedia.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What the content-API article and media items share: the readers of the
// feed fill these bags and the translators turn them into model objects.
class HVQKAPIAsset {
public:
    virtual ~HVQKAPIAsset() = default;
    // 0 for articles, 1 for media items.
    virtual int KAPIAssetType() const = 0;
    virtual std::int64_t rank() const = 0;

    std::string const& url() const { return m_urls.url(); }
    void setUrl(std::string value) { m_urls.setUrl(std::move(value)); }
    std::string const& canonicalURLString() const { return m_urls.canonicalURLString(); }
    void setCanonicalURLString(std::string_view value) { m_urls.setCanonicalURLString(value); }
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    std::string const& assetType() const { return m_assetType; }
    void setAssetType(std::string value) { m_assetType = std::move(value); }

private:
    HVQAssetURLs m_urls;
    std::optional<std::int64_t> m_assetID;
    std::string m_assetType;
};

// The content-API sets hold each object once, by identity.
namespace kapi_set {

template<typename T> void add(std::vector<std::shared_ptr<T>>& set, std::shared_ptr<T> object)
{
    if (object && std::find(set.begin(), set.end(), object) == set.end())
        set.push_back(std::move(object));
}

template<typename T, typename U> void remove(std::vector<std::shared_ptr<T>>& set, U const* object)
{
    std::erase_if(set, [&](auto const& element) {
        return static_cast<void const*>(element.get()) == static_cast<void const*>(object);
    });
}

template<typename T> std::vector<std::shared_ptr<T>> sortedByRank(std::vector<std::shared_ptr<T>> objects)
{
    std::stable_sort(
        objects.begin(), objects.end(), [](auto const& a, auto const& b) { return a->rank() < b->rank(); });
    return objects;
}

}
