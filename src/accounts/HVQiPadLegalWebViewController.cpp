/*
 * Shows a legal page in a browser sheet with its own navigation bar and a centred spinner. The
 * factory wraps the page in a navigation controller, and the bar is filled when the page is about
 * to appear. The start and finish of a navigation switch the spinner, which is created on first
 * use and positioned by viewDidLayoutSubviews. The overrides call the base class first and then
 * add their own part.
 */
#include "accounts/HVQiPadLegalWebViewController.h"

#include "foundation/HVQNamedImages.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

std::shared_ptr<ui::BarButtonItem> fixedSpace(double width)
{
    auto space = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FixedSpace);
    space->setWidth(width);
    return space;
}

}

std::shared_ptr<ui::NavigationController> HVQiPadLegalWebViewController::modalWebViewNavigationControllerWithURL(
    std::string const& url)
{
    auto browser = core::make<HVQiPadLegalWebViewController>(url);
    auto navigation = core::make<ui::NavigationController>(browser);
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    // The browser buttons are placed in the navigation bar, so the separate toolbar is kept out of
    // sight.
    navigation->setToolbarHidden(true);
    return navigation;
}

HVQiPadLegalWebViewController::HVQiPadLegalWebViewController(std::string url)
    : HVQWebViewController(std::move(url), std::string(), nullptr, std::nullopt, false)
{
}

void HVQiPadLegalWebViewController::viewWillAppear(bool animated)
{
    HVQWebViewController::viewWillAppear(animated);
    // Runs on every appearance; each pass replaces the title view, the item lists and the close
    // button instead of adding to them.
    setupToolbar();
}

void HVQiPadLegalWebViewController::setupToolbar()
{
    // Null when the page is shown without the factory's wrapper; the items are still set in that
    // case.
    if (auto* navigation = navigationController())
        navigation->navigationBar().setClipsToBounds(true);
    setupToolbarTitleView();
    setupLeftBarButtonItemsSpacing();
    setupRightBarButtonItemsSpacing();
}

void HVQiPadLegalWebViewController::setupToolbarTitleView()
{
    navigationItem().setTitleView(core::make<ui::ImageView>(HVQNamedImages::imageNamed("HVQ_Logo")));
}

void HVQiPadLegalWebViewController::setupLeftBarButtonItemsSpacing()
{
    // With all three buttons the order is 12, back, 14, forward, 19, refresh. The spacers stay
    // when a button is missing: without forward, back and refresh are 14 + 19 = 33 apart.
    std::vector<std::shared_ptr<ui::BarButtonItem>> items { fixedSpace(12) };
    if (backButton())
        items.push_back(backButton());
    items.push_back(fixedSpace(14));
    if (forwardButton())
        items.push_back(forwardButton());
    items.push_back(fixedSpace(19));
    if (refreshButton())
        items.push_back(refreshButton());
    navigationItem().setLeftBarButtonItems(items);
}

void HVQiPadLegalWebViewController::setupRightBarButtonItemsSpacing()
{
    // The controller owns the close button and the button owns its handler, so the handler must
    // hold the controller weakly or neither would be freed. shared_from_this also requires that
    // the controller is already owned by a shared pointer.
    std::weak_ptr<HVQiPadLegalWebViewController> weak
        = std::static_pointer_cast<HVQiPadLegalWebViewController>(shared_from_this());
    m_closeButton
        = std::make_shared<ui::BarButtonItem>(localized("Close"), ui::BarButtonItemStyle::Plain, [weak](auto&) {
              if (auto self = weak.lock())
                  self->dismissiPadLegalWebViewController();
          });
    navigationItem().setRightBarButtonItems({ fixedSpace(12), m_closeButton });
}

void HVQiPadLegalWebViewController::dismissiPadLegalWebViewController()
{
    // The navigation controller is what the factory hands out for presenting, so it is the one
    // asked to dismiss; the page dismisses itself only when it has no wrapper.
    if (auto* navigation = navigationController())
        navigation->dismissViewController(true);
    else
        dismissViewController(true);
}

std::shared_ptr<ui::ActivityIndicatorView> const& HVQiPadLegalWebViewController::activityIndicator()
{
    if (!m_activityIndicator) {
        m_activityIndicator = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
        view()->addSubview(m_activityIndicator);
        // Called directly to give the new spinner its frame at once instead of at the next layout
        // pass. The member must be assigned before this, because the layout code skips a null
        // spinner.
        viewDidLayoutSubviews();
    }
    return m_activityIndicator;
}

void HVQiPadLegalWebViewController::viewDidLayoutSubviews()
{
    HVQWebViewController::viewDidLayoutSubviews();
    // Centred on the view, as the two equality constraints would keep it.
    if (m_activityIndicator) {
        auto size = m_activityIndicator->sizeThatFits({});
        auto b = view()->bounds();
        // In bounds of 768 by 1024 starting at zero, a 20 by 20 spinner gets its origin at 384 -
        // 10 = 374 and 512 - 10 = 502.
        m_activityIndicator->setFrame(
            { b.midX() - size.width / 2, b.midY() - size.height / 2, size.width, size.height });
        // Keeps the spinner above sibling views that were added after it.
        view()->bringSubviewToFront(m_activityIndicator.get());
    }
}

void HVQiPadLegalWebViewController::didStartProvisionalNavigation(web::WebView& webView)
{
    HVQWebViewController::didStartProvisionalNavigation(webView);
    showSpinner(true);
}

void HVQiPadLegalWebViewController::didFinishNavigation(web::WebView& webView)
{
    HVQWebViewController::didFinishNavigation(webView);
    showSpinner(false);
}

void HVQiPadLegalWebViewController::showSpinner(bool show)
{
    // Both branches go through the creating getter, so hiding a spinner that was never shown
    // creates it first and then stops it.
    if (show)
        activityIndicator()->startAnimating();
    else
        activityIndicator()->stopAnimating();
}
