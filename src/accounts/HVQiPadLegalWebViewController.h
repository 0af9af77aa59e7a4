#pragma once

#include "web/HVQWebViewController.h"

namespace ui {
class ActivityIndicatorView;
}

// The terms of service and the privacy policy in a modal browser with the
// masthead as its title, back, forward and refresh on the left, Close on
// the right and a spinner in the middle while a page loads.
class HVQiPadLegalWebViewController : public HVQWebViewController {
public:
    static std::shared_ptr<ui::NavigationController> modalWebViewNavigationControllerWithURL(std::string const& url);

    explicit HVQiPadLegalWebViewController(std::string url);
    std::string className() const override { return "HVQiPadLegalWebViewController"; }

    std::shared_ptr<ui::ActivityIndicatorView> const& activityIndicator();
    std::shared_ptr<ui::BarButtonItem> const& legalCloseButton() const { return m_closeButton; }

    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void setupToolbar();
    void setupToolbarTitleView();
    void setupLeftBarButtonItemsSpacing();
    void setupRightBarButtonItemsSpacing();
    void dismissiPadLegalWebViewController();
    bool shouldUpdateiPadNavigation() const override { return false; }
    void didStartProvisionalNavigation(web::WebView& webView) override;
    void didFinishNavigation(web::WebView& webView) override;
    void showSpinner(bool show);

private:
    std::shared_ptr<ui::ActivityIndicatorView> m_activityIndicator;
    std::shared_ptr<ui::BarButtonItem> m_closeButton;
};
