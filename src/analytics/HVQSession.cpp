#include "analytics/HVQSession.h"

#include "foundation/NotificationCenterAdditions.h"

#include <atomic>

namespace {

std::atomic<unsigned> articlesSwiped { 0 };
std::atomic<bool> running { false };

}

void HVQSession::startNewSession()
{
    articlesSwiped = 0;
    running = true;
    postNotificationOnMainQueueWithName(HVQSessionDidStartNotification, nullptr);
}

bool HVQSession::isRunning() { return running; }

void HVQSession::endSession() { running = false; }

unsigned HVQSession::numberOfArticlesSwiped() { return articlesSwiped; }

void HVQSession::incrementNumberOfArticlesSwiped() { ++articlesSwiped; }
