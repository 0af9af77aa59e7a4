#include "foundation/HVQCache.h"

#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

namespace {

TEST(HVQCacheTest, EmptiesOnMemoryWarningAndStopsObservingWhenGone)
{
    auto cache = std::make_unique<HVQCache>();
    cache->setName("video");
    EXPECT_EQ(cache->countLimit(), 0u);
    EXPECT_EQ(cache->totalCostLimit(), 0u);
    cache->setObject(std::make_shared<std::string>("clip"), "id-1");
    ASSERT_EQ(*cache->objectForKey<std::string>("id-1"), "clip");

    core::NotificationCenter::defaultCenter().post("SomeOtherNotification");
    EXPECT_EQ(cache->count(), 1u);
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->objectForKey<std::string>("id-1"), nullptr);

    // A cache that is gone is no longer called (the sanitizers would catch a
    // call into it); the caches still alive go on hearing the warning.
    auto other = std::make_unique<HVQCache>();
    other->setObject(std::make_shared<std::string>("still"), "id-2");
    cache.reset();
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(other->count(), 0u);
}

}
