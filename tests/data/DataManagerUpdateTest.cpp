#include "UpdateTestSupport.h"

#include "demo/ContentGenerator.h"

#include <fmt/format.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using namespace hvq::testing;

namespace {

// Selected by default in the demo's section list, in list order; the
// international top news is left out on the U.S. edition.
std::vector<std::string> const selectedUSSections
    = { "homepage", "world", "us", "politics", "business", "technology", "science", "sports", "arts", "opinion" };
std::vector<std::string> const unselectedFeeds
    = { "mostemailed", "video.latestvideo", "feeds.slideshows", "thecircuit", "fieldnotes" };

std::size_t indexOf(std::vector<std::string> const& list, std::string const& item)
{
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), item) - list.begin());
}

class DataManagerUpdateTest : public UpdateTestBase { };

struct FaultCase;
void PrintTo(FaultCase const& fault, std::ostream* out);

}

TEST_F(DataManagerUpdateTest, AFullUpdateStoresTheChangedSelectedSectionsAndASecondOneFindsNothingToDo)
{
    startBackend();
    // A section the new list no longer names, loaded at launch.
    writeHashList({ info("obsolete", 40, true) });
    writeArchive(makeSection("obsolete", 2));
    launch();
    ASSERT_TRUE(store()->sectionByFeedName("obsolete"));
    // One feed at a time, so the server sees the order the downloads were started in.
    HVQNetworkClient::sharedClient()->operationQueue()->setMaxConcurrentOperationCount(1);

    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);

    auto requested = requestedFeeds();
    auto sortedRequested = requested;
    std::sort(sortedRequested.begin(), sortedRequested.end());
    auto expected = selectedUSSections;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedRequested, expected);
    std::int64_t previous = -1;
    for (auto const& name : requested) {
        auto section = store()->sectionByFeedName(name);
        ASSERT_TRUE(section && section->userRank()) << name;
        EXPECT_GE(*section->userRank(), previous) << name << " was started out of user-rank order";
        previous = *section->userRank();
    }
    expectStoredAndReadable(selectedUSSections);
    // Unselected sections and blogs are listed in the hash list, not downloaded.
    auto list = store()->sectionsInfoDictionary().value_or(core::Dictionary());
    for (auto const& name : unselectedFeeds)
        EXPECT_TRUE(list.contains(name)) << name;
    // The dropped section leaves the store and the hash list, and its
    // archive goes with it.
    EXPECT_FALSE(store()->sectionByFeedName("obsolete"));
    EXPECT_FALSE(list.contains("obsolete"));
    EXPECT_FALSE(exists(HVQDataManager::archivePathForFeedName("obsolete")));

    auto events = notificationsSoFar();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), std::string(HVQSectionsStartedUpdateNotification));
    EXPECT_EQ(events.back(), std::string(HVQSectionsDidFinishLoadingNotification));
    auto removed = indexOf(events, fmt::format("{}:obsolete", HVQDataManagerSectionWasRemovedNotification));
    auto started = indexOf(events, std::string(HVQSectionDownloadStartedNotification));
    auto listed = indexOf(events, std::string(HVQSectionsDidFinishLatestFeedUpdateNotification));
    auto finished = indexOf(events, std::string(HVQDataManagerSectionsDidFinishDownloadingNotification));
    EXPECT_LT(removed, started);
    EXPECT_LT(started, listed);
    EXPECT_LT(listed, finished);
    // Progress counts up to the whole batch, in order, before the downloads end.
    for (std::size_t done = 1; done <= selectedUSSections.size(); ++done) {
        auto at = indexOf(
            events, fmt::format("{}:{}/{}", HVQSectionDownloadedNotification, done, selectedUSSections.size()));
        EXPECT_LT(at, finished) << done;
    }
    for (auto const& name : selectedUSSections)
        EXPECT_LT(indexOf(events, fmt::format("{}:{}", HVQSectionUpdatedNotification, name)), events.size()) << name;
    EXPECT_EQ(recorder.todayWrites, 1);
    EXPECT_EQ(recorder.cleaned.size(), 1u);
    EXPECT_FALSE(recorder.cleaned.front().empty());
    EXPECT_TRUE(HVQDefaults::lastUpdatedDate());
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    EXPECT_FALSE(store()->isUpdatingAllSections());
    EXPECT_FALSE(store()->allSectionsCurrentlyBeingParsed());

    // The same content again: the demo's hashes are stable, so nothing is fetched.
    backend->clearRequests();
    {
        std::lock_guard lock(recorder.mutex);
        recorder.notifications.clear();
    }
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
    EXPECT_TRUE(requestedFeeds().empty());
    events = notificationsSoFar();
    EXPECT_LT(indexOf(events, std::string(HVQDataManagerSectionsDidFinishDownloadingNotification)),
        indexOf(events, std::string(HVQSectionsDidFinishLatestFeedUpdateNotification)));
    EXPECT_LT(indexOf(events, std::string(HVQSectionsDidFinishLatestFeedUpdateNotification)), events.size());
    expectStoredAndReadable(selectedUSSections);
}

TEST_F(DataManagerUpdateTest, ANamedUpdateDuringAFullOneCountsOnItsOwnAndBothEnd)
{
    startBackend();
    emptyStore();
    backend->setFault(demo::Fault::Hold, "/politics.json");
    store()->updateAllSections();
    ASSERT_TRUE(backend->waitForHeldRequests(1, 60));

    // A second full update is refused while one runs, and changes nothing.
    store()->updateAllSections();
    EXPECT_EQ(recorder.statusesSoFar(), (std::vector<int> { HVQUpdateStatusAlreadyRunning }));

    // Three unselected sections, named: each is downloaded, in a batch of its own.
    HVQDataManager::Sections named;
    for (std::string name : { "mostemailed", "video.latestvideo", "feeds.slideshows" }) {
        auto section = std::make_shared<HVQSection>();
        section->setUniqueFeedName(name);
        named.push_back(section);
    }
    store()->updateSections(named);
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() == 2; }, 600, 120));
    flushWrites();
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusCompleted);
    expectStoredAndReadable({ "mostemailed", "video.latestvideo", "feeds.slideshows" });
    auto events = notificationsSoFar();
    for (int done = 1; done <= 3; ++done)
        EXPECT_LT(indexOf(events, fmt::format("{}:{}/3", HVQSectionDownloadedNotification, done)), events.size());
    // The full update still runs, with its own counters.
    EXPECT_TRUE(store()->allSectionsCurrentlyBeingParsed());
    EXPECT_LT(store()->sectionsParsed(), static_cast<int>(selectedUSSections.size()));

    backend->releaseHeldRequests();
    backend->clearFaults();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() == 3; }, 600, 120));
    drain();
    EXPECT_EQ(recorder.statusesSoFar().back(), HVQUpdateStatusCompleted);
    EXPECT_EQ(store()->sectionsParsed(), static_cast<int>(selectedUSSections.size()));
    EXPECT_EQ(store()->sectionsDownloaded(), static_cast<int>(selectedUSSections.size()));
    EXPECT_FALSE(store()->allSectionsCurrentlyBeingParsed());
    expectStoredAndReadable(selectedUSSections);
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
}

namespace {

struct FaultCase {
    char const* name;
    std::vector<demo::FaultRule> rules;
    int status;
};

void PrintTo(FaultCase const& fault, std::ostream* out) { *out << fault.name; }

std::vector<demo::FaultRule> failing(std::vector<std::string> const& feeds, demo::Fault fault)
{
    std::vector<demo::FaultRule> rules;
    for (auto const& feed : feeds)
        rules.push_back({ fault, "/" + feed + ".json" });
    return rules;
}

class DataManagerUpdateFaultTest : public UpdateTestBase, public ::testing::WithParamInterface<FaultCase> {
protected:
    void SetUp() override { UpdateTestBase::SetUp(); }
    void TearDown() override { UpdateTestBase::TearDown(); }
};

}

// Each fault hits an update of new content after a first good one: the
// sections stored before stay readable, the true status is reported, and
// the next update brings the rest.
TEST_P(DataManagerUpdateFaultTest, StoredSectionsSurviveTheTrueStatusIsReportedAndTheNextUpdateWorks)
{
    auto const& fault = GetParam();
    // Only a held feed is meant to time out; the others keep the usual
    // interval, which no loaded machine comes near on loopback.
    bool holds = std::any_of(
        fault.rules.begin(), fault.rules.end(), [](auto const& rule) { return rule.fault == demo::Fault::Hold; });
    if (holds)
        HVQNewsFeedRequestSerializer::setTimeoutIntervalForTesting(1);
    startBackend();
    emptyStore();
    HVQNetworkClient::sharedClient()->operationQueue()->setMaxConcurrentOperationCount(1);
    ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);

    auto firstDate = HVQDefaults::lastUpdatedDate();
    ASSERT_TRUE(firstDate);
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1.8e9 + 3600));
    backend->setEdition(2);
    for (auto const& rule : fault.rules)
        backend->addFault(rule);
    EXPECT_EQ(updateAndWait(), fault.status);
    HVQNewsFeedRequestSerializer::setTimeoutIntervalForTesting(std::nullopt);
    backend->releaseHeldRequests();
    // The date of the last feed update moves only when a section was stored.
    EXPECT_EQ(HVQDefaults::lastUpdatedDate(),
        fault.status == HVQUpdateStatusNetworkError ? firstDate : std::optional<core::Date>(core::Clock::now()));
    expectStoredAndReadable(selectedUSSections);
    EXPECT_FALSE(store()->allSectionsCurrentlyBeingParsed());
    EXPECT_FALSE(HVQNetworkActivityIndicator::isVisible());
    if (fault.status == HVQUpdateStatusNetworkError) {
        auto events = notificationsSoFar();
        EXPECT_LT(indexOf(events, fmt::format("{}", HVQSectionUpdateDidFailNotification)), events.size());
    }

    backend->clearFaults();
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    expectStoredAndReadable(selectedUSSections);
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusNothingToUpdate);
}

INSTANTIATE_TEST_SUITE_P(Faults, DataManagerUpdateFaultTest,
    ::testing::Values(FaultCase { "EveryFeedFails", failing(selectedUSSections, demo::Fault::ServerError), 2 },
        // Started last in user-rank order, so it fails after the last section was stored.
        FaultCase { "TheLastFeedFails", failing({ "arts" }, demo::Fault::NotFound), 6 },
        FaultCase { "TheSectionListFails", { { demo::Fault::ServerError, "latestfeed.json" } }, 2 },
        // Held until the update has ended: the server answers only once the client gave up.
        FaultCase { "SlowFeedsPastTheTimeOut",
            { { demo::Fault::Hold, "/politics.json" }, { demo::Fault::Hold, "/sports.json" } }, 6 },
        FaultCase { "TruncatedAndInvalidFeeds",
            { { demo::Fault::Truncated, "/world.json" }, { demo::Fault::InvalidJSON, "/us.json" },
                { demo::Fault::BadGzip, "/science.json" } },
            6 },
        FaultCase { "TheConnectionDropsMidUpdate",
            failing({ "business", "technology", "opinion" }, demo::Fault::DropConnection), 6 }),
    [](::testing::TestParamInfo<FaultCase> const& info) { return std::string(info.param.name); });

namespace {

// The parent stays single-threaded until its children are done, so each
// fork copies no lock that another thread holds: the content service runs
// in a child of its own too. Children leave with _exit.
struct ServiceProcess {
    pid_t pid = -1;
    std::string baseURL;
};

void stopServiceProcess(ServiceProcess const& service)
{
    if (service.pid <= 0)
        return;
    ::kill(service.pid, SIGKILL);
    int status = 0;
    ::waitpid(service.pid, &status, 0);
}

// Stops the service whatever way the test leaves.
struct StoppingService {
    ServiceProcess service;
    ~StoppingService() { stopServiceProcess(service); }
};

ServiceProcess startServiceProcess(std::string const& secret)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        ::close(fds[0]);
        demo::Backend service({ .cdnCookieSecret = secret,
            .requireCDNCookie = true,
            .requestLogger = [](demo::RequestRecord const&) {} });
        auto port = service.start(0);
        int value = port.ok() ? port.value() : 0;
        (void)!::write(fds[1], &value, sizeof value);
        ::close(fds[1]);
        for (;;)
            ::pause();
    }
    ::close(fds[1]);
    int port = 0;
    bool read = ::read(fds[0], &port, sizeof port) == static_cast<ssize_t>(sizeof port);
    ::close(fds[0]);
    if (!read || port == 0)
        return { child, {} };
    return { child, "http://127.0.0.1:" + std::to_string(port) };
}

// Runs an update in a child against the service; killAtArchive > 0 kills
// the child just before that archive write would replace its file.
int runChildUpdate(std::string const& baseURL, int killAtArchive)
{
    pid_t child = fork();
    if (child != 0) {
        int status = 0;
        return child > 0 && ::waitpid(child, &status, 0) == child ? status : -1;
    }
    // Archives and the local metadata are written from different queues.
    std::atomic<int> written { 0 };
    core::setAtomicWriteHookForTesting([&written, killAtArchive](core::AtomicWriteStage, std::string const& path) {
        if (killAtArchive > 0 && path.find(".arc") != std::string::npos && ++written == killAtArchive)
            ::raise(SIGKILL);
        return true;
    });
    std::atomic<int> status { -1 };
    HVQDataHooks::install([&status](HVQDataHooks& hooks) {
        hooks.runBackgroundFetchCompletionHandlerIfReady = [&status](int value) {
            status = value;
            core::RunLoop::main().wake();
        };
    });
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(baseURL));
    auto manager = HVQDataManager::sharedDataManager();
    manager->loadLocalFiles();
    manager->updateAllSections();
    bool ended = core::RunLoop::main().runUntil([&] { return status.load() >= 0; }, 600, 100);
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    ::_exit(ended && status == HVQUpdateStatusCompleted ? 0 : 3);
}

}

TEST_F(DataManagerUpdateTest, AProcessKilledWhileWritingAnArchiveLeavesEveryArchiveReadableOrAbsent)
{
    std::size_t threads = 0;
    for ([[maybe_unused]] auto const& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++threads;
    if (threads > 1)
        GTEST_SKIP() << "forks, so it needs a process of its own, as under CTest";
    std::string const secret = "update-test-secret";
    HVQNetworkSettings::setCDNCookieSecret(secret);
    HVQRouter::setCustomFeedURLWithType(408);

    int result = 0;
    {
        StoppingService first { startServiceProcess(secret) };
        ASSERT_FALSE(first.service.baseURL.empty());
        result = runChildUpdate(first.service.baseURL, 0);
    }
    ASSERT_TRUE(WIFEXITED(result) && WEXITSTATUS(result) == 0) << "the first update did not complete";

    // Another service on another port: every feed hash differs.
    StoppingService stopping { startServiceProcess(secret) };
    auto const& second = stopping.service;
    ASSERT_FALSE(second.baseURL.empty());
    result = runChildUpdate(second.baseURL, 3);
    ASSERT_TRUE(WIFSIGNALED(result) && WTERMSIG(result) == SIGKILL);

    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(second.baseURL));
    launch();
    auto& files = core::FileManager::defaultManager();
    for (auto const& name : selectedUSSections) {
        SCOPED_TRACE(name);
        auto path = HVQDataManager::archivePathForFeedName(name);
        EXPECT_FALSE(files.fileExists(path + std::string(HVQDamagedFileSuffix)));
        ASSERT_TRUE(files.fileExists(path));
        auto archived = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(path);
        ASSERT_TRUE(archived.ok() && *archived) << "a damaged archive";
    }
    expectStoredAndReadable(selectedUSSections);
    EXPECT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
    expectStoredAndReadable(selectedUSSections);
}

TEST_F(DataManagerUpdateTest, ALaunchWithNothingStoredRunsTheFirstUpdateOfTheStoreItself)
{
    startBackend();
    // As the app installs it: nothing in place of the store's own update.
    HVQDataHooks::install([](HVQDataHooks& hooks) { hooks.updateAllSections = nullptr; });
    auto consumer = std::make_shared<RecordingConsumer>();
    store()->setConsumerDelegate(consumer);
    store()->loadSections();
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return recorder.statusCount() == 1; }, 600, 120));
    drain();
    EXPECT_EQ(recorder.statusesSoFar(), std::vector<int> { HVQUpdateStatusCompleted });
    expectStoredAndReadable(selectedUSSections);
    EXPECT_TRUE(store()->sectionByFeedName(std::string(HVQSavedSectionFeedName)));
}
