#pragma once

#include <memory>
#include <mutex>

// The process-wide instance behind a class's shared accessor: made on first
// use, dropped by the class's resetForTesting. Thread-safe; the instance
// itself guards its own state.
template<typename T> class HVQSharedInstance {
public:
    static T& get()
    {
        std::lock_guard lock(mutex());
        if (!slot())
            slot() = std::make_unique<T>();
        return *slot();
    }
    // The instance when one was made, else null; never makes one.
    static T* existing()
    {
        std::lock_guard lock(mutex());
        return slot().get();
    }
    static void reset()
    {
        std::unique_ptr<T> old;
        {
            std::lock_guard lock(mutex());
            old = std::move(slot());
        }
    }

private:
    static std::mutex& mutex()
    {
        // Guards slot().
        static std::mutex mutex;
        return mutex;
    }
    static std::unique_ptr<T>& slot()
    {
        static std::unique_ptr<T> instance;
        return instance;
    }
};
