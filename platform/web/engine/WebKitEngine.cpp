// The web engine module: WebKitGTK behind web::engine's interfaces. It is
// loaded into the process on first use and calls nothing of the app's.

#include "platform/web/WebEngine.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <utility>

namespace web::engine {

namespace {

    // GLib and WebKitGTK getters return null for a string that is not there, such as the title
    // before a page has one. Building a std::string from null is undefined, so those results pass
    // through here first.
    char const* orEmpty(char const* text) { return text ? text : ""; }

    // Names of the errors WebView tells apart; WebView maps them onto its codes.
    LoadFailure failureOf(GError const* error, char const* uri)
    {
        // The domain starts empty and stays so for an error that no branch below matches; such a
        // failure carries only the URL and the engine's message.
        LoadFailure failure { orEmpty(uri), "", error ? error->message : "The page could not be loaded." };
        if (!error)
            return failure;
        // The first match wins. g_error_matches compares domain and code together, while the
        // resolver and TLS branches compare the domain alone, so any code from those two lands in
        // one name.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            failure.domain = "cancelled";
        else if (g_error_matches(
                     error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE))
            failure.domain = "policy";
        else if (error->domain == G_RESOLVER_ERROR || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND))
            failure.domain = "host-not-found";
        else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)
            || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE)
            || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE))
            failure.domain = "cannot-connect";
        else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
            failure.domain = "timed-out";
        else if (error->domain == G_TLS_ERROR)
            failure.domain = "tls";
        return failure;
    }

    // The numbers are those of NavigationType in WebView.h, passed as a plain int: back or forward
    // is 2 on both sides, and anything unlisted is -1, Other. Change the two together.
    int navigationTypeOf(WebKitNavigationType type)
    {
        switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return 0;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return 1;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return 2;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return 3;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return 4;
        default:
            return -1;
        }
    }

    // Gives the value as JSON text, or an empty string when there is nothing to carry: no value,
    // undefined, null, or a value that does not serialize. A script's empty string is not confused
    // with these, since its JSON is two quote characters.
    std::string jsonOf(JSCValue* value)
    {
        if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
            return {};
        char* json = jsc_value_to_json(value, 0);
        if (!json)
            return {};
        std::string text(json);
        // The text is GLib's allocation and ours to free, so it is copied first.
        g_free(json);
        return text;
    }

    // What a script message connection needs when it fires, since the signal's arguments do not
    // include the handler's name. The connection owns it and deletes it on disconnecting; the
    // client is only pointed to and must outlive the connection.
    struct HandlerBinding {
        PageClient* client;
        std::string name;
    };

    // A view of its own settings, held by the caller; related to a view of
    // the process's pages, or the first of its own web process. The settings
    // are whole before the view is made: the page picks how it draws and
    // scrolls then, and one made accelerated (the default) and switched to
    // software afterwards no longer scrolls under the reader's drag.
    WebKitWebView* newView(WebKitWebContext* context, WebKitUserContentManager* content, WebKitWebView* related)
    {
        // These settings belong to one view, so the page constructor can change one page's media
        // rule without touching the others.
        auto* settings = webkit_settings_new();
        webkit_settings_set_enable_developer_extras(settings, FALSE);
        webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
        webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
        // A related view brings its own context and web process, so context is used only when
        // related is null, as it is for the anchor.
        auto* object = related ? g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related, "settings", settings,
                           "user-content-manager", content, nullptr)
                               : g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "settings", settings,
                                   "user-content-manager", content, nullptr);
        // The view took its own reference to the settings when it was built.
        g_object_unref(settings);
        // A new widget has a floating reference. Sinking it gives the caller a real one to
        // release: the page does so once its window holds the view, and the engine keeps the
        // anchor's.
        return WEBKIT_WEB_VIEW(g_object_ref_sink(object));
    }

    LoadEvent loadEventOf(WebKitLoadEvent event)
    {
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            return LoadEvent::Started;
        case WEBKIT_LOAD_REDIRECTED:
            return LoadEvent::Redirected;
        case WEBKIT_LOAD_COMMITTED:
            return LoadEvent::Committed;
        // Takes in WEBKIT_LOAD_FINISHED, which WebKitGTK also emits right after a failed load.
        default:
            return LoadEvent::Finished;
        }
    }

    Termination terminationOf(WebKitWebProcessTerminationReason reason)
    {
        switch (reason) {
        case WEBKIT_WEB_PROCESS_CRASHED:
            return Termination::Crashed;
        case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
            return Termination::ExceededMemoryLimit;
        // Takes in a process ended on request, as terminateProcess() does.
        default:
            return Termination::Ended;
        }
    }

    // One web view in an offscreen window. Commands go straight to the view, and its signals come
    // back as calls on the client, which must outlive the page. Scripts and snapshots answer
    // later, through completions kept on the heap, and are cancelled together when the page goes.
    class WebKitPage final : public Page {
    public:
        // related: the view whose web process this page shares, or null for one of its own.
        WebKitPage(WebKitWebContext* context, WebKitWebView* related, PageClient& client, PageOptions const& options)
            : m_client(client)
            , m_content(webkit_user_content_manager_new())
            , m_view(newView(context, m_content, related))
        {
            // Only what differs between pages; the rest each view was made with.
            webkit_settings_set_media_playback_requires_user_gesture(
                webkit_web_view_get_settings(m_view), options.mediaPlaybackRequiresUserAction);
            // The page lays out in points; the window has the screen's pixels.
            webkit_web_view_set_zoom_level(m_view, options.scale);
            // An offscreen window draws without appearing on the display. As a toplevel it is held
            // by GTK itself, so it goes only when the destructor destroys it.
            m_window = gtk_offscreen_window_new();
            gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
            // The window holds the view from here.
            g_object_unref(m_view);
            // The size is in pixels and the zoom set above divides it for layout: a width of 800
            // at a scale of 2 gives the page 400 points across.
            gtk_window_set_default_size(GTK_WINDOW(m_window), options.width, options.height);
            // Showing the window also realizes the view, which gives it the GDK window that
            // pointer, scroll and key look up.
            gtk_widget_show_all(m_window);
            // Every handler takes this page as its data: the destructor
            // disconnects them all by it before anything of the page goes.
            g_signal_connect(m_view, "decide-policy", G_CALLBACK(decidePolicy), this);
            g_signal_connect(m_view, "load-changed", G_CALLBACK(loadChanged), this);
            g_signal_connect(m_view, "load-failed", G_CALLBACK(loadFailed), this);
            g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(processTerminated), this);
            g_signal_connect(m_view, "notify::title", G_CALLBACK(titleChanged), this);
            // Redraws are reported on the window and not on the view, so the destructor has two
            // objects to disconnect from.
            g_signal_connect(m_window, "damage-event", G_CALLBACK(damaged), this);
        }

        // The order matters: pending calls are cancelled and signals cut while the view and
        // content manager still exist, and only then are these released. Nothing emitted while the
        // window is torn down can then reach the client.
        ~WebKitPage() override
        {
            // Cancelled calls still run their callbacks, possibly after this page is gone. Those
            // callbacks therefore use only the completion they own and never the page.
            g_cancellable_cancel(m_cancellable);
            g_object_unref(m_cancellable);
            // Only the data is matched; the zeros and nulls for the other criteria are ignored
            // under this mask.
            g_signal_handlers_disconnect_matched(m_view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            g_signal_handlers_disconnect_matched(m_window, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
            // These connections have a HandlerBinding as their data and not this page, so the
            // match above misses them and they go by id. Disconnecting also deletes each binding.
            for (auto id : m_handlerConnections)
                g_signal_handler_disconnect(m_content, id);
            // Takes the view down with it; m_view must not be used after this.
            gtk_widget_destroy(m_window);
            g_object_unref(m_content);
        }

        // Replaces the whole set of scripts and app handlers, so it can be called again before
        // each load. Scripts are injected as a document loads: a page already showing keeps what
        // it was loaded with.
        void setUserContent(std::string const& internalWorld, std::vector<std::string> const& internalScripts,
            std::vector<std::string> const& internalHandlers, std::vector<std::string> const& scripts,
            std::vector<std::string> const& handlers) override
        {
            webkit_user_content_manager_remove_all_scripts(m_content);
            for (auto const& source : internalScripts) {
                // Runs before the page's own scripts, in a separate script world: it sees the same
                // document, but page scripts cannot see its variables. The two nulls are the URL
                // allow and block lists, so no address is left out.
                auto* script = webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, internalWorld.c_str(), nullptr, nullptr);
                webkit_user_content_manager_add_script(m_content, script);
                // The manager keeps its own reference, so ours is released at once.
                webkit_user_script_unref(script);
            }
            for (auto const& source : scripts) {
                // With no world named, an app script runs in the page's world and shares its
                // globals, once the document has been parsed.
                auto* script = webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
                webkit_user_content_manager_add_script(m_content, script);
                webkit_user_script_unref(script);
            }
            // Internal and app connections are both dropped here and made anew below. If the old
            // ones stayed, a second call would deliver each message twice.
            for (auto id : m_handlerConnections)
                g_signal_handler_disconnect(m_content, id);
            m_handlerConnections.clear();
            // Only the app's names are given back, so a handler the app has removed disappears
            // from the page's world, and one it keeps can be registered again below.
            for (auto const& name : m_registered)
                webkit_user_content_manager_unregister_script_message_handler(m_content, name.c_str());
            m_registered.clear();
            // Ours stay registered for the page's life.
            if (!m_internalRegistered) {
                // Registration happens on the first call only, so later calls must pass the same
                // internal names and world: a new name would be connected but never registered.
                m_internalRegistered = true;
                for (auto const& name : internalHandlers)
                    webkit_user_content_manager_register_script_message_handler_in_world(
                        m_content, name.c_str(), internalWorld.c_str());
            }
            // Needed on each call even though the names stay registered, because the connections
            // were dropped above.
            for (auto const& name : internalHandlers)
                connectHandler(name);
            for (auto const& name : handlers) {
                webkit_user_content_manager_register_script_message_handler(m_content, name.c_str());
                m_registered.push_back(name);
                connectHandler(name);
            }
        }

        void load(std::string const& url, std::vector<std::pair<std::string, std::string>> const& headerFields) override
        {
            if (headerFields.empty()) {
                webkit_web_view_load_uri(m_view, url.c_str());
                return;
            }
            auto* request = webkit_uri_request_new(url.c_str());
            // Null when the URL is not an HTTP one; the request then loads without the extra
            // fields.
            if (auto* headers = webkit_uri_request_get_http_headers(request)) {
                // Replacing instead of appending means a field listed twice keeps its last value,
                // and one already on the request is overridden.
                for (auto const& [name, value] : headerFields)
                    soup_message_headers_replace(headers, name.c_str(), value.c_str());
            }
            webkit_web_view_load_request(m_view, request);
            g_object_unref(request);
        }

        void loadHTML(std::string const& html, std::string const& baseURL) override
        {
            // An empty base becomes null, for which WebKit uses about:blank; relative links in the
            // HTML then have nothing to resolve against.
            webkit_web_view_load_html(m_view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
        }

        void goBack() override { webkit_web_view_go_back(m_view); }
        void goForward() override { webkit_web_view_go_forward(m_view); }
        void reload() override { webkit_web_view_reload(m_view); }
        void stop() override { webkit_web_view_stop_loading(m_view); }
        bool canGoBack() const override { return webkit_web_view_can_go_back(m_view); }
        bool canGoForward() const override { return webkit_web_view_can_go_forward(m_view); }
        // The string belongs to the view and may change with the next navigation, so a copy is
        // returned. It is empty before the first load.
        std::string uri() const override { return orEmpty(webkit_web_view_get_uri(m_view)); }
        std::string title() const override { return orEmpty(webkit_web_view_get_title(m_view)); }
        bool isLoading() const override { return webkit_web_view_is_loading(m_view); }
        double estimatedProgress() const override { return webkit_web_view_get_estimated_load_progress(m_view); }

        void evaluate(std::string const& source, std::function<void(ScriptResult)> completion) override
        {
            // The C callback carries a single pointer, so the completion moves to the heap. The
            // callback takes it into a unique_ptr at once, which frees it on each path, the early
            // return included.
            auto* pending = new std::function<void(ScriptResult)>(std::move(completion));
            // The length is passed, so the source need not end at a null character. The null world
            // means the page's own: the script sees the page's globals, not those of the internal
            // scripts.
            webkit_web_view_evaluate_javascript(
                m_view, source.c_str(), static_cast<gssize>(source.size()), nullptr, nullptr, m_cancellable,
                +[](GObject* object, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::function<void(ScriptResult)>> completion(
                        static_cast<std::function<void(ScriptResult)>*>(data));
                    GError* error = nullptr;
                    auto* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
                    ScriptResult outcome;
                    // An exception thrown by the script arrives here as an error too, with its
                    // text as the message.
                    if (error) {
                        outcome.cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                        outcome.error = error->message;
                        g_error_free(error);
                        // A cancelled call belongs to a page that is gone.
                        if (outcome.cancelled)
                            return;
                    } else {
                        outcome.ok = true;
                        outcome.json = jsonOf(value);
                    }
                    // Null after an error; otherwise the reference is ours to release, once its
                    // JSON has been taken.
                    if (value)
                        g_object_unref(value);
                    // An empty completion is allowed, for scripts whose result nobody needs;
                    // calling it unchecked would throw.
                    if (*completion)
                        (*completion)(std::move(outcome));
                },
                pending);
        }

        // Captures the part of the page now visible. The completion must not be empty. It receives
        // ownership of the surface and has to destroy it, or gets null when the snapshot failed;
        // after a cancel it is not called.
        void snapshot(std::function<void(cairo_surface_t*)> completion) override
        {
            auto* pending = new std::function<void(cairo_surface_t*)>(std::move(completion));
            webkit_web_view_get_snapshot(
                m_view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, m_cancellable,
                +[](GObject* object, GAsyncResult* result, gpointer data) {
                    std::unique_ptr<std::function<void(cairo_surface_t*)>> completion(
                        static_cast<std::function<void(cairo_surface_t*)>*>(data));
                    GError* error = nullptr;
                    auto* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), result, &error);
                    bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                    if (error)
                        g_error_free(error);
                    if (cancelled) {
                        // With the completion skipped, nobody else would release the surface.
                        if (surface)
                            cairo_surface_destroy(surface);
                        return;
                    }
                    (*completion)(surface);
                },
                pending);
        }

        void resize(int width, int height) override
        {
            // The offscreen window keeps the larger of its default size and its
            // request: both follow, or a view that shrinks keeps its old layout width.
            gtk_window_set_default_size(GTK_WINDOW(m_window), width, height);
            gtk_window_resize(GTK_WINDOW(m_window), width, height);
            gtk_widget_set_size_request(GTK_WIDGET(m_view), width, height);
        }

        // Builds a GDK event and hands it to GTK as if it came from a mouse. Coordinates are in
        // the view's window, in pixels.
        void pointer(PointerEvent kind, double x, double y, bool buttonHeld) override
        {
            // Null until the view is realized; the event is then dropped.
            auto* window = gtk_widget_get_window(GTK_WIDGET(m_view));
            if (!window)
                return;
            auto type = kind == PointerEvent::Motion ? GDK_MOTION_NOTIFY
                : kind == PointerEvent::Press        ? GDK_BUTTON_PRESS
                                                     : GDK_BUTTON_RELEASE;
            auto* event = gdk_event_new(type);
            // GDK's own events name their device, and GTK's handling looks for one, so a made-up
            // event has to carry the pointer of the display's seat.
            gdk_event_set_device(
                event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
            // GDK times are 32-bit milliseconds, and the clock gives microseconds: 5,000,000
            // becomes 5,000. The value wraps after about 49.7 days.
            auto time = static_cast<guint32>(g_get_monotonic_time() / 1000);
            if (type == GDK_MOTION_NOTIFY) {
                // Freeing the event releases its window, so the event needs a reference of its
                // own; without it the view's window would lose one with each event.
                event->motion.window = GDK_WINDOW(g_object_ref(window));
                event->motion.x = event->motion.x_root = x;
                event->motion.y = event->motion.y_root = y;
                event->motion.time = time;
                // The held button is what makes the page see a drag and not a hover.
                event->motion.state = buttonHeld ? GDK_BUTTON1_MASK : 0;
            } else {
                event->button.window = GDK_WINDOW(g_object_ref(window));
                event->button.button = 1;
                event->button.x = event->button.x_root = x;
                event->button.y = event->button.y_root = y;
                event->button.time = time;
                // GDK reports the state from just before the event: no button held at a press,
                // button 1 held at its release.
                event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
            }
            gtk_main_do_event(event);
            gdk_event_free(event);
        }

        void scroll(double x, double y, double deltaX, double deltaY) override
        {
            auto* window = gtk_widget_get_window(GTK_WIDGET(m_view));
            if (!window)
                return;
            auto* event = gdk_event_new(GDK_SCROLL);
            gdk_event_set_device(
                event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
            event->scroll.window = GDK_WINDOW(g_object_ref(window));
            // Smooth scrolling uses the two deltas, which may be fractions; the other directions
            // stand for whole wheel steps. A positive deltaY moves toward the end of the page.
            event->scroll.direction = GDK_SCROLL_SMOOTH;
            event->scroll.x = x;
            event->scroll.y = y;
            event->scroll.delta_x = deltaX;
            event->scroll.delta_y = deltaY;
            event->scroll.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
            gtk_main_do_event(event);
            gdk_event_free(event);
        }

        void key(unsigned keyval) override
        {
            // GTK sends keys to the focused widget of the window, so the view has to have the
            // focus before the events go out.
            gtk_widget_grab_focus(GTK_WIDGET(m_view));
            auto* window = gtk_widget_get_window(GTK_WIDGET(m_view));
            if (!window)
                return;
            // Both halves are sent, so the page gets its keydown and its keyup.
            for (auto type : { GDK_KEY_PRESS, GDK_KEY_RELEASE }) {
                auto* event = gdk_event_new(type);
                event->key.window = GDK_WINDOW(g_object_ref(window));
                event->key.keyval = keyval;
                event->key.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
                gdk_event_set_device(
                    event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
                GdkKeymapKey* keys = nullptr;
                gint count = 0;
                // Finds a physical key that types this keyval, since the page's key code derives
                // from it. The first match is enough. A character the keyboard layout lacks leaves
                // the keycode at 0, and the event still goes out with its keyval.
                if (gdk_keymap_get_entries_for_keyval(
                        gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &keys, &count)
                    && count > 0)
                    event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
                g_free(keys);
                gtk_main_do_event(event);
                gdk_event_free(event);
            }
        }

        void terminateProcess() override { webkit_web_view_terminate_web_process(m_view); }

    private:
        // G_CALLBACK casts the function type away, so the compiler does not check these handlers:
        // parameters and return type must match the signal's, with the page last.
        static void loadChanged(WebKitWebView* view, WebKitLoadEvent event, WebKitPage* page)
        {
            page->m_client.loadChanged(loadEventOf(event), orEmpty(webkit_web_view_get_uri(view)));
        }

        // WebKitGTK passes WEBKIT_LOAD_STARTED for a failure before the page committed, so the
        // flag tells a provisional failure from a later one. A finished event follows either, so
        // the client hears loadChanged after loadFailed.
        static gboolean loadFailed(
            WebKitWebView*, WebKitLoadEvent event, char const* uri, GError* error, WebKitPage* page)
        {
            page->m_client.loadFailed(event == WEBKIT_LOAD_STARTED, failureOf(error, uri));
            // The app handles the failure; the engine's own error page never shows.
            return TRUE;
        }

        static void processTerminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason, WebKitPage* page)
        {
            page->m_client.processTerminated(terminationOf(reason), orEmpty(webkit_web_view_get_uri(view)));
        }

        // Carries no text; the client reads title() for the new value.
        static void titleChanged(WebKitWebView*, GParamSpec*, WebKitPage* page) { page->m_client.titleChanged(); }

        static gboolean damaged(GtkWidget*, GdkEvent*, WebKitPage* page)
        {
            page->m_client.damaged();
            // FALSE lets GTK go on with its own handling of the event.
            return FALSE;
        }

        // Returning TRUE says this page settles the decision, now or later; FALSE leaves it to
        // WebKit's default.
        static gboolean decidePolicy(
            WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, WebKitPage* page)
        {
            if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                // What the engine cannot show (a download) stays in the page's hands: ignored.
                auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
                    // Only the page's own document is reported to the client; an unsupported
                    // resource in a frame is ignored without a word.
                    if (webkit_response_policy_decision_is_main_frame_main_resource(response))
                        page->m_client.mainResourceIgnored();
                    webkit_policy_decision_ignore(decision);
                    return TRUE;
                }
                // A type the engine can show follows the default, which is to load it.
                return FALSE;
            }
            // The two remaining decision types, navigation and new window, share this class, so
            // the cast holds for both.
            auto* action
                = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            NavigationRequest request;
            // Strings and flags are copied into the request, so the client's view of it does not
            // depend on WebKit's objects.
            request.url = orEmpty(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
            request.navigationType = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
            request.userInitiated = webkit_navigation_action_is_user_gesture(action);
            request.redirect = webkit_navigation_action_is_redirect(action);
            // True for a link that targets a new window, for instance.
            request.newWindow = type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION;
            // The answer may come after this handler has returned, when WebKit lets go of the
            // decision; the reference keeps it alive until then. The answer must be given exactly
            // once: never leaves the navigation waiting, and twice would release a reference that
            // is not ours. It captures only the decision, so it does not need the page.
            g_object_ref(decision);
            page->m_client.decideNavigation(request, [decision](bool allow) {
                if (allow)
                    webkit_policy_decision_use(decision);
                else
                    webkit_policy_decision_ignore(decision);
                g_object_unref(decision);
            });
            return TRUE;
        }

        void connectHandler(std::string const& name)
        {
            auto* binding = new HandlerBinding { &m_client, name };
            // The part after the colons is the signal's detail: for a handler named "scroll", the
            // connection fires only for messages posted to "scroll".
            auto signal = "script-message-received::" + name;
            // The id is kept because it is the one handle for disconnecting: the data is the
            // binding, whose address is stored nowhere else.
            m_handlerConnections.push_back(g_signal_connect_data(
                m_content, signal.c_str(),
                G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, HandlerBinding* binding) {
                    binding->client->scriptMessage(
                        binding->name, jsonOf(webkit_javascript_result_get_js_value(result)));
                }),
                binding, +[](gpointer data, GClosure*) { delete static_cast<HandlerBinding*>(data); },
                GConnectFlags(0)));
        }

        PageClient& m_client;
        // Members are initialized in the order declared here, so this must stay above m_view,
        // which is built with it.
        WebKitUserContentManager* m_content = nullptr;
        // Not a reference of ours after the constructor; the view lives as long as m_window.
        WebKitWebView* m_view = nullptr;
        GtkWidget* m_window = nullptr;
        // Shared by evaluate and snapshot. Once cancelled it would also cancel later calls, so
        // only the destructor does it.
        GCancellable* m_cancellable = g_cancellable_new();
        std::vector<std::string> m_registered; // the app's handlers, in the page's world
        std::vector<gulong> m_handlerConnections;
        bool m_internalRegistered = false;
    };

    // The toolkit on the display and one ephemeral context (nothing written
    // to disk) shared by every page, so the app's pages share one web process.
    class WebKitEngine final : public Engine {
    public:
        // One step per call; the caller repeats until it returns true, then asks
        // unavailableReason() whether it worked. Normally the first call starts the toolkit and
        // returns false, the second makes the context and returns true. After a failure the first
        // true is the end: the step has already advanced.
        bool startStep() override
        {
            switch (m_step++) {
            case 0:
                if (!g_getenv("DISPLAY") && !g_getenv("WAYLAND_DISPLAY")) {
                    m_unavailable = "No display to run the web engine on (DISPLAY is not set).";
                    return true;
                }
                // The toolkit would otherwise switch the whole process to the
                // environment's locale, and every strtod and printf of a
                // number would follow it ("1,5" under a German one).
                gtk_disable_setlocale();
                // Reports failure where gtk_init would end the process. The locale switch has to
                // be turned off before it, as this is the call that would make it.
                if (!gtk_init_check(nullptr, nullptr)) {
                    m_unavailable
                        = std::string("The web engine cannot open the display ") + orEmpty(g_getenv("DISPLAY")) + ".";
                    return true;
                }
                return false;
            case 1:
                m_context = webkit_web_context_new_ephemeral();
                // The model that caches least: less memory, at the price of fetching again.
                webkit_web_context_set_cache_model(m_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
                return true;
            default:
                return true;
            }
        }

        std::optional<std::string> unavailableReason() const override { return m_unavailable; }

        // Turns true when the anchor's blank page first finishes loading and is not set back when
        // the process ends.
        bool isWarm() const override { return m_anchorLoaded; }

        // Null until startStep has made the context, or when the engine is unavailable. Prewarming
        // first guarantees an anchor to relate the page to, even if nobody warmed the engine
        // ahead.
        std::unique_ptr<Page> createPage(PageClient& client, PageOptions const& options) override
        {
            if (m_unavailable || !m_context)
                return nullptr;
            prewarm();
            return std::make_unique<WebKitPage>(m_context, m_anchor, client, options);
        }

        // Does its work once: with an anchor in place, later calls return at once.
        void prewarm() override
        {
            if (m_unavailable || m_anchor || !m_context)
                return;
            // A blank page, never shown, that every page is related to: they
            // share its web process, which it keeps up between pages.
            m_anchorContent = webkit_user_content_manager_new();
            m_anchor = newView(m_context, m_anchorContent, nullptr);
            // The engine can be passed as plain data and never disconnected because it is never
            // destroyed.
            g_signal_connect(m_anchor, "load-changed", G_CALLBACK(anchorLoadChanged), this);
            g_signal_connect(m_anchor, "web-process-terminated", G_CALLBACK(anchorProcessTerminated), nullptr);
            webkit_web_view_load_uri(m_anchor, "about:blank");
        }

        unsigned keyvalForCharacter(char32_t character) const override
        {
            // Latin letters keep their code, so "a" is 0x61. A character without a keysym of its
            // own gets its code point plus 0x01000000: U+1F600 becomes 0x0101F600.
            return gdk_unicode_to_keyval(static_cast<guint32>(character));
        }
        // Names are case-sensitive, as in "BackSpace"; an unknown one gives GDK_KEY_VoidSymbol,
        // not zero.
        unsigned keyvalFromName(std::string const& name) const override { return gdk_keyval_from_name(name.c_str()); }
        unsigned returnKeyval() const override { return GDK_KEY_Return; }
        unsigned backSpaceKeyval() const override { return GDK_KEY_BackSpace; }

    private:
        static void anchorLoadChanged(WebKitWebView*, WebKitLoadEvent event, WebKitEngine* engine)
        {
            if (event == WEBKIT_LOAD_FINISHED)
                engine->m_anchorLoaded = true;
        }

        // The shared process ended (a crash, a test): the blank page starts
        // the next one, for the pages to come.
        static void anchorProcessTerminated(WebKitWebView* anchor, WebKitWebProcessTerminationReason, gpointer)
        {
            webkit_web_view_reload(anchor);
        }

        WebKitWebContext* m_context = nullptr;
        WebKitWebView* m_anchor = nullptr;
        bool m_anchorLoaded = false;
        WebKitUserContentManager* m_anchorContent = nullptr;
        // The step the next startStep call will run.
        int m_step = 0;
        // Set only by a failed first step and never cleared, so a failure lasts as long as the
        // process.
        std::optional<std::string> m_unavailable;
    };

}

}

// C linkage keeps the name unmangled and default visibility exports it, so the app can look it up
// after loading the module.
extern "C" __attribute__((visibility("default"))) web::engine::Engine* hvq_web_engine_create(int version)
{
    // The two sides talk through C++ virtual classes and must be built against the same interface.
    // A mismatch is turned away before any engine object exists.
    if (version != web::engine::interfaceVersion)
        return nullptr;
    // Never destroyed: the engine's processes end with ours.
    static auto* engine = new web::engine::WebKitEngine;
    // Each call with the right version returns the same engine, and the caller must not delete it.
    return engine;
}
