#include "platform/core/WorkerPool.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace core::detail {

namespace {

    class WorkerPool {
    public:
        void submit(std::function<void()> task)
        {
            if (!task)
                return;
            std::unique_lock lock(m_mutex);
            if (m_idle.empty()) {
                m_tasks.push_back(std::move(task));
                std::thread([this] { work(); }).detach();
                return;
            }
            // Straight to the worker that went idle last: its caches are still
            // warm, it may still be polling, and it needs no second look at
            // the shared queue.
            Worker* worker = m_idle.back();
            m_idle.pop_back();
            worker->task = std::move(task);
            worker->handed.store(true, std::memory_order_release);
            bool const sleeping = worker->sleeping;
            lock.unlock();
            if (sleeping)
                worker->wake.notify_one();
        }

    private:
        struct Worker {
            std::condition_variable wake;
            // Handed over under m_mutex; handed tells a polling worker it has come.
            std::function<void()> task;
            std::atomic<bool> handed { false };
            // Under m_mutex: the worker waits on wake, so a hand-over must notify it.
            bool sleeping { false };
        };

        void work()
        {
            Worker self;
            std::unique_lock lock(m_mutex);
            for (;;) {
                std::function<void()> task;
                if (!m_tasks.empty()) {
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                } else {
                    m_idle.push_back(&self);
                    lock.unlock();
                    bool const handed = pollBriefly([&] { return self.handed.load(std::memory_order_acquire); });
                    lock.lock();
                    if (!handed) {
                        self.sleeping = true;
                        self.wake.wait(lock, [&] { return self.task != nullptr; });
                        self.sleeping = false;
                    }
                    task = std::move(self.task);
                    self.task = nullptr;
                    self.handed.store(false, std::memory_order_relaxed);
                }
                lock.unlock();
                task();
                // The task's captures die here, off the lock.
                task = nullptr;
                lock.lock();
            }
        }

        // Guarded by m_mutex: tasks that found no idle worker (each has a new
        // worker on its way), and the idle workers, the last to go idle at the back.
        std::mutex m_mutex;
        std::deque<std::function<void()>> m_tasks;
        std::vector<Worker*> m_idle;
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
