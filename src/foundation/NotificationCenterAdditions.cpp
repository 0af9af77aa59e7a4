/*
 * Forwards a notification to the core's main-queue post, handing over the user info.
 */
#include "foundation/NotificationCenterAdditions.h"

#include "platform/core/NotificationCenter.h"

void postNotificationOnMainQueueWithName(std::string_view name, void const* object, core::Value userInfo)
{
    core::postNotificationOnMainQueue(name, object, std::move(userInfo));
}
