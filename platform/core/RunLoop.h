#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

struct pollfd;

namespace core {

class Timer;

// The main thread's run loop: the main queue (the main dispatch queue and the
// main operation queue post here, so their relative order is submission
// order) and the timers. One turn runs, in order: event hooks, due timers by
// (fire date, creation order), the main-queue blocks present when the turn
// began, animation hooks, commit hooks. Times come from core::Clock; in
// virtual mode runUntil moves the clock to the next due date instead of
// waiting, so tests and the headless app never sleep.
class RunLoop {
public:
    using Token = std::uint64_t;

    static RunLoop& main();
    static bool isMainThread();

    // Any thread. Runs on the main thread after the current call returns, first in first out.
    void post(std::function<void()> block);
    // Any thread. Runs on the main thread once the clock reaches now + seconds.
    Token postAfter(double seconds, std::function<void()> block);
    void cancel(Token token);

    // Main thread only. One turn; true when it ran anything.
    bool runOnce();
    // Main thread only. Turns until predicate holds; false when it still fails
    // after timeoutSeconds of clock time, or when background work in flight
    // has neither posted nor ended for realCapSeconds of real time (a hang).
    bool runUntil(std::function<bool()> const& predicate, double timeoutSeconds = 10, double realCapSeconds = 30);
    // Runs what is due and waits for background work in flight, without moving the clock.
    void runUntilIdle();

    // Phases that other layers hook into (events, animations, the layout and
    // display commit). A hook answers whether it did anything; nextDate
    // answers when it next has something to do (seconds since 1970), so
    // runUntil can move the virtual clock there.
    enum class Phase { Events, Animations, Commit };
    using HookId = std::uint64_t;
    HookId addPhaseHook(Phase phase, std::function<bool()> run, std::function<std::optional<double>()> nextDate = {});
    void removePhaseHook(HookId id);

    // Wakes a waiting runUntil so it looks again (new work elsewhere, finished work).
    void wake();
    // For a loop that waits elsewhere instead of in runUntil (a window's
    // event loop): called on other threads whenever runUntil would wake (a
    // post, a timer, wake()), under the loop's lock, so it must be short and
    // never call back into the loop. Empty to stop.
    void setWakeListener(std::function<void()> listener);

    // Another library's main loop whose file descriptors runUntil waits on
    // beside its own work, so that loop runs as soon as it has something to
    // do: before a wait, prepare fills the descriptors to watch and answers
    // the longest wait in milliseconds (-1: no limit of its own); after it,
    // dispatch gets them back with what happened. Each turn runs it too,
    // first, without waiting (run answers whether it did anything). Poll
    // sources outlive resetForTesting: they belong to the process, not a test.
    // Main thread only.
    struct PollSource {
        std::function<int(std::vector<pollfd>&)> prepare;
        std::function<void(std::vector<pollfd> const&)> dispatch;
        std::function<bool()> run;
    };
    HookId addPollSource(PollSource source);
    void removePollSource(HookId id);

    bool hasPendingWork();
    std::optional<double> nextDueDate();

    static void resetForTesting();

private:
    friend class Timer;
    RunLoop();

    struct Hook {
        HookId id;
        Phase phase;
        std::function<bool()> run;
        std::function<std::optional<double>()> nextDate;
    };
    using TimerKey = std::pair<double, std::uint64_t>;

    Token newToken();
    // Timers keep their creation order across reschedules.
    void scheduleAt(double fireSeconds, Token token, std::function<void()> block);
    bool runHooks(Phase phase);
    bool runTimers();
    bool runQueue();
    void clear();
    // Under m_mutex: new work or a change for whoever waits on the loop.
    void wokenLocked();
    // Waits until the generation moves on or until; with poll sources, on
    // their descriptors too. lock is held on entry and on return.
    void waitForWake(
        std::unique_lock<std::mutex>& lock, std::uint64_t generation, std::chrono::steady_clock::time_point until);

    // Guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::uint64_t m_generation { 0 };
    std::deque<std::function<void()>> m_queue;
    std::map<TimerKey, std::function<void()>> m_timers;
    std::unordered_map<Token, TimerKey> m_timerKeys;
    std::vector<Hook> m_hooks;
    std::uint64_t m_nextToken { 1 };
    std::function<void()> m_wakeListener;
    // Main thread only, like the sources' calls.
    std::vector<std::pair<HookId, PollSource>> m_pollSources;
    // An eventfd that wokenLocked signals while poll sources exist; -1 until the first.
    int m_wakeFd { -1 };
};

inline bool isMainThread() { return RunLoop::isMainThread(); }

}
