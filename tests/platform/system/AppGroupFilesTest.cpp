// Files an app shares with its extensions: coordinated access across
// processes, presenters giving way in this one, and notifications by name.
#include "platform/system/DarwinNotifyCenter.h"
#include "platform/system/FileChangeWatcher.h"
#include "platform/system/FileCoordinator.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"

#include "support/TempContainer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace {

// Carries the file path to the second process. Its presence also tells the child test to run
// instead of skipping.
constexpr char const* childPathVariable = "HVQ_TEST_COORDINATED_READ_PATH";

// Callers create their TempContainer first, so the group folder is looked up inside it. A missing
// group is recorded as a failure and gives an empty string.
std::string groupFolder()
{
    auto group = core::Container::applicationGroupPath("group.com.hovaquin.test");
    EXPECT_TRUE(group);
    return group.value_or(std::string());
}

// Runs this test binary again as a second process: the child test below reads
// the file under coordination and prints what it read.
pid_t startChildReader(std::string const& path, int& output)
{
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The pipe's write end becomes the child's standard output, and the child closes its copy of
    // the read end.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    // On Linux this link leads to the running executable, so the child is the same test binary,
    // narrowed to one test by the filter.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=AppGroupFiles.ChildReadsUnderCoordination";
    std::vector<char*> argv { self.data(), filter.data(), nullptr };
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e)
        environment.emplace_back(*e);
    environment.push_back(std::string(childPathVariable) + "=" + path);
    // Pointers are taken only after the last string has been added: a growing vector moves its
    // strings, which would leave earlier pointers dangling.
    std::vector<char*> envp;
    for (auto& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    EXPECT_EQ(posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // The parent has just closed its own write end; otherwise the pipe would stay open after the
    // child exits and readAll would never reach the end. The caller now owns the read end.
    output = pipeFds[0];
    return pid;
}

// Reads until end of file or an error, then closes the descriptor, so the caller must not use it
// again.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// Counts how often it is asked to give up its file and how often it gets it back. The counters are
// atomic because the callbacks may run on the presenter's queue while the test reads them from its
// own thread.
struct Presenter : sys::FilePresenter {
    std::string path;
    std::shared_ptr<core::OperationQueue> queue = core::OperationQueue::make("presenter");
    std::atomic<int> relinquished { 0 };
    std::atomic<int> reacquired { 0 };
    std::string presentedItemPath() const override { return path; }
    std::shared_ptr<core::OperationQueue> presentedItemOperationQueue() const override { return queue; }
    void relinquishPresentedItemToWriter(std::function<void(std::function<void()>)> writer) override
    {
        ++relinquished;
        // Calling writer lets the write go ahead; the block handed over is run when the file is
        // free again. It captures this, so the presenter has to outlive it.
        writer([this] { ++reacquired; });
    }
};

}

TEST(AppGroupFiles, ChildReadsUnderCoordination)
{
    // In an ordinary run the variable is not set and the test skips itself.
    char const* path = std::getenv(childPathVariable);
    if (!path)
        GTEST_SKIP() << "run by the second-process test";
    sys::FileCoordinator coordinator;
    auto read = coordinator.coordinateReadingItemAtPath(path, [](std::string const& at) {
        auto bytes = core::readFile(at);
        // GoogleTest prints to the same output, so the text is wrapped in READ[...] for the parent
        // to find.
        std::printf("READ[%s]\n", bytes ? bytes->c_str() : "none");
    });
    ASSERT_TRUE(read);
}

TEST(AppGroupFiles, AReaderInAnotherProcessWaitsForTheWriteToEnd)
{
    hvq::testing::TempContainer container;
    std::string path = groupFolder() + "/Library/Caches/Shared.txt";
    ASSERT_TRUE(core::writeFileAtomically(path, "old"));
    sys::FileCoordinator coordinator;
    int output = -1;
    pid_t child = 0;
    auto written = coordinator.coordinateWritingItemAtPath(path, [&](std::string const& at) {
        // The child starts while the write holds the file, and must not see
        // the half-written one.
        child = startChildReader(at, output);
        // The temporary stream is closed at the end of this statement, so "half" is in the file
        // before the atomic write replaces it. A reader that did not wait could print READ[half].
        std::ofstream(at, std::ios::trunc) << "half";
        ASSERT_TRUE(core::writeFileAtomically(at, "the whole new file"));
    });
    ASSERT_TRUE(written);
    ASSERT_GT(child, 0);
    // Draining the pipe before waiting means the child can never block on a full pipe while the
    // parent waits for its exit.
    std::string printed = readAll(output);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << printed;
    EXPECT_NE(printed.find("READ[the whole new file]"), std::string::npos) << printed;
}

TEST(AppGroupFiles, PresentersGiveWayAndComeBackAfterEachWrite)
{
    hvq::testing::TempContainer container;
    std::string path = groupFolder() + "/Library/Caches/Presented.arc";
    auto presenter = std::make_shared<Presenter>();
    presenter->path = path;
    sys::FileCoordinator::addFilePresenter(presenter);
    auto writer = std::make_shared<Presenter>();
    writer->path = path;
    sys::FileCoordinator::addFilePresenter(writer);
    // This coordinator acts on behalf of writer, which is therefore not asked to give way to its
    // own writes: its count stays at 0 below.
    sys::FileCoordinator coordinator(writer);
    // Two rounds show that the presenter is asked again each time and not just once, hence the
    // counts of 2.
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(coordinator.coordinateWritingItemAtPath(
            path, [](std::string const& at) { ASSERT_TRUE(core::writeFileAtomically(at, "x")); }));
    // The reacquire blocks may still be waiting on the queue; the counts are final only when it is
    // empty.
    presenter->queue->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(presenter->relinquished, 2);
    EXPECT_EQ(presenter->reacquired, 2);
    EXPECT_EQ(writer->relinquished, 0);
    // Presenters are registered through static functions, not on the coordinator, so they are
    // taken out again to keep them away from later tests.
    sys::FileCoordinator::removeFilePresenter(presenter.get());
    sys::FileCoordinator::removeFilePresenter(writer.get());
}

TEST(AppGroupFiles, AFileThatCannotBeCoordinatedIsAClearError)
{
    hvq::testing::TempContainer container;
    sys::FileCoordinator coordinator;
    bool ran = false;
    // A lock that cannot be taken: its file is a folder.
    std::string path = groupFolder() + "/Library/Caches/Blocked.arc";
    // The lock file's name is the item's path plus ".coordination", so a folder of that name
    // stands in its way.
    ASSERT_EQ(::mkdir((path + ".coordination").c_str(), 0700), 0);
    EXPECT_FALSE(coordinator.coordinateWritingItemAtPath(path, [&](auto const&) { ran = true; }));
    EXPECT_FALSE(coordinator.coordinateReadingItemAtPath(path, [&](auto const&) { ran = true; }));
    EXPECT_FALSE(ran);
    // A folder nobody may write (root writes everywhere).
    if (::geteuid() != 0) {
        std::string folder = groupFolder() + "/Locked";
        // Mode 0500 allows listing but not creating files, so no lock file can be made. Write
        // permission is given back afterwards so that the folder can be cleaned up.
        ASSERT_EQ(::mkdir(folder.c_str(), 0500), 0);
        EXPECT_FALSE(coordinator.coordinateWritingItemAtPath(folder + "/File.arc", [&](auto const&) { ran = true; }));
        EXPECT_FALSE(ran);
        ::chmod(folder.c_str(), 0700);
    }
}

TEST(AppGroupFiles, ANotificationReachesEveryObserverOfItsName)
{
    hvq::testing::TempContainer container;
    std::string folder = groupFolder() + "/.notify";
    // The two centers have only the folder in common, so whatever passes between them goes through
    // it.
    sys::DarwinNotifyCenter center(folder);
    sys::DarwinNotifyCenter other(folder); // as another process would have
    int updates = 0;
    int others = 0;
    int unrelated = 0;
    // The observations are kept in variables because resetting one ends it, as is done with second
    // further down.
    auto first = center.addObserver("com.hovaquin.content.update", [&] { ++updates; });
    auto second = other.addObserver("com.hovaquin.content.update", [&] { ++others; });
    auto third = other.addObserver("com.hovaquin.something.else", [&] { ++unrelated; });
    ASSERT_TRUE(first && second && third);
    auto reached = center.postNotification("com.hovaquin.content.update");
    ASSERT_TRUE(reached);
    // One observer in each center has this name. The third, under another name, is neither counted
    // nor called.
    EXPECT_EQ(*reached, 2u);
    {
        // The datagrams reach the listener threads in real time.
        core::WorkTracker::Scope inFlight;
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return updates == 1 && others == 1; }, 10));
    }
    EXPECT_EQ(unrelated, 0);
    // An ended observation is reached no more, and its socket is gone.
    second->reset();
    reached = center.postNotification("com.hovaquin.content.update");
    ASSERT_TRUE(reached);
    EXPECT_EQ(*reached, 1u);
    // A failed post would give 9, so 0 means that the post worked and found nobody listening.
    EXPECT_EQ(center.postNotification("never.observed").valueOr(9), 0u);
}

TEST(AppGroupFiles, AReplacedFileIsNoticedWhoeverReplacedIt)
{
    hvq::testing::TempContainer container;
    std::string folder = groupFolder() + "/Library/Caches";
    std::string path = folder + "/Watched.arc";
    int changes = 0;
    // The watched file does not exist yet, only its folder does, and that is enough. The last
    // check asks for a file in a missing folder and gets no watcher.
    auto watcher = sys::FileChangeWatcher::watch(path, [&] { ++changes; });
    ASSERT_TRUE(watcher);
    // Another file of the folder is no change of this one.
    ASSERT_TRUE(core::writeFileAtomically(folder + "/Other.arc", "x"));
    ASSERT_TRUE(core::writeFileAtomically(path, "new"));
    {
        core::WorkTracker::Scope inFlight;
        // One replacement may be reported more than once, so the test waits for at least one call
        // and not for an exact count.
        EXPECT_TRUE(core::RunLoop::main().runUntil([&] { return changes >= 1; }, 10));
    }
    EXPECT_FALSE(sys::FileChangeWatcher::watch(groupFolder() + "/missing/File.arc", [] {}));
}
