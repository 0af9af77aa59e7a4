/*
 * Checks the web screens without waiting for a page to load: which addresses the in-app browser
 * accepts, and how a command address becomes a full-screen request to the interactive's delegate.
 * The command is passed straight to handleInteractiveRequest, so no page script takes part. At the
 * end a live blog is built, but not shown, to see that it represents its article.
 */
#include "web/HVQInteractiveView.h"
#include "web/HVQLiveBlogViewController.h"
#include "web/HVQReusableInteractiveView.h"
#include "web/HVQWebViewController.h"

#include "model/HVQArticle.h"
#include "model/HVQInteractive.h"

#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"
#include "support/CallLog.h"

#include <gtest/gtest.h>

TEST(Web, BrowserOpensOnlyWebPagesAndPresentsWithItsTitle)
{
    ui::testing::Harness harness;
    sdk::CallLog::shared().clear();
    // Refusal is a null controller, so callers have to test the result before they present it.
    EXPECT_FALSE(HVQWebViewController::modalWebViewNavigationControllerWithURL(""));
    EXPECT_FALSE(HVQWebViewController::modalWebViewNavigationControllerWithURL("mailto:desk@hovaquin.example"));
    auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(
        "http://127.0.0.1/story", "http://127.0.0.1/s", nullptr);
    ASSERT_TRUE(navigation);
    auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    // The address to share is the second argument, kept apart from the page's own, which ends in
    // /story.
    EXPECT_EQ(browser->shareURL(), "http://127.0.0.1/s");

    auto host = core::make<ui::ViewController>();
    harness.window().setRootViewController(host);
    harness.runUntilIdle();
    // The refused address returns false, so the screen found on the host below must come from the
    // https call.
    EXPECT_FALSE(HVQWebViewController::presentModalWebViewWithURL("ftp://127.0.0.1/x", "Files", *host));
    EXPECT_TRUE(HVQWebViewController::presentModalWebViewWithURL("https://127.0.0.1/terms", "Terms", *host));
    harness.runUntilIdle();
    auto presented = std::dynamic_pointer_cast<ui::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(presented);
    auto shown = std::dynamic_pointer_cast<HVQWebViewController>(presented->topViewController());
    EXPECT_EQ(shown->title(), "Terms");
    EXPECT_EQ(shown->webView()->url(), "https://127.0.0.1/terms");
    ASSERT_TRUE(harness.writePNG("in-app-browser"));
}

TEST(Web, InteractiveAsksForFullScreenWithItsTransition)
{
    struct Delegate : HVQInteractiveViewDelegate {
        std::string url, style;
        void presentFullscreenInteractiveWithURL(std::string const& u, std::string const& s) override
        {
            url = u;
            style = s;
        }
    };
    ui::testing::Harness harness;
    auto delegate = std::make_shared<Delegate>();
    auto cell = core::make<HVQReusableInteractiveView>(gfx::Rect { 0, 0, 300, 200 });
    auto interactive = std::make_shared<HVQInteractive>();
    interactive->setUrl("http://127.0.0.1/map.html?a=1&transition=zoom");
    cell->setInteractive(interactive);
    cell->interactiveView()->setDelegate(delegate);
    // The command is the interactive's own address with another scheme. Putting http back must
    // give exactly interactive->url(), query included, while transition=zoom is also read out as
    // the style.
    cell->interactiveView()->handleInteractiveRequest("hvqinteractive://127.0.0.1/map.html?a=1&transition=zoom");
    EXPECT_EQ(delegate->url, interactive->url());
    EXPECT_EQ(delegate->style, "zoom");
    // An address without a transition parameter gives an empty style, not an error.
    EXPECT_EQ(HVQInteractiveView::transitionStyleOfURL("http://127.0.0.1/x"), "");
    cell->prepareForReuse();
    // Reuse blanks the page; the next interactive replaces this one.
    EXPECT_EQ(cell->interactive(), interactive);

    auto article = std::make_shared<HVQArticle>();
    article->setUrl("http://127.0.0.1/live");
    HVQLiveBlogViewController blog(article, nullptr);
    EXPECT_EQ(blog.representedObject(), article);
}
