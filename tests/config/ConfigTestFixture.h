#pragma once

#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "support/TempContainer.h"

#include <gtest/gtest.h>

// A fresh container and fresh user defaults for each test, in a debug build
// whatever the compiled flavour; tests of other flavours choose theirs.
class ConfigTest : public ::testing::Test {
protected:
    ConfigTest()
    {
        core::UserDefaults::resetForTesting();
        HVQConfiguration::setFlavourForTesting(HVQConfiguration::Flavour::Debug);
    }
    ~ConfigTest() override
    {
        HVQConfiguration::resetForTesting();
        HVQConfigHooks::resetForTesting();
        core::UserDefaults::resetForTesting();
        core::NotificationCenter::resetForTesting();
        core::RunLoop::resetForTesting();
        core::Clock::resetForTesting();
    }

    static core::UserDefaults& defaults() { return core::UserDefaults::standard(); }
    // Drops the in-memory defaults, as a new launch would, and reads the file again.
    static void relaunch()
    {
        ASSERT_TRUE(defaults().synchronize());
        core::UserDefaults::resetForTesting();
    }

    hvq::testing::TempContainer container;
};
