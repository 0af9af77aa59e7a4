// The thread hand-offs of the feed road: sync calls onto one serial queue
// from several threads at once (as every HTML parse of a feed read on several
// threads does), also with every processor busy, and how soon the pool's
// threads join a concurrentPerform, back to back and after an idle pause.
#include "platform/core/DispatchQueue.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// About the length of a short HTML parse's step.
void spinFor(std::chrono::nanoseconds length)
{
    auto const until = Clock::now() + length;
    while (Clock::now() < until) { }
}

std::shared_ptr<core::DispatchQueue> const& sharedQueue()
{
    static auto const queue = core::DispatchQueue::make("com.hovaquin.bench.serial");
    return queue;
}

// Each thread syncs a block of the given microseconds, with as long again
// off the queue between calls; wall time per call and per thread.
void BM_SerialQueueSyncFromThreads(benchmark::State& state)
{
    auto const inside = std::chrono::microseconds(state.range(0));
    auto& queue = *sharedQueue();
    std::int64_t calls = 0;
    for (auto _ : state) {
        queue.sync([&] { spinFor(inside); });
        spinFor(inside);
        ++calls;
    }
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SerialQueueSyncFromThreads)->Arg(2)->Arg(16)->Threads(1)->Threads(4)->UseRealTime();

// The same with the machine under load: one busy thread per processor runs
// meanwhile, as other programs (or the app's other work) would.
void BM_SerialQueueSyncFromThreadsUnderLoad(benchmark::State& state)
{
    static std::atomic<bool> loaded { false };
    static std::vector<std::thread> hogs;
    if (state.thread_index() == 0) {
        loaded = true;
        for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
            hogs.emplace_back([] {
                while (loaded.load(std::memory_order_relaxed)) { }
            });
    }
    BM_SerialQueueSyncFromThreads(state);
    if (state.thread_index() == 0) {
        loaded = false;
        for (auto& hog : hogs)
            hog.join();
        hogs.clear();
    }
}
BENCHMARK(BM_SerialQueueSyncFromThreadsUnderLoad)->Arg(2)->Arg(16)->Threads(4)->UseRealTime();

// A concurrentPerform of the given width whose calls each note when and on
// which thread they began; the pause before each (microseconds) lets the
// pool's threads go idle. Reports when the helper threads joined after the
// call began, on average and the last one (a helper that found every call
// taken counts as joining at the end), and the whole call's wall time.
void BM_ConcurrentPerformJoin(benchmark::State& state)
{
    auto const width = static_cast<std::size_t>(state.range(0));
    auto const pause = std::chrono::microseconds(state.range(1));
    double joinSum = 0, lastSum = 0;
    std::int64_t performs = 0;
    std::vector<Clock::time_point> began(width);
    std::vector<std::thread::id> on(width);
    for (auto _ : state) {
        if (pause.count() > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(pause);
            state.ResumeTiming();
        }
        auto const caller = std::this_thread::get_id();
        auto const start = Clock::now();
        core::concurrentPerform(width, [&](std::size_t index) {
            began[index] = Clock::now();
            on[index] = std::this_thread::get_id();
            spinFor(std::chrono::microseconds(50));
        });
        double const whole = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        std::vector<double> joins;
        for (std::size_t index = 0; index < width; ++index) {
            if (on[index] != caller)
                joins.push_back(std::chrono::duration<double, std::micro>(began[index] - start).count());
        }
        joins.resize(width - 1, whole);
        for (double join : joins)
            joinSum += join;
        lastSum += *std::max_element(joins.begin(), joins.end());
        ++performs;
    }
    auto const helpers = static_cast<double>(performs) * static_cast<double>(width - 1);
    state.counters["helper_join_us"] = joinSum / helpers;
    state.counters["last_join_us"] = lastSum / static_cast<double>(performs);
}
BENCHMARK(BM_ConcurrentPerformJoin)
    ->ArgsProduct({ { 4, 6 }, { 0, 100, 2000 } })
    ->ArgNames({ "width", "pause_us" })
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}
