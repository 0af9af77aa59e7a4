#pragma once

#include "ads/HVQAdView.h"

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

class HVQAdRequest;
class HVQAdResponse;
class HVQAdViewController;

class HVQAdViewControllerDelegate {
public:
    virtual ~HVQAdViewControllerDelegate() = default;
    // Whether the ad's own web view may load the URL; navigation type 0 is
    // a tapped link.
    virtual bool adViewControllerShouldOpenURL(HVQAdViewController&, std::string const& /*url*/, int /*type*/)
    {
        return true;
    }
    virtual void adViewControllerDidConfirmAdvertisement(HVQAdViewController&) { }
};

class HVQInterstitialPresenter;

class HVQInterstitialPresenterDelegate {
public:
    virtual ~HVQInterstitialPresenterDelegate() = default;
    virtual void interstitialWillDismiss(HVQInterstitialPresenter&) { }
    virtual void interstitialDidDismiss(HVQInterstitialPresenter&) { }
    virtual bool interstitialPresenterShouldOpenURL(HVQInterstitialPresenter&, std::string const& /*url*/, int /*type*/)
    {
        return true;
    }
};

// A full-page ad that can present itself.
class HVQInterstitialPresenter {
public:
    virtual ~HVQInterstitialPresenter() = default;
    virtual void presentFromViewController(ui::ViewController& controller) = 0;
    virtual std::shared_ptr<HVQAdView> interstitialAdView() const = 0;
    virtual std::weak_ptr<HVQInterstitialPresenterDelegate> presenterDelegate() const = 0;
    virtual void setPresenterDelegate(std::weak_ptr<HVQInterstitialPresenterDelegate> delegate) = 0;
};

// Hosts one ad view as its view's only subview, filling it; confirms the ad
// once it is on screen and routes the ad's link taps to its delegate.
class HVQAdViewController : public ui::ViewController, public HVQAdViewWebViewDelegate {
public:
    // Null for a response with an error or without an ad view; the
    // interstitial controller for a full-page ad.
    static std::shared_ptr<HVQAdViewController> adViewControllerForAdResponse(HVQAdResponse const& response);
    static std::shared_ptr<HVQAdViewController> adViewControllerForAdView(
        std::shared_ptr<HVQAdView> adView, std::shared_ptr<HVQAdRequest> originalRequest);

    HVQAdViewController(std::shared_ptr<HVQAdView> adView, std::shared_ptr<HVQAdRequest> adRequest);

    std::shared_ptr<HVQAdView> const& adView() const { return m_adView; }
    std::shared_ptr<HVQAdRequest> const& adRequest() const { return m_adRequest; }
    std::weak_ptr<HVQAdViewControllerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQAdViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    bool hasConfirmedAd() const { return m_hasConfirmedAd; }

    // Inside the key window and intersecting its bounds.
    static bool adViewIsOnScreen(ui::View const& view);
    virtual void confirmAd();

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewDidAppear(bool animated) override;
    bool adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url) override;

private:
    std::shared_ptr<HVQAdView> m_adView;
    std::shared_ptr<HVQAdRequest> m_adRequest;
    std::weak_ptr<HVQAdViewControllerDelegate> m_delegate;
    bool m_hasConfirmedAd = false;
};

// The full-page ad between tablet articles.
class HVQInterstitialAdViewController : public HVQAdViewController, public HVQInterstitialPresenter {
public:
    using HVQAdViewController::HVQAdViewController;

    void presentFromViewController(ui::ViewController& controller) override;
    std::shared_ptr<HVQAdView> interstitialAdView() const override { return adView(); }
    std::weak_ptr<HVQInterstitialPresenterDelegate> presenterDelegate() const override { return m_presenterDelegate; }
    void setPresenterDelegate(std::weak_ptr<HVQInterstitialPresenterDelegate> delegate) override
    {
        m_presenterDelegate = std::move(delegate);
    }
    bool adViewShouldOpenLinkURL(HVQAdView& adView, std::string const& url) override;

private:
    std::weak_ptr<HVQInterstitialPresenterDelegate> m_presenterDelegate;
};
