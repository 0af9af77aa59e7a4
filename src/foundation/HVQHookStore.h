#pragma once

#include <functional>
#include <mutex>
#include <utility>

// The storage behind a table of hooks (X::current / install /
// resetForTesting): one installed copy per table type, guarded by its own
// mutex. Callers copy the table out and call the hooks without the lock,
// so a hook may itself read another table.
template<typename Hooks> class HVQHookStore {
public:
    static Hooks copy()
    {
        std::lock_guard lock(mutex());
        return installed();
    }
    static void install(std::function<void(Hooks&)> const& change)
    {
        std::lock_guard lock(mutex());
        change(installed());
    }
    static void reset()
    {
        std::lock_guard lock(mutex());
        installed() = Hooks();
    }

private:
    static std::mutex& mutex()
    {
        // Guards installed().
        static std::mutex mutex;
        return mutex;
    }
    static Hooks& installed()
    {
        static Hooks hooks;
        return hooks;
    }
};

// Fills an empty hook with its neutral answer.
template<typename Function, typename Neutral> void fillHook(Function& hook, Neutral&& neutral)
{
    if (!hook)
        hook = std::forward<Neutral>(neutral);
}

// Whether the app must fill a slot of a hook table at launch. An optional
// slot's neutral answer is what the app means (a feature it does not have);
// its header says why.
enum class HVQSlotUse { Required, Optional };
