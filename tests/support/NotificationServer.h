/*
 * The constructor brings up the private bus, points the environment at it and starts the service
 * there. A client's calls then reach onCall on the service's thread, where Notify stores a Shown
 * and answers with its id. The test reads copies through shown(), takes an id and an action from
 * them, and passes both to invoke, which sends the signals a client waits for. Both lists are
 * guarded by the mutex, because the test and the service use them from different threads.
 */
#pragma once

// A session bus of the test's own (dbus-daemon) with a small notification
// service on it (org.freedesktop.Notifications over GDBus), so desktop
// notifications and their actions run for real without touching the
// machine's session. The service records what it is asked to show and
// invokes actions when the test says so.

#include "support/DBusTestService.h"
#include "support/SessionBusDaemon.h"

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

class NotificationServer : public DBusTestService {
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
        // Without a daemon there is no address: the environment stays as it was, the service isn't
        // started, and shown() stays empty.
        if (m_bus.address().empty())
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().c_str(), 1);
        start(m_bus.address(), interface);
    }
    // Stopping here, ahead of the members' destruction, takes the service off the bus while the
    // daemon is still running and the lists that onCall uses still exist.
    ~NotificationServer() override { stop(); }
    // What GetCapabilities answers: "actions" and "body", and more if set.
    void setExtraCapabilities(std::vector<std::string> capabilities)
    {
        std::lock_guard lock(m_mutex);
        m_extraCapabilities = std::move(capabilities);
    }
    std::vector<Shown> shown() const
    {
        std::lock_guard lock(m_mutex);
        return m_shown;
    }

    // What a reader's click does: the action's signal, then the closing one.
    void invoke(std::uint32_t id, std::string const& action)
    {
        // The id isn't looked up, so the caller passes one from shown(). In the closing signal,
        // reason 2 is the notification specification's "dismissed by the user". The flush waits
        // until both signals have been sent.
        g_dbus_connection_emit_signal(connection(), nullptr, path, interface, "ActionInvoked",
            g_variant_new("(us)", id, action.c_str()), nullptr);
        g_dbus_connection_emit_signal(
            connection(), nullptr, path, interface, "NotificationClosed", g_variant_new("(uu)", id, 2u), nullptr);
        g_dbus_connection_flush_sync(connection(), nullptr, nullptr);
    }

private:
    static constexpr char const* path = "/org/freedesktop/Notifications";
    static constexpr char const* interface = "org.freedesktop.Notifications";

    void registerObjects(GDBusConnection* connection) override
    {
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
        g_dbus_connection_register_object(connection, path, node->interfaces[0], &table, this, nullptr, nullptr);
        g_dbus_node_info_unref(node);
    }

    static void onCall(GDBusConnection*, char const*, char const*, char const*, char const* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<NotificationServer*>(data);
        std::string_view name(method);
        if (name == "GetCapabilities") {
            GVariantBuilder capabilities;
            g_variant_builder_init(&capabilities, G_VARIANT_TYPE("as"));
            g_variant_builder_add(&capabilities, "s", "actions");
            g_variant_builder_add(&capabilities, "s", "body");
            {
                std::lock_guard lock(self->m_mutex);
                for (auto const& extra : self->m_extraCapabilities)
                    g_variant_builder_add(&capabilities, "s", extra.c_str());
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(as)", &capabilities));
        } else if (name == "GetServerInformation") {
            g_dbus_method_invocation_return_value(
                invocation, g_variant_new("(ssss)", "test notifications", "hovaquin tests", "1", "1.2"));
        } else if (name == "Notify") {
            char const *app, *icon, *summary, *body;
            std::uint32_t replaces;
            GVariantIter* actions;
            GVariant* hints;
            std::int32_t timeout;
            // The strings are borrowed from the parameters and need no release, but "as" allocates
            // an iterator and "@a{sv}" returns a reference, so these two are released below.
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
                // Ids start at 1, since the specification doesn't allow 0 as an id. Entries are
                // only ever added, so no id comes twice and the notification with id 3 is
                // shown()[2]. Size and insertion share one lock to keep this true.
                shown.id = static_cast<std::uint32_t>(self->m_shown.size() + 1);
                self->m_shown.push_back(shown);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", shown.id));
        } else {
            // CloseNotification ends here with an empty reply; its entry stays in shown().
            g_dbus_method_invocation_return_value(invocation, nullptr);
        }
    }

    // Starts the daemon before the constructor's body runs, which needs the address.
    SessionBusDaemon m_bus;
    std::vector<Shown> m_shown;
    std::vector<std::string> m_extraCapabilities;
};

}
