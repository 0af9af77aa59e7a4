// The saved section on the front while the reader logs out in a sheet over
// it: the articles the log-out takes away leave the front at once.
#include "FrontTestSupport.h"

#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "saved/HVQSavedArticleManager.h"

#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

class FrontSavedSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        HVQiPadSectionFrontViewController::resetInitializationForTesting();
        harness = std::make_unique<ui::testing::Harness>();
        front = core::make<HVQiPadSectionFrontViewController>();
        fronttest::showInSidePanel(harness->window(), front, false);
    }
    void TearDown() override
    {
        front.reset();
        harness.reset();
        net::Reachability::resetForTesting();
        HVQMediaLoader::resetForTesting();
    }

    // Cells on screen that show one of the saved articles.
    long savedCellsOnScreen()
    {
        long count = 0;
        for (auto const& cell : front->collectionView()->visibleCells())
            if (auto article = std::dynamic_pointer_cast<HVQiPadSectionFrontCell>(cell))
                if (article->article() && article->article()->headline().rfind("saved", 0) == 0)
                    ++count;
        return count;
    }

    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<HVQiPadSectionFrontViewController> front;
};

}

TEST_F(FrontSavedSectionTest, ALogOutUnderASheetTakesTheSavedArticlesOffTheFrontAtOnce)
{
    auto saved = fronttest::section(std::string(HVQSavedSectionFeedName), fronttest::articles(3, "saved"));
    front->setSections({ fronttest::section(std::string(HVQTopNewsFeedName), fronttest::articles(4, "top")), saved });
    harness->runUntilIdle();
    auto const& headers = front->layout()->headerAttributes();
    ASSERT_EQ(headers.size(), 2u);
    front->collectionView()->setContentOffset({ 0, headers[1]->frame.minY() });
    harness->runUntilIdle();
    ASSERT_GT(savedCellsOnScreen(), 0);

    // The settings come up as a sheet over the front, which stays in the window.
    auto settings = core::make<ui::ViewController>();
    settings->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    harness->window().rootViewController()->presentViewController(settings, false);
    harness->runUntilIdle();
    ASSERT_TRUE(front->view()->window());

    // What the log-out does to the saved section (its articles go, then the news of it).
    saved->removeAllArticles();
    core::NotificationCenter::defaultCenter().post(HVQSectionUpdatedNotification, saved.get(),
        core::Value::dictionary({ { HVQSavedSectionUpdatedKey, core::Value(true) } }));
    harness->runUntilIdle();
    EXPECT_EQ(savedCellsOnScreen(), 0) << "the front still shows what the log-out took away";
    ASSERT_TRUE(harness->writePNG("saved-after-log-out").ok());
}
