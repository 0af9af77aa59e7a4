#include "platform/web/WebView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Module.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/system/GLibContextPoll.h"
#include "platform/ui/Label.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Touch.h"
#include "platform/web/WebEngine.h"

#include <glib.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <future>
#include <mutex>

namespace web {

namespace {

    core::Error errorOf(engine::LoadFailure const& failure, std::string const& url)
    {
        std::string domain(URLErrorDomain);
        std::int64_t code = URLErrorUnknown;
        if (failure.domain == "cancelled")
            code = URLErrorCancelled;
        else if (failure.domain == "policy") {
            domain = WebKitErrorDomain;
            code = WebKitErrorFrameLoadInterruptedByPolicyChange;
        } else if (failure.domain == "host-not-found")
            code = URLErrorCannotFindHost;
        else if (failure.domain == "cannot-connect")
            code = URLErrorCannotConnectToHost;
        else if (failure.domain == "timed-out")
            code = URLErrorTimedOut;
        else if (failure.domain == "tls")
            code = URLErrorSecureConnectionFailed;
        return core::Error(
            domain, code, failure.message, core::Value::dictionary({ { "NSErrorFailingURLStringKey", url } }));
    }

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

    core::Value valueOf(std::string const& json)
    {
        if (json.empty())
            return {};
        auto parsed = core::Json::parse(json);
        return parsed ? std::move(parsed.value()) : core::Value {};
    }

    // The module is loaded once per process, either on the first page or
    // ahead of need on a thread of its own (mapping and relocating its few
    // hundred libraries is most of the engine's start and needs no main thread).
    struct ModuleLoad {
        std::once_flag started;
        std::shared_future<core::LoadedModule> result;

        static ModuleLoad& shared()
        {
            // Never destroyed: the module stays mapped until the process ends.
            static auto* load = new ModuleLoad;
            return *load;
        }

        // then runs on the loading thread once the module is in, if this call started the load there.
        void start(bool inBackground, std::function<void()> then = {})
        {
            std::call_once(started, [&] {
                if (!inBackground) {
                    result = std::async(std::launch::deferred, [] {
                        return core::loadModule(engine::moduleFileName);
                    }).share();
                    return;
                }
                result = std::async(std::launch::async, [then = std::move(then)] {
                    auto loaded = core::loadModule(engine::moduleFileName);
                    if (then)
                        then();
                    return loaded;
                }).share();
            });
        }
    };

    bool hasDisplay() { return g_getenv("DISPLAY") || g_getenv("WAYLAND_DISPLAY"); }

}

// The engine for the whole process, from its module: one ephemeral context
// shared by every view, its GLib main context pumped from our run loop
// through its file descriptors. Main thread.
struct WebView::Engine {
    engine::Engine* impl = nullptr;
    GMainContext* glib = nullptr;
    sys::GLibContextPoll poll;
    std::optional<std::string> unavailable;
    bool started = false;

    // Loaded (on this thread when no ahead start did it), not yet started.
    static Engine& shared()
    {
        // Never destroyed: the engine's processes end with ours.
        static auto* engine = new Engine;
        return *engine;
    }

    // Started, all at once if it was not yet: what a view needs.
    static Engine& running()
    {
        auto& engine = shared();
        while (!engine.step()) { }
        return engine;
    }

    Engine()
    {
        if (!hasDisplay()) {
            unavailable = "No display to run the web engine on (DISPLAY is not set).";
            return;
        }
        auto& load = ModuleLoad::shared();
        load.start(false);
        auto const& module = load.result.get();
        if (!module.handle) {
            unavailable = "The web engine could not be loaded: " + module.error;
            core::log::error("web: {}", *unavailable);
            return;
        }
        auto entry = reinterpret_cast<engine::EntryPoint>(core::moduleSymbol(module, engine::entryPointName));
        impl = entry ? entry(engine::interfaceVersion) : nullptr;
        if (!impl) {
            unavailable = "The web engine module does not match this program.";
            core::log::error("web: {}", *unavailable);
        }
    }

    // One step of the start; true once it is over (or cannot be).
    bool step()
    {
        if (started)
            return true;
        if (!impl || unavailable || impl->startStep()) {
            started = true;
            if (!unavailable && impl)
                unavailable = impl->unavailableReason();
            if (!unavailable)
                pumpFromTheRunLoop();
        }
        return started;
    }

    void pumpFromTheRunLoop()
    {
        glib = g_main_context_default();
        poll.setContext(glib);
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

bool WebView::engineStarted()
{
    auto& load = ModuleLoad::shared();
    if (!load.result.valid() || load.result.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return false;
    auto& engine = Engine::shared();
    return engine.started && engine.impl && !engine.unavailable && engine.impl->isWarm();
}

namespace {

    // Each step of an ahead start on a turn of its own (the toolkit, the
    // context, a web process: each some tens of milliseconds of the main
    // thread), so what the reader does in between waits for one step at most.
    void stepAhead()
    {
        auto& engine = WebView::Engine::shared();
        if (!engine.step()) {
            core::RunLoop::main().post(stepAhead);
            return;
        }
        if (engine.impl && !engine.unavailable)
            engine.impl->prewarm();
    }

}

void WebView::startEngineAheadOfNeed()
{
    if (!hasDisplay())
        return;
    // The module loads on a thread of its own; the rest wants the main thread
    // and follows once the module is in.
    ModuleLoad::shared().start(true, [] { core::RunLoop::main().post(stepAhead); });
}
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

    // The view stays alive through a delegate call that lets it go.
    std::shared_ptr<ui::Responder> keepAlive(WebView& view) { return view.weak_from_this().lock(); }

}

// The engine's side of one view, which owns it and lets it go before any
// other member (see WebView::m_page): `owner` outlives every engine call.
struct WebView::Page final : engine::PageClient {
    explicit Page(WebView& owner)
        : owner(owner)
    {
    }

    WebView& owner;
    std::unique_ptr<engine::Page> view;
    // Work the run loop waits for in virtual time: a load in flight, a frame or a script.
    int loadsInFlight = 0;
    // Scripts asked of the engine whose results have not come: a page that
    // goes first ends their count, or the loop would wait for them for ever.
    int scriptsInFlight = 0;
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

    ~Page() override
    {
        // The engine's page goes first: none of its calls come after.
        view.reset();
        while (loadsInFlight > 0)
            endLoad();
        for (; scriptsInFlight > 0; --scriptsInFlight)
            workEnded();
        requestHandled();
        if (frameInFlight && frameCounted)
            workEnded();
        if (redrawSource)
            g_source_remove(redrawSource);
    }

    void mainResourceIgnored() override { requestHandled(); }

    void decideNavigation(engine::NavigationRequest const& request, std::function<void(bool)> decide) override
    {
        auto keep = keepAlive(owner);
        auto delegate = owner.m_navigationDelegate.lock();
        if (isLocalFileOutsideBundle(request.url)) {
            // A page or a redirect that goes to a local file: refused
            // here, before the engine ends the page's process for it.
            core::log::warning("web: a page went to a local file, refused");
            requestHandled();
            decide(false);
            return;
        }
        NavigationAction info;
        info.url = request.url;
        info.navigationType = static_cast<NavigationType>(request.navigationType);
        info.userInitiated = request.userInitiated;
        info.redirect = request.redirect;
        if (!request.newWindow)
            info.targetFrame = FrameInfo { true };
        if (committed)
            info.sourceURL = view->uri();
        if (!delegate) {
            // A new window has nowhere to go without a delegate that takes it.
            decide(static_cast<bool>(info.targetFrame));
            return;
        }
        auto decided = std::make_shared<bool>(false);
        std::weak_ptr<ui::Responder> weak = keep;
        delegate->decidePolicyForNavigationAction(
            owner, info, [decide = std::move(decide), decided, weak, this](NavigationActionPolicy policy) {
                if (policy == NavigationActionPolicy::Cancel && !weak.expired())
                    requestHandled();
                if (*decided) {
                    core::log::error("web: a navigation was decided twice");
                    return;
                }
                *decided = true;
                decide(policy == NavigationActionPolicy::Allow);
            });
    }

    void loadChanged(engine::LoadEvent event, std::string const& uri) override
    {
        auto keep = keepAlive(owner);
        auto delegate = owner.m_navigationDelegate.lock();
        switch (event) {
        case engine::LoadEvent::Started:
            committed = false;
            beginLoad();
            requestHandled();
            if (delegate)
                delegate->didStartProvisionalNavigation(owner);
            break;
        case engine::LoadEvent::Redirected:
            break;
        case engine::LoadEvent::Committed:
            committed = true;
            lastCommittedURL = uri;
            if (delegate)
                delegate->didCommitNavigation(owner);
            owner.setNeedsFrame();
            break;
        case engine::LoadEvent::Finished:
            crashesThisLoad = 0;
            owner.setNeedsFrame();
            // After a failure the engine finishes too; the failure already told the delegate.
            if (loadsInFlight > 0) {
                endLoad();
                if (delegate)
                    delegate->didFinishNavigation(owner);
            }
            break;
        }
    }

    void loadFailed(bool startedOnly, engine::LoadFailure const& failure) override
    {
        auto keep = keepAlive(owner);
        auto delegate = owner.m_navigationDelegate.lock();
        auto error = errorOf(failure, failure.uri);
        endLoad();
        requestHandled();
        if (delegate) {
            if (startedOnly || !committed)
                delegate->didFailProvisionalNavigation(owner, error);
            else
                delegate->didFailNavigation(owner, error);
        }
    }

    void processTerminated(engine::Termination reason, std::string const& uri) override
    {
        auto keep = keepAlive(owner);
        core::log::warning("web: the web process of {} ended ({})", uri,
            reason == engine::Termination::Crashed                   ? "crashed"
                : reason == engine::Termination::ExceededMemoryLimit ? "out of memory"
                                                                     : "ended");
        auto delegate = owner.m_navigationDelegate.lock();
        if (delegate)
            delegate->webContentProcessDidTerminate(owner);
        bool wasLoading = loadsInFlight > 0;
        while (loadsInFlight > 0)
            endLoad();
        if (wasLoading && !committed) {
            // Ended before the new page committed (a redirect to a local
            // file ends it so, before any signal): that navigation failed,
            // and the page the reader had comes back in a new process.
            if (delegate)
                delegate->didFailProvisionalNavigation(owner,
                    core::Error(std::string(WebKitErrorDomain), WebKitErrorWebContentProcessTerminated,
                        "The page could not be loaded: its web process ended."));
            if (!lastCommittedURL.empty()) {
                request();
                view->load(lastCommittedURL, {});
            }
            return;
        }
        // One reload per page; a page that kills its process again has failed.
        if (++crashesThisLoad <= 1) {
            request();
            view->reload();
            return;
        }
        if (delegate) {
            core::Error failure(std::string(WebKitErrorDomain), WebKitErrorWebContentProcessTerminated,
                "The page stopped because its web process ended.");
            if (wasLoading && !committed)
                delegate->didFailProvisionalNavigation(owner, failure);
            else
                delegate->didFailNavigation(owner, failure);
        }
    }

    void damaged() override { owner.pageDamaged(); }

    void titleChanged() override { owner.setNeedsFrame(); }

    void scriptMessage(std::string const& handler, std::string const& json) override
    {
        auto keep = keepAlive(owner);
        if (handler == editingFocusHandler) {
            auto value = valueOf(json);
            owner.editingFocusChanged(value.isBoolean() && value.boolValue());
            return;
        }
        if (handler == scrollHandler) {
            auto values = valueOf(json);
            if (!values.isArray())
                return;
            owner.scrolled({ values[0].asDouble().value_or(0), values[1].asDouble().value_or(0) },
                values[2].asDouble().value_or(0));
            return;
        }
        auto const& handlers = owner.m_configuration.userContentController->handlers();
        auto found = handlers.find(handler);
        if (found == handlers.end())
            return;
        if (auto target = found->second.lock())
            target->didReceiveScriptMessage(ScriptMessage { handler, valueOf(json) });
        owner.setNeedsFrame();
    }
};

std::optional<std::string> WebView::engineUnavailableReason() { return Engine::running().unavailable; }
void WebView::refuseLoad(std::string const& url)
{
    core::log::warning("web: refused to load {}", url.substr(0, 200));
    if (m_page->view)
        m_page->view->stop();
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

WebView::WebView(gfx::Rect frame, WebViewConfiguration configuration)
    : ui::View(frame)
    , m_configuration(std::move(configuration))
    , m_page(std::make_unique<Page>(*this))
{
    setBackgroundColor(gfx::Color::whiteColor());
    setContentMode(ui::ContentMode::ScaleToFill);
    auto& engine = Engine::running();
    if (engine.unavailable)
        return;
    auto* page = m_page.get();
    page->scale = std::max(1.0, ui::Screen::main().scale());
    engine::PageOptions options;
    options.scale = page->scale;
    options.mediaPlaybackRequiresUserAction = m_configuration.mediaPlaybackRequiresUserAction;
    options.width = std::max(1, static_cast<int>(frame.size.width * page->scale));
    options.height = std::max(1, static_cast<int>(frame.size.height * page->scale));
    page->view = engine.impl->createPage(*page, options);
    installUserContent();
}

void WebView::scrolled(gfx::Point position, double contentHeight)
{
    m_scrollPosition = position;
    m_contentHeight = contentHeight;
    if (auto delegate = m_scrollDelegate.lock())
        delegate->webViewDidScroll(*this);
}

WebView::~WebView() = default;

void WebView::installUserContent()
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    std::vector<std::string> scripts;
    for (auto const& script : m_configuration.userContentController->userScripts())
        scripts.push_back(script.source);
    std::vector<std::string> handlers;
    for (auto const& [name, handler] : m_configuration.userContentController->handlers())
        handlers.push_back(name);
    page->view->setUserContent(
        internalWorld, { editingFocusScript }, { editingFocusHandler, scrollHandler }, scripts, handlers);
}

void WebView::loadURL(std::string const& url) { loadURL(url, {}); }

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
    m_page->view->load(url, headerFields);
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
    m_page->view->loadHTML(html, baseURL);
}

void WebView::failWithoutEngine(std::string const& url)
{
    // The view says why it stays empty.
    auto reason = Engine::running().unavailable.value_or("The web engine is not running.");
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
        m_page->view->goBack();
    }
}

void WebView::goForward()
{
    UI_MAIN_THREAD();
    if (canGoForward()) {
        m_page->request();
        m_page->view->goForward();
    }
}

void WebView::reload()
{
    UI_MAIN_THREAD();
    if (m_page->view) {
        installUserContent();
        m_page->request();
        m_page->view->reload();
    }
}

void WebView::stopLoading()
{
    UI_MAIN_THREAD();
    if (!m_page->view)
        return;
    m_page->view->stop();
    // A load stopped before the engine began it tells nothing, and one it
    // began ends with a cancelled failure: either way the loop no longer waits.
    m_page->requestHandled();
    while (m_page->loadsInFlight > 0)
        m_page->endLoad();
}

bool WebView::canGoBack() const { return m_page->view && m_page->view->canGoBack(); }

bool WebView::canGoForward() const { return m_page->view && m_page->view->canGoForward(); }

std::string WebView::url() const
{
    if (m_page->view && m_page->committed) {
        auto uri = m_page->view->uri();
        if (!uri.empty())
            return uri;
    }
    return m_requestedURL;
}

std::string WebView::title() const { return m_page->view ? m_page->view->title() : std::string(); }

bool WebView::isLoading() const { return m_page->view && m_page->view->isLoading(); }

double WebView::estimatedProgress() const { return m_page->view ? m_page->view->estimatedProgress() : 0; }

void WebView::evaluateJavaScript(std::string const& source, std::function<void(core::Result<core::Value>)> completion)
{
    UI_MAIN_THREAD();
    if (!m_page->view) {
        auto reason = Engine::running().unavailable.value_or("The web engine is not running.");
        core::RunLoop::main().post([completion = std::move(completion), reason] {
            if (completion)
                completion(core::Error(std::string(WebKitErrorDomain), WebKitErrorEngineUnavailable, reason));
        });
        return;
    }
    auto* page = m_page.get();
    ++page->scriptsInFlight;
    workBegan();
    std::weak_ptr<ui::Responder> weak = shared_from_this();
    // Never called once the page is gone, which then ended its own count.
    page->view->evaluate(source, [this, page, weak, completion = std::move(completion)](engine::ScriptResult result) {
        --page->scriptsInFlight;
        workEnded();
        auto alive = weak.lock();
        if (!alive)
            return;
        if (!result.ok) {
            if (completion)
                completion(
                    core::Error(std::string(WebKitErrorDomain), WebKitErrorJavaScriptExceptionOccurred, result.error));
            return;
        }
        if (completion)
            completion(valueOf(result.json));
        setNeedsFrame();
    });
}

void WebView::scrollTo(gfx::Point position)
{
    UI_MAIN_THREAD();
    evaluateJavaScript(fmt::format("window.scrollTo({}, {})", position.x, position.y), {});
}

void WebView::terminateWebProcessForTesting()
{
    if (m_page->view)
        m_page->view->terminateProcess();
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
    // Never called once the page is gone, which then ended its own count.
    page->view->snapshot([page](cairo_surface_t* surface) {
        page->frameInFlight = false;
        if (page->frameCounted)
            workEnded();
        auto& owner = page->owner;
        if (surface) {
            surface = placedInInset(surface, owner.m_contentInset, owner.bounds().size, page->scale);
            auto image = gfx::Image::fromSurface(surface, page->scale, gfx::AlphaInfo::PremultipliedFirst);
            cairo_surface_destroy(surface);
            if (image)
                owner.frameArrived(std::move(image), {});
        }
        if (page->frameWanted)
            owner.requestFrame(page->wantedCounted);
    });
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
            if (page->owner.window() && !page->owner.isHidden())
                page->owner.requestFrame(false);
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
    if (!page->view)
        return;
    auto const size = frame().size;
    auto const inset = m_contentInset;
    int width = std::max(1, static_cast<int>(std::lround((size.width - inset.left - inset.right) * page->scale)));
    int height = std::max(1, static_cast<int>(std::lround((size.height - inset.top - inset.bottom) * page->scale)));
    page->view->resize(width, height);
    setNeedsFrame();
}

void WebView::pointer(int type, gfx::Point location)
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    // The page starts inside the inset.
    double x = (location.x - m_contentInset.left) * page->scale, y = (location.y - m_contentInset.top) * page->scale;
    page->view->pointer(static_cast<engine::PointerEvent>(type), x, y, !m_dragging);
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
        // Smooth deltas count in lines of the toolkit's scroll step.
        m_page->view->scroll(location.x * m_page->scale, location.y * m_page->scale, (m_lastTouch.x - location.x) / 40,
            (m_lastTouch.y - location.y) / 40);
        setNeedsFrame();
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
        pointer(static_cast<int>(engine::PointerEvent::Motion), location);
        pointer(static_cast<int>(engine::PointerEvent::Press), location);
        pointer(static_cast<int>(engine::PointerEvent::Release), location);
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
    if (!m_page->view)
        return;
    auto& engine = *Engine::running().impl;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        sendKeyval(c == u'\n' ? engine.returnKeyval() : engine.keyvalForCharacter(c));
    }
}

void WebView::deleteBackward()
{
    if (m_page->view)
        sendKeyval(Engine::running().impl->backSpaceKeyval());
}

void WebView::touchesCancelled(ui::TouchSet const&, ui::Event*) { m_dragging = false; }

void WebView::sendKey(std::string const& key)
{
    if (!m_page->view)
        return;
    auto& engine = *Engine::running().impl;
    sendKeyval(
        key.size() == 1 ? engine.keyvalForCharacter(static_cast<unsigned char>(key[0])) : engine.keyvalFromName(key));
}

void WebView::sendKeyval(unsigned keyval)
{
    auto* page = m_page.get();
    if (!page->view)
        return;
    page->view->key(keyval);
    setNeedsFrame();
}

}
