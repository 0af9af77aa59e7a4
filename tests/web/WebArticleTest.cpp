/*
 * Presents live blog and article screens over a host controller and checks what each does with its
 * page. A live blog marks its article read once its page has loaded, and puts an article page in
 * its own place when loading fails; the article screen sends links elsewhere while its page stays.
 * The fallback maker and the model hooks are set on classes rather than on a screen, so TearDown
 * resets both. Tests wait for an indicator to go, or a fallback or presented screen to appear,
 * before they check the rest.
 */
#include "web/HVQLiveBlogViewController.h"
#include "web/HVQWebArticleViewController.h"
#include "web/HVQWebViewController.h"

#include "web/WebTestSupport.h"

#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"

#include <set>

#include "platform/core/CharacterSet.h"
#include "platform/core/PercentEncoding.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"

using webtest::WebScreenTest;

namespace {

class WebArticleTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        WebScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Notes the article it was asked for and returns a plain page with a label, so a test can
        // tell that the fallback was made and for which article. It captures the fixture, so it
        // must be cleared before the fixture is destroyed.
        HVQLiveBlogViewController::setFallbackMaker([this](auto const& article, auto const&) {
            fallbackArticle = article;
            auto page = core::make<ui::ViewController>();
            auto label = core::make<ui::Label>(gfx::Rect { 40, 120, 900, 60 });
            label->setText("The article page of " + article->headline());
            page->view()->setBackgroundColor(gfx::Color::whiteColor());
            page->view()->addSubview(label);
            return page;
        });
    }
    void TearDown() override
    {
        // Hooks installed by a test can refer to that test's local variables, which are gone by
        // now; resetting them keeps later code from calling into them.
        HVQModelHooks::resetForTesting();
        HVQLiveBlogViewController::setFallbackMaker({});
        WebScreenTest::TearDown();
    }
    std::shared_ptr<HVQArticle> article(std::string const& url)
    {
        auto made = std::make_shared<HVQArticle>();
        made->setUrl(url);
        made->setHeadline("Election night");
        return made;
    }
    template<typename Screen> void show(std::shared_ptr<Screen> const& screen)
    {
        host->presentViewController(screen, false);
        harness->runUntilIdle();
    }

    std::shared_ptr<HVQArticle> fallbackArticle;
};

TEST_F(WebArticleTest, ALiveBlogLoadsItsLiveURLUnderACoverAndMarksTheArticleRead)
{
    // Read state is held by object address, so two articles with the same URL would still count as
    // different ones.
    std::set<HVQArticle const*> read;
    HVQModelHooks::install([&](HVQModelHooks& hooks) {
        hooks.articleIsRead = [&](HVQArticle const& article) { return read.contains(&article); };
        hooks.setArticleRead = [&](HVQArticle const& article, bool value) {
            if (value)
                read.insert(&article);
            else
                read.erase(&article);
        };
    });
    auto blog = core::make<HVQLiveBlogViewController>(article(page("/web/liveblog.html")), nullptr);
    EXPECT_EQ(blog->initialURL(), blog->article()->liveURL());
    // Checked before the screen is shown, so the later change to read can only come from showing
    // and loading it.
    EXPECT_FALSE(blog->article()->isRead());
    show(blog);
    ASSERT_TRUE(waitFor([&] { return !blog->activityIndicator(); }));
    EXPECT_TRUE(blog->article()->isRead());
    EXPECT_FALSE(blog->fallback());
    // The cover's going does not by itself mean that a frame and a title have arrived, so both are
    // waited for before the title is compared and the picture written.
    ASSERT_TRUE(waitFor([&] { return blog->webView()->framesReceived() > 0 && blog->webView()->title() != ""; }));
    EXPECT_EQ(blog->webView()->title(), "Live: election night");
    ASSERT_TRUE(harness->writePNG("live-blog"));
}

TEST_F(WebArticleTest, ALiveBlogWhosePageFailsShowsTheArticlePageInItsPlace)
{
    // Both a server that is not there and one that redirects to nowhere fail before the page commits.
    for (std::string url :
        { "http://127.0.0.1:" + std::to_string(closedPort()) + "/live.html", page("/web/liveblog.html?fail=1") }) {
        SCOPED_TRACE(url);
        // Cleared on each pass, so the article compared below must have been noted by this pass's
        // own call to the maker.
        fallbackArticle = nullptr;
        auto blog = core::make<HVQLiveBlogViewController>(article(url), nullptr);
        show(blog);
        ASSERT_TRUE(waitFor([&] { return blog->fallback() != nullptr; }));
        EXPECT_FALSE(blog->activityIndicator());
        EXPECT_EQ(fallbackArticle, blog->article());
        // The fallback's view goes inside the blog's view and fills it; the blog itself remains
        // the presented screen.
        EXPECT_EQ(blog->fallback()->view()->superview(), blog->view().get());
        EXPECT_EQ(blog->fallback()->view()->frame(), blog->view()->bounds());
        EXPECT_FALSE(blog->article()->isRead());
        if (url.find("fail=1") != std::string::npos) {
            ASSERT_TRUE(harness->writePNG("live-blog-fallback"));
        }
        // Takes this blog down so that the next pass can present its own on the same host.
        host->dismissViewController(false);
        harness->runUntilIdle();
    }
}

TEST_F(WebArticleTest, LinksLeaveTheArticlePage)
{
    // Without an article, the screen works from the address alone.
    auto screen = core::make<HVQWebArticleViewController>(nullptr, nullptr, page("/web/page.html"));
    show(screen);
    ASSERT_TRUE(waitFor([&] { return !screen->activityIndicator(); }));

    // A mail link goes to the system without a prompt.
    ASSERT_TRUE(tapElement(*screen->webView(), "mail"));
    ASSERT_TRUE(waitFor([&] { return !ui::Application::shared().openedURLs().empty(); }));
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "mailto:desk@hovaquin.example");
    EXPECT_TRUE(ui::AlertPresentable::visibleAlerts().empty());

    // A web link opens the in-app browser; the article stays.
    ASSERT_TRUE(tapElement(*screen->webView(), "next"));
    ASSERT_TRUE(waitFor([&] { return screen->presentedViewController() != nullptr; }));
    // The browser comes inside a navigation controller, so it is reached in two casts, each
    // checked before the next step uses its result.
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), page("/web/page.html?n=2"));
    EXPECT_EQ(screen->webView()->url(), page("/web/page.html"));

    // Back from the browser, the page takes taps again.
    screen->dismissViewController(false);
    harness->runUntilIdle();
    // The list still holds the address from the first mail tap, so a new one shows only as growth;
    // a test for non-empty would pass at once.
    auto opened = ui::Application::shared().openedURLs().size();
    ASSERT_TRUE(tapElement(*screen->webView(), "mail"));
    ASSERT_TRUE(waitFor([&] { return ui::Application::shared().openedURLs().size() > opened; }));
}

TEST_F(WebArticleTest, APagesOwnNavigationAwayGoesToTheBrowser)
{
    std::string target = page("/web/page.html?n=7");
    auto screen = core::make<HVQWebArticleViewController>(nullptr, nullptr,
        page("/web/page.html?go=" + core::addingPercentEncoding(target, core::CharacterSet::alphanumeric())));
    show(screen);
    // No tap comes before this: the page's script moves away by itself, and that has to end in the
    // browser just as a tapped link does.
    ASSERT_TRUE(waitFor([&] { return screen->presentedViewController() != nullptr; }));
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(screen->presentedViewController());
    ASSERT_TRUE(navigation);
    auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->url(), target);
    EXPECT_EQ(screen->webView()->url().find("/web/page.html?go="), page("").size());
}

}
