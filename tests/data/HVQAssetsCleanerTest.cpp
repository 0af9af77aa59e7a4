/*
 * Checks which files a cleaning removes from the image folder, how exclusion lists protect files,
 * and how those lists are written to and read from their archive. A test fills a temporary
 * container, builds a cleaner through the fixture, and compares the folder or the archive with
 * what it expects. Cleanings run on the cleaner's own operation queue, so drain() has to come
 * before the folder is read. The application hooks are replaced by a Recorder, which logs events
 * and background tasks and can let their time run out at a chosen moment.
 */
#include "data/HVQAssetsCleaner.h"

#include "data/HVQDataHooks.h"
#include "data/HVQMediaLoader.h"
#include "foundation/FileManagerAdditions.h"
#include "foundation/StringAdditions.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"

#include "support/TempContainer.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

// The folder part repeats after 40 images but the photo number does not: index 41 gives
// ".../12/1/photo-41.jpg".
std::string imageURL(int index)
{
    return fmt::format("https://img.example/2026/12/{}/photo-{}.jpg", index % 40, index);
}
// Asks the media loader for the name, so the files written by the tests are called what the loader
// would call them.
std::string imageName(int index) { return HVQMediaLoader::fileNameForURLString(imageURL(index)); }

std::shared_ptr<HVQMultimedia> media(std::string URL)
{
    auto item = std::make_shared<HVQMultimedia>();
    item->setUrl(std::move(URL));
    return item;
}

// The names are the keys and the value is just true, so a name given twice counts once.
core::Dictionary keepSet(std::vector<std::string> const& names)
{
    core::Dictionary dictionary;
    for (auto const& name : names)
        dictionary.set(name, core::Value(true));
    return dictionary;
}

// "key:a,b;key2:c", in the cleaner's order.
std::string describe(HVQAssetsCleaner::ExclusionLists const& lists)
{
    // Keeps the order of the lists and of the names within them, so a changed order fails a
    // comparison too.
    std::string text;
    for (auto const& list : lists) {
        text += (text.empty() ? "" : ";") + list->key() + ":";
        for (std::size_t index = 0; index < list->excludedItems().size(); ++index)
            text += (index ? "," : "") + list->excludedItems()[index];
    }
    return text;
}

// Wraps bytes as data under the root key, the outer of the archive's two layers. The damaged
// archives below use it to get a correct outside around a wrong inside.
std::string outerArchive(std::string const& inner)
{
    core::KeyedArchiver archiver;
    archiver.encodeData(core::KeyedArchiver::rootKey, core::Data(inner.begin(), inner.end()));
    auto bytes = archiver.finishEncoding();
    EXPECT_TRUE(bytes.ok());
    return bytes ? *bytes : std::string();
}

// What the cleaner asked of the application and the activity log.
struct Recorder {
    // Guards the collections below, since the hooks may be called from the cleaner's queue as well
    // as from the test.
    std::mutex mutex;
    std::vector<std::pair<std::string, core::Value>> events;
    std::vector<std::string> begunTasks;
    // Expiry functions stay here after their task has ended, so expireAll() may call one late or
    // more than once.
    std::vector<std::function<void()>> expirations;
    std::vector<std::uint64_t> endedTasks;
    // Makes the begin hook call the expiry before it returns, when the caller does not have the
    // task's identifier yet.
    bool expireWhileBeginning = false;

    // The hooks hold a pointer to this Recorder, so they must be reset before it goes away; the
    // fixture's destructor does so.
    void install()
    {
        HVQDataHooks::install([this](HVQDataHooks& hooks) {
            hooks.logSystemEvent = [this](std::string const& event, core::Value const& parameters) {
                std::lock_guard lock(mutex);
                events.emplace_back(event, parameters);
            };
            hooks.beginBackgroundTask = [this](std::string const& name, std::function<void()> expiry) {
                std::uint64_t identifier = 0;
                {
                    std::lock_guard lock(mutex);
                    begunTasks.push_back(name);
                    expirations.push_back(expiry);
                    // Derived from the number of tasks begun: the first is 101, and it is 101
                    // again after begunTasks has been cleared.
                    identifier = begunTasks.size() + 100;
                }
                // Called after the lock's scope has closed. The expiry may end the task, and the
                // end hook takes the same mutex.
                if (expireWhileBeginning)
                    expiry();
                return identifier;
            };
            hooks.endBackgroundTask = [this](std::uint64_t identifier) {
                std::lock_guard lock(mutex);
                endedTasks.push_back(identifier);
            };
        });
    }
    void expireAll()
    {
        // The functions are copied under the lock and called without it, because they may reach
        // the end hook, which locks again.
        std::vector<std::function<void()>> pending;
        {
            std::lock_guard lock(mutex);
            pending = expirations;
        }
        for (auto const& expiry : pending)
            expiry();
    }
};

// The fixture holds the container, the recorder and the current cleaner. The container and
// recorder are declared before the cleaner and therefore destroyed after it.
class HVQAssetsCleanerTest : public ::testing::Test {
protected:
    HVQAssetsCleanerTest()
    {
        resetAssetsDirectoryURLForTesting();
        recorder.install();
    }
    ~HVQAssetsCleanerTest() override
    {
        // Main queue work goes first because a waiting cleaning request uses the cleaner and may
        // add operations to its queue, which drain() then waits for. The hooks and settings are
        // reset after that.
        core::RunLoop::main().runUntilIdle();
        // Null in a test that works with the shared instance and never calls makeCleaner().
        if (cleaner)
            drain();
        HVQAssetsCleaner::resetForTesting();
        HVQDataHooks::resetForTesting();
        core::setAtomicWriteHookForTesting({});
        resetAssetsDirectoryURLForTesting();
    }

    // A cleaner whose sections have loaded and whose cleaning requests clean
    // against `requestKeepSet`.
    std::shared_ptr<HVQAssetsCleaner> makeCleaner(bool loaded = true)
    {
        cleaner = std::make_shared<HVQAssetsCleaner>();
        // The handler is set before sectionsDidLoad(), which may ask for a cleaning at once. It
        // reaches the cleaner through the fixture, so the cleaner does not hold a shared pointer
        // to itself.
        cleaner->setCleaningRequestHandler([this] {
            cleaner->cleanAssetsWithDictOfAssetsToKeep(requestKeepSet);
            // Counted after the cleaning has been handed over, so whoever sees the new count can
            // drain the queue and find that cleaning done.
            ++cleaningRequests;
        });
        if (loaded)
            cleaner->sectionsDidLoad();
        return cleaner;
    }
    void drain() { cleaner->exclusionOperationQueue()->waitUntilAllOperationsAreFinished(); }
    // The count is a total since the last reset and not the number of new requests. With 0 there
    // is no request to wait for, and the queue is just drained.
    void waitForCleaningRequests(int count)
    {
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return cleaningRequests.load() >= count; }));
        drain();
    }

    static std::string folder() { return assetsDirectoryURL().path(); }
    static void writeFiles(std::string const& where, std::vector<std::string> const& names)
    {
        std::filesystem::create_directories(where);
        for (auto const& name : names)
            std::ofstream(where + "/" + name) << "image bytes of " << name;
    }
    static void writeAssets(std::vector<std::string> const& names) { writeFiles(folder(), names); }
    // A missing folder gives the same empty set as an empty one; where the difference matters, a
    // test has to check for the folder as well.
    static Names remaining()
    {
        auto names = core::FileManager::defaultManager().contentsOfDirectory(folder());
        return names ? Names(names->begin(), names->end()) : Names();
    }
    static std::vector<std::string> imageNames(int count)
    {
        std::vector<std::string> names;
        for (int index = 0; index < count; ++index)
            names.push_back(imageName(index));
        return names;
    }
    // Opens the archive layer by layer: the file, the data under its root key, then the array of
    // lists within that data. Each step that fails returns its own word, so a failed comparison
    // shows how far the reading came.
    static std::string persistedLists()
    {
        auto bytes = core::readFile(HVQAssetsCleaner::exclusionListFilePath());
        if (!bytes)
            return "missing";
        auto outer = core::KeyedUnarchiver::make(*bytes);
        if (!outer)
            return "unreadable";
        auto data = (*outer)->decodeData(core::KeyedArchiver::rootKey);
        if (!data)
            return "no data";
        // The view points into data without copying, so data has to stay alive through the call.
        auto lists = core::KeyedUnarchiver::unarchiveObjects<HVQExclusionList>(
            std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
        return lists ? describe({ lists->begin(), lists->end() }) : "no array";
    }

    hvq::testing::TempContainer container;
    Recorder recorder;
    std::shared_ptr<HVQAssetsCleaner> cleaner;
    // What the handler keeps when the cleaner asks for a cleaning. It starts out empty, so a test
    // that expects a request sets it first.
    core::Dictionary requestKeepSet;
    std::atomic<int> cleaningRequests { 0 };
};

// Names files through the keep set, through two lists, through several of these at once or through
// none, and expects exactly the named ones to stay.
TEST_F(HVQAssetsCleanerTest, KeepsExactlyWhatTheKeepSetAndTheListsName)
{
    constexpr int fileCount = 3000;
    auto names = imageNames(fileCount);
    // A URL too long for a file name is stored shortened by the media loader.
    std::string longURL = "https://img.example/" + std::string(300, 'x') + ".jpg";
    ASSERT_TRUE(HVQMediaLoader(nullptr)
                    .saveDataToFileWithAssetFilename("bytes", HVQMediaLoader::fileNameForURLString(longURL))
                    .ok());
    names.push_back(HVQMediaLoader::fileNameForURLString(longURL));
    // No list or keep set names this file, and its ending alone must not save it.
    names.push_back("stray.tmp");
    writeAssets(names);

    makeCleaner();
    // The keep set has the name that hvqFilename() gives for the long URL, while the folder has
    // the loader's name for it. The cleaner has to match the two.
    std::vector<std::string> kept = { hvqFilename(longURL) };
    Names expected = { HVQMediaLoader::fileNameForURLString(longURL) };
    // Multiples of 3 are in the keep set, multiples of 5 and 7 in one list each. Image 0 is in all
    // three, 15 in the keep set and one list, and 1, 2 and 4 in none, so they go.
    for (int index = 0; index < fileCount; ++index) {
        if (index % 3 == 0)
            kept.push_back(imageName(index));
        if (index % 5 == 0)
            cleaner->addMultimediaToExclusionList(*media(imageURL(index)), "HVQTodaySectionsWriter");
        if (index % 7 == 0)
            cleaner->addMultimediaToExclusionList(*media(imageURL(index)), "HVQNotificationList");
        if (index % 3 == 0 || index % 5 == 0 || index % 7 == 0)
            expected.insert(imageName(index));
    }
    cleaner->cleanAssetsWithDictOfAssetsToKeep(keepSet(kept));
    drain();

    EXPECT_EQ(remaining(), expected);
    // 35 is a multiple of 5 and 7 and so is in both lists. 3 is kept by the keep set alone, which
    // must not show up in the lists.
    EXPECT_TRUE(cleaner->fileNameExistsInExclusionList(imageName(35)));
    EXPECT_FALSE(cleaner->fileNameExistsInExclusionList(imageName(3)));
    EXPECT_EQ(cleaner->exclusionLists().size(), 2u);
}

// Steps against files 0 to 3, then a cleaning that keeps only file 0.
TEST_F(HVQAssetsCleanerTest, ExclusionListsProtectUntilRemoved)
{
    struct Case {
        char const* name;
        std::function<void(HVQAssetsCleaner&)> steps;
        std::string lists;
        // Differs from the full set only in the case whose steps themselves lead to a cleaning.
        Names afterSteps; // before the final cleaning
        Names afterCleaning;
        int cleaningRequests;
    };
    auto add = [](HVQAssetsCleaner& c, int index, std::string const& key) {
        c.addMultimediaToExclusionList(*media(imageURL(index)), key);
    };
    Names all = { imageName(0), imageName(1), imageName(2), imageName(3) };
    // In the case with cleaning, file 2 loses its list and goes, 1 was never named, 3 is held by
    // list B and 0 by the request's keep set. In the last case the item without URL creates list A
    // before B exists, so A comes first although its one name was added last.
    std::vector<Case> cases = {
        { "one item added twice under one key gives one name",
            [&](HVQAssetsCleaner& c) {
                add(c, 1, "A");
                add(c, 1, "A");
            },
            "A:" + imageName(1), all, { imageName(0), imageName(1) }, 0 },
        { "an item under two keys stays while one list remains",
            [&](HVQAssetsCleaner& c) {
                add(c, 1, "A");
                add(c, 1, "B");
                c.removeMultimediaFromExclusionListForKey("A", false);
            },
            "B:" + imageName(1), all, { imageName(0), imageName(1) }, 0 },
        { "and goes once both are removed",
            [&](HVQAssetsCleaner& c) {
                add(c, 1, "A");
                add(c, 1, "B");
                c.removeMultimediaFromExclusionListForKey("A", false);
                c.removeMultimediaFromExclusionListForKey("B", false);
            },
            "", all, { imageName(0) }, 0 },
        { "a removal with cleaning asks for a fresh cleaning",
            [&](HVQAssetsCleaner& c) {
                add(c, 2, "A");
                add(c, 3, "B");
                c.removeMultimediaFromExclusionListForKey("A", true);
            },
            "B:" + imageName(3), { imageName(0), imageName(3) }, { imageName(0), imageName(3) }, 1 },
        { "an item without URL makes the list but names nothing",
            [&](HVQAssetsCleaner& c) {
                c.addMultimediaToExclusionList(*media(""), "A");
                add(c, 2, "B");
                add(c, 3, "A");
            },
            "A:" + imageName(3) + ";B:" + imageName(2), all, { imageName(0), imageName(2), imageName(3) }, 0 },
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        // The previous case has deleted files, so the folder is set up again from nothing.
        std::filesystem::remove_all(folder());
        writeAssets({ all.begin(), all.end() });
        makeCleaner();
        cleaningRequests = 0;
        // Set before the steps, because the request they cause reads it.
        requestKeepSet = keepSet({ imageName(0) });
        test.steps(*cleaner);
        waitForCleaningRequests(test.cleaningRequests);
        EXPECT_EQ(describe(cleaner->exclusionLists()), test.lists);
        EXPECT_EQ(remaining(), test.afterSteps);
        cleaner->cleanAssetsWithDictOfAssetsToKeep(keepSet({ imageName(0) }));
        drain();
        EXPECT_EQ(remaining(), test.afterCleaning);
        // Counted again after the last cleaning: a cleaning called directly must not cause a
        // request.
        EXPECT_EQ(cleaningRequests.load(), test.cleaningRequests);
    }
}

// The folder may be full, missing or replaced by a plain file. A cleaning empties the first, does
// not create the second and leaves the third alone.
TEST_F(HVQAssetsCleanerTest, ImageFolderStates)
{
    struct Case {
        char const* name;
        std::function<void()> prepare;
        bool existsAfter;
        bool isFolderAfter;
    };
    std::vector<Case> cases = {
        { "an empty keep set and no lists empty the folder", [] { writeAssets(imageNames(50)); }, true, true },
        { "a missing folder stays missing", [] {}, false, false },
        { "a plain file in the folder's place stays", [] { writeFiles(core::Container::cachesPath(), { "assets" }); },
            true, false },
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        // Also removes the plain file that a case may have put in the folder's place.
        std::filesystem::remove_all(folder());
        test.prepare();
        makeCleaner()->cleanAssetsWithDictOfAssetsToKeep({});
        drain();
        // Starts as false, which is also the value expected for a missing path.
        bool isFolder = false;
        EXPECT_EQ(core::FileManager::defaultManager().fileExists(folder(), &isFolder), test.existsAfter);
        EXPECT_EQ(isFolder, test.isFolderAfter);
        EXPECT_TRUE(remaining().empty());
    }
}

// A cleaning that runs while the media loader writes a picture: the write's
// temporary file is the writer's, so it stays and the rename that follows
// puts the picture in place; the finished file nobody keeps still goes.
TEST_F(HVQAssetsCleanerTest, AWriteUnderWayKeepsItsTemporaryThroughACleaning)
{
    writeAssets({ imageName(0) });
    makeCleaner();
    std::string temporary;
    bool temporaryLeft = false;
    // The hook runs in the middle of the loader's write, while the temporary file is in the
    // folder. It carries a whole cleaning through before it returns, and true lets the write go
    // on.
    core::setAtomicWriteHookForTesting([&](core::AtomicWriteStage, std::string const& path) {
        temporary = path;
        cleaner->cleanAssetsWithDictOfAssetsToKeep({});
        drain();
        temporaryLeft = std::filesystem::exists(path);
        return true;
    });
    auto written = HVQMediaLoader(nullptr).saveDataToFileWithAssetFilename("image bytes", imageName(1));
    // Removed before the assertions, since one that fails leaves the test and the hook refers to
    // its local variables.
    core::setAtomicWriteHookForTesting({});

    ASSERT_FALSE(temporary.empty());
    EXPECT_TRUE(core::isAtomicWriteTemporaryName(std::filesystem::path(temporary).filename().string()));
    EXPECT_TRUE(temporaryLeft);
    EXPECT_TRUE(written.ok()) << (written ? "" : written.error().localizedDescription());
    // Image 0 was finished and unnamed, so the cleaning took it. Image 1 is unnamed too, but got
    // its final name after the cleaning had passed.
    EXPECT_EQ(remaining(), (Names { imageName(1) }));
}

// Until the sections have loaded, a keep set may lack names, so a cleaning is put off and asked
// for anew once they have.
TEST_F(HVQAssetsCleanerTest, NoCleaningBeforeTheSectionsHaveLoaded)
{
    auto names = imageNames(200);
    writeAssets(names);
    makeCleaner(false);
    requestKeepSet = keepSet({ names[0], names[1] });

    // Gathered from a store still loading: deletes nothing, and no request yet.
    cleaner->cleanAssetsWithDictOfAssetsToKeep({});
    cleaner->removeMultimediaFromExclusionListForKey("HVQTodaySectionsWriter", true);
    // The removal does lead to a request, but the cleaning it brings is held back like the direct
    // one, and the 200 files stay.
    waitForCleaningRequests(1);
    EXPECT_EQ(remaining().size(), names.size());

    // Two cleanings were held back, yet the signal asks for just one, which brings the count to 2.
    // It uses the keep set of that moment, so two files stay, where the earlier empty set would
    // have kept none.
    cleaner->sectionsDidLoad();
    waitForCleaningRequests(2);
    EXPECT_EQ(remaining(), (Names { names[0], names[1] }));

    // Nothing waiting: a second signal asks for nothing.
    cleaner->sectionsDidLoad();
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(cleaningRequests.load(), 2);
}

TEST_F(HVQAssetsCleanerTest, PersistedListsSurviveARelaunch)
{
    // Held to the end of the test, so the old instance keeps its address and the later comparison
    // with the new instance means something.
    auto first = HVQAssetsCleaner::sharedInstance();
    EXPECT_EQ(first, HVQAssetsCleaner::sharedInstance());
    first->addMultimediaToExclusionList(*media(imageURL(1)), "HVQTodaySectionsWriter");
    first->addMultimediaToExclusionList(*media(imageURL(2)), "HVQTodaySectionsWriter");
    first->addMultimediaToExclusionList(*media(imageURL(3)), "HVQNativeInteractiveDataFetcher");
    first->persistCurrentExclusionList();
    // Lists come in the order in which their keys were first used, and names in the order they
    // were added.
    std::string expected = "HVQTodaySectionsWriter:" + imageName(1) + "," + imageName(2)
        + ";HVQNativeInteractiveDataFetcher:" + imageName(3);
    HVQAssetsCleaner::resetForTesting();

    EXPECT_EQ(HVQAssetsCleaner::exclusionListFilePath(), core::Container::cachesPath() + "/HVQAssetsCleaner.arc");
    EXPECT_EQ(persistedLists(), expected);
    EXPECT_EQ(recorder.begunTasks, (std::vector<std::string> { "ArchiveExceptionLists" }));
    // 101 is the first identifier the Recorder gives out: the one task that was begun has been
    // ended, once.
    EXPECT_EQ(recorder.endedTasks, (std::vector<std::uint64_t> { 101 }));

    auto relaunched = HVQAssetsCleaner::sharedInstance();
    EXPECT_NE(relaunched, first);
    EXPECT_EQ(describe(relaunched->exclusionLists()), expected);
    EXPECT_TRUE(recorder.events.empty());
}

// Each case puts a different archive in place and builds a cleaner over it. A damaged one leaves
// the lists empty, is logged as one event and is deleted; one with empty data counts as holding no
// lists and stays.
TEST_F(HVQAssetsCleanerTest, DamagedArchiveIsLoggedAndRemoved)
{
    auto list
        = std::make_shared<HVQExclusionList const>("HVQTodaySectionsWriter", std::vector<std::string> { "a.jpg" });
    // A readable archive whose root is a string where data is expected.
    auto stringRoot = [] {
        core::KeyedArchiver archiver;
        archiver.encodeString(core::KeyedArchiver::rootKey, "lists");
        return *archiver.finishEncoding();
    };
    // The outer layer is right, but the data in it holds a dictionary where an array of lists
    // belongs.
    auto dictionaryInside = [] {
        core::KeyedArchiver archiver;
        archiver.encodeValue(
            core::KeyedArchiver::rootKey, core::Value(core::Dictionary { { "a.jpg", core::Value(true) } }));
        return outerArchive(*archiver.finishEncoding());
    };
    struct Case {
        char const* name;
        std::string bytes;
        std::optional<std::string> reason; // none: not damaged, the file stays
    };
    std::vector<Case> cases = {
        { "garbage", "\x01\x02 not a property list", std::string() },
        { "a root that is no data", stringRoot(), std::string(HVQAssetsCleanerNotCorrectlyArchivedReason) },
        { "a list where the data belongs", *core::KeyedArchiver::archivedData(list),
            std::string(HVQAssetsCleanerNotCorrectlyArchivedReason) },
        { "data holding a dictionary", dictionaryInside(), std::string(HVQAssetsCleanerNotCorrectlyArchivedReason) },
        { "data holding garbage", outerArchive("garbage"), std::string(HVQAssetsCleanerNotCorrectlyArchivedReason) },
        { "empty data", outerArchive(""), std::nullopt },
    };
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        recorder.events.clear();
        // The file has to be in place before makeCleaner(), as the new cleaner is what reads it.
        ASSERT_TRUE(core::writeFileAtomically(HVQAssetsCleaner::exclusionListFilePath(), test.bytes).ok());
        makeCleaner();
        EXPECT_TRUE(cleaner->exclusionLists().empty());
        bool exists = core::FileManager::defaultManager().fileExists(HVQAssetsCleaner::exclusionListFilePath());
        EXPECT_EQ(exists, !test.reason);
        ASSERT_EQ(recorder.events.size(), test.reason ? 1u : 0u);
        if (!test.reason)
            continue;
        EXPECT_EQ(recorder.events[0].first, "HVQAssetsCleanerErrorEvent");
        auto const* reason = recorder.events[0].second[HVQAssetsCleanerErrorReasonKey].asString();
        ASSERT_NE(reason, nullptr);
        EXPECT_FALSE(reason->empty());
        // An empty expected reason asks for some text without fixing which; the other damaged
        // cases name the exact reason.
        if (!test.reason->empty()) {
            EXPECT_EQ(std::string_view(*reason), *test.reason);
        }
    }
}

// Whenever the time runs out, the archive holds either the lists of the last
// finished write or the new ones, and the task is ended exactly once.
TEST_F(HVQAssetsCleanerTest, BackgroundTimeRunningOutKeepsTheArchiveWhole)
{
    // The moments at which the time runs out: within the write, before it while it waits in the
    // queue, or before the task's identifier is known.
    enum class When { DuringTheWriteWhichFails, DuringTheWriteWhichCompletes, BehindAQueuedCleaning, WhileBeginning };
    struct Case {
        char const* name;
        When when;
        bool newListsWritten;
    };
    std::vector<Case> cases = {
        { "during a write that then fails", When::DuringTheWriteWhichFails, false },
        { "during a write that completes", When::DuringTheWriteWhichCompletes, true },
        { "while a cleaning of thousands of files runs ahead", When::BehindAQueuedCleaning, true },
        { "before the begin call returns", When::WhileBeginning, true },
    };
    auto names = imageNames(2000);
    for (auto const& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case begins with an archive that holds list A alone, written to the end, so that
        // old and new lists can be told apart afterwards.
        std::filesystem::remove_all(folder());
        std::filesystem::remove(HVQAssetsCleaner::exclusionListFilePath());
        writeAssets(names);
        makeCleaner()->addMultimediaToExclusionList(*media(imageURL(1)), "A");
        cleaner->persistCurrentExclusionList();
        drain();
        std::string oldLists = "A:" + imageName(1);
        ASSERT_EQ(persistedLists(), oldLists);
        {
            std::lock_guard lock(recorder.mutex);
            // Clearing begunTasks makes the next identifier 101 again, and clearing the expiries
            // keeps those of the first write from being called.
            recorder.begunTasks.clear(), recorder.expirations.clear(), recorder.endedTasks.clear();
        }

        cleaner->addMultimediaToExclusionList(*media(imageURL(2)), "B");
        std::promise<void> release;
        auto gate = release.get_future().share();
        if (test.when == When::BehindAQueuedCleaning) {
            // Holds up the queue, so the cleaning and the write behind it cannot start before the
            // time has run out.
            cleaner->exclusionOperationQueue()->addOperation([gate] { gate.wait(); });
            cleaner->cleanAssetsWithDictOfAssetsToKeep(keepSet({ names[0] }));
        }
        if (test.when == When::DuringTheWriteWhichFails || test.when == When::DuringTheWriteWhichCompletes) {
            bool completes = test.when == When::DuringTheWriteWhichCompletes;
            core::setAtomicWriteHookForTesting([this, completes](core::AtomicWriteStage, std::string const& temporary) {
                // The hook sees other atomic writes too; those pass without an expiry.
                if (temporary.find("HVQAssetsCleaner.arc") == std::string::npos)
                    return true;
                recorder.expireAll();
                // False makes the write fail after the expiry has run, which has to leave the old
                // archive as it was.
                return completes;
            });
        }
        recorder.expireWhileBeginning = test.when == When::WhileBeginning;
        cleaner->persistCurrentExclusionList();
        recorder.expireWhileBeginning = false;
        if (test.when == When::BehindAQueuedCleaning) {
            // Expiry comes before the release; the other way round, the write might be finished by
            // then and the case would test nothing.
            recorder.expireAll();
            release.set_value();
        }
        drain();
        core::setAtomicWriteHookForTesting({});

        // After the failed write the file still reads as list A; in the other cases it has A and
        // then B.
        EXPECT_EQ(persistedLists(), test.newListsWritten ? oldLists + ";B:" + imageName(2) : oldLists);
        // Both the expiry and the end of the write could end the task. A single 101 shows that
        // exactly one of them did.
        EXPECT_EQ(recorder.endedTasks, (std::vector<std::uint64_t> { 101 }));
        if (test.when == When::BehindAQueuedCleaning) {
            // The waiting cleaning ran too: the keep set holds image 0, and lists A and B hold
            // images 1 and 2 of the 2000.
            EXPECT_EQ(remaining(), (Names { names[0], imageName(1), imageName(2) }));
        }
        EXPECT_TRUE(recorder.events.empty());
    }
}

// Names with separators, dots, a NUL or nothing in them must neither protect a file nor lead a
// cleaning out of the image folder.
TEST_F(HVQAssetsCleanerTest, NamesThatAreNotPlainFileNames)
{
    // Beside the image folder: what no cleaning may reach.
    std::string caches = core::Container::cachesPath();
    writeFiles(caches, { "outside.jpg" });
    writeFiles(caches + "/elsewhere", { "kept.jpg" });
    writeAssets({ "plain.jpg", "with space.jpg", "caf\xc3\xa9.jpg" });
    writeFiles(folder() + "/sub", { "inner.jpg" });
    // A link to a folder outside: the cleaning has to remove the link itself and leave what it
    // points to.
    std::filesystem::create_directory_symlink(caches + "/elsewhere", folder() + "/link");

    makeCleaner();
    using namespace std::string_literals;
    // The s suffix keeps the full length of the literal with the NUL; as a plain C string it would
    // end there. Of the three, only the first puts a name in the list.
    for (auto const& URL : { "../outside.jpg"s, "https://img.example/a\0b.jpg"s, ""s })
        cleaner->addMultimediaToExclusionList(*media(URL), "A");
    // A path does not stand for its last part: "/abs/plain.jpg" does not keep plain.jpg, and
    // "sub/inner.jpg" does not keep the folder sub. The name with a space and the one with a
    // two-byte UTF-8 letter are plain names and do protect their files.
    cleaner->cleanAssetsWithDictOfAssetsToKeep(keepSet(
        { "../outside.jpg", "/abs/plain.jpg", "sub/inner.jpg", "..", ".", "", "with space.jpg", "caf\xc3\xa9.jpg" }));
    drain();

    EXPECT_EQ(remaining(), (Names { "with space.jpg", "caf\xc3\xa9.jpg" }));
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(caches + "/outside.jpg"));
    EXPECT_TRUE(core::FileManager::defaultManager().fileExists(caches + "/elsewhere/kept.jpg"));
    // The name with a NUL was left out, so the lists still archive.
    EXPECT_EQ(describe(cleaner->exclusionLists()), "A:..outside.jpg");
    cleaner->persistCurrentExclusionList();
    drain();
    EXPECT_EQ(persistedLists(), "A:..outside.jpg");
}

}
