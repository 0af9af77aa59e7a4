/*
 * Builds the web views for a publisher's interactives, tweets and YouTube videos embedded in an
 * article, and handles what their pages do afterwards. Each view is made by one shared factory
 * method that sets this controller as its navigation delegate, so page loads, height reports and
 * link taps all arrive in decidePolicyForNavigationAction(), which passes the outcome to
 * m_delegate. Views marked external also get a script handler, whose player reports decide which
 * view is m_playing. The pause and resume methods act on that one view. The controller must be
 * owned by a shared_ptr, since it hands itself out through weak_from_this().
 */
#include "web/HVQArticleEmbeddedInteractiveController.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQURLParameterHandling.h"
#include "network/HVQURLRequestAdditions.h"
#include "web/HVQPlaceHolderImageWebView.h"
#include "web/HVQTwitterTweetFetcher.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/core/PercentEncoding.h"

#include <cmath>
#include <fmt/format.h>

namespace {

// Forwards a view's script messages to the controller with the sender.
class SenderHandler : public web::ScriptMessageHandler {
public:
    // Both pointers are weak because the controller keeps its handlers in m_senderHandlers: a
    // strong pointer back would make controller and handler keep each other alive, and the view
    // with them.
    SenderHandler(std::weak_ptr<HVQArticleEmbeddedInteractiveController> controller,
        std::weak_ptr<HVQPlaceHolderImageWebView> view)
        : m_controller(std::move(controller))
        , m_view(std::move(view))
    {
    }
    void didReceiveScriptMessage(web::ScriptMessage const& message) override
    {
        // Locking both first keeps them alive for the whole call. A message that arrives after
        // either is gone is dropped.
        auto controller = m_controller.lock();
        auto view = m_view.lock();
        if (controller && view)
            controller->didReceiveScriptMessageFromWebView(message, view.get());
    }

private:
    std::weak_ptr<HVQArticleEmbeddedInteractiveController> m_controller;
    std::weak_ptr<HVQPlaceHolderImageWebView> m_view;
};

// Text that can't be decoded is returned as it came, so a badly escaped recipient is still kept.
std::string decoded(std::string_view text) { return core::removingPercentEncoding(text).value_or(std::string(text)); }

// The search resumes behind the inserted value, so a value that contains the token is not expanded
// again: replacing "A" with "AA" in "xA" gives "xAA" and stops. The token must not be empty, as an
// empty one matches everywhere and the loop would not end.
void replaceAll(std::string& text, std::string_view token, std::string_view value)
{
    for (auto at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

}

// Collects recipients from the part before the question mark first, then from the "to" parameter,
// and never fails: whatever is absent leaves its field at the default. For
// "mailto:a,b?to=c&subject=Hi" the recipients are a, b and c and the subject is Hi.
HVQMailtoURL HVQMailtoURL::parse(core::URL const& url)
{
    HVQMailtoURL mail;
    auto addRecipients = [&](std::string_view list) {
        std::size_t start = 0;
        // The bound is inclusive so that an empty list or a trailing comma gets one last pass,
        // with an empty part that is then skipped; "a,,b" gives a and b. Splitting comes before
        // decoding, so an escaped comma (%2C) stays inside its recipient.
        while (start <= list.size()) {
            auto end = list.find(',', start);
            auto part = decoded(list.substr(start, end == std::string_view::npos ? list.npos : end - start));
            if (!part.empty())
                mail.recipients.push_back(part);
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    };
    std::string const& whole = url.absoluteString();
    auto const colon = whole.find(':');
    std::string_view rest = colon == std::string::npos ? std::string_view() : std::string_view(whole).substr(colon + 1);
    auto const question = rest.find('?');
    // Without a question mark the length is npos, and substr then takes the whole rest.
    addRecipients(rest.substr(0, question));
    if (question != std::string_view::npos) {
        auto const parameters = parametersDictionary(url);
        if (auto const* to = parameters["to"].asString())
            addRecipients(std::string_view(*to));
        if (auto const* subject = parameters["subject"].asString())
            mail.subject = std::string(*subject);
        if (auto const* body = parameters["body"].asString())
            mail.body = std::string(*body);
    }
    return mail;
}

// Gives one of two widths. The smaller of the view's width and the interactive's maximum must
// exceed 600 to get 600: a view of 768 with a maximum of 900 gives 600, but with a maximum of
// exactly 600 it gives 300.
double HVQArticleEmbeddedInteractiveController::webViewWidthForArticleEmbeddedInteractive(
    HVQArticleEmbeddedInteractive const& interactive, double viewWidth)
{
    double const width = std::min(viewWidth, interactive.maximumWidth());
    return width > 600 ? 600 : 300;
}

std::string HVQArticleEmbeddedInteractiveController::interactiveURLWithURL(std::string const& url, double viewportWidth)
{
    auto const query = fmt::format("?viewportWidth={}&hvqapp=true", static_cast<long>(viewportWidth));
    auto base = core::URL::parse(url);
    if (!base)
        return {};
    // A reference made of a query alone keeps the base's path but replaces its query and drops its
    // fragment, so "page?x=1#top" at width 300 becomes "page?viewportWidth=300&hvqapp=true".
    // Parameters already in the URL are lost.
    auto resolved = core::URL::parse(query, *base);
    return resolved ? resolved->absoluteString() : std::string();
}

std::shared_ptr<HVQPlaceHolderImageWebView>
HVQArticleEmbeddedInteractiveController::newPlaceholderImageWebViewWithFrame(gfx::Rect frame, bool isExternal)
{
    web::WebViewConfiguration configuration;
    if (isExternal)
        configuration.allowsInlineMediaPlayback = true;
    auto view = core::make<HVQPlaceHolderImageWebView>(frame, configuration, isExternal);
    if (isExternal) {
        // The handler needs the finished view, as it stores a weak pointer to it. This is how a
        // report later reaches the controller with its sender; the plain didReceiveScriptMessage()
        // has none.
        auto handler = std::make_shared<SenderHandler>(weak_from_this(), view);
        m_senderHandlers.push_back(handler);
        view->configuration().userContentController->addScriptMessageHandler(handler, std::string(scriptHandlerName));
    }
    view->setBackgroundColor(gfx::Color::whiteColor());
    view->setNavigationDelegate(weak_from_this());
    return view;
}

std::shared_ptr<HVQPlaceHolderImageWebView>
HVQArticleEmbeddedInteractiveController::sprinkleViewForArticleEmbeddedInteractive(
    HVQArticleEmbeddedInteractive const& interactive, double viewWidth)
{
    // A view narrower than the interactive's minimum gets nothing, so callers must expect null.
    if (viewWidth < interactive.minimumWidth())
        return nullptr;
    double const width = webViewWidthForArticleEmbeddedInteractive(interactive, viewWidth);
    // The height of 250 is only a start; the page's own height report changes the frame later.
    auto view = newPlaceholderImageWebViewWithFrame({ 0, 0, width, 250 }, false);
    auto url = interactiveURLWithURL(interactive.embeddedURL(), width);
    // The publisher's pages are asked for as the app, like its other requests.
    if (!url.empty())
        view->loadURL(url, HVQAppIdentityHeaders().fields());
    return view;
}

std::shared_ptr<HVQWebViewContainerView>
HVQArticleEmbeddedInteractiveController::webContainerViewForArticleEmbeddedInteractive(
    HVQArticleEmbeddedInteractive const& interactive, double viewWidth)
{
    auto webView = sprinkleViewForArticleEmbeddedInteractive(interactive, viewWidth);
    if (!webView)
        return nullptr;
    auto container = core::make<HVQWebViewContainerView>(webView);
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto frame = container->frame();
    // The container spans the full width on offer, while the web view inside was made 300 or 600
    // wide.
    frame.size.width = viewWidth;
    container->setFrame(frame);
    return container;
}

std::shared_ptr<HVQPlaceHolderImageWebView>
HVQArticleEmbeddedInteractiveController::sprinkleViewForTwitterTweetInteractive(HVQTwitterTweetInteractive const* tweet)
{
    if (!tweet)
        return nullptr;
    auto view = newPlaceholderImageWebViewWithFrame({ 0, 0, 300, 250 }, true);
    HVQTwitterTweetFetcher fetcher(HVQNetworkClient::sharedClient());
    // The view is returned before the tweet arrives. The callback holds it strongly, so it lives
    // until the answer is dealt with, even if the caller drops it. Without HTML the view simply
    // stays empty.
    fetcher.fetchTweetWithID(
        tweet->postingID(), true, [view](std::optional<std::string> html, std::optional<core::Error>) {
            if (!html || html->empty())
                return;
            // Views belong to the main thread, so the load is moved there whatever thread the
            // answer came on.
            core::DispatchQueue::main().async(
                [view, html = std::move(*html)] { view->loadHTMLString(html, HVQTwitterTweetFetcher::baseURL()); });
        });
    return view;
}

// Fills in the bundled page template. An empty string means that the template was missing or
// unreadable; the caller then skips the load and leaves the placeholder showing.
std::string HVQArticleEmbeddedInteractiveController::getHTMLForYouTubeInteractive(
    HVQYouTubeVideoInteractive const& video)
{
    auto path = core::Bundle::main().pathForResource("HVQYouTube_iFrame", "html");
    if (!path)
        return {};
    auto read = core::FileManager::defaultManager().contentsAtPath(*path);
    if (!read.ok())
        return {};
    std::string page = read.value();
    replaceAll(page, "REPLACE-WITH-VIDEO-ID", video.postingID());
    replaceAll(page, "REPLACE-WITH-iOS-VERSION-SPECIFIC-POSITIONING", "fixed");
    replaceAll(page, "REPLACE-WITH-iOS-VERSION-SPECIFIC-HEIGHT", "100%");
    return page;
}

std::shared_ptr<HVQPlaceHolderImageWebView>
HVQArticleEmbeddedInteractiveController::sprinkleViewForYouTubeVideoInteractive(
    HVQYouTubeVideoInteractive const& video, double viewWidth)
{
    // 0.5625 is 9/16, so a width of 320 gives 180, and 375 gives 210.94, rounded to 211.
    double const height = std::round(viewWidth * 0.5625);
    auto view = newPlaceholderImageWebViewWithFrame({ 0, 0, viewWidth, height }, true);
    view->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view->displayPlaceholderImage(HVQNamedImages::multimediaLogoImage(), hvqcolor::gray246Color());
    auto page = getHTMLForYouTubeInteractive(video);
    if (!page.empty())
        view->loadHTMLString(page, {});
    view->setCaptionText(video.caption());
    view->setCreditText(video.credit());
    return view;
}

// Does nothing when no view is m_playing. The script's result is ignored, so a page without such a
// function causes no error here.
void HVQArticleEmbeddedInteractiveController::evaluate(std::string const& script)
{
    if (m_playing)
        m_playing->evaluateJavaScript(script, [](core::Result<core::Value>) {});
}

void HVQArticleEmbeddedInteractiveController::pauseCurrentlyPlayingYouTubeVideo() { evaluate("pauseVideo();"); }
void HVQArticleEmbeddedInteractiveController::resumeCurrentlyPlayingYouTubeVideo() { evaluate("playVideo();"); }

// Sets the flag even when nothing is playing; its resuming counterpart clears it again.
void HVQArticleEmbeddedInteractiveController::automaticallyPauseCurrentlyPlayingYouTubeVideo()
{
    m_autoPaused = true;
    pauseCurrentlyPlayingYouTubeVideo();
}

void HVQArticleEmbeddedInteractiveController::resumeAutomaticallyPausedCurrentlyPlayingYouTubeVideo()
{
    m_autoPaused = false;
    resumeCurrentlyPlayingYouTubeVideo();
}

// Decides in a fixed order: height report, navigation that isn't a link tap, in-app link, mail
// link, any other link. Each path calls decisionHandler exactly once, and a tapped link is
// cancelled in all cases, so the embedded page is not replaced by its target.
void HVQArticleEmbeddedInteractiveController::decidePolicyForNavigationAction(web::WebView& webView,
    web::NavigationAction const& action, std::function<void(web::NavigationActionPolicy)> decisionHandler)
{
    auto* placeholder = dynamic_cast<HVQPlaceHolderImageWebView*>(&webView);
    if (placeholder)
        placeholder->removePlaceholderImage();
    auto const url = core::URL::parse(action.url);
    auto const beforeQuery = action.url.substr(0, action.url.find('?'));
    auto delegate = m_delegate.lock();
    core::Dictionary parameters = url ? parametersDictionary(*url) : core::Dictionary();

    // The page reports its height by navigating to a fixed URL with a "height" parameter. This
    // test must precede the link test, which would allow the report as an ordinary load and
    // replace the page.
    if (beforeQuery == resizeReportURL) {
        double height = 0;
        if (auto const* text = parameters["height"].asString()) {
            char* end = nullptr;
            std::string value(*text);
            // strtod() stops at the first character it can't use, so "420px" gives 420. Text
            // without a number, or an infinite one, leaves the height at 0.
            double parsed = std::strtod(value.c_str(), &end);
            if (end != value.c_str() && std::isfinite(parsed))
                height = parsed;
        }
        auto frame = webView.frame();
        frame.size.height = height;
        webView.setFrame(frame);
        if (delegate)
            delegate->articleEmbeddedInteractiveWebViewDidResizeHeightToHeight(
                webView, HVQWebViewContainerView::heightForViewWithSize(frame.size));
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    // Loads started by this controller or by the page itself pass here; only the reader's taps go
    // on.
    if (action.navigationType != web::NavigationType::LinkActivated) {
        decisionHandler(web::NavigationActionPolicy::Allow);
        return;
    }
    auto const* app = parameters["hvqapp"].asString();
    // The comparison is exact, so "TRUE" doesn't count as set.
    if (app && (*app == "true" || *app == "YES" || *app == "yes" || *app == "1")) {
        auto const hash = action.url.find('#');
        if (hash != std::string::npos) {
            auto const element = action.url.substr(hash + 1);
            // The script answers later, when the view or the delegate may be gone, so the callback
            // holds both weakly.
            std::weak_ptr<HVQArticleEmbeddedInteractiveDelegate> weakDelegate = m_delegate;
            std::weak_ptr<web::WebView> weakView = std::static_pointer_cast<web::WebView>(webView.shared_from_this());
            webView.evaluateJavaScript(
                fmt::format("document.getElementById('{}').getBoundingClientRect().top", element),
                [weakDelegate, weakView](core::Result<core::Value> result) {
                    auto target = weakDelegate.lock();
                    auto view = weakView.lock();
                    if (!result.ok() || !target || !view || !result.value().isNumber())
                        return;
                    double const top = result.value().doubleValue();
                    // The position is relative to the visible area, so 0 means that the element is
                    // already at the top. A missing element makes the script fail, and the test
                    // above drops that result.
                    if (top != 0)
                        target->articleEmbeddedInteractiveWebViewWillScrollToElementAtYOrigin(*view, top);
                });
        }
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    if (url && url->scheme() == "mailto") {
        if (delegate && delegate->respondsToDidTapMailTo()) {
            auto mail = HVQMailtoURL::parse(*url);
            delegate->articleEmbeddedInteractiveWebViewDidTapMailToRecipients(
                webView, mail.recipients, mail.subject, mail.body);
        }
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    if (url && !action.url.empty()) {
        std::string target = action.url;
        if (url->scheme() == "hvqinteractive")
            target = "http" + target.substr(target.find(':'));
        if (auto tapped = core::URL::parse(target); tapped && delegate)
            delegate->articleEmbeddedInteractiveWebViewDidTapURL(webView, *tapped);
    }
    decisionHandler(web::NavigationActionPolicy::Cancel);
}

void HVQArticleEmbeddedInteractiveController::didStartProvisionalNavigation(web::WebView&)
{
    HVQNetworkActivityIndicator::show();
}

void HVQArticleEmbeddedInteractiveController::didFinishNavigation(web::WebView&)
{
    HVQNetworkActivityIndicator::hide();
}

void HVQArticleEmbeddedInteractiveController::didFailNavigation(web::WebView& webView, core::Error const&)
{
    HVQNetworkActivityIndicator::hide();
    // The placeholder was taken away when the navigation was decided, so a failed load has to put
    // it back.
    if (auto* placeholder = dynamic_cast<HVQPlaceHolderImageWebView*>(&webView))
        placeholder->displayPlaceholderImage(HVQNamedImages::multimediaLogoImage(), hvqcolor::gray246Color());
}

void HVQArticleEmbeddedInteractiveController::didReceiveScriptMessage(web::ScriptMessage const& message)
{
    // With no sender, a report can update m_playerState and pause the current view, but can't make
    // a view m_playing or clear it.
    didReceiveScriptMessageFromWebView(message, nullptr);
}

void HVQArticleEmbeddedInteractiveController::didReceiveScriptMessageFromWebView(
    web::ScriptMessage const& message, HVQPlaceHolderImageWebView* sender)
{
    if (message.name != scriptHandlerName || !message.body.isDictionary())
        return;
    auto const& state = message.body["PlayerState"];
    if (!state.isNumber())
        return;
    long const s = static_cast<long>(state.integerValue());
    // Holds the latest report from any view, not just from m_playing.
    m_playerState = s;
    if (s == -1 || s == 0) {
        // Only the current view may clear m_playing. If B has taken over from A, a late 0 from A
        // must not make the controller forget B.
        if (m_playing && m_playing.get() == sender)
            m_playing = nullptr;
    } else if (s == 1 || s == 3) {
        // Keeps one video playing at a time: when B reports 1 while A is m_playing, A is told to
        // pause and B takes its place. A repeated report from the same view pauses nothing.
        if (m_playing && m_playing.get() != sender)
            m_playing->evaluateJavaScript("pauseVideo();", [](core::Result<core::Value>) {});
        // m_playing shares ownership, so the view stays alive while it is the current one.
        if (sender)
            m_playing = std::static_pointer_cast<HVQPlaceHolderImageWebView>(sender->shared_from_this());
    }
}
