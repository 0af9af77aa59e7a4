#pragma once

#include "app/HVQAppServices.h"
#include "app/HVQLaunchTracker.h"
#include "articles/HVQArticleLinks.h"
#include "config/HVQConfigHooks.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "fronts/HVQArticlePagerPresentation.h"
#include "model/HVQModelHooks.h"

#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/net/Reachability.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

namespace launchtest {

// Undoes what a launch leaves in the process, so the next test starts from
// none: the store's loads and archives still on its queues (they read and
// write the container the harness removes), the store itself, the hook
// tables the delegate and the application hooks filled, the launch counted
// once per process, the network watcher's thread and a pinned network status.
inline void endLaunch(ui::testing::Harness& harness)
{
    // A load posts to the main queue, which may queue an archive, which may
    // post again: drained until a round finds nothing left anywhere.
    constexpr int maxRounds = 100;
    int round = 0;
    for (; round < maxRounds; ++round) {
        HVQQueueManager::feedsReadQueue()->sync([] {});
        HVQQueueManager::feedsWriteQueue()->sync([] {});
        harness.runUntilIdle();
        if (HVQQueueManager::feedsReadQueue()->waitingCountForTesting() == 0
            && HVQQueueManager::feedsWriteQueue()->waitingCountForTesting() == 0 && core::WorkTracker::inFlight() == 0
            && !core::RunLoop::main().hasPendingWork())
            break;
    }
    EXPECT_LT(round, maxRounds) << "the launch's work never settled";
    HVQDataManager::resetForTesting();
    HVQDataHooks::resetForTesting();
    HVQAppServices::resetForTesting();
    HVQModelHooks::resetForTesting();
    HVQConfigHooks::resetForTesting();
    HVQArticlePagerHooks::resetForTesting();
    HVQArticleLinkHooks::resetForTesting();
    HVQLaunchTracker::resetForTesting();
    net::Reachability::resetForTesting();
    sdk::CallLog::shared().clear();
}

}
