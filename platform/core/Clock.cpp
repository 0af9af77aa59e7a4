/*
 * Supplies the current time, either from the system clock or from a manual value that moves only
 * when told to. Each change updates the shared state under one mutex, releases it, and only then
 * calls the listeners on the calling thread. Date's own notions of now are defined here too, so
 * they follow a manual clock as well.
 */
#include "platform/core/Clock.h"
#include "platform/core/Date.h"

#include <chrono>
#include <map>
#include <mutex>
#include <vector>

namespace core {

namespace {

    // Guarded by mutex(): whether the clock is manual and its manual time.
    struct State {
        bool manual { false };
        double seconds { 0 };
        // Ids count up from 1 and a removed one is not given out again.
        Clock::ListenerId nextListener { 1 };
        std::map<Clock::ListenerId, std::function<void()>> listeners;
    };

    // Never destroyed: pool workers may still read the clock or register the
    // main run loop's listener while the process exits.
    std::mutex& mutex()
    {
        static auto* m = new std::mutex;
        return *m;
    }

    State& state()
    {
        static auto* s = new State;
        return *s;
    }

    // Calls copies of the listeners with the mutex released. The mutex is not recursive, so a
    // listener that read the clock or removed itself would otherwise deadlock. A listener removed
    // by another thread during the round may still be called once more.
    void notifyListeners()
    {
        std::vector<std::function<void()>> copy;
        {
            std::lock_guard lock(mutex());
            for (auto& [id, listener] : state().listeners)
                copy.push_back(listener);
        }
        for (auto& listener : copy)
            listener();
    }

    double realSeconds()
    {
        auto since = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration<double>(since).count();
    }

}

double Clock::nowSeconds()
{
    {
        std::lock_guard lock(mutex());
        if (state().manual)
            return state().seconds;
    }
    return realSeconds();
}

Date Clock::now() { return Date::fromTimeIntervalSince1970(nowSeconds()); }

Clock::Mode Clock::mode() { return isManual() ? Mode::Virtual : Mode::Real; }

void Clock::setMode(Mode mode)
{
    {
        std::lock_guard lock(mutex());
        // Asking for the current mode changes nothing and notifies nobody, so a virtual clock
        // keeps its time instead of jumping to the real one.
        if (state().manual == (mode == Mode::Virtual))
            return;
        state().manual = mode == Mode::Virtual;
        if (state().manual)
            state().seconds = realSeconds();
    }
    notifyListeners();
}

void Clock::advance(double seconds)
{
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(seconds > 0))
        return;
    {
        std::lock_guard lock(mutex());
        if (!state().manual)
            return;
        state().seconds += seconds;
    }
    notifyListeners();
}

void Clock::advanceTo(Date date)
{
    {
        std::lock_guard lock(mutex());
        if (!state().manual || date.timeIntervalSince1970() <= state().seconds)
            return;
        state().seconds = date.timeIntervalSince1970();
    }
    notifyListeners();
}

bool Clock::isManual()
{
    std::lock_guard lock(mutex());
    return state().manual;
}

// Unlike advanceTo, this switches to manual time by itself and may move the clock backwards.
void Clock::setNowForTesting(Date date)
{
    {
        std::lock_guard lock(mutex());
        state().manual = true;
        state().seconds = date.timeIntervalSince1970();
    }
    notifyListeners();
}

void Clock::advanceForTesting(double seconds)
{
    {
        // Read and move under one lock, so two threads advancing at once both count.
        std::lock_guard lock(mutex());
        // A clock still on real time is frozen at the present first, then moved; one frozen at 100
        // and advanced by 5 reads 105.
        double current = state().manual ? state().seconds : realSeconds();
        state().manual = true;
        state().seconds = current + seconds;
    }
    notifyListeners();
}

void Clock::resetForTesting()
{
    {
        std::lock_guard lock(mutex());
        // The stale manual time may stay, as it is read only in manual mode and each way into that
        // mode sets it anew. Listeners stay registered.
        state().manual = false;
    }
    notifyListeners();
}

Clock::ListenerId Clock::addChangeListener(std::function<void()> listener)
{
    std::lock_guard lock(mutex());
    auto id = state().nextListener++;
    state().listeners.emplace(id, std::move(listener));
    return id;
}

void Clock::removeChangeListener(ListenerId id)
{
    std::lock_guard lock(mutex());
    state().listeners.erase(id);
}

Date Date::now() { return Clock::now(); }

double Date::timeIntervalSinceNow() const { return timeIntervalSince1970() - Clock::nowSeconds(); }

}
