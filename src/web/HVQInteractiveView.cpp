/*
 * Shows an interactive's page in a web view made on first use, and decides where the page's links
 * lead. Setting an interactive lays out the web view and starts a load; the navigation callbacks
 * then clear the spinner and, after a failure, load again while the retry count allows. Each link
 * passes through the policy callback, which hands deep links to the system, turns bridge commands
 * into a section switch or a full-screen page, and lets other navigations proceed. The retry logic
 * rests on two shared fields, the loading flag and the failure count, so the order in which the
 * callbacks change them matters.
 */
#include "web/HVQInteractiveView.h"

#include "web/HVQWebViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQExternalLinks.h"
#include "model/HVQInteractive.h"
#include "model/HVQRankableInteractive.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/URL.h"
#include "platform/core/URLComponents.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"

#include <cmath>

namespace {

// The provider is one value shared by all views. As a function-local static it is built on first
// use, so setting it early doesn't depend on the order in which globals are initialised.
std::function<std::optional<std::string>()>& deviceTokenProvider()
{
    static std::function<std::optional<std::string>()> provider;
    return provider;
}

// Reduces a URL to scheme, host and, when it has one, port, so two pages of one site compare equal
// whatever their path or query. A URL that can't be parsed or has no host gives an empty string,
// which callers must not treat as a match.
std::string origin(std::string const& url)
{
    auto parsed = core::URL::parse(url);
    if (!parsed || parsed->host().empty())
        return {};
    auto port = parsed->port();
    return parsed->scheme() + "://" + parsed->host() + (port ? ":" + std::to_string(*port) : std::string());
}

std::string schemeOf(std::string const& url)
{
    auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

// None means the parameter is absent or the URL can't be parsed; a parameter present without a
// value gives an empty string instead. When a name is repeated, the first one counts.
std::optional<std::string> queryValue(std::string const& url, std::string_view name)
{
    auto components = core::URLComponents::parse(url);
    if (!components)
        return std::nullopt;
    for (auto const& item : components->queryItems().value_or(std::vector<core::URLQueryItem> {})) {
        if (item.name == name)
            return item.value.value_or(std::string());
    }
    return std::nullopt;
}

// The deep-link prefixes the app opens itself.
constexpr std::string_view deepLinkPrefixes[] = { "hovaquin://", "com.hovaquin.mobile://" };

// Where a link that leaves the app goes: an external link's web address,
// or the deep link itself; none when the system can't open it.
std::optional<std::string> outsideTarget(std::string const& url)
{
    if (!url.starts_with(HVQExternalSafariLinkURLPrefix))
        return ui::Application::shared().canOpenURL(url) ? std::optional(url) : std::nullopt;
    // An external link wraps a web address, and the unwrapped address is what gets opened. A link
    // that doesn't parse or holds no address yields none, and the caller then opens nothing.
    auto parsed = core::URL::parse(url);
    auto address = parsed ? safariURL(*parsed) : std::nullopt;
    return address ? std::optional(address->absoluteString()) : std::nullopt;
}

}

HVQInteractiveView::HVQInteractiveView(gfx::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(hvqcolor::backgroundColor());
}

// Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
// view.
void HVQInteractiveView::didInit()
{
    m_indicator = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    m_indicator->setAutoresizingMask(ui::AutoresizingFlexibleLeftMargin | ui::AutoresizingFlexibleRightMargin
        | ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
    // The observer holds a weak pointer, so it doesn't keep the view alive; a notification that
    // arrives after the view is gone does nothing.
    std::weak_ptr<ui::Responder> weak = shared_from_this();
    m_refreshObserver = core::NotificationCenter::defaultCenter().addObserver(
        HVQRefreshSectionFrontNotification, nullptr, [weak](core::Notification const&) {
            if (auto view = std::dynamic_pointer_cast<HVQInteractiveView>(weak.lock()))
                view->refreshInteractive();
        });
}

HVQInteractiveView::~HVQInteractiveView()
{
    if (m_indicator)
        m_indicator->stopAnimating();
}

void HVQInteractiveView::setDeviceTokenProvider(std::function<std::optional<std::string>()> provider)
{
    deviceTokenProvider() = std::move(provider);
}

// Also needs the view to be owned by a shared_ptr, since it passes itself as the navigation
// delegate. The delegate is set here, before a caller can start a load, so the first navigation
// already goes through the policy callback.
std::shared_ptr<web::WebView> const& HVQInteractiveView::webView()
{
    if (!m_webView) {
        m_webView = core::make<web::WebView>(bounds(), HVQWebViewController::nonscalingWebViewConfiguration());
        m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
        m_webView->setNavigationDelegate(std::dynamic_pointer_cast<HVQInteractiveView>(shared_from_this()));
        m_webView->setBackgroundColor(hvqcolor::backgroundColor());
        addSubview(m_webView);
    }
    return m_webView;
}

// The layout comes first so that the page starts loading at its final frame. A null interactive is
// accepted: the inset is cleared and no load starts.
void HVQInteractiveView::setInteractive(std::shared_ptr<HVQInteractive> interactive)
{
    m_interactive = std::move(interactive);
    layoutForInteractive();
    refreshInteractive();
}

void HVQInteractiveView::layoutForInteractive()
{
    m_contentInset = {};
    // Fetched before the early returns, so the web view exists after this call even where no
    // special frame applies.
    auto const& web = webView();
    if (!isiPadUserInterface() || !m_interactive)
        return;
    m_contentInset = { 15, 10, 0, 0 };
    auto size = m_interactive->size();
    // An interactive without a size, or a rankable one, gets the inset but keeps the web view's
    // present frame.
    if ((size.width == 0 && size.height == 0) || std::dynamic_pointer_cast<HVQRankableInteractive>(m_interactive))
        return;
    gfx::Rect frame;
    frame.origin.y = m_contentInset.top;
    frame.size.height = bounds().size.height - m_contentInset.bottom - m_contentInset.top;
    // A narrower interactive is centred at its own width: 601 wide in bounds of 768 gives
    // floor(83.5), so x is 83 and stays whole. One as wide as the view or wider takes the full
    // width from x = 0. The height comes from the view and the insets, not from the interactive.
    if (this->frame().size.width > size.width) {
        frame.size.width = size.width;
        frame.origin.x = std::floor((bounds().size.width - size.width) * 0.5);
    } else {
        frame.size.width = bounds().size.width;
    }
    web->setFrame(frame);
}

// Starts a fresh series of attempts. The retry path calls fetchInteractive directly, because
// coming through here would reset the count and the retries would have no limit.
void HVQInteractiveView::refreshInteractive()
{
    displayActivityIndicator();
    m_loadFailures = 0;
    fetchInteractive();
}

void HVQInteractiveView::fetchInteractive()
{
    if (m_interactive && !m_interactive->url().empty())
        webView()->loadURL(m_interactive->url());
}

// The blank page has no host, so it doesn't count as the interactive's own page and gets no device
// data when it finishes.
void HVQInteractiveView::clearLoadedInteractive() { webView()->loadURL("about:blank"); }

void HVQInteractiveView::displayActivityIndicator()
{
    if (!m_indicator)
        return;
    addSubview(m_indicator);
    m_indicator->startAnimating();
    m_indicator->setCenter({ std::floor(frame().size.width / 2), std::floor(frame().size.height / 2) });
}

void HVQInteractiveView::removeActivityIndicator()
{
    if (!m_indicator)
        return;
    m_indicator->stopAnimating();
    m_indicator->removeFromSuperview();
}

bool HVQInteractiveView::isLoadingActivityIndicatorShown() const
{
    return m_indicator && m_indicator->superview() == this && m_indicator->isAnimating();
}

// Centres by the new size, rounded down to whole points: a width of 375 puts the centre at 187.
// The indicator is null until didInit has run.
void HVQInteractiveView::setFrame(gfx::Rect frame)
{
    ui::View::setFrame(frame);
    if (m_indicator)
        m_indicator->setCenter({ std::floor(frame.size.width / 2), std::floor(frame.size.height / 2) });
}

bool HVQInteractiveView::isOwnPage(std::string const& url) const
{
    if (!m_interactive)
        return false;
    auto own = origin(m_interactive->url());
    // The empty check matters because two URLs without a host both reduce to an empty origin and
    // would otherwise compare equal.
    return !own.empty() && origin(url) == own;
}

// Every path calls the decision handler exactly once: deep links and bridge commands are
// cancelled, the rest is allowed.
void HVQInteractiveView::decidePolicyForNavigationAction(web::WebView& webView, web::NavigationAction const& action,
    std::function<void(web::NavigationActionPolicy)> decisionHandler)
{
    auto const& url = action.url;
    // Both the target and the source count: the navigation must aim at the main frame and come
    // from the interactive's origin. One with no target frame, such as a link for a new window,
    // doesn't qualify.
    bool fromOwnPage = action.targetFrame && action.targetFrame->mainFrame && isOwnPage(action.sourceURL);
    bool deepLink = url.starts_with(HVQExternalSafariLinkURLPrefix);
    for (auto prefix : deepLinkPrefixes)
        deepLink = deepLink || url.starts_with(prefix);
    if (deepLink) {
        // Only the interactive's own page, at the reader's tap, sends the reader out of the app.
        if (!fromOwnPage || !action.userInitiated) {
            core::log::warning("web: a link {} from {} was not followed", url, action.sourceURL);
        } else if (HVQNetworkReachability::isOnline()) {
            if (auto target = outsideTarget(url))
                ui::Application::shared().openURL(*target);
        } else {
            HVQAlertView::offlineInternetRequiredAlertView()->show();
        }
        decisionHandler(web::NavigationActionPolicy::Cancel);
        return;
    }
    // The text is looked for anywhere in the URL, so a web address that merely carries it in its
    // query is cancelled too and then refused by the scheme check below.
    if (url.find("hvqinteractive://") != std::string::npos) {
        // A command counts only with the bridge's own scheme, from the
        // interactive's own page, and while no frame of another origin is
        // in it that could have sent it instead.
        decisionHandler(web::NavigationActionPolicy::Cancel);
        if (schemeOf(url) != interactiveScheme || !fromOwnPage) {
            core::log::warning("web: a bridge command {} from {} was refused", url, action.sourceURL);
            return;
        }
        // The frame check answers through a callback, by which time the view may be gone and the
        // action ended. Hence the weak pointer and the copied URL.
        std::weak_ptr<ui::Responder> weak = shared_from_this();
        webView.allFramesShareOrigin([weak, url](bool alone) {
            auto self = std::dynamic_pointer_cast<HVQInteractiveView>(weak.lock());
            if (!self)
                return;
            if (alone)
                self->handleInteractiveRequest(url);
            else
                core::log::warning("web: a bridge command {} was refused: the page holds another origin's frame", url);
        });
        return;
    }
    decisionHandler(web::NavigationActionPolicy::Allow);
}

std::string HVQInteractiveView::transitionStyleOfURL(std::string const& url)
{
    return queryValue(url, "transition").value_or(std::string());
}

// The cases are tried in order: offline, section switch, full-screen page. A URL naming a section
// therefore never opens a page, even if it also carries a transition.
void HVQInteractiveView::handleInteractiveRequest(std::string const& url)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(
            core::Bundle::main().localizedString("No Internet Connection", ""), nullptr);
        return;
    }
    if (auto feedName = queryValue(url, "hvqsection")) {
        auto section = HVQDataManager::sharedDataManager()->sectionByFeedName(*feedName);
        if (!section) {
            HVQAlertView::displayCompletedWithMessage("This section is not available.", nullptr);
            return;
        }
        core::Notification notification;
        notification.name = std::string(HVQShouldSwitchToSectionNotification);
        notification.setPayload<HVQSection>(section);
        core::NotificationCenter::defaultCenter().post(notification);
        HVQAnalytics::logSectionView(section, static_cast<long>(ui::Application::shared().statusBarOrientation()),
            HVQAnalyticsReferringData::referringDataWithReferringSource("Interactive"));
        return;
    }
    std::string link = url;
    for (std::size_t at; (at = link.find("hvqinteractive://")) != std::string::npos;)
        link.replace(at, std::string_view("hvqinteractive://").size(), "http://");
    if (auto delegate = m_delegate.lock())
        delegate->presentFullscreenInteractiveWithURL(link, transitionStyleOfURL(url));
    HVQInteractive::postWantsFullscreenNotificationForInteractiveWithURL(link);
    if (m_interactive) {
        HVQAnalytics::logInteractiveWentFullscreenWithName(m_interactive->title(),
            std::string(m_interactive->analyticsType()), m_interactive->url(), m_interactive->sectionUniqueFeedName());
        HVQKruxEventTracker::sharedEventTracker().trackEvent(3, m_interactive->kruxProperties());
    }
}

// A missing provider, a missing token and an empty token all give "none". Writing the values as
// JSON quotes and escapes them, so a token can't break the script's syntax.
std::string HVQInteractiveView::deviceScript()
{
    auto token = deviceTokenProvider() ? deviceTokenProvider()() : std::nullopt;
    auto device = core::Value::dictionary({
        { "device_token", token && !token->empty() ? *token : std::string("none") },
        { "device_name", std::string(isiPhoneUserInterface() ? "newsiphone" : "newsipad") },
    });
    return "HVQAppData = " + core::Json::write(device);
}

void HVQInteractiveView::didStartProvisionalNavigation(web::WebView&) { m_loading = true; }

void HVQInteractiveView::didFinishNavigation(web::WebView& webView)
{
    // The device's id goes only to the interactive's own site, never to a page it led to.
    if (isOwnPage(webView.url()))
        webView.evaluateJavaScript(deviceScript(), {});
    // Success clears the count, so the limit applies to failures in a row.
    if (m_loading) {
        m_loadFailures = 0;
        m_loading = false;
    }
    removeActivityIndicator();
}

void HVQInteractiveView::failed()
{
    // With a limit of 10, one refresh leads to at most 11 loads: the first and ten retries. The
    // flag is cleared before fetching and set again when the new navigation starts, so a second
    // failure report for the same load doesn't use up another retry.
    if (m_loading && m_loadFailures < maximumLoadFailures) {
        ++m_loadFailures;
        m_loading = false;
        fetchInteractive();
    } else {
        m_loading = false;
    }
    removeActivityIndicator();
}

void HVQInteractiveView::didFailNavigation(web::WebView&, core::Error const& error)
{
    // A cancelled navigation, such as one replaced by a newer load, is not a failure; counting it
    // would start a needless retry.
    if (error.code() == web::URLErrorCancelled)
        return;
    failed();
}

// A load that never commits (unreachable, offline, TLS) is retried and ends
// the spinner the same way.
void HVQInteractiveView::didFailProvisionalNavigation(web::WebView&, core::Error const& error)
{
    if (error.code() == web::URLErrorCancelled)
        return;
    failed();
}
