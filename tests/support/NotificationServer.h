#pragma once

// A session bus of the test's own (dbus-daemon) with a small notification
// service on it (org.freedesktop.Notifications over GDBus), so desktop
// notifications and their actions run for real without touching the
// machine's session. The service records what it is asked to show and
// invokes actions when the test says so.

#include <gio/gio.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hvq::testing {

class NotificationServer {
public:
    struct Shown {
        std::uint32_t id;
        std::string summary;
        std::string body;
        // Identifier and title, in pairs, as the client sent them.
        std::vector<std::string> actions;
    };

    // Starts the bus and the service; DBUS_SESSION_BUS_ADDRESS names the bus.
    NotificationServer()
    {
        startBus();
        if (m_address.empty())
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
        m_thread = std::thread([this] { serve(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready; });
    }
    ~NotificationServer()
    {
        if (m_loop)
            g_main_loop_quit(m_loop);
        if (m_thread.joinable())
            m_thread.join();
        if (m_busPID > 0) {
            ::kill(m_busPID, SIGTERM);
            ::waitpid(m_busPID, nullptr, 0);
        }
    }
    NotificationServer(NotificationServer const&) = delete;
    NotificationServer& operator=(NotificationServer const&) = delete;

    bool isRunning() const { return m_owned; }

    std::vector<Shown> shown() const
    {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

    // What a reader's click does: the action's signal, then the closing one.
    void invoke(std::uint32_t id, std::string const& action)
    {
        g_dbus_connection_emit_signal(m_connection, nullptr, path, interface, "ActionInvoked",
            g_variant_new("(us)", id, action.c_str()), nullptr);
        g_dbus_connection_emit_signal(
            m_connection, nullptr, path, interface, "NotificationClosed", g_variant_new("(uu)", id, 2u), nullptr);
        g_dbus_connection_flush_sync(m_connection, nullptr, nullptr);
    }

private:
    static constexpr char const* path = "/org/freedesktop/Notifications";
    static constexpr char const* interface = "org.freedesktop.Notifications";

    void startBus()
    {
        int out[2];
        if (::pipe(out) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        // Its complaints about limits it may not raise are no test's business.
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char const* argv[] = { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1", nullptr };
        int spawned = posix_spawnp(&m_busPID, "dbus-daemon", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        if (spawned != 0) {
            m_busPID = -1;
            ::close(out[0]);
            return;
        }
        // The daemon prints its address once it listens.
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            m_address.push_back(c);
        ::close(out[0]);
    }

    void serve()
    {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        m_loop = g_main_loop_new(m_context, FALSE);
        GError* error = nullptr;
        m_connection = g_dbus_connection_new_for_address_sync(m_address.c_str(),
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        if (m_connection) {
            static constexpr char const* xml = R"(<node><interface name="org.freedesktop.Notifications">
                <method name="GetCapabilities"><arg type="as" direction="out"/></method>
                <method name="Notify"><arg type="s"/><arg type="u"/><arg type="s"/><arg type="s"/><arg type="s"/>
                  <arg type="as"/><arg type="a{sv}"/><arg type="i"/><arg type="u" direction="out"/></method>
                <method name="CloseNotification"><arg type="u"/></method>
                <method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
                  <arg type="s" direction="out"/><arg type="s" direction="out"/></method>
                <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
                <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
                </interface></node>)";
            GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
            static GDBusInterfaceVTable const table { &NotificationServer::onCall, nullptr, nullptr, {} };
            g_dbus_connection_register_object(m_connection, path, node->interfaces[0], &table, this, nullptr, nullptr);
            g_dbus_node_info_unref(node);
            GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", interface, 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            if (reply) {
                std::uint32_t result = 0;
                g_variant_get(reply, "(u)", &result);
                m_owned = result == 1;
                g_variant_unref(reply);
            }
        }
        g_clear_error(&error);
        {
            std::lock_guard lock(m_mutex);
            m_ready = true;
        }
        m_changed.notify_all();
        // Until the test ends, whether or not the name was had.
        g_main_loop_run(m_loop);
        if (m_connection) {
            g_dbus_connection_close_sync(m_connection, nullptr, nullptr);
            g_object_unref(m_connection);
        }
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    static void onCall(GDBusConnection*, char const*, char const*, char const*, char const* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<NotificationServer*>(data);
        std::string_view name(method);
        if (name == "GetCapabilities") {
            char const* capabilities[] = { "actions", "body", nullptr };
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", capabilities));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "test notifications", "hovaquin tests", "1", "1.2"));
        } else if (name == "Notify") {
            char const *app, *icon, *summary, *body;
            std::uint32_t replaces;
            GVariantIter* actions;
            GVariant* hints;
            std::int32_t timeout;
            g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                &timeout);
            Shown shown { 0, summary, body, {} };
            char const* action;
            while (g_variant_iter_next(actions, "&s", &action))
                shown.actions.emplace_back(action);
            g_variant_iter_free(actions);
            g_variant_unref(hints);
            {
                std::lock_guard lock(self->m_mutex);
                shown.id = static_cast<std::uint32_t>(self->m_shown.size() + 1);
                self->m_shown.push_back(shown);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
        } else {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    pid_t m_busPID = -1;
    std::string m_address;
    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    bool m_owned = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    std::vector<Shown> m_shown;
};

}
