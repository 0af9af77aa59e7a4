/*
 * Gives each test a fresh store, builds the sections and files it loads, and records what it
 * reports back. SetUp resets shared state that outlives a store, then installs hooks that point
 * into the fixture; TearDown drains the queues before it resets the store and those hooks. A
 * launch test writes its hash list and archives first, calls launch(), then reads the events of
 * the consumer it gets back. The recorders lock a mutex because callbacks may come from queue
 * threads as well as the main one.
 */
#pragma once

#include "data/HVQAssetsCleaner.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQDataModelHooks.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PropertyList.h"
#include "platform/core/RunLoop.h"

#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace hvq::testing {

// What the store told its consumer and the notification centre, in order,
// with whether each arrived on the main thread.
class RecordingConsumer : public iDataConsumerDelegate {
public:
    RecordingConsumer()
    {
        m_loaded = core::NotificationCenter::defaultCenter().addObserver(
            HVQSectionLoadedNotification, nullptr, [this](core::Notification const& notification) {
                auto section = notification.payloadAs<HVQSection>();
                record("loaded:" + (section ? section->uniqueFeedName() : std::string("nil")));
            });
    }
    void sectionsUpdated() override { record("sectionsUpdated"); }
    void dataManagerDidLoadSections() override
    {
        record("didLoad");
        // Set after the event is recorded, so once launch() sees the flag, "didLoad" is already in
        // the list.
        didLoad = true;
    }

    std::vector<std::string> events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }
    bool allOnMainThread() const
    {
        std::lock_guard lock(m_mutex);
        return m_allOnMain;
    }
    bool didLoad = false;

private:
    void record(std::string event)
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
        // Judged on the calling thread and latched: one event off the main thread keeps this false
        // from then on.
        m_allOnMain = m_allOnMain && core::RunLoop::isMainThread();
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
    bool m_allOnMain = true;
    // Declared last, so destroyed first: its callback uses the mutex and the list above.
    core::ObserverToken m_loaded;
};

// Hooks of the later subsystems that record what the store asked of them.
struct RecordedHooks {
    std::mutex mutex;
    int updateAllSections = 0;
    std::vector<std::pair<std::string, core::Value>> systemEvents;

    void install()
    {
        // The hooks capture this, so they must be reset before the struct goes; TearDown does
        // that. A request for a full update is only counted here and starts no download.
        HVQDataHooks::install([this](HVQDataHooks& hooks) {
            hooks.updateAllSections = [this] {
                std::lock_guard lock(mutex);
                ++updateAllSections;
            };
            hooks.logSystemEvent = [this](std::string const& event, core::Value const& parameters) {
                std::lock_guard lock(mutex);
                systemEvents.emplace_back(event, parameters);
            };
        });
    }
};

class DataManagerTestBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The cleaner outlives a store: a fresh one has not heard of any launch load.
        HVQAssetsCleaner::resetForTesting();
        registerModelArchiveClasses();
        // The model asks the store and the image files as in the app.
        installDataModelHooks();
        setPad(true);
        HVQModelHooks::install([&](HVQModelHooks& model) {
            model.currentEdition = [] { return static_cast<int>(HVQDefaults::currentEdition()); };
        });
        hooks.install();
    }
    void TearDown() override
    {
        // Comes first, while the store and the hooks are still in place, so that queued blocks do
        // not run against state already reset.
        drain();
        HVQDataManager::resetForTesting();
        HVQAssetsCleaner::resetForTesting();
        HVQDataHooks::resetForTesting();
        HVQModelHooks::resetForTesting();
        core::KeyedUnarchiver::resetForTesting();
        core::setAtomicWriteHookForTesting(nullptr);
    }

    static void setPad(bool pad)
    {
        HVQModelHooks::install([&](HVQModelHooks& model) {
            // pad is captured by value because the hooks outlive this call. Both answers are set
            // together, so they stay opposites when a test switches.
            model.isPadUserInterface = [pad] { return pad; };
            model.isPhoneUserInterface = [pad] { return !pad; };
        });
    }

    // Lets every queued load, save and main-queue block run.
    static void drain()
    {
        // One round is not enough, since a block may queue more work elsewhere. A save posted by a
        // main-queue block in round one is awaited in round two, and what it posts back to the
        // main queue runs in that same round.
        for (int round = 0; round < 3; ++round) {
            HVQQueueManager::feedsReadQueue()->sync([] {});
            HVQQueueManager::feedsWriteQueue()->sync([] {});
            core::RunLoop::main().runUntilIdle();
        }
    }

    static std::shared_ptr<HVQDataManager> store() { return HVQDataManager::sharedDataManager(); }

    // A store whose launch found nothing on disk, with its local sections made.
    std::shared_ptr<HVQDataManager> emptyStore()
    {
        auto manager = store();
        // EXPECT, not ASSERT: a failing ASSERT returns without a value, which does not compile in
        // a function that returns one.
        EXPECT_FALSE(manager->loadLocalFiles());
        drain();
        return manager;
    }

    static core::Value info(std::string const& name, std::int64_t rank, bool selected, bool top = false)
    {
        core::Dictionary dictionary;
        dictionary.set("uniqueFeedName", core::Value(name));
        dictionary.set("title", core::Value("Title of " + name));
        // Same form as the unique ID in makeSection, so both give "hash-us" for "us" and the list
        // agrees with the archive. The titles differ, "Title of us" against "Archived us", which
        // shows where a loaded title came from.
        dictionary.set("hash", core::Value("hash-" + name));
        dictionary.set("rank", core::Value(static_cast<long long>(rank)));
        dictionary.set("userSelected", core::Value(selected));
        dictionary.set("inTopSections", core::Value(top));
        return core::Value(std::move(dictionary));
    }

    static void writeHashList(std::vector<core::Value> const& infos)
    {
        core::Dictionary list;
        // Entries are keyed by their own feed name, so each needs a string uniqueFeedName, as
        // info() provides.
        for (auto const& entry : infos)
            list.set(*entry["uniqueFeedName"].asString(), entry);
        auto bytes = core::PropertyList::write(core::Value(std::move(list)), core::PropertyListFormat::Xml);
        // A failed ASSERT leaves only this helper; the calling test runs on, already marked as
        // failed.
        ASSERT_TRUE(bytes.ok());
        ASSERT_TRUE(core::writeFileAtomically(HVQDataManager::sectionHashListPath(), *bytes).ok());
    }

    static std::shared_ptr<HVQSection> makeSection(std::string const& name, int articleCount, std::int64_t rank = 1)
    {
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName(name);
        section->setTitle("Archived " + name);
        section->setCurrentUniqueID("hash-" + name);
        section->setHvqRank(rank);
        // Counts from 0: makeSection("alpha", 2) holds alpha/0.html and alpha/1.html with ranks 0
        // and 1, and a count of 0 gives a section without articles.
        for (int index = 0; index < articleCount; ++index) {
            auto article = std::make_shared<HVQArticle>();
            article->setUrl("https://news.example/" + name + "/" + std::to_string(index) + ".html");
            article->setHeadline("Headline " + std::to_string(index) + " of " + name);
            article->setSummary("A summary long enough to be a summary of article " + std::to_string(index));
            article->setRank(index);
            section->addArticle(article);
        }
        return section;
    }

    static void writeArchive(std::shared_ptr<HVQSection> const& section)
    {
        auto path = HVQDataManager::archivePathForFeedName(section->uniqueFeedName());
        auto folder = path.substr(0, path.rfind('/'));
        ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
        ASSERT_TRUE(core::KeyedArchiver::archiveRootObject(section, path).ok());
    }

    // Stores the bytes unchanged, so a test can plant a file that is not a valid archive.
    static void writeBytes(std::string const& path, std::string const& bytes)
    {
        auto folder = path.substr(0, path.rfind('/'));
        ASSERT_TRUE(core::FileManager::defaultManager().createDirectory(folder, true).ok());
        ASSERT_TRUE(core::writeFileAtomically(path, bytes).ok());
    }

    static bool exists(std::string const& path) { return core::FileManager::defaultManager().fileExists(path); }

    std::shared_ptr<RecordingConsumer> launch()
    {
        auto consumer = std::make_shared<RecordingConsumer>();
        auto manager = store();
        // The consumer is connected before loading starts, so early events are not lost.
        manager->setConsumerDelegate(consumer);
        manager->loadSections();
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return consumer->didLoad; }));
        drain();
        return consumer;
    }

    // Built with the fixture, so in place before SetUp, and destroyed only after TearDown has
    // drained pending saves.
    TempContainer container;
    RecordedHooks hooks;
};

}
