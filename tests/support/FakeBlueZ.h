/*
 * A client's calls arrive at onCall on the service's thread; on a registration it calls back to
 * the sender to read what it exports and keeps the result under m_mutex, where the test's thread
 * polls copies through the getters. A central's read goes the other way: startRead hands a job to
 * the service's thread, the peripheral answers over the bus, and onRead stores the answer for
 * read(). A read needs an earlier RegisterApplication, which gives both the connection to call and
 * the object paths.
 */
#pragma once

// BlueZ's part of the peripheral role, played on a bus of the test's own:
// "org.bluez" with one adapter (powered or not) whose GATT and advertising
// managers take an application and an advertisement, read them back from
// the registering connection as BlueZ does, and read a characteristic's
// value when the test asks, as a central would. Runs on a thread of its own.

#include "support/DBusTestService.h"

#include "platform/core/RunLoop.h"

#include <gio/gio.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace hvq::testing {

class FakeBlueZ : public DBusTestService {
public:
    struct Read {
        std::vector<std::uint8_t> value;
        std::string error; // the D-Bus error name, empty on success
    };

    FakeBlueZ(std::string address, bool powered)
        : m_powered(powered)
    {
        start(std::move(address), "org.bluez");
    }
    // Stops the service while the members and overrides below still exist; in the base class's
    // destructor they would be gone already.
    ~FakeBlueZ() override { stop(); }

    // Characteristic UUID -> object path, read from the registered application.
    std::map<std::string, std::string> characteristics() const
    {
        std::lock_guard lock(m_mutex);
        return m_characteristics;
    }
    // These are the UUIDs of the latest registration, kept after the advertisement is withdrawn or
    // the radio goes off; advertising() tells whether they are still on air.
    std::vector<std::string> advertisedUUIDs() const
    {
        std::lock_guard lock(m_mutex);
        return m_advertised;
    }
    bool advertising() const
    {
        std::lock_guard lock(m_mutex);
        return m_advertising;
    }
    int advertisementRegistrations() const
    {
        std::lock_guard lock(m_mutex);
        return m_registrations;
    }

    // Starts a central's read; the answer comes once the peripheral's run loop has served it.
    void startRead(std::string const& path, std::uint16_t offset)
    {
        std::lock_guard lock(m_mutex);
        // Emptied before the job is queued, so a value in read() can't be left from a read that
        // had already finished. There is one slot for the answer, so reads are to be made one
        // after another.
        m_read.reset();
        // The callback is a plain function pointer and can't capture, so its arguments travel in a
        // heap object that it deletes after its single run.
        auto* job = new std::pair<FakeBlueZ*, std::pair<std::string, std::uint16_t>>(this, { path, offset });
        g_main_context_invoke(
            context(),
            [](gpointer data) -> gboolean {
                auto* job = static_cast<std::pair<FakeBlueZ*, std::pair<std::string, std::uint16_t>>*>(data);
                auto* self = job->first;
                GVariantBuilder options;
                g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
                g_variant_builder_add(&options, "{sv}", "offset", g_variant_new_uint16(job->second.second));
                // Calls the application on the connection that registered it without blocking the
                // service's thread; onRead follows on a reply, an error or the five-second limit.
                g_dbus_connection_call(self->connection(), self->m_application.c_str(), job->second.first.c_str(),
                    "org.bluez.GattCharacteristic1", "ReadValue", g_variant_new("(a{sv})", &options),
                    G_VARIANT_TYPE("(ay)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &FakeBlueZ::onRead, self);
                delete job;
                return G_SOURCE_REMOVE;
            },
            job);
    }
    // The radio switched on or off, as BlueZ tells it.
    void setPowered(bool powered)
    {
        // Stored before the signal goes out, so a client that answers it with GetManagedObjects is
        // told the new state.
        m_powered = powered;
        {
            // Going off drops the advertisements.
            std::lock_guard lock(m_mutex);
            // Only going off changes the flag: when power returns it stays false until the client
            // registers its advertisement again.
            if (!powered)
                m_advertising = false;
        }
        GVariantBuilder changed;
        g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&changed, "{sv}", "Powered", g_variant_new_boolean(powered));
        g_dbus_connection_emit_signal(connection(), nullptr, adapter, "org.freedesktop.DBus.Properties",
            "PropertiesChanged", g_variant_new("(sa{sv}as)", "org.bluez.Adapter1", &changed, nullptr), nullptr);
        g_dbus_connection_flush_sync(connection(), nullptr, nullptr);
    }

    std::optional<Read> read() const
    {
        std::lock_guard lock(m_mutex);
        return m_read;
    }

private:
    static constexpr char const* adapter = "/org/bluez/hci0";

    void registerObjects(GDBusConnection* connection) override
    {
        static constexpr char const* xml = R"(<node>
                <interface name="org.freedesktop.DBus.ObjectManager">
                  <method name="GetManagedObjects"><arg type="a{oa{sa{sv}}}" direction="out"/></method>
                </interface>
                <interface name="org.bluez.GattManager1">
                  <method name="RegisterApplication"><arg type="o"/><arg type="a{sv}"/></method>
                </interface>
                <interface name="org.bluez.LEAdvertisingManager1">
                  <method name="RegisterAdvertisement"><arg type="o"/><arg type="a{sv}"/></method>
                  <method name="UnregisterAdvertisement"><arg type="o"/></method>
                </interface></node>)";
        // The registrations below pick interfaces by their position in the XML, so reordering it
        // would put them on the wrong objects: the object manager belongs at the root, the other
        // two on the adapter.
        m_node = g_dbus_node_info_new_for_xml(xml, nullptr);
        static GDBusInterfaceVTable const table { &FakeBlueZ::onCall, nullptr, nullptr, {} };
        g_dbus_connection_register_object(connection, "/", m_node->interfaces[0], &table, this, nullptr, nullptr);
        g_dbus_connection_register_object(connection, adapter, m_node->interfaces[1], &table, this, nullptr, nullptr);
        g_dbus_connection_register_object(connection, adapter, m_node->interfaces[2], &table, this, nullptr, nullptr);
    }
    void unregisterObjects() override
    {
        if (m_node)
            g_dbus_node_info_unref(m_node);
    }

    // Serves all three interfaces and tells calls apart by method name alone, which works because
    // no name occurs twice. GDBus has already matched the arguments against the XML.
    static void onCall(GDBusConnection*, char const* sender, char const*, char const*, char const* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<FakeBlueZ*>(data);
        std::string_view name(method);
        // Has to return before the code below, which reads an object path from the arguments: this
        // call has none.
        if (name == "GetManagedObjects") {
            GVariantBuilder adapterProperties;
            g_variant_builder_init(&adapterProperties, G_VARIANT_TYPE("a{sv}"));
            g_variant_builder_add(&adapterProperties, "{sv}", "Powered", g_variant_new_boolean(self->m_powered.load()));
            GVariantBuilder interfaces;
            g_variant_builder_init(&interfaces, G_VARIANT_TYPE("a{sa{sv}}"));
            g_variant_builder_add(&interfaces, "{sa{sv}}", "org.bluez.Adapter1", &adapterProperties);
            for (auto const* other : { "org.bluez.GattManager1", "org.bluez.LEAdvertisingManager1" })
                g_variant_builder_add(
                    &interfaces, "{s@a{sv}}", other, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
            GVariantBuilder objects;
            g_variant_builder_init(&objects, G_VARIANT_TYPE("a{oa{sa{sv}}}"));
            g_variant_builder_add(&objects, "{oa{sa{sv}}}", adapter, &interfaces);
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{oa{sa{sv}}})", &objects));
            return;
        }
        char const* path = nullptr;
        g_variant_get_child(parameters, 0, "&o", &path);
        std::string objectPath(path);
        // Both reads finish before the reply below, so once the client's registration succeeds the
        // getters already show it. The client has to answer these calls while its own registration
        // is still pending.
        if (name == "RegisterApplication")
            self->readApplication(sender, objectPath);
        else if (name == "RegisterAdvertisement")
            self->readAdvertisement(sender, objectPath);
        else {
            // UnregisterAdvertisement is what remains. Its path isn't compared, since one flag
            // stands for the advertisement.
            std::lock_guard lock(self->m_mutex);
            self->m_advertising = false;
        }
        g_dbus_method_invocation_return_value(invocation, nullptr);
    }

    // As BlueZ does on registration: what the application exports.
    void readApplication(std::string const& sender, std::string const& path)
    {
        // The wait of up to five seconds comes before the lock, so a test polling the getters
        // isn't held up by a slow application.
        GVariant* reply = g_dbus_connection_call_sync(connection(), sender.c_str(), path.c_str(),
            "org.freedesktop.DBus.ObjectManager", "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        std::lock_guard lock(m_mutex);
        m_application = sender;
        if (!reply)
            return;
        GVariant* objects = g_variant_get_child_value(reply, 0);
        GVariantIter iter;
        g_variant_iter_init(&iter, objects);
        char const* object = nullptr;
        GVariant* interfaces = nullptr;
        while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &object, &interfaces)) {
            GVariant* characteristic
                = g_variant_lookup_value(interfaces, "org.bluez.GattCharacteristic1", G_VARIANT_TYPE("a{sv}"));
            char const* uuid = nullptr;
            // Objects without the characteristic interface are passed over; if a UUID occurs
            // twice, the later object's path stays.
            if (characteristic && g_variant_lookup(characteristic, "UUID", "&s", &uuid))
                m_characteristics[uuid] = object;
            if (characteristic)
                g_variant_unref(characteristic);
            g_variant_unref(interfaces);
        }
        g_variant_unref(objects);
        g_variant_unref(reply);
    }

    void readAdvertisement(std::string const& sender, std::string const& path)
    {
        GVariant* reply
            = g_dbus_connection_call_sync(connection(), sender.c_str(), path.c_str(), "org.freedesktop.DBus.Properties",
                "Get", g_variant_new("(ss)", "org.bluez.LEAdvertisement1", "ServiceUUIDs"), G_VARIANT_TYPE("(v)"),
                G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
        // A registration counts even when the property can't be read; the list is then empty and
        // not that of the advertisement before.
        std::lock_guard lock(m_mutex);
        m_advertising = true;
        ++m_registrations;
        m_advertised.clear();
        if (!reply)
            return;
        GVariant* boxed = g_variant_get_child_value(reply, 0);
        GVariant* uuids = g_variant_get_variant(boxed);
        GVariantIter iter;
        g_variant_iter_init(&iter, uuids);
        char const* uuid = nullptr;
        while (g_variant_iter_next(&iter, "&s", &uuid))
            m_advertised.emplace_back(uuid);
        g_variant_unref(uuids);
        g_variant_unref(boxed);
        g_variant_unref(reply);
    }

    static void onRead(GObject* source, GAsyncResult* result, gpointer data)
    {
        auto* self = static_cast<FakeBlueZ*>(data);
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        Read read;
        if (reply) {
            GVariant* bytes = g_variant_get_child_value(reply, 0);
            gsize length = 0;
            auto const* raw = static_cast<std::uint8_t const*>(g_variant_get_fixed_array(bytes, &length, 1));
            // For an empty value the array pointer is null and the length 0, which leaves the
            // vector empty.
            read.value.assign(raw, raw + length);
            g_variant_unref(bytes);
            g_variant_unref(reply);
        } else {
            // Null for an error that didn't come over the bus, such as the local timeout; that one
            // is stored as "unknown".
            gchar* remote = g_dbus_error_get_remote_error(error);
            read.error = remote ? remote : "unknown";
            g_free(remote);
            g_error_free(error);
        }
        {
            // The lock ends with this block, before the wake-up, so the woken thread can call
            // read() without waiting for it.
            std::lock_guard lock(self->m_mutex);
            self->m_read = std::move(read);
        }
        core::RunLoop::main().wake();
    }

    // Atomic and outside the mutex: setPowered writes it on the caller's thread while onCall reads
    // it on the service's.
    std::atomic<bool> m_powered;
    // Guarded by m_mutex, written on the service's thread.
    std::map<std::string, std::string> m_characteristics;
    std::vector<std::string> m_advertised;
    bool m_advertising = false;
    int m_registrations = 0;
    std::string m_application;
    std::optional<Read> m_read;
    GDBusNodeInfo* m_node = nullptr;
};

}
