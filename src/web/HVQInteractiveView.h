#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"
#include "platform/web/WebView.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQInteractive;

namespace ui {
class ActivityIndicatorView;
}

inline constexpr std::string_view HVQRefreshSectionFrontNotification = "HVQRefreshSectionFrontNotification";

class HVQInteractiveViewDelegate {
public:
    virtual ~HVQInteractiveViewDelegate() = default;
    virtual void presentFullscreenInteractiveWithURL(std::string const& url, std::string const& transitionStyle) = 0;
};

// A front interactive's page in a web view, with its bridge to the app:
// "hvqinteractive://" links open a page full screen or switch the section,
// deep and external links go to the system, and each page of the
// interactive's own site gets "HVQAppData" describing the device.
class HVQInteractiveView : public ui::View, public web::NavigationDelegate {
public:
    static constexpr std::string_view interactiveScheme = "hvqinteractive";
    static constexpr unsigned maximumLoadFailures = 10;

    explicit HVQInteractiveView(gfx::Rect frame);
    ~HVQInteractiveView() override;
    void didInit();

    // The push device id for "HVQAppData" ("none" without one); the push
    // alerts install it.
    static void setDeviceTokenProvider(std::function<std::optional<std::string>()> provider);

    std::shared_ptr<web::WebView> const& webView();
    std::shared_ptr<HVQInteractive> const& interactive() const { return m_interactive; }
    void setInteractive(std::shared_ptr<HVQInteractive> interactive);
    std::weak_ptr<HVQInteractiveViewDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQInteractiveViewDelegate> delegate) { m_delegate = std::move(delegate); }
    unsigned loadFailures() const { return m_loadFailures; }
    gfx::EdgeInsets contentInset() const { return m_contentInset; }
    std::shared_ptr<ui::ActivityIndicatorView> const& loadingActivityIndicator() const { return m_indicator; }
    bool isLoadingActivityIndicatorShown() const;

    void refreshInteractive();
    void fetchInteractive();
    void clearLoadedInteractive();
    // A bridge command: switch the section or open a page full screen.
    void handleInteractiveRequest(std::string const& url);
    // The "transition" query parameter of a URL, empty when it has none.
    static std::string transitionStyleOfURL(std::string const& url);
    // The text that sets "HVQAppData" in a page.
    static std::string deviceScript();

    void setFrame(gfx::Rect frame) override;

    void decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const&,
        std::function<void(web::NavigationActionPolicy)> decisionHandler) override;
    void didStartProvisionalNavigation(web::WebView&) override;
    void didFinishNavigation(web::WebView&) override;
    void didFailNavigation(web::WebView&, core::Error const&) override;
    void didFailProvisionalNavigation(web::WebView&, core::Error const&) override;

private:
    bool isOwnPage(std::string const& url) const;
    void layoutForInteractive();
    void displayActivityIndicator();
    void removeActivityIndicator();
    void failed();

    std::shared_ptr<web::WebView> m_webView;
    std::shared_ptr<HVQInteractive> m_interactive;
    std::weak_ptr<HVQInteractiveViewDelegate> m_delegate;
    unsigned m_loadFailures = 0;
    bool m_loading = false;
    gfx::EdgeInsets m_contentInset;
    std::shared_ptr<ui::ActivityIndicatorView> m_indicator;
    core::ObserverToken m_refreshObserver;
};
