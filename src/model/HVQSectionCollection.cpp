/*
 * Archives a collection's items and lead media, and picks the articles out of its mixed item list.
 */
#include "model/HVQSectionCollection.h"

#include "model/HVQArticle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view packageItemsKey = "packageItems";
inline constexpr std::string_view primaryMultimediaKey = "primaryMultimedia";

}

void HVQSectionCollection::encodeWithCoder(core::KeyedArchiver& coder) const { encodeCollectionWithCoder(coder); }

void HVQSectionCollection::initWithCoder(core::KeyedUnarchiver& coder) { initCollectionWithCoder(coder); }

// Kept apart from the virtual encodeWithCoder() so that a subclass can write these two fields and
// then its own.
void HVQSectionCollection::encodeCollectionWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeObjects(packageItemsKey, m_packageItems);
    coder.encodeObject(primaryMultimediaKey, m_primaryMultimedia);
}

void HVQSectionCollection::initCollectionWithCoder(core::KeyedUnarchiver& coder)
{
    m_packageItems = coder.decodeOwnedObjects<HVQAsset>(packageItemsKey);
    m_primaryMultimedia = coder.decodeOwnedObject<HVQMultimedia>(primaryMultimediaKey);
}

std::vector<std::shared_ptr<HVQArticle>> HVQSectionCollection::articles() const
{
    std::vector<std::shared_ptr<HVQArticle>> result;
    for (auto const& item : m_packageItems) {
        // The cast gives null for a media item and for a null entry, so both are skipped. Items
        // article, video, article give two articles, in that order.
        if (auto article = std::dynamic_pointer_cast<HVQArticle>(item))
            result.push_back(std::move(article));
    }
    return result;
}
