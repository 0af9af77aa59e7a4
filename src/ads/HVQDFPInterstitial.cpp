/*
 * Turns the SDK interstitial's callbacks into two kinds of answer: a load result goes to the
 * completion kept by loadRequest, while dismissals and creative taps go to the presenter delegate
 * if it is still alive. The object must be owned by a shared_ptr before loadRequest, because both
 * the delegate registration and the completion's argument come from shared_from_this().
 */
#include "ads/HVQDFPInterstitial.h"

HVQDFPInterstitial::HVQDFPInterstitial(std::string adUnitID)
    : m_interstitial(std::make_shared<sdk::Interstitial>(std::move(adUnitID)))
{
}

void HVQDFPInterstitial::loadRequest(sdk::AdRequest request, Completion completion)
{
    m_completion = std::move(completion);
    // Its own delegate before loading, or the result would reach nobody.
    m_interstitial->setDelegate(std::static_pointer_cast<sdk::InterstitialDelegate>(shared_from_this()));
    m_interstitial->loadRequest(std::move(request));
}

void HVQDFPInterstitial::runCompletion(std::optional<core::Error> error)
{
    // Emptied before it is called, so a completion that starts another load does not have its new
    // completion wiped.
    if (auto completion = std::exchange(m_completion, {}))
        completion(shared_from_this(), std::move(error));
}

void HVQDFPInterstitial::interstitialDidReceiveAd(sdk::Interstitial&) { runCompletion(std::nullopt); }

void HVQDFPInterstitial::interstitialDidFailToReceiveAd(sdk::Interstitial&, core::Error const& error)
{
    runCompletion(error);
}

void HVQDFPInterstitial::interstitialWillDismissScreen(sdk::Interstitial&)
{
    if (auto delegate = m_presenterDelegate.lock())
        delegate->interstitialWillDismiss(*this);
}

void HVQDFPInterstitial::interstitialDidDismissScreen(sdk::Interstitial&)
{
    if (auto delegate = m_presenterDelegate.lock())
        delegate->interstitialDidDismiss(*this);
}

bool HVQDFPInterstitial::interstitialShouldOpenClickURL(sdk::Interstitial&, std::string const& url)
{
    if (auto delegate = m_presenterDelegate.lock())
        return delegate->interstitialPresenterShouldOpenURL(*this, url, 0);
    // With no live delegate to ask, the tap is allowed.
    return true;
}

void HVQDFPInterstitial::presentFromViewController(ui::ViewController& controller)
{
    m_interstitial->presentFromRootViewController(controller);
}
