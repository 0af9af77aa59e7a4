/*
 * Checks the controller that makes and runs the web views embedded in an article: their widths and
 * requests, its decisions on links, the room kept for captions, and which video is playing. The
 * fixture gives every test one controller whose delegate records what it is told. Some tests hand
 * navigation actions and script messages straight to the controller and read the result at once,
 * while others load a page and wait for the request, frame or player state that follows.
 */
#include "WebTestSupport.h"

#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "web/HVQArticleEmbeddedInteractiveController.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Strings.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

// Keeps each report in the order it came, so a test can compare whole lists and see that nothing
// extra was sent.
struct RecordingHost : HVQArticleEmbeddedInteractiveDelegate {
    std::vector<double> heights;
    std::vector<std::string> urls;
    std::vector<double> elements;
    void articleEmbeddedInteractiveWebViewDidResizeHeightToHeight(web::WebView&, double height) override
    {
        heights.push_back(height);
    }
    void articleEmbeddedInteractiveWebViewDidTapURL(web::WebView&, core::URL const& url) override
    {
        urls.push_back(url.absoluteString());
    }
    void articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(web::WebView&, double y) override
    {
        elements.push_back(y);
    }
};

class EmbeddedContentTest : public webtest::WebScreenTest {
protected:
    void SetUp() override
    {
        webtest::WebScreenTest::SetUp();
        if (IsSkipped())
            return;
        // Set before the controller is made, so that the resources are there for it and its views
        // from the start. Tear-down undoes it for the tests that follow.
        core::Bundle::setResourcePathForTesting(HVQ_RESOURCES_DIR);
        controller = std::make_shared<HVQArticleEmbeddedInteractiveController>();
        hostDelegate = std::make_shared<RecordingHost>();
        controller->setDelegate(hostDelegate);
    }
    void TearDown() override
    {
        core::Bundle::resetForTesting();
        webtest::WebScreenTest::TearDown();
    }
    // Asks the controller about one navigation, by default a tapped link, and returns its answer.
    // The callback writes to a local variable, so the answer has to come before this method
    // returns. With no answer the expectation fails and Allow is returned.
    web::NavigationActionPolicy decide(
        web::WebView& view, std::string url, web::NavigationType type = web::NavigationType::LinkActivated)
    {
        std::optional<web::NavigationActionPolicy> policy;
        web::NavigationAction action;
        action.url = std::move(url);
        action.navigationType = type;
        controller->decidePolicyForNavigationAction(view, action, [&](auto p) { policy = p; });
        EXPECT_TRUE(policy) << "decided at once";
        return policy.value_or(web::NavigationActionPolicy::Allow);
    }
    std::shared_ptr<HVQArticleEmbeddedInteractiveController> controller;
    std::shared_ptr<RecordingHost> hostDelegate;
};

TEST_F(EmbeddedContentTest, InteractiveWidthsAndRequests)
{
    HVQArticleEmbeddedInteractive interactive;
    struct Case {
        double maximum, available, width;
    };
    // The view is 600 wide when the available width is above 600 and the maximum allows it, and
    // 300 otherwise. So 601 gives 600, exactly 600 gives 300, and a maximum of 500 gives 300 even
    // with 768 available.
    Case const cases[] = { { 1000, 601, 600 }, { 1000, 600, 300 }, { 500, 768, 300 }, { 1000, 700, 600 } };
    for (auto const& c : cases) {
        interactive.setMaximumWidth(c.maximum);
        EXPECT_EQ(HVQArticleEmbeddedInteractiveController::webViewWidthForArticleEmbeddedInteractive(
                      interactive, c.available),
            c.width)
            << c.maximum << " in " << c.available;
    }
    // The old query and the fragment are dropped, and the new query carries the width and the mark
    // of the app.
    EXPECT_EQ(HVQArticleEmbeddedInteractiveController::interactiveURLWithURL(
                  "http://127.0.0.1:9/g/chart.html?old=1#top", 300),
        "http://127.0.0.1:9/g/chart.html?viewportWidth=300&hvqapp=true");

    interactive.setMinimumWidth(320);
    interactive.setMaximumWidth(1000);
    interactive.setEmbeddedURL(page("/web/interactive.html"));
    // The minimum is compared with the available width, not with the view's own: 319 gives no
    // view, while 320 is enough and gives one that is 300 wide.
    EXPECT_FALSE(controller->sprinkleViewForArticleEmbeddedInteractive(interactive, 319));
    EXPECT_FALSE(controller->webContainerViewForArticleEmbeddedInteractive(interactive, 319));
    auto view = controller->sprinkleViewForArticleEmbeddedInteractive(interactive, 320);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->frame(), (gfx::Rect { 0, 0, 300, 250 }));
    EXPECT_FALSE(view->assetIsExternal());
    // The page is asked for as the app, with its identity header fields.
    std::map<std::string, std::string> fields;
    // Polls the backend's log until the page has been asked for, then copies that request's header
    // fields. Names are lowercased because their case carries no meaning in HTTP.
    ASSERT_TRUE(waitFor([&] {
        for (auto const& record : backend->requests()) {
            if (record.path != "/web/interactive.html")
                continue;
            for (auto const& [name, value] : record.headers)
                fields[core::lowercased(name)] = value;
            return true;
        }
        return false;
    }));
    // A field that was not sent reads as an empty string here, so its check fails.
    EXPECT_EQ(fields["hvq-app-type"], "1");
    EXPECT_EQ(fields["hvq-device-type"], "ipad");
    EXPECT_FALSE(fields["hvq-app-version"].empty());
    auto container = controller->webContainerViewForArticleEmbeddedInteractive(interactive, 375);
    ASSERT_TRUE(container);
    // The container takes the full available width and is 30 taller than the 250 of the web view.
    EXPECT_EQ(container->frame().height(), 280);
    EXPECT_EQ(container->frame().width(), 375);
}

TEST_F(EmbeddedContentTest, NavigationDecisions)
{
    auto view = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 300, 250 }, false);
    EXPECT_EQ(decide(*view, "hvqinteractive://resizedcontent?height=812", web::NavigationType::Other),
        web::NavigationActionPolicy::Cancel);
    // The frame takes the reported height itself, while the delegate is told 30 more: 812 becomes
    // 842. A report without a height counts as 0, so the delegate hears 30.
    EXPECT_EQ(view->frame().height(), 812);
    EXPECT_EQ(decide(*view, "hvqinteractive://resizedcontent"), web::NavigationActionPolicy::Cancel);
    EXPECT_EQ(view->frame().height(), 0);
    EXPECT_EQ(hostDelegate->heights, (std::vector<double> { 842, 30 }));

    EXPECT_EQ(decide(*view, "hvqinteractive://resizedcontentmore?height=5", web::NavigationType::Other),
        web::NavigationActionPolicy::Allow)
        << "only the exact address reports a size";
    // A load that is not a tapped link goes ahead in the view. The tapped links below are all
    // cancelled there.
    EXPECT_EQ(decide(*view, "http://127.0.0.1:9/first-load.html", web::NavigationType::Other),
        web::NavigationActionPolicy::Allow);
    EXPECT_EQ(decide(*view, "mailto:desk@hovaquin.example?subject=Hi"), web::NavigationActionPolicy::Cancel);
    EXPECT_EQ(decide(*view, "hvqinteractive://127.0.0.1:9/story.html"), web::NavigationActionPolicy::Cancel);
    // The app's own scheme is turned into http before the delegate hears of the link. The mail
    // link before it is not reported here.
    EXPECT_EQ(hostDelegate->urls, (std::vector<std::string> { "http://127.0.0.1:9/story.html" }));
    EXPECT_EQ(decide(*view, "http://127.0.0.1:9/g/chart.html?hvqapp=true"), web::NavigationActionPolicy::Cancel);
    EXPECT_EQ(hostDelegate->urls.size(), 1u) << "an in-page link is no link out";

    // Recipients are split at the comma, and the percent escapes of the subject are decoded.
    auto mail = HVQMailtoURL::parse(*core::URL::parse("mailto:a@x.example,b@x.example?subject=Hello%20there&body=Hi"));
    EXPECT_EQ(mail.recipients, (std::vector<std::string> { "a@x.example", "b@x.example" }));
    EXPECT_EQ(mail.subject, "Hello there");
    EXPECT_EQ(mail.body, "Hi");
}

TEST_F(EmbeddedContentTest, PlaceholderWebViewLayout)
{
    auto external = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 300, 250 }, true);
    ASSERT_TRUE(external->placeholderImageView()) << "external views start with the placeholder";
    // The media's height is 300 * 0.5625 * 1.24 = 209.25, rounded up to 210. The other 32 are
    // there even without any text.
    EXPECT_EQ(external->sizeThatFits({ 300, 0 }).height, 210 + 32) << "no caption or credit";
    external->setCreditText("Agency Photo");
    // The credit is shown in capitals, whatever the case of the text given.
    EXPECT_EQ(external->creditLabel()->attributedText().utf8(), "AGENCY PHOTO");
    external->setCaptionText("");
    EXPECT_EQ(external->captionLabel()->attributedText().length(), 0u) << "an empty text changes nothing";
    auto first = external->placeholderImageView();
    external->displayPlaceholderImage(nullptr, gfx::Color::black());
    EXPECT_EQ(external->placeholderImageView(), first) << "one placeholder view";
    external->removePlaceholderImage();
    EXPECT_FALSE(external->placeholderImageView());

    // The page keeps the media's height: the labels' room is left out of it.
    external->setCaptionText("A caption");
    auto const fitted = external->sizeThatFits({ 300, 0 });
    // The inset is worked out from the frame during layout, so the fitted frame is set and laid
    // out before it is read. The text's height is taken from the fitted size, as it depends on the
    // font.
    external->setFrame({ { 0, 0 }, fitted });
    external->layoutIfNeeded();
    EXPECT_EQ(external->contentInset(), (gfx::EdgeInsets { 0, 0, fitted.height - 210, 0 }));

    auto plain = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 120, 90 }, false);
    EXPECT_EQ(plain->contentInset(), gfx::EdgeInsets {});
    EXPECT_FALSE(plain->captionLabel());
    // A view that is not external keeps the size of its frame, whatever size it is offered.
    EXPECT_EQ(plain->sizeThatFits({ 500, 500 }), (gfx::Size { 120, 90 }));
}

TEST_F(EmbeddedContentTest, AnOutsideEmbedsPageStopsAboveItsCaption)
{
    auto external = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 375, 250 }, true);
    // Taken away so that the page itself is seen in the picture written below.
    external->removePlaceholderImage();
    external->setCaptionText("The harbour at dawn, from the ferry.");
    external->setCreditText("Video by the desk");
    external->setFrame({ { 0, 80 }, external->sizeThatFits({ 375, 0 }) });
    harness->window().addSubview(external);
    harness->runUntilIdle();
    // Counted before the load, so that the wait below ends on a frame that arrived after it.
    auto const frames = external->framesReceived();
    // The block is as tall as the page's viewport, so the picture shows where the page ends and
    // the caption begins.
    external->loadHTMLString("<html><body style='margin:0;background:#234'><div style='height:100vh;"
                             "background:linear-gradient(#468,#123)'></div></body></html>",
        page("/"));
    ASSERT_TRUE(waitFor([&] { return external->framesReceived() > frames && !external->isLoading(); }));
    // For a width of 375 the media is 261.5625 high, rounded up to 262. All the height below that
    // is left to the labels.
    EXPECT_EQ(external->contentInset().bottom, external->frame().height() - std::ceil(375 * 0.5625 * 1.24));
    ASSERT_TRUE(harness->writePNG("outside-embed-with-caption"));
}

TEST_F(EmbeddedContentTest, OneVideoPlaysAtATime)
{
    auto first = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 320, 180 }, true);
    auto second = controller->newPlaceholderImageWebViewWithFrame({ 0, 0, 320, 180 }, true);
    // Builds the message a video's page would post, with the given player state.
    auto state = [](long s) {
        return web::ScriptMessage { "callbackHandler", core::Value::dictionary({ { "PlayerState", core::Value(s) } }) };
    };
    controller->didReceiveScriptMessageFromWebView(state(1), first.get());
    EXPECT_EQ(controller->currentlyPlayingYouTubeWebView(), first);
    // A report of 1 or 3 makes its sender the current video, even while another one is current.
    controller->didReceiveScriptMessageFromWebView(state(3), second.get());
    EXPECT_EQ(controller->currentlyPlayingYouTubeWebView(), second);
    controller->didReceiveScriptMessageFromWebView(state(0), first.get());
    EXPECT_EQ(controller->currentlyPlayingYouTubeWebView(), second) << "an ended report from another page";
    // The state is that of the last report, whichever page sent it, so it is 0 although the
    // current video has not changed.
    EXPECT_EQ(controller->youTubePlayerState(), 0);
    // A message under another handler's name is ignored and leaves the state alone.
    controller->didReceiveScriptMessageFromWebView({ "other", core::Value() }, second.get());
    EXPECT_EQ(controller->youTubePlayerState(), 0);
    controller->automaticallyPauseCurrentlyPlayingYouTubeVideo();
    EXPECT_TRUE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());
    controller->resumeAutomaticallyPausedCurrentlyPlayingYouTubeVideo();
    EXPECT_FALSE(controller->isCurrentlyPlayingYouTubeWebViewAutomaticallyPaused());
    // The same kind of report that changes nothing from another page can clear the current video
    // when it comes from that video's own page.
    controller->didReceiveScriptMessageFromWebView(state(-1), second.get());
    EXPECT_FALSE(controller->currentlyPlayingYouTubeWebView());
}

TEST_F(EmbeddedContentTest, VideoPagePostsItsStates)
{
    HVQYouTubeVideoInteractive video("12345", "The caption", "Credit");
    auto view = controller->sprinkleViewForYouTubeVideoInteractive(video, 320);
    // A video's height is 9/16 of its width: 320 gives 180.
    EXPECT_EQ(view->frame().height(), 180);
    EXPECT_EQ(view->captionLabel()->attributedText().utf8(), "The caption");
    host->view()->addSubview(view);
    ASSERT_TRUE(waitFor([&] { return !view->isLoading() && view->framesReceived() > 0; }));
    std::optional<core::Result<core::Value>> played;
    // The script ends in a plain 1 so that its value does not depend on what playVideo() returns.
    // The test goes by the state the page posts, not by this result.
    view->evaluateJavaScript("playVideo(); 1", [&](core::Result<core::Value> r) { played = std::move(r); });
    ASSERT_TRUE(waitFor([&] { return controller->youTubePlayerState() == 1; }));
    // Pausing below names no view and acts on the current one, so this has to hold first.
    EXPECT_EQ(controller->currentlyPlayingYouTubeWebView(), view);
    controller->pauseCurrentlyPlayingYouTubeVideo();
    ASSERT_TRUE(waitFor([&] { return controller->youTubePlayerState() == 2; }));
}

}
