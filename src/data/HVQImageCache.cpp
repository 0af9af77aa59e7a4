/*
 * Wraps a swappable HVQCache whose entries are charged by their decoded pixel bytes. The public
 * still and animated methods forward to the header's templates, which take one snapshot of the
 * store pointer per call and do nothing when it is null, the state setEnabled(false) leaves
 * behind. The shared instance is built on first use under a mutex.
 */
#include "data/HVQImageCache.h"

#include "config/HVQConfiguration.h"
#include "model/HVQModelHooks.h"

#include <algorithm>
#include <mutex>

namespace {

inline constexpr std::size_t PhoneCountLimit = 100;
inline constexpr std::size_t TabletCountLimit = 60;

// Guards the shared cache in sharedSlot().
std::mutex sharedMutex;
std::unique_ptr<HVQImageCache>& sharedSlot()
{
    static std::unique_ptr<HVQImageCache> slot;
    return slot;
}

}

HVQImageCache& HVQImageCache::sharedImageCache()
{
    std::lock_guard lock(sharedMutex);
    // Construction runs with sharedMutex held, so the constructor must not call sharedImageCache()
    // itself, or it would deadlock.
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_unique<HVQImageCache>();
    return *slot;
}

void HVQImageCache::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    // References handed out earlier dangle from here on; callers have to fetch the instance again.
    sharedSlot().reset();
}

HVQImageCache::HVQImageCache()
{
    auto cache = std::make_shared<HVQCache>();
    // The interface kind is read once, at construction; a later change of the hooks does not alter
    // this store's limit.
    cache->setCountLimit(HVQModelHooks::current().isPhoneUserInterface() ? PhoneCountLimit : TabletCountLimit);
    cache->setTotalCostLimit(TotalCostLimit);
    m_imageCache.store(std::move(cache));
}

void HVQImageCache::setEnabled(bool enabled)
{
    if (!HVQConfiguration::isDebugConfiguration())
        return;
    if (enabled) {
        m_imageCache.store(std::make_shared<HVQCache>());
        return;
    }
    if (auto cache = imageCache())
        cache->removeAll();
    m_imageCache.store(nullptr);
}

std::size_t HVQImageCache::pixelBytes(gfx::Image const& image)
{
    // Four bytes per pixel: a 100 x 50 frame costs 20,000. Negative sizes count as 0, since
    // casting them to size_t would give an enormous cost.
    auto frameBytes = [](gfx::Image const& frame) {
        auto pixels = frame.pixelSize();
        return static_cast<std::size_t>(std::max(pixels.width, 0))
            * static_cast<std::size_t>(std::max(pixels.height, 0)) * 4;
    };
    std::size_t bytes = frameBytes(image);
    // An image may list itself among its frames; the pointer comparison keeps it from being
    // charged twice.
    for (auto const& frame : image.frames()) {
        if (frame && frame.get() != &image)
            bytes += frameBytes(*frame);
    }
    return bytes;
}

std::size_t HVQImageCache::pixelBytes(HVQAnimatedImage const& image)
{
    return image.image ? pixelBytes(*image.image) : 0;
}

void HVQImageCache::cacheImage(std::shared_ptr<gfx::Image> image, std::string_view filePath)
{
    // The explicit template argument is essential: without it the call would resolve to this very
    // overload and recurse endlessly. The other forwarding methods below rely on the same thing.
    cacheImage<gfx::Image>(std::move(image), filePath);
}

void HVQImageCache::cacheAnimatedImage(std::shared_ptr<HVQAnimatedImage> image, std::string_view filePath)
{
    cacheImage<HVQAnimatedImage>(std::move(image), filePath);
}

void HVQImageCache::uncacheImageForFilePath(std::string_view filePath)
{
    // One snapshot serves both the null check and the removal, even if the store is swapped in
    // between.
    auto cache = imageCache();
    if (filePath.empty() || !cache)
        return;
    cache->remove(filePath);
}

std::shared_ptr<gfx::Image> HVQImageCache::cachedImageForFilePath(std::string_view filePath) const
{
    return cachedImageForFilePath<gfx::Image>(filePath);
}

std::shared_ptr<HVQAnimatedImage> HVQImageCache::cachedAnimatedImageForFilePath(std::string_view filePath) const
{
    return cachedImageForFilePath<HVQAnimatedImage>(filePath);
}

std::shared_ptr<HVQCache> HVQImageCache::imageCache() const { return m_imageCache.load(); }

void HVQImageCache::setImageCache(std::shared_ptr<HVQCache> cache) { m_imageCache.store(std::move(cache)); }
