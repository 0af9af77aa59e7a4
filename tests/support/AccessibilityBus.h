/*
 * Runs a private session bus and answers property reads for one accessibility object from the
 * thread that DBusTestService owns. Construction publishes the bus address in the environment
 * before the service starts, and destruction undoes both in reverse. The test sets an atomic flag,
 * which the service's thread loads at each read.
 */
#pragma once

// A session bus of the test's own (dbus-daemon) with the desktop's
// accessibility service on it (org.a11y.Bus, whose /org/a11y/bus carries
// org.a11y.Status with the property ScreenReaderEnabled), which the test
// switches.

#include "support/DBusTestService.h"
#include "support/SessionBusDaemon.h"

#include <gio/gio.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace hvq::testing {

class AccessibilityBus : public DBusTestService {
public:
    // Starts the bus and, unless told otherwise, the service;
    // DBUS_SESSION_BUS_ADDRESS names the bus.
    explicit AccessibilityBus(bool withService = true)
    {
        // Without an address the environment is left alone and no thread starts, so hasBus() is
        // false and stop() has nothing to join.
        if (m_bus.address().empty())
            return;
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_bus.address().c_str(), 1);
        // With false there is a bus on which this object claims no name: hasBus() is true,
        // isRunning() false.
        if (withService)
            start(m_bus.address(), "org.a11y.Bus");
    }
    ~AccessibilityBus() override
    {
        // Joins the thread that may be inside onGet while m_enabled and m_bus still exist.
        stop();
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    bool hasBus() const { return !m_bus.address().empty(); }
    void setScreenReaderEnabled(bool enabled) { m_enabled = enabled; }

private:
    void registerObjects(GDBusConnection* connection) override
    {
        static constexpr char const* xml = R"(<node><interface name="org.a11y.Status">
                <property name="IsEnabled" type="b" access="readwrite"/>
                <property name="ScreenReaderEnabled" type="b" access="readwrite"/>
                </interface></node>)";
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(xml, nullptr);
        static GDBusInterfaceVTable const table { nullptr, &AccessibilityBus::onGet, nullptr, {} };
        g_dbus_connection_register_object(
            connection, "/org/a11y/bus", node->interfaces[0], &table, this, nullptr, nullptr);
        // The registration holds its own reference to the interface description.
        g_dbus_node_info_unref(node);
    }

    static GVariant* onGet(
        GDBusConnection*, char const*, char const*, char const*, char const* property, GError**, gpointer data)
    {
        auto* self = static_cast<AccessibilityBus*>(data);
        // A read of IsEnabled gives TRUE whatever the flag holds.
        return g_variant_new_boolean(
            std::string_view(property) == "ScreenReaderEnabled" ? self->m_enabled.load() : TRUE);
    }

    SessionBusDaemon m_bus;
    std::atomic<bool> m_enabled { false };
};

}
