/*
 * Drives HVQWebViewController through page loads from the demo backend and checks what the reader
 * would notice: title, buttons, prompts, error alerts and the URLs handed to other apps. A test
 * presents the browser modally from the fixture's host, waits for a page or alert to reach some
 * state, then taps page elements or alert buttons. The pages take their behaviour from the path
 * and query, such as go= for a navigation the page starts by itself. Loading is asynchronous, so
 * checks follow a wait for the state they depend on.
 */
#include "web/HVQWebViewController.h"

#include "web/WebTestSupport.h"

#include "foundation/HVQNetworkActivityIndicator.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/testing/Alerts.h"

#include <algorithm>

using webtest::WebScreenTest;

namespace {

class BrowserTest : public WebScreenTest {
protected:
    // Presents the browser without animation and returns the navigation's top controller. The
    // result is null when the factory gives no navigation controller or its top one is of another
    // class, so callers test it before use.
    std::shared_ptr<HVQWebViewController> open(std::string const& url)
    {
        auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(url);
        EXPECT_TRUE(navigation);
        if (!navigation)
            return nullptr;
        host->presentViewController(navigation, false);
        harness->runUntilIdle();
        return std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    }
    bool openAndWait(std::string const& url)
    {
        browser = open(url);
        // The load flag alone does not promise a real title, so the wait also covers the
        // placeholder being replaced.
        return browser && waitFor([&] { return browser->hasLoadedURL() && browser->title() != "Loading\u2026"; });
    }
    std::vector<std::string> opened() const { return ui::Application::shared().openedURLs(); }

    // Holding the controller here keeps it alive after it is dismissed, which the test of a late
    // failure depends on.
    std::shared_ptr<HVQWebViewController> browser;
};

TEST_F(BrowserTest, ShowsADemoPageWithItsTitleAndHistoryControls)
{
    ASSERT_TRUE(openAndWait(page("/web/page.html")));
    EXPECT_EQ(browser->title(), "Demo page");
    EXPECT_FALSE(browser->isLoadingNewPage());
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);
    EXPECT_FALSE(browser->backButton()->isEnabled());
    EXPECT_TRUE(browser->refreshButton()->isEnabled());
    // A frame has to arrive before the picture is written, or the page's area could still be
    // blank.
    ASSERT_TRUE(waitFor([&] { return browser->webView()->framesReceived() > 0; }));
    ASSERT_TRUE(harness->writePNG("in-app-browser"));

    // A reader's link loads in place; the history controls follow.
    ASSERT_TRUE(tapElement(*browser->webView(), "next"));
    // The title and the loading flag are awaited together, because a new title alone does not show
    // that the load has ended.
    ASSERT_TRUE(waitFor([&] { return browser->title() == "Demo page 2" && !browser->isLoadingNewPage(); }));
    // The expected previousURL is the link's target, n=2, rather than the address of the first
    // page.
    EXPECT_EQ(browser->previousURL(), page("/web/page.html?n=2"));
    EXPECT_TRUE(browser->backButton()->isEnabled());
    EXPECT_TRUE(opened().empty());
}

TEST_F(BrowserTest, AReadersMailLinkGoesToMailAndOtherSchemesAskBeforeLeaving)
{
    ASSERT_TRUE(openAndWait(page("/web/page.html")));
    ASSERT_TRUE(tapElement(*browser->webView(), "mail"));
    ASSERT_TRUE(waitFor([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), (std::vector<std::string> { "mailto:desk@hovaquin.example" }));
    EXPECT_EQ(host->presentedViewController().get(), browser->navigationController());

    // A telephone link asks; Cancel keeps the page.
    ASSERT_TRUE(tapElement(*browser->webView(), "other"));
    ASSERT_TRUE(waitFor([&] { return alertTitled("Leave Hovaquin?") != nullptr; }));
    auto prompt = alertTitled("Leave Hovaquin?");
    EXPECT_EQ(prompt->alertMessage(), "This link will open an external application.");
    EXPECT_EQ(prompt->alertButtonTitles(), (std::vector<std::string> { "Cancel", "Continue" }));
    // The index follows the titles checked above: 0 is Cancel and 1 is Continue.
    prompt->tapAlertButton(0);
    harness->runUntilIdle();
    EXPECT_TRUE(host->presentedViewController());
    // The one entry is the mail link from before; Cancel added nothing.
    EXPECT_EQ(opened().size(), 1u);

    // Continue closes the browser and hands the link over.
    ASSERT_TRUE(tapElement(*browser->webView(), "other"));
    ASSERT_TRUE(waitFor([&] { return alertTitled("Leave Hovaquin?") != nullptr; }));
    alertTitled("Leave Hovaquin?")->tapAlertButton(1);
    harness->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
    // The mail link is still first in the list, so the telephone link is looked for at the end.
    EXPECT_EQ(opened().back(), "tel:+15550100");
}

TEST_F(BrowserTest, APagesOwnNavigationToAnotherAppAsksFirst)
{
    // Script and redirect navigations are not the reader's: none leaves without the prompt.
    for (std::string target : { "mailto:desk@hovaquin.example", "itms-apps://store.example/app", "tel:5550100" }) {
        SCOPED_TRACE(target);
        // Alerts are found through static calls, so a prompt left by the previous target could
        // satisfy the wait below before the new page has asked.
        ui::AlertView::resetForTesting();
        ui::AlertPresentable::resetForTesting();
        ASSERT_TRUE(openAndWait(page("/web/page.html?go=" + target)));
        ASSERT_TRUE(waitFor([&] { return alertTitled("Leave Hovaquin?") != nullptr; }));
        EXPECT_TRUE(opened().empty());
        EXPECT_EQ(browser->url(), target);
        host->dismissViewController(false);
        harness->runUntilIdle();
    }
}

TEST_F(BrowserTest, APageThatKeepsLeavingAsksOnceAndNoMoreOnceDeclined)
{
    ASSERT_TRUE(openAndWait(page("/web/page.html?repeat=1&go=tel:5550100")));
    // Reads the page's own count of its tries. A failed read gives -1, which is below the count of
    // 4 awaited first. The function itself waits, so a predicate that calls it runs one waitFor
    // inside another.
    auto asks = [&] {
        std::optional<core::Result<core::Value>> result;
        browser->webView()->evaluateJavaScript(
            "window.asks", [&](core::Result<core::Value> r) { result = std::move(r); });
        if (!waitFor([&] { return result.has_value(); }) || !*result)
            return -1.0;
        return result->value().asDouble().value_or(-1);
    };
    auto prompts = [&] {
        auto alerts = ui::AlertPresentable::visibleAlerts();
        return std::count_if(
            alerts.begin(), alerts.end(), [](auto const& alert) { return alert->alertTitle() == "Leave Hovaquin?"; });
    };
    // Waiting for four tries shows that the single prompt holds against repetition and is not
    // merely the first of several.
    ASSERT_TRUE(waitFor([&] { return asks() >= 4; }));
    EXPECT_EQ(prompts(), 1);

    // Declined, the page's further tries ask nothing, and the browser closes.
    alertTitled("Leave Hovaquin?")->tapAlertButton(0);
    double declinedAt = asks();
    // Counts on from the value read after the decline: at 6 tries it waits for 10, so four tries
    // fall after the answer.
    ASSERT_TRUE(waitFor([&] { return asks() >= declinedAt + 4; }));
    harness->runUntilIdle();
    EXPECT_EQ(prompts(), 0);
    EXPECT_TRUE(opened().empty());
    browser->closeButton()->trigger();
    harness->runUntilIdle();
    EXPECT_FALSE(host->presentedViewController());
}

TEST_F(BrowserTest, AFailureBeforeThePageCommitsIsToldAndTheIndicatorBalanced)
{
    // A server that is not there, and one that redirects for ever.
    for (std::string url :
        { "http://127.0.0.1:" + std::to_string(closedPort()) + "/story.html", page("/web/redirect-loop.html") }) {
        SCOPED_TRACE(url);
        ui::AlertView::resetForTesting();
        ui::AlertPresentable::resetForTesting();
        // openAndWait would not do here: it waits for a loaded page, and neither address gives
        // one.
        browser = open(url);
        ASSERT_TRUE(browser);
        ASSERT_TRUE(waitFor([&] { return alertTitled("Network Error") != nullptr; }));
        EXPECT_FALSE(browser->isLoadingNewPage());
        EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);
        EXPECT_FALSE(browser->hasLoadedURL());
        EXPECT_EQ(browser->title(), "Loading\u2026");
        // One of the two addresses contains "story", so the picture is taken for the unreachable
        // server alone.
        if (url.find("story") != std::string::npos) {
            ASSERT_TRUE(harness->writePNG("browser-unreachable"));
        }
        host->dismissViewController(false);
        harness->runUntilIdle();
    }
}

TEST_F(BrowserTest, AFailureThatArrivesAfterTheBrowserClosedTellsNothing)
{
    ui::AlertView::resetForTesting();
    ui::AlertPresentable::resetForTesting();
    ASSERT_TRUE(openAndWait(page("/web/page.html")));
    // The failure is built by hand and passed straight to the browser's callback, so the test
    // decides whether it comes before or after closing.
    core::Error const unreachable(std::string(web::URLErrorDomain), web::URLErrorCannotFindHost,
        "A server with the specified hostname could not be found.");
    // On screen, the reader is told.
    browser->didFailProvisionalNavigation(*browser->webView(), unreachable);
    ASSERT_TRUE(waitFor([&] { return alertTitled("Network Error") != nullptr; }));
    ASSERT_TRUE(ui::testing::Alerts::tap(0).ok());
    harness->runUntilIdle();
    // Starting the second half with no alerts is what lets the final count of 0 show that nothing
    // was raised after closing.
    ASSERT_EQ(ui::testing::Alerts::count(), 0u);
    // Closed, the same failure raises nothing, though the browser lives on.
    host->dismissViewController(false);
    harness->runUntilIdle();
    browser->didFailProvisionalNavigation(*browser->webView(), unreachable);
    harness->runUntilIdle();
    EXPECT_EQ(ui::testing::Alerts::count(), 0u);
    EXPECT_EQ(HVQNetworkActivityIndicator::count(), 0);
}

TEST_F(BrowserTest, UsesTheNonscalingConfigurationAndKeepsAnOverriddenTitle)
{
    auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(page("/web/page.html"));
    browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    // The title has to be set before presenting, so this test builds the navigation itself instead
    // of calling open.
    browser->setOverriddenTitle("Terms of Service");
    host->presentViewController(navigation, false);
    harness->runUntilIdle();
    EXPECT_EQ(browser->title(), "Terms of Service");
    ASSERT_TRUE(waitFor([&] { return browser->hasLoadedURL(); }));
    // The title is checked again after loading, since the page brings a title of its own that
    // could have replaced it.
    EXPECT_EQ(browser->title(), "Terms of Service");
    std::optional<core::Result<core::Value>> viewport;
    // Index 1 is the second viewport tag in document order. The non-scaling content is expected
    // there, so another viewport tag has to come before it.
    browser->webView()->evaluateJavaScript("document.querySelectorAll('meta[name=viewport]')[1].content",
        [&](core::Result<core::Value> r) { viewport = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return viewport.has_value(); }));
    ASSERT_TRUE(*viewport);
    auto const* content = viewport->value().asString();
    ASSERT_TRUE(content);
    EXPECT_EQ(*content, "width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no");
}

}
