// The demo backend's whole pages, as the app's web screens show them: a
// story's page at its address, a front interactive at the tablet's size,
// a live blog that takes new posts, the markets page behind the banner and
// the site's pages the About screen links to.
#include "web/HVQInteractiveView.h"
#include "web/HVQWebViewController.h"

#include "web/WebTestSupport.h"

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "model/HVQInteractive.h"

#include "platform/core/UserDefaults.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"

using webtest::WebScreenTest;

namespace {

struct BannerDelegate : HVQMarketsReusableBannerViewDelegate {
    std::shared_ptr<ui::ViewController> host;
    // As the front opens it: the in-app browser, as a sheet.
    void marketsBannerViewShouldOpenURL(HVQMarketsReusableBannerView&, std::string const& url) override
    {
        if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url))
            host->presentViewController(browser, false);
    }
};

struct NoFullscreen : HVQInteractiveViewDelegate {
    std::vector<std::string> asked;
    void presentFullscreenInteractiveWithURL(std::string const& url, std::string const&) override
    {
        asked.push_back(url);
    }
};

class DemoPagesTest : public WebScreenTest {
protected:
    void SetUp() override
    {
        WebScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The app's development setting: the demo stands for the site.
        HVQRouter::setCustomFeedURLWithType(408);
        core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(backend->baseURL()));
    }
    void TearDown() override
    {
        core::UserDefaults::standard().remove(HVQDefaultsFeedEditableBaseURLKey);
        WebScreenTest::TearDown();
    }

    std::shared_ptr<HVQWebViewController> browse(std::string const& url)
    {
        auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(url);
        if (!navigation)
            return nullptr;
        host->presentViewController(navigation, false);
        harness->runUntilIdle();
        auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
        if (!browser || !waitFor([&] { return browser->hasLoadedURL() && !browser->isLoadingNewPage(); }))
            return nullptr;
        return browser;
    }

    core::Value evaluate(web::WebView& view, std::string const& script)
    {
        std::optional<core::Result<core::Value>> result;
        view.evaluateJavaScript(script, [&](core::Result<core::Value> r) { result = std::move(r); });
        if (!waitFor([&] { return result.has_value(); }) || !*result)
            return {};
        return result->value();
    }

    // Waits until the page's pictures have arrived and been decoded.
    bool picturesLoaded(web::WebView& view, int atLeast)
    {
        return waitFor([&] {
            auto count = evaluate(view,
                "Array.from(document.images).filter(function(i){return i.complete && i.naturalWidth > 0;}).length");
            return count.integerValue() >= atLeast;
        });
    }

    // A story of the generated paper with the given kind, and its document.
    core::Value story(std::string_view type, bool live = false)
    {
        for (auto const& [id, asset] : backend->content()->assets) {
            if (asset["data_type"].stringView() != type || !asset["url"].asString())
                continue;
            if (live != asset["blogpost"]["live_blog_flag"].boolValue())
                continue;
            return asset;
        }
        return {};
    }
};

TEST_F(DemoPagesTest, AStorysAddressShowsItsWholeStoryWithItsPictures)
{
    auto article = story("article");
    ASSERT_TRUE(article.isDictionary());
    auto browser = browse(std::string(article["url"].stringView()));
    ASSERT_TRUE(browser);
    EXPECT_EQ(evaluate(*browser->webView(), "document.getElementById('headline').textContent").stringView(),
        article["headline"].stringView());
    // Every paragraph of the story's text, not a line standing for it.
    EXPECT_GE(evaluate(*browser->webView(), "document.querySelectorAll('main p').length").integerValue(), 9);
    auto byline = evaluate(*browser->webView(), "document.querySelector('.byline').textContent");
    EXPECT_EQ(byline.stringView(), article["byline"].stringView());
    // The lead picture and those of the story's text.
    EXPECT_TRUE(picturesLoaded(*browser->webView(), 2));
    ASSERT_TRUE(waitFor([&] { return browser->webView()->framesReceived() > 0; }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("demo-story-page"));
}

TEST_F(DemoPagesTest, AFrontInteractiveFillsTheTabletSlotAndTalksToTheApp)
{
    auto asset = story("interactivegraphics");
    ASSERT_TRUE(asset.isDictionary());
    auto interactive = std::make_shared<HVQInteractive>();
    // The front loads the address its feed gives for the device.
    interactive->setUrl(std::string(asset["interactivegraphics"]["mobile"]["url"].stringView()));
    interactive->setTitle(std::string(asset["headline"].stringView()));
    auto delegate = std::make_shared<NoFullscreen>();
    auto view = core::make<HVQInteractiveView>(gfx::Rect { 12, 80, 1000, 420 });
    view->setDelegate(delegate);
    harness->window().addSubview(view);
    view->setInteractive(interactive);
    ASSERT_TRUE(waitFor([&] { return !view->isLoadingActivityIndicatorShown(); }));
    // It reads the device the app told it of, and lays itself out across the slot.
    ASSERT_TRUE(waitFor([&] {
        return evaluate(*view->webView(), "document.getElementById('device').textContent").stringView()
            == "Shown on newsipad";
    }));
    EXPECT_GE(
        evaluate(*view->webView(), "document.getElementById('chart').getBoundingClientRect().width").doubleValue(),
        900);
    ASSERT_TRUE(waitFor([&] { return view->webView()->framesReceived() > 0; }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("demo-interactive"));
    // Its full-screen button goes through the bridge.
    ASSERT_TRUE(tapElement(*view->webView(), "fullscreen"));
    ASSERT_TRUE(waitFor([&] { return !delegate->asked.empty(); }));
    EXPECT_EQ(delegate->asked.front(), page("/web/page.html?n=1&transition=fade"));
}

TEST_F(DemoPagesTest, ALiveBlogTakesNewPostsWhileItIsOpen)
{
    auto blog = story("blogpost", true);
    ASSERT_TRUE(blog.isDictionary());
    // Its live address, with posts every fifth of a second instead of ten seconds.
    auto browser = browse(std::string(blog["url"].stringView()) + "?showHeadline=1&every=0.2");
    ASSERT_TRUE(browser);
    ASSERT_TRUE(waitFor([&] { return evaluate(*browser->webView(), "count").integerValue() >= 3; }));
    EXPECT_GE(evaluate(*browser->webView(), "document.querySelectorAll('#posts .post').length").integerValue(), 3);
    // The newest post stands first.
    auto firstPost = evaluate(*browser->webView(), "document.querySelector('#posts .post').id");
    std::string first(firstPost.stringView());
    auto count = evaluate(*browser->webView(), "count").integerValue();
    EXPECT_TRUE(first == "post-" + std::to_string(count) || first == "post-" + std::to_string(count - 1));
}

TEST_F(DemoPagesTest, ATapOnTheMarketsBannerOpensTheMarketsPage)
{
    auto banner = core::make<HVQMarketsReusableBannerView>(gfx::Rect { 0, 64, 1024, 90 });
    auto delegate = std::make_shared<BannerDelegate>();
    delegate->host = host;
    banner->setDelegate(delegate);
    host->view()->addSubview(banner);
    harness->runUntilIdle();
    ASSERT_TRUE(harness->touches().tap({ 300, 100 }));
    harness->finishTouches();
    auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(host->presentedViewController());
    ASSERT_TRUE(navigation);
    auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(waitFor([&] { return browser->hasLoadedURL() && !browser->isLoadingNewPage(); }));
    EXPECT_EQ(browser->webView()->url(), page("/business/markets"));
    EXPECT_EQ(evaluate(*browser->webView(), "document.getElementById('title').textContent").stringView(), "Markets");
    // Every index of the feed, each with its day's chart.
    EXPECT_EQ(evaluate(*browser->webView(), "document.querySelectorAll('tr').length").integerValue(), 6);
    EXPECT_TRUE(picturesLoaded(*browser->webView(), 6));
    ASSERT_TRUE(waitFor([&] { return browser->webView()->framesReceived() > 0; }));
    harness->runUntilIdle();
    ASSERT_TRUE(harness->writePNG("demo-markets-page"));
}

TEST_F(DemoPagesTest, ThePagesTheAboutScreenNamesAreTheDemosUnderTheDevelopmentSetting)
{
    auto masthead = HVQRouter::publisherWebURLString(HVQRouter::endpoint("webPages", "masthead"));
    EXPECT_EQ(masthead, page("/interactive/masthead"));
    auto browser = browse(masthead);
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->title(), "The Masthead");
    host->dismissViewController(false);
    harness->runUntilIdle();
    auto careers = browse(HVQRouter::publisherWebURLString(HVQRouter::endpoint("webPages", "careers")));
    ASSERT_TRUE(careers);
    EXPECT_EQ(careers->title(), "Careers");
}

}
