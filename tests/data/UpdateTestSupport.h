/*
 * Supplies the fixture for tests that run a whole feed update against a local content server.
 * SetUp installs hooks and notification observers that write what the update reports into one
 * shared recorder, under its mutex because reports can come on any thread. A test usually calls
 * startBackend() to point the development feed at the server, then updateAndWait(), and then
 * compares the recorded statuses, notifications and requested feeds. The callbacks hold a plain
 * pointer to the recorder, so they must not run once the fixture is gone.
 */
#pragma once

#include "DataTestSupport.h"
#include "parsing/ParsingTestSupport.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQFeatureFlagManager.h"
#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "parsing/HVQNewsFeedRequestSerializer.h"
#include "parsing/HVQParsingHooks.h"

#include "platform/core/Clock.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/URLSession.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hvq::testing {

// What the update told the application delegate and the subsystems above
// the store, and the notifications it posted, in order.
struct UpdateRecorder {
    // Guards the vectors, the counters, holdToday and mediaToKeep. The two atomics are read by
    // their hooks without it.
    std::mutex mutex;
    std::vector<int> statuses;
    std::vector<std::string> parsed;
    std::vector<std::string> notifications;
    std::vector<core::Dictionary> cleaned;
    // Filled only while holdToday is set. The hook does not call a completion it has put here, so
    // a test that holds writes has to run them itself.
    std::vector<std::function<void()>> heldToday;
    int readingListUpdates = 0;
    int todayWrites = 0;
    bool holdToday = false;
    std::atomic<bool> loggedIn { false };
    std::atomic<HVQApplicationState> state { HVQApplicationState::Active };
    core::Dictionary mediaToKeep;

    // Returns a copy, so that the caller can inspect it without holding the lock while more
    // statuses arrive.
    std::vector<int> statusesSoFar()
    {
        std::lock_guard lock(mutex);
        return statuses;
    }
    std::size_t statusCount()
    {
        std::lock_guard lock(mutex);
        return statuses.size();
    }
};

class UpdateTestBase : public DataManagerTestBase {
protected:
    void SetUp() override
    {
        DataManagerTestBase::SetUp();
        core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9));
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
        HVQDefaults::setCurrentEdition(HVQDefaults::EditionUS);
        // Every hook and observer below captures this pointer by value; it stays valid because the
        // recorder is a member of the fixture.
        auto* r = &recorder;
        HVQDataHooks::install([r](HVQDataHooks& hooks) {
            hooks.runBackgroundFetchCompletionHandlerIfReady = [r](int status) {
                {
                    // The inner scope releases the mutex before the wake-up, since the condition
                    // the run loop checks again takes the same mutex in statusCount().
                    std::lock_guard lock(r->mutex);
                    r->statuses.push_back(status);
                }
                // The status may come on any thread; the waiting run loop looks again.
                core::RunLoop::main().wake();
            };
            hooks.sectionWasParsed = [r](std::shared_ptr<HVQSection> const& section) {
                std::lock_guard lock(r->mutex);
                r->parsed.push_back(section->uniqueFeedName());
            };
            hooks.applicationState = [r] { return r->state.load(); };
            hooks.isUserLoggedIn = [r] { return r->loggedIn.load(); };
            hooks.updateReadingList = [r] {
                std::lock_guard lock(r->mutex);
                ++r->readingListUpdates;
            };
            hooks.writeSections = [r](HVQDataHooks::Sections const&, std::function<void()> completion) {
                {
                    std::lock_guard lock(r->mutex);
                    ++r->todayWrites;
                    // The return skips the call below, so a held write looks unfinished to the
                    // update until a test runs the stored completion.
                    if (r->holdToday) {
                        r->heldToday.push_back(std::move(completion));
                        return;
                    }
                }
                // Runs with the mutex released. A completion that led straight to another hook
                // would otherwise lock the same std::mutex twice on one thread.
                if (completion)
                    completion();
            };
            hooks.mediaToKeep = [r] {
                std::lock_guard lock(r->mutex);
                return r->mediaToKeep;
            };
            hooks.cleanAssetsWithDictOfAssetsToKeep = [r](core::Dictionary const& keep) {
                std::lock_guard lock(r->mutex);
                r->cleaned.push_back(keep);
            };
        });
        for (auto name : { HVQSectionsStartedUpdateNotification, HVQSectionUpdateDidFailNotification,
                 HVQDataManagerSectionWasRemovedNotification, HVQSectionDownloadStartedNotification,
                 HVQSectionsDidFinishLatestFeedUpdateNotification, HVQSectionDownloadedNotification,
                 HVQSectionUpdatedNotification, HVQDataManagerSectionsDidFinishDownloadingNotification,
                 HVQSectionsDidFinishLoadingNotification }) {
            // All the names feed one list, so a test can check the order between different
            // notifications and not just how often each came.
            m_observers.push_back(core::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [r](core::Notification const& notification) {
                    std::lock_guard lock(r->mutex);
                    r->notifications.push_back(describe(notification));
                }));
        }
    }

    void TearDown() override
    {
        // The base class winds down first, while the observers and the server still exist. The
        // server is stopped only after the network client and the URL session are reset, and it is
        // null in a test that did not call startBackend().
        DataManagerTestBase::TearDown();
        m_observers.clear();
        HVQNetworkClient::resetForTesting();
        net::URLSession::resetForTesting();
        if (backend)
            backend->stop();
        parsingtest::resetSettingsForTesting();
        HVQNewsFeedRequestSerializer::setTimeoutIntervalForTesting(std::nullopt);
        HVQNetworkActivityIndicator::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    // "name", "name:feed" for a section or a removal, "name:done/total" for progress.
    static std::string describe(core::Notification const& notification)
    {
        // The three checks are independent and each appends only when its payload or key is there,
        // so a notification with none of them is recorded as its bare name. Progress of 3 out of
        // 10 adds ":3/10".
        std::string text = notification.name;
        if (auto section = notification.payloadAs<HVQSection>())
            text += ":" + section->uniqueFeedName();
        if (auto progress = notification.payloadAs<HVQDownloadProgress>())
            text += ":" + std::to_string(progress->completedUnitCount) + "/" + std::to_string(progress->totalUnitCount);
        if (auto const* name = notification.userInfo[HVQDataManagerSectionNameKey].asString())
            text += ":" + *name;
        return text;
    }

    // The demo content service, with the development feed pointed at it.
    void startBackend(demo::Backend::Options options = {})
    {
        // Replaces any logger the caller passed in, and the cookie settings below override the
        // caller's as well.
        options.requestLogger = [](demo::RequestRecord const&) {};
        options.cdnCookieSecret = "update-test-secret";
        options.requireCDNCookie = true;
        // The server demands the CDN cookie, so client and server need the same secret. It is read
        // here because options is moved from on the next line.
        HVQNetworkSettings::setCDNCookieSecret(options.cdnCookieSecret);
        backend = std::make_unique<demo::Backend>(std::move(options));
        // Port 0 lets the system choose a free port, and baseURL() is used below to pass the
        // address on. A failed ASSERT leaves only this helper; the calling test goes on.
        auto port = backend->start(0);
        ASSERT_TRUE(port.ok()) << port.error().localizedDescription();
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
    }

    // Starts an update of all sections and waits for its status.
    int updateAndWait()
    {
        // Counting first keeps the statuses of earlier updates from ending the wait. With two
        // already recorded, the wait is for a third, and statuses[2] is returned.
        auto before = recorder.statusCount();
        store()->updateAllSections();
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() > before; }, 600, 120))
            << "the update reported no status";
        // Draining before the recount gives a second, late status time to arrive, so that an
        // update which ends twice is caught. If no status came, the result is -1.
        drain();
        auto statuses = recorder.statusesSoFar();
        EXPECT_EQ(statuses.size(), before + 1) << "an update must end exactly once";
        return statuses.size() > before ? statuses[before] : -1;
    }

    // Lets queued parsing, archive writes and main-queue posts run. Unlike
    // drain() it does not wait out requests still in flight (a held one).
    static void flushWrites()
    {
        // Work on the write queue can post to the main queue and the other way round. Each round
        // empties first one and then the other, and three rounds follow such a chain over several
        // steps.
        for (int round = 0; round < 3; ++round) {
            HVQQueueManager::feedsWriteQueue()->sync([] {});
            core::RunLoop::main().runUntil([] { return !core::RunLoop::main().hasPendingWork(); });
        }
    }

    // Feed names the server was asked for (section list and locator aside).
    std::vector<std::string> requestedFeeds() const
    {
        std::vector<std::string> names;
        // Reads the server's own record of requests, so startBackend() must have run before.
        for (auto const& record : backend->requests()) {
            auto const& path = record.path;
            if (!path.ends_with(".json") || path.ends_with("latestfeed.json"))
                continue;
            auto slash = path.rfind('/');
            // The 5 is the length of ".json". For "/a/world.json" the size is 13 and the slash is
            // at 2, so 13 - 2 - 1 - 5 = 5 characters are taken from position 3: "world".
            names.push_back(path.substr(slash + 1, path.size() - slash - 1 - 5));
        }
        return names;
    }

    std::vector<std::string> notificationsSoFar()
    {
        std::lock_guard lock(recorder.mutex);
        return recorder.notifications;
    }

    // Every named section is in the store and its archive reads back with content.
    void expectStoredAndReadable(std::vector<std::string> const& names)
    {
        for (auto const& name : names) {
            SCOPED_TRACE(name);
            auto loaded = store()->sectionByFeedName(name);
            // Ends the whole check at the first missing section, because the lines below
            // dereference it. Missing content is only noted, and the loop goes on.
            ASSERT_TRUE(loaded);
            EXPECT_TRUE(loaded->hasContent());
            // Reads the archive file directly and not through the store, so a section that never
            // reached the disk fails here.
            auto archived = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(
                HVQDataManager::archivePathForFeedName(name));
            ASSERT_TRUE(archived.ok()) << archived.error().localizedDescription();
            ASSERT_TRUE(*archived);
            EXPECT_TRUE((*archived)->hasContent());
        }
    }

    UpdateRecorder recorder;
    std::unique_ptr<demo::Backend> backend;

private:
    // Declared after the recorder and so destroyed before it.
    std::vector<core::ObserverToken> m_observers;
};

}
