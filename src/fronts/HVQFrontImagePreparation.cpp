/*
 * Decodes downloaded images on the media resizing queue and stores them in the shared image cache
 * under their file path. Both entry points queue the same helper; prepareImageForDisplay also
 * starts a download when the file is not there yet.
 */
#include "fronts/HVQFrontImagePreparation.h"

#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"
#include "model/HVQImage.h"

#include "platform/core/DispatchQueue.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Screen.h"

namespace hvqfrontimages {

namespace {

    void decodeIntoCache(HVQImage const& image, double scale)
    {
        if (image.url().empty())
            return;
        auto path = HVQMediaLoader::sharedLoader()->pathForImageWithURLString(image.url());
        auto& cache = HVQImageCache::sharedImageCache();
        // Checked on the queue, so a request that waited behind another for the same file can skip
        // a second decode.
        if (cache.cachedImageForFilePath(path))
            return;
        auto data = image.imageData();
        if (!data || data->empty())
            return;
        // A damaged file stays out of the cache; the media view shows its placeholder.
        auto decoded
            = gfx::Image::decode(std::string_view(reinterpret_cast<char const*>(data->data()), data->size()), scale);
        if (decoded.ok())
            cache.cacheImage(decoded.value(), path);
    }

}

void preCacheIfDownloaded(std::shared_ptr<HVQImage> const& image)
{
    if (!image || image->isAnimatedGIF() || !image->isDownloaded())
        return;
    double scale = ui::Screen::main().scale();
    // Captures the shared_ptr by value, which keeps the image alive until the block runs.
    HVQQueueManager::mediaResizingQueue()->async([image, scale] { decodeIntoCache(*image, scale); });
}

// The unnamed number is ignored: its value changes neither the download nor the decode.
void prepareImageForDisplay(std::shared_ptr<HVQImage> const& image, double)
{
    if (!image || image->url().empty())
        return;
    if (!image->isDownloaded()) {
        // Nothing is decoded in this call; that takes another call once isDownloaded() is true.
        HVQMediaLoader::sharedLoader()->downloadImage(*image, nullptr);
        return;
    }
    // Tested after the download branch, so an animated GIF is still fetched but not decoded here.
    if (image->isAnimatedGIF())
        return;
    double scale = ui::Screen::main().scale();
    HVQQueueManager::mediaResizingQueue()->async([image, scale] { decodeIntoCache(*image, scale); });
}

}
