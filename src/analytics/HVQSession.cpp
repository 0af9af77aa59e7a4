/*
 * Keeps the running session's id and swipe count in process memory and its index in user defaults.
 * Starting a session renews the id, clears the count, posts the notification and then advances the
 * index.
 */
#include "analytics/HVQSession.h"

#include "foundation/NotificationCenterAdditions.h"

#include "platform/core/UUID.h"
#include "platform/core/UserDefaults.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<unsigned> articlesSwiped { 0 };
// Guards sessionID.
std::mutex idMutex;
std::optional<std::string> sessionID; // guarded by idMutex

}

void HVQSession::startNewSession()
{
    {
        // Released before the notification is posted, so an observer may call currentSessionID()
        // without locking this mutex twice.
        std::lock_guard lock(idMutex);
        sessionID = core::UUID::make().string();
    }
    articlesSwiped = 0;
    postNotificationOnMainQueueWithName(HVQSessionDidStartNotification, nullptr);
    auto& defaults = core::UserDefaults::standard();
    auto stored = defaults.objectForKey(sessionIndexKey);
    // Nothing stored gives 0, the install's first session; a stored 4 gives 5.
    std::int64_t next = stored.isNumber() ? stored.integerValue() + 1 : 0;
    defaults.set(sessionIndexKey, core::Value(next));
    defaults.synchronize();
}

std::optional<std::string> HVQSession::currentSessionID()
{
    std::lock_guard lock(idMutex);
    return sessionID;
}

unsigned HVQSession::currentSessionIndex()
{
    auto stored = core::UserDefaults::standard().objectForKey(sessionIndexKey);
    // A negative stored index reads as 0 rather than wrapping to a huge unsigned value.
    return stored.isNumber() && stored.integerValue() >= 0 ? static_cast<unsigned>(stored.integerValue()) : 0;
}

unsigned HVQSession::numberOfArticlesSwiped() { return articlesSwiped; }

void HVQSession::incrementNumberOfArticlesSwiped() { ++articlesSwiped; }

void HVQSession::resetForTesting()
{
    std::lock_guard lock(idMutex);
    sessionID.reset();
    articlesSwiped = 0;
}
