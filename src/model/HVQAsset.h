#pragma once

#include "model/HVQModelObject.h"

#include <atomic>

class HVQImage;
class HVQMultimedia;

// What articles and media items share: identity, type, addresses and the
// promotional pictures that stand for them on fronts.
class HVQAsset : public HVQModelObject {
public:
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    std::string const& assetType() const { return m_assetType; }
    void setAssetType(std::string value) { m_assetType = std::move(value); }
    std::string const& url() const { return m_urls.url(); }
    void setUrl(std::string value)
    {
        m_urls.setUrl(std::move(value));
        m_urlHash.store(0, std::memory_order_relaxed);
    }
    // Kept once asked for: articles are equal by their URL, and sets
    // compare hashes first.
    std::size_t urlHash() const
    {
        std::size_t hash = m_urlHash.load(std::memory_order_relaxed);
        if (hash == 0) {
            hash = std::hash<std::string>()(m_urls.url());
            m_urlHash.store(hash, std::memory_order_relaxed);
        }
        return hash;
    }
    std::string const& canonicalURLString() const { return m_urls.canonicalURLString(); }
    void setCanonicalURLString(std::string_view value) { m_urls.setCanonicalURLString(value); }

    virtual std::string headline() const = 0;
    virtual std::int64_t rank() const = 0;

    std::shared_ptr<HVQMultimedia> const& promotionalMedia() const { return m_promotionalMedia; }
    void setPromotionalMedia(std::shared_ptr<HVQMultimedia> value) { m_promotionalMedia = std::move(value); }
    std::shared_ptr<HVQImage> const& promotionalMedia3x2Image() const { return m_promotionalMedia3x2Image; }
    void setPromotionalMedia3x2Image(std::shared_ptr<HVQImage> value) { m_promotionalMedia3x2Image = std::move(value); }
    std::shared_ptr<HVQImage> const& promotionalMediaSquareThumbnail() const
    {
        return m_promotionalMediaSquareThumbnail;
    }
    void setPromotionalMediaSquareThumbnail(std::shared_ptr<HVQImage> value)
    {
        m_promotionalMediaSquareThumbnail = std::move(value);
    }
    std::shared_ptr<HVQImage> const& promotionalMediaWideThumbnail() const { return m_promotionalMediaWideThumbnail; }
    void setPromotionalMediaWideThumbnail(std::shared_ptr<HVQImage> value)
    {
        m_promotionalMediaWideThumbnail = std::move(value);
    }

protected:
    void encodeAssetWithCoder(core::KeyedArchiver&) const;
    void initAssetWithCoder(core::KeyedUnarchiver&);

private:
    std::optional<std::int64_t> m_assetID;
    std::string m_assetType;
    HVQAssetURLs m_urls;
    // 0 until asked for (a hash of 0 is only made again).
    mutable std::atomic<std::size_t> m_urlHash { 0 };
    std::shared_ptr<HVQMultimedia> m_promotionalMedia;
    std::shared_ptr<HVQImage> m_promotionalMedia3x2Image;
    std::shared_ptr<HVQImage> m_promotionalMediaSquareThumbnail;
    std::shared_ptr<HVQImage> m_promotionalMediaWideThumbnail;
};
