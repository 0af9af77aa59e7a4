/*
 * Supplies the empty fallback texts, looks up tags by asset ID and exports the media placement.
 */
#include "model/HVQKAPIArticle.h"

HVQArticle::Texts const& HVQKAPIArticle::noTexts()
{
    // Must be static, as getters return references into it.
    static HVQArticle::Texts const none;
    return none;
}

bool HVQKAPIArticle::containsMultimediaTagForAssetID(std::int64_t assetID) const
{
    auto const& tags = multimediaTags();
    // Null tags are skipped.
    return std::any_of(tags.begin(), tags.end(), [&](auto const& tag) { return tag && tag->assetID() == assetID; });
}

core::Value HVQKAPIArticle::storeAssetIDPlacementDictionary() const
{
    if (!m_assetIDPlacement)
        return {};
    // A region without media becomes an empty array.
    return core::Value::dictionary({
        { "top", HVQArticle::arrayOfIDs(m_assetIDPlacement->top) },
        { "embedded", HVQArticle::arrayOfIDs(m_assetIDPlacement->embedded) },
        { "placed", HVQArticle::arrayOfIDs(m_assetIDPlacement->placed) },
    });
}
