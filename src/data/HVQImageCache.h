#pragma once

#include "foundation/HVQCache.h"

#include "platform/gfx/AnimatedImage.h"
#include "platform/gfx/Image.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>

// An animated picture as the animated-GIF view plays it: the decoded image
// whose frames() are the animation. A type of its own so that a still and an
// animated image under one key never read back as each other.
struct HVQAnimatedImage {
    std::shared_ptr<gfx::Image> image;
    // Every frame with its own delay and the file's loop count, for the
    // animated-image view; none when only the image was kept.
    std::shared_ptr<gfx::AnimatedImage const> animation;
};

// The process-wide memory store of decoded images, keyed by the absolute path
// of the file they were decoded from (or any key a caller makes up). It never
// touches files. Thread-safe through the backing cache.
class HVQImageCache {
public:
    static HVQImageCache& sharedImageCache();

    // A store limited to 100 entries on the phone interface, 60 on the tablet.
    HVQImageCache();

    // Debug builds only: YES gives a fresh store without a count limit, NO
    // switches the store off.
    void setEnabled(bool enabled);

    void cacheImage(std::shared_ptr<gfx::Image> image, std::string_view filePath);
    void cacheAnimatedImage(std::shared_ptr<HVQAnimatedImage> image, std::string_view filePath);
    void uncacheImageForFilePath(std::string_view filePath);

    std::shared_ptr<gfx::Image> cachedImageForFilePath(std::string_view filePath) const;
    std::shared_ptr<HVQAnimatedImage> cachedAnimatedImageForFilePath(std::string_view filePath) const;

    // The entry of that key when it was stored as a T, else nil.
    template<typename T> std::shared_ptr<T> cachedImageForFilePath(std::string_view filePath) const
    {
        auto cache = imageCache();
        if (filePath.empty() || !cache)
            return nullptr;
        return cache->objectForKey<T>(filePath);
    }

    // The shared store step of both kinds of image, each costing its pixels' bytes.
    template<typename T> void cacheImage(std::shared_ptr<T> image, std::string_view path)
    {
        auto cache = imageCache();
        if (!image || path.empty() || !cache)
            return;
        std::size_t cost = pixelBytes(*image);
        cache->setObject(std::move(image), std::string(path), cost);
    }

    // The decoded pixels a store keeps at most, beside its count limit: a
    // front of large pictures otherwise holds sixty of them at full size.
    static constexpr std::size_t TotalCostLimit = 48 * 1024 * 1024;

    std::shared_ptr<HVQCache> imageCache() const;
    void setImageCache(std::shared_ptr<HVQCache> cache);

    // A fresh shared instance, as at launch.
    static void resetForTesting();

private:
    static std::size_t pixelBytes(gfx::Image const& image);
    static std::size_t pixelBytes(HVQAnimatedImage const& image);

    // Swapped only at start and by setEnabled: in debug builds; the atomic
    // keeps a reader on another thread from seeing a half-written pointer.
    std::atomic<std::shared_ptr<HVQCache>> m_imageCache;
};
