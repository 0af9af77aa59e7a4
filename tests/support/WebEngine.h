#pragma once

#include "platform/web/WebView.h"
#include "support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace hvq::testing {

// Why the web engine cannot show a page in this test process (no display
// could start, or the engine's module is missing), or nullopt.
inline std::optional<std::string> webEngineUnavailable()
{
    if (auto failure = startVirtualDisplay())
        return "no display for the web engine: " + *failure;
    if (auto reason = web::WebView::engineUnavailableReason())
        return *reason;
    return std::nullopt;
}

}

// Skips a test that needs the web engine where it cannot run, and fails it
// where it must (in CI, and wherever Xvfb is installed): there a missing
// engine is a fault, not a pass.
#define HVQ_REQUIRE_WEB_ENGINE()                                                                                       \
    do {                                                                                                               \
        if (auto hvqWhyNoEngine = ::hvq::testing::webEngineUnavailable()) {                                            \
            if (::hvq::testing::virtualDisplayRequired())                                                              \
                FAIL() << *hvqWhyNoEngine;                                                                             \
            GTEST_SKIP() << *hvqWhyNoEngine;                                                                           \
        }                                                                                                              \
    } while (false)
