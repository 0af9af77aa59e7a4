// What the front presents besides articles: the in-app browser for web
// pages and full-screen interactives, styled by whose site it shows.
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "fronts/HVQFrontNeighbours.h"

#include "foundation/StringAdditions.h"
#include "network/HVQNetworkReachability.h"
#include "web/HVQWebViewController.h"

#include "platform/core/URL.h"
#include "platform/ui/NavigationController.h"

namespace {

// The publisher's own web domain, the one the deep-link router whitelists.
constexpr std::string_view publisherWebDomain = "hovaquin.example";

}

bool HVQiPadSectionFrontViewController::isPublisherHost(std::string_view host)
{
    // A host that merely contains the domain ("hovaquin.example.other.test")
    // is someone else's site.
    if (isEqualToCaseInsensitiveString(host, publisherWebDomain))
        return true;
    std::string const subdomain = "." + std::string(publisherWebDomain);
    return host.size() > subdomain.size()
        && isEqualToCaseInsensitiveString(host.substr(host.size() - subdomain.size()), subdomain);
}

void HVQiPadSectionFrontViewController::setupStyleForWebViewController(
    ui::ViewController& controller, std::string const& url)
{
    auto parsed = core::URL::parse(url);
    if (parsed && isPublisherHost(parsed->host())) {
        controller.setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
        controller.setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        auto* browser = dynamic_cast<HVQWebViewController*>(&controller);
        if (auto* navigation = dynamic_cast<ui::NavigationController*>(&controller))
            browser = dynamic_cast<HVQWebViewController*>(navigation->topViewController().get());
        if (browser)
            browser->setOverriddenTitle("");
        return;
    }
    controller.setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
}

void HVQiPadSectionFrontViewController::presentFullscreenInteractiveWithURL(
    std::string const& url, std::string const& shareURL, std::shared_ptr<HVQArticle> const& articleToSave)
{
    if (HVQNetworkReachability::isOffline()) {
        hvqfronts::showOfflineInternetRequiredAlert();
        return;
    }
    if (url.empty())
        return;
    std::shared_ptr<ui::NavigationController> browser;
    if (!shareURL.empty()) {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, shareURL, articleToSave);
    } else {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url, {}, articleToSave);
        if (browser)
            setupStyleForWebViewController(*browser, url);
    }
    if (!browser)
        return;
    auto* navigation = navigationController();
    auto top = navigation ? navigation->topViewController() : nullptr;
    std::weak_ptr<HVQiPadSectionFrontViewController> weak = self();
    auto present = [weak, browser] {
        if (auto front = weak.lock())
            front->presentViewController(browser, true);
    };
    if (top)
        dismissPresentedViewControllerFromViewController(*top, true, present);
    else
        present();
}
