/*
 * Tests saving on one device: what a toggle changes in memory, which key identifies an article,
 * what is on disk afterwards and what the reader is shown. The manager works on a saved section
 * owned by the data manager and keeps its pending URLs in the user defaults, so a save has two
 * places to survive in. Tests play a relaunch by resetting the shared managers and loading again,
 * and one test really kills a child process. The local files have to be loaded before the manager
 * is used for saving.
 */
#include "saved/HVQRecentlyViewedSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"

#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"

#include "foundation/HVQAlertView.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/Alerts.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Harness.h"

#include "platform/core/Container.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <optional>

namespace {

class SavedArticlesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerModelArchiveClasses();
        // An empty container: no archives, only the local sections.
        // The load sets up the saved and recently viewed sections on its queue.
        HVQDataManager::sharedDataManager()->loadLocalFiles();
        // Waits until the load has run, as the saved section does not exist before that.
        HVQQueueManager::feedsReadQueue()->sync([] {});
    }
    // The manager is reset before the data manager because it works on a section that the data
    // manager holds.
    void TearDown() override
    {
        HVQSavedArticleManager::resetForTesting();
        HVQSavedArticleHooks::resetForTesting();
        HVQDataManager::resetForTesting();
    }
    // Saving on the device alone, without an account.
    static void saveWithoutSync()
    {
        // Without this toggle, a save with nobody logged in asks for a log-in first and stores
        // nothing, as ReaderWhoCannotSaveLogsInFirst shows.
        HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
    }
    static std::shared_ptr<HVQArticle> article(std::string url)
    {
        auto a = std::make_shared<HVQArticle>();
        a->setUrl(std::move(url));
        return a;
    }
    ui::testing::Harness harness;
};

}

TEST_F(SavedArticlesTest, ToggleSavesAndRemovesACopyAndRemembersWhatIsPending)
{
    saveWithoutSync();
    auto& manager = HVQSavedArticleManager::sharedManager();
    ASSERT_TRUE(manager.savedSection());
    auto story = article("http://127.0.0.1/Story.html");
    story->setUniqueFeedName("world");
    std::vector<bool> done;
    manager.toggleSavedArticle(story, nullptr, false, [&](bool ok) { done.push_back(ok); });
    // Asked with a new object, so the answer comes from the URL and not from the object that was
    // saved.
    EXPECT_TRUE(manager.articleIsSaved(*article("http://127.0.0.1/Story.html")));
    // The saved section holds a copy; the original keeps its own section.
    EXPECT_EQ(story->uniqueFeedName(), "world");
    ASSERT_EQ(manager.savedSection()->articles().size(), 1u);
    // Different objects: later changes to the saved article must not reach the one the caller
    // holds.
    EXPECT_NE(manager.savedSection()->articles().front(), story);
    EXPECT_GT(manager.savedSection()->articles().front()->savedDateInteger(), 0);
    EXPECT_EQ(manager.pendingSavedArticleURLSet(), (std::set<std::string> { story->url() }));
    EXPECT_FALSE(manager.savedArticleNewCount()) << "only saves confirmed in the background count";
    // The same call on a saved article removes it.
    manager.toggleSavedArticle(story, nullptr, true, [&](bool ok) { done.push_back(ok); });
    EXPECT_FALSE(manager.articleIsSaved(*story));
    // No run loop is turned before this check, so without sync both completions have run by the
    // time the toggles return.
    EXPECT_EQ(done, (std::vector<bool> { true, true }));
    // The removal also withdraws the pending save, so nothing is left to send for an article that
    // is no longer saved.
    EXPECT_TRUE(manager.pendingSavedArticleURLSet().empty());
    EXPECT_TRUE(manager.pendingArchivedArticleURLSet().empty()) << "without sync an un-save is not remembered";

    // Pending changes survive in the defaults.
    manager.addBreakingNewsAlertToPendingSavedSet("http://127.0.0.1/alert.html");
    manager.persistSavedInformation();
    // The next sharedManager() builds a new manager, which can know the alert from the stored
    // defaults alone.
    HVQSavedArticleManager::resetForTesting();
    EXPECT_EQ(HVQSavedArticleManager::sharedManager().pendingSavedBreakingNewsAlertSet(),
        (std::set<std::string> { "http://127.0.0.1/alert.html" }));
    HVQSavedArticleManager::sharedManager().persistSavedSection();
    EXPECT_FALSE(HVQSavedArticleManager::sharedManager().hasChanges());
    // The new manager replays the pending alert with a fetch: let it end
    // before the process does, or its delivery meets the statics going away.
    core::RunLoop::main().runUntilIdle();
}

TEST_F(SavedArticlesTest, OneKeyForSetsLookUpsAndRemovals)
{
    saveWithoutSync();
    auto& manager = HVQSavedArticleManager::sharedManager();
    auto story = article("http://127.0.0.1/story.html?ref=front");
    story->setCanonicalURLString("http://127.0.0.1/story.html");
    manager.toggleSavedArticle(story, nullptr, false);
    // The pending set holds the canonical URL, not the address with ?ref=front. Look-ups and the
    // persisted URLs below have to use that same key.
    EXPECT_EQ(manager.pendingSavedArticleURLSet(), (std::set<std::string> { "http://127.0.0.1/story.html" }));
    EXPECT_TRUE(manager.articleURLIsSaved("http://127.0.0.1/story.html"));
    EXPECT_EQ(manager.persistedArticleURLs(), (std::set<std::string> { "http://127.0.0.1/story.html" }));
    // The same story reached under another address is the same saved article.
    auto again = article("http://127.0.0.1/story.html?ref=search");
    again->setCanonicalURLString("http://127.0.0.1/story.html");
    EXPECT_TRUE(manager.articleIsSaved(*again));
    // This object has another address but the same canonical URL. If the key were the plain
    // address, the toggle would find nothing to remove and would save a second article.
    manager.toggleSavedArticle(again, nullptr, false);
    EXPECT_TRUE(manager.savedArticles().empty()) << "the removal found it by the same key";
}

TEST_F(SavedArticlesTest, ReaderWhoCannotSaveLogsInFirst)
{
    int loginAsked = 0;
    // saveWithoutSync() is not called here, so the toggle goes to the log-in hook. The hook
    // answers 0 straight away, as a reader who cancels.
    HVQSavedArticleHooks::install([&](HVQSavedArticleHooks& hooks) {
        hooks.presentLoginWithDismissCompletion = [&](std::function<void(int)> done) {
            ++loginAsked;
            done(0);
        };
    });
    std::optional<bool> result;
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(
        article("http://127.0.0.1/a"), nullptr, false, [&](bool ok) { result = ok; });
    EXPECT_EQ(loginAsked, 1);
    // This tests that the optional is empty, meaning the completion did not run. A completion
    // called with false would fail here.
    EXPECT_FALSE(result) << "a cancelled log-in runs no completion";
    EXPECT_FALSE(HVQSavedArticleManager::sharedManager().articleIsSaved(*article("http://127.0.0.1/a")));

    auto button = core::make<HVQSavedForLaterBarButtonItem>(false, ui::BarButtonItem::Action {});
    // The button's state is its own: toggling it saves no article and needs no action.
    button->toggleButtonState();
    EXPECT_TRUE(button->isSaved());

    std::shared_ptr<HVQArticle const> changed;
    auto token = core::NotificationCenter::defaultCenter().addObserver(HVQReloadRecentlyViewedSectionNotification,
        nullptr, [&](core::Notification const& n) { changed = n.payloadAs<HVQArticle>(); });
    auto read = article("http://127.0.0.1/read");
    HVQRecentlyViewedSection::postReloadForArticle(read);
    harness.runUntil([&] { return changed != nullptr; });
    // The payload is the very object that was posted, not a copy.
    EXPECT_EQ(changed, read);
}

// What a kill -9 right after a save would leave: the save is on disk when
// it returns, in the settings file and in the saved section's archive.
TEST_F(SavedArticlesTest, ASaveIsOnDiskWhenItReturns)
{
    saveWithoutSync();
    auto story = article("http://127.0.0.1/kept.html");
    story->setHeadline("Kept");
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(story, nullptr, false);

    // The file is read directly, because the defaults object could answer from memory even if
    // nothing had been written.
    auto file = core::readFile(core::UserDefaults::standard().filePath());
    ASSERT_TRUE(file.ok());
    auto settings = core::PropertyList::read(*file);
    ASSERT_TRUE(settings.ok());
    auto const* data = (*settings)[HVQDefaultsReadingListPendingSet].asData();
    ASSERT_TRUE(data) << "the pending set is in the file";
    // The set is stored as archived bytes. The URL's characters stand in them unchanged, so a
    // plain search finds the name without decoding the archive.
    EXPECT_NE(std::string(data->begin(), data->end()).find("kept.html"), std::string::npos);

    // A fresh store reads the saved section from its archive alone.
    HVQSavedArticleManager::resetForTesting();
    HVQDataManager::resetForTesting();
    HVQDataManager::sharedDataManager()->loadLocalFiles();
    // Only after this wait has the archive been read, and the section can be asked for.
    HVQQueueManager::feedsReadQueue()->sync([] {});
    auto saved = HVQDataManager::sharedDataManager()->sectionByFeedName(HVQSavedSectionFeedName);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->articles().size(), 1u);
    EXPECT_EQ(saved->articles().front()->headline(), "Kept");
}

TEST_F(SavedArticlesTest, DamagedPendingSetsStartEmpty)
{
    // A valid archive whose root is the number 7 where a set of strings is expected.
    core::KeyedArchiver numbers;
    numbers.encodeInt64(core::KeyedArchiver::rootKey, 7);
    auto notStrings = numbers.finishEncoding();
    ASSERT_TRUE(notStrings.ok());
    // The three values fail at different steps: the first is no data at all, the second is data
    // too short to be an archive, and the third decodes but has the wrong type. None may crash the
    // manager or leave entries behind.
    for (auto const& damaged : { core::Value("a string"), core::Value(core::Data { 'b', 'p', 'l', 'i', 's', 't' }),
             core::Value(core::Data(notStrings->begin(), notStrings->end())) }) {
        auto& defaults = core::UserDefaults::standard();
        for (auto key : { HVQDefaultsReadingListPendingSet, HVQDefaultsReadingListPendingBreakingNewsSet,
                 HVQDefaultsReadingListArchivedPendingSetV2 })
            defaults.set(key, damaged);
        // The sets are read when a manager is made, so a new one is needed to meet each damaged
        // value.
        HVQSavedArticleManager::resetForTesting();
        auto& manager = HVQSavedArticleManager::sharedManager();
        EXPECT_TRUE(manager.pendingSavedArticleURLSet().empty());
        EXPECT_TRUE(manager.pendingArchivedArticleURLSet().empty());
        EXPECT_TRUE(manager.pendingSavedBreakingNewsAlertSet().empty());
    }
}

// The first save made while the app is active explains where saved articles
// are, once; from then on a save or a removal is confirmed by a short notice.
TEST_F(SavedArticlesTest, TheFirstSaveIsExplainedOnceThenSavesAreConfirmed)
{
    saveWithoutSync();
    // The explanation needs the app on screen and active.
    ui::testing::AppDriver driver(std::make_shared<ui::ApplicationDelegate>());
    ASSERT_TRUE(driver.launch());
    harness.runUntilIdle();
    ASSERT_EQ(ui::Application::shared().applicationState(), ui::ApplicationState::Active);
    auto& manager = HVQSavedArticleManager::sharedManager();
    // Gives an empty string when no notice exists yet, so the texts can be compared without a null
    // check.
    auto hudText = [] {
        auto hud = HVQAlertView::sharedHUD();
        return hud ? hud->labelText() : std::string();
    };
    auto const hudBefore = hudText(); // the shared notice outlives a test run in the same process
    manager.toggleSavedArticle(article("http://127.0.0.1/first"), nullptr, true);
    harness.runUntilIdle();
    auto alert = ui::testing::Alerts::top();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle(), "Article Saved");
    EXPECT_NE(alert->alertMessage().find("Saved for Later section."), std::string::npos);
    EXPECT_EQ(hudText(), hudBefore) << "no notice beside the explanation";
    ASSERT_TRUE(harness.writePNG("first-save-explanation"));
    ASSERT_TRUE(ui::testing::Alerts::tap("OK"));
    harness.runUntilIdle();
    // This stored flag is what keeps the explanation from coming back, so the next save goes
    // straight to the short notice.
    EXPECT_TRUE(core::UserDefaults::standard().boolForKey(HVQSavedArticleManagerKeyViewedSavedIntroAlert));

    manager.toggleSavedArticle(article("http://127.0.0.1/second"), nullptr, true);
    harness.runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 0u);
    EXPECT_EQ(hudText(), "Article Saved");
    // A new object with the URL just saved, so this toggle is a removal and the notice has the
    // other text.
    manager.toggleSavedArticle(article("http://127.0.0.1/second"), nullptr, true);
    harness.runUntilIdle();
    EXPECT_EQ(hudText(), "Removed From Saved");
}

// A process killed with SIGKILL right after a save returns: the relaunch
// finds the article saved and still pending for the service. The child is
// this test binary started again (gtest's thread-safe death test), so it
// forks no threads; it shares the container through the environment.
namespace {

// Parent and child both use this name: when the variable is set, the process uses the folder it
// names instead of making its own.
constexpr char const* killTestHomeVariable = "HVQ_SAVED_KILL_TEST_HOME";

// Runs in the child alone and does the fixture's set-up itself, as the kill test has no fixture.
// It must not persist anything by hand after the toggle, or the test would no longer show that the
// save itself reached the disk.
void saveAndDie(std::string const& url)
{
    registerModelArchiveClasses();
    HVQDefaults::setFeedToggleForKey(HVQSavedSectionNetworkingDisabledKey, core::Value(true));
    HVQDataManager::sharedDataManager()->loadLocalFiles();
    HVQQueueManager::feedsReadQueue()->sync([] {});
    auto story = std::make_shared<HVQArticle>();
    story->setUrl(url);
    story->setHeadline("Saved, then killed");
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(story, nullptr, false);
    // SIGKILL cannot be caught, and no destructor or exit handler runs, so nothing held in memory
    // can still be written.
    raise(SIGKILL);
}

}

TEST(SavedArticlesKill, AKillRightAfterASaveLosesNothing)
{
    // Stays empty in the child. The parent alone makes the folder and removes it, so it is still
    // there when the parent reads what the child left.
    std::optional<hvq::testing::TempContainer> own;
    std::string home;
    if (char const* shared = std::getenv(killTestHomeVariable)) {
        home = shared;
    } else {
        own.emplace();
        home = own->home();
        // Set before the child starts, because a process gets its environment at launch.
        setenv(killTestHomeVariable, home.c_str(), 1);
    }
    // Defaults already open in this process belong to another home, so they are dropped before the
    // home is switched.
    core::UserDefaults::resetForTesting();
    core::Container::setHomeForTesting(home);
    (void)core::Container::home();
    std::string const url = "http://127.0.0.1/2026/12/27/world/killed.html";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test from the top, reaches this statement and dies in it. The parent
    // just checks the signal and carries on below.
    EXPECT_EXIT(saveAndDie(url), ::testing::KilledBySignal(SIGKILL), "");
    unsetenv(killTestHomeVariable);

    // The parent opened its defaults before the child wrote to them. Dropping them makes the
    // manager read the settings file again.
    core::UserDefaults::resetForTesting();
    registerModelArchiveClasses();
    HVQDataManager::sharedDataManager()->loadLocalFiles();
    HVQQueueManager::feedsReadQueue()->sync([] {});
    auto& manager = HVQSavedArticleManager::sharedManager();
    auto saved = manager.savedArticles();
    ASSERT_EQ(saved.size(), 1u) << "the saved section was on disk";
    EXPECT_EQ(saved.front()->headline(), "Saved, then killed");
    EXPECT_EQ(manager.pendingSavedArticleURLSet(), (std::set<std::string> { url })) << "and the pending set";
    HVQSavedArticleManager::resetForTesting();
    HVQDataManager::resetForTesting();
}

// A fetch asked for with nobody logged in ends at once, so it does not
// refuse every later one.
TEST_F(SavedArticlesTest, AFetchWithoutAReaderEndsAndLeavesRoomForTheNext)
{
    auto& manager = HVQSavedArticleManager::sharedManager();
    int began = 0, finished = 0;
    auto& center = core::NotificationCenter::defaultCenter();
    auto a = center.addObserver(HVQSavedSectionUpdateBeganNotification, nullptr, [&](auto const&) { ++began; });
    auto b = center.addObserver(HVQSavedSectionUpdateDidFinishNotification, nullptr, [&](auto const&) { ++finished; });
    manager.fetchReadingListFromCloud();
    // Already false when the call returns, with no run loop turned in between.
    EXPECT_FALSE(manager.isFetchingReadingLists());
    manager.fetchReadingListFromCloud();
    harness.runUntilIdle();
    // Had the first fetch been left open, the second would have been refused and both counts would
    // stay below 2.
    EXPECT_EQ(began, 2);
    EXPECT_EQ(finished, 2);
}
