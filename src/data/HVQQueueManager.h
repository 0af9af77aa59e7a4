#pragma once

#include "platform/core/DispatchQueue.h"

#include <functional>
#include <memory>

// Owns the app's named serial queues: each kind of work that must not
// overlap with work of its kind runs on one of them. Created once, never
// torn down. There is only ever the shared instance, so each class accessor
// and the instance getter of the same name are one member.
class HVQQueueManager {
public:
    using Queue = std::shared_ptr<core::DispatchQueue>;

    static std::shared_ptr<HVQQueueManager> sharedManager();

    // The text subsystem's queue: every XML parse shares it.
    static Queue XMLParserQueue();
    static Queue feedsReadQueue();
    static Queue feedsWriteQueue();
    static Queue coreTextLowPriorityQueue();
    static Queue articleLayoutQueue();
    static Queue newsstandIssueQueue();
    static Queue activityLogQueue();
    static Queue serialUnzipQueue();
    static Queue dataManagerSectionsQueue();
    static Queue mediaResizingQueue();
    // No class accessor: reached through the instance.
    Queue serialWorkerQueue() const { return m_serialWorkerQueue; }

    void setFeedsReadQueue(Queue queue) { m_feedsReadQueue = std::move(queue); }
    void setFeedsWriteQueue(Queue queue) { m_feedsWriteQueue = std::move(queue); }
    void setCoreTextLowPriorityQueue(Queue queue) { m_coreTextLowPriorityQueue = std::move(queue); }
    void setArticleLayoutQueue(Queue queue) { m_articleLayoutQueue = std::move(queue); }
    void setNewsstandIssueQueue(Queue queue) { m_newsstandIssueQueue = std::move(queue); }
    void setActivityLogQueue(Queue queue) { m_activityLogQueue = std::move(queue); }
    void setSerialWorkerQueue(Queue queue) { m_serialWorkerQueue = std::move(queue); }
    void setSerialUnzipQueue(Queue queue) { m_serialUnzipQueue = std::move(queue); }
    void setDataManagerSectionsQueue(Queue queue) { m_dataManagerSectionsQueue = std::move(queue); }
    void setMediaResizingQueue(Queue queue) { m_mediaResizingQueue = std::move(queue); }

    // On the main thread runs the block at once; elsewhere runs it on the main
    // queue and returns when it has finished.
    static void runBlockOnMainThread(std::function<void()> const& block);
    // The high-priority form on the main thread, the low-priority one elsewhere.
    static void runCoreTextBlock(std::function<void()> const& block);

    void synchronouslyExecuteBlock(std::function<void()> const& block);
    void runHighPriorityCoreTextBlock(std::function<void()> const& block);
    void runLowPriorityCoreTextBlock(std::function<void()> const& block);

private:
    HVQQueueManager();

    Queue m_feedsReadQueue;
    Queue m_feedsWriteQueue;
    Queue m_coreTextLowPriorityQueue;
    Queue m_articleLayoutQueue;
    Queue m_newsstandIssueQueue;
    Queue m_activityLogQueue;
    Queue m_serialWorkerQueue;
    Queue m_serialUnzipQueue;
    Queue m_dataManagerSectionsQueue;
    Queue m_mediaResizingQueue;
};
