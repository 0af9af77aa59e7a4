#pragma once

#include "ads/HVQAdViewController.h"

#include "platform/sdk/AdServer.h"

#include <functional>
#include <memory>
#include <optional>

// The ad-serving SDK's own full-screen ad behind the presenter interface:
// one callback per load, and the presenter delegate told when it goes and
// asked before a tapped creative opens.
class HVQDFPInterstitial : public HVQInterstitialPresenter,
                           public sdk::InterstitialDelegate,
                           public std::enable_shared_from_this<HVQDFPInterstitial> {
public:
    using Completion = std::function<void(std::shared_ptr<HVQDFPInterstitial>, std::optional<core::Error>)>;

    explicit HVQDFPInterstitial(std::string adUnitID);

    // The first result goes to the completion; a later one is dropped.
    void loadRequest(sdk::AdRequest request, Completion completion);
    std::shared_ptr<sdk::Interstitial> const& interstitial() const { return m_interstitial; }

    void presentFromViewController(ui::ViewController& controller) override;
    std::shared_ptr<HVQAdView> interstitialAdView() const override { return nullptr; }
    std::weak_ptr<HVQInterstitialPresenterDelegate> presenterDelegate() const override { return m_presenterDelegate; }
    void setPresenterDelegate(std::weak_ptr<HVQInterstitialPresenterDelegate> delegate) override
    {
        m_presenterDelegate = std::move(delegate);
    }

    void interstitialDidReceiveAd(sdk::Interstitial&) override;
    void interstitialDidFailToReceiveAd(sdk::Interstitial&, core::Error const& error) override;
    void interstitialWillDismissScreen(sdk::Interstitial&) override;
    void interstitialDidDismissScreen(sdk::Interstitial&) override;
    bool interstitialShouldOpenClickURL(sdk::Interstitial&, std::string const& url) override;

private:
    void runCompletion(std::optional<core::Error> error);

    std::shared_ptr<sdk::Interstitial> m_interstitial;
    std::weak_ptr<HVQInterstitialPresenterDelegate> m_presenterDelegate;
    Completion m_completion;
};
