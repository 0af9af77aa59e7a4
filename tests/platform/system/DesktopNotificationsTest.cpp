// Desktop notifications are used only where a notification service answers.

#include "platform/system/DesktopNotifications.h"

#include "platform/core/Clock.h"
#include "platform/core/Date.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "support/NotificationServer.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(DesktopNotifications, WithoutANotificationServiceNothingIsShownUntilASessionComesUp)
{
    // A bus address that leads nowhere, as on a machine without a session.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/hovaquin-test-bus", 1);
    auto& notifications = sys::DesktopNotifications::shared();
    EXPECT_FALSE(notifications.isAvailable());
    bool handled = false;
    EXPECT_FALSE(notifications.show("Title", "Body", { { "Share", "Share" } }, [&](auto const&) { handled = true; }));
    EXPECT_FALSE(handled);

    // A session whose bus is named after that "no" (one that came up after
    // the app) is asked again.
    hvq::testing::NotificationServer server;
    ASSERT_TRUE(server.isRunning()) << "dbus-daemon did not start or the service name was not had";
    EXPECT_TRUE(notifications.isAvailable());
    EXPECT_TRUE(notifications.show("Title", "Body", {}, [](auto const&) {}));
    EXPECT_EQ(server.shown().size(), 1u);
}

// On a session bus of the test's own, with a notification service of its
// own: the notification carries the alert's actions, and the one the reader
// clicks reaches the handler on the main run loop.
TEST(DesktopNotifications, TheActionTheReaderClicksReachesItsHandler)
{
    hvq::testing::NotificationServer server;
    ASSERT_TRUE(server.isRunning()) << "dbus-daemon did not start or the service name was not had";
    auto& notifications = sys::DesktopNotifications::shared();
    ASSERT_TRUE(notifications.isAvailable());
    core::Clock::setNowForTesting(core::Date::fromTimeIntervalSince1970(1798000000));

    struct Case {
        char const* clicked;
        char const* handed; // "" for the notification itself
    };
    std::vector<std::string> chosen;
    Case const cases[] { { "SaveForLater", "SaveForLater" }, { "default", "" }, { "Share", "Share" } };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].clicked);
        ASSERT_TRUE(notifications.show("Quake hits the coast", "Read more in the app.",
            { { "Share", "Share" }, { "SaveForLater", "Save for Later" } },
            [&](std::string const& action) { chosen.push_back(action); }));
        auto shown = server.shown();
        ASSERT_EQ(shown.size(), i + 1);
        EXPECT_EQ(shown.back().summary, "Quake hits the coast");
        EXPECT_EQ(shown.back().body, "Read more in the app.");
        EXPECT_EQ(shown.back().actions,
            (std::vector<std::string> { "default", "Open", "Share", "Share", "SaveForLater", "Save for Later" }));

        // The click is on its way over the bus: the loop, its clock frozen,
        // waits for it and must wake when it arrives.
        core::WorkTracker::Scope delivering;
        server.invoke(shown.back().id, cases[i].clicked);
        ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return chosen.size() == i + 1; }, 10, 5));
        EXPECT_EQ(chosen.back(), cases[i].handed);
    }
    // A click on a notification that is gone hands nothing on.
    server.invoke(1, "Share");
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(chosen.size(), std::size(cases));
    core::Clock::resetForTesting();
}

// An alert's text is the sender's: a service that reads markup in the body
// gets it escaped, title and body, so no link or picture of the sender's
// (a local file's) ever shows; one that reads plain text gets it as it is.
TEST(DesktopNotifications, AnAlertsMarkupShowsAsTextWhereTheServiceReadsMarkup)
{
    hvq::testing::NotificationServer server;
    ASSERT_TRUE(server.isRunning()) << "dbus-daemon did not start or the service name was not had";
    auto& notifications = sys::DesktopNotifications::shared();
    ASSERT_TRUE(notifications.isAvailable());
    std::string const title = "<b>Q&A</b>";
    std::string const body = "<a href=\"file:///etc/passwd\">see</a><img src=\"file:///etc/shadow\"/> \xff";
    struct Case {
        bool markup;
        std::string summary;
        std::string body;
    };
    Case const cases[] {
        { true, "&lt;b&gt;Q&amp;A&lt;/b&gt;",
            "&lt;a href=&quot;file:///etc/passwd&quot;&gt;see&lt;/a&gt;&lt;img src=&quot;file:///etc/shadow&quot;/&gt; "
            "\xef\xbf\xbd" },
        { false, title, "<a href=\"file:///etc/passwd\">see</a><img src=\"file:///etc/shadow\"/> \xef\xbf\xbd" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.markup ? "body-markup" : "plain");
        server.setExtraCapabilities(
            c.markup ? std::vector<std::string> { "body-markup", "body-hyperlinks" } : std::vector<std::string> {});
        auto before = server.shown().size();
        ASSERT_TRUE(notifications.show(title, body, {}, [](std::string const&) {}));
        auto shown = server.shown();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().summary, c.summary);
        EXPECT_EQ(shown.back().body, c.body);
    }
}
