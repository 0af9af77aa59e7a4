/*
 * Checks the history of read and dismissed articles: its order and length, what clearing removes,
 * its return from the archive and its use from two threads. The section is made through a data
 * hook and belongs to the data manager, so the hook and the archive classes must be in place
 * before the local files are loaded. Loading and archiving run on queues, and the tests wait for
 * those queues before they look at the result or reset the shared state.
 */
#include "saved/HVQRecentlyViewedSection.h"

#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Clock.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class RecentlyViewedSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations and the hook come before load(), which creates the section or reads
        // it back from its archive.
        registerModelArchiveClasses();
        HVQRecentlyViewedSection::registerArchiveClass();
        HVQDataHooks::install([](HVQDataHooks& hooks) {
            hooks.makeRecentlyViewedSection = [] { return std::make_shared<HVQRecentlyViewedSection>(); };
        });
        load();
    }
    void TearDown() override
    {
        // The empty block returns once the writes queued ahead of it are done, so no archive write
        // is still running when the managers are reset.
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQDataHooks::resetForTesting();
    }
    static void load()
    {
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        // Waits for the load started above; without it section() could be asked for before it
        // exists.
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    static std::shared_ptr<HVQArticle> article(std::string url)
    {
        auto a = std::make_shared<HVQArticle>();
        a->setUrl(std::move(url));
        return a;
    }
    static std::vector<std::string> listed()
    {
        std::vector<std::string> urls;
        for (auto const& a : HVQRecentlyViewedSection::section()->articles())
            urls.push_back(a->url());
        return urls;
    }
    // Sets the clock that read dates are taken from, in seconds since 1970, so that order and
    // dates do not depend on the speed of the test.
    void at(double seconds) { core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(seconds)); }
    ui::testing::Harness harness;
};

}

TEST_F(RecentlyViewedSectionTest, ReadsAreListedNewestFirstAndOutliveTheList)
{
    ASSERT_TRUE(HVQRecentlyViewedSection::section());
    int notices = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQReloadRecentlyViewedSectionNotification, nullptr, [&](auto const&) { ++notices; });
    std::vector<std::shared_ptr<HVQArticle>> read;
    // The reads lie one second apart, from 1'800'000'000 to 1'800'000'020. The list holds 20, so
    // of these 21 the first, number 0, drops out and the list runs from 20 down to 1.
    for (int i = 0; i < 21; ++i) {
        at(1'800'000'000 + i);
        read.push_back(article("http://127.0.0.1/" + std::to_string(i)));
        HVQRecentlyViewedSection::markArticleAsRead(read.back());
    }
    at(1'800'000'100);
    HVQRecentlyViewedSection::markArticleAsRead(read[5]); // read again: keeps its first date
    harness.runUntilIdle();
    // The second read of number 5 posts nothing, so the count stays at 21 and not 22.
    EXPECT_EQ(notices, 21);
    auto urls = listed();
    ASSERT_EQ(urls.size(), 20u);
    EXPECT_EQ(urls.front(), "http://127.0.0.1/20");
    EXPECT_EQ(urls.back(), "http://127.0.0.1/1") << "the oldest read was pushed out";
    EXPECT_TRUE(HVQRecentlyViewedSection::articleIsRead(*read[0])) << "its record stays";

    auto alerted = article("http://127.0.0.1/alert");
    alerted->setHasActiveBreakingNewsAlert(true);
    HVQRecentlyViewedSection::markArticleAsRead(alerted);
    EXPECT_TRUE(HVQRecentlyViewedSection::articleIsRead(*alerted));
    EXPECT_EQ(listed().size(), 20u);

    // Number 20 stood first as the newest read. Losing its mark takes its date away, and entries
    // without a date sort behind the dated ones.
    HVQRecentlyViewedSection::markArticleAsUnread(read[20]);
    EXPECT_FALSE(HVQRecentlyViewedSection::articleIsRead(*read[20]));
    EXPECT_EQ(listed().back(), "http://127.0.0.1/20") << "still listed, after the dated ones";

    HVQRecentlyViewedSection::markArticleAsDismissed(read[3]);
    HVQRecentlyViewedSection::section()->clearArticles();
    EXPECT_TRUE(listed().empty());
    // Clearing removes read marks as well as the list, unlike the drop of number 0 above, which
    // kept its mark.
    EXPECT_FALSE(HVQRecentlyViewedSection::articleIsRead(*read[3]));
    EXPECT_TRUE(HVQRecentlyViewedSection::articleIsDismissed(*read[3])) << "clearing leaves dismissals";
}

TEST_F(RecentlyViewedSectionTest, RecordsComeBackFromTheArchive)
{
    at(1'800'000'000);
    auto story = article("http://127.0.0.1/story");
    auto video = std::make_shared<HVQMultimedia>();
    video->setUrl("http://127.0.0.1/video");
    HVQRecentlyViewedSection::markArticleAsRead(story);
    HVQRecentlyViewedSection::markArticleAsDismissed(article("http://127.0.0.1/gone"));
    HVQRecentlyViewedSection::markMultimediaAsRead(video);
    // The marks are archived on this queue. Resetting before it is drained could lose the records
    // that the next load is to find.
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    HVQDataManager::resetForTesting();
    load();
    auto history = HVQRecentlyViewedSection::section();
    ASSERT_TRUE(history) << "archived and read back as its own class";
    EXPECT_TRUE(history->isArticleRead(*story));
    EXPECT_EQ(history->readDateForArticle(*story)->timeIntervalSince1970(), 1'800'000'000);
    // A new article object with the same URL is recognised, so records are found by URL and not by
    // object.
    EXPECT_TRUE(HVQRecentlyViewedSection::articleIsDismissed(*article("http://127.0.0.1/gone")));
    EXPECT_TRUE(HVQRecentlyViewedSection::multimediaIsRead(*video));
    // The dismissed article and the video have records too, but the list shows read articles
    // alone.
    EXPECT_EQ(listed(), (std::vector<std::string> { "http://127.0.0.1/story" }));
}

// The records have one owner: marks and clears on the main thread while
// the feed parsers ask from theirs (ThreadSanitizer checks the rest).
TEST_F(RecentlyViewedSectionTest, QuestionsFromOtherThreadsMeetChangesSafely)
{
    auto history = HVQRecentlyViewedSection::section();
    ASSERT_TRUE(history);
    std::atomic<bool> stop = false;
    // The answers are thrown away, since what matters is that the calls overlap with changes. URL
    // 3 is among the 30 marked below, so the record asked about keeps appearing and vanishing.
    std::thread reader([&] {
        auto probe = article("http://127.0.0.1/3");
        while (!stop) {
            (void)history->isArticleRead(*probe);
            (void)history->articles().size();
        }
    });
    // No ASSERT may stand between here and the join: it would leave the test with the thread still
    // joinable, and destroying such a thread ends the process.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 30; ++i)
            HVQRecentlyViewedSection::markArticleAsRead(article("http://127.0.0.1/" + std::to_string(i)));
        history->clearArticles();
    }
    // The flag must be set before the join, or the reader would loop on and the join would not
    // return.
    stop = true;
    reader.join();
    EXPECT_TRUE(history->articles().empty());
}
