/*
 * Exercises the in-memory image cache: its count and pixel limits, its single key space for still
 * and animated images, and the ways it is emptied or switched off. Images are generated on the
 * spot and stored under made-up paths, since the path serves only as a key here. Some tests build
 * a cache of their own, others use the shared one. Interface kind, build flavour and the shared
 * cache are global state, so TearDown() resets all three.
 */
#include "data/HVQImageCache.h"

#include "config/HVQConfiguration.h"
#include "model/HVQModelHooks.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

// Four pixels cost so little that, in the count tests, the number limit is reached long before the
// cost limit.
std::shared_ptr<gfx::Image> smallImage() { return gfx::Image::filled({ 2, 2 }, gfx::Color::white(1)); }

class HVQImageCacheTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        HVQImageCache::resetForTesting();
        HVQConfiguration::resetForTesting();
        HVQModelHooks::resetForTesting();
    }
};

TEST_F(HVQImageCacheTest, CountLimitFollowsTheInterfaceAndEvictsBeyondIt)
{
    struct Case {
        bool phone;
        std::size_t limit;
    };
    // The hook is installed before the cache is built, so the limit already follows the chosen
    // interface when it is first read.
    for (auto const& row : { Case { false, 60 }, Case { true, 100 } }) {
        bool const phone = row.phone;
        std::size_t const limit = row.limit;
        SCOPED_TRACE(phone ? "phone" : "tablet");
        HVQModelHooks::install([&](HVQModelHooks& model) { model.isPhoneUserInterface = [phone] { return phone; }; });
        HVQImageCache cache;
        ASSERT_TRUE(cache.imageCache());
        EXPECT_EQ(cache.imageCache()->countLimit(), limit);
        // Five more than the limit are stored. On a phone that is 105 images, of which 100 remain,
        // and the last key, "/assets/104", must be among them.
        for (std::size_t i = 0; i < limit + 5; ++i)
            cache.cacheImage(smallImage(), "/assets/" + std::to_string(i));
        EXPECT_EQ(cache.imageCache()->count(), limit);
        EXPECT_TRUE(cache.cachedImageForFilePath("/assets/" + std::to_string(limit + 4)));
    }
}

TEST_F(HVQImageCacheTest, DecodedPixelsAreBoundedBesideTheCount)
{
    HVQImageCache cache;
    ASSERT_TRUE(cache.imageCache());
    EXPECT_EQ(cache.imageCache()->totalCostLimit(), HVQImageCache::TotalCostLimit);
    // 1024 x 1024 pixels cost 4 MiB: twelve fit in 48 MiB, well under the count limit.
    std::size_t const bytes = 1024 * 1024 * 4;
    std::size_t const fitting = HVQImageCache::TotalCostLimit / bytes;
    // Fifteen images are stored where twelve fit, so big0 to big2 have to go and big14 is the
    // newest. Fifteen is far below the count limit, so only the cost can cause the eviction.
    for (std::size_t i = 0; i < fitting + 3; ++i)
        cache.cacheImage(gfx::Image::filled({ 1024, 1024 }, gfx::Color::white(1)), "/assets/big" + std::to_string(i));
    EXPECT_EQ(cache.imageCache()->count(), fitting);
    EXPECT_LE(cache.imageCache()->totalCost(), HVQImageCache::TotalCostLimit);
    // The oldest went; the newest stays.
    EXPECT_FALSE(cache.cachedImageForFilePath("/assets/big0"));
    EXPECT_TRUE(cache.cachedImageForFilePath("/assets/big" + std::to_string(fitting + 2)));
    // An animation costs every frame's pixels.
    auto animated = std::make_shared<HVQAnimatedImage>(HVQAnimatedImage { smallImage() });
    // The store is already full with twelve images of 4 MiB, so room has to be made for the
    // animation, and the entry just added must not be the one that goes.
    cache.cacheAnimatedImage(animated, "/assets/anim.gif");
    EXPECT_TRUE(cache.cachedAnimatedImageForFilePath("/assets/anim.gif"));
}

TEST_F(HVQImageCacheTest, StillAndAnimatedImagesShareOneKeySpaceButReadBackOnlyAsTheirKind)
{
    auto& cache = HVQImageCache::sharedImageCache();
    EXPECT_EQ(&cache, &HVQImageCache::sharedImageCache());
    auto still = smallImage();
    cache.cacheImage(still, "/assets/a.jpg");
    EXPECT_EQ(cache.cachedImageForFilePath("/assets/a.jpg"), still);
    EXPECT_EQ(cache.cachedAnimatedImageForFilePath("/assets/a.jpg"), nullptr);
    // The miss of the other kind leaves the entry in place.
    EXPECT_EQ(cache.cachedImageForFilePath("/assets/a.jpg"), still);

    auto animated = std::make_shared<HVQAnimatedImage>(HVQAnimatedImage { smallImage() });
    // The same key now receives the other kind. The animation replaces the still image rather than
    // lying beside it, hence the count of 1 below.
    cache.cacheAnimatedImage(animated, "/assets/a.jpg");
    EXPECT_EQ(cache.cachedAnimatedImageForFilePath("/assets/a.jpg"), animated);
    EXPECT_EQ(cache.cachedImageForFilePath("/assets/a.jpg"), nullptr);
    EXPECT_EQ(cache.imageCache()->count(), 1u);

    // A resized copy under a caller's own key.
    auto resized = smallImage();
    cache.cacheImage<gfx::Image>(resized, "/assets/a.jpg-120x80");
    EXPECT_EQ(cache.cachedImageForFilePath<gfx::Image>("/assets/a.jpg-120x80"), resized);

    // Removal takes the exact key only. The resized copy, whose key merely begins with the same
    // path, stays.
    cache.uncacheImageForFilePath("/assets/a.jpg");
    EXPECT_EQ(cache.cachedAnimatedImageForFilePath("/assets/a.jpg"), nullptr);
    EXPECT_EQ(cache.cachedImageForFilePath("/assets/a.jpg-120x80"), resized);
}

TEST_F(HVQImageCacheTest, NilImagesAndEmptyPathsAreIgnored)
{
    HVQImageCache cache;
    cache.cacheImage(smallImage(), "");
    cache.cacheAnimatedImage(std::make_shared<HVQAnimatedImage>(HVQAnimatedImage { smallImage() }), "");
    cache.cacheImage(std::shared_ptr<gfx::Image>(), "/assets/b.png");
    cache.cacheAnimatedImage(std::shared_ptr<HVQAnimatedImage>(), "/assets/b.png");
    EXPECT_EQ(cache.imageCache()->count(), 0u);
    EXPECT_EQ(cache.cachedImageForFilePath(""), nullptr);
    EXPECT_EQ(cache.cachedAnimatedImageForFilePath(""), nullptr);

    cache.cacheImage(smallImage(), "/assets/b.png");
    // An empty path must not be read as "everything": the one entry is still there afterwards.
    cache.uncacheImageForFilePath("");
    EXPECT_EQ(cache.imageCache()->count(), 1u);
}

TEST_F(HVQImageCacheTest, MemoryWarningEmptiesTheStoreUntilCallersStoreAgain)
{
    auto& cache = HVQImageCache::sharedImageCache();
    cache.cacheImage(smallImage(), "/assets/c.png");
    cache.cacheAnimatedImage(std::make_shared<HVQAnimatedImage>(HVQAnimatedImage { smallImage() }), "/assets/d.gif");
    // The shared cache was created above and so can hear the notification. The lookups follow
    // directly, so the store must be empty by the time post() returns.
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache.cachedImageForFilePath("/assets/c.png"), nullptr);
    EXPECT_EQ(cache.cachedAnimatedImageForFilePath("/assets/d.gif"), nullptr);
    cache.cacheImage(smallImage(), "/assets/c.png");
    EXPECT_NE(cache.cachedImageForFilePath("/assets/c.png"), nullptr);
}

TEST_F(HVQImageCacheTest, SwitchingOffAndOnActsOnlyInDebugBuilds)
{
    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Store);
    HVQImageCache store;
    store.cacheImage(smallImage(), "/assets/e.png");
    // In the Store flavour the call has no effect, so the entry stored before it can still be
    // read.
    store.setEnabled(false);
    EXPECT_NE(store.cachedImageForFilePath("/assets/e.png"), nullptr);
    store.setEnabled(true);
    EXPECT_EQ(store.imageCache()->countLimit(), 60u);
    EXPECT_NE(store.cachedImageForFilePath("/assets/e.png"), nullptr);

    HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    HVQImageCache debug;
    // Switching off drops the cache's own pointer to the store. Holding a second one lets the test
    // see that the store was also emptied.
    auto original = debug.imageCache();
    debug.cacheImage(smallImage(), "/assets/e.png");
    debug.setEnabled(false);
    EXPECT_EQ(debug.imageCache(), nullptr);
    EXPECT_EQ(original->count(), 0u);
    EXPECT_EQ(debug.cachedImageForFilePath("/assets/e.png"), nullptr);
    // While switched off there is no store behind these calls, and they must pass quietly without
    // one.
    debug.cacheImage(smallImage(), "/assets/e.png");
    debug.uncacheImageForFilePath("/assets/e.png");
    EXPECT_EQ(debug.cachedImageForFilePath("/assets/e.png"), nullptr);

    debug.setEnabled(true);
    ASSERT_NE(debug.imageCache(), nullptr);
    // A count limit of 0 means no limit after switching back on: the 70 images stored below all
    // stay, although the limit was 60 before.
    EXPECT_EQ(debug.imageCache()->countLimit(), 0u);
    EXPECT_EQ(debug.imageCache()->count(), 0u);
    for (int i = 0; i < 70; ++i)
        debug.cacheImage(smallImage(), "/assets/" + std::to_string(i));
    EXPECT_EQ(debug.imageCache()->count(), 70u);
}

}
