/*
 * Decides whether ads may be requested for an article and what happens to a link tapped in one.
 * The delegate filters taps by type and passes link taps, with its weakly held presenter, to
 * adViewShouldOpenLinkURL.
 */
#include "ads/HVQAdHelpers.h"

#include "config/HVQConfiguration.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/HVQHUD.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkReachability.h"
#include "web/HVQWebViewController.h"

#include "platform/ui/NavigationController.h"

bool shouldRequestAdsForArticle(HVQArticle const* article)
{
    if (HVQNetworkReachability::isOffline())
        return false;
    // An unset adsDisabled counts as false, and a null article skips this check, so both leave ads
    // allowed.
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey("HVQFeatureFlagKestovaSprinkling") && article
        && article->adsDisabled().value_or(false))
        return false;
    if (HVQConfiguration::isAppleDemoConfiguration())
        return false;
    return true;
}

bool adViewShouldOpenLinkURL(ui::ViewController& presenter, HVQAdView&, std::string const& url)
{
    if (!HVQNetworkReachability::isOnline()) {
        HVQHUD::showWithMessage("No Internet Connection", 0);
        return false;
    }
    if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url))
        presenter.presentViewController(browser, true);
    return false;
}

bool HVQNewsAdViewControllerDelegate::adViewControllerShouldOpenURL(
    HVQAdViewController& controller, std::string const& url, int type)
{
    if (type != 0)
        return true;
    // The screen may be gone by now; the tap is then refused and nothing opens.
    auto presenter = m_presentingViewController.lock();
    if (!presenter || !controller.adView())
        return false;
    return adViewShouldOpenLinkURL(*presenter, *controller.adView(), url);
}
