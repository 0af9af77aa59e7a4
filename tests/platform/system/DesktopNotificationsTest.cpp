// Desktop notifications are used only where a notification service answers.

#include "platform/system/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DesktopNotifications, WithoutANotificationServiceNothingIsShown)
{
    // A bus address that leads nowhere, as on a machine without a session.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hovaquin-test-bus", 1);
    auto& notifications = sys::DesktopNotifications::shared();
    EXPECT_FALSE(notifications.isAvailable());
    bool handled = false;
    EXPECT_FALSE(notifications.show("Title", "Body", { { "Share", "Share" } }, [&](auto const&) { handled = true; }));
    EXPECT_FALSE(handled);
}
