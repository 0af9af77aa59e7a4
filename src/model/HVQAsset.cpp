/*
 * Moves the shared asset fields to and from a keyed archive. The two functions mirror each other:
 * each value is read back under the key it was written with. Both are protected helpers, so a
 * subclass calls them from its own coding methods and adds its own keys to the same archive.
 */
#include "model/HVQAsset.h"

#include "model/HVQImage.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

// Coding keys shared by articles and media items.
inline constexpr std::string_view assetIDKey = "assetID";
// These strings are part of the stored format: after a rename, values archived under the old key
// are no longer found.
inline constexpr std::string_view assetTypeKey = "assetType";
inline constexpr std::string_view urlKey = "url";
inline constexpr std::string_view canonicalURLStringKey = "canonicalURLString";
inline constexpr std::string_view promotionalMediaKey = "promotionalMedia";
inline constexpr std::string_view promotionalMedia3x2ImageKey = "promotionalMedia3x2Image";
inline constexpr std::string_view promotionalMediaSquareThumbnailKey = "promotionalMediaSquareThumbnail";
inline constexpr std::string_view promotionalMediaWideThumbnailKey = "promotionalMediaWideThumbnail";

}

void HVQAsset::encodeAssetWithCoder(core::KeyedArchiver& coder) const
{
    model_coding::encodeOptionalInteger(coder, assetIDKey, m_assetID);
    coder.encodeString(assetTypeKey, m_assetType);
    coder.encodeString(urlKey, m_urls.url());
    coder.encodeString(canonicalURLStringKey, canonicalURLString());
    coder.encodeObject(promotionalMediaKey, m_promotionalMedia);
    coder.encodeObject(promotionalMedia3x2ImageKey, m_promotionalMedia3x2Image);
    coder.encodeObject(promotionalMediaSquareThumbnailKey, m_promotionalMediaSquareThumbnail);
    coder.encodeObject(promotionalMediaWideThumbnailKey, m_promotionalMediaWideThumbnail);
}

void HVQAsset::initAssetWithCoder(core::KeyedUnarchiver& coder)
{
    m_assetID = model_coding::decodeOptionalInteger(coder, assetIDKey);
    m_assetType = model_coding::decodeString(coder, assetTypeKey);
    // Both addresses go in through the setters, so they end up in m_urls, which also answers
    // urlHash().
    setUrl(model_coding::decodeString(coder, urlKey));
    setCanonicalURLString(model_coding::decodeString(coder, canonicalURLStringKey));
    // Asked for as the base type, since an interactive can stand here as well as an image; the
    // three crops below are images.
    m_promotionalMedia = coder.decodeOwnedObject<HVQMultimedia>(promotionalMediaKey);
    m_promotionalMedia3x2Image = coder.decodeOwnedObject<HVQImage>(promotionalMedia3x2ImageKey);
    m_promotionalMediaSquareThumbnail = coder.decodeOwnedObject<HVQImage>(promotionalMediaSquareThumbnailKey);
    m_promotionalMediaWideThumbnail = coder.decodeOwnedObject<HVQImage>(promotionalMediaWideThumbnailKey);
}
