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
        void submit(std::function<void()> run, AfterTask after)
        {
            if (!run)
                return;
            Task task { std::move(run), after };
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
        struct Task {
            std::function<void()> run;
            AfterTask after { AfterTask::Sleep };
        };

        struct Worker {
            std::condition_variable wake;
            // Handed over under m_mutex; handed tells a polling worker it has come.
            Task task;
            std::atomic<bool> handed { false };
            // Under m_mutex: the worker waits on wake, so a hand-over must notify it.
            bool sleeping { false };
        };

        void work()
        {
            Worker self;
            AfterTask after = AfterTask::Sleep;
            std::unique_lock lock(m_mutex);
            for (;;) {
                Task task;
                if (!m_tasks.empty()) {
                    task = std::move(m_tasks.front());
                    m_tasks.pop_front();
                } else {
                    m_idle.push_back(&self);
                    lock.unlock();
                    auto const handed = [&] { return self.handed.load(std::memory_order_acquire); };
                    bool const polled = after == AfterTask::PollFirst && pollBriefly(handed);
                    lock.lock();
                    if (!polled) {
                        self.sleeping = true;
                        self.wake.wait(lock, handed);
                        self.sleeping = false;
                    }
                    task = std::move(self.task);
                    self.task = {};
                    self.handed.store(false, std::memory_order_relaxed);
                }
                lock.unlock();
                after = task.after;
                task.run();
                // The task's captures die here, off the lock.
                task = {};
                lock.lock();
            }
        }

        // Guarded by m_mutex: tasks that found no idle worker (each has a new
        // worker on its way), and the idle workers, the last to go idle at the back.
        std::mutex m_mutex;
        std::deque<Task> m_tasks;
        std::vector<Worker*> m_idle;
    };

    WorkerPool& pool()
    {
        // Never destroyed: detached workers may still wait on it while the process exits.
        static auto* instance = new WorkerPool;
        return *instance;
    }

}

void submitToWorkerPool(std::function<void()> task, AfterTask after) { pool().submit(std::move(task), after); }

}
