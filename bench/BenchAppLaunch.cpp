// Cold launches of the run command as a process of its own: the time from
// the spawn to the first frame (the side panel and the front drawn),
// headless with nothing stored and with 40 sections stored, and in a window
// on a virtual display as a reader's click starts it, beside a bare program
// that opens a window of the same size and draws one Cairo frame (the
// floor); never waiting on the network (the feed URL is a closed port). And
// the peak memory of a whole run on the demo newspaper (its update included).
#include "BenchSupport.h"

#include "data/HVQDataManager.h"
#include "model/HVQModelArchive.h"
#include "model/HVQModelHooks.h"

#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/PropertyList.h"
#include "support/VirtualDisplay.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int sectionCount = 40;
constexpr int articlesPerSection = 60;

using Clock = std::chrono::steady_clock;

// A container holding 40 archived sections and their hash list.
std::string makeStoredContainer()
{
    auto root = benchsupport::makeTemporaryContainer();
    benchsupport::writeStoredSections(sectionCount, articlesPerSection, 4);
    return root;
}

struct Run {
    double firstFrameSeconds = -1;
    // When the launch had read the stored sections ("N sections loaded").
    double storedLaunchSeconds = -1;
    double peakMegabytes = 0;
    int status = -1;
};

struct Spawn {
    std::string program = HVQ_APP_PATH;
    std::vector<std::string> arguments;
    // A window on this process's display, else headless.
    bool window = false;
    // Ended once these lines were seen (a window stays until it is closed).
    bool endAtFirstFrame = false;
    bool endAtStoredLaunch = false;
};

// Spawns the program on the container and reads its output until it exits.
Run runProgram(std::string const& home, Spawn const& spawn)
{
    int out[2];
    if (::pipe(out) != 0)
        std::abort();
    std::vector<std::string> env { "HVQ_HOME=" + home };
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).starts_with("HVQ_HOME=")
            || (!spawn.window && std::string_view(*e).starts_with("DISPLAY=")))
            continue;
        env.emplace_back(*e);
    }
    auto arguments = spawn.arguments;
    arguments.insert(arguments.begin(), spawn.program);
    std::vector<char*> argv, envp;
    for (auto& a : arguments)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    auto start = Clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    Run run;
    std::string pending;
    char buffer[4096];
    bool ended = false;
    for (;;) {
        auto n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        auto now = std::chrono::duration<double>(Clock::now() - start).count();
        if (run.firstFrameSeconds < 0 && pending.find("first frame") != std::string::npos)
            run.firstFrameSeconds = now;
        if (run.storedLaunchSeconds < 0 && pending.find("sections loaded from the container") != std::string::npos)
            run.storedLaunchSeconds = now;
        bool done = (spawn.endAtFirstFrame && run.firstFrameSeconds >= 0)
            || (spawn.endAtStoredLaunch && run.storedLaunchSeconds >= 0 && run.firstFrameSeconds >= 0);
        if (done && !ended) {
            ended = true;
            ::kill(pid, SIGTERM);
        }
    }
    ::close(out[0]);
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The larger of the app's own peak and its helpers' (the demo's clip
    // encoder, which stays well below it), in kibibytes; given in megabytes.
    run.peakMegabytes = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;
    return run;
}

Run runApp(std::string const& home, std::vector<std::string> arguments)
{
    return runProgram(home, Spawn { .arguments = std::move(arguments) });
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    auto middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void launchToFirstFrame(benchmark::State& state, std::string const& home)
{
    // No content service: a closed port, so nothing can wait on the network.
    std::vector<std::string> arguments { "--headless", "--feed-url", "http://127.0.0.1:9", "--turns", "0" };
    double peak = 0;
    for (auto _ : state) {
        auto run = runApp(home, arguments);
        if (run.firstFrameSeconds < 0) {
            state.SkipWithError("the app drew no first frame");
            return;
        }
        state.SetIterationTime(run.firstFrameSeconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}

void BM_ColdLaunchToFirstFrameNothingStored(benchmark::State& state)
{
    auto root = benchsupport::makeTemporaryContainer();
    auto home = root + "/hovaquin";
    // Each launch starts from nothing: the container is emptied before it.
    std::vector<std::string> arguments { "--headless", "--feed-url", "http://127.0.0.1:9", "--turns", "0" };
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove_all(home, ignored);
        auto run = runApp(home, arguments);
        if (run.firstFrameSeconds < 0) {
            state.SkipWithError("the app drew no first frame");
            return;
        }
        state.SetIterationTime(run.firstFrameSeconds);
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_ColdLaunchToFirstFrameNothingStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ColdLaunchToFirstFrame40SectionsStored(benchmark::State& state)
{
    auto root = makeStoredContainer();
    launchToFirstFrame(state, root + "/hovaquin");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_ColdLaunchToFirstFrame40SectionsStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A reader's launch: the app in a window on 40 stored sections, to its
// first frame (the iteration's time) and to the end of the stored launch,
// each run beside the bare window so that both meet the same load.
void BM_WindowLaunchToFirstFrame40SectionsStored(benchmark::State& state)
{
    if (auto failure = hvq::testing::startVirtualDisplay()) {
        state.SkipWithError(failure->c_str());
        return;
    }
    auto root = makeStoredContainer();
    Spawn app { .arguments = { "--feed-url", "http://127.0.0.1:9" }, .window = true, .endAtStoredLaunch = true };
    Spawn bare { .program = HVQ_BARE_WINDOW_PATH, .window = true, .endAtFirstFrame = true };
    std::vector<double> appFrames, storedLaunches, bareFrames, peaks;
    for (auto _ : state) {
        auto floor = runProgram(root + "/bare", bare);
        auto run = runProgram(root + "/hovaquin", app);
        if (run.firstFrameSeconds < 0 || floor.firstFrameSeconds < 0) {
            state.SkipWithError(
                run.firstFrameSeconds < 0 ? "the app drew no first frame" : "the bare window drew nothing");
            return;
        }
        state.SetIterationTime(run.firstFrameSeconds);
        appFrames.push_back(run.firstFrameSeconds * 1e3);
        storedLaunches.push_back(run.storedLaunchSeconds * 1e3);
        bareFrames.push_back(floor.firstFrameSeconds * 1e3);
        peaks.push_back(run.peakMegabytes);
    }
    // Medians: one launch that meets a busy moment tells nothing.
    state.counters["first_frame_ms"] = median(appFrames);
    state.counters["stored_launch_ms"] = median(storedLaunches);
    state.counters["bare_window_ms"] = median(bareFrames);
    state.counters["ratio"] = median(bareFrames) > 0 ? median(appFrames) / median(bareFrames) : 0;
    state.counters["peak_MB"] = *std::max_element(peaks.begin(), peaks.end());
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_WindowLaunchToFirstFrame40SectionsStored)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// One whole run on the demo newspaper: the built-in service, the launch's
// update of every section, then the exit. peak_MB is the highest peak
// resident set of the runs, in megabytes of 10^6 bytes.
void BM_PeakMemoryWithTheDemoNewspaper(benchmark::State& state)
{
    auto root = benchsupport::makeTemporaryContainer();
    double peak = 0;
    for (auto _ : state) {
        std::error_code ignored;
        std::filesystem::remove_all(root + "/hovaquin", ignored);
        auto start = Clock::now();
        auto run = runApp(root + "/hovaquin", { "--headless" });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (run.status != 0) {
            state.SkipWithError("the demo run failed");
            return;
        }
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_PeakMemoryWithTheDemoNewspaper)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}
