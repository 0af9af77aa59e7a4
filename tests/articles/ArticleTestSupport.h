/*
 * Gives article tests a known starting state by resetting process-wide services around each test.
 * A derived fixture that overrides SetUp or TearDown has to call these versions itself.
 */
#pragma once

#include "config/HVQDefaults.h"
#include "text/HVQFontAdditions.h"

#include "data/HVQImageCache.h"
#include "data/HVQMediaLoader.h"
#include "model/HVQModelHooks.h"
#include "platform/core/Bundle.h"

#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/text/FontRegistry.h"

#include <gtest/gtest.h>

// The bundle's fonts and the reader's defaults, fresh for every test; the
// device online (the pictures the tests show are on disk already).
class ArticleTextTest : public ::testing::Test {
protected:
    // The stored defaults are cleared before loadDefaults runs, and the scale is set after it, so
    // text sizes do not depend on what an earlier test stored.
    void SetUp() override
    {
        core::UserDefaults::resetForTesting();
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        text::FontRegistry::resetForTesting();
        HVQDefaults::loadDefaults();
        HVQDefaults::setUseSystemFontSize(false);
        HVQDefaults::setUserFontSizeScale(1);
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
    }
    // The model hooks, media loader and image cache are reset only here, while user defaults wait
    // for the next SetUp.
    void TearDown() override
    {
        setTextDeviceForTesting(std::nullopt, std::nullopt);
        HVQModelHooks::resetForTesting();
        HVQMediaLoader::resetForTesting();
        HVQImageCache::resetForTesting();
        net::Reachability::resetForTesting();
        text::FontRegistry::resetForTesting();
        core::Bundle::resetForTesting();
    }
};
