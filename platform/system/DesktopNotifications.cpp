#include "platform/system/DesktopNotifications.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/system/GLibContextPoll.h"

#include <gio/gio.h>
#include <libnotify/notify.h>
#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace sys {

namespace {

    constexpr char const* serviceName = "org.freedesktop.Notifications";

    // Whether the notification service owns its name on the session bus. A
    // missing bus fails at once; a bus that does not answer, after a second.
    bool serviceAnswers()
    {
        char const* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address)
            return false;
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        if (!bus) {
            g_clear_error(&error);
            return false;
        }
        // The process's one session-bus connection, which libnotify shares:
        // by default its loss would end the app with SIGTERM, when all it
        // should cost is the desktop notifications. Kept for the process.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        static GDBusConnection* const kept = G_DBUS_CONNECTION(g_object_ref(bus));
        (void)kept;
        GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", serviceName), G_VARIANT_TYPE("(b)"),
            G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, &error);
        bool owned = false;
        if (reply) {
            gboolean value = FALSE;
            g_variant_get(reply, "(b)", &value);
            owned = value;
            g_variant_unref(reply);
        }
        g_clear_error(&error);
        g_object_unref(bus);
        return owned;
    }

    // Text as the service shows it: where it reads markup in the body, the
    // alert's text is escaped, so an alert's "<a href=...>" or "<img src=...>"
    // shows as the characters it is and never as a link or a picture.
    std::string shownText(std::string const& text, bool markup)
    {
        gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
        std::string result;
        if (markup) {
            gchar* escaped = g_markup_escape_text(valid, -1);
            result = escaped;
            g_free(escaped);
        } else {
            result = valid;
        }
        g_free(valid);
        return result;
    }

    bool serverReadsMarkup()
    {
        bool markup = false;
        GList* capabilities = notify_get_server_caps();
        for (GList* item = capabilities; item; item = item->next) {
            if (item->data && std::string_view(static_cast<char const*>(item->data)) == "body-markup")
                markup = true;
        }
        g_list_free_full(capabilities, g_free);
        return markup;
    }

    struct Shown {
        DesktopNotifications::Handler handler;
        NotifyNotification* notification = nullptr;
    };

}

// libnotify's signals are dispatched from a GLib context of ours, which the
// main run loop polls beside its own work: an action the reader chooses
// wakes the loop at once, and no other GLib loop is touched.
struct DesktopNotifications::Impl {
    std::optional<bool> available;
    // The session bus last asked: a "no" holds for that bus only, so a bus
    // named since (a session that came up after the app) is asked again.
    std::string askedBus;
    GMainContext* context = nullptr;
    GLibContextPoll poll;

    ~Impl()
    {
        if (context)
            g_main_context_unref(context);
    }

    bool run()
    {
        bool ran = false;
        for (int i = 0; i < 64 && g_main_context_iteration(context, FALSE); ++i)
            ran = true;
        return ran;
    }

    static void onAction(NotifyNotification*, char* action, gpointer data)
    {
        auto* shown = static_cast<Shown*>(data);
        std::string identifier = action && std::string_view(action) != "default" ? action : "";
        if (shown->handler)
            shown->handler(identifier);
    }
    static void onClosed(NotifyNotification* notification, gpointer data)
    {
        delete static_cast<Shown*>(data);
        g_object_unref(notification);
    }
};

DesktopNotifications& DesktopNotifications::shared()
{
    static DesktopNotifications notifications;
    return notifications;
}

DesktopNotifications::DesktopNotifications()
    : m_impl(std::make_shared<Impl>())
{
}

bool DesktopNotifications::isAvailable()
{
    char const* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    std::string bus = named ? named : "";
    if (m_impl->available && (*m_impl->available || m_impl->context || bus == m_impl->askedBus))
        return *m_impl->available;
    m_impl->askedBus = bus;
    m_impl->available = serviceAnswers();
    if (*m_impl->available) {
        m_impl->context = g_main_context_new();
        m_impl->poll.setContext(m_impl->context);
        g_main_context_push_thread_default(m_impl->context);
        m_impl->available = notify_init("Hovaquin");
        g_main_context_pop_thread_default(m_impl->context);
        // The shared instance lives as long as the process, as poll sources do.
        Impl* impl = m_impl.get();
        core::RunLoop::main().addPollSource({
            .prepare = [impl](std::vector<pollfd>& out) { return impl->poll.prepare(out); },
            .dispatch = [impl](std::vector<pollfd> const& in) { impl->poll.dispatch(in); },
            .run = [impl] { return impl->run(); },
        });
    }
    return *m_impl->available;
}

bool DesktopNotifications::show(
    std::string const& title, std::string const& body, std::vector<Action> const& actions, Handler handler)
{
    if (!isAvailable())
        return false;
    g_main_context_push_thread_default(m_impl->context);
    bool const markup = serverReadsMarkup();
    NotifyNotification* notification
        = notify_notification_new(shownText(title, markup).c_str(), shownText(body, markup).c_str(), nullptr);
    auto* shown = new Shown { std::move(handler), notification };
    notify_notification_add_action(notification, "default", "Open", &Impl::onAction, shown, nullptr);
    for (auto const& action : actions)
        notify_notification_add_action(
            notification, action.identifier.c_str(), action.title.c_str(), &Impl::onAction, shown, nullptr);
    g_signal_connect(notification, "closed", G_CALLBACK(&Impl::onClosed), shown);
    GError* error = nullptr;
    bool ok = notify_notification_show(notification, &error);
    g_main_context_pop_thread_default(m_impl->context);
    if (!ok) {
        core::log::warning("push: the desktop notification was refused: {}", error ? error->message : "no reason");
        g_clear_error(&error);
        delete shown;
        g_object_unref(notification);
    }
    return ok;
}

}
