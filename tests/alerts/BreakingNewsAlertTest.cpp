#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"

#include "model/HVQArticle.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

TEST(BreakingNewsAlerts, UpdateAnswersAtOnceWithoutAnActiveAlertElseWithTheLatest)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/alert.html");
    std::vector<std::shared_ptr<HVQArticle>> answers;
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    auto alert = std::make_shared<HVQBreakingNewsAlert>("Quake hits the coast", article->url());
    manager.addActiveAlert(alert);
    auto latest = std::make_shared<HVQArticle>();
    latest->setUrl(article->url());
    manager.setLatestArticleFetch([&](auto const&, auto done) { done(latest); });
    int updates = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, alert.get(), [&](auto const&) { ++updates; });
    manager.updateBreakingNewsArticle(article, [&](auto const& a) { answers.push_back(a); });
    EXPECT_EQ(answers.back(), latest);
    EXPECT_EQ(alert->article(), latest);
    EXPECT_EQ(updates, 1);
    alert->setActive(false);
    manager.updateBreakingNewsArticle(article, nullptr);
    EXPECT_FALSE(manager.activeAlertForArticle(*article));
    HVQBreakingNewsAlertManager::resetForTesting();
}

namespace {

// An alert as archives kept it before they carried the asset id.
class EarlierAlert : public core::Coding {
public:
    std::string_view archiveClassName() const override { return "HVQBreakingNewsAlert"; }
    void encodeWithCoder(core::KeyedArchiver& coder) const override
    {
        coder.encodeString("alert", "Quake hits the coast");
        coder.encodeString("pubDate", "DEC 27");
        coder.encodeDouble("unixPubDate", 1798000000);
        coder.encodeBool("linked", true);
        coder.encodeBool("articleChanged", false);
        coder.encodeString("section", "world");
    }
};

}

TEST(BreakingNewsAlerts, TheArchiveKeepsTheAssetIDAndEarlierArchivesStillDecode)
{
    HVQBreakingNewsAlert::registerArchiveClass();
    auto alert = std::make_shared<HVQBreakingNewsAlert>("", "");
    alert->setAlertText("Senate passes the budget");
    alert->setPublishedDateText("DEC 28");
    alert->setTimeSinceUNIXEpoch(1798100000.5);
    alert->setSectionUniqueFeedName("us-politics");
    alert->setLinked(true);
    alert->setArticleChangedOnLatestFetch(true);
    alert->setAssetID(100000009876543LL);
    auto bytes = core::KeyedArchiver::archivedData(alert);
    ASSERT_TRUE(bytes);
    auto back = core::KeyedUnarchiver::unarchiveObject<HVQBreakingNewsAlert>(bytes.value());
    ASSERT_TRUE(back && back.value());
    EXPECT_EQ(back.value()->assetID(), 100000009876543LL);
    EXPECT_EQ(back.value()->alertText(), "Senate passes the budget");
    EXPECT_EQ(back.value()->publishedDateText(), "DEC 28");
    EXPECT_DOUBLE_EQ(back.value()->timeSinceUNIXEpoch(), 1798100000.5);
    EXPECT_EQ(back.value()->sectionUniqueFeedName(), "us-politics");
    EXPECT_TRUE(back.value()->isLinked());
    EXPECT_TRUE(back.value()->articleChangedOnLatestFetch());

    auto earlier = core::KeyedArchiver::archivedData(std::make_shared<EarlierAlert>());
    ASSERT_TRUE(earlier);
    auto old = core::KeyedUnarchiver::unarchiveObject<HVQBreakingNewsAlert>(earlier.value());
    ASSERT_TRUE(old && old.value());
    EXPECT_EQ(old.value()->alertText(), "Quake hits the coast");
    EXPECT_EQ(old.value()->sectionUniqueFeedName(), "world");
    EXPECT_FALSE(old.value()->assetID());
}

TEST(BreakingNewsAlerts, AnAlertThatCannotBeServedCompletesAtOnceWithNoArticle)
{
    ui::testing::Harness harness;
    auto& manager = HVQBreakingNewsAlertManager::sharedManager();
    int fetches = 0;
    auto fetched = std::make_shared<HVQArticle>();
    manager.setLatestArticleFetch([&](auto const&, auto done) {
        ++fetches;
        done(fetched);
    });
    auto valid = [] {
        auto alert = std::make_shared<HVQBreakingNewsAlert>("", "");
        alert->setAlertText("Quake hits the coast");
        alert->setPublishedDateText("DEC 27");
        alert->setTimeSinceUNIXEpoch(1798000000);
        alert->setAssetID(101);
        return alert;
    };
    // Kept from an earlier archive without its asset id, or missing a field.
    auto noAsset = valid();
    noAsset->setAssetID(std::nullopt);
    auto noText = valid();
    noText->setAlertText("");
    auto noTime = valid();
    noTime->setTimeSinceUNIXEpoch(0);
    for (auto const& alert : { noAsset, noText, noTime, std::shared_ptr<HVQBreakingNewsAlert>() }) {
        int completions = 0;
        std::shared_ptr<HVQArticle> answer = fetched;
        manager.fetchLatestArticleForBreakingNewsAlert(alert, [&](auto const& a) {
            ++completions;
            answer = a;
        });
        EXPECT_EQ(completions, 1);
        EXPECT_FALSE(answer);
    }
    EXPECT_EQ(fetches, 0);

    auto served = valid();
    std::shared_ptr<HVQArticle> answer;
    manager.fetchLatestArticleForBreakingNewsAlert(served, [&](auto const& a) { answer = a; });
    EXPECT_EQ(fetches, 1);
    EXPECT_EQ(answer, fetched);
    EXPECT_EQ(served->article(), fetched);
    HVQBreakingNewsAlertManager::resetForTesting();
}
