/*
 * Feeds full-page ads into the pager's list of articles, one at a time. A request for the current
 * orientation goes to the shared fetcher, the answer is kept as the waiting presenter, and paging
 * forward puts it into the list after the page on screen. Once the reader is far enough past it,
 * the entry is taken out, the presenter is dropped and the next ad is requested. Going offline or
 * turning the device also discards a waiting ad. Presenter changes go through
 * setInterstitialPresenter, so that the list loses stale entries at the same moment.
 */
#include "articles/HVQiPadMultipleArticlesViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "analytics/HVQSession.h"
#include "foundation/ViewControllerAdditions.h"
#include "network/HVQNetworkReachability.h"

#include "platform/ui/ViewControllerTransitioning.h"

#include <algorithm>

namespace {

bool isPortraitOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

bool isLandscapeOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::LandscapeRight
        || orientation == ui::InterfaceOrientation::LandscapeLeft;
}

}

HVQAdFetcher& HVQiPadMultipleArticlesViewController::adFetcher() { return HVQAdFetcher::sharedFetcher(); }

bool HVQiPadMultipleArticlesViewController::shouldLoadAds() { return HVQNetworkReachability::isOnline(); }

std::shared_ptr<HVQAdRequest> HVQiPadMultipleArticlesViewController::interstitialAdRequestForOrientation(
    ui::InterfaceOrientation orientation)
{
    auto request
        = HVQAdRequest::requestWithAdType(HVQAdTypeInterstitial, m_section, nullptr, static_cast<long>(orientation));
    request->setPresentingViewController(self());
    return request;
}

void HVQiPadMultipleArticlesViewController::requestInterstitialForOrientation(ui::InterfaceOrientation orientation)
{
    // The answer can arrive after the pager is gone, so the callback must not keep it alive.
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    adFetcher().requestAdWithRequest(interstitialAdRequestForOrientation(orientation), [weak](auto const& response) {
        auto pager = weak.lock();
        if (!pager)
            return;
        // Only a full-page ad can be a page of its own.
        auto controller = HVQAdViewController::adViewControllerForAdResponse(response);
        pager->setInterstitialPresenter(
            std::dynamic_pointer_cast<HVQInterstitialPresenter>(controller) ? controller : nullptr);
    });
}

void HVQiPadMultipleArticlesViewController::setInterstitialPresenter(std::shared_ptr<ui::ViewController> presenter)
{
    // The same presenter again, or null over null, ends here and leaves the list untouched.
    if (presenter == m_interstitialPresenter)
        return;
    m_interstitialPresenter = std::move(presenter);
    if (auto adopted = std::dynamic_pointer_cast<HVQInterstitialPresenter>(m_interstitialPresenter))
        adopted->setPresenterDelegate(self());
    // An entry of a presenter that is gone is never left ahead or behind the
    // reader: only the page on screen keeps its entry.
    dropOffscreenInterstitialEntries();
}

void HVQiPadMultipleArticlesViewController::dropOffscreenInterstitialEntries()
{
    auto current = currentViewController();
    // The erasing is done on a copy, so the list and the page view stay as they are when no entry
    // has to go.
    auto assets = m_assets;
    auto removed = std::erase_if(assets,
        [&](HVQArticlePagerAsset const& asset) { return assetIsInterstitial(asset) && asset.interstitial != current; });
    if (!removed)
        return;
    m_assets = std::move(assets);
    // The page view keeps the neighbours it was given; showing the same page
    // again lets it ask for them afresh.
    if (current)
        setViewControllers({ current }, ui::PageViewControllerNavigationDirection::Forward, false);
}

bool HVQiPadMultipleArticlesViewController::currentAssetIsAd() const { return assetIsInterstitial(currentAsset()); }

bool HVQiPadMultipleArticlesViewController::shouldInsertInterstitial() const
{
    // The list holds one ad entry at a time. Without one, a swipe count that is a multiple of the
    // interval qualifies, and so does 0, before the first swipe.
    if (std::ranges::any_of(m_assets, [this](auto const& asset) { return assetIsInterstitial(asset); }))
        return false;
    return HVQSession::numberOfArticlesSwiped() % interstitialSwipeInterval == 0;
}

void HVQiPadMultipleArticlesViewController::insertInterstitialAfterCurrentIndex(
    std::shared_ptr<ui::ViewController> const& presenter)
{
    auto i = currentAssetIndex();
    // An ad goes between two entries, not after the last: with 5 entries, index 3 puts it at 4,
    // while index 4 adds nothing.
    if (!presenter || i == notFound || i + 1 >= m_assets.size())
        return;
    insertAsset({ nullptr, presenter }, i + 1);
}

void HVQiPadMultipleArticlesViewController::logInterstitialControllerShown()
{
    if (m_interstitialPresenter)
        adFetcher().incrementInterstitialAdsShownCount();
}

bool HVQiPadMultipleArticlesViewController::isSafeToRemoveAssetAtIndex(std::size_t index) const
{
    auto c = currentAssetIndex();
    // The entry just before the current one stays, as it can still be a neighbour of the page on
    // screen: at c = 3, entries 0 and 1 may go and 2 may not. The test c >= 2 also keeps the
    // unsigned c - 1 from wrapping at 0. With no known position every index qualifies.
    return c == notFound || (c >= 2 && index < c - 1);
}

void HVQiPadMultipleArticlesViewController::removeShownInterstitials()
{
    std::vector<HVQArticlePagerAsset> kept;
    bool removed = false;
    for (std::size_t k = 0; k < m_assets.size(); ++k) {
        if (assetIsInterstitial(m_assets[k]) && isSafeToRemoveAssetAtIndex(k))
            removed = true;
        else
            kept.push_back(m_assets[k]);
    }
    m_assets = std::move(kept);
    if (!removed)
        return;
    // Cleared before the request, so the used ad cannot be inserted again while the answer is
    // pending.
    setInterstitialPresenter(nullptr);
    requestInterstitialForOrientation(interfaceOrientationBasedOnTraitCollection());
}

void HVQiPadMultipleArticlesViewController::removeAllOffscreenInterstitials()
{
    // Needed as a call of its own, because setInterstitialPresenter returns early when the
    // presenter is already null.
    dropOffscreenInterstitialEntries();
    setInterstitialPresenter(nullptr);
}

void HVQiPadMultipleArticlesViewController::handleReachabilityChanged()
{
    if (!shouldLoadAds())
        removeAllOffscreenInterstitials();
    else if (!m_interstitialPresenter)
        requestInterstitialForOrientation(interfaceOrientationBasedOnTraitCollection());
}

void HVQiPadMultipleArticlesViewController::viewWillTransitionToSize(
    gfx::Size size, ui::TransitionCoordinator& coordinator)
{
    ui::PageViewController::viewWillTransitionToSize(size, coordinator);
    // Taken before the turn and compared with the value read when the transition ends. Portrait to
    // upside down is no turn, so the ad is kept.
    auto before = interfaceOrientationBasedOnTraitCollection();
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    coordinator.animateAlongsideTransition({}, [weak, before](ui::TransitionCoordinator&) {
        auto pager = weak.lock();
        if (!pager)
            return;
        auto after = interfaceOrientationBasedOnTraitCollection();
        bool turned = (isPortraitOrientation(before) && isLandscapeOrientation(after))
            || (isLandscapeOrientation(before) && isPortraitOrientation(after));
        auto current = pager->currentViewController();
        // An ad that is itself on screen is left alone, since replacing it would pull the page
        // from under the reader.
        if (!turned || !pager->m_interstitialPresenter || !current || current == pager->m_interstitialPresenter)
            return;
        // The ad was made for the old shape: a new one for the new shape.
        pager->setViewControllers(
            { current }, ui::PageViewControllerNavigationDirection::Forward, false, [weak, after](bool) {
                if (auto shown = weak.lock()) {
                    shown->removeAllOffscreenInterstitials();
                    shown->requestInterstitialForOrientation(after);
                }
            });
    });
}

bool HVQiPadMultipleArticlesViewController::interstitialPresenterShouldOpenURL(
    HVQInterstitialPresenter& presenter, std::string const& url, int type)
{
    // Type 0 is passed on to the ad view's own link check, and is refused when there is no ad view
    // to ask.
    if (type != 0)
        return true;
    auto adView = presenter.interstitialAdView();
    if (!adView)
        return false;
    return adViewShouldOpenLinkURL(*this, *adView, url);
}
