/*
 * Carries the front's requests to the subsystems around it and turns their answers into plain
 * sizes, cells, layout attributes or controllers. Most functions hold no state; the exception is
 * one markets provider, made on first use and kept for later layouts. Objects are told apart by
 * dynamic casts, and a failed cast usually ends in null, zero or no action. The cell and view
 * classes must be registered with a collection view before the functions that dequeue them run on
 * it.
 */
#include "fronts/HVQFrontNeighbours.h"

#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"
#include "fronts/HVQiPadSectionFrontThumbnailCell.h"
#include "fronts/HVQiPadSectionListViewController.h"

#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdViewController.h"
#include "ads/HVQCollectionViewPaidPostCell.h"
#include "ads/HVQPaidPostAd.h"
#include "ads/HVQReusableAdView.h"
#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "foundation/HVQExternalLinks.h"
#include "fronts/HVQArticlePagerPresentation.h"
#include "media/HVQMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "video/HVQInlineVideoPlayback.h"
#include "video/HVQVideoViewController.h"

#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "fronts/HVQSectionFrontViewCompositor.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"
#include "model/HVQTapToLaunchInteractive.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ObjectAdditions.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "markets/HVQiPadMarketsViewController.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/NotificationCenter.h"
#include "platform/media/Player.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace hvqfronts {

namespace {

    // The pointer is borrowed from the key window's root controller and is not to be kept. It is
    // null when there is no key window or its root is another kind of controller, so callers test
    // it first.
    sdk::SidePanelController* sidePanel()
    {
        auto* window = ui::Window::keyWindow();
        if (!window)
            return nullptr;
        return dynamic_cast<sdk::SidePanelController*>(window->rootViewController().get());
    }

    // Null when the application delegate does not implement the presenter interface; the callers
    // then drive the side panel themselves.
    std::shared_ptr<HVQSectionsPanelPresenter> panelPresenter()
    {
        return std::dynamic_pointer_cast<HVQSectionsPanelPresenter>(ui::Application::shared().delegate());
    }

}

// --- Alerts

void showOfflineAlert() { HVQAlertView::offlineAlertView()->show(); }

void showOfflineInternetRequiredAlert() { HVQAlertView::offlineInternetRequiredAlertView()->show(); }

void showOfflineSlideshowAlert() { HVQAlertView::offlineSlideShowAlertView()->show(); }

// --- The app around the front

double leftPanelNavigationBarHeight()
{
    auto* panel = sidePanel();
    if (!panel)
        return 0;
    // A left panel that is missing or is not a navigation controller has no bar to measure, and
    // the height is 0.
    auto* navigation = dynamic_cast<ui::NavigationController*>(panel->leftPanel().get());
    return navigation ? navigation->navigationBar().frame().height() : 0;
}

void closeLeftPanelIfOpen()
{
    // The panel offers a toggle here, not a close, so the state is tested first; toggling a hidden
    // panel would open it.
    if (auto* panel = sidePanel(); panel && panel->state() == sdk::SidePanelState::LeftVisible)
        panel->toggleLeftPanel();
}

void toggleSectionsPanel()
{
    // The early return matters: falling through would toggle the panel a second time and undo the
    // presenter's work.
    if (auto presenter = panelPresenter()) {
        presenter->toggleSectionsPanel();
        return;
    }
    if (auto* panel = sidePanel())
        panel->toggleLeftPanel();
}

void openSectionsPanel(bool edit)
{
    if (auto presenter = panelPresenter()) {
        presenter->openSectionsPanel(edit);
        return;
    }
    auto* panel = sidePanel();
    if (!panel)
        return;
    // A list that is already showing is left as it is, since a toggle would hide it.
    if (panel->state() != sdk::SidePanelState::LeftVisible)
        panel->toggleLeftPanel();
    if (!edit)
        return;
    auto* navigation = dynamic_cast<ui::NavigationController*>(panel->leftPanel().get());
    // The section list is looked for at the bottom of the navigation stack, even if other screens
    // lie on top. The empty test comes before front(), which must not be called on an empty
    // vector.
    auto root = navigation && !navigation->viewControllers().empty() ? navigation->viewControllers().front() : nullptr;
    std::weak_ptr<HVQiPadSectionListViewController> list
        = std::dynamic_pointer_cast<HVQiPadSectionListViewController>(root);
    // The block holds the list weakly, so the one-second wait does not keep it alive. If the list
    // is gone by then, or the root was another controller, the lock gives null and no tap is
    // shown.
    dispatchAfter(1.0, [list] {
        if (auto shown = list.lock())
            shown->fakeTapEditButton();
    });
}

void switchToSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return;
    // The application delegate shows the section named by the notification.
    core::Notification notification;
    notification.name = std::string(HVQShouldSwitchToSectionNotification);
    // The section travels as the payload, typed as HVQSection, so an observer has to read it back
    // as that type.
    notification.setPayload<HVQSection>(section);
    core::NotificationCenter::defaultCenter().post(notification);
}

}

// --- Measuring by cell class

namespace hvqfronts {

// Chooses the static measuring function of the class that goes with the identifier. An identifier
// not tested here is measured as the plain HVQiPadSectionFrontCell. A new cell kind with its own
// size needs a branch here, or its frame comes from the plain cell's rules.
gfx::Size articleCellSize(std::string_view identifier, HVQArticle const& article, HVQSection const* section,
    std::vector<std::string> const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width,
    int type)
{
    if (identifier == HVQFrontCellType::FullMedia)
        return HVQiPadSectionFrontFullMediaCell::sizeWithArticle(
            article, section, fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::FixedAspect)
        return HVQiPadSectionFrontFixedAspectFullMediaCell::sizeWithArticle(
            article, section, fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::Thumb)
        return HVQiPadSectionFrontThumbnailCell::sizeWithArticle(
            article, section, fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::Split)
        return HVQiPadSplitImageCell::sizeWithArticle(article, section, fields, attributes, insets, width, type);
    return HVQiPadSectionFrontCell::sizeWithArticle(article, section, fields, attributes, insets, width, type);
}

gfx::Size reusableMediaViewSize(HVQMultimedia const& media, gfx::EdgeInsets insets, double width)
{
    return HVQReusableMediaView::sizeWithMedia(media, insets, width);
}

gfx::Size fullBleedMediaViewSize(HVQMultimedia const& media, gfx::EdgeInsets, double width)
{
    // Without insets, as the full-bleed view shows it.
    return HVQReusableMediaView::sizeWithMedia(media, {}, width);
}

double multimediaCellHeight(HVQUserInfo const* userInfo)
{
    // The lookup gives a pointer to a stored shared pointer, so two things can be null: the entry
    // itself and the item in it. Both give height 0. Missing attributes do not stop the measuring;
    // they are passed on as null.
    auto const* item = userInfo
        ? userInfo->find<std::shared_ptr<HVQMultimediaSectionFrontItem>>(HVQiPadMultimediaSectionFrontItemKey)
        : nullptr;
    auto const* attributes = userInfo ? userInfo->find<HVQCustomAttributes>(HVQTextKitCustomAttributesKey) : nullptr;
    if (!item || !*item)
        return 0;
    return HVQiPadMultimediaSectionFrontCell::cellHeightForSectionFrontItem(**item, attributes);
}

// The multimedia must not be null, because it is dereferenced below. The kind is settled first,
// since a video needs its own item class with channel and show title; the fields common to both
// are filled in afterwards.
std::shared_ptr<HVQMultimediaSectionFrontItem> multimediaFrontItem(
    std::shared_ptr<HVQMultimedia> const& multimedia, HVQCustomAttributes const* attributes, double width)
{
    std::shared_ptr<HVQMultimediaSectionFrontItem> item;
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia)) {
        auto videoItem = std::make_shared<HVQMultimediaSectionFrontVideoItem>(video);
        videoItem->setKicker(video->channel());
        videoItem->setShowTitle(video->show());
        item = videoItem;
    } else {
        item = std::make_shared<HVQMultimediaSectionFrontItem>(multimedia);
        item->setKicker(multimedia->parentSectionName());
    }
    item->setHeadlineTitle(multimedia->headline());
    // The attributes are only tested here, not read: without them the item carries no summary.
    if (attributes)
        item->setSummary(multimedia->caption());
    double inner = HVQiPadMultimediaSectionFrontCell::widthExcludingMarginForWidth(width);
    bool lede = HVQSectionFrontViewCompositor::isLede(attributes);
    // The image is measured at the width inside the cell's margins, while the item's maximum width
    // below stays the full cell width. Mixing up the two would give an image height for the wrong
    // width.
    item->setImageHeight(HVQiPadMultimediaSectionFrontCell::sizeForMultimedia(*multimedia, inner, lede).height);
    item->setMaximumWidth(width);
    return item;
}

// --- Ads

gfx::Size adSize(unsigned adType, ui::InterfaceOrientation orientation)
{
    return HVQAdRequest::sizeForAdType(adType, static_cast<long>(orientation));
}

bool isPaidPostAd(HVQModelObject const* object) { return dynamic_cast<HVQPaidPostAd const*>(object) != nullptr; }

// An orphan row gets a fixed 230 points; otherwise the height is the one the ad was requested at,
// or 0 without a response or request. The insets are added in each case: with 10 above and 10
// below, the orphan row comes to 10 + 230 + 10 = 250 and a post without a response to 20.
double paidPostHeight(HVQModelObject const& paidPost, bool correctingOrphanRow)
{
    auto const* post = dynamic_cast<HVQPaidPostAd const*>(&paidPost);
    double height = 0;
    if (correctingOrphanRow)
        height = 230;
    else if (auto response = post ? post->sectionFrontAdResponse() : nullptr; response && response->originalRequest())
        height = response->originalRequest()->adSize().height;
    auto insets = HVQCollectionViewPaidPostCell::paidPostInsets();
    return insets.top + height + insets.bottom;
}

std::shared_ptr<HVQModelObject> paidPostItem(HVQSection const& section)
{
    auto const& ad = section.paidPostAd();
    // A section without an ad, or with an ad of another type, gives null, as the cast of a null
    // pointer is null too.
    return isPaidPostAd(ad.get()) ? ad : nullptr;
}

}

namespace hvqfronts {

// --- Markets

namespace {

    // Registration, the layout attributes and the dequeue all use this identifier and have to
    // agree on it.
    inline constexpr std::string_view HVQReusableMarketsBannerViewIdentifier = "HVQReusableMarketsBannerViewIdentifier";

    // The layout's own provider: it decides whether the strip shows and keeps
    // the shared answer fresh; each banner shows a provider of its own.
    HVQBusinessMarketsDataProvider& layoutMarketsProvider()
    {
        // Made at the first call and kept until the program ends, so successive layout passes ask
        // the same provider.
        static auto provider = std::make_shared<HVQBusinessMarketsDataProvider>(HVQNetworkClient::sharedClient());
        return *provider;
    }

    // Sets up a dequeued banner completely each time, because it may have served another place
    // before: delegate, rule insets and a newly made markets controller. A view of another class
    // is returned just as it was dequeued.
    std::shared_ptr<ui::CollectionReusableView> marketsBannerView(ui::CollectionView& view, ui::IndexPath indexPath,
        HVQiPadSectionFrontLayout& layout, std::shared_ptr<HVQiPadSectionFrontViewController> const& front)
    {
        auto dequeued = view.dequeueReusableSupplementaryView(std::string(HVQCollectionElementKindMarketsBannerView),
            std::string(HVQReusableMarketsBannerViewIdentifier), indexPath);
        auto banner = std::dynamic_pointer_cast<HVQMarketsReusableBannerView>(dequeued);
        if (!banner)
            return dequeued;
        banner->setDelegate(std::static_pointer_cast<HVQMarketsReusableBannerViewDelegate>(front));
        auto insets = layout.edgeInsets();
        banner->setRuleInsets({ 0, insets.left, 0, insets.right });
        auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
        flow->setItemSize({ 300, 70 });
        flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
        // The first item starts 16 points inside the layout's left inset: an inset of 20 puts it
        // at 36, 6 points below the top.
        flow->setSectionInset({ 6, insets.left + 16, 0, 0 });
        banner->setParentViewController(front);
        banner->setChildViewController(core::make<HVQiPadMarketsViewController>(flow));
        banner->setUserInteractionEnabled(true);
        banner->setNeedsLayout();
        return banner;
    }

}

std::shared_ptr<HVQCollectionViewAttributes> marketsBannerAttributes(long section, gfx::Rect frame)
{
    auto& provider = layoutMarketsProvider();
    // Tested before the staleness check, so a hidden strip starts no fetch from here.
    if (!provider.shouldShowMarkets())
        return nullptr;
    // No callback is passed, and the attributes below use the caller's frame whatever the fetch
    // brings.
    if (HVQBusinessMarketsDataProvider::dataIsStale())
        provider.fetchData(nullptr);
    auto attributes = HVQCollectionViewAttributes::forSupplementaryView(
        std::string(HVQCollectionElementKindMarketsBannerView), ui::IndexPath { section, 0 });
    attributes->setIdentifier(std::string(HVQReusableMarketsBannerViewIdentifier));
    attributes->frame = frame;
    return attributes;
}

// --- Analytics

void logEvent(std::string_view name, std::vector<std::pair<std::string, std::string>> const& parameters)
{
    core::Dictionary values;
    for (auto const& [key, value] : parameters)
        values.set(key, core::Value(value));
    HVQAnalytics::logEvent(std::string(name), core::Value(std::move(values)));
}

// --- Screens the front opens

std::shared_ptr<ui::ViewController> makeArticlePager(std::vector<std::shared_ptr<HVQArticle>> const& assets,
    std::shared_ptr<HVQArticle> const& target, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front)
{
    HVQArticlePagerRequest request;
    request.assets = assets;
    request.targetAsset = target;
    request.section = section;
    // A source that is missing or not a string is passed on as no value, which stays distinct from
    // an empty string.
    auto const* source = referringData["referringSource"].asString();
    request.referringData = HVQAnalyticsReferringData::referringDataWithReferringSource(
        source ? std::optional<std::string>(std::string(*source)) : std::nullopt);
    request.shouldPresentShareViewController = shouldPresentShareViewController;
    request.multipleArticlesDelegate = front;
    return articlePagerWithRequest(request);
}

std::string alertSectionFeedNameForArticle(HVQArticle const& article)
{
    // The alert the article was opened from names the section it belongs to.
    auto alert = HVQBreakingNewsAlertManager::sharedManager().activeAlertForArticle(article);
    // An empty name means that no active alert matches the article.
    return alert ? alert->sectionUniqueFeedName() : std::string();
}

// An article without a usable URL is ignored. The external-link test comes before anything is
// presented or logged, so a link for the system browser leaves no full-screen event behind.
void openInteractiveArticle(std::shared_ptr<HVQArticle> const& article, HVQiPadSectionFrontViewController& front)
{
    if (!article || article->url().empty())
        return;
    auto url = core::URL::parse(article->url());
    if (!url)
        return;
    std::string const link = url->absoluteString();
    if (hasExternalSafariLinkURLPrefix(*url)) {
        if (auto address = safariURL(*url))
            ui::Application::shared().openURL(address->absoluteString());
        // Leaves even when no browser address could be made, so an external link is not shown full
        // screen instead.
        return;
    }
    // A promotion is not an article the reader can save.
    bool const promo = article->assetType() == "promo";
    front.presentFullscreenInteractiveWithURL(link, article->tinyShareURLString(), promo ? nullptr : article);
    auto section = front.currentlyDisplayedSection();
    // The article's own URL string is logged, while the screen was given the parsed form. With no
    // section on display the title is sent as no value rather than as empty text.
    HVQAnalytics::logInteractiveWentFullscreenWithName(article->headline(),
        std::string(HVQTapToLaunchInteractive().analyticsType()), article->url(),
        section ? std::optional(section->analyticsTitle()) : std::nullopt);
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Interactive, article->kruxProperties());
}

std::shared_ptr<ui::ViewController> slideshowController(
    std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section)
{
    return HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(slideshow, section, nullptr);
}

// The leading :: names the global function; the bare name would also find this wrapper, which
// takes the same arguments.
bool canPlayVideo(ui::ViewController& front, HVQNewsVideo const& video) { return ::canPlayVideo(front, video); }

std::shared_ptr<HVQVideoViewController> playVideo(
    std::shared_ptr<HVQNewsVideo> const& video, std::shared_ptr<HVQSection> const& section, ui::ViewController& front)
{
    return ::playVideo(front, video, section, nullptr, 0, HVQVideoContextSectionFront, HVQVideoOriginUnknown);
}

// Works out how far the video got and logs it with its URL, section and orientation. A completed
// player counts as 100 without asking its clock; for others the asset's figures are the starting
// point and the queue's clock replaces them when it can be used.
void logStoppedVideoPlayer(
    HVQVideoViewController const& player, HVQSection const* section, ui::InterfaceOrientation orientation)
{
    auto const& asset = player.currentVideoAsset();
    auto const* video = dynamic_cast<HVQNewsVideo const*>(asset.get());
    // Where the stopped player stands in its content; a finished one played it all.
    double percentage = 100;
    if (player.playerState() != HVQVideoPlayerStateCompleted) {
        percentage = videoPercentagePlayed(asset->playedDuration(), asset->duration());
        auto const& queue = player.queuePlayer();
        // While an ad plays, the queue's clock is not used, so the time within the ad is not taken
        // for progress in the video.
        if (auto item = queue && !player.isPlayingAd() ? queue->currentItem() : nullptr) {
            auto const duration = item->duration();
            auto const time = queue->currentTime();
            // Both times must be numeric; an item whose length is unknown or indefinite keeps the
            // figure taken from the asset.
            if (duration.isNumeric() && time.isNumeric())
                percentage = videoPercentagePlayed(time.toSeconds(), duration.toSeconds());
        }
    }
    std::string url;
    // The best-bitrate address is preferred, then the video's plain URL. An asset that is not an
    // HVQNewsVideo is logged with an empty one.
    if (video)
        url = video->bestBitrateURL().value_or(video->url());
    // Clamping comes before the cast, since converting a negative double to unsigned is undefined.
    // The cast drops the fraction: 99.7 is logged as 99, 104 as 100 and -3 as 0.
    HVQAnalytics::logVideoURLString(url, static_cast<unsigned>(std::clamp(percentage, 0.0, 100.0)),
        section ? section->analyticsTitle() : std::string(), orientationForAnalytics(static_cast<long>(orientation)),
        section && section->isVideoSection() ? "Video Section" : "Section Front");
}

void stopAnyPlayingMovies() { HVQMediaView::stopAnyPlayingMovies(); }

// --- Cells and views of the neighbours

void registerNeighbourCells(ui::CollectionView& view)
{
    // Has to run before neighbourCellForObject dequeues a paid post cell under this same
    // identifier.
    view.registerCellClass<HVQCollectionViewPaidPostCell>(std::string(HVQFrontCellType::PaidPost));
}

void registerNeighbourSupplementaryViews(ui::CollectionView& view)
{
    // Only the class is registered for ad views; neighbourSupplementaryView returns null for their
    // kind, so the caller has to dequeue them itself.
    view.registerSupplementaryViewClass<HVQReusableAdView>(
        std::string(HVQCollectionElementKindAdView), std::string(HVQReusableAdViewIdentifier));
    view.registerSupplementaryViewClass<HVQMarketsReusableBannerView>(
        std::string(HVQCollectionElementKindMarketsBannerView), std::string(HVQReusableMarketsBannerViewIdentifier));
}

std::shared_ptr<ui::CollectionViewCell> neighbourCellForObject(ui::CollectionView& view,
    std::shared_ptr<HVQModelObject> const& object, ui::IndexPath indexPath, HVQiPadSectionFrontLayout&,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front)
{
    // Only paid posts get a cell here. Null for any other object, or for none, tells the caller to
    // build the cell itself.
    auto const* post = dynamic_cast<HVQPaidPostAd const*>(object.get());
    if (!post)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<HVQCollectionViewPaidPostCell>(
        view.dequeueReusableCell(std::string(HVQFrontCellType::PaidPost), indexPath));
    if (!cell)
        return nullptr;
    auto const& response = post->sectionFrontAdResponse();
    // The request's unique key ties the cell to its ad; without a response or request the
    // identifier is emptied, so a reused cell does not keep an earlier one.
    cell->setAdIdentifier(response && response->originalRequest() ? response->originalRequest()->uniqueKey() : "");
    cell->setParentViewController(front);
    // A paid post whose ad has not loaded keeps an empty cell.
    auto controller = response ? HVQAdViewController::adViewControllerForAdResponse(*response) : nullptr;
    // The front is dereferenced here, so it must not be null once the ad has a controller.
    if (controller)
        controller->setDelegate(front->newsAdViewControllerDelegate());
    // Set even when null, so that a reused cell gives up the controller of the post it showed
    // before.
    cell->setChildViewController(controller);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> neighbourSupplementaryView(ui::CollectionView& view,
    std::string const& kind, ui::IndexPath indexPath, HVQiPadSectionFrontLayout& layout,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front)
{
    if (kind == HVQCollectionElementKindMarketsBannerView)
        return marketsBannerView(view, indexPath, layout, front);
    return nullptr;
}

void cleanupInlineVideoPlayer(ui::CollectionViewCell& cell, HVQiPadSectionFrontViewController& front)
{
    // A cell that hosts no inline player fails this cast, and the function does nothing.
    auto* host = dynamic_cast<HVQInlineVideoPlayerView*>(&cell);
    auto player = host ? host->videoViewController() : nullptr;
    // A player another cell took over meanwhile stays.
    if (player && player->isViewLoaded() && player->view()->isDescendantOfView(&cell))
        cleanupVideoViewControllerContainmentForInlineVideoPlayerView(front, *host);
}

void endDisplayingNeighbourView(ui::CollectionReusableView&) { }

}
