/*
 * Fills function slots of HVQModelHooks with lambdas that forward to the shared data objects. The
 * section slots pass straight through to the data manager. The picture slots first turn the item's
 * URL into a path with imagePath, and that one path serves as both the memory cache key and the
 * file name on disk.
 */
#include "data/HVQDataModelHooks.h"

#include "data/HVQDataManager.h"
#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"

#include "model/HVQModelHooks.h"
#include "model/HVQMultimedia.h"

#include "platform/core/FileManager.h"

namespace {

// The absolute path the media loader keeps the item's picture at; empty
// for an item without a URL.
std::string imagePath(HVQMultimedia const& media)
{
    if (media.url().empty())
        return {};
    return HVQMediaLoader::sharedLoader()->pathForImageWithURLString(media.url());
}

}

void installDataModelHooks()
{
    // The lambdas capture nothing and fetch the shared objects on each call, so an image cache
    // replaced by resetForTesting() is picked up without installing again.
    HVQModelHooks::install([](HVQModelHooks& hooks) {
        hooks.sectionByFeedName = [](std::string const& feedName) {
            return HVQDataManager::sharedDataManager()->sectionByFeedName(feedName);
        };
        hooks.topNewsSectionForCurrentEdition
            = [] { return HVQDataManager::sharedDataManager()->topNewsSectionForCurrentEdition(); };
        hooks.saveSection = [](std::shared_ptr<HVQSection> const& section) {
            HVQDataManager::sharedDataManager()->saveSection(section);
        };
        // In the memory cache (still or animated) or on disk.
        hooks.multimediaFileIsAvailable = [](HVQMultimedia const& media) {
            std::string path = imagePath(media);
            if (path.empty())
                return false;
            auto const& cache = HVQImageCache::sharedImageCache();
            // An entry reads back only as the type it was stored as, hence two lookups before the
            // disk is asked. A picture held only in memory also counts, so true here does not
            // promise that multimediaImageData, which reads just the file, returns bytes.
            return cache.cachedImageForFilePath(path) || cache.cachedAnimatedImageForFilePath(path)
                || core::FileManager::defaultManager().fileExists(path);
        };
        hooks.multimediaImageData = [](HVQMultimedia const& media) -> std::optional<core::Data> {
            std::string path = imagePath(media);
            if (path.empty())
                return std::nullopt;
            auto bytes = core::readFile(path);
            if (!bytes)
                return std::nullopt;
            return core::Data(bytes->begin(), bytes->end());
        };
    });
}
