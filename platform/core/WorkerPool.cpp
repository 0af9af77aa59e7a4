#include "platform/core/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace core::detail {

namespace {

    thread_local bool onWorker = false;

    class WorkerPool {
    public:
        void submit(std::function<void()> task)
        {
            if (!task)
                return;
            std::unique_lock lock(m_mutex);
            m_tasks.push_back(std::move(task));
            if (m_idle > 0)
                m_wake.notify_one();
            if (m_tasks.size() > m_idle)
                startWorkerIfRoomLocked();
        }

        void beginWait()
        {
            std::lock_guard lock(m_mutex);
            ++m_waiting;
            // The waiter's slot goes to a task that has none.
            if (m_tasks.size() > m_idle)
                startWorkerIfRoomLocked();
        }

        void endWait()
        {
            std::lock_guard lock(m_mutex);
            --m_waiting;
        }

        WorkerPoolCounts counts()
        {
            std::lock_guard lock(m_mutex);
            return { m_workers, m_workers - m_idle - m_waiting, m_limit };
        }

        bool waitForWorkersAtMost(std::size_t workers, std::chrono::milliseconds timeout)
        {
            std::unique_lock lock(m_mutex);
            return m_ended.wait_for(lock, timeout, [&] { return m_workers <= workers; });
        }

        bool endWorkers(std::chrono::milliseconds timeout)
        {
            std::unique_lock lock(m_mutex);
            ++m_ending;
            m_wake.notify_all();
            bool ended = m_ended.wait_for(lock, timeout, [&] { return m_workers == 0; });
            --m_ending;
            return ended;
        }

        void setIdleTimeout(std::chrono::milliseconds timeout)
        {
            {
                std::lock_guard lock(m_mutex);
                m_idleTimeout = timeout;
            }
            // Idle workers look again with the new timeout.
            m_wake.notify_all();
        }

    private:
        // Idle workers count too: they take the next tasks.
        bool overLimitLocked() const { return m_workers - m_waiting > m_limit; }

        void startWorkerIfRoomLocked()
        {
            if (m_workers - m_waiting >= m_limit)
                return;
            ++m_workers;
            std::thread([this] { work(); }).detach();
        }

        void work()
        {
            onWorker = true;
            std::unique_lock lock(m_mutex);
            for (;;) {
                // A waiter back at work made one worker too many.
                if (overLimitLocked()) {
                    --m_workers;
                    m_ended.notify_all();
                    return;
                }
                if (m_tasks.empty()) {
                    ++m_idle;
                    auto const idleSince = std::chrono::steady_clock::now();
                    while (m_tasks.empty() && m_ending == 0
                        && std::chrono::steady_clock::now() - idleSince < m_idleTimeout)
                        m_wake.wait_until(lock, idleSince + m_idleTimeout);
                    --m_idle;
                    if (m_tasks.empty()) {
                        --m_workers;
                        m_ended.notify_all();
                        return;
                    }
                }
                auto task = std::move(m_tasks.front());
                m_tasks.pop_front();
                lock.unlock();
                task();
                // The task's captures die here, off the lock.
                task = nullptr;
                lock.lock();
            }
        }

        // Guarded by m_mutex: tasks not started, and the workers alive, idle
        // (waiting for a task) and waiting inside a task (see PoolWait).
        std::mutex m_mutex;
        std::condition_variable m_wake;
        std::condition_variable m_ended;
        std::deque<std::function<void()>> m_tasks;
        std::size_t m_workers { 0 };
        std::size_t m_idle { 0 };
        std::size_t m_waiting { 0 };
        std::size_t const m_limit { std::max(2u, std::thread::hardware_concurrency()) };
        std::chrono::milliseconds m_idleTimeout { workerIdleTimeout };
        // Callers of endWorkers: while any waits, a worker with nothing to do ends at once.
        int m_ending { 0 };
    };

    WorkerPool& pool()
    {
        // Never destroyed: detached workers may still wait on it while the process exits.
        static auto* instance = new WorkerPool;
        return *instance;
    }

}

void submitToWorkerPool(std::function<void()> task) { pool().submit(std::move(task)); }

PoolWait::PoolWait()
    : m_counted(onWorker)
{
    if (m_counted)
        pool().beginWait();
}

PoolWait::~PoolWait()
{
    if (m_counted)
        pool().endWait();
}

bool endWorkerPool(std::chrono::milliseconds timeout) { return pool().endWorkers(timeout); }

WorkerPoolCounts workerPoolCountsForTesting() { return pool().counts(); }

bool waitForWorkersAtMostForTesting(std::size_t workers, std::chrono::milliseconds timeout)
{
    return pool().waitForWorkersAtMost(workers, timeout);
}

void setWorkerIdleTimeoutForTesting(std::chrono::milliseconds timeout) { pool().setIdleTimeout(timeout); }

}
