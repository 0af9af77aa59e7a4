/*
 * Runs a horizontal pager over a list of entries, each standing for an article or an ad page,
 * together with the navigation bar, header and popovers around it. The list, section and target
 * entry are stored first; loading the view shows the target, and after that neighbours are built
 * on demand from the list. The current position is not stored but found again by matching the page
 * on screen against the list, so replacing the list is enough to move it. Referring data travels
 * through a shared member that must be set before a page is built. Transition callbacks then bring
 * header, bars, swipe count and ads in line with the page that was reached.
 */
#include "articles/HVQiPadMultipleArticlesViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQSession.h"
#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsManager.h"
#include "comments/HVQiPadCommentsContainerViewController.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQFeatureFlagManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQHUD.h"
#include "foundation/HVQShareActivities.h"
#include "foundation/ImageAdditions.h"
#include "foundation/ViewAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"
#include "media/HVQMediaView.h"
#include "model/HVQArticle.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "saved/HVQSavedArticleManager.h"
#include "saved/HVQSavedForLaterBarButtonItem.h"
#include "text/ActivityViewControllerAdditions.h"
#include "text/HVQBrandFonts.h"
#include "web/HVQLiveBlogViewController.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>
#include <cmath>

namespace {

// The pager as its popovers' delegate, without holding it.
class HVQPagerPopoverDelegate : public ui::PopoverControllerDelegate {
public:
    // The popover belongs to the pager, and so does this delegate; a strong pointer back would
    // form a cycle that keeps all of them alive.
    explicit HVQPagerPopoverDelegate(std::weak_ptr<HVQiPadMultipleArticlesViewController> pager)
        : m_pager(std::move(pager))
    {
    }
    void willRepositionPopoverToRect(ui::PopoverController& popover, gfx::Rect& rect, ui::View*& view) override
    {
        if (auto pager = m_pager.lock())
            pager->popoverWillReposition(popover, rect, view);
    }

private:
    std::weak_ptr<HVQiPadMultipleArticlesViewController> m_pager;
};

}

bool HVQArticlePagerAsset::operator==(HVQArticlePagerAsset const& other) const
{
    // As soon as one side is an ad, identity of the controller decides, so an ad entry never
    // equals an article entry. Articles are compared by isEqualObjects, which lets an entry built
    // from a page match the one in the list. Two empty entries count as equal.
    if (interstitial || other.interstitial)
        return interstitial == other.interstitial;
    return isEqualObjects(article.get(), other.article.get()) || (!article && !other.article);
}

HVQiPadMultipleArticlesViewController::HVQiPadMultipleArticlesViewController(std::vector<HVQArticlePagerAsset> assets,
    HVQArticlePagerAsset targetAsset, std::shared_ptr<HVQSection> section,
    std::shared_ptr<HVQAnalyticsReferringData> referringData)
    : ui::PageViewController(
        ui::PageViewControllerTransitionStyle::Scroll, ui::PageViewControllerNavigationOrientation::Horizontal)
{
    // self() depends on shared_from_this, which cannot be used while the constructor runs, so
    // setCurrentArticle and whatever it calls must stay free of self().
    setCurrentArticle(targetAsset, std::move(section), std::move(assets), std::move(referringData));
}

HVQiPadMultipleArticlesViewController::~HVQiPadMultipleArticlesViewController() = default;

void HVQiPadMultipleArticlesViewController::didInit() { }

std::shared_ptr<HVQiPadMultipleArticlesViewController> HVQiPadMultipleArticlesViewController::self()
{
    return std::static_pointer_cast<HVQiPadMultipleArticlesViewController>(shared_from_this());
}

std::shared_ptr<ui::ViewController> HVQiPadMultipleArticlesViewController::pagerWithRequest(
    HVQArticlePagerRequest const& request)
{
    std::vector<HVQArticlePagerAsset> assets;
    // Null articles are skipped here, since an empty entry would give a page without an article.
    for (auto const& article : request.assets)
        if (article)
            assets.push_back({ article, nullptr });
    auto pager = core::make<HVQiPadMultipleArticlesViewController>(std::move(assets),
        HVQArticlePagerAsset { request.targetAsset, nullptr }, request.section, request.referringData);
    // Delegate and share flag are set after construction but before the pager is shown;
    // viewDidAppear reads the flag.
    pager->setMultipleArticlesDelegate(request.multipleArticlesDelegate);
    pager->setShouldPresentShareViewController(request.shouldPresentShareViewController);
    return pager;
}

// --- Configuration

void HVQiPadMultipleArticlesViewController::setCurrentArticle(HVQArticlePagerAsset const& asset,
    std::shared_ptr<HVQSection> section, std::vector<HVQArticlePagerAsset> assets,
    std::shared_ptr<HVQAnalyticsReferringData> referringData)
{
    // Replaces the state without touching the page on screen; callers show the new page
    // themselves. The page's position from here on is looked up in the new list.
    m_section = std::move(section);
    m_targetAsset = asset;
    m_assets = std::move(assets);
    m_referringData = std::move(referringData);
    // With neither list nor target the pager stays empty, and the steps below may rely on having
    // at least one entry.
    if (m_assets.empty() && m_targetAsset.isNull())
        return;
    if (m_assets.empty())
        m_assets = { m_targetAsset };
    if (m_targetAsset.isNull())
        m_targetAsset = m_assets.front();
    // Keeps the rule that the target is part of the list. A list of A and B with target C becomes
    // C, A, B. A null target has already become A by this point and is found, so nothing is
    // inserted.
    if (indexOfAsset(m_targetAsset) == notFound)
        insertAsset(m_targetAsset, 0);
}

void HVQiPadMultipleArticlesViewController::updateCurrentArticleViewControllerWithArticle(
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    // The empty list makes the article the sole entry, and the null referring data makes later
    // pages work out their source anew.
    setCurrentArticle({ article, nullptr }, section, {}, nullptr);
    auto page = currentArticleViewController();
    // An ad on screen is no longer in the list: the article takes its place,
    // or the reader would be left on a page that leads nowhere.
    if (!page && currentAssetIsAd())
        presentAsset({ article, nullptr }, ui::PageViewControllerNavigationDirection::Forward);
    if (!page)
        return;
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    // The controller on screen stays and takes the new article. Showing it again when the refresh
    // is done makes the page view ask for neighbours from the new list. The callback holds the
    // page strongly, so it is still there to be shown, but the pager weakly.
    page->refreshWithArticle(article, [weak, page] {
        if (auto pager = weak.lock())
            pager->setViewControllers({ page }, ui::PageViewControllerNavigationDirection::Forward, false);
    });
}

// --- Pages and lookup

std::shared_ptr<ui::ViewController> HVQiPadMultipleArticlesViewController::viewControllerForObject(
    HVQArticlePagerAsset const& asset)
{
    if (asset.article) {
        // Offline, a live blog falls through to the regular article page below.
        if (asset.article->isLiveBlog() && HVQNetworkReachability::isOnline()) {
            // A live blog whose page fails shows the regular article page instead.
            HVQLiveBlogViewController::setFallbackMaker([](auto const& article, auto const& section) {
                return std::static_pointer_cast<ui::ViewController>(
                    core::make<HVQiPadArticleViewController>(article, section));
            });
            return core::make<HVQLiveBlogViewController>(asset.article, m_section);
        }
        auto referringData = m_referringData;
        // Without data left by a swipe or a selection, the source is worked out here. Membership
        // in the missed-articles group wins over coming from the section front, and if neither
        // holds the source stays unset.
        if (!referringData) {
            std::optional<std::string> source;
            auto const& group = m_section ? m_section->whatYouMissedGroup() : nullptr;
            bool missed = group && std::ranges::any_of(group->whatYouMissedArticles(), [&](auto const& other) {
                return isEqualObjects(other.get(), asset.article.get());
            });
            if (missed)
                source = "In Case You Missed It Module";
            else if (m_fromSectionFront)
                source = HVQAnalytics::referringSourceForSection(m_section);
            referringData = HVQAnalyticsReferringData::referringDataWithReferringSource(source);
        }
        // One use only: the first regular article page after loading may name the section front as
        // its source, later ones may not.
        m_fromSectionFront = false;
        auto page = core::make<HVQiPadArticleViewController>(asset.article, m_section, referringData);
        // As its delegate, the pager hears of scrolling and article selection in the page.
        page->setDelegate(self());
        return page;
    }
    // The entry is its own page, so an entry always has one.
    if (asset.interstitial)
        return asset.interstitial;
    // An empty entry still gets a page, one without an article, so a pager loaded with nothing to
    // show has something on screen.
    auto page = core::make<HVQiPadArticleViewController>(nullptr, nullptr, m_referringData);
    page->setDelegate(self());
    return page;
}

void HVQiPadMultipleArticlesViewController::insertAsset(HVQArticlePagerAsset const& asset, std::size_t index)
{
    if (asset.isNull())
        return;
    auto assets = m_assets;
    // The index is clamped, so a position past the end appends: index 7 in a list of 3 inserts at
    // 3.
    assets.insert(assets.begin() + static_cast<std::ptrdiff_t>(std::min(index, assets.size())), asset);
    m_assets = std::move(assets);
}

std::shared_ptr<ui::ViewController> HVQiPadMultipleArticlesViewController::currentViewController() const
{
    // The page view shows one page at a time, so the first controller is the page on screen;
    // before the first page is set there is none.
    auto controllers = viewControllers();
    return controllers.empty() ? nullptr : controllers.front();
}

std::shared_ptr<HVQiPadArticleViewController>
HVQiPadMultipleArticlesViewController::currentArticleViewController() const
{
    return std::dynamic_pointer_cast<HVQiPadArticleViewController>(currentViewController());
}

HVQArticlePagerAsset HVQiPadMultipleArticlesViewController::assetForViewController(
    ui::ViewController const* controller) const
{
    // The entry is built from the page itself, not fetched from the list. It can therefore name an
    // article that the list no longer holds, and callers needing a position must go through
    // indexOfAsset. A page without an article gives an empty entry.
    if (auto page = dynamic_cast<HVQiPadArticleViewController const*>(controller))
        return { page->article(), nullptr };
    if (auto live = dynamic_cast<HVQLiveBlogViewController const*>(controller))
        return { live->representedObject(), nullptr };
    for (auto const& asset : m_assets)
        if (asset.interstitial && asset.interstitial.get() == controller)
            return asset;
    // An ad page counts as an ad even once its entry has left the list.
    if (dynamic_cast<HVQInterstitialPresenter const*>(controller))
        return { nullptr,
            std::const_pointer_cast<ui::ViewController>(
                std::static_pointer_cast<ui::ViewController const>(controller->shared_from_this())) };
    return {};
}

HVQArticlePagerAsset HVQiPadMultipleArticlesViewController::currentAsset() const
{
    return assetForViewController(currentViewController().get());
}

std::size_t HVQiPadMultipleArticlesViewController::indexOfAsset(HVQArticlePagerAsset const& asset) const
{
    // Empty entries compare equal to each other, so without this test an empty one could be
    // matched to a position.
    if (asset.isNull())
        return notFound;
    // The first match wins: if an article occurs at 2 and at 5, its position is reported as 2 even
    // when the page was reached from 5.
    auto found = std::ranges::find(m_assets, asset);
    return found == m_assets.end() ? notFound : static_cast<std::size_t>(found - m_assets.begin());
}

// Worked out afresh at each call, so a position taken before an insertion or a removal must not be
// used afterwards. An ad whose entry has been dropped yields notFound.
std::size_t HVQiPadMultipleArticlesViewController::currentAssetIndex() const { return indexOfAsset(currentAsset()); }

// --- Paging

std::shared_ptr<HVQAnalyticsReferringData> HVQiPadMultipleArticlesViewController::swipeReferringData(
    unsigned direction) const
{
    auto data = HVQAnalyticsReferringData::referringDataWithReferringSource(std::string(referringSourceArticle));
    // The direction is that of the swipe that leads to the page receiving this data.
    data->setNavigationMethod(HVQAnalyticsReferringData::Swipe);
    data->setNavigationDirection(direction);
    return data;
}

// Both sides work from the page on screen, not the one handed in.
std::shared_ptr<ui::ViewController> HVQiPadMultipleArticlesViewController::viewControllerBeforeViewController(
    ui::PageViewController&, ui::ViewController&)
{
    auto i = currentAssetIndex();
    // Null tells the page view that there is nothing on this side. It applies to the first entry
    // and also to a page that is not in the list.
    if (i == 0 || i == notFound)
        return nullptr;
    // Must be set before the page is built, because viewControllerForObject hands the member to
    // the new article page.
    m_referringData = swipeReferringData(HVQAnalyticsReferringData::Backwards);
    return viewControllerForObject(m_assets[i - 1]);
}

std::shared_ptr<ui::ViewController> HVQiPadMultipleArticlesViewController::viewControllerAfterViewController(
    ui::PageViewController&, ui::ViewController&)
{
    // The insertion comes before the lookup, so that the ad itself is returned as the next page.
    // On entry 2, the ad takes place 3, the article that stood there moves to 4, and the current
    // position stays 2.
    if (shouldInsertInterstitial() && m_interstitialPresenter)
        insertInterstitialAfterCurrentIndex(m_interstitialPresenter);
    auto i = currentAssetIndex();
    if (i == notFound || i + 1 >= m_assets.size())
        return nullptr;
    m_referringData = swipeReferringData(HVQAnalyticsReferringData::Forwards);
    return viewControllerForObject(m_assets[i + 1]);
}

void HVQiPadMultipleArticlesViewController::willTransitionToViewControllers(
    ui::PageViewController&, std::vector<std::shared_ptr<ui::ViewController>> const& pending)
{
    HVQDefaults::setUserHasSwipedArticleToArticle(true);
    // With no pending page the entry is empty, which counts as not being an ad, so the bars are
    // shown.
    auto asset = pending.empty() ? HVQArticlePagerAsset {} : assetForViewController(pending.front().get());
    toggleInterfaceHiddenForAsset(asset, true);
    // The strip that stands in for the bar behind the status bar is taken away at the start of a
    // swipe, since the bars are about to be set for the incoming page.
    if (m_statusBarBackgroundView)
        m_statusBarBackgroundView->removeFromSuperview();
    if (asset.article) {
        setHeaderTextForArticle(asset.article);
        // The fades are worked out from the incoming page's own scroll position, as that page is
        // not the current one yet.
        updateHeaderViewLabelAlphasForViewController(pending.front().get());
    }
    updateHeaderViewLayout();
}

void HVQiPadMultipleArticlesViewController::didFinishAnimating(
    ui::PageViewController&, bool, std::vector<std::shared_ptr<ui::ViewController>> const& previous, bool completed)
{
    // This part also runs for a swipe that was given up: willTransitionToViewControllers has
    // already set header and bars for the pending page, and they must go back to the page that
    // stayed.
    auto asset = currentAsset();
    toggleInterfaceHiddenForAsset(asset, true);
    if (asset.article) {
        setHeaderTextForArticle(asset.article);
        updateHeaderViewLabelAlphasForViewController(currentArticleViewController().get());
        updateCommentButtonWithCurrentAsset();
    }
    // From here on the page has really changed; an abandoned swipe must not count, log an ad or
    // remove entries.
    if (!completed)
        return;
    auto previousPage
        = previous.empty() ? nullptr : std::dynamic_pointer_cast<HVQiPadArticleViewController>(previous.front());
    // Both sides must be regular article pages; a move to or from an ad or a live blog leaves the
    // referring data as it is.
    if (auto currentPage = currentArticleViewController(); previousPage && currentPage) {
        // The page left behind learns how it would be reached again.
        auto const swipeList
            = m_section ? m_section->articlesForSwiping() : std::vector<std::shared_ptr<HVQArticle>> {};
        auto indexIn = [&](std::shared_ptr<HVQArticle> const& article) {
            auto found = std::ranges::find_if(
                swipeList, [&](auto const& other) { return isEqualObjects(other.get(), article.get()); });
            return found == swipeList.end() ? notFound : static_cast<std::size_t>(found - swipeList.begin());
        };
        // Positions come from the section's swiping order, not the pager's list. Going from
        // article 2 to article 3 gives true, so the page left behind is marked as reached
        // backwards.
        bool const before = indexIn(previousPage->article()) < indexIn(currentPage->article());
        previousPage->setReferringData(
            swipeReferringData(before ? HVQAnalyticsReferringData::Backwards : HVQAnalyticsReferringData::Forwards));
        // Cleared so that the data of a finished swipe is not carried over to a page opened in
        // another way.
        m_referringData = nullptr;
    }
    // Ad pages count as swipes too. The total decides in shouldInsertInterstitial when the next ad
    // is due.
    HVQSession::incrementNumberOfArticlesSwiped();
    // Logged before the clean-up below, which can clear the presenter that
    // logInterstitialControllerShown checks for.
    if (currentAssetIsAd())
        logInterstitialControllerShown();
    removeShownInterstitials();
    HVQMediaView::pauseAnyPlayingMovies();
}

// --- Moving to a chosen article

void HVQiPadMultipleArticlesViewController::articleViewDidSelectArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, std::shared_ptr<void> const& referringData)
{
    HVQMediaView::stopAnyPlayingMovies();
    // The pointer arrives untyped and is cast without a check, so callers must pass
    // HVQAnalyticsReferringData or null. It is stored first because the page built below takes it
    // from the member.
    m_referringData = std::static_pointer_cast<HVQAnalyticsReferringData>(referringData);
    // Two null sections also count as the same one, through the pointer comparison.
    bool sameSection = section == m_section || (section && m_section && section->isEqual(*m_section));
    if (!sameSection) {
        std::vector<HVQArticlePagerAsset> assets;
        if (section)
            for (auto const& a : section->articles())
                assets.push_back({ a, nullptr });
        switchToAsset({ article, nullptr }, section, std::move(assets));
        return;
    }
    // The position is read before the article is added, as the direction is judged from where the
    // reader was. From position 4, an article found at 1 slides in reverse; a new one is inserted
    // at 5 and slides forward.
    auto c = currentAssetIndex();
    if (c == notFound)
        c = 0;
    updateAssetsIfNeededWithArticle(article);
    auto k = indexOfAsset({ article, nullptr });
    presentAsset({ article, nullptr },
        k < c ? ui::PageViewControllerNavigationDirection::Reverse
              : ui::PageViewControllerNavigationDirection::Forward);
}

void HVQiPadMultipleArticlesViewController::switchToAsset(HVQArticlePagerAsset const& asset,
    std::shared_ptr<HVQSection> const& section, std::vector<HVQArticlePagerAsset> assets)
{
    m_targetAsset = asset;
    m_section = section;
    m_assets = std::move(assets);
    // The list has already been replaced, so the page on screen is looked up in the new section.
    // If its article is not there, a missing target goes to the front.
    updateAssetsIfNeededWithArticle(asset.article);
    // The header may not exist yet; viewDidLoad gives it the stored section when it is made.
    if (m_headerView)
        m_headerView->setSection(m_section);
    presentAsset(asset, ui::PageViewControllerNavigationDirection::Forward);
    // Told after the page change has been started, so the delegate follows a pager that already
    // holds the new section and list.
    if (auto delegate = m_multipleArticlesDelegate.lock())
        delegate->didSelectArticleInSection(section);
}

void HVQiPadMultipleArticlesViewController::updateAssetsIfNeededWithArticle(std::shared_ptr<HVQArticle> const& article)
{
    // An article already in the list is not added twice, which would make its position ambiguous
    // for indexOfAsset.
    if (!article || indexOfAsset({ article, nullptr }) != notFound)
        return;
    auto c = currentAssetIndex();
    if (c == notFound)
        c = 0;
    // From position 3 the article is inserted at 4, right after the current page. From the front,
    // or from a page that is not in the list, it goes to 0.
    insertAsset({ article, nullptr }, c == 0 ? 0 : c + 1);
}

void HVQiPadMultipleArticlesViewController::presentAsset(
    HVQArticlePagerAsset const& asset, ui::PageViewControllerNavigationDirection direction)
{
    auto page = viewControllerForObject(asset);
    if (!page)
        return;
    auto pagerView = view();
    // The jump to the new page happens under a picture of the old one,
    // which then fades away.
    std::shared_ptr<ui::View> cover;
    // The picture is taken before the page changes, and of a loaded article page only. An ad or a
    // live blog is replaced without a fade.
    if (auto current = currentArticleViewController(); current && current->isViewLoaded()) {
        auto& old = *current->view();
        cover = snapshotView(old);
        // The old page's frame is relative to its own superview, so it is converted to the pager's
        // coordinates; otherwise the picture could sit beside the page it imitates.
        if (auto const* superview = old.superview())
            cover->setFrame(superview->convertRectToView(old.frame(), pagerView.get()));
        pagerView->addSubview(cover);
    }
    // Touches stay off until the completion below turns them on again, so that a second tap cannot
    // start another jump halfway through this one.
    pagerView->setUserInteractionEnabled(false);
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    setViewControllers({ page }, direction, false, [weak, asset, cover](bool) {
        auto pager = weak.lock();
        if (!pager)
            return;
        if (asset.article) {
            // The jump is made in code, so the header and bars are brought up to date here, much
            // as didFinishAnimating does after a swipe.
            pager->setHeaderTextForArticle(asset.article);
            pager->updateHeaderViewLabelAlphasForViewController(pager->currentViewController().get());
        }
        pager->toggleInterfaceHiddenForAsset(asset, true);
        if (cover) {
            // The new page's view may have been placed above the picture, so it is raised again
            // before fading. The captured pointer keeps it alive until the fade has ended.
            pager->view()->bringSubviewToFront(cover.get());
            ui::View::animate(
                coverFadeDuration, [cover] { cover->setAlpha(0); }, [cover](bool) { cover->removeFromSuperview(); });
        }
        pager->view()->setUserInteractionEnabled(true);
    });
}

void HVQiPadMultipleArticlesViewController::reloadCurrentArticleViewController()
{
    auto current = currentArticleViewController();
    // Builds a fresh controller for the same article instead of refreshing the old one, so
    // settings read while a page is being made take effect.
    auto page = viewControllerForObject({ current ? current->article() : nullptr, nullptr });
    if (page)
        setViewControllers({ page }, ui::PageViewControllerNavigationDirection::Forward, false);
}

// --- Leaving

void HVQiPadMultipleArticlesViewController::logSectionViewAnalyticsWithNavigationMethod(unsigned method)
{
    auto data = HVQAnalyticsReferringData::referringDataWithReferringSource(std::string(referringSourceArticle));
    data->setNavigationMethod(method);
    HVQAnalytics::logSectionView(m_section, static_cast<long>(interfaceOrientationBasedOnTraitCollection()), data);
}

void HVQiPadMultipleArticlesViewController::backButtonTapped()
{
    logSectionViewAnalyticsWithNavigationMethod(HVQAnalyticsReferringData::BackButton);
    auto page = currentArticleViewController();
    // The delegate hears of the return while the pager is still on the navigation stack, so it can
    // prepare for the article that was left. A page that is no regular article page is passed as
    // null.
    if (auto delegate = m_multipleArticlesDelegate.lock())
        delegate->willReturnToSectionFrontFromArticle(page ? page->article() : nullptr);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}

void HVQiPadMultipleArticlesViewController::doneButtonTapped() { dismissViewController(true); }

void HVQiPadMultipleArticlesViewController::handlePinchGesture(ui::GestureRecognizerState state, double scale)
{
    switch (state) {
    case ui::GestureRecognizerState::Began:
        m_startScale = scale;
        return;
    case ui::GestureRecognizerState::Ended:
    case ui::GestureRecognizerState::Cancelled:
    case ui::GestureRecognizerState::Failed:
        // Zero means that no pinch is being followed; the progress below is then 0 and nothing
        // closes.
        m_startScale = 0;
        return;
    default:
        break;
    }
    // The share by which the fingers have closed since the start: from 1.0 down to 0.6 gives 0.4.
    // Spreading them gives a negative value. The test for a positive start also avoids dividing by
    // zero.
    double progress = m_startScale > 0 ? 1 - scale / m_startScale : 0;
    if (scale < m_startScale && progress > pinchCloseProgress) {
        // Reset before popping, so further changes of the same pinch cannot pop a second time.
        m_startScale = 0;
        if (auto navigation = navigationController())
            navigation->popViewController(true);
        logSectionViewAnalyticsWithNavigationMethod(HVQAnalyticsReferringData::Pinch);
    }
}

void HVQiPadMultipleArticlesViewController::interactivePinchDidBegin()
{
    // The single-section front keeps its own bar through the pinch.
    if (std::dynamic_pointer_cast<HVQiPadSingleSectionFrontViewController>(m_multipleArticlesDelegate.lock()))
        return;
    auto asset = currentAsset();
    // An ad page runs without bars, so they are brought back for other pages alone.
    if (!assetIsInterstitial(asset))
        showNavigationBarWithDuration(barAnimationDuration, asset);
}

void HVQiPadMultipleArticlesViewController::interactivePinchDidComplete()
{
    logSectionViewAnalyticsWithNavigationMethod(HVQAnalyticsReferringData::Pinch);
    auto page = currentArticleViewController();
    if (auto delegate = m_multipleArticlesDelegate.lock())
        delegate->didFinishInteractiveTransition(page ? page->article() : nullptr);
}

// --- Bars and header

void HVQiPadMultipleArticlesViewController::setHeaderTextForArticle(std::shared_ptr<HVQArticle> const& article)
{
    // The header is created late in viewDidLoad, after the first page is set, so calls before that
    // have nothing to fill.
    if (!m_headerView)
        return;
    auto const& label = m_headerView->articleHeaderLabel();
    if (!label)
        return;
    // A missing article or an empty headline clears the label, so the previous headline does not
    // linger.
    if (article && !article->headline().empty())
        label->setAttributedText(text::AttributedString(
            article->headline(), { { std::string(text::attr::Font), quelmontShortFontOfSize(headerTextFontSize) } }));
    else
        label->setAttributedText({});
}

void HVQiPadMultipleArticlesViewController::updateHeaderViewLabelAlphasForViewController(ui::ViewController* controller)
{
    auto page = dynamic_cast<HVQiPadArticleViewController*>(controller);
    // An ad, a live blog or a page whose view is not loaded leaves the fades as they were.
    if (!page || !m_headerView || !page->isViewLoaded())
        return;
    auto headline = page->articleView().headlineLabel();
    auto textView = page->articleTextView();
    double h = headline ? headline->frame().maxY() : 0;
    double H = m_headerView->frame().height();
    double y = textView ? textView->contentOffset().y : 0;
    auto navigation = navigationController();
    double N = navigation ? navigation->navigationBar().bounds().height() : 0;
    // Measures how far the headline still is from passing under the header; it shrinks as the text
    // scrolls up. With h = 140, H = 44, N = 44 and y = 80 it is 100 - 44 - 80 + 44 = 20, and at y
    // = 130 it is -30.
    double v = h / 1.4 - H - y + N;
    // The distance becomes an alpha with full strength at 50 points: 20 gives 0.4 and -30 gives
    // 0.6. Larger distances give values above 1, which are passed on unclamped.
    double a = 2 * std::abs(v) / 100;
    auto setAlpha = [](auto const& view, double alpha) {
        if (view)
            view->setAlpha(alpha);
    };
    // The two sides exclude each other: while the headline is in view, the section label and
    // nameplate show, and afterwards the article's headline does. At exactly 0 all three are
    // transparent, which makes the crossover smooth.
    setAlpha(m_headerView->articleHeaderLabel(), v >= 0 ? 0 : a);
    setAlpha(m_headerView->sectionLabel(), v >= 0 ? a : 0);
    setAlpha(m_headerView->nameplateImageView(), v >= 0 ? a : 0);
}

void HVQiPadMultipleArticlesViewController::updateHeaderViewLayout()
{
    auto navigation = navigationController();
    // Converting between the bar and the header needs both in a window, so before that the call
    // does nothing and a later layout pass catches up.
    if (!navigation || !m_headerView || !m_headerView->window())
        return;
    auto& bar = navigation->navigationBar();
    // Centres the content on the whole bar, not on the room left between the buttons. With a bar
    // 1024 wide and a header that starts at 100, the middle 512 becomes 412 in the header's own
    // coordinates.
    auto point = bar.convertPointToView({ bar.bounds().midX(), 0 }, m_headerView.get());
    m_headerView->setLayoutCenterX(point.x);
}

bool HVQiPadMultipleArticlesViewController::shouldShowStatusAndNavBarForAsset(HVQArticlePagerAsset const& asset) const
{
    return !assetIsInterstitial(asset);
}

void HVQiPadMultipleArticlesViewController::toggleInterfaceHiddenForAsset(
    HVQArticlePagerAsset const& asset, bool animated)
{
    double d = animated ? barAnimationDuration : 0;
    // The block captures the arguments and the duration by reference, so it relies on being run
    // before this method returns.
    ui::View::animate(d, [&] {
        if (!shouldShowStatusAndNavBarForAsset(asset))
            hideNavigationBarWithDuration(d);
        else
            showNavigationBarWithDuration(d, asset);
    });
}

void HVQiPadMultipleArticlesViewController::hideNavigationBarWithDuration(double duration)
{
    // The buttons are removed outside the surrounding animation, so they vanish at once instead of
    // sliding while the bar fades.
    ui::View::performWithoutAnimation([&] { navigationItem().setRightBarButtonItems({}); });
    animateNavigationBarBackgroundShown(false, duration);
    // This alpha doubles as the record that the bars are hidden: toggleInterfaceTapRecognized and
    // the scroll callbacks read it back.
    if (m_headerView)
        m_headerView->setAlpha(0);
}

void HVQiPadMultipleArticlesViewController::showNavigationBarWithDuration(
    double duration, HVQArticlePagerAsset const& asset)
{
    ui::View::performWithoutAnimation([&] {
        // The buttons are made anew for the entry, and the header is centred after them, since a
        // change of buttons can move the title view.
        setupRightBarButtonItemsForAsset(asset);
        updateHeaderViewLayout();
    });
    animateNavigationBarBackgroundShown(true, duration);
    if (m_headerView)
        m_headerView->setAlpha(1);
}

void HVQiPadMultipleArticlesViewController::animateNavigationBarBackgroundShown(bool shown, double duration)
{
    auto navigation = navigationController();
    if (!navigation)
        return;
    auto& bar = navigation->navigationBar();
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    ui::View::animate(
        duration,
        [&bar, shown] {
            if (shown) {
                bar.setBackgroundImage(
                    imageFromColor(hvqcolor::sectionHeaderBackgroundColor()), ui::BarMetrics::Default);
                // Null brings back the default shadow, while the hiding branch needs a clear image
                // to suppress it.
                bar.setShadowImage(nullptr);
            } else {
                bar.setBackgroundImage(imageFromColor(gfx::Color::clear()), ui::BarMetrics::Default);
                bar.setShadowImage(imageFromColor(gfx::Color::clear()));
            }
        },
        [weak, shown](bool) {
            auto pager = weak.lock();
            // The strip goes after the bar's background has faded in and covers the same area;
            // removing it sooner would let the page show through behind the status bar. When
            // hiding, it has to stay.
            if (pager && shown && pager->m_statusBarBackgroundView) {
                pager->m_statusBarBackgroundView->removeFromSuperview();
                pager->m_statusBarBackgroundView = nullptr;
            }
        });
}

void HVQiPadMultipleArticlesViewController::toggleInterfaceTapRecognized()
{
    double emptyTopHeight = 0;
    // Alpha 0 means hidden, so a tap shows the bars; any other state, a missing header included,
    // hides them.
    if (m_headerView && m_headerView->alpha() == 0) {
        showNavigationBarWithDuration(barAnimationDuration, currentAsset());
    } else {
        hideNavigationBarWithDuration(barAnimationDuration);
        // With the bar's background gone, a plain strip as high as the status bar keeps the text
        // from running behind it. It follows the view's width when the device turns.
        m_statusBarBackgroundView
            = core::make<ui::View>(gfx::Rect { 0, 0, view()->frame().width(), statusBarHeight() });
        m_statusBarBackgroundView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        m_statusBarBackgroundView->setBackgroundColor(hvqcolor::sectionHeaderBackgroundColor());
        view()->addSubview(m_statusBarBackgroundView);
        // While the bars are hidden the article is told of an empty top as high as the header;
        // showing them passes 0 again.
        emptyTopHeight = headerViewHeight;
    }
    if (auto page = currentArticleViewController())
        page->updateArticleTextViewScrollInsetsForTopEmptyHeight(emptyTopHeight);
}

double HVQiPadMultipleArticlesViewController::navigationHeight() const { return statusBarHeight() + headerViewHeight; }

void HVQiPadMultipleArticlesViewController::articleViewDidScroll(ui::ScrollView& scrollView)
{
    updateHeaderViewLabelAlphasForViewController(currentArticleViewController().get());
    // The content must be pulled down further than status bar and header together. The alpha test
    // stops the following scroll events from hiding the bars again, because showing them has set
    // it to 1.
    if (scrollView.contentOffset().y < -navigationHeight() && m_headerView && m_headerView->alpha() == 0)
        toggleInterfaceTapRecognized();
}

void HVQiPadMultipleArticlesViewController::articleViewDidScrollToTop(ui::ScrollView&)
{
    // Bars already fully shown are skipped, as the toggle would hide them.
    if (m_headerView && m_headerView->alpha() != 1)
        toggleInterfaceTapRecognized();
}

// --- Bar buttons

void HVQiPadMultipleArticlesViewController::setupLeftBarButtonItems()
{
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    // A presented pager has no stack to return to and gets a Done button that dismisses it; a
    // pushed one gets a back button that pops it.
    if (presentingViewController()) {
        auto done = core::make<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto pager = weak.lock())
                pager->doneButtonTapped();
        });
        navigationItem().setLeftBarButtonItem(done);
        return;
    }
    auto tapped = [weak](ui::BarButtonItem&) {
        if (auto pager = weak.lock())
            pager->backButtonTapped();
    };
    // Without the bar's arrow artwork in the bundle the item says its name.
    auto arrow = templateImageNamed("UINavigationBarBackButtonDefault");
    auto back = arrow ? core::make<ui::BarButtonItem>(arrow, ui::BarButtonItemStyle::Plain, tapped)
                      : core::make<ui::BarButtonItem>(std::string("Back"), ui::BarButtonItemStyle::Plain, tapped);
    // An arrow image carries no text, so a screen reader needs the label.
    back->setAccessibilityLabel("Back");
    navigationItem().setLeftBarButtonItem(back);
}

void HVQiPadMultipleArticlesViewController::setupRightBarButtonItemsForAsset(HVQArticlePagerAsset const& asset)
{
    ui::NavigationItem::Items items;
    if (asset.article) {
        std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
        // Turns a method of the pager into a button handler that holds the pager weakly; the pager
        // keeps the buttons, so a strong pointer would form a cycle.
        auto call = [weak](void (HVQiPadMultipleArticlesViewController::*action)()) {
            return [weak, action](ui::BarButtonItem&) {
                if (auto pager = weak.lock())
                    ((*pager).*action)();
            };
        };
        // New items are made at each call and the members then point to them, so popover anchors
        // and later state changes reach the buttons now in the bar.
        m_actionBarButtonItem = core::make<ui::BarButtonItem>(
            ui::BarButtonSystemItem::Action, call(&HVQiPadMultipleArticlesViewController::actionButtonTapped));
        items.push_back(m_actionBarButtonItem);
        m_savedForLaterButton = core::make<HVQSavedForLaterBarButtonItem>(
            HVQSavedArticleManager::sharedManager().articleIsSaved(*asset.article),
            call(&HVQiPadMultipleArticlesViewController::savedForLaterButtonTapped));
        items.push_back(m_savedForLaterButton);
        int count = HVQCommentsManager::sharedManager().commentCountForURL(asset.article->url());
        if (shouldDisplayBarButtonItemForComments(count, *asset.article)) {
            m_commentsBarButtonItem = core::make<HVQCommentsBarButtonItem>(
                count, call(&HVQiPadMultipleArticlesViewController::commentsButtonTapped));
            items.push_back(m_commentsBarButtonItem);
        }
    }
    // For an ad or an empty entry the list is empty, which clears the right side of the bar.
    navigationItem().setRightBarButtonItems(std::move(items));
}

bool HVQiPadMultipleArticlesViewController::shouldDisplayBarButtonItemForComments(
    int commentCount, HVQArticle const& article)
{
    // Existing comments can be read even where writing is turned off. With a count of 0 the button
    // is worth showing only if writing is enabled both by the flag and for the article.
    if (commentCount != 0)
        return true;
    return HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey("HVQFeatureFlagCommentWriting")
        && article.commentsEnabled();
}

void HVQiPadMultipleArticlesViewController::updateCommentButtonWithCurrentAsset()
{
    auto article = currentAsset().article;
    if (HVQNetworkReachability::isOffline() || !article)
        return;
    auto& comments = HVQCommentsManager::sharedManager();
    // The same test as when the buttons are made, so no summary is requested for an article that
    // gets no comment button.
    if (!shouldDisplayBarButtonItemForComments(comments.commentCountForURL(article->url()), *article))
        return;
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    std::string url = article->url();
    // The handler may come from another queue: the article is shared with
    // every screen showing it, so its flag is written on the main queue too.
    comments.commentSummaryForArticle(url, [weak, article, url] {
        core::OperationQueue::mainQueue()->addOperation([weak, article, url] {
            auto& manager = HVQCommentsManager::sharedManager();
            // The flag can go from true to false here but not back, so comments closed by the
            // article itself stay closed.
            article->setCommentsEnabled(article->commentsEnabled() && manager.isCommentEnabledForURL(url));
            int count = manager.commentCountForURL(url);
            if (auto pager = weak.lock(); pager && pager->m_commentsBarButtonItem)
                pager->m_commentsBarButtonItem->setNumberOfComments(count);
        });
    });
}

bool HVQiPadMultipleArticlesViewController::dismissVisiblePopover()
{
    // The result lets the button handlers act as toggles: true means that a popover was open and
    // has been closed, and the caller stops without opening another.
    if (!m_popoverViewController || !m_popoverViewController->isPopoverVisible())
        return false;
    m_popoverViewController->dismissPopover(true);
    return true;
}

void HVQiPadMultipleArticlesViewController::actionButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        if (auto alert = HVQAlertView::alertAppleDemoWithOKButton())
            alert->show();
        return;
    }
    if (dismissVisiblePopover())
        return;
    // Of the pager's pages only articles can be shared.
    auto article = currentAsset().article;
    // The button is also the anchor of the popover, so without it there is nowhere to present the
    // sheet.
    if (!article || !m_actionBarButtonItem)
        return;
    auto sheet = activityViewControllerForItemProvider(*article, m_section.get());
    if (article->isBlog()) {
        // Adds to the exclusions the sheet already has; setting a new list alone would bring those
        // activities back.
        auto excluded = sheet->excludedActivityTypes();
        excluded.emplace_back(HVQActivityTypeFindTextInArticleTextView);
        sheet->setExcludedActivityTypes(std::move(excluded));
    }
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagArticleTextSearchPad)) {
        // The sheet owns the handler set below, so capturing it strongly would keep it alive
        // forever. The page is held weakly because the reader may have left it by the time the
        // sheet closes.
        std::weak_ptr<ui::ActivityViewController> weakSheet = sheet;
        std::weak_ptr<HVQiPadArticleViewController> weakPage = currentArticleViewController();
        // Setting a handler replaces the earlier one, so that one is kept and called first, also
        // for a cancelled or failed activity.
        auto analytics = sheet->completionWithItemsHandler();
        sheet->setCompletionWithItemsHandler(
            [weakSheet, weakPage, analytics](std::optional<std::string> type, bool completed,
                std::vector<ui::ActivityValue> const& items, std::optional<core::Error> const& error) {
                if (analytics)
                    analytics(type, completed, items, error);
                if (!completed || error || type != HVQActivityTypeFindTextInArticleTextView)
                    return;
                auto page = weakPage.lock();
                auto sheet = weakSheet.lock();
                if (page)
                    page->findAllSelectedTextWithSender(sheet.get());
            });
    }
    // Kept in a member so the popover lives on after this method, and so dismissVisiblePopover and
    // viewWillDisappear can close it.
    m_popoverViewController = std::make_shared<ui::PopoverController>(sheet);
    m_popoverViewController->presentPopoverFromBarButtonItem(
        *m_actionBarButtonItem, ui::PopoverArrowDirectionAny, true);
}

void HVQiPadMultipleArticlesViewController::savedForLaterButtonTapped()
{
    if (dismissVisiblePopover())
        return;
    auto article = currentAsset().article;
    // Marked before the toggle, so the article already carries the value when the manager receives
    // it.
    if (article)
        article->setSavedFrom(1);
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    // The button changes in the callback, not at the tap, so it does not run ahead of the manager.
    // The callback's result is not looked at.
    HVQSavedArticleManager::sharedManager().toggleSavedArticle(article, m_section, true, [weak](bool) {
        if (auto pager = weak.lock(); pager && pager->m_savedForLaterButton)
            pager->m_savedForLaterButton->toggleButtonState();
    });
}

void HVQiPadMultipleArticlesViewController::commentsButtonTapped()
{
    // Tested before the popover, so an offline tap shows the message and leaves an open popover as
    // it is.
    if (HVQNetworkReachability::isOffline()) {
        HVQHUD::showWithMessage(HVQComment::commentsUnavailableOfflineMessage(), 0);
        return;
    }
    if (dismissVisiblePopover())
        return;
    auto article = currentAsset().article;
    if (!article)
        return;
    HVQAnalytics::logEvent("Comments Button Tapped", {}, article->url(), m_section ? m_section->title() : "", "",
        static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
    // With no comments to read, the screen is told to begin with writing one.
    bool const writeAtOnce = HVQCommentsManager::sharedManager().commentCountForURL(article->url()) == 0;
    auto comments = core::make<HVQiPadCommentsContainerViewController>(article, writeAtOnce);
    m_popoverViewController = std::make_shared<ui::PopoverController>(comments);
    m_popoverViewController->setBackgroundColor(gfx::Color::whiteColor());
    // Made on first use and then shared by later popovers, since it carries nothing but the weak
    // pointer to the pager.
    if (!m_popoverDelegate)
        m_popoverDelegate = std::make_shared<HVQPagerPopoverDelegate>(self());
    m_popoverViewController->setDelegate(m_popoverDelegate);
    m_popoverViewController->setPopoverContentSize(commentsPopoverContentSize(), false);
    m_popoverViewController->presentPopoverFromRect(
        commentButtonRectForPopover(), *view(), ui::PopoverArrowDirectionUp, true);
}

gfx::Rect HVQiPadMultipleArticlesViewController::commentButtonRectForPopover() const
{
    auto custom = m_commentsBarButtonItem ? m_commentsBarButtonItem->customView() : nullptr;
    // Without a comment button or its custom view, the result is an empty rectangle at the origin.
    if (!custom)
        return {};
    auto frame = custom->frame();
    frame.origin.x += 13;
    // The frame is relative to the bar, which begins below the status bar, while the popover is
    // placed in the pager's view. A button at y = 5 under a status bar of 20 ends up at 25.
    frame.origin.y += statusBarHeight();
    return frame;
}

gfx::Size HVQiPadMultipleArticlesViewController::commentsPopoverContentSize() const
{
    bool const landscape = ui::isLandscape(interfaceOrientationBasedOnTraitCollection());
    // Wider in landscape, and as high as the whole view. Asking for the view only if it is loaded
    // avoids loading it just to measure; the height is 0 until then.
    return { landscape ? 450.0 : 402.0, viewIfLoaded() ? viewIfLoaded()->bounds().height() : 0 };
}

void HVQiPadMultipleArticlesViewController::popoverWillReposition(
    ui::PopoverController& popover, gfx::Rect& rect, ui::View*&)
{
    // The share sheet is anchored to its bar button, so just the comments popover, placed by a
    // fixed rectangle, needs a new position and size.
    if (!dynamic_cast<HVQiPadCommentsContainerViewController*>(popover.contentViewController().get()))
        return;
    rect = commentButtonRectForPopover();
    popover.setPopoverContentSize(commentsPopoverContentSize(), false);
}

// --- Life cycle

void HVQiPadMultipleArticlesViewController::observeNotifications()
{
    // To be called once per pager: each call adds another set of observers, and every notification
    // would then be handled twice. The handlers hold the pager weakly, so being registered does
    // not keep it alive.
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(
        center.addObserver(HVQPaginationPreferenceDidChangeNotification, nullptr, [weak](core::Notification const&) {
            if (auto pager = weak.lock())
                pager->reloadCurrentArticleViewController();
        }));
    m_observers.push_back(
        center.addObserver("UIApplicationWillEnterForegroundNotification", nullptr, [weak](core::Notification const&) {
            // Bars are set again for the current page on return to the foreground, at once and
            // without animation.
            if (auto pager = weak.lock())
                pager->toggleInterfaceHiddenForAsset(pager->currentAsset(), false);
        }));
    m_observers.push_back(
        center.addObserver(HVQReachabilityChangedNotification, nullptr, [weak](core::Notification const&) {
            if (auto pager = weak.lock())
                pager->handleReachabilityChanged();
        }));
    m_observers.push_back(center.addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, nullptr, [weak](core::Notification const& notification) {
            auto pager = weak.lock();
            // The cast is unchecked, so whoever posts this notification must send an
            // HVQBreakingNewsAlert or null as its object.
            auto alert = static_cast<HVQBreakingNewsAlert const*>(notification.object);
            if (!pager || !alert || !alert->article() || !alert->isActive())
                return;
            // An update for another article must not overwrite the headline of the one being read.
            if (HVQArticlePagerAsset { alert->article(), nullptr } == pager->currentAsset())
                pager->setHeaderTextForArticle(alert->article());
        }));
}

void HVQiPadMultipleArticlesViewController::viewDidLoad()
{
    ui::PageViewController::viewDidLoad();
    // Set before the first page is built, because viewControllerForObject reads this flag and
    // clears it.
    m_fromSectionFront = true;
    setDataSource(self());
    setDelegate(self());
    if (auto page = viewControllerForObject(m_targetAsset))
        setViewControllers({ page }, ui::PageViewControllerNavigationDirection::Forward, false);
    // Has to follow the first setViewControllers, since the current entry is read from the page on
    // screen.
    setupRightBarButtonItemsForAsset(currentAsset());
    setupLeftBarButtonItems();
    std::weak_ptr<HVQiPadMultipleArticlesViewController> weak = self();
    m_pinchGestureRecognizer = std::make_shared<ui::PinchGestureRecognizer>([weak](ui::GestureRecognizer& g) {
        if (auto pager = weak.lock())
            pager->handlePinchGesture(g.state(), static_cast<ui::PinchGestureRecognizer&>(g).scale());
    });
    view()->addGestureRecognizer(m_pinchGestureRecognizer);
    observeNotifications();
    // Asked for early, so that an ad can be ready when a swipe makes one due. When offline,
    // handleReachabilityChanged makes up for it once the network is back.
    if (shouldLoadAds())
        requestInterstitialForOrientation(interfaceOrientationBasedOnTraitCollection());

    m_headerView = core::make<HVQiPadArticleHeaderView>(gfx::Rect { 0, 0, view()->bounds().width(), headerViewHeight });
    m_headerView->setSection(m_section);
    m_headerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    // The first page was shown before the header existed, so its headline is filled in here.
    setHeaderTextForArticle(currentAsset().article);
    navigationItem().setTitleView(m_headerView);
    // Comes after the buttons are made, so the answer finds a comment button to update.
    updateCommentButtonWithCurrentAsset();
    if (auto navigation = navigationController())
        navigation->navigationBar().setBackgroundImage(
            imageFromColor(hvqcolor::sectionHeaderBackgroundColor()), ui::BarMetrics::Default);
    HVQDefaults::incrementArticleCountToHideSwipe();
    // Paginated reading gets no tap recognizer, so there a tap on the page does not toggle the
    // bars.
    if (!HVQDefaults::isPaginated()) {
        m_toggleInterfaceGestureRecognizer = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
            if (auto pager = weak.lock())
                pager->toggleInterfaceTapRecognized();
        });
        m_toggleInterfaceGestureRecognizer->setDelegate(self());
        view()->addGestureRecognizer(m_toggleInterfaceGestureRecognizer);
    }
}

void HVQiPadMultipleArticlesViewController::viewDidAppear(bool animated)
{
    ui::PageViewController::viewDidAppear(animated);
    // Repeated now that the header can have a window, without which updateHeaderViewLayout gives
    // up during loading.
    toggleInterfaceHiddenForAsset(currentAsset(), false);
    if (m_shouldPresentShareViewController) {
        // Cleared first, so the sheet opens once and not each time the pager reappears. It waits
        // until now because the popover needs its button on screen.
        m_shouldPresentShareViewController = false;
        actionButtonTapped();
    }
}

void HVQiPadMultipleArticlesViewController::viewWillDisappear(bool animated)
{
    ui::PageViewController::viewWillDisappear(animated);
    // Closed without animation, as the view it is anchored to is about to go.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible())
        m_popoverViewController->dismissPopover(false);
}

void HVQiPadMultipleArticlesViewController::viewWillLayoutSubviews()
{
    ui::PageViewController::viewWillLayoutSubviews();
    // The bar's width changes when the device turns, so the header is centred again at each layout
    // pass.
    updateHeaderViewLayout();
}
