#include "platform/web/WebView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/system/GLibContextPoll.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>

namespace web {

namespace {

    core::Error errorFromGError(GError const* error, std::string const& url)
    {
        std::int64_t code = URLErrorUnknown;
        std::string domain(URLErrorDomain);
        std::string message = error ? error->message : "The page could not be loaded.";
        if (error) {
            if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
                code = URLErrorCancelled;
            else if (g_error_matches(
                         error, WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
                domain = WebKitErrorDomain;
                code = WebKitErrorFrameLoadInterruptedByPolicyChange;
            } else if (error->domain == G_RESOLVER_ERROR
                || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_NOT_FOUND))
                code = URLErrorCannotFindHost;
            else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED)
                || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE)
                || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE))
                code = URLErrorCannotConnectToHost;
            else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
                code = URLErrorTimedOut;
            else if (error->domain == G_TLS_ERROR || error->domain == WEBKIT_NETWORK_ERROR)
                code = error->domain == G_TLS_ERROR ? URLErrorSecureConnectionFailed : URLErrorUnknown;
        }
        return core::Error(domain, code, message, core::Value::dictionary({ { "NSErrorFailingURLStringKey", url } }));
    }

    char const* orEmpty(char const* text) { return text ? text : ""; }

    // Our own scripts run in a world of their own: the page sees neither
    // them nor their message handler.
    constexpr char const* internalWorld = "hvq-internal";
    constexpr char const* editingFocusHandler = "hvqEditingFocus";
    constexpr char const* scrollHandler = "hvqScroll";
    // Tells whether the focused element takes typed text, as the focus moves.
    constexpr char const* editingFocusScript = R"((function() {
  function editable(e) {
    if (!e) return false;
    if (e.isContentEditable) return true;
    if (e.tagName === 'TEXTAREA') return !e.readOnly && !e.disabled;
    if (e.tagName !== 'INPUT') return false;
    return !e.readOnly && !e.disabled && ['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio',
      'range', 'reset', 'submit'].indexOf(e.type) < 0;
  }
  function tell() { window.webkit.messageHandlers.hvqEditingFocus.postMessage(editable(document.activeElement)); }
  document.addEventListener('focusin', tell, true);
  var scrollPending = false;
  window.addEventListener('scroll', function() {
    if (scrollPending) return;
    scrollPending = true;
    setTimeout(function() {
      scrollPending = false;
      var d = document.documentElement;
      window.webkit.messageHandlers.hvqScroll.postMessage([window.scrollX, window.scrollY, d ? d.scrollHeight : 0]);
    }, 16);
  }, true);
  document.addEventListener('focusout', function() { setTimeout(tell, 0); }, true);
})();)";

    // The engine's work in flight (loads, frames, scripts), main thread only:
    // the run loop waits for it in virtual time, and a window's loop turns
    // while it lasts (its wait is the desktop's, blind to the engine's descriptors).
    int engineWork = 0;

    // When a page on screen last redrew by itself (monotonic microseconds):
    // the window's loop keeps turning a little after, for the next redraw.
    gint64 lastPageRedraw = 0;
    constexpr gint64 redrawLinger = 100'000;

    void workBegan()
    {
        ++engineWork;
        core::WorkTracker::begin();
    }

    void workEnded()
    {
        --engineWork;
        core::WorkTracker::end();
    }

    core::Value valueOf(JSCValue* value)
    {
        if (!value || jsc_value_is_undefined(value) || jsc_value_is_null(value))
            return {};
        char* json = jsc_value_to_json(value, 0);
        if (!json)
            return {};
        auto parsed = core::Json::parse(json);
        g_free(json);
        return parsed ? std::move(parsed.value()) : core::Value {};
    }

}

// The engine for the whole process: the toolkit on the display, one
// ephemeral context (nothing written to disk) shared by every view, and its
// GLib main context pumped from our run loop through its file descriptors.
struct WebView::Engine {
    WebKitWebContext* context = nullptr;
    GMainContext* glib = nullptr;
    sys::GLibContextPoll poll;
    std::optional<std::string> unavailable;

    static Engine& shared()
    {
        // Never destroyed: the engine's processes end with ours.
        static auto* engine = new Engine;
        return *engine;
    }

    Engine()
    {
        if (!g_getenv("DISPLAY") && !g_getenv("WAYLAND_DISPLAY")) {
            unavailable = "No display to run the web engine on (DISPLAY is not set).";
            return;
        }
        if (!gtk_init_check(nullptr, nullptr)) {
            unavailable = std::string("The web engine cannot open the display ") + orEmpty(g_getenv("DISPLAY")) + ".";
            return;
        }
        glib = g_main_context_default();
        poll.setContext(glib);
        context = webkit_web_context_new_ephemeral();
        webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
        core::RunLoop::main().addPhaseHook(
            core::RunLoop::Phase::Events, [] { return false; },
            []() -> std::optional<double> {
                bool redrawing = g_get_monotonic_time() - lastPageRedraw < redrawLinger;
                if ((engineWork <= 0 && !redrawing) || core::Clock::isManual())
                    return std::nullopt;
                return core::Clock::nowSeconds() + 0.008;
            });
        core::RunLoop::main().addPollSource({
            .prepare = [this](std::vector<pollfd>& out) { return poll.prepare(out); },
            .dispatch = [this](std::vector<pollfd> const& in) { poll.dispatch(in); },
            // What GLib dispatches is the engine's own business: it never
            // counts as the loop's work, so the loop still waits and times out.
            .run =
                [this] {
                    for (int i = 0; i < 64 && g_main_context_iteration(glib, FALSE); ++i) { }
                    return false;
                },
        });
    }
};

// The engine's side of one view. Signal handlers reach the view through
// `owner`, cleared before the objects go.
namespace {

    // The page's frame inside the view's whole size, the inset left clear; the
    // frame itself when there is no inset. Takes the surface it is given.
    cairo_surface_t* placedInInset(cairo_surface_t* frame, gfx::EdgeInsets inset, gfx::Size viewSize, double scale)
    {
        if (inset == gfx::EdgeInsets {})
            return frame;
        int const width = std::max(1, static_cast<int>(std::lround(viewSize.width * scale)));
        int const height = std::max(1, static_cast<int>(std::lround(viewSize.height * scale)));
        auto* whole = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        auto* cr = cairo_create(whole);
        cairo_set_source_surface(cr, frame, inset.left * scale, inset.top * scale);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(frame);
        return whole;
    }

}

struct WebView::Page {
    WebView* owner = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::vector<std::string> registeredHandlers;
    std::vector<gulong> handlerConnections;
    // Work the run loop waits for in virtual time: a load in flight, a frame or a script.
    int loadsInFlight = 0;
    // A load we asked for that the engine has not started yet.
    bool requestPending = false;
    bool frameInFlight = false;
    bool frameWanted = false;
    // Whether the frame in flight, and the one wanted next, count as work the
    // run loop waits for: those the app asked for do, a page's own redraws
    // (an animation) don't, or a page that never stops would never let a test idle.
    bool frameCounted = false;
    bool wantedCounted = false;
    // The page's own redraws are taken at most this often, from the window's damage.
    static constexpr gint64 redrawInterval = 33'000; // microseconds
    gint64 lastFrameStart = 0;
    guint redrawSource = 0;
    bool committed = false;
    // The page last shown, to come back to when a navigation ends the process.
    std::string lastCommittedURL;
    int crashesThisLoad = 0;
    double scale = 1;
    // Cancels the engine's async calls of a view that went away.
    GCancellable* cancellable = g_cancellable_new();

    void beginLoad()
    {
        if (loadsInFlight++ == 0)
            workBegan();
    }
    void endLoad()
    {
        if (loadsInFlight > 0 && --loadsInFlight == 0)
            workEnded();
    }
    void request()
    {
        if (!requestPending) {
            requestPending = true;
            workBegan();
        }
    }
    void requestHandled()
    {
        if (requestPending) {
            requestPending = false;
            workEnded();
        }
    }

    ~Page()
    {
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        if (view)
            g_signal_handlers_disconnect_matched(view, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        if (content)
            g_signal_handlers_disconnect_matched(content, G_SIGNAL_MATCH_DATA, 0, 0, nullptr, nullptr, this);
        while (loadsInFlight > 0)
            endLoad();
        requestHandled();
        if (frameInFlight && frameCounted)
            workEnded();
        if (redrawSource)
            g_source_remove(redrawSource);
        if (window)
            gtk_widget_destroy(window);
        if (content)
            g_object_unref(content);
    }
};

namespace {

    // The view stays alive through a delegate call that lets it go.
    std::shared_ptr<ui::Responder> keepAlive(WebView* view) { return view ? view->shared_from_this() : nullptr; }

}

std::optional<std::string> WebView::engineUnavailableReason() { return Engine::shared().unavailable; }

namespace {

    std::string lowercasedScheme(std::string_view url)
    {
        auto colon = url.find(':');
        if (colon == std::string_view::npos)
            return {};
        std::string scheme(url.substr(0, colon));
        for (auto& c : scheme) {
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
                return {};
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        return scheme;
    }

    // A file: URL of the app's bundle, its path resolved (links, "..") first.
    bool isBundledFile(std::string const& url)
    {
        auto parsed = core::URL::parse(url);
        if (!parsed || !parsed->isFileURL() || !(parsed->host().empty() || parsed->host() == "localhost"))
            return false;
        auto const& resources = core::Bundle::main().resourcePath();
        if (resources.empty())
            return false;
        std::error_code error;
        auto root = std::filesystem::canonical(resources, error);
        if (error)
            return false;
        auto path = std::filesystem::canonical(parsed->path(), error);
        if (error)
            return false;
        auto [end, inside] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
        return end == root.end() && path != root;
    }

    // Whether a page may go to url by itself (a link, a script, a redirect):
    // anything but a local file outside the bundle, which the engine would
    // refuse by ending the page's web process.
    bool isLocalFileOutsideBundle(std::string const& url)
    {
        return lowercasedScheme(url) == "file" && !isBundledFile(url);
    }

}

bool WebView::isLoadableURL(std::string const& url)
{
    auto scheme = lowercasedScheme(url);
    if (scheme == "http" || scheme == "https" || scheme == "data" || scheme == "blob")
        return true;
    if (scheme == "about")
        return std::string_view(url).substr(6) == "blank";
    if (scheme == "file")
        return isBundledFile(url);
    return false;
}

void WebView::refuseLoad(std::string const& url)
{
    core::log::warning("web: refused to load {}", url.substr(0, 200));
    if (m_page->view)
        webkit_web_view_stop_loading(m_page->view);
    std::weak_ptr<ui::Responder> weak = shared_from_this();
    core::RunLoop::main().post([weak, url] {
        auto strong = std::dynamic_pointer_cast<WebView>(weak.lock());
        if (!strong)
            return;
        if (auto delegate = strong->m_navigationDelegate.lock())
            delegate->didFailProvisionalNavigation(*strong,
                core::Error(std::string(URLErrorDomain), URLErrorUnsupportedURL, "The app does not open this address.",
                    core::Value::dictionary({ { "NSErrorFailingURLStringKey", url } })));
    });
}

bool WebView::runUntilForTesting(std::function<bool()> const& predicate, double realSeconds)
{
    // The engine's processes are work in flight, so the loop waits on their
    // descriptors in real time instead of moving the virtual clock on.
    core::WorkTracker::Scope engine;
    return core::RunLoop::main().runUntil(predicate, realSeconds, realSeconds);
}

void UserContentController::addUserScript(UserScript script) { m_scripts.push_back(std::move(script)); }

void UserContentController::removeAllUserScripts() { m_scripts.clear(); }

void UserContentController::addScriptMessageHandler(
    std::weak_ptr<ScriptMessageHandler> handler, std::string const& name)
{
    m_handlers[name] = std::move(handler);
}

void UserContentController::removeScriptMessageHandler(std::string const& name) { m_handlers.erase(name); }

namespace {

    NavigationType navigationTypeOf(WebKitNavigationType type)
    {
        switch (type) {
        case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
            return NavigationType::LinkActivated;
        case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
            return NavigationType::FormSubmitted;
        case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
            return NavigationType::BackForward;
        case WEBKIT_NAVIGATION_TYPE_RELOAD:
            return NavigationType::Reload;
        case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
            return NavigationType::FormResubmitted;
        default:
            return NavigationType::Other;
        }
    }

}

WebView::WebView(gfx::Rect frame, WebViewConfiguration configuration)
    : ui::View(frame)
    , m_configuration(std::move(configuration))
    , m_page(std::make_unique<Page>())
{
    setBackgroundColor(gfx::Color::whiteColor());
    setContentMode(ui::ContentMode::ScaleToFill);
    auto& engine = Engine::shared();
    if (engine.unavailable)
        return;
    auto* page = m_page.get();
    page->owner = this;
    page->scale = std::max(1.0, ui::Screen::main().scale());
    page->content = webkit_user_content_manager_new();
    page->view = WEBKIT_WEB_VIEW(g_object_new(
        WEBKIT_TYPE_WEB_VIEW, "web-context", engine.context, "user-content-manager", page->content, nullptr));
    auto* settings = webkit_web_view_get_settings(page->view);
    webkit_settings_set_media_playback_requires_user_gesture(settings, m_configuration.mediaPlaybackRequiresUserAction);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The page lays out in points; the window has the screen's pixels.
    webkit_web_view_set_zoom_level(page->view, page->scale);
    page->window = gtk_offscreen_window_new();
    gtk_container_add(GTK_CONTAINER(page->window), GTK_WIDGET(page->view));
    gtk_window_set_default_size(GTK_WINDOW(page->window), std::max(1, static_cast<int>(frame.size.width * page->scale)),
        std::max(1, static_cast<int>(frame.size.height * page->scale)));
    gtk_widget_show_all(page->window);

    g_signal_connect(page->view, "decide-policy",
        G_CALLBACK(
            +[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, Page* page) -> gboolean {
                if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
                    // What the engine cannot show (a download) stays in the page's hands: ignored.
                    auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
                    if (!webkit_response_policy_decision_is_mime_type_supported(response)) {
                        if (webkit_response_policy_decision_is_main_frame_main_resource(response))
                            page->requestHandled();
                        webkit_policy_decision_ignore(decision);
                        return TRUE;
                    }
                    return FALSE;
                }
                auto* owner = page->owner;
                auto keep = keepAlive(owner);
                auto delegate = owner ? owner->m_navigationDelegate.lock() : nullptr;
                auto* action = webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
                NavigationAction info;
                info.url = orEmpty(webkit_uri_request_get_uri(webkit_navigation_action_get_request(action)));
                if (isLocalFileOutsideBundle(info.url)) {
                    // A page or a redirect that goes to a local file: refused
                    // here, before the engine ends the page's process for it.
                    core::log::warning("web: a page went to a local file, refused");
                    page->requestHandled();
                    webkit_policy_decision_ignore(decision);
                    return TRUE;
                }
                info.navigationType = navigationTypeOf(webkit_navigation_action_get_navigation_type(action));
                info.userInitiated = webkit_navigation_action_is_user_gesture(action);
                info.redirect = webkit_navigation_action_is_redirect(action);
                if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
                    info.targetFrame = FrameInfo { true };
                if (page->committed)
                    info.sourceURL = orEmpty(webkit_web_view_get_uri(page->view));
                if (!delegate) {
                    // A new window has nowhere to go without a delegate that takes it.
                    if (!info.targetFrame) {
                        webkit_policy_decision_ignore(decision);
                        return TRUE;
                    }
                    return FALSE;
                }
                g_object_ref(decision);
                auto decided = std::make_shared<bool>(false);
                std::weak_ptr<ui::Responder> weak = keep;
                delegate->decidePolicyForNavigationAction(
                    *owner, info, [decision, decided, weak, page](NavigationActionPolicy policy) {
                        if (policy == NavigationActionPolicy::Cancel && !weak.expired())
                            page->requestHandled();
                        if (*decided) {
                            core::log::error("web: a navigation was decided twice");
                            return;
                        }
                        *decided = true;
                        if (policy == NavigationActionPolicy::Allow)
                            webkit_policy_decision_use(decision);
                        else
                            webkit_policy_decision_ignore(decision);
                        g_object_unref(decision);
                    });
                return TRUE;
            }),
        page);

    g_signal_connect(page->view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, Page* page) {
        auto* owner = page->owner;
        if (!owner)
            return;
        auto keep = keepAlive(owner);
        auto delegate = owner->m_navigationDelegate.lock();
        switch (event) {
        case WEBKIT_LOAD_STARTED:
            page->committed = false;
            page->beginLoad();
            page->requestHandled();
            if (delegate)
                delegate->didStartProvisionalNavigation(*owner);
            break;
        case WEBKIT_LOAD_REDIRECTED:
            break;
        case WEBKIT_LOAD_COMMITTED:
            page->committed = true;
            page->lastCommittedURL = orEmpty(webkit_web_view_get_uri(page->view));
            if (delegate)
                delegate->didCommitNavigation(*owner);
            owner->setNeedsFrame();
            break;
        case WEBKIT_LOAD_FINISHED:
            page->crashesThisLoad = 0;
            owner->setNeedsFrame();
            // After a failure the engine finishes too; the failure already told the delegate.
            if (page->loadsInFlight > 0) {
                page->endLoad();
                if (delegate)
                    delegate->didFinishNavigation(*owner);
            }
            break;
        }
    }),
        page);

    g_signal_connect(page->view, "load-failed",
        G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, char const* uri, GError* error, Page* page) -> gboolean {
            auto* owner = page->owner;
            if (!owner)
                return TRUE;
            auto keep = keepAlive(owner);
            auto delegate = owner->m_navigationDelegate.lock();
            auto failure = errorFromGError(error, uri ? uri : "");
            page->endLoad();
            page->requestHandled();
            if (delegate) {
                if (event == WEBKIT_LOAD_STARTED || !page->committed)
                    delegate->didFailProvisionalNavigation(*owner, failure);
                else
                    delegate->didFailNavigation(*owner, failure);
            }
            // The app handles the failure; the engine's own error page never shows.
            return TRUE;
        }),
        page);

    g_signal_connect(page->view, "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, Page* page) {
            auto* owner = page->owner;
            if (!owner)
                return;
            auto keep = keepAlive(owner);
            core::log::warning("web: the web process of {} ended ({})", orEmpty(webkit_web_view_get_uri(view)),
                reason == WEBKIT_WEB_PROCESS_CRASHED                     ? "crashed"
                    : reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? "out of memory"
                                                                         : "ended");
            auto delegate = owner->m_navigationDelegate.lock();
            if (delegate)
                delegate->webContentProcessDidTerminate(*owner);
            bool wasLoading = page->loadsInFlight > 0;
            while (page->loadsInFlight > 0)
                page->endLoad();
            if (wasLoading && !page->committed) {
                // Ended before the new page committed (a redirect to a local
                // file ends it so, before any signal): that navigation failed,
                // and the page the reader had comes back in a new process.
                if (delegate)
                    delegate->didFailProvisionalNavigation(*owner,
                        core::Error(std::string(WebKitErrorDomain), WebKitErrorWebContentProcessTerminated,
                            "The page could not be loaded: its web process ended."));
                if (!page->lastCommittedURL.empty() && page->owner) {
                    page->request();
                    webkit_web_view_load_uri(view, page->lastCommittedURL.c_str());
                }
                return;
            }
            // One reload per page; a page that kills its process again has failed.
            if (++page->crashesThisLoad <= 1) {
                page->request();
                webkit_web_view_reload(view);
                return;
            }
            if (delegate) {
                core::Error failure(std::string(WebKitErrorDomain), WebKitErrorWebContentProcessTerminated,
                    "The page stopped because its web process ended.");
                if (wasLoading && !page->committed)
                    delegate->didFailProvisionalNavigation(*owner, failure);
                else
                    delegate->didFailNavigation(*owner, failure);
            }
        }),
        page);

    g_signal_connect(page->window, "damage-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, Page* page) -> gboolean {
        if (page->owner)
            page->owner->pageDamaged();
        return FALSE;
    }),
        page);

    g_signal_connect(page->view, "notify::title", G_CALLBACK(+[](WebKitWebView*, GParamSpec*, Page* page) {
        if (page->owner)
            page->owner->setNeedsFrame();
    }),
        page);

    webkit_user_content_manager_register_script_message_handler_in_world(
        page->content, editingFocusHandler, internalWorld);
    g_signal_connect(page->content, "script-message-received::hvqEditingFocus",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, Page* page) {
            if (!page->owner)
                return;
            auto keep = keepAlive(page->owner);
            auto* value = webkit_javascript_result_get_js_value(result);
            page->owner->editingFocusChanged(value && jsc_value_is_boolean(value) && jsc_value_to_boolean(value));
        }),
        page);

    webkit_user_content_manager_register_script_message_handler_in_world(page->content, scrollHandler, internalWorld);
    g_signal_connect(page->content, "script-message-received::hvqScroll",
        G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, Page* page) {
            if (!page->owner)
                return;
            auto keep = keepAlive(page->owner);
            auto values = valueOf(webkit_javascript_result_get_js_value(result));
            if (!values.isArray())
                return;
            page->owner->scrolled({ values[0].asDouble().value_or(0), values[1].asDouble().value_or(0) },
                values[2].asDouble().value_or(0));
        }),
        page);

    installUserContent();
}

void WebView::scrolled(gfx::Point position, double contentHeight)
{
    m_scrollPosition = position;
    m_contentHeight = contentHeight;
    if (auto delegate = m_scrollDelegate.lock())
        delegate->webViewDidScroll(*this);
}

WebView::~WebView()
{
    if (m_page)
        m_page->owner = nullptr;
}

namespace {

    struct HandlerBinding {
        std::function<void(core::Value)> deliver;
    };

}

void WebView::installUserContent()
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    auto* content = page->content;
    webkit_user_content_manager_remove_all_scripts(content);
    auto* focus = webkit_user_script_new_for_world(editingFocusScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
        WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, internalWorld, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, focus);
    webkit_user_script_unref(focus);
    for (auto const& script : m_configuration.userContentController->userScripts()) {
        auto* user = webkit_user_script_new(script.source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
            WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
        webkit_user_content_manager_add_script(content, user);
        webkit_user_script_unref(user);
    }
    for (auto const& name : page->registeredHandlers)
        webkit_user_content_manager_unregister_script_message_handler(content, name.c_str());
    for (auto id : page->handlerConnections)
        g_signal_handler_disconnect(content, id);
    page->handlerConnections.clear();
    page->registeredHandlers.clear();
    for (auto const& [name, handler] : m_configuration.userContentController->handlers()) {
        webkit_user_content_manager_register_script_message_handler(content, name.c_str());
        page->registeredHandlers.push_back(name);
        auto* binding = new HandlerBinding;
        binding->deliver = [page, name = name](core::Value body) {
            if (!page->owner)
                return;
            auto keep = keepAlive(page->owner);
            auto const& handlers = page->owner->m_configuration.userContentController->handlers();
            auto found = handlers.find(name);
            if (found == handlers.end())
                return;
            if (auto handler = found->second.lock())
                handler->didReceiveScriptMessage(ScriptMessage { name, std::move(body) });
            if (page->owner)
                page->owner->setNeedsFrame();
        };
        auto signal = "script-message-received::" + name;
        page->handlerConnections.push_back(g_signal_connect_data(
            content, signal.c_str(),
            G_CALLBACK(+[](WebKitUserContentManager*, WebKitJavascriptResult* result, HandlerBinding* binding) {
                binding->deliver(valueOf(webkit_javascript_result_get_js_value(result)));
            }),
            binding, +[](gpointer data, GClosure*) { delete static_cast<HandlerBinding*>(data); }, GConnectFlags(0)));
    }
}

void WebView::loadURL(std::string const& url)
{
    UI_MAIN_THREAD();
    m_requestedURL = url;
    if (!isLoadableURL(url)) {
        refuseLoad(url);
        return;
    }
    if (!m_page->view) {
        failWithoutEngine(url);
        return;
    }
    installUserContent();
    m_page->crashesThisLoad = 0;
    m_page->request();
    webkit_web_view_load_uri(m_page->view, url.c_str());
}

void WebView::loadURL(std::string const& url, std::vector<std::pair<std::string, std::string>> const& headerFields)
{
    UI_MAIN_THREAD();
    m_requestedURL = url;
    if (!isLoadableURL(url)) {
        refuseLoad(url);
        return;
    }
    if (!m_page->view) {
        failWithoutEngine(url);
        return;
    }
    installUserContent();
    m_page->crashesThisLoad = 0;
    m_page->request();
    auto* request = webkit_uri_request_new(url.c_str());
    if (auto* headers = webkit_uri_request_get_http_headers(request)) {
        for (auto const& [name, value] : headerFields)
            soup_message_headers_replace(headers, name.c_str(), value.c_str());
    }
    webkit_web_view_load_request(m_page->view, request);
    g_object_unref(request);
}

void WebView::loadHTMLString(std::string const& html, std::string const& baseURL)
{
    UI_MAIN_THREAD();
    m_requestedURL = baseURL;
    if (!m_page->view) {
        failWithoutEngine(baseURL);
        return;
    }
    installUserContent();
    m_page->crashesThisLoad = 0;
    m_page->request();
    webkit_web_view_load_html(m_page->view, html.c_str(), baseURL.empty() ? nullptr : baseURL.c_str());
}

void WebView::failWithoutEngine(std::string const& url)
{
    // The view says why it stays empty.
    auto reason = Engine::shared().unavailable.value_or("The web engine is not running.");
    if (!m_failureLabel) {
        m_failureLabel
            = std::make_shared<ui::Label>(gfx::Rect { 20, 20, std::max(0.0, bounds().size.width - 40), 120 });
        m_failureLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_failureLabel->setNumberOfLines(0);
        m_failureLabel->setTextAlignment(text::TextAlignment::Center);
        m_failureLabel->setTextColor(gfx::Color::rgba255(110, 110, 110));
        addSubview(m_failureLabel);
    }
    m_failureLabel->setText("This page cannot be shown.\n" + reason + "\n" + url);
    // Told on a later turn, as a real failure would be.
    std::weak_ptr<ui::Responder> weak = shared_from_this();
    core::RunLoop::main().post([weak, reason, url] {
        auto strong = std::dynamic_pointer_cast<WebView>(weak.lock());
        if (!strong)
            return;
        if (auto delegate = strong->m_navigationDelegate.lock())
            delegate->didFailProvisionalNavigation(*strong,
                core::Error(std::string(WebKitErrorDomain), WebKitErrorEngineUnavailable, reason,
                    core::Value::dictionary({ { "NSErrorFailingURLStringKey", url } })));
    });
}

void WebView::allFramesShareOrigin(std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    // A frame of another origin throws when its location is read; one that
    // has navigated away from its src attribute is caught so too.
    static constexpr char const* script = R"((function () {
        function same(w) {
            for (let i = 0; i < w.frames.length; i++) {
                try {
                    if (w.frames[i].location.origin !== window.location.origin) return false;
                } catch (e) {
                    return false;
                }
                if (!same(w.frames[i])) return false;
            }
            return true;
        }
        return same(window);
    })())";
    evaluateJavaScript(script, [completion = std::move(completion)](core::Result<core::Value> result) {
        completion(result && result->isNumber() && result->boolValue());
    });
}

void WebView::goBack()
{
    UI_MAIN_THREAD();
    if (canGoBack()) {
        m_page->request();
        webkit_web_view_go_back(m_page->view);
    }
}

void WebView::goForward()
{
    UI_MAIN_THREAD();
    if (canGoForward()) {
        m_page->request();
        webkit_web_view_go_forward(m_page->view);
    }
}

void WebView::reload()
{
    UI_MAIN_THREAD();
    if (m_page->view) {
        installUserContent();
        m_page->request();
        webkit_web_view_reload(m_page->view);
    }
}

void WebView::stopLoading()
{
    UI_MAIN_THREAD();
    if (!m_page->view)
        return;
    webkit_web_view_stop_loading(m_page->view);
    // A load stopped before the engine began it tells nothing, and one it
    // began ends with a cancelled failure: either way the loop no longer waits.
    m_page->requestHandled();
    while (m_page->loadsInFlight > 0)
        m_page->endLoad();
}

bool WebView::canGoBack() const { return m_page->view && webkit_web_view_can_go_back(m_page->view); }

bool WebView::canGoForward() const { return m_page->view && webkit_web_view_can_go_forward(m_page->view); }

std::string WebView::url() const
{
    if (m_page->view && m_page->committed) {
        if (auto const* uri = webkit_web_view_get_uri(m_page->view))
            return uri;
    }
    return m_requestedURL;
}

std::string WebView::title() const
{
    if (m_page->view) {
        if (auto const* title = webkit_web_view_get_title(m_page->view))
            return title;
    }
    return {};
}

bool WebView::isLoading() const { return m_page->view && webkit_web_view_is_loading(m_page->view); }

double WebView::estimatedProgress() const
{
    return m_page->view ? webkit_web_view_get_estimated_load_progress(m_page->view) : 0;
}

namespace {

    struct Evaluation {
        WebView* owner;
        std::weak_ptr<ui::Responder> view;
        std::function<void(core::Result<core::Value>)> completion;
    };

}

void WebView::evaluateJavaScript(std::string const& source, std::function<void(core::Result<core::Value>)> completion)
{
    UI_MAIN_THREAD();
    if (!m_page->view) {
        auto reason = Engine::shared().unavailable.value_or("The web engine is not running.");
        core::RunLoop::main().post([completion = std::move(completion), reason] {
            if (completion)
                completion(core::Error(std::string(WebKitErrorDomain), WebKitErrorEngineUnavailable, reason));
        });
        return;
    }
    workBegan();
    auto* evaluation = new Evaluation { this, shared_from_this(), std::move(completion) };
    webkit_web_view_evaluate_javascript(
        m_page->view, source.c_str(), static_cast<gssize>(source.size()), nullptr, nullptr, m_page->cancellable,
        +[](GObject* object, GAsyncResult* result, gpointer data) {
            std::unique_ptr<Evaluation> evaluation(static_cast<Evaluation*>(data));
            workEnded();
            GError* error = nullptr;
            auto* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(object), result, &error);
            auto alive = evaluation->view.lock();
            if (error) {
                bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                core::Error failure(
                    std::string(WebKitErrorDomain), WebKitErrorJavaScriptExceptionOccurred, error->message);
                g_error_free(error);
                if (cancelled || !alive)
                    return;
                if (evaluation->completion)
                    evaluation->completion(failure);
                return;
            }
            auto body = valueOf(value);
            if (value)
                g_object_unref(value);
            if (!alive)
                return;
            if (evaluation->completion)
                evaluation->completion(std::move(body));
            evaluation->owner->setNeedsFrame();
        },
        evaluation);
}

void WebView::scrollTo(gfx::Point position)
{
    UI_MAIN_THREAD();
    evaluateJavaScript(fmt::format("window.scrollTo({}, {})", position.x, position.y), {});
}

void WebView::terminateWebProcessForTesting()
{
    if (m_page->view)
        webkit_web_view_terminate_web_process(m_page->view);
}

void WebView::setNeedsFrame() { requestFrame(true); }

void WebView::requestFrame(bool counted)
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    if (page->frameInFlight) {
        page->frameWanted = true;
        page->wantedCounted = page->wantedCounted || counted;
        return;
    }
    page->frameInFlight = true;
    page->frameCounted = counted;
    page->frameWanted = false;
    page->wantedCounted = false;
    page->lastFrameStart = g_get_monotonic_time();
    if (counted)
        workBegan();
    webkit_web_view_get_snapshot(
        page->view, WEBKIT_SNAPSHOT_REGION_VISIBLE, WEBKIT_SNAPSHOT_OPTIONS_NONE, page->cancellable,
        +[](GObject* object, GAsyncResult* result, gpointer data) {
            GError* error = nullptr;
            auto* surface = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(object), result, &error);
            bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
            if (error)
                g_error_free(error);
            if (cancelled) {
                // The page went away and ended its own count.
                if (surface)
                    cairo_surface_destroy(surface);
                return;
            }
            auto* page = static_cast<Page*>(data);
            page->frameInFlight = false;
            if (page->frameCounted)
                workEnded();
            std::shared_ptr<gfx::Image const> image;
            if (surface && page->owner)
                surface = placedInInset(surface, page->owner->m_contentInset, page->owner->bounds().size, page->scale);
            if (surface) {
                image = gfx::Image::fromSurface(surface, page->scale, gfx::AlphaInfo::PremultipliedFirst);
                cairo_surface_destroy(surface);
            }
            if (page->owner && image)
                page->owner->frameArrived(std::move(image), {});
            if (page->owner && page->frameWanted)
                page->owner->requestFrame(page->wantedCounted);
        },
        page);
}

// The page drew something by itself (an animation, a caret, a timer's
// change): a new frame while the view is on screen, no more often than the
// interval, never while nobody sees it.
void WebView::pageDamaged()
{
    auto* page = m_page.get();
    if (page->redrawSource || !window() || isHidden())
        return;
    lastPageRedraw = g_get_monotonic_time();
    gint64 wait = page->lastFrameStart + Page::redrawInterval - g_get_monotonic_time();
    if (wait <= 0) {
        requestFrame(false);
        return;
    }
    page->redrawSource = g_timeout_add(
        static_cast<guint>(wait / 1000 + 1),
        +[](gpointer data) -> gboolean {
            auto* page = static_cast<Page*>(data);
            page->redrawSource = 0;
            if (page->owner && page->owner->window() && !page->owner->isHidden())
                page->owner->requestFrame(false);
            return G_SOURCE_REMOVE;
        },
        page);
}

void WebView::frameArrived(std::shared_ptr<gfx::Image const> image, gfx::Point)
{
    ++m_framesReceived;
    layer().setContents(std::move(image));
    setNeedsDisplay();
}

void WebView::setFrame(gfx::Rect frame)
{
    ui::View::setFrame(frame);
    resizePage();
}

void WebView::setContentInset(gfx::EdgeInsets inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    resizePage();
}

void WebView::resizePage()
{
    auto* page = m_page.get();
    if (!page->window)
        return;
    auto const size = frame().size;
    auto const inset = m_contentInset;
    int width = std::max(1, static_cast<int>(std::lround((size.width - inset.left - inset.right) * page->scale)));
    int height = std::max(1, static_cast<int>(std::lround((size.height - inset.top - inset.bottom) * page->scale)));
    // The offscreen window keeps the larger of its default size and its
    // request: both follow, or a view that shrinks keeps its old layout width.
    gtk_window_set_default_size(GTK_WINDOW(page->window), width, height);
    gtk_window_resize(GTK_WINDOW(page->window), width, height);
    gtk_widget_set_size_request(GTK_WIDGET(page->view), width, height);
    setNeedsFrame();
}

void WebView::pointer(int type, gfx::Point location)
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    auto* window = gtk_widget_get_window(GTK_WIDGET(page->view));
    if (!window)
        return;
    auto* event = gdk_event_new(static_cast<GdkEventType>(type));
    auto* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    // The page starts inside the inset.
    double x = (location.x - m_contentInset.left) * page->scale, y = (location.y - m_contentInset.top) * page->scale;
    auto time = static_cast<guint32>(g_get_monotonic_time() / 1000);
    if (type == GDK_MOTION_NOTIFY) {
        event->motion.window = GDK_WINDOW(g_object_ref(window));
        event->motion.x = x;
        event->motion.y = y;
        event->motion.x_root = x;
        event->motion.y_root = y;
        event->motion.time = time;
        event->motion.state = m_dragging ? 0 : GDK_BUTTON1_MASK;
    } else {
        event->button.window = GDK_WINDOW(g_object_ref(window));
        event->button.button = 1;
        event->button.x = x;
        event->button.y = y;
        event->button.x_root = x;
        event->button.y_root = y;
        event->button.time = time;
        event->button.state = type == GDK_BUTTON_RELEASE ? GDK_BUTTON1_MASK : 0;
    }
    gtk_main_do_event(event);
    gdk_event_free(event);
}

void WebView::touchesBegan(ui::TouchSet const& touches, ui::Event*)
{
    if (touches.empty())
        return;
    m_touchStart = m_lastTouch = touches.front()->locationInView(this);
    m_dragging = false;
}

void WebView::touchesMoved(ui::TouchSet const& touches, ui::Event*)
{
    if (touches.empty())
        return;
    auto location = touches.front()->locationInView(this);
    // A finger that moves scrolls the page, as on the tablet.
    if (!m_dragging && std::hypot(location.x - m_touchStart.x, location.y - m_touchStart.y) > 10)
        m_dragging = true;
    if (m_dragging && m_page->view) {
        auto* window = gtk_widget_get_window(GTK_WIDGET(m_page->view));
        if (window) {
            auto* event = gdk_event_new(GDK_SCROLL);
            gdk_event_set_device(
                event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window))));
            event->scroll.window = GDK_WINDOW(g_object_ref(window));
            event->scroll.direction = GDK_SCROLL_SMOOTH;
            event->scroll.x = location.x * m_page->scale;
            event->scroll.y = location.y * m_page->scale;
            // Smooth deltas count in lines of the toolkit's scroll step.
            event->scroll.delta_x = (m_lastTouch.x - location.x) / 40;
            event->scroll.delta_y = (m_lastTouch.y - location.y) / 40;
            event->scroll.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
            gtk_main_do_event(event);
            gdk_event_free(event);
            setNeedsFrame();
        }
    }
    m_lastTouch = location;
}

void WebView::touchesEnded(ui::TouchSet const& touches, ui::Event*)
{
    if (touches.empty())
        return;
    auto location = touches.front()->locationInView(this);
    if (!m_dragging) {
        // A tap is the pointer moving there, pressing and letting go.
        pointer(GDK_MOTION_NOTIFY, location);
        pointer(GDK_BUTTON_PRESS, location);
        pointer(GDK_BUTTON_RELEASE, location);
        setNeedsFrame();
        m_tappedForFocus = true;
    }
    m_dragging = false;
}

void WebView::editingFocusChanged(bool editing)
{
    // Only a reader's tap brings the keyboard up, not a page that focuses a field by itself.
    bool tapped = std::exchange(m_tappedForFocus, false);
    if (editing == m_editingText)
        return;
    if (editing && !tapped)
        return;
    m_editingText = editing;
    if (editing)
        becomeFirstResponder();
    else if (isFirstResponder())
        resignFirstResponder();
}

void WebView::insertText(std::u16string const& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        sendKeyval(c == u'\n' ? GDK_KEY_Return : gdk_unicode_to_keyval(static_cast<guint32>(c)));
    }
}

void WebView::deleteBackward() { sendKeyval(GDK_KEY_BackSpace); }

void WebView::touchesCancelled(ui::TouchSet const&, ui::Event*) { m_dragging = false; }

void WebView::sendKey(std::string const& key)
{
    sendKeyval(key.size() == 1 ? gdk_unicode_to_keyval(static_cast<guint32>(static_cast<unsigned char>(key[0])))
                               : gdk_keyval_from_name(key.c_str()));
}

void WebView::sendKeyval(unsigned keyval)
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    gtk_widget_grab_focus(GTK_WIDGET(page->view));
    auto* window = gtk_widget_get_window(GTK_WIDGET(page->view));
    if (!window)
        return;
    for (auto type : { GDK_KEY_PRESS, GDK_KEY_RELEASE }) {
        auto* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window));
        event->key.keyval = keyval;
        event->key.time = static_cast<guint32>(g_get_monotonic_time() / 1000);
        gdk_event_set_device(
            event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_window_get_display(window))));
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(
                gdk_keymap_get_for_display(gdk_window_get_display(window)), keyval, &keys, &count)
            && count > 0)
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    setNeedsFrame();
}

}
