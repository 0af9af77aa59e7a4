#pragma once

#include "platform/core/Value.h"

#include <string_view>

// Posts on the default centre: at once when called on the main thread; from
// any other thread as one operation on the main operation queue, so posts
// from one thread arrive in the order of the calls.
void postNotificationOnMainQueueWithName(std::string_view name, void const* object, core::Value userInfo = {});
