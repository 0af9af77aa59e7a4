/*
 * Exercises WebView against a real web engine, mostly with pages from a local demo backend, and
 * checks what its delegates, script callbacks and layer receive. Answers come asynchronously, so a
 * test starts something, turns the loop until a predicate holds, then asserts. WebViewTest bundles
 * backend, harness, delegate and view; makeView has to come before loadAndWait and evaluate, which
 * use the current view. The recording types keep what they hear in order, so whole sequences can
 * be compared. Engine start, environment variables and the bundle path belong to the process, so
 * the order of tests within one process matters.
 */
#include "platform/web/WebView.h"

#include "demo/Backend.h"
#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/WorkTracker.h"
#include "platform/gfx/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/WebEngine.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <strings.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace web;

namespace {

// What a navigation delegate heard, in order.
struct RecordingDelegate : NavigationDelegate {
    std::vector<std::string> events;
    std::vector<NavigationAction> actions;
    std::vector<core::Error> failures;
    // Schemes cancelled in the policy callback.
    std::vector<std::string> cancelledSchemes { "hvqtest" };
    // Counts finished navigations over the delegate's life. A test takes the value before a load
    // and waits for it to grow.
    int finished = 0;

    void decidePolicyForNavigationAction(
        WebView&, NavigationAction const& action, std::function<void(NavigationActionPolicy)> decide) override
    {
        // Recorded before the decision, so a cancelled navigation shows up too. The return after
        // Cancel keeps decide from being called twice for one navigation.
        actions.push_back(action);
        events.push_back("decide " + action.url);
        for (auto const& scheme : cancelledSchemes) {
            // The colon makes it a match of the whole scheme: hvqtest does not catch an address
            // that starts with hvqtests.
            if (action.url.starts_with(scheme + ":")) {
                decide(NavigationActionPolicy::Cancel);
                return;
            }
        }
        decide(NavigationActionPolicy::Allow);
    }
    void didStartProvisionalNavigation(WebView&) override { events.push_back("provisional"); }
    void didCommitNavigation(WebView&) override { events.push_back("commit"); }
    void didFinishNavigation(WebView&) override
    {
        events.push_back("finish");
        ++finished;
    }
    void didFailProvisionalNavigation(WebView&, core::Error const& error) override
    {
        events.push_back("fail provisional");
        failures.push_back(error);
    }
    void didFailNavigation(WebView&, core::Error const& error) override
    {
        events.push_back("fail");
        failures.push_back(error);
    }
    void webContentProcessDidTerminate(WebView&) override { events.push_back("terminated"); }
};

struct RecordingHandler : ScriptMessageHandler {
    std::vector<ScriptMessage> messages;
    void didReceiveScriptMessage(ScriptMessage const& message) override { messages.push_back(message); }
};

// A value that isn't a string becomes an empty string, so a comparison with the expected text
// fails instead of following a null pointer.
std::string stringOf(core::Value const& value)
{
    auto const* text = value.asString();
    return text ? std::string(*text) : std::string();
}

// A loopback port nothing listens on.
int closedPort()
{
    // Port 0 in the zeroed address lets the kernel pick a free port, getsockname tells which, and
    // the socket is closed without ever listening. A connection to that port is then refused, as
    // long as no other process takes it in the meantime.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    // The port is stored in network byte order. 8080 is the bytes 1F 90, which a little-endian
    // machine would read as 36895 without the conversion.
    return ntohs(address.sin_port);
}

// First in the file: the engine decides once per process whether it runs.
TEST(WebViewWithoutDisplay, SaysWhyAndFailsEachLoad)
{
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ui::testing::Harness harness;
    auto reason = WebView::engineUnavailableReason();
    if (!reason)
        GTEST_SKIP() << "the engine already runs in this process";
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = core::make<WebView>(gfx::Rect { 0, 0, 600, 400 });
    view->setNavigationDelegate(delegate);
    harness.window().addSubview(view);
    view->loadURL("http://127.0.0.1:9/page.html");
    ASSERT_TRUE(harness.runUntil([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(delegate->failures[0].code(), WebKitErrorEngineUnavailable);
    EXPECT_EQ(delegate->failures[0].localizedDescription(), *reason);
    auto label = harness.find<ui::Label>();
    ASSERT_TRUE(label);
    EXPECT_NE(ui::testing::Harness::textOf(*label).find("No display"), std::string::npos);
    std::optional<core::Result<core::Value>> result;
    view->evaluateJavaScript("1", [&](core::Result<core::Value> r) { result = std::move(r); });
    ASSERT_TRUE(harness.runUntil([&] { return result.has_value(); }));
    // The dereference reaches the Result inside the optional. The callback is owed an answer
    // without an engine as well, and that answer is an error.
    EXPECT_FALSE(*result);
    ASSERT_TRUE(harness.writePNG("without-display"));
}

TEST(WebViewLoads, OnlyWebPagesBlankAndInlinePagesAndTheBundlesOwnFilesLoad)
{
    // The process id keeps test processes that run side by side out of each other's directory.
    auto root = std::filesystem::temp_directory_path() / ("hvq-bundle-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root / "Resources");
    std::ofstream(root / "Resources" / "page.html") << "<p>ours</p>";
    std::ofstream(root / "outside.html") << "<p>not ours</p>";
    std::error_code ignored;
    // A link that sits inside Resources and leads out of it. Should it fail to be made, the path
    // does not exist and is refused as well, so the error can be ignored.
    std::filesystem::create_symlink("/etc/passwd", root / "Resources" / "link", ignored);
    core::Bundle::setResourcePathForTesting((root / "Resources").string());
    auto bundled = "file://" + (root / "Resources").string();
    struct Case {
        std::string url;
        bool loads;
    };
    // The upper-case schemes check that case doesn't matter for either answer. outside.html
    // exists, so its two refusals, by .. and by its plain path, are about where it lies, while
    // missing.html is refused inside the directory for not being there.
    std::vector<Case> cases = {
        { "http://127.0.0.1:9/page.html", true },
        { "HTTPS://example.com/", true },
        { "about:blank", true },
        { "data:text/html,<p>x</p>", true },
        { bundled + "/page.html", true },
        { "file:///etc/passwd", false },
        { "FILE:///etc/passwd", false },
        { "file://localhost/etc/passwd", false },
        { bundled + "/../outside.html", false },
        { bundled + "/link", false },
        { bundled + "/missing.html", false },
        { "file://" + (root / "outside.html").string(), false },
        { "about:config", false },
        { "resource:///org/webkitgtk/x.html", false },
        { "view-source:http://127.0.0.1/", false },
        { "hvqinteractive://evil.example/phish.html", false },
        { "/etc/passwd", false },
        { "", false },
    };
    for (auto const& c : cases)
        EXPECT_EQ(WebView::isLoadableURL(c.url), c.loads) << c.url;

    // Refused before the engine is asked, with or without a display.
    ui::testing::Harness harness;
    auto delegate = std::make_shared<RecordingDelegate>();
    auto view = core::make<WebView>(gfx::Rect { 0, 0, 600, 400 });
    view->setNavigationDelegate(delegate);
    harness.window().addSubview(view);
    view->loadURL("file:///etc/passwd");
    ASSERT_TRUE(harness.runUntil([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(delegate->failures[0].code(), URLErrorUnsupportedURL);
    // The refusal comes before the policy step: the delegate gets the failure without having been
    // asked about the address.
    EXPECT_TRUE(std::find(delegate->events.begin(), delegate->events.end(), "decide file:///etc/passwd")
        == delegate->events.end());
    core::Bundle::resetForTesting();
    std::filesystem::remove_all(root, ignored);
}

// The engine's web processes below this process, however deep (a sandbox may sit between).
int webProcessesBelowUs()
{
    std::map<pid_t, pid_t> parents;
    std::map<pid_t, std::string> commands;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return -1;
    while (auto* entry = ::readdir(proc)) {
        // Names that aren't numbers, such as self or meminfo, give 0 and are passed over.
        pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
        if (pid <= 0)
            continue;
        // A process may end between the listing and this read. The file then does not open and no
        // parent is noted, which ends the climb below at once.
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.starts_with("PPid:")) {
                parents[pid] = static_cast<pid_t>(std::atoi(line.c_str() + 5));
                break;
            }
        }
        std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
        // The arguments in cmdline are separated by NUL bytes, so this takes just the first, the
        // program itself.
        std::getline(cmdline, commands[pid], '\0');
    }
    ::closedir(proc);
    int count = 0;
    for (auto const& [pid, command] : commands) {
        if (command.find("WebKitWebProcess") == std::string::npos)
            continue;
        // Climbs from parent to parent until it meets this process or the top. With us as 500, a
        // sandbox as 510 and the web process as 520, it goes 510, 500 and counts one. A parent not
        // in the map reads as 0 and stops the climb.
        for (pid_t up = parents[pid]; up > 1; up = parents[up]) {
            if (up == ::getpid()) {
                ++count;
                break;
            }
        }
    }
    return count;
}

// The app starts the engine once its first frame is up: the module loads on
// a thread, then the engine starts with a web process on a blank page, and
// every page shares that process instead of starting one.
TEST(WebViewStartedAhead, TheEngineLeavesTheProcessInItsOwnLocale)
{
    // startVirtualDisplay returns a reason when it failed. Whether that fails the test or skips it
    // depends on virtualDisplayRequired, so a machine without a display can still run the rest.
    if (auto failure = hvq::testing::startVirtualDisplay()) {
        if (hvq::testing::virtualDisplayRequired())
            FAIL() << "no display for the web engine: " << *failure;
        GTEST_SKIP() << "no display for the web engine: " << *failure;
    }
    // A reader's environment names a locale; C.UTF-8 is on every machine.
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ui::testing::Harness harness;
    WebView::startEngineAheadOfNeed();
    if (!WebView::runUntilForTesting([] { return WebView::engineStarted(); }, 60)) {
        auto reason = WebView::engineUnavailableReason();
        if (reason && !hvq::testing::virtualDisplayRequired())
            GTEST_SKIP() << *reason;
        FAIL() << "the engine did not start: " << reason.value_or("no reason given");
    }
    // A null second argument asks for the locale without setting it. With LC_ALL naming another
    // one, "C" shows that the start did not adopt the environment's.
    EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
    // Under a locale with a decimal comma strtod would stop at the point and give 1.
    EXPECT_EQ(std::strtod("1.5", nullptr), 1.5);
}

TEST(WebViewStartedAhead, LoadsTheEngineAndEveryPageSharesTheWebProcessStarted)
{
    if (auto failure = hvq::testing::startVirtualDisplay()) {
        if (hvq::testing::virtualDisplayRequired())
            FAIL() << "no display for the web engine: " << *failure;
        GTEST_SKIP() << "no display for the web engine: " << *failure;
    }
    demo::Backend::Options options;
    options.requestLogger = [](demo::RequestRecord const&) {};
    demo::Backend backend(options);
    ASSERT_TRUE(backend.start());
    ui::testing::Harness harness;
    WebView::startEngineAheadOfNeed();
    // Asked again (a second window, a second frame): one start.
    WebView::startEngineAheadOfNeed();
    if (!WebView::runUntilForTesting([] { return WebView::engineStarted(); }, 60)) {
        auto reason = WebView::engineUnavailableReason();
        if (reason && !hvq::testing::virtualDisplayRequired())
            GTEST_SKIP() << *reason;
        FAIL() << "the engine did not start: " << reason.value_or("no reason given");
    }
    EXPECT_FALSE(WebView::engineUnavailableReason());
    EXPECT_EQ(webProcessesBelowUs(), 1) << "the blank page's process";

    // Both pages stay alive to the end of the test. If the first went away before the second
    // loaded, one process would say nothing about sharing.
    std::vector<std::shared_ptr<WebView>> views;
    std::vector<std::shared_ptr<RecordingDelegate>> delegates;
    for (int i = 0; i < 2; ++i) {
        auto delegate = std::make_shared<RecordingDelegate>();
        auto view = core::make<WebView>(gfx::Rect { 0, 0, 600, 400 });
        view->setNavigationDelegate(delegate);
        harness.window().addSubview(view);
        view->loadURL(backend.baseURL() + "/web/page.html");
        ASSERT_TRUE(WebView::runUntilForTesting([&] { return delegate->finished > 0 && !view->title().empty(); }))
            << "page " << i << ": " << view->url() << " " << delegate->events.size();
        EXPECT_EQ(view->title(), "Demo page");
        // The blank page told the delegate nothing.
        EXPECT_EQ(delegate->events,
            (std::vector<std::string> {
                "decide " + backend.baseURL() + "/web/page.html", "provisional", "commit", "finish" }))
            << "page " << i;
        EXPECT_EQ(webProcessesBelowUs(), 1) << "page " << i << " shares the blank page's process";
        views.push_back(view);
        delegates.push_back(delegate);
    }

    // Each page of that process takes the reader's drag, not only the first.
    for (std::size_t i = 0; i < views.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i));
        auto const& view = views[i];
        // The views lie on top of each other with the same frame. Hiding the others leaves the
        // drag to the page under test.
        for (auto const& other : views)
            other->setHidden(other != view);
        int before = delegates[i]->finished;
        view->loadHTMLString(
            "<html><body style='margin:0'><div style='height:3000px;background:#eee'>tall</div></body></html>",
            backend.baseURL() + "/");
        ASSERT_TRUE(WebView::runUntilForTesting([&] { return delegates[i]->finished > before; }));
        ASSERT_TRUE(harness.touches().drag({ 300, 350 }, { 300, 50 }, 0.3, 10));
        harness.finishTouches();
        EXPECT_TRUE(WebView::runUntilForTesting([&] { return view->scrollPosition().y > 0; }))
            << "the page did not scroll";
    }
    EXPECT_EQ(webProcessesBelowUs(), 1);
    backend.stop();
}

// Fixture for the tests that need a running engine: a demo backend, a harness with a window, a
// delegate that records, and the current view, which makeView puts there. The helpers turn the
// loop themselves, so callbacks arrive while a test is inside them.
class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HVQ_REQUIRE_WEB_ENGINE();
        demo::Backend::Options options;
        options.requestLogger = [](demo::RequestRecord const&) {};
        backend = std::make_unique<demo::Backend>(options);
        ASSERT_TRUE(backend->start());
        harness = std::make_unique<ui::testing::Harness>();
        delegate = std::make_shared<RecordingDelegate>();
    }
    void TearDown() override
    {
        // The view and the harness's window go first, so the backend stops after the pages that
        // load from it. TearDown also runs when SetUp ended early, and backend may be null then.
        view.reset();
        harness.reset();
        if (backend)
            backend->stop();
    }

    // The delegate is set before the view is handed out, so it hears the first navigation. The
    // view is held twice, by the window's tree and by the fixture, and has to leave both to be
    // destroyed.
    std::shared_ptr<WebView> makeView(WebViewConfiguration configuration = {})
    {
        view = core::make<WebView>(gfx::Rect { 0, 0, 1024, 768 }, std::move(configuration));
        view->setNavigationDelegate(delegate);
        harness->window().addSubview(view);
        return view;
    }
    bool waitFor(std::function<bool()> const& predicate, double seconds = 20)
    {
        return WebView::runUntilForTesting(predicate, seconds);
    }
    bool loadAndWait(std::string const& url)
    {
        // Taken before loadURL, as a finish from an earlier page must not count. With 1 finished
        // so far, the wait ends when the counter says 2.
        int before = delegate->finished;
        view->loadURL(url);
        bool done = waitFor([&] { return delegate->finished > before; });
        if (!done) {
            // On a timeout the events and failures heard so far go into the message. ADD_FAILURE
            // marks the test as failed but does not leave the function, so callers stop with
            // ASSERT_TRUE on the result.
            std::string heard;
            for (auto const& event : delegate->events)
                heard += event + "; ";
            for (auto const& failure : delegate->failures)
                heard += failure.localizedDescription() + "; ";
            ADD_FAILURE() << "the load of " << url << " did not finish; heard: " << heard;
        }
        return done;
    }
    // Makes the asynchronous call look like a plain one by turning the loop until the callback has
    // stored its result. A script error comes back as an empty value, so callers supply a fallback
    // that differs from what they expect.
    core::Value evaluate(std::string const& script)
    {
        std::optional<core::Result<core::Value>> result;
        view->evaluateJavaScript(script, [&](core::Result<core::Value> r) { result = std::move(r); });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); })) << script;
        if (!result || !*result)
            return {};
        return result->value();
    }

    std::unique_ptr<demo::Backend> backend;
    std::unique_ptr<ui::testing::Harness> harness;
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<WebView> view;
};

TEST_F(WebViewTest, LoadsADemoPageInOrderAndDrawsItIntoTheViewTree)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    EXPECT_EQ(delegate->events,
        (std::vector<std::string> {
            "decide " + backend->baseURL() + "/web/page.html", "provisional", "commit", "finish" }));
    EXPECT_TRUE(waitFor([&] { return view->title() == "Demo page"; }));
    EXPECT_EQ(view->url(), backend->baseURL() + "/web/page.html");
    EXPECT_FALSE(view->isLoading());
    // Three links give 3 * 10 + 2 = 32, which shows that the script ran in the loaded page and its
    // number came through intact.
    EXPECT_EQ(evaluate("document.querySelectorAll('a').length * 10 + 2").asDouble().value_or(0), 32);
    EXPECT_EQ(stringOf(evaluate("({ a: [1, 'two'], b: null })")["a"][1]), "two");

    ASSERT_TRUE(waitFor([&] { return view->framesReceived() > 0 && !view->layer().contents() == false; }));
    auto frame = view->layer().contents();
    ASSERT_TRUE(frame);
    // The page lays out in points and is drawn at the screen's scale.
    EXPECT_EQ(frame->size().width, 1024);
    EXPECT_EQ(frame->pixelSize().width, 2048);
    auto png = harness->writePNG("demo-page");
    ASSERT_TRUE(png) << png.error().localizedDescription();
}

TEST_F(WebViewTest, AScriptErrorComesBackAsAnError)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    std::optional<core::Result<core::Value>> result;
    view->evaluateJavaScript("no.such.thing", [&](core::Result<core::Value> r) { result = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return result.has_value(); }));
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().code(), WebKitErrorJavaScriptExceptionOccurred);
}

TEST_F(WebViewTest, AViewThatGoesWithItsScriptsUnansweredLeavesNoWorkBehind)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    // Empties the queue first, so the counts that follow belong to the two scripts alone.
    core::RunLoop::main().runUntilIdle();
    ASSERT_EQ(core::WorkTracker::inFlight(), 0);
    bool answered = false;
    view->evaluateJavaScript("1 + 1", [&](core::Result<core::Value>) { answered = true; });
    // There is no callback to answer here; whatever the call adds to the count has to be released
    // too, as 0 is expected below.
    view->evaluateJavaScript("document.title", {});
    EXPECT_GT(core::WorkTracker::inFlight(), 0);
    // Gone before the loop turns: the engine never answers, and the loop
    // must not go on waiting for it in virtual time.
    view->removeFromSuperview();
    // Drops the last reference, after removeFromSuperview gave up the window's, so the view is
    // destroyed here. The count is checked straight after, before the loop has turned.
    view.reset();
    EXPECT_EQ(core::WorkTracker::inFlight(), 0);
    core::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(answered);
    EXPECT_EQ(core::WorkTracker::inFlight(), 0);
}

TEST_F(WebViewTest, TellsHowEachNavigationStartedAndHonoursACancel)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    // A reader's tap on a link.
    auto next = evaluate("(function(){var r=document.getElementById('next').getBoundingClientRect();"
                         "return [r.left + r.width / 2, r.top + r.height / 2];})()");
    ASSERT_TRUE(next.isArray());
    // The view sits at the window's origin, so the page's coordinates serve as the window's
    // without conversion.
    ASSERT_TRUE(harness->touches().tap(gfx::Point { next[0].asDouble().value_or(0), next[1].asDouble().value_or(0) }));
    harness->finishTouches();
    ASSERT_TRUE(waitFor([&] { return delegate->finished == 2; }));
    auto const& tapped = delegate->actions.back();
    EXPECT_EQ(tapped.url, backend->baseURL() + "/web/page.html?n=2");
    EXPECT_EQ(tapped.navigationType, NavigationType::LinkActivated);
    EXPECT_TRUE(tapped.userInitiated);
    EXPECT_EQ(tapped.sourceURL, backend->baseURL() + "/web/page.html");
    EXPECT_TRUE(waitFor([&] { return view->title() == "Demo page 2"; }));

    // The page's own script navigates, and is cancelled: the page stays.
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html?n=3&go=hvqtest://do/something"));
    // The finish may come before the page's script has navigated, hence a wait of its own. The
    // recording delegate notes this address first and then cancels it.
    ASSERT_TRUE(waitFor([&] { return delegate->actions.back().url == "hvqtest://do/something"; }));
    EXPECT_EQ(delegate->actions.back().url, "hvqtest://do/something");
    EXPECT_EQ(delegate->actions.back().navigationType, NavigationType::Other);
    EXPECT_FALSE(delegate->actions.back().userInitiated);
    ASSERT_TRUE(delegate->actions.back().targetFrame);
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->title(), "Demo page 3");

    // A new window has no target frame.
    auto before = delegate->actions.size();
    evaluate("var a = document.createElement('a'); a.href = '/web/page.html?n=9'; a.target = '_blank';"
             "document.body.appendChild(a); a.click(); 1");
    ASSERT_TRUE(waitFor([&] { return delegate->actions.size() > before; }));
    EXPECT_FALSE(delegate->actions.back().targetFrame);

    // Back and forward.
    EXPECT_TRUE(view->canGoBack());
    // The history holds the plain page, n=2 and n=3. Neither the cancelled address nor the new
    // window added to it, so one step back is n=2.
    view->goBack();
    ASSERT_TRUE(waitFor([&] { return view->title() == "Demo page 2"; }));
    EXPECT_EQ(delegate->actions.back().navigationType, NavigationType::BackForward);
    EXPECT_TRUE(view->canGoForward());
}

TEST_F(WebViewTest, RunsUserScriptsAtDocumentEndAndDeliversScriptMessages)
{
    // Handler and script are registered before the view is made from this configuration, so they
    // are in place for the first page.
    WebViewConfiguration configuration;
    auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->addUserScript({ "window.webkit.messageHandlers.callbackHandler.postMessage("
                                                         "{ links: document.querySelectorAll('a').length, title: "
                                                         "document.title });" });
    configuration.userContentController->addScriptMessageHandler(handler, "callbackHandler");
    makeView(configuration);
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    ASSERT_TRUE(waitFor([&] { return !handler->messages.empty(); }));
    EXPECT_EQ(handler->messages[0].name, "callbackHandler");
    // At document end the whole body is there.
    EXPECT_EQ(handler->messages[0].body["links"].asDouble().value_or(0), 3);
    EXPECT_EQ(stringOf(handler->messages[0].body["title"]), "Demo page");

    // Values JSON cannot carry arrive as null; a handler that went away hears nothing.
    evaluate("window.webkit.messageHandlers.callbackHandler.postMessage(NaN); 1");
    ASSERT_TRUE(waitFor([&] { return handler->messages.size() == 2; })) << handler->messages.size();
    EXPECT_TRUE(handler->messages[1].body.isNull());
    // The weak pointer tells whether the test held the last reference. It did if the configuration
    // and the view keep the handler without owning it, which is what expired() checks below.
    std::weak_ptr<RecordingHandler> weak = handler;
    handler.reset();
    evaluate("window.webkit.messageHandlers.callbackHandler.postMessage('late'); 1");
    EXPECT_TRUE(weak.expired());
}

TEST_F(WebViewTest, AFailureBeforeCommitReachesTheDelegateAndNoErrorPageShows)
{
    makeView();
    std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/nothing.html";
    view->loadURL(url);
    ASSERT_TRUE(waitFor([&] { return !delegate->failures.empty(); }));
    EXPECT_EQ(delegate->events, (std::vector<std::string> { "decide " + url, "provisional", "fail provisional" }));
    EXPECT_EQ(delegate->failures[0].code(), URLErrorCannotConnectToHost);
    core::RunLoop::main().runUntilIdle();
    // The engine's own error page would have committed and finished.
    EXPECT_EQ(delegate->finished, 0);
    EXPECT_EQ(view->title(), "");
}

TEST_F(WebViewTest, AWebProcessThatEndsReloadsItsPage)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    view->terminateWebProcessForTesting();
    // One finish from the first load and one from the reload, which the view starts without the
    // test asking.
    ASSERT_TRUE(waitFor([&] { return delegate->finished == 2; }));
    EXPECT_NE(std::find(delegate->events.begin(), delegate->events.end(), "terminated"), delegate->events.end());
    EXPECT_TRUE(waitFor([&] { return view->title() == "Demo page"; }));
}

}

namespace {

TEST_F(WebViewTest, TheVideoEmbedPlaysPausesAndReportsItsStates)
{
    WebViewConfiguration configuration;
    configuration.allowsInlineMediaPlayback = true;
    auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->addScriptMessageHandler(handler, "callbackHandler");
    makeView(configuration);
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/video-embed.html?v=42"));
    // Lists the PlayerState of the messages so far, in order. 99 stands for a message without a
    // number there, so it can't pass for a state the test expects.
    auto states = [&] {
        std::vector<int> seen;
        for (auto const& message : handler->messages)
            seen.push_back(static_cast<int>(message.body["PlayerState"].asDouble().value_or(99)));
        return seen;
    };
    ASSERT_TRUE(waitFor([&] { return states() == std::vector<int> { -1 }; }));
    evaluate("playVideo(); 1");
    ASSERT_TRUE(waitFor([&] { return states().size() == 3; }));
    EXPECT_EQ(states(), (std::vector<int> { -1, 3, 1 }));
    // Playing again changes nothing; a pause is reported.
    evaluate("playVideo(); pauseVideo(); 1");
    // The second playVideo must stay silent. A report for it would take the fourth place, and
    // back() would not be the 2 of the pause.
    ASSERT_TRUE(waitFor([&] { return states().size() == 4; }));
    EXPECT_EQ(states().back(), 2);
    // A frame asked for after the pause shows it.
    auto frames = view->framesReceived();
    view->setNeedsFrame();
    // At least two more frames than were counted: from 7 the wait goes to 9. A single new one
    // could have been drawn before the pause.
    ASSERT_TRUE(waitFor([&] { return view->framesReceived() > frames + 1; }));
    ASSERT_TRUE(harness->writePNG("video-embed"));
}

}

namespace {

TEST_F(WebViewTest, MalformedScriptMessagesNeverReachTheAppBrokenAndThePageGoesOn)
{
    WebViewConfiguration configuration;
    auto handler = std::make_shared<RecordingHandler>();
    configuration.userContentController->addScriptMessageHandler(handler, "callbackHandler");
    makeView(configuration);
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    // What the page cannot send throws in the page; a deep or large value arrives whole. Large is
    // a quarter megabyte, far past what the engine passes inline: it copies a message between its
    // own threads, and under the race checker every word of that copy is a report to sift, so a
    // few megabytes took minutes there.
    evaluate(R"(
var post = function(v) { try { window.webkit.messageHandlers.callbackHandler.postMessage(v); } catch (e) {} };
var cyclic = {}; cyclic.self = cyclic; post(cyclic);
post(function() {});
post(Symbol('x'));
var deep = []; for (var i = 0, d = deep; i < 200; ++i) { d.push([]); d = d[0]; } post({ deep: deep });
post({ big: 'x'.repeat(256 * 1024) });
post('done');
1)");
    // 'done' is posted last and works as the end mark: once it is the latest message, the ones
    // before it have arrived.
    ASSERT_TRUE(waitFor([&] {
        return !handler->messages.empty() && handler->messages.back().body.asString()
            && *handler->messages.back().body.asString() == "done";
    }));
    for (auto const& message : handler->messages)
        EXPECT_EQ(message.name, "callbackHandler");
    // The deep value, the big one and 'done' are the least that must arrive. This also keeps
    // size() - 2 below from going under zero.
    ASSERT_GE(handler->messages.size(), 3u);
    auto const& big = handler->messages[handler->messages.size() - 2].body["big"];
    ASSERT_TRUE(big.asString());
    EXPECT_EQ(big.asString()->size(), 256u * 1024);
    EXPECT_EQ(evaluate("document.title").asString() ? *evaluate("document.title").asString() : "", "Demo page");
}

}

TEST_F(WebViewTest, TheKeyboardTypesIntoTheFieldAReaderTapped)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    // Gives the centre of an element in the page's points, which are the window's too. If no
    // number comes back, -1 puts the tap outside the view, where it can't hit something by chance.
    auto centreOf = [&](std::string const& id) {
        auto r = evaluate("(function(){var r=document.getElementById('" + id
            + "').getBoundingClientRect();return [r.left + r.width / 2, r.top + r.height / 2];})()");
        return gfx::Point { r[0].asDouble().value_or(-1), r[1].asDouble().value_or(-1) };
    };
    auto& keyboard = ui::Keyboard::shared();
    EXPECT_FALSE(keyboard.type("x")) << "nothing takes keys before a field has the focus";

    ASSERT_TRUE(harness->touches().tap(centreOf("field")));
    harness->finishTouches();
    ASSERT_TRUE(waitFor([&] { return view->isFirstResponder(); }));
    EXPECT_TRUE(view->isEditingText());
    harness->runUntilIdle();
    EXPECT_TRUE(keyboard.isVisible());
    // The text mixes characters of one, two and three bytes in UTF-8. Backspace must take off the
    // final ! and leave the accented letter and the euro sign whole.
    EXPECT_TRUE(keyboard.type("Caf\u00e9 \u20ac5!"));
    EXPECT_TRUE(keyboard.pressBackspace());
    ASSERT_TRUE(waitFor([&] {
        return stringOf(evaluate("document.getElementById('field').value")) == "Caf\u00e9 \u20ac5";
    })) << stringOf(evaluate("document.getElementById('field').value"));
    ASSERT_TRUE(waitFor([&] { return view->framesReceived() > 2; }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("demo-page-typed"));

    // A tap outside the field gives the keys back.
    ASSERT_TRUE(harness->touches().tap({ 900, 700 }));
    harness->finishTouches();
    ASSERT_TRUE(waitFor([&] { return !view->isFirstResponder(); }));
    harness->runUntilIdle();
    EXPECT_FALSE(keyboard.isVisible());
    EXPECT_FALSE(keyboard.type("y"));
}

TEST_F(WebViewTest, APageThatAnimatesKeepsBeingDrawnWhileItIsOnScreen)
{
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/animated.html"));
    // Where the bar is in a frame: the first red column of its row, in points.
    auto barLeft = [&] {
        auto frame = view->layer().contents();
        if (!frame)
            return -1.0;
        // Asks the page for a row 30 points below the bar's top. Times the scale it becomes the
        // pixel row: at scale 2, point 100 is pixel 200.
        auto bar = evaluate("document.getElementById('bar').getBoundingClientRect().top + 30");
        double y = bar.asDouble().value_or(0);
        double scale = frame->scale();
        for (int x = 0; x < frame->pixelSize().width; x += 4) {
            auto p = frame->pixel(x, static_cast<int>(y * scale));
            if (p.red > 180 && p.green < 50)
                return x / scale;
        }
        return -1.0;
    };
    ASSERT_TRUE(waitFor([&] { return view->framesReceived() > 1; }));
    auto frames = view->framesReceived();
    std::set<int> places;
    // No touch, no load: the frames come from the page redrawing itself.
    ASSERT_TRUE(waitFor([&] {
        // Places are counted in strips of 40 points: a bar at 130 falls in strip 3. A bar not
        // found gives -1, which rounds toward zero into strip 0 and so adds at most that one
        // strip.
        places.insert(static_cast<int>(barLeft() / 40));
        // Both are needed: frames alone could repeat one picture, and four strips show that the
        // bar moved in what was drawn.
        return view->framesReceived() > frames + 10 && places.size() >= 4;
    })) << "frames "
        << view->framesReceived() - frames << ", places " << places.size();
    ASSERT_TRUE(harness->writePNG("animated-page"));
}

TEST_F(WebViewTest, ScrollingTellsThePositionAndTheHeightOfThePage)
{
    struct Scrolls : WebViewScrollDelegate {
        int count = 0;
        void webViewDidScroll(WebView&) override { ++count; }
    };
    auto scrolls = std::make_shared<Scrolls>();
    makeView();
    view->setScrollDelegate(scrolls);
    // Without a margin the content is exactly 3000 points high, which contentHeight is compared
    // with. The view shows 768 of them, so scrolling to 500 is well inside the range.
    std::string html
        = "<html><body style='margin:0'><div style='height:3000px;background:#eee'>tall</div></body></html>";
    int before = delegate->finished;
    view->loadHTMLString(html, backend->baseURL() + "/");
    ASSERT_TRUE(waitFor([&] { return delegate->finished > before; }));
    view->scrollTo({ 0, 500 });
    ASSERT_TRUE(waitFor([&] { return view->scrollPosition().y == 500; }));
    EXPECT_GE(scrolls->count, 1);
    EXPECT_EQ(view->contentHeight(), 3000);
    // A drag of the reader's scrolls too, and is told the same way.
    auto seen = scrolls->count;
    ASSERT_TRUE(harness->touches().drag({ 512, 600 }, { 512, 300 }, 0.3, 10));
    harness->finishTouches();
    ASSERT_TRUE(waitFor([&] { return scrolls->count > seen && view->scrollPosition().y > 500; }));
}

TEST_F(WebViewTest, AMainRequestCarriesItsHeaderFieldsAndThePageLaysOutInsideTheInset)
{
    makeView();
    view->setFrame({ 0, 0, 400, 300 });
    // The third number is the bottom edge: of 300 points in height the page gets 200.
    view->setContentInset({ 0, 0, 100, 0 });
    int before = delegate->finished;
    view->loadURL(backend->baseURL() + "/web/page.html", { { "X-Hvq-Test", "yes" }, { "Accept-Language", "de" } });
    ASSERT_TRUE(waitFor([&] { return delegate->finished > before; }));
    std::optional<demo::RequestRecord> page;
    for (auto const& record : backend->requests()) {
        if (record.path == "/web/page.html")
            page = record;
    }
    ASSERT_TRUE(page);
    auto header = [&](std::string const& name) {
        for (auto const& [key, value] : page->headers) {
            if (strcasecmp(key.c_str(), name.c_str()) == 0)
                return value;
        }
        return std::string();
    };
    EXPECT_EQ(header("X-Hvq-Test"), "yes");
    EXPECT_EQ(header("Accept-Language"), "de") << "a field the engine sets itself is replaced";

    // The page's viewport leaves the bottom 100 points to the view.
    EXPECT_EQ(evaluate("window.innerWidth * 10000 + window.innerHeight").asDouble().value_or(0), 400 * 10000 + 200);
    ASSERT_TRUE(waitFor([&] { return view->layer().contents() != nullptr; }));
    EXPECT_EQ(view->layer().contents()->size(), (gfx::Size { 400, 300 })) << "the frame fills the view, inset and all";
    view->setBackgroundColor(gfx::Color(0.9, 0.9, 0.6, 1));
    ASSERT_TRUE(harness->writePNG("page-above-its-inset"));
    // Without the inset the page has the whole height again, once the engine resized.
    view->setContentInset({});
    // Shared with the callbacks by value, since an answer may still come in after this test's
    // locals are gone. The predicate asks again whenever it runs and looks at the latest answer,
    // because the engine takes the new size in its own time.
    auto height = std::make_shared<double>(0);
    EXPECT_TRUE(waitFor([&] {
        view->evaluateJavaScript("window.innerHeight", [height](core::Result<core::Value> r) {
            if (r)
                *height = r.value().asDouble().value_or(0);
        });
        return *height == 300;
    }));
}

TEST_F(WebViewTest, ARedirectToALocalFileFailsAndThePageGoesOn)
{
    httplib::Server server;
    server.Get("/to-file", [](httplib::Request const&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "file:///etc/passwd");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    makeView();
    ASSERT_TRUE(loadAndWait(backend->baseURL() + "/web/page.html"));
    delegate->failures.clear();
    int const finished = delegate->finished;
    view->loadURL("http://127.0.0.1:" + std::to_string(port) + "/to-file");
    // The navigation fails, and the reader's page comes back, working.
    EXPECT_TRUE(waitFor([&] { return !delegate->failures.empty() && delegate->finished > finished; }));
    server.stop();
    serving.join();
    ASSERT_FALSE(delegate->failures.empty());
    EXPECT_EQ(view->url(), backend->baseURL() + "/web/page.html");
    // -1 is indexOf's answer for text that isn't there. The fallback 0 differs from it, so a
    // script that gave no answer fails too.
    EXPECT_EQ(evaluate("document.body.innerText.indexOf('root:')").asDouble().value_or(0), -1);
    EXPECT_EQ(evaluate("document.querySelectorAll('a').length").asDouble().value_or(0), 3);
}

TEST_F(WebViewTest, TellsWhetherEveryFrameIsOfTheMainFramesOrigin)
{
    makeView();
    std::string same = backend->baseURL() + "/web/page.html";
    std::string other = std::string(same).replace(0, std::string("http://127.0.0.1").size(), "http://localhost");
    struct Case {
        char const* what;
        std::string body;
        bool alone;
    };
    // In the last case the outer frame has the page's own origin through srcdoc, and the foreign
    // one sits a level deeper, so looking at the top-level frames isn't enough.
    std::vector<Case> cases = {
        { "no frame", "<p>x</p>", true },
        { "a frame of its own origin", "<iframe onload=\"this.dataset.done=1\" src=\"" + same + "\"></iframe>", true },
        { "a frame of another origin", "<iframe onload=\"this.dataset.done=1\" src=\"" + other + "\"></iframe>",
            false },
        { "one inside its own frame",
            "<iframe onload=\"this.dataset.done=1\" srcdoc=\"<iframe src='" + other + "'></iframe>\"></iframe>",
            false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        int before = delegate->finished;
        view->loadHTMLString("<html><body>" + c.body + "</body></html>", backend->baseURL() + "/");
        ASSERT_TRUE(waitFor([&] { return delegate->finished > before; }));
        // Each frame says when it has loaded (a frame's load waits for its own frames).
        bool loaded = false, asking = false;
        ASSERT_TRUE(waitFor([&] {
            // asking keeps a single question in flight, as the predicate may run many times before
            // an answer comes. A page without frames passes at the first answer, since every on an
            // empty list is true.
            if (!loaded && !asking) {
                asking = true;
                view->evaluateJavaScript("Array.from(document.querySelectorAll('iframe')).every(function (f) {"
                                         " return f.dataset.done === '1'; })",
                    [&](core::Result<core::Value> r) {
                        loaded = r && r->boolValue();
                        asking = false;
                    });
            }
            return loaded;
        }));
        // Empty means no answer yet, which a plain bool could not tell from false.
        std::optional<bool> alone;
        view->allFramesShareOrigin([&](bool answer) { alone = answer; });
        ASSERT_TRUE(waitFor([&] { return alone.has_value(); }));
        EXPECT_EQ(*alone, c.alone);
    }
}
