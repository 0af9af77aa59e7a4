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
#include <map>
#include <optional>
#include <poll.h>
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
    // Over the idle spell: the share of a core the process took, and how
    // often its threads were put on a core, a second.
    double idleCoreShare = -1;
    double idleWakesPerSecond = -1;
};

struct Spawn {
    std::string program = HVQ_APP_PATH;
    std::vector<std::string> arguments;
    // A window on this process's display, else headless.
    bool window = false;
    // Ended once these lines were seen (a window stays until it is closed).
    bool endAtFirstFrame = false;
    bool endAtStoredLaunch = false;
    bool endAtLaunchSettled = false;
    // Once the end lines were seen: seconds left alone, then seconds measured, before the end.
    double settleSeconds = 0;
    double idleSeconds = 0;
};

// CPU time and times put on a core of a process's threads since the first
// sample, from each thread's counts: a thread that ends between two samples
// takes only its last part with it, and one that starts brings all of its own.
class Scheduled {
public:
    explicit Scheduled(pid_t pid)
        : m_pid(pid)
    {
        sample(false);
    }

    void sample(bool counting = true)
    {
        std::map<pid_t, std::pair<double, double>> now;
        std::error_code ignored;
        for (auto const& task :
            std::filesystem::directory_iterator("/proc/" + std::to_string(m_pid) + "/task", ignored)) {
            std::FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
            if (!file)
                continue;
            double run = 0, wait = 0, count = 0;
            if (std::fscanf(file, "%lf %lf %lf", &run, &wait, &count) == 3)
                now[static_cast<pid_t>(std::atoi(task.path().filename().c_str()))] = { run, count };
            std::fclose(file);
        }
        for (auto const& [tid, counts] : now) {
            auto before = m_last.find(tid);
            auto from = counting && before != m_last.end() ? before->second : std::pair<double, double> {};
            if (counting) {
                m_nanoseconds += counts.first - from.first;
                m_slices += counts.second - from.second;
            }
        }
        m_last = std::move(now);
    }

    double seconds() const { return m_nanoseconds / 1e9; }
    double slices() const { return m_slices; }

private:
    pid_t m_pid;
    std::map<pid_t, std::pair<double, double>> m_last;
    double m_nanoseconds = 0, m_slices = 0;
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
    // The idle spell, once the end lines were seen: when it starts and ends, and its counts.
    std::optional<Clock::time_point> idleStart, idleEnd;
    std::optional<Scheduled> scheduled;
    for (;;) {
        if (idleEnd && !ended) {
            auto now = Clock::now();
            if (scheduled)
                scheduled->sample();
            else if (now >= *idleStart)
                scheduled.emplace(pid);
            if (now >= *idleEnd) {
                double const seconds = std::chrono::duration<double>(now - *idleStart).count();
                run.idleCoreShare = scheduled->seconds() / seconds;
                run.idleWakesPerSecond = scheduled->slices() / seconds;
                ended = true;
                ::kill(pid, SIGTERM);
            } else {
                // The app's output is still read, so that a full pipe never holds it; the
                // threads are sampled often, so that one ending takes little with it.
                auto until = std::min(scheduled ? *idleEnd : *idleStart, now + std::chrono::milliseconds(100));
                auto wait = std::chrono::ceil<std::chrono::milliseconds>(until - now);
                pollfd readable { out[0], POLLIN, 0 };
                if (::poll(&readable, 1, static_cast<int>(wait.count())) == 0)
                    continue;
            }
        }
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
            || (spawn.endAtStoredLaunch && run.storedLaunchSeconds >= 0 && run.firstFrameSeconds >= 0)
            || (spawn.endAtLaunchSettled
                && pending.find("the main queue ran what the update's end posted") != std::string::npos);
        if (done && !ended && spawn.idleSeconds > 0) {
            if (!idleEnd) {
                idleStart = Clock::now()
                    + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(spawn.settleSeconds));
                idleEnd = *idleStart
                    + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(spawn.idleSeconds));
            }
        } else if (done && !ended) {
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

// The window left alone once the launch has settled (its update over, the
// web engine started ahead): the share of a core the app's process takes and
// how often its threads are put on a core, over five seconds of wall time.
// The engine's own processes are not counted.
void BM_IdleWindowAfterTheLaunch(benchmark::State& state)
{
    if (auto failure = hvq::testing::startVirtualDisplay()) {
        state.SkipWithError(failure->c_str());
        return;
    }
    auto root = makeStoredContainer();
    Spawn app { .arguments = { "--feed-url", "http://127.0.0.1:9" },
        .window = true,
        .endAtLaunchSettled = true,
        .settleSeconds = 2,
        .idleSeconds = 5 };
    std::vector<double> shares, wakes;
    for (auto _ : state) {
        auto run = runProgram(root + "/hovaquin", app);
        if (run.idleCoreShare < 0) {
            state.SkipWithError("the app never settled after its launch");
            return;
        }
        state.SetIterationTime(5);
        shares.push_back(run.idleCoreShare * 100);
        wakes.push_back(run.idleWakesPerSecond);
    }
    state.counters["core_pct"] = median(shares);
    state.counters["wakes_per_s"] = median(wakes);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_IdleWindowAfterTheLaunch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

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
