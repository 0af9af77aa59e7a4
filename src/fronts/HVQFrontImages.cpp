/*
 * Finds a picture's file path through the media loader, tries the shared cache under that path,
 * and otherwise decodes the item's own bytes and caches the result. A missing URL, loader, data or
 * failed decode gives null, with nothing cached.
 */
#include "fronts/HVQFrontImages.h"

#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "model/HVQImage.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Screen.h"

std::shared_ptr<gfx::Image> imageForItem(HVQImage const& item, double scale)
{
    if (item.url().empty())
        return nullptr;
    auto loader = HVQMediaLoader::sharedLoader();
    if (!loader)
        return nullptr;
    std::string path = loader->pathForImageWithURLString(item.url());
    auto& cache = HVQImageCache::sharedImageCache();
    // The path alone is the key, so the scale is checked too: a picture cached at 1 is decoded
    // again for 2.
    if (auto cached = cache.cachedImageForFilePath(path); cached && cached->scale() == scale)
        return cached;
    auto data = item.imageData();
    if (!data || data->empty())
        return nullptr;
    auto decoded = gfx::Image::decode(std::span<std::uint8_t const>(data->data(), data->size()), scale);
    if (!decoded)
        return nullptr;
    cache.cacheImage(decoded.value(), path);
    return decoded.value();
}

std::shared_ptr<gfx::Image> imageForMultimedia(HVQMultimedia const& media)
{
    auto item = media.multimediaImage();
    if (!item)
        return nullptr;
    return imageForItem(*item, ui::Screen::main().scale());
}
