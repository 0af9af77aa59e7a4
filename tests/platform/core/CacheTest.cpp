/*
 * Exercises a keyed object cache: typed lookup, eviction by count and by cost, removal, emptying
 * on a memory warning, and use from several threads. Nearly all tests build a cache of their own
 * and watch it through contains, count and totalCost. The memory warning travels through the
 * process-wide notification center, so that test posts to shared state rather than calling the
 * cache.
 */
#include "platform/core/Cache.h"
#include "platform/core/NotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

using core::Cache;

namespace {

std::shared_ptr<std::string> text(std::string s) { return std::make_shared<std::string>(std::move(s)); }

// Results come in the order of the keys asked for, not in order of use, so expected lists follow
// the argument.
std::vector<std::string> keysPresent(Cache const& cache, std::vector<std::string> const& keys)
{
    std::vector<std::string> present;
    for (auto const& key : keys) {
        if (cache.contains(key))
            present.push_back(key);
    }
    return present;
}

TEST(CacheTest, StoresAndFindsObjectsOfTheirOwnType)
{
    Cache cache;
    auto value = text("v");
    cache.set("a", value);
    EXPECT_EQ(cache.object<std::string>("a"), value);
    // A lookup under the wrong type yields null instead of a miscast pointer.
    EXPECT_EQ(cache.object<int>("a"), nullptr);
    EXPECT_EQ(cache.object<std::string>("b"), nullptr);
    // Storing a null pointer takes the entry out; no empty entry stays behind.
    cache.set("a", std::shared_ptr<std::string>());
    EXPECT_FALSE(cache.contains("a"));
}

TEST(CacheTest, CountLimitEvictsTheLeastRecentlyUsed)
{
    Cache cache;
    cache.setCountLimit(3);
    for (char const* key : { "a", "b", "c" })
        cache.set(key, text(key));
    ASSERT_TRUE(cache.object<std::string>("a")); // a is now the most recent
    cache.set("d", text("d"));
    EXPECT_EQ(keysPresent(cache, { "a", "b", "c", "d" }), (std::vector<std::string> { "a", "c", "d" }));
    // Lowering the limit evicts at once, without waiting for the next set; d came last and stays.
    cache.setCountLimit(1);
    EXPECT_EQ(keysPresent(cache, { "a", "b", "c", "d" }), (std::vector<std::string> { "d" }));
}

TEST(CacheTest, CostLimitCountsReplacementsOnce)
{
    Cache cache;
    cache.setTotalCostLimit(10);
    cache.set("a", text("a"), 4);
    cache.set("b", text("b"), 4);
    cache.set("a", text("a2"), 5); // replaces: 5 + 4
    EXPECT_EQ(cache.totalCost(), 9u);
    EXPECT_EQ(cache.count(), 2u);
    // 5 + 4 + 3 = 12 is over 10, so b goes and 8 is left.
    cache.set("c", text("c"), 3); // b is the oldest now
    EXPECT_EQ(keysPresent(cache, { "a", "b", "c" }), (std::vector<std::string> { "a", "c" }));
    EXPECT_EQ(*cache.object<std::string>("a"), "a2");
    // A cost of 11 can't fit a limit of 10 even in an empty cache.
    cache.set("huge", text("h"), 11);
    EXPECT_FALSE(cache.contains("huge"));
    EXPECT_LE(cache.totalCost(), 10u);
}

TEST(CacheTest, RemoveAndRemoveAll)
{
    Cache cache;
    cache.set("a", text("a"), 2);
    cache.set("b", text("b"), 3);
    cache.remove("a");
    EXPECT_EQ(cache.totalCost(), 3u);
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
    EXPECT_EQ(cache.totalCost(), 0u);
}

TEST(CacheTest, EmptiesOnTheMemoryWarning)
{
    auto cache = std::make_unique<Cache>();
    cache->set("a", text("a"), 2);
    core::NotificationCenter::defaultCenter().post("SomethingElse");
    EXPECT_EQ(cache->count(), 1u);
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
    EXPECT_EQ(cache->count(), 0u);
    EXPECT_EQ(cache->totalCost(), 0u);
    cache.reset(); // stops observing: a later warning reaches no freed cache
    core::NotificationCenter::defaultCenter().post(core::ApplicationDidReceiveMemoryWarningNotification);
}

TEST(CacheTest, ObjectsAreReleasedOutsideTheLock)
{
    // A destructor that uses the cache would deadlock if run under its lock.
    struct Reentrant {
        // A plain pointer: the cache must outlive each object that holds it.
        Cache* cache;
        ~Reentrant() { (void)cache->count(); }
    };
    Cache cache;
    cache.setCountLimit(1);
    // The temporary is copied into the shared object and destroyed after set returns, so it calls
    // count too.
    cache.set("a", std::make_shared<Reentrant>(Reentrant { &cache }));
    // With a limit of 1 this evicts a, whose destructor runs during set.
    cache.set("b", std::make_shared<Reentrant>(Reentrant { &cache }));
    cache.remove("b");
    cache.set("c", std::make_shared<Reentrant>(Reentrant { &cache }));
    cache.removeAll();
    EXPECT_EQ(cache.count(), 0u);
}

TEST(CacheTest, SafeFromSeveralThreads)
{
    Cache cache;
    cache.setCountLimit(50);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&cache, t] {
            for (int i = 0; i < 2000; ++i) {
                // 7 and 100 share no factor, so each thread walks through all 100 keys, twice the
                // limit, and forces evictions.
                std::string key = std::to_string((i * 7 + t) % 100);
                cache.set(key, text(key), 1);
                // A miss is normal here, as other threads evict and clear; a hit must hold the
                // text of its own key.
                if (auto found = cache.object<std::string>(std::to_string(i % 100))) {
                    EXPECT_EQ(*found, std::to_string(i % 100));
                }
                if (i % 500 == 0)
                    cache.removeAll();
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_LE(cache.count(), 50u);
    // Each entry costs 1, so a cost that drifted from the entries would show as a difference.
    EXPECT_EQ(cache.totalCost(), cache.count());
}

}
