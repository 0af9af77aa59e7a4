// A video row's read state is the recently viewed section's record of the
// video, so a watched video stays watched after a relaunch.

#include "lists/HVQSectionFrontArticleItem.h"
#include "lists/HVQTableViewVideoCell.h"

#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "foundation/HVQNamedImages.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQNewsVideo.h"
#include "saved/HVQRecentlyViewedSection.h"

#include "platform/core/Make.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class VideoItemReadStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerModelArchiveClasses();
        HVQRecentlyViewedSection::registerArchiveClass();
        HVQDataHooks::install([](HVQDataHooks& hooks) {
            hooks.makeRecentlyViewedSection = [] { return std::make_shared<HVQRecentlyViewedSection>(); };
        });
        launch();
    }
    void TearDown() override
    {
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQDataHooks::resetForTesting();
    }
    // The data manager as a new launch finds it: the archives read back.
    static void launch()
    {
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        HVQDataManager::resetForTesting();
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    // A new object for the same video each time, as each feed parse makes one.
    static std::shared_ptr<HVQNewsVideo> video(std::string const& url)
    {
        auto v = std::make_shared<HVQNewsVideo>();
        v->setUrl(url);
        v->setTitle("Divers map the wreck beneath the harbour");
        return v;
    }
    ui::testing::Harness harness;
};

}

TEST_F(VideoItemReadStateTest, WatchedIsTheRecentlyViewedRecordAndSurvivesARelaunch)
{
    ASSERT_TRUE(HVQRecentlyViewedSection::section());
    std::string const url = "http://127.0.0.1/video/2026/12/30/harbour-wreck.html";
    HVQSectionFrontVideoItem item(video(url));
    EXPECT_FALSE(item.isRead());
    item.setRead(true);
    EXPECT_TRUE(item.isRead());
    EXPECT_TRUE(HVQRecentlyViewedSection::multimediaIsRead(*video(url)));
    EXPECT_TRUE(HVQSectionFrontVideoItem(video(url)).isRead()) << "another item of the same video";
    EXPECT_FALSE(HVQSectionFrontVideoItem(video(url + "?other")).isRead());

    launch();
    HVQSectionFrontVideoItem relaunched(video(url));
    EXPECT_TRUE(relaunched.isRead()) << "the record was archived";
    // The row drawn from the item shows the watched badge.
    auto row = core::make<HVQTableViewVideoCell>(9, "HVQVideoCell");
    row->configureWithSectionFrontItem(relaunched);
    row->setFrame({ 0, 0, 500, HVQTableViewVideoCell::heightForSectionFrontItem(relaunched, 9, 0, 0, 500) });
    row->layoutSubviews();
    EXPECT_EQ(
        row->kickerImageView()->image(), HVQNamedImages::imageNamed(HVQTableViewVideoCell::watchedKickerImageName));

    relaunched.setRead(false);
    EXPECT_FALSE(relaunched.isRead());
    launch();
    EXPECT_FALSE(HVQSectionFrontVideoItem(video(url)).isRead());

    // An item without a video has nothing to record.
    HVQSectionFrontVideoItem empty(nullptr);
    empty.setRead(true);
    EXPECT_FALSE(empty.isRead());
}

TEST_F(VideoItemReadStateTest, AnArticleItemsStoredFlagLeavesItsReadStateAlone)
{
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/2026/12/30/city/bridge.html");
    HVQSectionFrontArticleItem item(article);
    item.setRead(true);
    EXPECT_FALSE(item.isRead()) << "an article item answers from the article";
}
