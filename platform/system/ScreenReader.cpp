/*
 * Reads one boolean property from the session bus over a connection that is opened and closed
 * within the call, so nothing is kept between calls. Each step that fails, from a missing bus
 * address to a reply of another type, ends in false. The calls are synchronous and block the
 * calling thread.
 */
#include "platform/system/ScreenReader.h"

#include <gio/gio.h>

#include <cstdlib>

namespace sys {

bool ScreenReader::isRunning()
{
    char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address)
        return false;
    GError* error = nullptr;
    // A private connection: the question must not touch the shared one's
    // exit-on-close, nor wait behind its traffic.
    GDBusConnection* bus = g_dbus_connection_new_for_address_sync(address,
        static_cast<GDBusConnectionFlags>(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus) {
        g_clear_error(&error);
        return false;
    }
    g_dbus_connection_set_exit_on_close(bus, FALSE);
    // The 500 is in milliseconds. The call takes over the floating variant made by g_variant_new,
    // so only the reply is released here.
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.a11y.Bus", "/org/a11y/bus",
        "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", "org.a11y.Status", "ScreenReaderEnabled"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 500, nullptr, &error);
    bool enabled = false;
    if (reply) {
        GVariant* value = nullptr;
        // Get wraps the property in a variant; unpacking hands out a reference of its own,
        // released apart from the reply's.
        g_variant_get(reply, "(v)", &value);
        if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
            enabled = g_variant_get_boolean(value);
        if (value)
            g_variant_unref(value);
        g_variant_unref(reply);
    }
    g_clear_error(&error);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
    return enabled;
}

}
