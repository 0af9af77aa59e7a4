/*
 * Follows the answer of isRunning() through four states in turn: no session bus, a bus without the
 * accessibility service, the service with its screen reader flag off, and the flag switched on and
 * off again.
 */
#include "platform/system/ScreenReader.h"

#include "support/AccessibilityBus.h"

#include <gtest/gtest.h>

TEST(ScreenReaderTest, TheAccessibilityBusSaysWhetherAScreenReaderRuns)
{
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_FALSE(sys::ScreenReader::isRunning()) << "no session bus";
    {
        // Scoped so that this bus object is destroyed before the full one below is built.
        hvq::testing::AccessibilityBus bus(false);
        ASSERT_TRUE(bus.hasBus()) << "dbus-daemon is missing";
        EXPECT_FALSE(sys::ScreenReader::isRunning()) << "a bus without the accessibility service";
    }
    hvq::testing::AccessibilityBus bus;
    ASSERT_TRUE(bus.isRunning());
    EXPECT_FALSE(sys::ScreenReader::isRunning());
    bus.setScreenReaderEnabled(true);
    EXPECT_TRUE(sys::ScreenReader::isRunning());
    bus.setScreenReaderEnabled(false);
    EXPECT_FALSE(sys::ScreenReader::isRunning());
}
