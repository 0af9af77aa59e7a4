#pragma once

// The seam between web::WebView and the web engine. The engine (WebKitGTK
// and its toolkit, a few hundred shared libraries) lives in a module of its
// own that the process loads on the first page, or when the app starts it
// ahead of need, so a launch never waits on the dynamic loader for it. Only
// plain types cross: the module calls nothing of ours but these interfaces.

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace web::engine {

// Raised whenever a type below changes, so a stale module is refused.
inline constexpr int interfaceVersion = 1;
inline constexpr char const* entryPointName = "hvq_web_engine_create";
inline constexpr char const* moduleFileName = "libhvq_web_engine.so";

struct LoadFailure {
    std::string uri; // the failing address
    std::string domain; // empty, or one WebView tells apart: "cancelled", "policy", "host-not-found", ...
    std::string message;
};

struct NavigationRequest {
    std::string url;
    int navigationType = -1; // web::NavigationType
    bool userInitiated = false;
    bool redirect = false;
    bool newWindow = false;
    // The view's URL when the page had committed, else empty.
    std::string sourceURL;
};

enum class LoadEvent { Started, Redirected, Committed, Finished };
enum class Termination { Crashed, ExceededMemoryLimit, Ended };
enum class PointerEvent { Motion, Press, Release };

struct ScriptResult {
    bool ok = false;
    bool cancelled = false;
    std::string json; // empty for undefined, null or what JSON cannot carry
    std::string error;
};

// What a page tells its view; main thread, from the engine's GLib context.
class PageClient {
public:
    virtual ~PageClient() = default;
    // The main resource is something the engine cannot show (a download): ignored.
    virtual void mainResourceIgnored() = 0;
    // decide(true) lets the navigation go on, once, now or later.
    virtual void decideNavigation(NavigationRequest const& request, std::function<void(bool allow)> decide) = 0;
    virtual void loadChanged(LoadEvent event, std::string const& uri) = 0;
    // startedOnly: the load failed before anything came (the engine's "started" stage).
    virtual void loadFailed(bool startedOnly, LoadFailure const& failure) = 0;
    virtual void processTerminated(Termination reason, std::string const& uri) = 0;
    virtual void damaged() = 0;
    virtual void titleChanged() = 0;
    // The page's script message for a handler of ours or of the app; json as above.
    virtual void scriptMessage(std::string const& handler, std::string const& json) = 0;
};

struct PageOptions {
    double scale = 1;
    bool mediaPlaybackRequiresUserAction = true;
    int width = 1, height = 1; // pixels
};

class Page {
public:
    virtual ~Page() = default;
    // Our own scripts run in a world of their own and post to internalHandlers;
    // the app's run in the page's world and post to handlers.
    virtual void setUserContent(std::string const& internalWorld, std::vector<std::string> const& internalScripts,
        std::vector<std::string> const& internalHandlers, std::vector<std::string> const& scripts,
        std::vector<std::string> const& handlers)
        = 0;
    virtual void load(std::string const& url, std::vector<std::pair<std::string, std::string>> const& headerFields) = 0;
    virtual void loadHTML(std::string const& html, std::string const& baseURL) = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    virtual void reload() = 0;
    virtual void stop() = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual std::string uri() const = 0;
    virtual std::string title() const = 0;
    virtual bool isLoading() const = 0;
    virtual double estimatedProgress() const = 0;
    // The completion never runs after the page is gone.
    virtual void evaluate(std::string const& source, std::function<void(ScriptResult)> completion) = 0;
    // The visible page as a new surface the completion takes, or null on a
    // failure; never called after the page is gone.
    virtual void snapshot(std::function<void(cairo_surface_t*)> completion) = 0;
    virtual void resize(int width, int height) = 0;
    // In the page's pixels.
    virtual void pointer(PointerEvent event, double x, double y, bool buttonHeld) = 0;
    virtual void scroll(double x, double y, double deltaX, double deltaY) = 0;
    virtual void key(unsigned keyval) = 0;
    virtual void terminateProcess() = 0;
};

class Engine {
public:
    virtual ~Engine() = default;
    // One step of the engine's start (the toolkit on the display, then the
    // context); true once it is over, started or not (unavailableReason then
    // says why not). Nothing else is called before.
    virtual bool startStep() = 0;
    // Why no page can load (no display), or nullopt when the engine runs.
    virtual std::optional<std::string> unavailableReason() const = 0;
    // Starts the web process every page shares, on a blank page never shown,
    // ahead of the first page (which otherwise starts it); once per process,
    // nothing when the engine is unavailable.
    virtual void prewarm() = 0;
    // Whether that web process is up (its blank page loaded).
    virtual bool isWarm() const = 0;
    // Null when the engine is unavailable.
    virtual std::unique_ptr<Page> createPage(PageClient& client, PageOptions const& options) = 0;
    // The toolkit's key values.
    virtual unsigned keyvalForCharacter(char32_t character) const = 0;
    virtual unsigned keyvalFromName(std::string const& name) const = 0;
    virtual unsigned returnKeyval() const = 0;
    virtual unsigned backSpaceKeyval() const = 0;
};

// The module's entry point: the engine for the process, not yet started,
// on the default GLib main context (which the caller polls); null when
// version is not the module's.
using EntryPoint = Engine* (*)(int version);

}
