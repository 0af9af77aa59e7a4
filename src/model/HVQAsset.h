/*
 * Holds the state common to articles and media, and leaves headline and rank to the subclasses.
 * Addresses are delegated to one HVQAssetURLs member, so the URL, its canonical form and its hash
 * are answered from one place. Pictures are held by shared pointer and may be null. Archiving is
 * split: the class offers protected helpers, and a subclass has to call them itself.
 */
#pragma once

#include "model/HVQModelObject.h"

// Declarations are enough for holding and moving shared pointers; code that looks inside a picture
// needs the full header.
class HVQImage;
class HVQMultimedia;

// What articles and media items share: identity, type, addresses and the
// promotional pictures that stand for them on fronts.
class HVQAsset : public HVQModelObject {
public:
    // No ID is distinct from an ID of 0, so test the optional before using its value.
    std::optional<std::int64_t> assetID() const { return m_assetID; }
    void setAssetID(std::optional<std::int64_t> value) { m_assetID = value; }
    std::string const& assetType() const { return m_assetType; }
    void setAssetType(std::string value) { m_assetType = std::move(value); }
    std::string const& url() const { return m_urls.url(); }
    void setUrl(std::string value) { m_urls.setUrl(std::move(value)); }
    // Articles are equal by their URL, and sets compare hashes first.
    std::size_t urlHash() const { return m_urls.urlHash(); }
    std::string const& canonicalURLString() const { return m_urls.canonicalURLString(); }
    void setCanonicalURLString(std::string_view value) { m_urls.setCanonicalURLString(value); }

    // Returned by value, so a subclass may build the headline on demand.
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
    // Not virtual: a subclass that leaves out either call loses the shared fields on that side of
    // the round trip.
    void encodeAssetWithCoder(core::KeyedArchiver&) const;
    void initAssetWithCoder(core::KeyedUnarchiver&);

private:
    std::optional<std::int64_t> m_assetID;
    std::string m_assetType;
    HVQAssetURLs m_urls;
    std::shared_ptr<HVQMultimedia> m_promotionalMedia;
    std::shared_ptr<HVQImage> m_promotionalMedia3x2Image;
    std::shared_ptr<HVQImage> m_promotionalMediaSquareThumbnail;
    std::shared_ptr<HVQImage> m_promotionalMediaWideThumbnail;
};
