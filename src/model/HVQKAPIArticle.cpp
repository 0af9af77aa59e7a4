#include "model/HVQKAPIArticle.h"

bool HVQKAPIArticle::containsMultimediaTagForAssetID(std::int64_t assetID) const
{
    return std::any_of(m_multimediaTags.begin(), m_multimediaTags.end(),
        [&](auto const& tag) { return tag && tag->assetID() == assetID; });
}
