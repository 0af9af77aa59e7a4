/*
 * Drives HVQInteractiveView on test pages and checks the bridge between a page's script and the
 * app: device data going in, full-screen and section commands coming out, and both withheld from
 * pages of another origin. The fixture keeps one current view in the harness window and watches a
 * full-screen request in two places, a delegate that records calls and a counter of notifications.
 * Loads and script replies arrive later, so tests poll with waitFor before they look at results.
 * The last two tests cover repeated load failures and the reusable cell that holds such a view.
 */
#include "web/HVQInteractiveView.h"
#include "web/HVQReusableInteractiveView.h"

#include "web/WebTestSupport.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQInteractive.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/RunLoop.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/ActivityIndicatorView.h"

#include <httplib.h>

#include <thread>

using webtest::WebScreenTest;

namespace {

// Keeps requests in the order they came as (url, style) pairs, so a test can check that one
// arrived, that exactly one did, or that none did.
struct FullscreenDelegate : HVQInteractiveViewDelegate {
    std::vector<std::pair<std::string, std::string>> asked;
    void presentFullscreenInteractiveWithURL(std::string const& url, std::string const& style) override
    {
        asked.emplace_back(url, style);
    }
};

class InteractiveViewTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        WebScreenTest::SetUp();
        // A skip or fatal failure in the base's SetUp only returns from that function, so it has
        // to be asked about here before anything more is set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The provider belongs to the class, not to one view, so it must be in place before a page
        // loads and outlives the view until TearDown takes it out.
        HVQInteractiveView::setDeviceTokenProvider([] { return std::optional<std::string>("device-42"); });
        observer
            = core::NotificationCenter::defaultCenter().addObserver(HVQShouldPresentFullscreenInteractiveNotification,
                nullptr, [this](core::Notification const&) { ++fullscreenNotifications; });
    }
    void TearDown() override
    {
        HVQInteractiveView::setDeviceTokenProvider({});
        WebScreenTest::TearDown();
    }
    // Replaces `view` with a new one but leaves an earlier one in the window, so a test that calls
    // this twice removes the old view itself. The delegate and the window come before
    // setInteractive, so a page that sends a command as soon as it loads finds both ready.
    std::shared_ptr<HVQInteractiveView> show(std::string const& url)
    {
        auto interactive = std::make_shared<HVQInteractive>();
        interactive->setUrl(url);
        interactive->setTitle("Results by state");
        view = core::make<HVQInteractiveView>(gfx::Rect { 12, 80, 1000, 600 });
        view->setDelegate(delegate);
        harness->window().addSubview(view);
        view->setInteractive(interactive);
        return view;
    }
    // Takes the spinner's going as the end of loading. It also goes when the retries are used up,
    // so a true here does not prove success; loadFailures() tells the two apart.
    bool loaded()
    {
        return waitFor([&] { return !view->isLoadingActivityIndicatorShown(); });
    }
    std::string title() { return view->webView()->title(); }

    std::shared_ptr<FullscreenDelegate> delegate = std::make_shared<FullscreenDelegate>();
    std::shared_ptr<HVQInteractiveView> view;
    core::ObserverToken observer;
    int fullscreenNotifications = 0;
};

TEST_F(InteractiveViewTest, ARunningInteractiveReadsTheDeviceAndOpensFullScreenThroughTheBridge)
{
    show(page("/web/interactive.html?section=world"));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(view->loadFailures(), 0u);
    // "HVQAppData" reached the page's own script.
    ASSERT_TRUE(waitFor([&] { return title() == "Interactive: newsipad"; }));
    // Two layers: the optional says whether the script has answered yet, the Result inside it
    // whether the script succeeded.
    std::optional<core::Result<core::Value>> data;
    view->webView()->evaluateJavaScript("HVQAppData", [&](core::Result<core::Value> r) { data = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return data.has_value(); }));
    ASSERT_TRUE(*data);
    // The page's object, whatever order the engine enumerates its keys in.
    EXPECT_EQ(data->value(),
        core::Value::dictionary(
            { { "device_token", std::string("device-42") }, { "device_name", std::string("newsipad") } }))
        << core::Json::write(data->value());
    ASSERT_TRUE(waitFor([&] { return view->webView()->framesReceived() > 1; }));
    ASSERT_TRUE(harness->writePNG("front-interactive"));

    ASSERT_TRUE(tapElement(*view->webView(), "fullscreen"));
    ASSERT_TRUE(waitFor([&] { return !delegate->asked.empty(); }));
    EXPECT_EQ(delegate->asked[0].first, "http://" + page("/web/page.html?n=1&transition=fade").substr(7));
    EXPECT_EQ(delegate->asked[0].second, "fade");
    EXPECT_EQ(fullscreenNotifications, 1);
    // The page stays.
    EXPECT_EQ(view->webView()->url(), page("/web/interactive.html?section=world"));
}

TEST_F(InteractiveViewTest, ASwitchToASectionThatIsNotLoadedSaysSo)
{
    show(page("/web/interactive.html?section=nowhere"));
    ASSERT_TRUE(loaded());
    // Counted so that the message on screen is shown to come instead of the switch, not along with
    // it.
    int switches = 0;
    auto token = core::NotificationCenter::defaultCenter().addObserver(
        HVQShouldSwitchToSectionNotification, nullptr, [&](core::Notification const&) { ++switches; });
    ASSERT_TRUE(tapElement(*view->webView(), "switch"));
    // The label and details texts are joined before comparing, so the message may sit in either
    // one as long as the other is empty.
    ASSERT_TRUE(waitFor([&] {
        auto hud = HVQAlertView::sharedHUD();
        return hud && hud->isShowing()
            && (hud->labelText() + hud->detailsLabelText()) == "This section is not available.";
    })) << (HVQAlertView::sharedHUD()
            ? HVQAlertView::sharedHUD()->labelText() + "|" + HVQAlertView::sharedHUD()->detailsLabelText()
            : "no hud");
    EXPECT_EQ(switches, 0);
    EXPECT_TRUE(delegate->asked.empty());
}

TEST_F(InteractiveViewTest, PagesOfAnotherOriginGetNoDeviceDataAndNoBridge)
{
    show(page("/web/interactive.html?section=world"));
    ASSERT_TRUE(loaded());
    // The reader follows a link to another site: a page of the same make, another origin.
    ASSERT_TRUE(tapElement(*view->webView(), "elsewhere"));
    // The address can change before the new page's script has set its title, so both are waited
    // for. The title here lacks the device name that the first test saw after the colon.
    ASSERT_TRUE(waitFor([&] { return view->webView()->url().starts_with("http://localhost:"); }));
    ASSERT_TRUE(waitFor([&] { return title() == "Interactive"; }));
    std::optional<core::Result<core::Value>> data;
    // typeof yields the string "undefined" for a name that was never declared, where reading the
    // name itself would throw and give an error instead of a value.
    view->webView()->evaluateJavaScript("typeof HVQAppData", [&](core::Result<core::Value> r) { data = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return data.has_value() && *data; }));
    EXPECT_EQ(*data->value().asString(), "undefined");
    // Its bridge buttons do nothing, tapped or not.
    ASSERT_TRUE(tapElement(*view->webView(), "fullscreen"));
    // A refused command gives no event to wait for, so the main loop runs until idle before the
    // checks that nothing happened.
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(delegate->asked.empty());
    EXPECT_EQ(fullscreenNotifications, 0);
}

TEST_F(InteractiveViewTest, OnlyTheBridgesOwnSchemeFromItsOwnPageIsACommand)
{
    // A page's script, not the reader, and links that only mention the scheme.
    std::string own = page("/web/interactive.html");
    // The first target carries the scheme only inside its query; the other two use different
    // schemes. None may reach the delegate, the notification or the system's URL opener.
    for (std::string go : { "http://127.0.0.1:9/x?u=hvqinteractive://127.0.0.1/y", "hovaquin://article/1",
             "hvqexternal://example.test/page" }) {
        SCOPED_TRACE(go);
        show(own + "?go=" + core::addingPercentEncoding(go, core::CharacterSet::alphanumeric()));
        ASSERT_TRUE(loaded());
        core::RunLoop::main().runUntilIdle();
        ASSERT_TRUE(WebScreenTest::waitFor([&] { return view->webView()->framesReceived() > 0; }));
        EXPECT_TRUE(delegate->asked.empty());
        EXPECT_EQ(fullscreenNotifications, 0);
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
        // The next pass adds a new view, so this one has to leave the window first.
        view->removeFromSuperview();
    }
}

// An iframe of another origin inside the interactive (localhost inside
// 127.0.0.1) sends a bridge command of its own: refused. Once that frame is
// gone, the interactive's own command is obeyed.
TEST_F(InteractiveViewTest, ABridgeCommandWhileAnotherOriginsFrameIsInThePageIsRefused)
{
    // Only the host name changes; scheme and port stay the same. That alone makes it another
    // origin.
    std::string localhost
        = page("/web/interactive.html").replace(0, std::string("http://127.0.0.1").size(), "http://localhost");
    std::string evil = localhost + "?go="
        + core::addingPercentEncoding("hvqinteractive://evil.example/phish.html", core::CharacterSet::alphanumeric());
    httplib::Server server;
    server.Get("/main.html", [&](httplib::Request const&, httplib::Response& res) {
        // The outer page waits 600 ms after the frame's load event, which gives the frame time to
        // send its command, then removes the frame and sends its own. location.host includes the
        // port, so the command names this server.
        res.set_content("<html><body><h1>Interactive</h1><iframe id=\"f\" src=\"" + evil
                + "\"></iframe><script>"
                  "document.getElementById('f').addEventListener('load', function() {"
                  "  setTimeout(function() {"
                  "    var f = document.getElementById('f'); f.parentNode.removeChild(f);"
                  "    location.href = 'hvqinteractive://' + location.host + '/web/page.html?transition=fade';"
                  "  }, 600);"
                  "});</script></body></html>",
            "text/html");
    });
    // Binding before the thread starts makes the port known for the URL given to show().
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    show("http://127.0.0.1:" + std::to_string(port) + "/main.html");
    // Kept in a variable and asserted after the join: an ASSERT here would return with the thread
    // still joinable, and destroying such a std::thread ends the process.
    bool answered = waitFor([&] { return !delegate->asked.empty(); });
    server.stop();
    serving.join();
    ASSERT_TRUE(answered);
    // Had the frame's command been obeyed, it would add an entry of its own, so the count matters
    // as much as the address.
    ASSERT_EQ(delegate->asked.size(), 1u);
    EXPECT_EQ(delegate->asked[0].first, "http://127.0.0.1:" + std::to_string(port) + "/web/page.html?transition=fade");
}

TEST_F(InteractiveViewTest, AnUnreachableInteractiveIsRetriedTenTimesThenTheSpinnerGoes)
{
    show("http://127.0.0.1:" + std::to_string(closedPort()) + "/interactive.html");
    EXPECT_TRUE(view->isLoadingActivityIndicatorShown());
    ASSERT_TRUE(waitFor([&] { return view->loadFailures() == HVQInteractiveView::maximumLoadFailures; }));
    ASSERT_TRUE(waitFor([&] { return !view->isLoadingActivityIndicatorShown(); }));
    // Gives a further attempt the chance to show itself; the count must stay at the limit.
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->loadFailures(), HVQInteractiveView::maximumLoadFailures);
    // A refresh of the front starts a new count.
    core::NotificationCenter::defaultCenter().post(HVQRefreshSectionFrontNotification);
    // Nothing runs the loop between the post and these checks, so the count and the spinner must
    // change before post() returns.
    EXPECT_EQ(view->loadFailures(), 0u);
    EXPECT_TRUE(view->isLoadingActivityIndicatorShown());
}

TEST_F(InteractiveViewTest, TheFrontCellBlanksItsPageOnReuseAndKeepsItsInteractive)
{
    auto cell = core::make<HVQReusableInteractiveView>(gfx::Rect { 0, 0, 700, 400 });
    harness->window().addSubview(cell);
    auto interactive = std::make_shared<HVQInteractive>();
    interactive->setUrl(page("/web/interactive.html"));
    // The width places the web view at x = (700 - 600) / 2 = 50. The height of 300 is not used for
    // the frame, which runs from the 15-point inset to the cell's bottom: 400 - 15 = 385.
    interactive->setSize({ 600, 300 });
    cell->setInteractive(interactive);
    // A 600-point interactive in a 700-point cell sits centred below the top inset.
    EXPECT_EQ(cell->interactiveView()->webView()->frame(), (gfx::Rect { 50, 15, 600, 385 }));
    ASSERT_TRUE(waitFor([&] { return !cell->interactiveView()->isLoadingActivityIndicatorShown(); }));
    cell->prepareForReuse();
    ASSERT_TRUE(waitFor([&] { return cell->interactiveView()->webView()->url() == "about:blank"; }));
    EXPECT_EQ(cell->interactive(), interactive);
}

}
