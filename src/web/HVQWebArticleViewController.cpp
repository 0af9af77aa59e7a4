#include "web/HVQWebArticleViewController.h"

#include "web/HVQWebViewController.h"

#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"

#include <algorithm>

HVQWebArticleViewController::HVQWebArticleViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section, std::string url)
    : m_article(std::move(article))
    , m_section(std::move(section))
    , m_initialURL(std::move(url))
{
    if (m_article)
        setTitle(m_article->headline());
}

void HVQWebArticleViewController::loadView()
{
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 1024, 768 });
    root->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    setView(root);
}

void HVQWebArticleViewController::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(gfx::Color::whiteColor());
    m_webView = core::make<web::WebView>(root->bounds());
    m_webView->setBackgroundColor(root->backgroundColor());
    m_webView->setAutoresizingMask(root->autoresizingMask());
    m_webView->setNavigationDelegate(std::dynamic_pointer_cast<HVQWebArticleViewController>(shared_from_this()));
    root->addSubview(m_webView);
    // An opaque white cover with the spinner in its middle, over the page.
    m_activityIndicator = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    m_activityIndicator->setHidesWhenStopped(false);
    m_activityIndicator->setAutoresizingMask(root->autoresizingMask());
    m_activityIndicator->setFrame(root->bounds());
    m_activityIndicator->setBackgroundColor(root->backgroundColor());
    m_webView->addSubview(m_activityIndicator);
    m_webView->loadURL(m_initialURL);
}

void HVQWebArticleViewController::viewDidLayoutSubviews()
{
    // Below the bars; the page's width is the view's, so it never scrolls
    // sideways (the engine lays the page out at the view's width).
    double top = topLayoutGuideLength();
    gfx::Rect frame { 0, top, view()->bounds().size.width, std::max(0.0, view()->bounds().size.height - top) };
    if (m_webView && m_webView->frame() != frame)
        m_webView->setFrame(frame);
    if (m_activityIndicator && m_webView)
        m_activityIndicator->setFrame(m_webView->bounds());
}

void HVQWebArticleViewController::decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const& action,
    std::function<void(web::NavigationActionPolicy)> decisionHandler)
{
    if (isInitialResource(action.url)) {
        if (m_activityIndicator)
            m_activityIndicator->startAnimating();
        decisionHandler(web::NavigationActionPolicy::Allow);
        return;
    }
    if (action.navigationType == web::NavigationType::LinkActivated) {
        handleLinkTappedWithURL(action.url);
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    // A page's own script navigating its main frame away from a page it
    // shows (what the engine gives in place of "has a referrer"); redirects and
    // sub-frames load in place.
    bool fromThePage = !action.sourceURL.empty() && !action.redirect;
    if (action.navigationType == web::NavigationType::Other && fromThePage && action.targetFrame
        && action.targetFrame->mainFrame) {
        handleLinkTappedWithURL(action.url);
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    decisionHandler(web::NavigationActionPolicy::Allow);
}

void HVQWebArticleViewController::handleLinkTappedWithURL(std::string const& url)
{
    auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    if (scheme == "http" || scheme == "https") {
        if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url))
            presentViewController(browser, true);
        return;
    }
    auto& application = ui::Application::shared();
    if (application.canOpenURL(url))
        application.openURL(url);
}

void HVQWebArticleViewController::webViewFinishedLoading()
{
    if (m_activityIndicator) {
        m_activityIndicator->stopAnimating();
        m_activityIndicator->removeFromSuperview();
        m_activityIndicator = nullptr;
    }
}

void HVQWebArticleViewController::didFinishNavigation(web::WebView& webView)
{
    if (m_article)
        m_article->setRead(true);
    (void)webView;
    webViewFinishedLoading();
}

void HVQWebArticleViewController::failedWithURL(std::string const& failingURL)
{
    if (isInitialResource(failingURL))
        webViewFinishedLoading();
}

namespace {

std::string failingURLOf(core::Error const& error)
{
    auto const* url = error.userInfo()["NSErrorFailingURLStringKey"].asString();
    return url ? std::string(*url) : std::string();
}

}

void HVQWebArticleViewController::didFailNavigation(web::WebView&, core::Error const& error)
{
    failedWithURL(failingURLOf(error));
}

// The page never committed (unreachable host, offline, TLS): the same as a
// later failure, so the cover never stays over an empty page.
void HVQWebArticleViewController::didFailProvisionalNavigation(web::WebView&, core::Error const& error)
{
    // Before anything committed, the navigation that failed is the
    // article's own, wherever its redirects had led.
    failedWithURL(m_committedOnce ? failingURLOf(error) : m_initialURL);
}
