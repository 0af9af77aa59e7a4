#pragma once

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "video/HVQTamselProvider.h"

#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

#include <memory>

// The demo backend started quietly as the app's feed, video and ad server,
// online, with no video cached from an earlier test.
inline void startVideoBackend(std::unique_ptr<demo::Backend>& backend)
{
    // The clips are encoded once per process, on the first request for one:
    // encoded here, before any client waits with a deadline, a loaded
    // machine's slow encoding only makes the set-up longer.
    ASSERT_TRUE(demo::sharedVideoClips());
    ASSERT_TRUE(demo::sharedAdClip(int(demo::videoAds::adSeconds)));
    ASSERT_TRUE(demo::sharedAdClip(int(demo::videoAds::shortAdSeconds)));
    ASSERT_TRUE(demo::sharedSphericalClip());
    net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    demo::Backend::Options options;
    options.requestLogger = [](demo::RequestRecord const&) {};
    backend = std::make_unique<demo::Backend>(options);
    ASSERT_TRUE(backend->start());
    HVQRouter::setCustomFeedURLWithType(408);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
    HVQVideoCache::appVideoCache().removeAllObjects();
}
