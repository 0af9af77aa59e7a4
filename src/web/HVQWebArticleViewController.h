#pragma once

#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

#include <memory>
#include <string>

class HVQArticle;
class HVQSection;

namespace ui {
class ActivityIndicatorView;
}

// An article shown as the publisher's web page: a white cover with a
// spinner until the article's own page has loaded, no sideways scrolling,
// the article marked read, and every link the reader follows sent away
// (web links to the in-app browser, others to the system).
class HVQWebArticleViewController : public ui::ViewController, public web::NavigationDelegate {
public:
    HVQWebArticleViewController(
        std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section, std::string url);

    std::shared_ptr<HVQArticle> const& article() const { return m_article; }
    std::shared_ptr<HVQArticle> const& representedObject() const { return m_article; }
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    std::string const& initialURL() const { return m_initialURL; }
    std::shared_ptr<web::WebView> const& webView() const { return m_webView; }
    // The loading cover; null once the page has loaded or failed.
    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicator() const { return m_activityIndicator; }

    bool isInitialResource(std::string const& url) const { return url == m_initialURL; }
    void handleLinkTappedWithURL(std::string const& url);
    void webViewFinishedLoading();

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;

    void decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const&,
        std::function<void(web::NavigationActionPolicy)> decisionHandler) override;
    void didCommitNavigation(web::WebView&) override { m_committedOnce = true; }
    void didFinishNavigation(web::WebView&) override;
    void didFailNavigation(web::WebView&, core::Error const&) override;
    void didFailProvisionalNavigation(web::WebView&, core::Error const&) override;

protected:
    // A failure of the page, before or after it committed.
    virtual void failedWithURL(std::string const& failingURL);

private:
    std::shared_ptr<HVQArticle> m_article;
    std::shared_ptr<HVQSection> m_section;
    std::string m_initialURL;
    std::shared_ptr<web::WebView> m_webView;
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicator;
    bool m_committedOnce = false;
};
