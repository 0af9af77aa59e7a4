#include "platform/core/WorkerPool.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace core::detail {

namespace {

class WorkerPool {
public:
    void submit(std::function<void()> task)
    {
        std::unique_lock lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (m_tasks.size() > m_idle) {
            std::thread([this] { work(); }).detach();
        } else {
            lock.unlock();
            m_wake.notify_one();
        }
    }

private:
    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            while (m_tasks.empty()) {
                ++m_idle;
                m_wake.wait(lock);
                --m_idle;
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

    // Guarded by m_mutex.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    std::size_t m_idle { 0 };
};

WorkerPool& pool()
{
    // Never destroyed: detached workers may still wait on it while the process exits.
    static auto* instance = new WorkerPool;
    return *instance;
}

}

void submitToWorkerPool(std::function<void()> task) { pool().submit(std::move(task)); }

}
