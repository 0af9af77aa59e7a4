/*
 * Serves GATT services and an LE advertisement to BlueZ as D-Bus objects on a private system bus
 * connection, whose GLib context is driven by the main run loop. Creation posts the connection
 * step, which finds an adapter, sets the state and tells the delegate. Starting to advertise
 * exports the objects and registers them, after which BlueZ calls back to list them and read their
 * properties. A characteristic read waits in a table until it is answered by its identifier.
 * Object paths come from positions in the service list, so exporting, listing and lookup depend on
 * the same order.
 */
#include "platform/system/BluetoothPeripheral.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/system/GLibContextPoll.h"

#include <gio/gio.h>

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>

namespace sys {

namespace {

    constexpr char const* bluez = "org.bluez";
    constexpr char const* rootPath = "/com/hovaquin/peripheral";
    constexpr char const* advertisementPath = "/com/hovaquin/peripheral/advertisement0";
    // Bounds every call to BlueZ. The one in connect is synchronous, so the main thread can wait
    // there for up to two seconds.
    constexpr int callTimeoutMilliseconds = 2000;

    // What this process exports for BlueZ to read: the GATT application
    // (its object manager, services and characteristics) and the advertisement.
    constexpr char const* introspection = R"(<node>
      <interface name="org.freedesktop.DBus.ObjectManager">
        <method name="GetManagedObjects"><arg type="a{oa{sa{sv}}}" direction="out"/></method>
      </interface>
      <interface name="org.bluez.GattService1">
        <property name="UUID" type="s" access="read"/>
        <property name="Primary" type="b" access="read"/>
      </interface>
      <interface name="org.bluez.GattCharacteristic1">
        <method name="ReadValue"><arg type="a{sv}" direction="in"/><arg type="ay" direction="out"/></method>
        <property name="UUID" type="s" access="read"/>
        <property name="Service" type="o" access="read"/>
        <property name="Flags" type="as" access="read"/>
      </interface>
      <interface name="org.bluez.LEAdvertisement1">
        <method name="Release"/>
        <property name="Type" type="s" access="read"/>
        <property name="ServiceUUIDs" type="as" access="read"/>
        <property name="LocalName" type="s" access="read"/>
      </interface>
    </node>)";

    // The ASCII version ignores the locale, so a UUID comes out the same everywhere: "180D"
    // becomes "180d".
    std::string lowercase(std::string text)
    {
        for (auto& c : text)
            c = static_cast<char>(g_ascii_tolower(c));
        return text;
    }

    // Returns a floating reference, which the enclosing builder or GDBus takes over. The type is
    // fixed up front, so an empty list still makes a valid empty array.
    GVariant* stringArray(std::vector<std::string> const& strings)
    {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
        for (auto const& s : strings)
            g_variant_builder_add(&builder, "s", lowercase(s).c_str());
        return g_variant_builder_end(&builder);
    }

}

// GDBus and the run loop hold this object as a raw pointer, so the destructor must withdraw each
// hook and registration before the memory goes.
struct BluetoothPeripheral::Impl {
    BluetoothPeripheral* owner = nullptr;
    std::weak_ptr<PeripheralManagerDelegate> delegate;
    PeripheralManagerState state = PeripheralManagerState::Unknown;
    bool advertising = false;
    // Set before BlueZ has replied and put back to false if the call fails; advertising works the
    // same way.
    bool applicationRegistered = false;
    std::vector<std::shared_ptr<MutableService>> services;
    AdvertisementData advertisement;

    // Whatever is registered, subscribed or called while this is the thread's default context gets
    // its callbacks here, hence the push and pop around those steps. They run when the main run
    // loop iterates it.
    GMainContext* context = nullptr;
    GLibContextPoll poll;
    std::optional<core::RunLoop::HookId> pollSource;
    GDBusConnection* bus = nullptr;
    GDBusNodeInfo* node = nullptr;
    std::string adapterPath;
    // GDBus registration ids, needed to withdraw the objects before exporting afresh and at the
    // end.
    std::vector<guint> exported;
    guint poweredSubscription = 0;
    bool canAdvertise = false;
    std::uint64_t nextRequest = 1;
    // Reads still owed an answer, by request identifier. Each invocation is used up by the call
    // that answers it, so an entry must leave the map when it is answered.
    std::map<std::uint64_t, GDBusMethodInvocation*> pending;

    // The order matters: open reads are answered and objects withdrawn while the connection still
    // exists, the leftover callbacks need the context, and the context itself goes last.
    ~Impl()
    {
        for (auto& [id, invocation] : pending)
            g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.Failed", "gone");
        for (auto id : exported)
            g_dbus_connection_unregister_object(bus, id);
        if (poweredSubscription)
            g_dbus_connection_signal_unsubscribe(bus, poweredSubscription);
        if (bus) {
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        // Calls still out end with the closed connection: their callbacks run here.
        while (context && g_main_context_iteration(context, FALSE)) { }
        if (node)
            g_dbus_node_info_unref(node);
        // The hook captures this object and its context, so it has to go before either does.
        if (pollSource)
            core::RunLoop::main().removePollSource(*pollSource);
        if (context)
            g_main_context_unref(context);
    }

    // Connects and finds the adapter; the state says what was found.
    void connect()
    {
        GError* error = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
        if (!address) {
            powerOff("no system bus", error);
            return;
        }
        context = g_main_context_new();
        poll.setContext(context);
        g_main_context_push_thread_default(context);
        // A connection of our own may be closed, which the destructor relies on; the one GLib
        // shares within a process may not.
        bus = g_dbus_connection_new_for_address_sync(address,
            GDBusConnectionFlags(
                G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        g_main_context_pop_thread_default(context);
        g_free(address);
        if (!bus) {
            powerOff("the system bus does not answer", error);
            return;
        }
        // With this off, GLib does not end the process when the bus closes the connection.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        Impl* self = this;
        // The run loop waits on the context's descriptors through prepare, hands the results back
        // through dispatch, and lets run deliver the callbacks on the main thread.
        pollSource = core::RunLoop::main().addPollSource({
            .prepare = [self](std::vector<pollfd>& out) { return self->poll.prepare(out); },
            .dispatch = [self](std::vector<pollfd> const& in) { self->poll.dispatch(in); },
            .run =
                [self] {
                    bool ran = false;
                    // FALSE keeps an iteration from blocking, and the limit of 64 lets the rest of
                    // the main loop have its turn when the bus is busy.
                    for (int i = 0; i < 64 && g_main_context_iteration(self->context, FALSE); ++i)
                        ran = true;
                    return ran;
                },
        });
        // The expected reply type is given, so an answer of another shape comes back as an error
        // and findAdapter can rely on the layout.
        GVariant* reply = g_dbus_connection_call_sync(bus, bluez, "/", "org.freedesktop.DBus.ObjectManager",
            "GetManagedObjects", nullptr, G_VARIANT_TYPE("(a{oa{sa{sv}}})"), G_DBUS_CALL_FLAGS_NONE,
            callTimeoutMilliseconds, nullptr, &error);
        if (!reply) {
            powerOff("BlueZ does not answer", error);
            return;
        }
        state = findAdapter(reply);
        g_variant_unref(reply);
        // An empty adapterPath tells a missing adapter from one that was found but cannot be used
        // now.
        if (state != PeripheralManagerState::PoweredOn)
            core::log::info(
                "bluetooth: {}", adapterPath.empty() ? "no adapter" : "the adapter is off or cannot advertise");
        if (canAdvertise) {
            // The radio switched on or off later: the delegate hears of it.
            g_main_context_push_thread_default(context);
            // The sixth argument matches the signal's first parameter, so changes of other
            // interfaces on the adapter's object are not delivered.
            poweredSubscription = g_dbus_connection_signal_subscribe(bus, bluez, "org.freedesktop.DBus.Properties",
                "PropertiesChanged", adapterPath.c_str(), "org.bluez.Adapter1", G_DBUS_SIGNAL_FLAGS_NONE,
                &Impl::onPropertiesChanged, this, nullptr);
            g_main_context_pop_thread_default(context);
        }
    }

    static void onPropertiesChanged(
        GDBusConnection*, char const*, char const*, char const*, char const*, GVariant* parameters, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        // The signal carries the interface name, the changed properties and the invalidated names;
        // child 1 is the dictionary of changes.
        GVariant* changed = g_variant_get_child_value(parameters, 1);
        gboolean powered = FALSE;
        bool known = g_variant_lookup(changed, "Powered", "b", &powered);
        g_variant_unref(changed);
        auto next = powered ? PeripheralManagerState::PoweredOn : PeripheralManagerState::PoweredOff;
        // A change that does not mention Powered, say of Discovering alone, leaves powered at
        // FALSE and next at PoweredOff, so known must be tested before next is believed.
        if (!known || next == self->state)
            return;
        // State and flag are settled before the delegate is called, so it can call
        // startAdvertising from the callback: off clears advertising, and the next on finds
        // PoweredOn with nothing advertised and registers again.
        self->state = next;
        // The adapter drops its advertisements when it goes off.
        if (next == PeripheralManagerState::PoweredOff)
            self->advertising = false;
        if (auto target = self->delegate.lock())
            target->peripheralManagerDidUpdateState(*self->owner);
    }

    // Takes the first object that has an adapter interface and ignores later ones. Also sets
    // adapterPath and canAdvertise; without an adapter they stay empty and false and the result is
    // PoweredOff.
    PeripheralManagerState findAdapter(GVariant* reply)
    {
        GVariant* objects = g_variant_get_child_value(reply, 0);
        GVariantIter iter;
        g_variant_iter_init(&iter, objects);
        char const* path = nullptr;
        GVariant* interfaces = nullptr;
        auto found = PeripheralManagerState::PoweredOff;
        // The path is borrowed from the reply and must be copied to be kept, while interfaces is a
        // new reference that each turn releases.
        while (g_variant_iter_next(&iter, "{&o@a{sa{sv}}}", &path, &interfaces)) {
            GVariant* adapter = g_variant_lookup_value(interfaces, "org.bluez.Adapter1", G_VARIANT_TYPE("a{sv}"));
            if (adapter && adapterPath.empty()) {
                adapterPath = path;
                // Stays FALSE if the adapter does not report the property, which then counts as
                // off.
                gboolean powered = FALSE;
                g_variant_lookup(adapter, "Powered", "b", &powered);
                // Judged apart from power: an adapter that is off but has both managers still gets
                // the signal subscription, so switching it on is noticed. One that is on but lacks
                // a manager is Unsupported.
                canAdvertise
                    = has(interfaces, "org.bluez.LEAdvertisingManager1") && has(interfaces, "org.bluez.GattManager1");
                found = !canAdvertise
                    ? PeripheralManagerState::Unsupported
                    : (powered ? PeripheralManagerState::PoweredOn : PeripheralManagerState::PoweredOff);
            }
            if (adapter)
                g_variant_unref(adapter);
            g_variant_unref(interfaces);
        }
        g_variant_unref(objects);
        return found;
    }

    // The lookup returns a new reference even for a mere test of presence. After the release the
    // pointer is only compared with null, not followed.
    static bool has(GVariant* interfaces, char const* name)
    {
        GVariant* value = g_variant_lookup_value(interfaces, name, nullptr);
        if (value)
            g_variant_unref(value);
        return value != nullptr;
    }

    // Takes over the error, which may be null, and frees it.
    void powerOff(char const* why, GError* error)
    {
        core::log::info("bluetooth: {}{}{}", why, error ? ": " : "", error ? error->message : "");
        g_clear_error(&error);
        state = PeripheralManagerState::PoweredOff;
    }

    // Paths are computed from positions, not stored, so a service must keep its place in the list
    // while BlueZ knows its path.
    std::string servicePath(std::size_t s) const { return fmt::format("{}/service{}", rootPath, s); }
    // The second characteristic of the first service, s = 0 and c = 1, is rootPath followed by
    // "/service0/char1".
    std::string characteristicPath(std::size_t s, std::size_t c) const
    {
        return fmt::format("{}/char{}", servicePath(s), c);
    }

    // Exports everything anew from the current services. Callers make sure that bus is set.
    void exportObjects()
    {
        // A connection refuses a second registration of the same interface at the same path, so
        // the old ones go first.
        for (auto id : exported)
            g_dbus_connection_unregister_object(bus, id);
        exported.clear();
        // Parsed once and kept, because the interface descriptions looked up below belong to it.
        if (!node)
            node = g_dbus_node_info_new_for_xml(introspection, nullptr);
        // The empty third entry is the property setter: all exported properties are read-only.
        static GDBusInterfaceVTable const table { &Impl::onCall, &Impl::onGetProperty, nullptr, {} };
        g_main_context_push_thread_default(context);
        auto add = [&](std::string const& path, char const* interface) {
            GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node, interface);
            guint id = g_dbus_connection_register_object(bus, path.c_str(), info, &table, this, nullptr, nullptr);
            // An id of zero means the registration failed, so there is nothing to withdraw later.
            if (id)
                exported.push_back(id);
        };
        add(rootPath, "org.freedesktop.DBus.ObjectManager");
        for (std::size_t s = 0; s < services.size(); ++s) {
            add(servicePath(s), "org.bluez.GattService1");
            for (std::size_t c = 0; c < services[s]->characteristics.size(); ++c)
                add(characteristicPath(s, c), "org.bluez.GattCharacteristic1");
        }
        add(advertisementPath, "org.bluez.LEAdvertisement1");
        g_main_context_pop_thread_default(context);
    }

    // Builds the property dictionary shared by GetManagedObjects and single property reads, so
    // both give the same values. The result is floating; c is ignored for a service, and any other
    // interface is taken for a characteristic, so c must then be valid.
    GVariant* properties(std::string_view interface, std::size_t s, std::size_t c)
    {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
        if (interface == "org.bluez.GattService1") {
            g_variant_builder_add(&builder, "{sv}", "UUID", g_variant_new_string(lowercase(services[s]->uuid).c_str()));
            g_variant_builder_add(&builder, "{sv}", "Primary", g_variant_new_boolean(services[s]->primary));
        } else {
            auto const& characteristic = *services[s]->characteristics[c];
            g_variant_builder_add(
                &builder, "{sv}", "UUID", g_variant_new_string(lowercase(characteristic.uuid).c_str()));
            g_variant_builder_add(&builder, "{sv}", "Service", g_variant_new_object_path(servicePath(s).c_str()));
            std::vector<std::string> flags;
            // Only the read bit is published as a flag; a characteristic without it gets an empty
            // list.
            if (characteristic.properties & CharacteristicPropertyRead)
                flags.emplace_back("read");
            g_variant_builder_add(&builder, "{sv}", "Flags", stringArray(flags));
        }
        return g_variant_builder_end(&builder);
    }

    // The service and characteristic an object path names.
    bool locate(std::string_view path, std::size_t& s, std::optional<std::size_t>& c) const
    {
        for (s = 0; s < services.size(); ++s) {
            if (path == servicePath(s)) {
                c.reset();
                return true;
            }
            for (std::size_t k = 0; k < services[s]->characteristics.size(); ++k)
                if (path == characteristicPath(s, k)) {
                    c = k;
                    return true;
                }
        }
        return false;
    }

    // Advertisement properties are answered from the stored data; the rest are looked up in the
    // dictionary for the path. An unknown advertisement property falls through, as locate does not
    // know that path, and ends in the error.
    static GVariant* onGetProperty(GDBusConnection*, char const*, char const* path, char const* interface,
        char const* property, GError** error, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        std::string_view name(property);
        if (std::string_view(interface) == "org.bluez.LEAdvertisement1") {
            if (name == "Type")
                return g_variant_new_string("peripheral");
            if (name == "ServiceUUIDs")
                return stringArray(self->advertisement.serviceUUIDs);
            if (name == "LocalName")
                return g_variant_new_string(self->advertisement.localName.c_str());
        }
        std::size_t s = 0;
        std::optional<std::size_t> c;
        if (self->locate(path, s, c)) {
            // The fresh dictionary is floating and must be owned before it can be released. The
            // looked-up value has its own reference and survives that release.
            GVariant* all = g_variant_ref_sink(self->properties(interface, s, c.value_or(0)));
            GVariant* value = g_variant_lookup_value(all, property, nullptr);
            g_variant_unref(all);
            if (value)
                return value;
        }
        // GDBus expects the error to be set whenever null is returned.
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
        return nullptr;
    }

    // Each branch answers the invocation once, except ReadValue, which may leave it open until
    // respondToRequest.
    static void onCall(GDBusConnection*, char const*, char const* path, char const*, char const* method,
        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data)
    {
        auto* self = static_cast<Impl*>(data);
        std::string_view name(method);
        if (name == "GetManagedObjects") {
            GVariantBuilder objects;
            g_variant_builder_init(&objects, G_VARIANT_TYPE("a{oa{sa{sv}}}"));
            for (std::size_t s = 0; s < self->services.size(); ++s) {
                // Adds one object with a single interface. Passing the inner builder by address
                // ends it and moves its contents into the outer one, so each entry needs a new
                // builder.
                auto entry = [&](std::string const& objectPath, char const* interface, std::size_t c) {
                    GVariantBuilder interfaces;
                    g_variant_builder_init(&interfaces, G_VARIANT_TYPE("a{sa{sv}}"));
                    g_variant_builder_add(&interfaces, "{s@a{sv}}", interface, self->properties(interface, s, c));
                    g_variant_builder_add(&objects, "{oa{sa{sv}}}", objectPath.c_str(), &interfaces);
                };
                // Only services and characteristics are listed; the advertisement is named to
                // BlueZ separately when it is registered.
                entry(self->servicePath(s), "org.bluez.GattService1", 0);
                for (std::size_t c = 0; c < self->services[s]->characteristics.size(); ++c)
                    entry(self->characteristicPath(s, c), "org.bluez.GattCharacteristic1", c);
            }
            g_dbus_method_invocation_return_value(invocation, g_variant_new("(a{oa{sa{sv}}})", &objects));
        } else if (name == "ReadValue") {
            self->read(path, parameters, invocation);
        } else if (name == "Release") {
            // BlueZ has dropped the advertisement by itself. Clearing the flag lets a later
            // startAdvertising register it again.
            self->advertising = false;
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.NotSupported", method);
        }
    }

    void read(std::string_view path, GVariant* parameters, GDBusMethodInvocation* invocation)
    {
        std::size_t s = 0;
        std::optional<std::size_t> c;
        // A path that names a service alone leaves c empty and has no value to read.
        if (!locate(path, s, c) || !c) {
            g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.NotSupported", "no such value");
            return;
        }
        GVariant* options = g_variant_get_child_value(parameters, 0);
        // Stays 0 when the options carry no offset, which reads from the start.
        guint16 offset = 0;
        g_variant_lookup(options, "offset", "q", &offset);
        g_variant_unref(options);
        ATTRequest request;
        request.identifier = nextRequest++;
        request.characteristicUUID = services[s]->characteristics[*c]->uuid;
        request.offset = offset;
        // Stored before anyone is asked, because the delegate may answer from within its callback
        // and respondToRequest finds the invocation here.
        pending[request.identifier] = invocation;
        if (auto target = delegate.lock()) {
            // A living delegate answers for fixed values too. It may do so later; until then the
            // read stays in pending.
            target->peripheralManagerDidReceiveReadRequest(*owner, request);
            return;
        }
        // Nobody to ask: the fixed value answers.
        auto const& value = services[s]->characteristics[*c]->value;
        // With a value of 5 bytes, offset 2 gives the last three, offset 5 an empty success, and
        // offset 6 InvalidOffset.
        if (offset > value.size()) {
            owner->respondToRequest(request, ATTError::InvalidOffset);
            return;
        }
        request.value.assign(value.begin() + offset, value.end());
        owner->respondToRequest(request, ATTError::Success);
    }

    // Registrations take the object and options; BlueZ's unregistrations the object alone.
    void call(char const* interface, char const* method, char const* objectPath, bool* flag, bool onSuccess,
        bool withOptions = true)
    {
        struct Done {
            std::weak_ptr<BluetoothPeripheral> peripheral;
            bool* flag;
            bool onSuccess;
            std::string what;
        };
        // Freed by the callback, which also runs when the call times out or the connection closes.
        auto* done = new Done { owner->weak_from_this(), flag, onSuccess, method };
        g_main_context_push_thread_default(context);
        GVariant* arguments = withOptions
            ? g_variant_new("(o@a{sv})", objectPath, g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0))
            : g_variant_new("(o)", objectPath);
        g_dbus_connection_call(
            bus, bluez, adapterPath.c_str(), interface, method, arguments, nullptr, G_DBUS_CALL_FLAGS_NONE,
            callTimeoutMilliseconds, nullptr,
            [](GObject* source, GAsyncResult* result, gpointer data) {
                auto* done = static_cast<Done*>(data);
                GError* error = nullptr;
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                if (reply)
                    g_variant_unref(reply);
                if (error) {
                    core::log::warning("bluetooth: {} failed: {}", done->what, error->message);
                    // The flag lies inside the peripheral's Impl, so it is written only while the
                    // peripheral can still be locked. Callbacks run by the destructor find the
                    // weak pointer expired and just clean up.
                    if (auto peripheral = done->peripheral.lock(); peripheral && done->flag)
                        *done->flag = !done->onSuccess;
                    g_error_free(error);
                }
                delete done;
            },
            done);
        g_main_context_pop_thread_default(context);
    }
};

std::shared_ptr<BluetoothPeripheral> BluetoothPeripheral::create(std::weak_ptr<PeripheralManagerDelegate> delegate)
{
    std::shared_ptr<BluetoothPeripheral> peripheral(new BluetoothPeripheral(std::move(delegate)));
    std::weak_ptr<BluetoothPeripheral> weak = peripheral;
    // Posted so that the delegate is first called after create has returned and its caller can
    // hold the pointer. If the peripheral is dropped before then, nothing is connected.
    core::RunLoop::main().post([weak] {
        auto self = weak.lock();
        if (!self)
            return;
        self->m_impl->connect();
        // Told whatever the outcome, so the delegate also hears of a missing bus or adapter.
        if (auto target = self->m_impl->delegate.lock())
            target->peripheralManagerDidUpdateState(*self);
    });
    return peripheral;
}

BluetoothPeripheral::BluetoothPeripheral(std::weak_ptr<PeripheralManagerDelegate> delegate)
    : m_impl(std::make_unique<Impl>())
{
    // A plain back pointer is enough, since the Impl is owned by this object and goes with it.
    m_impl->owner = this;
    m_impl->delegate = std::move(delegate);
}

// BlueZ drops what a connection registered when it closes: no unregistering needed.
BluetoothPeripheral::~BluetoothPeripheral() = default;

// Unknown until the posted connection step has run.
PeripheralManagerState BluetoothPeripheral::state() const { return m_impl->state; }

bool BluetoothPeripheral::isAdvertising() const { return m_impl->advertising; }

void BluetoothPeripheral::addService(std::shared_ptr<MutableService> service)
{
    // A service added again (at each power-on) is served once.
    if (!service || std::find(m_impl->services.begin(), m_impl->services.end(), service) != m_impl->services.end())
        return;
    m_impl->services.push_back(std::move(service));
    // Without a bus the service is only remembered; startAdvertising exports the whole list later.
    if (m_impl->bus)
        m_impl->exportObjects();
}

void BluetoothPeripheral::startAdvertising(AdvertisementData const& data)
{
    // Does nothing unless the radio is on and no advertisement is up, so calling it twice does not
    // register twice.
    if (m_impl->state != PeripheralManagerState::PoweredOn || !m_impl->bus || m_impl->advertising)
        return;
    // Stored and exported before registering, because BlueZ reads the objects back through
    // onGetProperty and onCall.
    m_impl->advertisement = data;
    m_impl->exportObjects();
    if (!m_impl->applicationRegistered) {
        // Set ahead of the reply so that another start does not register the application again. If
        // the call fails the flag falls back to false and the next start retries.
        m_impl->applicationRegistered = true;
        m_impl->call("org.bluez.GattManager1", "RegisterApplication", rootPath, &m_impl->applicationRegistered, true);
    }
    // isAdvertising reads true from here on, before BlueZ has agreed, and turns false again if it
    // refuses.
    m_impl->advertising = true;
    m_impl->call(
        "org.bluez.LEAdvertisingManager1", "RegisterAdvertisement", advertisementPath, &m_impl->advertising, true);
}

void BluetoothPeripheral::stopAdvertising()
{
    if (!m_impl->advertising || !m_impl->bus)
        return;
    // Cleared at once without waiting for BlueZ. The objects stay exported and the application
    // stays registered, so a later start only has to register the advertisement.
    m_impl->advertising = false;
    m_impl->call(
        "org.bluez.LEAdvertisingManager1", "UnregisterAdvertisement", advertisementPath, nullptr, false, false);
}

void BluetoothPeripheral::respondToRequest(ATTRequest const& request, ATTError result)
{
    auto found = m_impl->pending.find(request.identifier);
    // An unknown identifier, or a second answer to the same request, is ignored.
    if (found == m_impl->pending.end())
        return;
    GDBusMethodInvocation* invocation = found->second;
    // Removed before answering, since the answer uses up the invocation and the destructor would
    // otherwise answer it again.
    m_impl->pending.erase(found);
    switch (result) {
    case ATTError::Success:
        g_dbus_method_invocation_return_value(invocation,
            g_variant_new("(@ay)",
                g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, request.value.data(), request.value.size(), 1)));
        return;
    case ATTError::InvalidOffset:
        g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.InvalidOffset", "invalid offset");
        return;
    case ATTError::RequestNotSupported:
        g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.NotSupported", "not supported");
        return;
    case ATTError::ReadNotPermitted:
        g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.NotPermitted", "not permitted");
        return;
    // Leaves the switch for the general failure below, where a result outside the listed values
    // ends up too, so the central is still answered.
    case ATTError::UnlikelyError:
        break;
    }
    g_dbus_method_invocation_return_dbus_error(invocation, "org.bluez.Error.Failed", "failed");
}

}
