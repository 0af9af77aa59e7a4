#pragma once

#include "platform/core/Error.h"
#include "platform/core/Result.h"
#include "platform/core/Value.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Label;
}

namespace web {

inline constexpr std::string_view WebKitErrorDomain = "WebKitErrorDomain";
inline constexpr std::string_view URLErrorDomain = "NSURLErrorDomain";
// The URL-loading error codes the screens tell apart.
enum URLErrorCode : std::int64_t {
    URLErrorCancelled = -999,
    URLErrorUnknown = -1,
    URLErrorTimedOut = -1001,
    URLErrorUnsupportedURL = -1002,
    URLErrorCannotFindHost = -1003,
    URLErrorCannotConnectToHost = -1004,
    URLErrorNotConnectedToInternet = -1009,
    URLErrorSecureConnectionFailed = -1200,
};
enum WebKitErrorCode : std::int64_t {
    // The engine could not start (no display): the view shows why, and
    // screens need not say it again. Or the page's web process ended.
    WebKitErrorEngineUnavailable = 1,
    WebKitErrorWebContentProcessTerminated = 2,
    WebKitErrorJavaScriptExceptionOccurred = 4,
    WebKitErrorFrameLoadInterruptedByPolicyChange = 102,
};

enum class NavigationType : int {
    LinkActivated = 0,
    FormSubmitted = 1,
    BackForward = 2,
    Reload = 3,
    FormResubmitted = 4,
    Other = -1,
};
enum class NavigationActionPolicy : int { Cancel = 0, Allow = 1 };

struct FrameInfo {
    bool mainFrame = true;
};

struct NavigationAction {
    std::string url;
    NavigationType navigationType = NavigationType::Other;
    // None for a navigation that asks for a new window.
    std::optional<FrameInfo> targetFrame;
    // A reader's click or key started it (not a script, a timer or a redirect).
    bool userInitiated = false;
    bool redirect = false;
    // The page the navigation leaves: the view's committed URL, empty before the first.
    std::string sourceURL;
};

class WebView;

class NavigationDelegate {
public:
    virtual ~NavigationDelegate() = default;
    // decisionHandler must be called once, now or later; it allows by default.
    virtual void decidePolicyForNavigationAction(
        WebView&, NavigationAction const&, std::function<void(NavigationActionPolicy)> decisionHandler)
    {
        decisionHandler(NavigationActionPolicy::Allow);
    }
    virtual void didStartProvisionalNavigation(WebView&) { }
    virtual void didCommitNavigation(WebView&) { }
    virtual void didFinishNavigation(WebView&) { }
    // Before the page committed: unreachable host, TLS, offline, cancelled.
    virtual void didFailProvisionalNavigation(WebView&, core::Error const&) { }
    virtual void didFailNavigation(WebView&, core::Error const&) { }
    // The page's web process ended; the view reloads the page once after it.
    virtual void webContentProcessDidTerminate(WebView&) { }
};

struct ScriptMessage {
    std::string name;
    // The posted value as JSON reads it; null for what JSON cannot carry.
    core::Value body;
};

class ScriptMessageHandler {
public:
    virtual ~ScriptMessageHandler() = default;
    virtual void didReceiveScriptMessage(ScriptMessage const& message) = 0;
};

// A view takes its controller's scripts and handlers at each load.
// Run once the document has loaded (at document end), in the main frame only.
struct UserScript {
    std::string source;
};

class UserContentController {
public:
    void addUserScript(UserScript script);
    void removeAllUserScripts();
    std::vector<UserScript> const& userScripts() const { return m_scripts; }
    // Pages post with window.webkit.messageHandlers.<name>.postMessage(value).
    void addScriptMessageHandler(std::weak_ptr<ScriptMessageHandler> handler, std::string const& name);
    void removeScriptMessageHandler(std::string const& name);
    std::map<std::string, std::weak_ptr<ScriptMessageHandler>> const& handlers() const { return m_handlers; }

private:
    std::vector<UserScript> m_scripts;
    std::map<std::string, std::weak_ptr<ScriptMessageHandler>> m_handlers;
};

struct WebViewConfiguration {
    std::shared_ptr<UserContentController> userContentController = std::make_shared<UserContentController>();
    bool allowsInlineMediaPlayback = false;
    bool mediaPlaybackRequiresUserAction = true;
};

// Told when the reader or the page scrolls the page.
class WebViewScrollDelegate {
public:
    virtual ~WebViewScrollDelegate() = default;
    virtual void webViewDidScroll(WebView&) { }
};

// A web page on the engine, drawn into the view tree: the page lives in an
// offscreen window of the engine's toolkit whose frames become this view's
// layer contents, and our touches reach it as the toolkit's pointer events.
// Every callback comes on the main thread from the run loop.
class WebView : public ui::View, public ui::KeyInput {
public:
    WebView(gfx::Rect frame, WebViewConfiguration configuration = {});
    ~WebView() override;

    // Why no page can load here (no display), or nullopt when the engine runs.
    static std::optional<std::string> engineUnavailableReason();
    // Loads the engine on a thread of its own, then starts it and the web
    // process every page shares, on a blank page. Returns at once; nothing
    // without a display. The engine otherwise starts with the first view.
    static void startEngineAheadOfNeed();
    // Whether the engine started ahead and its shared web process is up.
    static bool engineStarted();
    // Whether the app may load url: web pages, blank and inline pages, and
    // files of the app's own bundle. Addresses reach the app from outside (a
    // push, an article, a link, a shared file), so a local file elsewhere or
    // another local scheme is refused here, for every screen at once.
    static bool isLoadableURL(std::string const& url);

    WebViewConfiguration const& configuration() const { return m_configuration; }
    std::weak_ptr<NavigationDelegate> const& navigationDelegate() const { return m_navigationDelegate; }
    void setNavigationDelegate(std::weak_ptr<NavigationDelegate> delegate)
    {
        m_navigationDelegate = std::move(delegate);
    }

    void loadURL(std::string const& url);
    // The URL with extra header fields on its main request (the page's own
    // subresources go without them).
    void loadURL(std::string const& url, std::vector<std::pair<std::string, std::string>> const& headerFields);
    void loadHTMLString(std::string const& html, std::string const& baseURL);
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool canGoBack() const;
    bool canGoForward() const;
    // The committed page's URL, or the one asked for before that.
    std::string url() const;
    std::string title() const;
    bool isLoading() const;
    double estimatedProgress() const;

    // The script's value as JSON reads it, or its exception as an error.
    void evaluateJavaScript(std::string const& source, std::function<void(core::Result<core::Value>)> completion);
    // Whether every frame in the page (its iframes, and theirs) is of the
    // main frame's origin; false when one is not, or nothing can tell. The
    // engine does not say which frame started a navigation, so a command a
    // page sends by navigating is trusted only while no other origin's frame
    // is there to have sent it.
    void allFramesShareOrigin(std::function<void(bool)> completion);

    // The page's scroll position and its height in points, as the page last
    // told after a scroll.
    gfx::Point scrollPosition() const { return m_scrollPosition; }
    double contentHeight() const { return m_contentHeight; }
    void setScrollDelegate(std::weak_ptr<WebViewScrollDelegate> delegate) { m_scrollDelegate = std::move(delegate); }
    void scrollTo(gfx::Point position);

    // Frames taken from the engine so far; a test waits on this.
    std::uint64_t framesReceived() const { return m_framesReceived; }
    // Asks for a new frame now (the view asks by itself after loads, input and
    // scripts, and while it is on screen whenever the page redraws by itself).
    void setNeedsFrame();

    // Room inside the view that the page leaves free: the page lays out in
    // the rest (the view's background shows in the inset, subviews may sit
    // there). Zero by default.
    gfx::EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(gfx::EdgeInsets inset);

    void setFrame(gfx::Rect frame) override;
    void touchesBegan(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesMoved(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesEnded(ui::TouchSet const& touches, ui::Event* event) override;
    void touchesCancelled(ui::TouchSet const& touches, ui::Event* event) override;
    // A key for the focused element of the page ("Return", "BackSpace", or one character).
    void sendKey(std::string const& key);

    // While a field of the page has the focus (after a reader's tap on it),
    // the view is the window's first responder and the keyboard's keys come here.
    bool isEditingText() const { return m_editingText; }
    bool canBecomeFirstResponder() const override { return m_editingText; }
    bool hasText() const override { return true; }
    void insertText(std::u16string const& text) override;
    void deleteBackward() override;

    // Runs the loop until predicate holds, waiting on the engine's processes
    // (what a page does by itself: a script's message, a timer's navigation)
    // up to realSeconds.
    static bool runUntilForTesting(std::function<bool()> const& predicate, double realSeconds = 20);
    // Ends the page's web process, as a crash would.
    void terminateWebProcessForTesting();

    struct Engine;

private:
    struct Page;
    void installUserContent();
    void failWithoutEngine(std::string const& url);
    void refuseLoad(std::string const& url);
    void frameArrived(std::shared_ptr<gfx::Image const> image, gfx::Point scroll);
    void pointer(int type, gfx::Point location);
    void sendKeyval(unsigned keyval);
    void editingFocusChanged(bool editing);
    void requestFrame(bool counted);
    void scrolled(gfx::Point position, double contentHeight);
    void pageDamaged();
    void resizePage();

    WebViewConfiguration m_configuration;
    std::weak_ptr<NavigationDelegate> m_navigationDelegate;
    gfx::Point m_scrollPosition;
    double m_contentHeight = 0;
    gfx::EdgeInsets m_contentInset;
    std::weak_ptr<WebViewScrollDelegate> m_scrollDelegate;
    gfx::Point m_touchStart;
    gfx::Point m_lastTouch;
    bool m_dragging = false;
    bool m_editingText = false;
    bool m_tappedForFocus = false;
    std::uint64_t m_framesReceived = 0;
    std::string m_requestedURL;
    // Without the engine: why the page cannot show.
    std::shared_ptr<ui::Label> m_failureLabel;
    // Last, so it goes first: its engine page, and with it every call the
    // engine makes into this view, ends before any other member does.
    std::unique_ptr<Page> m_page;
};

}
