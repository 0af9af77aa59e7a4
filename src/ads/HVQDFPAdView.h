#pragma once

#include "ads/HVQAdView.h"

#include "platform/sdk/AdServer.h"

#include <functional>
#include <memory>
#include <optional>

// A loaded ad: the ad-serving SDK's banner view, which turns the SDK's
// callbacks into one completion per load (later results go to the updating
// delegate), lets the app decide where a tapped creative leads, opens a
// paid post's page on its "openPaidPost" event, and never reloads on a
// frame change.
class HVQDFPAdView : public sdk::BannerView, public HVQAdView, public sdk::BannerViewDelegate {
public:
    using Completion = std::function<void(HVQDFPAdView&, std::optional<core::Error>)>;

    explicit HVQDFPAdView(gfx::Size adSize);
    void didInit();

    // HVQAdView
    ui::View& view() override { return *this; }
    std::shared_ptr<ui::View> viewHandle() override
    {
        return std::static_pointer_cast<ui::View>(sdk::BannerView::shared_from_this());
    }
    void confirmAd() override { }
    unsigned type() const override { return m_flexAd ? FlexibleWidth : Banner; }
    std::weak_ptr<HVQAdViewUpdatingDelegate> updatingDelegate() const override { return m_updatingDelegate; }
    void setUpdatingDelegate(std::weak_ptr<HVQAdViewUpdatingDelegate> d) override { m_updatingDelegate = std::move(d); }
    std::weak_ptr<HVQAdViewEventDelegate> eventDelegate() const override { return m_eventDelegate; }
    void setEventDelegate(std::weak_ptr<HVQAdViewEventDelegate> d) override { m_eventDelegate = std::move(d); }
    std::weak_ptr<HVQAdViewWebViewDelegate> webViewDelegate() const override { return m_webViewDelegate; }
    void setWebViewDelegate(std::weak_ptr<HVQAdViewWebViewDelegate> d) override { m_webViewDelegate = std::move(d); }

    bool isFlexAd() const { return m_flexAd; }
    void setFlexAd(bool flex) { m_flexAd = flex; }
    bool isSponsoredAd() const { return m_sponsoredAd; }
    void setSponsoredAd(bool sponsored) { m_sponsoredAd = sponsored; }

    // The first result goes to the completion, every later one to the
    // updating delegate.
    void loadRequest(sdk::AdRequest request, Completion completion);

    void setFrame(gfx::Rect frame) override;
    void setAdSize(gfx::Size size, bool reload) override;
    // Scales a flexible-width ad to the width, keeping its shape; the view
    // takes the new size.
    void resizeFlexAdToWidth(float width);
    // To the main screen's width in portrait.
    void resizeFlexAdToScreenWidth();

    // SDK callbacks.
    void bannerViewDidReceiveAd(sdk::BannerView&) override;
    void bannerViewDidFailToReceiveAd(sdk::BannerView&, core::Error const& error) override;
    void bannerViewDidReceiveAppEvent(sdk::BannerView&, std::string const& name, std::string const& info) override;
    void bannerViewWillChangeAdSizeTo(sdk::BannerView&, gfx::Size size) override;
    bool bannerViewShouldOpenClickURL(sdk::BannerView&, std::string const& url) override;

private:
    void runCompletionWithError(std::optional<core::Error> error);

    std::weak_ptr<HVQAdViewUpdatingDelegate> m_updatingDelegate;
    std::weak_ptr<HVQAdViewEventDelegate> m_eventDelegate;
    std::weak_ptr<HVQAdViewWebViewDelegate> m_webViewDelegate;
    bool m_flexAd = false;
    bool m_sponsoredAd = false;
    bool m_insideSetFrame = false;
    Completion m_completion;
};

// The full-page ad between tablet articles (ad type 3).
class HVQDFPInterstitialAdView : public HVQDFPAdView {
public:
    using HVQDFPAdView::HVQDFPAdView;
    unsigned type() const override { return FullPage; }
};
