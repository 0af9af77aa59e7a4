#pragma once

#include "analytics/HVQScreenTaggableViewController.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

#include <memory>
#include <optional>
#include <string>

class HVQArticle;

namespace ui {
class BarButtonItem;
class NavigationController;
class PopoverController;
}

// The in-app browser: one web view whose navigation delegate decides each
// navigation (load in place, mail, another app after the reader confirms,
// the system browser for a new window), with back, forward, refresh and
// close controls, and share and (behind a feature flag) save.
class HVQWebViewController : public ui::ViewController,
                             public HVQTaggableScreen,
                             public web::NavigationDelegate,
                             public web::WebViewScrollDelegate,
                             public ui::AlertViewDelegate {
public:
    // Null for an empty URL or one the browser cannot open.
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(std::string const& url);
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(
        std::string const& url, std::string const& shareURL);
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(
        std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> articleToSave);
    // Presents the browser with the title when it can open the URL.
    static bool presentModalWebViewWithURL(
        std::string const& url, std::string const& title, ui::ViewController& fromViewController);
    // http and https pages.
    static bool canOpenURL(std::string const& url);
    // The web views of the browser, the interactives and the embeds: pages
    // laid out at the device's width, not zoomable, media played inline.
    static web::WebViewConfiguration nonscalingWebViewConfiguration();
    static constexpr std::string_view nonscalingUserScript
        = "var coreAppMeta = document.createElement('meta');     coreAppMeta.name = 'viewport';     "
          "coreAppMeta.content = 'width=device-width, initial-scale=1.0, maximum-scale=1.0, user-scalable=no';     "
          "var coreAppHead = document.getElementsByTagName('head')[0];    coreAppHead.appendChild(coreAppMeta);";
    // The app's own URL scheme, whose links load in place.
    static constexpr std::string_view appURLScheme = "com.hovaquin.mobile";

    HVQWebViewController(std::string url, std::string shareURL, std::shared_ptr<HVQArticle> articleToSave,
        std::optional<std::string> referringSource, bool shouldShowShareViewController);
    ~HVQWebViewController() override;

    std::string const& url() const { return m_url; }
    std::string const& shareURL() const { return m_shareURL; }
    std::shared_ptr<HVQArticle> const& articleToSave() const { return m_articleToSave; }
    std::optional<std::string> const& referringSource() const { return m_referringSource; }
    bool shouldShowShareViewController() const { return m_shouldShowShareViewController; }
    std::optional<std::string> const& overriddenTitle() const { return m_overriddenTitle; }
    void setOverriddenTitle(std::optional<std::string> title);
    std::string const& previousURL() const { return m_previousURL; }
    std::shared_ptr<web::WebView> const& webView() const { return m_webView; }
    bool isLoadingNewPage() const { return m_loadingNewPage; }
    bool hasLoadedURL() const { return m_hasLoadedURL; }
    bool isModal() const;
    bool isSaveable() const { return m_saveable; }
    bool isShareable() const { return m_shareable; }
    bool hasDisplayedInitialToolbar() const { return m_hasDisplayedInitialToolbar; }
    std::shared_ptr<ui::BarButtonItem> const& backButton() const { return m_backButton; }
    std::shared_ptr<ui::BarButtonItem> const& forwardButton() const { return m_forwardButton; }
    std::shared_ptr<ui::BarButtonItem> const& refreshButton() const { return m_refreshButton; }
    std::shared_ptr<ui::BarButtonItem> const& closeButton() const { return m_closeButton; }
    std::shared_ptr<ui::BarButtonItem> const& shareButton() const { return m_shareButton; }
    // The saved articles' item (HVQWebHooks), where saving is offered.
    std::shared_ptr<ui::BarButtonItem> const& savedForLaterButton() const { return m_savedForLaterButton; }
    std::shared_ptr<ui::PopoverController> const& sharePopoverController() const { return m_sharePopover; }

    void shareButtonTapped();
    void savedForLaterButtonTapped();
    std::string screenName() const override { return "Web View"; }
    void tagScreen() override;
    void logWebViewViewed();

    void close();
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidLayoutSubviews() override;
    virtual bool shouldUpdateiPadNavigation() const;
    bool shouldUpdateToolbarHidden() const;

    // web::NavigationDelegate
    void decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const&,
        std::function<void(web::NavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(web::WebView&) override;
    void didFinishNavigation(web::WebView&) override;
    void didFailNavigation(web::WebView&, core::Error const&) override;
    void didFailProvisionalNavigation(web::WebView&, core::Error const&) override;

    // web::WebViewScrollDelegate: on a phone the toolbar comes back at the
    // top of the page and goes when the reader scrolls down a long page.
    void webViewDidScroll(web::WebView&) override;

    // ui::AlertViewDelegate: the leave-the-app prompt.
    void clickedButtonAtIndex(ui::AlertView&, long index) override;

    void openURLFromSystemWithUserConfirmation(std::string const& url, bool byReader);
    void updateControls();

private:
    std::shared_ptr<HVQWebViewController> selfBrowser();
    void setupBarButtonItems();
    void failed(core::Error const& error);

    std::string m_url;
    std::string m_shareURL;
    std::shared_ptr<HVQArticle> m_articleToSave;
    std::optional<std::string> m_referringSource;
    bool m_shouldShowShareViewController;
    std::optional<std::string> m_overriddenTitle;
    std::string m_previousURL;
    std::shared_ptr<web::WebView> m_webView;
    bool m_startedFirstLoad = false;
    bool m_loadingNewPage = false;
    bool m_hasLoadedURL = false;
    // Shows of the network activity indicator not yet balanced.
    int m_activityShown = 0;
    bool m_saveable = false;
    bool m_shareable = true;
    bool m_hasDisplayedInitialToolbar = false;
    bool m_shareOnAppearing = false;
    double m_previousContentOffsetY = 0;
    std::optional<gfx::Color> m_priorNavBarColor;
    std::shared_ptr<ui::BarButtonItem> m_backButton, m_forwardButton, m_closeButton, m_refreshButton, m_shareButton;
    std::shared_ptr<ui::BarButtonItem> m_savedForLaterButton;
    std::shared_ptr<ui::PopoverController> m_sharePopover;
    std::shared_ptr<ui::AlertView> m_prompt;
    // Set once the reader declines to leave: the page's own later asks are
    // dropped, so a page that keeps navigating can't hold the prompt over the
    // browser's close button. The reader's own taps still ask.
    bool m_pageAsksDeclined = false;
};
