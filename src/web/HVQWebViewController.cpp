/*
 * Runs the in-app browser: a web view below a navigation bar, with sharing, saving and history
 * controls. The static makers check the address and wrap a browser in its own navigation
 * controller; the first appearance builds the bar items and starts the load. From then on the web
 * view's delegate calls drive it: each navigation is allowed, cancelled or handed to the system,
 * and its start and end adjust the activity indicator, title and buttons. Leaving for another app
 * may go through a prompt, whose answer arrives in clickedButtonAtIndex.
 */
#include "web/HVQWebViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "config/HVQConfiguration.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQNamedImages.h"
#include "foundation/HVQNetworkActivityIndicator.h"
#include "foundation/HVQShareActivities.h"
#include "foundation/StringAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "web/HVQWebHooks.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/URL.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"

#include <algorithm>

namespace {

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

// Lower-cases the scheme so the comparisons below can be exact: "MAILTO:x" gives "mailto". An
// address without a colon gives an empty scheme, which the navigation policy treats as neither web
// nor the browser's own.
std::string schemeOf(std::string const& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos)
        return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme;
}

}

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url)
{
    return modalWebViewNavigationControllerWithURL(url, {}, nullptr);
}

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url, std::string const& shareURL)
{
    return modalWebViewNavigationControllerWithURL(url, shareURL, nullptr);
}

std::shared_ptr<ui::NavigationController> HVQWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> articleToSave)
{
    // Callers must be ready for null, which is the answer to an address that is not a web one.
    if (!canOpenURL(url))
        return nullptr;
    auto browser = core::make<HVQWebViewController>(url, shareURL, std::move(articleToSave), std::nullopt, false);
    auto navigation = core::make<ui::NavigationController>(browser);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    // The toolbar starts hidden because there is no history yet; updateControls and scrolling
    // bring it out on the phone.
    navigation->setToolbarHidden(true, false);
    return navigation;
}

bool HVQWebViewController::presentModalWebViewWithURL(
    std::string const& url, std::string const& title, ui::ViewController& fromViewController)
{
    auto navigation = modalWebViewNavigationControllerWithURL(url);
    if (!navigation)
        return false;
    // The title has to be set before presenting, since viewWillAppear would otherwise show the
    // loading text.
    if (auto browser = std::dynamic_pointer_cast<HVQWebViewController>(navigation->topViewController()))
        browser->setOverriddenTitle(title);
    fromViewController.presentViewController(navigation, true);
    return true;
}

bool HVQWebViewController::canOpenURL(std::string const& url)
{
    // A host is required as well as the scheme, so "http:" alone is refused.
    auto parsed = core::URL::parse(url);
    if (!parsed || parsed->host().empty())
        return false;
    auto scheme = parsed->scheme();
    return scheme == "http" || scheme == "https";
}

// Builds a new configuration at each call, with the script added before any web view is made from
// it.
web::WebViewConfiguration HVQWebViewController::nonscalingWebViewConfiguration()
{
    web::WebViewConfiguration configuration;
    configuration.userContentController->addUserScript({ std::string(nonscalingUserScript) });
    configuration.allowsInlineMediaPlayback = true;
    return configuration;
}

// m_saveable is turned on here only together with a kept article. setupBarButtonItems relies on
// that when it dereferences m_articleToSave.
HVQWebViewController::HVQWebViewController(std::string url, std::string shareURL,
    std::shared_ptr<HVQArticle> articleToSave, std::optional<std::string> referringSource,
    bool shouldShowShareViewController)
    : m_url(std::move(url))
    , m_shareURL(std::move(shareURL))
    , m_articleToSave(std::move(articleToSave))
    , m_referringSource(std::move(referringSource))
    , m_shouldShowShareViewController(shouldShowShareViewController)
{
    // The article is kept only where saving is offered.
    if (m_articleToSave
        && HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagDisplaySaveButtonForWebView))
        m_saveable = true;
    else
        m_articleToSave = nullptr;
}

HVQWebViewController::~HVQWebViewController()
{
    if (m_webView)
        m_webView->stopLoading();
    // The indicator counts shows; a browser that goes mid-load gives its own back.
    for (; m_activityShown > 0; --m_activityShown)
        HVQNetworkActivityIndicator::hide();
}

// Clearing the title leaves the one on screen in place until the next page finishes and supplies
// its own.
void HVQWebViewController::setOverriddenTitle(std::optional<std::string> title)
{
    m_overriddenTitle = std::move(title);
    if (m_overriddenTitle)
        setTitle(*m_overriddenTitle);
}

// Needs a shared_ptr that already owns the browser, so it cannot be used in the constructor or
// destructor.
std::shared_ptr<HVQWebViewController> HVQWebViewController::selfBrowser()
{
    return std::dynamic_pointer_cast<HVQWebViewController>(shared_from_this());
}

// Judged by the size of the navigation stack: a browser alone in its stack, or without one, counts
// as modal and is dismissed, while one in a stack of two or more is popped. The close item depends
// on the same answer.
bool HVQWebViewController::isModal() const
{
    auto* navigation = navigationController();
    return !navigation || navigation->viewControllers().size() < 2;
}

void HVQWebViewController::loadView()
{
    auto root = core::make<ui::View>(gfx::Rect { 0, 0, 1024, 768 });
    root->setBackgroundColor(hvqcolor::webViewBackgroundColor());
    setView(root);
}

void HVQWebViewController::viewDidLoad()
{
    auto bounds = view()->bounds();
    m_webView = core::make<web::WebView>(
        gfx::Rect { 0, 0, bounds.size.width, bounds.size.height }, nonscalingWebViewConfiguration());
    m_webView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    m_webView->setBackgroundColor(hvqcolor::webViewBackgroundColor());
    // Both delegates are in place before viewWillAppear loads the address, so the first navigation
    // also passes through the policy below.
    m_webView->setNavigationDelegate(selfBrowser());
    m_webView->setScrollDelegate(selfBrowser());
    view()->addSubview(m_webView);
    // The sheet hangs from the share item, which the bar gets on appearing.
    if (m_shouldShowShareViewController) {
        // The wish is moved to a second flag, which viewDidAppear clears once it has shown the
        // sheet.
        m_shouldShowShareViewController = false;
        m_shareOnAppearing = true;
    }
}

void HVQWebViewController::viewDidLayoutSubviews()
{
    // No extended layout: the page starts below the bars.
    double top = topLayoutGuideLength();
    // With a 1024 by 768 view and bars of 64 points, the page gets 704 points from y 64. The
    // height stops at zero if the bars are taller than the view.
    gfx::Rect frame { 0, top, view()->bounds().size.width, std::max(0.0, view()->bounds().size.height - top) };
    if (m_webView && m_webView->frame() != frame)
        m_webView->setFrame(frame);
}

// Runs at each appearance and makes the items afresh, so code elsewhere should read the members
// again and not hold on to an old item.
void HVQWebViewController::setupBarButtonItems()
{
    // The browser owns the items and the items own their actions, so a strong capture here would
    // keep the browser alive for good. An action that outlives the browser does nothing.
    std::weak_ptr<HVQWebViewController> weak = selfBrowser();
    auto withBrowser = [weak](auto action) {
        return [weak, action](ui::BarButtonItem&) {
            if (auto browser = weak.lock())
                action(*browser);
        };
    };
    // A null close item also tells decidePolicyForNavigationAction that the browser was pushed, so
    // it leaves the left side of the bar alone.
    m_closeButton = nullptr;
    if (isModal()) {
        m_closeButton = core::make<ui::BarButtonItem>(HVQNamedImages::navigationBarCloseXImage(),
            ui::BarButtonItemStyle::Plain, withBrowser([](HVQWebViewController& browser) { browser.close(); }));
        navigationItem().setLeftBarButtonItem(m_closeButton);
    }
    m_backButton = core::make<ui::BarButtonItem>(HVQNamedImages::leftArrowImage(), ui::BarButtonItemStyle::Plain,
        withBrowser([](HVQWebViewController& browser) { browser.m_webView->goBack(); }));
    m_backButton->setAccessibilityLabel(localized("Back"));
    m_forwardButton = core::make<ui::BarButtonItem>(HVQNamedImages::rightArrowImage(), ui::BarButtonItemStyle::Plain,
        withBrowser([](HVQWebViewController& browser) { browser.m_webView->goForward(); }));
    m_forwardButton->setAccessibilityLabel(localized("Forward"));
    m_refreshButton = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Refresh,
        withBrowser([](HVQWebViewController& browser) { browser.m_webView->reload(); }));
    m_refreshButton->setAccessibilityLabel(localized("Refresh"));
    m_shareButton = nullptr;
    if (m_shareable) {
        m_shareButton = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Action,
            withBrowser([](HVQWebViewController& browser) { browser.shareButtonTapped(); }));
        m_shareButton->setAccessibilityLabel(localized("Share"));
    }
    m_savedForLaterButton = nullptr;
    if (m_saveable) {
        // The hook may return null, as it does while no saved list is installed; the bar then
        // simply has no save item.
        m_savedForLaterButton = HVQWebHooks::current().savedForLaterButton(
            *m_articleToSave, withBrowser([](HVQWebViewController& browser) { browser.savedForLaterButtonTapped(); }));
        if (m_savedForLaterButton)
            m_savedForLaterButton->setAccessibilityLabel(localized("Save"));
    }
    ui::NavigationItem::Items right;
    if (m_shareButton)
        right.push_back(m_shareButton);
    if (m_savedForLaterButton)
        right.push_back(m_savedForLaterButton);
    // The iPad has refresh in the navigation bar, and back and forward join the close item there
    // once there is history. Other devices get the three in the toolbar.
    if (isiPadUserInterface()) {
        right.push_back(m_refreshButton);
    } else {
        auto fixed = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
        fixed->setWidth(30);
        auto flexible = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
        setToolbarItems({ m_backButton, fixed, m_forwardButton, flexible, flexible, m_refreshButton });
    }
    navigationItem().setRightBarButtonItems(right);
    // The new items need their enabled state worked out from the web view's present history.
    updateControls();
}

void HVQWebViewController::viewWillAppear(bool animated)
{
    if (auto* navigation = navigationController()) {
        // Kept so that viewWillDisappear can give the bar its colour back, which matters when the
        // bar belongs to a stack that other screens share.
        m_priorNavBarColor = navigation->navigationBar().barTintColor();
        navigation->navigationBar().setBarTintColor(gfx::Color::whiteColor());
    }
    setupBarButtonItems();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, animated);
    // Only the first appearance loads the address. Coming back from a screen that covered the
    // browser keeps the page and its history.
    if (!m_startedFirstLoad) {
        setTitle(m_overriddenTitle ? *m_overriddenTitle : localized("Loading\u2026"));
        m_startedFirstLoad = true;
        m_webView->loadURL(m_url);
    }
    logWebViewViewed();
}

void HVQWebViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    tagScreen();
    // Sharing waits until now because the bar has its share item and the view is on screen to
    // present from.
    if (m_shareOnAppearing) {
        m_shareOnAppearing = false;
        shareButtonTapped();
    }
}

void HVQWebViewController::viewWillDisappear(bool animated)
{
    if (auto* navigation = navigationController())
        navigation->navigationBar().setBarTintColor(m_priorNavBarColor);
    // hideAll drops the browser's own shows too, so its count goes to zero with them. Otherwise
    // the destructor or a late finish would give them back a second time.
    HVQNetworkActivityIndicator::hideAll();
    m_activityShown = 0;
    if (m_webView)
        m_webView->stopLoading();
    if (auto* navigation = navigationController())
        navigation->setToolbarHidden(true, animated);
    if (m_sharePopover && m_sharePopover->isPopoverVisible())
        m_sharePopover->dismissPopover(animated);
}

// The toolbar may move only on the phone, with a page to go back or forward to and no load
// running.
bool HVQWebViewController::shouldUpdateToolbarHidden() const
{
    return isiPhoneUserInterface() && m_webView && (m_webView->canGoBack() || m_webView->canGoForward())
        && !m_webView->isLoading();
}

// Scrolling down hides the toolbar and reaching the top shows it. Going from offset 0 to 40 on a
// page taller than the view hides it; moving back up to 20 leaves it hidden, and 0 brings it out.
// A page that fits the view does not hide it.
void HVQWebViewController::webViewDidScroll(web::WebView& webView)
{
    double offset = webView.scrollPosition().y;
    auto* navigation = navigationController();
    if (navigation && shouldUpdateToolbarHidden()) {
        // The page starts below the bars: its top is offset 0.
        if (navigation->isToolbarHidden() && offset <= 0)
            navigation->setToolbarHidden(false, true);
        else if (!navigation->isToolbarHidden() && offset > m_previousContentOffsetY
            && webView.contentHeight() > webView.bounds().height())
            navigation->setToolbarHidden(true, true);
    }
    // Recorded even when the toolbar could not move, so the next event compares with the latest
    // position and not an old one.
    m_previousContentOffsetY = offset;
}

// --- Share and save

void HVQWebViewController::shareButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    // On the iPad a second tap on the share item closes the open popover in place of opening
    // another.
    if (isiPadUserInterface() && m_sharePopover && m_sharePopover->isPopoverVisible()) {
        m_sharePopover->dismissPopover(true);
        return;
    }
    // The explicit share address wins, then the page now shown, then m_url for when the web view
    // has no address yet.
    std::string link = !m_shareURL.empty() ? m_shareURL : m_webView ? m_webView->url() : std::string();
    if (link.empty())
        link = m_url;
    std::vector<ui::ActivityItem> items;
    if (!link.empty())
        items.emplace_back(ui::ActivityURL { link });
    if (!title().empty()) {
        auto provider = std::make_shared<HVQTitleItemProvider>(std::string());
        provider->setTitle(title());
        // The bare title, without prefix or attribution.
        provider->setItemType(1);
        items.emplace_back(std::shared_ptr<ui::ActivityItemSource>(provider));
    }
    auto sheet = core::make<ui::ActivityViewController>(
        std::move(items), std::vector<std::shared_ptr<ui::Activity>> { std::make_shared<HVQSafariActivity>() });
    // The popover needs the share item as its anchor; without one the sheet is presented like on
    // the phone. The member keeps the popover for the later tests of whether it is visible.
    if (isiPadUserInterface() && m_shareButton) {
        m_sharePopover = core::make<ui::PopoverController>(sheet);
        m_sharePopover->presentPopoverFromBarButtonItem(*m_shareButton, ui::PopoverArrowDirectionAny, true);
    } else {
        presentViewController(sheet, true);
    }
}

void HVQWebViewController::savedForLaterButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    if (!m_articleToSave)
        return;
    std::weak_ptr<HVQWebViewController> weak = selfBrowser();
    // The alert is asked for on the iPad only. The completion may come after the browser has gone
    // or its bar was rebuilt, so it holds the browser weakly and looks the save item up at that
    // moment.
    HVQWebHooks::current().toggleSavedArticle(m_articleToSave, isiPadUserInterface(), [weak](bool) {
        if (auto browser = weak.lock(); browser && browser->m_savedForLaterButton)
            HVQWebHooks::current().toggleButtonState(*browser->m_savedForLaterButton);
    });
}

// --- Analytics

void HVQWebViewController::tagScreen() { HVQAnalytics::logScreen(screenName(), m_articleToSave); }

// Logs only for the referring sources named below. A browser opened without a source, or with
// another one, logs no event here.
void HVQWebViewController::logWebViewViewed()
{
    if (!m_referringSource)
        return;
    auto const& source = *m_referringSource;
    std::string name;
    if (source == "BNA Notification Launched App" || source == "BNA Notification Within App")
        name = "Live Interactive Fullscreen";
    else if (source == "Handoff" || source == "Facebook")
        name = "HandoffToWeb";
    else
        return;
    core::Dictionary parameters;
    auto referringData = HVQAnalyticsReferringData::referringDataWithReferringSource(source);
    // Valid referring data forms the base of the parameters, and the orientation and address are
    // then set on top of it.
    if (referringData && referringData->isValid()) {
        auto dictionary = referringData->dictionaryRepresentation();
        if (auto const* entries = dictionary.asDictionary())
            parameters = *entries;
    }
    parameters.set("Orientation",
        core::Value(orientationForAnalytics(static_cast<long>(interfaceOrientationBasedOnTraitCollection()))));
    if (!m_url.empty())
        parameters.set("URL", core::Value(m_url));
    HVQAnalytics::logEvent(name, core::Value(std::move(parameters)));
}

// The iPad counterpart of shouldUpdateToolbarHidden, used for the back and forward items in the
// navigation bar.
bool HVQWebViewController::shouldUpdateiPadNavigation() const
{
    return isiPadUserInterface() && m_webView && (m_webView->canGoBack() || m_webView->canGoForward())
        && !m_webView->isLoading();
}

// The order of the tests matters: addresses for other apps are cancelled first, then the controls
// are updated, then requests for a new window are turned away, and what is left loads here. Each
// path calls decisionHandler exactly once before it returns, and a new path must do the same.
void HVQWebViewController::decidePolicyForNavigationAction(web::WebView&, web::NavigationAction const& action,
    std::function<void(web::NavigationActionPolicy)> decisionHandler)
{
    using web::NavigationActionPolicy;
    using web::NavigationType;
    auto const& url = action.url;
    auto scheme = schemeOf(url);
    bool web = scheme == "http" || scheme == "https";
    // Never a local file: addresses come from pushes, links and articles.
    bool own = scheme == appURLScheme || scheme == "about" || scheme == "data" || scheme == "blob";
    // Only what the reader started leaves the browser at once; a page's
    // script or a redirect that would leave asks first.
    if (scheme == "mailto") {
        // A tapped mail link goes straight to the system, while one started by a script has to be
        // confirmed.
        if (action.userInitiated)
            ui::Application::shared().openURL(url);
        else
            openURLFromSystemWithUserConfirmation(url, false);
        decisionHandler(NavigationActionPolicy::Cancel);
        return;
    }
    // Other schemes ask even after a tap. With "tel:123", userInitiated only decides whether the
    // question may still be put after an earlier Cancel.
    if (!web && !own) {
        openURLFromSystemWithUserConfirmation(url, action.userInitiated);
        decisionHandler(NavigationActionPolicy::Cancel);
        return;
    }
    // Heading for a new address in the main frame brings the toolbar back. Sub-frames and a repeat
    // of the last allowed address leave it as it is.
    if (auto* navigation = navigationController(); navigation && shouldUpdateToolbarHidden() && action.targetFrame
        && action.targetFrame->mainFrame && url != m_previousURL && navigation->isToolbarHidden())
        navigation->setToolbarHidden(false, true);
    // Only a modal browser has a close item, so a pushed one keeps its usual left side.
    if (shouldUpdateiPadNavigation() && m_closeButton)
        navigationItem().setLeftBarButtonItems({ m_closeButton, m_backButton, m_forwardButton });
    // Without a target frame there is nothing here to load into, so the request is cancelled in
    // each case. Schemes of the browser's own, such as "about", are dropped without a question.
    if (!action.targetFrame) {
        // A page that asks for a new window: the system browser, when the reader asked.
        if (action.userInitiated && web)
            ui::Application::shared().openURL(url);
        else if (web)
            openURLFromSystemWithUserConfirmation(url, false);
        decisionHandler(NavigationActionPolicy::Cancel);
        return;
    }
    // Sub-frame addresses are remembered too, since this follows each navigation that is allowed.
    m_previousURL = url;
    decisionHandler(NavigationActionPolicy::Allow);
}

void HVQWebViewController::openURLFromSystemWithUserConfirmation(std::string const& url, bool byReader)
{
    // One ask at a time: the first stands until the reader answers it.
    if (m_prompt && m_prompt->isPending())
        return;
    // After one Cancel, pages can no longer raise the question in this browser, but the reader's
    // own taps still can.
    if (!byReader && m_pageAsksDeclined)
        return;
    // clickedButtonAtIndex opens whatever m_url holds, so it must be set before the prompt is
    // shown.
    m_url = url;
    std::weak_ptr<ui::AlertViewDelegate> delegate = selfBrowser();
    m_prompt = std::make_shared<ui::AlertView>(localized("Leave Hovaquin?"),
        localized("This link will open an external application."), delegate, localized("Cancel"),
        std::vector<std::string> { localized("Continue") });
    m_prompt->show();
}

void HVQWebViewController::clickedButtonAtIndex(ui::AlertView& alert, long index)
{
    // Answers from an alert other than the current prompt are ignored.
    if (&alert != m_prompt.get())
        return;
    // close() may release the last other owner of the browser, and m_url is still read after it.
    // This reference keeps the object alive to the end of the method.
    auto keep = selfBrowser();
    if (index == alert.cancelButtonIndex()) {
        m_pageAsksDeclined = true;
        // If no page has finished loading, staying would leave the reader with an empty browser.
        if (!m_hasLoadedURL)
            close();
        return;
    }
    auto& application = ui::Application::shared();
    // When no app can take the address, the browser stays open as it was.
    if (application.canOpenURL(m_url)) {
        close();
        application.openURL(m_url);
    }
}

// Must undo the way the browser was shown, so it asks isModal at the time of closing.
void HVQWebViewController::close()
{
    if (isModal())
        dismissViewController(true);
    else if (auto* navigation = navigationController())
        navigation->popViewController(true);
}

void HVQWebViewController::didStartProvisionalNavigation(web::WebView&)
{
    m_loadingNewPage = true;
    HVQNetworkActivityIndicator::show();
    // Counts the shows this browser still owes, so that finish, failure, disappearance and
    // destruction together give back no more than it took.
    ++m_activityShown;
}

void HVQWebViewController::didFinishNavigation(web::WebView& webView)
{
    m_loadingNewPage = false;
    // The count may already be zero: a load that starts makes it 1, disappearing resets it to 0,
    // and a finish that arrives later must not hide again.
    if (m_activityShown > 0) {
        --m_activityShown;
        HVQNetworkActivityIndicator::hide();
    }
    updateControls();
    m_hasLoadedURL = true;
    // A title set by the caller outranks the page's, including on pages reached later by links.
    if (m_overriddenTitle) {
        setTitle(*m_overriddenTitle);
        return;
    }
    std::weak_ptr<HVQWebViewController> weak = selfBrowser();
    // The result arrives through a callback, so the browser may be gone by then. A failed script
    // or a title that is not a string leaves the present title.
    webView.evaluateJavaScript("document.title", [weak](core::Result<core::Value> result) {
        auto browser = weak.lock();
        if (!browser || !result)
            return;
        if (auto const* title = result.value().asString())
            browser->setTitle(stringByTrimmingHovaquinPageTitle(*title));
    });
}

void HVQWebViewController::failed(core::Error const& error)
{
    // The loading state and indicator are settled before the returns below, so failures that show
    // no alert are balanced as well.
    m_loadingNewPage = false;
    if (m_activityShown > 0) {
        --m_activityShown;
        HVQNetworkActivityIndicator::hide();
    }
    updateControls();
    // Cancelled loads are not news to the reader; the browser's own stopLoading on disappearing
    // can cause one.
    if (error.code() == web::URLErrorCancelled)
        return;
    // These codes are passed over only in the WebKit domain. The same number from another domain
    // still leads to the alert.
    if (error.domain() == web::WebKitErrorDomain
        && (error.code() == 102 || error.code() == 204 || error.code() == web::WebKitErrorEngineUnavailable))
        return;
    // A page the reader has closed says nothing: its failure can still be
    // on its way from the engine when the browser leaves the screen.
    if (!viewIfLoaded() || !viewIfLoaded()->window())
        return;
    HVQAlertView::alertWithOKButtonAndTitle(localized("Network Error"), error.localizedDescription())->show();
}

void HVQWebViewController::didFailNavigation(web::WebView&, core::Error const& error) { failed(error); }

// A page that never commits (unreachable host, offline, TLS) fails the same
// way: the reader is told, and the activity indicator is balanced.
void HVQWebViewController::didFailProvisionalNavigation(web::WebView&, core::Error const& error) { failed(error); }

// Can run at any stage, as each item is tested first: the share item may not exist, and back and
// forward are disabled without a web view.
void HVQWebViewController::updateControls()
{
    if (m_refreshButton)
        m_refreshButton->setEnabled(true);
    if (m_shareButton)
        m_shareButton->setEnabled(true);
    if (m_backButton)
        m_backButton->setEnabled(m_webView && m_webView->canGoBack());
    if (m_forwardButton)
        m_forwardButton->setEnabled(m_webView && m_webView->canGoForward());
    auto* navigation = navigationController();
    // On the phone the toolbar comes out by itself the first time there is a page to go back to.
    // The flag makes this happen once, after which scrolling and new navigations decide, so a
    // toolbar the reader scrolled away is not forced back at each load.
    if (isiPhoneUserInterface() && navigation && navigation->isToolbarHidden() && m_webView && m_webView->canGoBack()
        && !m_hasDisplayedInitialToolbar) {
        navigation->setToolbarHidden(false, true);
        m_hasDisplayedInitialToolbar = true;
    }
}
