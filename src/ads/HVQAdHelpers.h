#pragma once

#include "ads/HVQAdViewController.h"

#include <memory>
#include <string>

class HVQArticle;

// UIViewController(AdHelpers).
// NO offline, in the in-store demo build, and for an article that switches
// its ads off while the sprinkling flag is on.
bool shouldRequestAdsForArticle(HVQArticle const* article);
// A link tapped in an ad: offline the "No Internet Connection" notice,
// online the in-app browser over the presenter. Always NO: the ad itself
// never follows the link.
bool adViewShouldOpenLinkURL(ui::ViewController& presenter, HVQAdView& adView, std::string const& url);

// The delegate the front and the article page give their ad controllers:
// taps inside an ad proceed, link taps go to the presenting screen.
class HVQNewsAdViewControllerDelegate : public HVQAdViewControllerDelegate {
public:
    std::shared_ptr<ui::ViewController> presentingViewController() const { return m_presentingViewController.lock(); }
    void setPresentingViewController(std::weak_ptr<ui::ViewController> controller)
    {
        m_presentingViewController = std::move(controller);
    }
    bool adViewControllerShouldOpenURL(HVQAdViewController& controller, std::string const& url, int type) override;

private:
    std::weak_ptr<ui::ViewController> m_presentingViewController;
};
