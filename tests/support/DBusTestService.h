#pragma once

// A D-Bus service a test plays on a bus of its own, on a thread of its own:
// it connects to the bus, registers its objects, asks for its well-known
// name and serves calls until it is stopped. A subclass registers its objects
// in registerObjects and must call stop() first in its destructor, so that no
// call reaches it half destroyed.

#include <gio/gio.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace hvq::testing {

class DBusTestService {
public:
    DBusTestService(DBusTestService const&) = delete;
    DBusTestService& operator=(DBusTestService const&) = delete;

    // Whether the service had its name on the bus.
    bool isRunning() const { return m_owned; }

protected:
    DBusTestService() = default;
    virtual ~DBusTestService() { stop(); }

    // Returns once the service is serving, or has given up on the bus.
    void start(std::string address, std::string name)
    {
        m_address = std::move(address);
        m_name = std::move(name);
        m_thread = std::thread([this] { serve(); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ready; });
    }
    void stop()
    {
        // Quit from inside the loop: a quit before the service's thread has
        // entered g_main_loop_run would be lost, and the join would hang.
        if (m_loop) {
            GSource* quit = g_idle_source_new();
            g_source_set_callback(
                quit,
                [](gpointer loop) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(loop));
                    return G_SOURCE_REMOVE;
                },
                m_loop, nullptr);
            g_source_attach(quit, m_context);
            g_source_unref(quit);
        }
        if (m_thread.joinable())
            m_thread.join();
        // The thread freed both as it ended: the second stop, the base's
        // destructor's, must not attach to a freed context.
        m_loop = nullptr;
        m_context = nullptr;
    }

    // On the service's thread, before the name is asked for.
    virtual void registerObjects(GDBusConnection* connection) = 0;
    // On the service's thread, once it has stopped serving.
    virtual void unregisterObjects() { }

    GDBusConnection* connection() const { return m_connection; }
    GMainContext* context() const { return m_context; }

    // Guards what a subclass records on the service's thread.
    mutable std::mutex m_mutex;

private:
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
            registerObjects(m_connection);
            // 4: fail rather than queue when the name is had already.
            GVariant* reply = g_dbus_connection_call_sync(m_connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                "org.freedesktop.DBus", "RequestName", g_variant_new("(su)", m_name.c_str(), 4u), G_VARIANT_TYPE("(u)"),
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
        unregisterObjects();
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    std::string m_address;
    std::string m_name;
    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    GDBusConnection* m_connection = nullptr;
    bool m_owned = false;
    std::condition_variable m_changed;
    bool m_ready = false;
};

}
