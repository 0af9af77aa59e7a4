/*
 * Creates a set of named queues once and runs blocks on them or on the main thread, each time
 * waiting for the block to finish. The first call of sharedManager() builds the instance and its
 * queues together; the static accessors read from that instance, except XMLParserQueue(), which
 * asks the text subsystem directly.
 */
#include "data/HVQQueueManager.h"

#include "platform/core/RunLoop.h"
#include "text/HVQXMLParserQueue.h"

#include <string_view>

namespace {

HVQQueueManager::Queue makeQueue(std::string_view name)
{
    // The view is copied into a std::string because operator+ does not join a literal and a
    // string_view.
    return core::DispatchQueue::make("com.hovaquin." + std::string(name));
}

}

// Runs while the static in sharedManager() is being initialised, so nothing called from here may
// go back through sharedManager() or an accessor built on it: re-entering that initialisation is
// undefined behaviour.
HVQQueueManager::HVQQueueManager()
{
    HVQSharedXMLParserQueue(); // the text subsystem owns it; made first, as before
    setFeedsReadQueue(makeQueue("feedsReadQueue"));
    setFeedsWriteQueue(makeQueue("feedsWriteQueue"));
    setCoreTextLowPriorityQueue(makeQueue("coreTextLowPriorityQueue"));
    setArticleLayoutQueue(makeQueue("articleLayoutQueue"));
    setNewsstandIssueQueue(makeQueue("newsstandIssueQueue"));
    setActivityLogQueue(makeQueue("activityLogQueue"));
    setSerialWorkerQueue(makeQueue("serialWorkerQueue"));
    setSerialUnzipQueue(makeQueue("serialUnzipQueue"));
    setDataManagerSectionsQueue(makeQueue("dataManagerSectionsQueue"));
    setMediaResizingQueue(makeQueue("mediaResizingQueue"));
}

// The constructor is private, so the instance is made with new here; std::make_shared could not
// reach it.
std::shared_ptr<HVQQueueManager> HVQQueueManager::sharedManager()
{
    // Made once, also under concurrent first calls, and never released.
    static auto* instance = new std::shared_ptr<HVQQueueManager>(new HVQQueueManager);
    return *instance;
}

HVQQueueManager::Queue HVQQueueManager::XMLParserQueue() { return HVQSharedXMLParserQueue(); }
HVQQueueManager::Queue HVQQueueManager::feedsReadQueue() { return sharedManager()->m_feedsReadQueue; }
HVQQueueManager::Queue HVQQueueManager::feedsWriteQueue() { return sharedManager()->m_feedsWriteQueue; }
HVQQueueManager::Queue HVQQueueManager::coreTextLowPriorityQueue()
{
    return sharedManager()->m_coreTextLowPriorityQueue;
}
HVQQueueManager::Queue HVQQueueManager::articleLayoutQueue() { return sharedManager()->m_articleLayoutQueue; }
HVQQueueManager::Queue HVQQueueManager::newsstandIssueQueue() { return sharedManager()->m_newsstandIssueQueue; }
HVQQueueManager::Queue HVQQueueManager::activityLogQueue() { return sharedManager()->m_activityLogQueue; }
HVQQueueManager::Queue HVQQueueManager::serialUnzipQueue() { return sharedManager()->m_serialUnzipQueue; }
HVQQueueManager::Queue HVQQueueManager::dataManagerSectionsQueue()
{
    return sharedManager()->m_dataManagerSectionsQueue;
}
HVQQueueManager::Queue HVQQueueManager::mediaResizingQueue() { return sharedManager()->m_mediaResizingQueue; }

void HVQQueueManager::runBlockOnMainThread(std::function<void()> const& block)
{
    // The main thread must not wait for a block queued to itself, so it calls the block directly.
    if (core::RunLoop::isMainThread()) {
        // Calling an empty std::function throws std::bad_function_call, so an empty block is
        // skipped.
        if (block)
            block();
        return;
    }
    core::DispatchQueue::main().sync(block);
}

void HVQQueueManager::runCoreTextBlock(std::function<void()> const& block)
{
    // Both branches end in a sync on m_coreTextLowPriorityQueue, so text blocks from the main
    // thread and from other threads take turns, and the caller waits in either case.
    auto manager = sharedManager();
    if (core::RunLoop::isMainThread())
        manager->runHighPriorityCoreTextBlock(block);
    else
        manager->runLowPriorityCoreTextBlock(block);
}

void HVQQueueManager::synchronouslyExecuteBlock(std::function<void()> const& block)
{
    // The call returns only after the block has run, so the block may capture the caller's locals
    // by reference.
    m_serialWorkerQueue->sync(block);
}

void HVQQueueManager::runHighPriorityCoreTextBlock(std::function<void()> const& block)
{
    m_coreTextLowPriorityQueue->sync(block);
}

void HVQQueueManager::runLowPriorityCoreTextBlock(std::function<void()> const& block)
{
    m_coreTextLowPriorityQueue->sync(block);
}
