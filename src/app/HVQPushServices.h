#pragma once

#include "platform/core/Error.h"
#include "platform/core/URL.h"

#include <functional>
#include <memory>
#include <optional>

class HVQArticle;
class HVQBreakingNewsAlert;

namespace sys {
class PushChannel;
}

// Installs the push subscription manager's answers into the app shell's
// service table: registration, the device token, the channel list, whether
// alerts are allowed, and the channels screen of the deep link.
void installPushServices();

// Gives the app its device token from the push channel and, once the token
// is known, holds the channel's stream open: each alert reaches the
// application as a received remote notification.
void connectPushChannel(std::shared_ptr<sys::PushChannel> channel);

// The alert's article by asset id through a deep-link router, from the
// device only when offline, typed "breakingNewsArticle". Valid alerts only.
void fetchBreakingNewsArticleThroughRouter(HVQBreakingNewsAlert const& alert,
    std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>
        completion);
