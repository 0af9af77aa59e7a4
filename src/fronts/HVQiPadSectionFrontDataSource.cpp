// Cells by item kind and the supplementary views of the front.
#include "fronts/HVQiPadSectionFrontDataSource.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQFrontPlainViews.h"
#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "fronts/HVQReusableImageView.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQSectionBannerSupplementaryView.h"
#include "fronts/HVQSectionsPanelPresenter.h"
#include "fronts/HVQWhatYouMissedCollectionViewController.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontExpander.h"
#include "fronts/HVQiPadSectionFrontFooterView.h"
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontNavigator.h"
#include "fronts/HVQiPadSectionFrontPresenter.h"
#include "fronts/HVQiPadSectionFrontThumbnailCell.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "fronts/HVQiPadSectionListViewController.h"

#include "accounts/HVQSupportEmailController.h"
#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdHelpers.h"
#include "ads/HVQAdRequest.h"
#include "ads/HVQAdResponse.h"
#include "ads/HVQAdViewController.h"
#include "ads/HVQCollectionViewPaidPostCell.h"
#include "ads/HVQPaidPostAd.h"
#include "ads/HVQReusableAdView.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "foundation/ColorAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "markets/HVQMarketsReusableBannerView.h"
#include "markets/HVQiPadMarketsViewController.h"
#include "model/HVQArticle.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQImage.h"
#include "model/HVQInteractive.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "settings/HVQAppRatingPromo.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "video/HVQVideoSectionFrontCell.h"
#include "video/HVQVideoViewController.h"
#include "web/HVQReusableInteractiveView.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/QueueCheck.h"
#include "platform/core/RunLoop.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"

#include <fmt/format.h>

namespace {

// The identifiers and kinds are string views, while the collection view calls here are given
// owning strings.
std::string str(std::string_view text) { return std::string(text); }

// Used both to register the inline video cell and to dequeue it, so the two must go on sharing
// this constant.
constexpr std::string_view HVQVideoSectionFrontCellIdentifier = "HVQVideoSectionFrontCellIdentifier";

// The still of a video's inline player, when the player has none yet.
void givePosterToPlayer(HVQNewsVideo const& video, std::shared_ptr<HVQVideoViewController> const& player)
{
    // Nothing is downloaded when the player already has a poster, the video has no still or there
    // is no shared loader. Otherwise the work goes in three steps: download, decode, then hand the
    // picture to the player on the main loop.
    auto still = video.multimediaImage();
    auto loader = HVQMediaLoader::sharedLoader();
    if (player->posterImage() || !still || !loader)
        return;
    std::weak_ptr<HVQVideoViewController> weakPlayer = player;
    // The block holds the still strongly because it reads the bytes from that object once the
    // download ends. It holds the player weakly, so a slow download does not prolong the life of a
    // player the front has let go. An error, missing bytes or a failed decode leaves the player as
    // it was.
    loader->downloadImage(*still, [weakPlayer, still](core::Error const* error) {
        auto data = error ? std::nullopt : still->imageData();
        if (!data)
            return;
        auto image = gfx::Image::decode(std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
        if (!image.ok())
            return;
        // The loader may answer on its own queue; players live on the main one.
        core::RunLoop::main().post([weakPlayer, picture = image.value()] {
            // Locked only now, because the player may have gone between the decoding and this turn
            // of the main loop.
            if (auto target = weakPlayer.lock())
                target->updatePosterImage(picture, true);
        });
    });
}

// The cell of a paid post, or null for any other item.
std::shared_ptr<ui::CollectionViewCell> paidPostCellForObject(ui::CollectionView& view,
    std::shared_ptr<HVQModelObject> const& object, ui::IndexPath indexPath,
    std::shared_ptr<ui::ViewController> const& front, HVQiPadSectionFrontDataSource& dataSource)
{
    // Null has two meanings here: the object is no paid post, or no cell of the right class could
    // be dequeued. The caller goes on to its other item kinds in both cases and ends with an empty
    // text cell when none of them fits.
    auto const* post = dynamic_cast<HVQPaidPostAd const*>(object.get());
    if (!post)
        return nullptr;
    auto cell = std::dynamic_pointer_cast<HVQCollectionViewPaidPostCell>(
        view.dequeueReusableCell(str(HVQFrontCellType::PaidPost), indexPath));
    if (!cell)
        return nullptr;
    // The cell is named after the request that brought the ad. When the response or its request is
    // missing the name is set to empty, so a reused cell does not keep the name of an earlier
    // post.
    auto const& response = post->sectionFrontAdResponse();
    cell->setAdIdentifier(response && response->originalRequest() ? response->originalRequest()->uniqueKey() : "");
    cell->setParentViewController(front);
    // A paid post whose ad has not loaded keeps an empty cell.
    auto controller = response ? HVQAdViewController::adViewControllerForAdResponse(*response) : nullptr;
    if (controller)
        controller->setDelegate(dataSource.newsAdViewControllerDelegate());
    // Called with null as well, rather than skipped, since a dequeued cell may still hold the
    // controller of the post it showed before.
    cell->setChildViewController(controller);
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> marketsBannerView(ui::CollectionView& view, ui::IndexPath indexPath,
    HVQiPadSectionFrontLayout& layout, std::shared_ptr<ui::ViewController> const& front,
    std::weak_ptr<HVQMarketsReusableBannerViewDelegate> delegate)
{
    auto dequeued = view.dequeueReusableSupplementaryView(
        str(HVQCollectionElementKindMarketsBannerView), str(HVQReusableMarketsBannerViewIdentifier), indexPath);
    auto banner = std::dynamic_pointer_cast<HVQMarketsReusableBannerView>(dequeued);
    if (!banner)
        return dequeued;
    banner->setDelegate(std::move(delegate));
    // The rule follows the front's side margins, and the items start 16 points further in. With a
    // left inset of 20, the rule begins at 20 and the first item at 36, 6 points below the top.
    auto insets = layout.edgeInsets();
    banner->setRuleInsets({ 0, insets.left, 0, insets.right });
    auto flow = std::make_shared<ui::CollectionViewFlowLayout>();
    flow->setItemSize({ 300, 70 });
    flow->setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    flow->setSectionInset({ 6, insets.left + 16, 0, 0 });
    banner->setParentViewController(front);
    // A new markets controller is made for each dequeued banner, together with its own flow
    // layout; nothing is carried over from the banner shown before.
    banner->setChildViewController(core::make<HVQiPadMarketsViewController>(flow));
    banner->setUserInteractionEnabled(true);
    banner->setNeedsLayout();
    return banner;
}

}

// The layout is held strongly and used throughout without a null check, so it must not be null.
// The owner, navigator, presenter and expander are held weakly: the data source does not keep the
// front alive, and each use has to lock the pointer and allow for its being gone. The object
// itself must be owned by a shared pointer, because its callbacks start from weak_from_this and
// the missed-stories strip needs shared_from_this.
HVQiPadSectionFrontDataSource::HVQiPadSectionFrontDataSource(std::weak_ptr<HVQiPadSectionFrontDataSourceOwner> owner,
    std::shared_ptr<HVQiPadSectionFrontLayout> layout, std::weak_ptr<HVQiPadSectionFrontNavigator> navigator,
    std::weak_ptr<HVQiPadSectionFrontPresenter> presenter, std::weak_ptr<HVQiPadSectionFrontExpander> expander)
    : m_owner(std::move(owner))
    , m_layout(std::move(layout))
    , m_navigator(std::move(navigator))
    , m_presenter(std::move(presenter))
    , m_expander(std::move(expander))
{
}

HVQiPadSectionFrontDataSource::~HVQiPadSectionFrontDataSource() = default;

// Has to run before the collection view dequeues anything. The identifiers must match those used
// by the cell and supplementary methods below, and a supplementary view must match in both kind
// and identifier. A new kind therefore needs an entry here as well as a branch in
// viewForSupplementaryElementOfKind.
void HVQiPadSectionFrontDataSource::registerCollectionViewClasses(ui::CollectionView& view)
{
    view.registerCellClass<HVQiPadSectionFrontCell>(str(HVQFrontCellType::Cell));
    view.registerCellClass<HVQiPadSectionFrontThumbnailCell>(str(HVQFrontCellType::Thumb));
    view.registerCellClass<HVQiPadSectionFrontFullMediaCell>(str(HVQFrontCellType::FullMedia));
    view.registerCellClass<HVQiPadMultimediaSectionFrontCell>(str(HVQiPadMultimediaSectionFrontCellReuseIdentifier));
    view.registerCellClass<HVQiPadSectionFrontFixedAspectFullMediaCell>(str(HVQFrontCellType::FixedAspect));
    view.registerCellClass<HVQiPadSplitImageCell>(str(HVQFrontCellType::Split));
    view.registerCellClass<HVQReusableInteractiveView>(str(HVQFrontCellType::Interactive));
    view.registerCellClass<HVQVideoSectionFrontCell>(str(HVQVideoSectionFrontCellIdentifier));
    view.registerCellClass<HVQAppRatingPromoSectionFrontCell>(str(HVQAppRatingPromoSectionFrontCellIdentifier));
    view.registerCellClass<HVQCollectionViewPaidPostCell>(str(HVQFrontCellType::PaidPost));

    view.registerSupplementaryViewClass<HVQiPadSectionFrontFooterView>(
        ui::CollectionElementKindSectionFooter, str(HVQiPadSectionFrontFooterViewIdentifier));
    // The plain and the full-bleed media views share a class but not an identifier. The identifier
    // is also what supplementaryMediaViewAtIndexPath uses to find the layout attributes, so the
    // two must stay distinct.
    view.registerSupplementaryViewClass<HVQReusableMediaView>(
        str(HVQCollectionElementKindMediaView), str(HVQFrontCellType::Media));
    view.registerSupplementaryViewClass<HVQReusableMediaView>(
        str(HVQCollectionElementKindFullBleedMediaView), str(HVQFrontCellType::FullBleedMedia));
    view.registerSupplementaryViewClass<HVQSectionBannerSupplementaryView>(
        str(HVQSectionBannerSupplementaryViewKind), str(HVQSectionBannerSupplementaryViewReuseIdentifier));
    view.registerSupplementaryViewClass<HVQReusableImageView>(
        str(HVQCollectionElementKindImageView), str(HVQReusableImageViewIdentifier));
    // One class and one identifier serve two kinds, this one and the banner below. Registration
    // goes by kind and identifier together, so both entries are needed.
    view.registerSupplementaryViewClass<HVQReusableInteractiveView>(
        str(HVQCollectionElementKindInteractiveView), str(HVQFrontCellType::InteractiveMedia));
    view.registerSupplementaryViewClass<HVQReusableInteractiveView>(
        str(HVQCollectionElementKindBannerInteractiveView), str(HVQFrontCellType::InteractiveMedia));
    view.registerSupplementaryViewClass<HVQReusableRuleView>(
        str(HVQCollectionElementKindRuleView), str(HVQReusableRuleViewIdentifier));
    view.registerSupplementaryViewClass<HVQAddSectionsView>(
        str(HVQCollectionElementKindAddSections), str(HVQAddSectionsViewIdentifier));
    // The constants speak of a decoration view, but it is registered and dequeued as a
    // supplementary view, and so it is coloured in viewForSupplementaryElementOfKind.
    view.registerSupplementaryViewClass<HVQiPadSectionFrontBackgroundSupplementaryView>(
        str(HVQiPadSectionFrontBackgroundDecorationViewKind),
        str(HVQiPadSectionFrontBackgroundDecorationViewReuseIdentifier));
    view.registerSupplementaryViewClass<HVQiPadWhatYouMissedSupplementaryView>(
        str(HVQCollectionElementKindWhatYouMissedView), str(HVQReusableWhatYouMissedViewIdentifier));
    view.registerSupplementaryViewClass<HVQReusableAdView>(
        str(HVQCollectionElementKindAdView), str(HVQReusableAdViewIdentifier));
    view.registerSupplementaryViewClass<HVQMarketsReusableBannerView>(
        str(HVQCollectionElementKindMarketsBannerView), str(HVQReusableMarketsBannerViewIdentifier));
}

// --- Cells

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::cellForItemAtIndexPath(
    ui::CollectionView& collection, ui::IndexPath indexPath)
{
    // The dynamic type of the layout's object picks the cell, and the order of the tests matters.
    // Paid posts and the rating card return at once, without the tap wiring at the end. The other
    // kinds leave their result in one variable and share that wiring.
    CORE_MAIN_THREAD();
    auto owner = m_owner.lock();
    // This check covers the builders called below, which lock the owner again and use it without
    // testing. The local pointer keeps the front alive until this method returns.
    if (!owner)
        return nullptr;
    auto object = m_layout->objectAtIndexPath(indexPath);
    std::shared_ptr<ui::CollectionViewCell> cell;
    if (auto neighbour = paidPostCellForObject(collection, object, indexPath, owner->hostViewController(), *this))
        return neighbour;
    if (std::dynamic_pointer_cast<HVQAppRatingPromo>(object))
        return cellForAppRatingPromoAtIndexPath(indexPath);
    // A video is tried as an inline player before the general multimedia branch. When inline
    // players are not available it falls through to that branch, where the cell gets a play button
    // that opens the movie player instead.
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(object);
    if (auto article = std::dynamic_pointer_cast<HVQArticle>(object))
        cell = cellForArticle(article, indexPath);
    else if (auto interactive = std::dynamic_pointer_cast<HVQRankableInteractive>(object))
        cell = cellForInteractive(interactive, indexPath);
    else if (video && HVQVideoViewController::isAvailable())
        cell = inlinePlayerCellForVideo(video, indexPath);
    else if (auto multimedia = std::dynamic_pointer_cast<HVQMultimedia>(object))
        cell = cellForMultimedia(multimedia, indexPath);
    if (!cell) {
        // The layout yields only the kinds above; anything else gets an empty text cell.
        return collection.dequeueReusableCell(str(HVQFrontCellType::Cell), indexPath);
    }
    // Not all cells built above take taps this way, hence the cast. A reused cell still carries
    // the path and object of its earlier item, so all three values are set on each pass.
    if (auto* tappable = dynamic_cast<HVQTouchDownView*>(cell.get())) {
        tappable->setDelegate(m_navigator);
        tappable->setIndexPath(indexPath);
        tappable->setRepresentedObject(object);
    }
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::cellForAppRatingPromoAtIndexPath(
    ui::IndexPath indexPath)
{
    // The owner is used unchecked because cellForItemAtIndexPath holds it locked during this call.
    auto const& collection = m_owner.lock()->collectionView();
    auto dequeued = collection->dequeueReusableCell(str(HVQAppRatingPromoSectionFrontCellIdentifier), indexPath);
    auto cell = std::dynamic_pointer_cast<HVQAppRatingPromoSectionFrontCell>(dequeued);
    if (!cell)
        return dequeued;
    HVQAnalytics::logEvent("App Rating Promo Viewed", core::Value::dictionary({}));
    // The front owns the cell through its collection view: the blocks hold
    // the data source weakly, or front and cell would keep each other alive.
    std::weak_ptr<HVQiPadSectionFrontDataSource> weak = weak_from_this();
    // The event is logged even when the data source has gone by then. Otherwise the promo is taken
    // out of the layout and switched off for the session before the reload, so that the reload no
    // longer finds a card to show.
    cell->setDismissBlock([weak](bool) {
        HVQAnalytics::logEvent("App Rating Promo Close Button", core::Value::dictionary({}));
        auto dataSource = weak.lock();
        if (!dataSource)
            return;
        dataSource->m_layout->setAppRatingPromo(nullptr);
        HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisSession(false);
        if (auto owner = dataSource->m_owner.lock())
            owner->reloadCollectionView();
    });
    // Without a reload: the card stays on screen for its second step.
    cell->setUserChoiceBlock([weak](bool likesTheApp) {
        HVQAnalytics::logEvent(
            likesTheApp ? "App Rating Promo Yes Button" : "App Rating Promo No Button", core::Value::dictionary({}));
        auto dataSource = weak.lock();
        if (!dataSource)
            return;
        // The layout forgets the promo as soon as the user answers, whichever answer it is. The
        // card on screen is unaffected until the next reload, which comes at the latest from the
        // action block below if the user goes on to it.
        dataSource->m_layout->setAppRatingPromo(nullptr);
        HVQAppRatingPromoDefaults::setAppRatingPromoDisplayThisSession(false);
    });
    // True leads to the rating page, false to a support mail. The mail controller is made on first
    // need and kept in a member, so it outlives this call and serves later mails too. The final
    // reload takes the card off the front, since the layout gave up the promo when the user made
    // the choice.
    cell->setTakeActionBlock([weak](bool rate) {
        auto dataSource = weak.lock();
        if (rate) {
            HVQAnalytics::logEvent("App Rating Promo App Store Tapped", core::Value::dictionary({}));
            rateApp();
        } else {
            HVQAnalytics::logEvent("App Rating Promo Email Opened", core::Value::dictionary({}));
            if (dataSource && !dataSource->m_supportEmailController)
                dataSource->m_supportEmailController = std::make_shared<HVQSupportEmailController>();
            if (dataSource)
                dataSource->m_supportEmailController->sendSupportEmailWithTitle(
                    core::Bundle::main().localizedString("Hovaquin App Feedback", ""));
        }
        auto owner = dataSource ? dataSource->m_owner.lock() : nullptr;
        if (owner)
            owner->reloadCollectionView();
    });
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::cellForArticle(
    std::shared_ptr<HVQArticle> const& article, ui::IndexPath indexPath)
{
    // The layout's attributes carry the identifier, insets, text attributes and field list it
    // chose for this item, and the cell is filled from the same values. Without attributes the
    // article falls back to the plain text cell with zero insets and the default fields and
    // styling.
    auto attributes = m_layout->attributesWithCategory(ui::CollectionElementCategory::Cell, indexPath);
    std::string identifier
        = attributes && !attributes->identifier().empty() ? attributes->identifier() : str(HVQFrontCellType::Cell);
    auto const& collection = m_owner.lock()->collectionView();
    auto dequeued = collection->dequeueReusableCell(identifier, indexPath);
    // A cell type with no class of its own yet shows as the text cell.
    if (!dequeued)
        dequeued = collection->dequeueReusableCell(str(HVQFrontCellType::Cell), indexPath);
    auto cell = std::dynamic_pointer_cast<HVQiPadSectionFrontCell>(dequeued);
    if (!cell)
        return dequeued;
    // The lookup answers a pointer, null when the key is absent. The cell gets a copy or an
    // explicit nullopt; skipping the call for null would leave a reused cell with the styling of
    // its previous article.
    auto const* custom
        = attributes ? attributes->userInfoValue<HVQCustomAttributes>(HVQTextKitCustomAttributesKey) : nullptr;
    cell->setCustomAttributes(custom ? std::optional(*custom) : std::nullopt);
    auto section = m_layout->sectionAtIndex(indexPath.section);
    cell->setDisplayedSection(section);
    // The rank is the article's place in the section's sorted order plus one: index 0 gives "1."
    // and index 9 gives "10.". The largest size_t value, written as -1, stands for an article that
    // was not found. In that case, and in a section without numbers, the text stays empty, which
    // also clears the number of a reused cell.
    std::string number;
    if (section && section->isNumberedSection()) {
        auto position = section->sortedIndexOfArticle(*article);
        if (position != static_cast<std::size_t>(-1))
            number = fmt::format("{}.", position + 1);
    }
    cell->setNumberText(number);
    cell->setInsets(attributes ? attributes->insets() : gfx::EdgeInsets {});
    // Tested on the identifier and not on the class, so a slot that fell back to the text cell
    // under the full-media identifier gets the delegate too.
    if (identifier == HVQFrontCellType::FullMedia)
        cell->setRichMediaDelegate(m_navigator);
    auto const* fields = attributes ? attributes->userInfoValue<HVQFieldList>(HVQFieldsKey) : nullptr;
    cell->setFields(fields ? std::optional(*fields) : std::nullopt);
    // The article goes in last, when the section, number, insets, fields and attributes its text
    // depends on are in place. The multimedia of a full-media cell is read only after this, so
    // that it belongs to the new article.
    cell->setArticle(article);
    // A full-media cell's news video plays inline, in a player the front contains.
    auto* full = dynamic_cast<HVQiPadSectionFrontFullMediaCell*>(cell.get());
    // For any other cell class both pointers are null, and the finished text cell is returned just
    // below.
    auto video = full ? std::dynamic_pointer_cast<HVQNewsVideo>(full->multimedia()) : nullptr;
    if (!video || !HVQVideoViewController::isAvailable())
        return cell;
    auto player = videoViewControllerForVideo(video, HVQVideoOriginRegular);
    player->setVideoSource(section ? section->uniqueFeedName() : std::string());
    // Containment runs in a fixed order: the player becomes a child of the front, the cell takes
    // it, and then the player is told that the move is complete. The inline video cell and the
    // supplementary media view follow the same order.
    containInlinePlayer(player, indexPath);
    full->setVideoViewController(player);
    player->didMoveToParentViewController(m_owner.lock()->hostViewController().get());
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::cellForInteractive(
    std::shared_ptr<HVQInteractive> const& interactive, ui::IndexPath indexPath)
{
    auto dequeued
        = m_owner.lock()->collectionView()->dequeueReusableCell(str(HVQFrontCellType::Interactive), indexPath);
    auto cell = std::dynamic_pointer_cast<HVQReusableInteractiveView>(dequeued);
    auto navigator = m_navigator.lock();
    // Without a navigator there is no delegate for the interactive, so the cell goes back as it
    // was dequeued and no content is set.
    if (!cell || !navigator)
        return dequeued;
    cell->setInteractive(interactive);
    cell->interactiveView()->setDelegate(navigator->interactiveViewDelegate());
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::inlinePlayerCellForVideo(
    std::shared_ptr<HVQNewsVideo> const& video, ui::IndexPath indexPath)
{
    auto dequeued
        = m_owner.lock()->collectionView()->dequeueReusableCell(str(HVQVideoSectionFrontCellIdentifier), indexPath);
    auto cell = std::dynamic_pointer_cast<HVQVideoSectionFrontCell>(dequeued);
    if (!cell)
        return dequeued;
    auto attributes = m_layout->attributesWithCategory(ui::CollectionElementCategory::Cell, indexPath);
    auto const* found = attributes ? attributes->userInfoValue<std::shared_ptr<HVQMultimediaSectionFrontItem>>(
                            HVQiPadMultimediaSectionFrontItemKey)
                                   : nullptr;
    // The item the layout prepared supplies the headline, channel and show. When it is absent or
    // is not a video item, headline and show come from the video itself and the channel is set to
    // empty.
    auto item = found ? std::dynamic_pointer_cast<HVQMultimediaSectionFrontVideoItem>(*found) : nullptr;
    auto section = m_layout->sectionAtIndex(indexPath.section);
    // The origin follows the section's title, compared without regard to case: "Video" and "VIDEO"
    // both give the library origin. Any other title, or no section at all, gives the full-bleed
    // origin.
    bool const library = section && core::equalsIgnoringCase(section->title(), "video");
    auto player = videoViewControllerForVideo(video, library ? HVQVideoOriginVideoLibrary : HVQVideoOriginFullBleed);
    player->setVideoSource(section ? section->uniqueFeedName() : std::string());
    // Ads the server stitches in are its business; otherwise a video without ads plays none.
    if (!HVQDefaults::shouldHandleVideoAdsServerSide() && video->adsDisabled())
        player->setAdType(0);
    // The picture may arrive long after this cell is returned. It goes to the player and not to
    // the cell, so it does not matter if the cell has been reused by then.
    givePosterToPlayer(*video, player);
    containInlinePlayer(player, indexPath);
    cell->setVideoViewController(player);
    player->didMoveToParentViewController(m_owner.lock()->hostViewController().get());
    cell->setHeadlineLabelText(item ? item->headlineTitle() : video->headline());
    cell->setChannelLabelText(item ? item->channelTitle() : std::string());
    cell->setShowLabelText(item ? item->showTitle() : video->show());
    return cell;
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadSectionFrontDataSource::cellForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, ui::IndexPath indexPath)
{
    auto attributes = m_layout->attributesWithCategory(ui::CollectionElementCategory::Cell, indexPath);
    auto dequeued = m_owner.lock()->collectionView()->dequeueReusableCell(
        str(HVQiPadMultimediaSectionFrontCellReuseIdentifier), indexPath);
    auto cell = std::dynamic_pointer_cast<HVQiPadMultimediaSectionFrontCell>(dequeued);
    if (!cell)
        return dequeued;
    cell->setMultimedia(multimedia);
    auto const* custom
        = attributes ? attributes->userInfoValue<HVQCustomAttributes>(HVQTextKitCustomAttributesKey) : nullptr;
    cell->setCustomAttributes(custom ? std::optional(*custom) : std::nullopt);
    auto const* item = attributes ? attributes->userInfoValue<std::shared_ptr<HVQMultimediaSectionFrontItem>>(
                           HVQiPadMultimediaSectionFrontItemKey)
                                  : nullptr;
    // Null is passed on as well, so that a reused cell does not keep the item of the multimedia it
    // showed before.
    cell->setSectionFrontItem(item ? *item : nullptr);
    // The overlay starts hidden on each pass and is shown again further down only for the video
    // the navigator reports as viewed. Without this line a reused cell could carry the overlay
    // over to another item.
    cell->setShareOverlayHidden(true);
    // A cell keeps its recognizer through reuse, so one is added only the first time; adding
    // another on each pass would report a single press several times. The block reaches the
    // presenter weakly and does nothing once it is gone.
    if (!cell->longPressGestureRecognizer()) {
        auto press = std::make_shared<ui::LongPressGestureRecognizer>(
            [presenter = m_presenter](ui::GestureRecognizer& recognizer) {
                if (auto shown = presenter.lock())
                    shown->longPressDidRecognize(recognizer);
            });
        cell->addGestureRecognizer(press);
        cell->setLongPressGestureRecognizer(press);
    }
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia)) {
        cell->setShowText(video->show());
        auto navigator = m_navigator.lock();
        auto const& viewed = navigator ? navigator->viewedVideo() : nullptr;
        // Videos are matched by address here, not by id, so two objects for the same video count
        // as one.
        if (viewed && viewed->url() == video->url())
            cell->setShareOverlayHidden(false);
        // The block keeps the video it was made for, and it is replaced whenever the cell is
        // filled with another video. The navigator is held weakly, because it is not the cell's to
        // keep alive.
        cell->setPlayButtonTappedBlock([weak = m_navigator, video] {
            if (auto opener = weak.lock())
                opener->presentMoviePlayerForVideo(video);
        });
    }
    return cell;
}

// The player of an inline video, kept by index path and contained by the
// front (the active one may come back to a new cell while still contained).
void HVQiPadSectionFrontDataSource::containInlinePlayer(
    std::shared_ptr<HVQVideoViewController> const& player, ui::IndexPath indexPath)
{
    // The map holds the players weakly, so it does not keep one alive after its cell and the front
    // have let go. Expired entries are cleared on each call, or they would pile up as the user
    // scrolls. A path that is asked for again has its entry replaced.
    std::erase_if(m_videoViewControllerAtIndexPath, [](auto const& entry) { return entry.second.expired(); });
    m_videoViewControllerAtIndexPath[indexPath] = player;
    auto host = m_owner.lock()->hostViewController();
    // A player that is already a child of the front is not added a second time. This happens when
    // videoViewControllerForVideo answers the active player for a cell that is being built anew.
    if (player->parentViewController() != host.get())
        host->addChildViewController(player);
}

// --- Supplementary views

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::viewForSupplementaryElementOfKind(
    ui::CollectionView& view, std::string const& kind, ui::IndexPath indexPath)
{
    // The kind picks the view, and a kind that is not listed gives null. Short cases are dressed
    // here; the others go to methods that look up the layout's attributes, or its section, for the
    // same path.
    CORE_MAIN_THREAD();
    // The views below ask the front for its collection view and its host.
    if (m_owner.expired())
        return nullptr;
    if (kind == HVQCollectionElementKindRuleView) {
        auto rule = view.dequeueReusableSupplementaryView(kind, str(HVQReusableRuleViewIdentifier), indexPath);
        // The rule's colour travels in the layout's attributes, with a grey used when none is
        // given. It is set on each pass, because a reused rule still has the colour of its last
        // place.
        auto attributes = m_layout->attributesWithCategory(
            ui::CollectionElementCategory::SupplementaryView, indexPath, HVQReusableRuleViewIdentifier);
        auto const* color = attributes ? attributes->userInfoValue<gfx::Color>(HVQRuleColorKey) : nullptr;
        if (rule)
            rule->setBackgroundColor(color ? *color : hvqcolor::gray226Color());
        return rule;
    }
    if (kind == ui::CollectionElementKindSectionFooter)
        return footerViewAtIndexPath(view, kind, indexPath);
    if (kind == HVQCollectionElementKindMediaView)
        return supplementaryMediaViewAtIndexPath(indexPath, kind, HVQFrontCellType::Media);
    if (kind == HVQCollectionElementKindFullBleedMediaView)
        return supplementaryMediaViewAtIndexPath(indexPath, kind, HVQFrontCellType::FullBleedMedia);
    if (kind == HVQCollectionElementKindInteractiveView || kind == HVQCollectionElementKindBannerInteractiveView)
        return supplementaryInteractiveViewAtIndexPath(indexPath, kind);
    if (kind == HVQCollectionElementKindAddSections)
        return supplementaryAddSectionsViewAtIndexPath(indexPath);
    if (kind == HVQiPadSectionFrontBackgroundDecorationViewKind) {
        auto background = view.dequeueReusableSupplementaryView(
            kind, str(HVQiPadSectionFrontBackgroundDecorationViewReuseIdentifier), indexPath);
        if (background)
            background->setBackgroundColor(gfx::Color::whiteColor());
        return background;
    }
    if (kind == HVQCollectionElementKindAdView)
        return reusableAdViewAtIndexPath(indexPath);
    if (kind == HVQSectionBannerSupplementaryViewKind)
        return view.dequeueReusableSupplementaryView(
            kind, str(HVQSectionBannerSupplementaryViewReuseIdentifier), indexPath);
    if (kind == HVQCollectionElementKindImageView) {
        auto dequeued = view.dequeueReusableSupplementaryView(kind, str(HVQReusableImageViewIdentifier), indexPath);
        auto attributes = m_layout->attributesWithCategory(
            ui::CollectionElementCategory::SupplementaryView, indexPath, HVQReusableImageViewIdentifier);
        // The layout names a bundled picture through the attributes. Without a name, or with a
        // view of another class, the dequeued view is returned as it is.
        auto const* name
            = attributes ? attributes->userInfoValue<std::string>(HVQReusableImageViewLocalImageNameKey) : nullptr;
        if (auto picture = std::dynamic_pointer_cast<HVQReusableImageView>(dequeued); picture && name)
            picture->imageView()->setImage(gfx::Image::named(*name));
        return dequeued;
    }
    if (kind == HVQCollectionElementKindWhatYouMissedView)
        return supplementaryWhatYouMissedViewAtIndexPath(indexPath);
    if (kind == HVQCollectionElementKindMarketsBannerView)
        return marketsBannerView(view, indexPath, *m_layout, m_owner.lock()->hostViewController(), m_navigator);
    return nullptr;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::footerViewAtIndexPath(
    ui::CollectionView& view, std::string const& kind, ui::IndexPath indexPath)
{
    auto dequeued
        = view.dequeueReusableSupplementaryView(kind, str(HVQiPadSectionFrontFooterViewIdentifier), indexPath);
    auto footer = std::dynamic_pointer_cast<HVQiPadSectionFrontFooterView>(dequeued);
    if (!footer)
        return dequeued;
    // Path and section are renewed at each dequeue while the recognizer below stays, so a tap
    // always acts on what the footer shows now.
    footer->setIndexPath(indexPath);
    auto section = m_layout->sectionAtIndex(indexPath.section);
    footer->setSection(section.get());
    footer->setBackgroundColor(gfx::Color::whiteColor());
    // Made once per footer, as a second recognizer would handle the same tap twice. The footer
    // holds the recognizer, so the block must hold the footer weakly, or the two would keep each
    // other alive.
    if (!footer->tapRecognizer()) {
        auto tap = std::make_shared<ui::TapGestureRecognizer>(
            [expander = m_expander, footer = std::weak_ptr(footer)](ui::GestureRecognizer&) {
                auto shownExpander = expander.lock();
                auto shown = footer.lock();
                if (shownExpander && shown)
                    shownExpander->handleFooterTap(*shown);
            });
        footer->setTapRecognizer(tap);
    }
    footer->setNeedsLayout();
    return footer;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::supplementaryInteractiveViewAtIndexPath(
    ui::IndexPath indexPath, std::string const& kind)
{
    auto attributes = m_layout->attributesWithCategory(
        ui::CollectionElementCategory::SupplementaryView, indexPath, HVQFrontCellType::InteractiveMedia);
    // The static cast relies on the layout storing model objects in this slot. The dynamic cast
    // then does the real test and gives null for an object that is not an interactive.
    auto interactive = attributes
        ? std::dynamic_pointer_cast<HVQInteractive>(std::static_pointer_cast<HVQModelObject>(attributes->object()))
        : nullptr;
    auto dequeued = m_owner.lock()->collectionView()->dequeueReusableSupplementaryView(
        kind, str(HVQFrontCellType::InteractiveMedia), indexPath);
    auto view = std::dynamic_pointer_cast<HVQReusableInteractiveView>(dequeued);
    auto navigator = m_navigator.lock();
    // Any one of the three missing leaves the dequeued view without new content, but a view is
    // still returned for the place the layout has reserved.
    if (!view || !interactive || !navigator)
        return dequeued;
    view->setInteractive(interactive);
    view->interactiveView()->setDelegate(navigator->interactiveViewDelegate());
    return view;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::supplementaryAddSectionsViewAtIndexPath(
    ui::IndexPath indexPath)
{
    auto dequeued = m_owner.lock()->collectionView()->dequeueReusableSupplementaryView(
        str(HVQCollectionElementKindAddSections), str(HVQAddSectionsViewIdentifier), indexPath);
    auto view = std::dynamic_pointer_cast<HVQAddSectionsView>(dequeued);
    // The recognizer stays with the view through reuse and is made only once. Its block holds the
    // data source weakly, because the view belongs to the collection view and may outlast it.
    if (view && !view->tapRecognizer()) {
        std::weak_ptr<HVQiPadSectionFrontDataSource> weak = weak_from_this();
        view->setTapRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
            if (auto dataSource = weak.lock())
                dataSource->handleAddSectionsTap(tap);
        }));
    }
    return dequeued;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::supplementaryWhatYouMissedViewAtIndexPath(
    ui::IndexPath indexPath)
{
    auto owner = m_owner.lock();
    auto dequeued = owner->collectionView()->dequeueReusableSupplementaryView(
        str(HVQCollectionElementKindWhatYouMissedView), str(HVQReusableWhatYouMissedViewIdentifier), indexPath);
    auto strip = std::dynamic_pointer_cast<HVQiPadWhatYouMissedSupplementaryView>(dequeued);
    if (!strip)
        return dequeued;
    strip->setBackgroundColor(gfx::Color::whiteColor());
    // One controller serves the strip each time it is dequeued, so what it holds survives
    // scrolling away and back. After the strip has been dismissed the member is null again, and
    // the next strip starts with a new controller. The data source passes itself as the delegate,
    // which requires shared ownership.
    if (!m_whatYouMissedCollectionViewController) {
        auto layout
            = std::make_shared<HVQWhatYouMissedCollectionViewLayout>(interfaceOrientationBasedOnTraitCollection());
        m_whatYouMissedCollectionViewController = core::make<HVQWhatYouMissedCollectionViewController>(
            layout, std::static_pointer_cast<HVQWhatYouMissedCollectionViewControllerDelegate>(shared_from_this()));
    }
    // The layout places the strip only in top news, which the front lists first.
    auto const& sections = owner->sections();
    // The group is handed over on each pass, not just when the controller is made, so a reload of
    // the sections reaches a strip that already exists.
    if (!sections.empty() && sections.front()->isTopNews())
        m_whatYouMissedCollectionViewController->updateDataSourceWithGroup(sections.front()->whatYouMissedGroup());
    strip->setParentViewController(owner->hostViewController());
    strip->setChildViewController(m_whatYouMissedCollectionViewController);
    // Remembered so that the dismissal can detach the controller from the very view that shows it.
    m_whatYouMissedSupplementaryView = strip;
    return strip;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::supplementaryMediaViewAtIndexPath(
    ui::IndexPath indexPath, std::string const& kind, std::string_view identifier)
{
    // The identifier plays two parts: it finds the layout's attributes here and the registered
    // view class below. The plain and full-bleed kinds pass different ones and share everything
    // else.
    auto attributes
        = m_layout->attributesWithCategory(ui::CollectionElementCategory::SupplementaryView, indexPath, identifier);
    auto multimedia = attributes
        ? std::dynamic_pointer_cast<HVQMultimedia>(std::static_pointer_cast<HVQModelObject>(attributes->object()))
        : nullptr;
    auto dequeued
        = m_owner.lock()->collectionView()->dequeueReusableSupplementaryView(kind, str(identifier), indexPath);
    auto media = std::dynamic_pointer_cast<HVQReusableMediaView>(dequeued);
    if (!media || !multimedia)
        return dequeued;
    // The attributes cannot be null at this point, because the multimedia just tested was taken
    // from them.
    media->setInsets(attributes->insets());
    media->setIndexPath(indexPath);
    if (auto const& touchDown = media->touchDownGestureRecognizer())
        touchDown->setDelegate(m_navigator);
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia);
    if (video && HVQVideoViewController::isAvailable()) {
        // This may be the player that is already active or is being kept through a layout pass,
        // not a new one. The settings below are therefore applied to a player that might be in the
        // middle of playing.
        auto player = videoViewControllerForVideo(video, HVQVideoOriginFullBleed);
        auto section = m_layout->sectionAtIndex(indexPath.section);
        player->setVideoSource(section ? section->uniqueFeedName() : std::string());
        // Server-side video ads are not handled here: a video without ads plays none.
        if (video->adsDisabled())
            player->setAdType(0);
        containInlinePlayer(player, indexPath);
        media->configureVideoMediaViewWithVideo(video, player);
        player->didMoveToParentViewController(m_owner.lock()->hostViewController().get());
    } else {
        media->configureMediaViewWithMultimedia(multimedia);
    }
    // Rich multimedia stands for itself when the view is tapped. For anything else the represented
    // object is the item the layout has at this path.
    media->setRepresentedObject(multimedia->isRich() ? std::static_pointer_cast<HVQModelObject>(multimedia)
                                                     : m_layout->objectAtIndexPath(indexPath));
    media->setDelegate(m_navigator);
    return media;
}

// --- Ad slots

std::shared_ptr<ui::CollectionReusableView> HVQiPadSectionFrontDataSource::reusableAdViewAtIndexPath(
    ui::IndexPath indexPath)
{
    auto owner = m_owner.lock();
    if (!owner || !owner->collectionView())
        return nullptr;
    auto dequeued = owner->collectionView()->dequeueReusableSupplementaryView(
        str(HVQCollectionElementKindAdView), str(HVQReusableAdViewIdentifier), indexPath);
    auto view = std::dynamic_pointer_cast<HVQReusableAdView>(dequeued);
    auto attributes = m_layout->attributesWithCategory(
        ui::CollectionElementCategory::SupplementaryView, indexPath, HVQReusableAdViewIdentifier);
    if (!view || !attributes)
        return dequeued;
    std::shared_ptr<HVQSection> section;
    // The data manager is asked first, and then the sections the front is showing, which covers a
    // section the manager does not return. If neither knows the feed name the section stays null
    // and the request is made without one.
    if (auto const* feedName = attributes->userInfoValue<std::string>(HVQAdSectionUniqueFeedNameKey)) {
        section = HVQDataManager::sharedDataManager()->sectionByFeedName(*feedName);
        if (!section) {
            auto const& sections = owner->sections();
            auto it = std::find_if(sections.begin(), sections.end(),
                [&](auto const& candidate) { return candidate->uniqueFeedName() == *feedName; });
            if (it != sections.end())
                section = *it;
        }
    }
    // Attributes without an ad type mean a banner. The section may be null here, and the request
    // gets the orientation the front has at this moment.
    auto const* adType = attributes->userInfoValue<unsigned>(HVQAdTypeKey);
    auto request = HVQAdRequest::requestWithAdType(
        adType ? *adType : HVQAdTypeBanner, section, nullptr, static_cast<long>(owner->interfaceOrientation()));
    // No request means no ad for this slot; the view is still returned to fill the place in the
    // layout.
    if (!request)
        return view;
    request->setPresentingViewController(owner->hostViewController());
    // The view must bear the key before the fetch starts. The answer compares this identifier with
    // its own key to learn whether the view still stands for the slot.
    view->setAdIdentifier(request->uniqueKey());
    fetchAdWithRequest(request, view);
    return view;
}

void HVQiPadSectionFrontDataSource::requestPaidPosts()
{
    CORE_MAIN_THREAD();
    auto owner = m_owner.lock();
    if (!owner)
        return;
    std::weak_ptr<HVQiPadSectionFrontDataSource> weak = weak_from_this();
    for (auto const& section : owner->sections()) {
        // A section that already has its post is passed over, so calling this again after each
        // load of the sections costs nothing for those that are served.
        if (!section || section->paidPostAd() || !HVQPaidPostAd::paidPostsEnabledForSection(*section))
            continue;
        // One request per section; a failed one is forgotten so the next
        // load of the sections asks again.
        std::string feedName = section->uniqueFeedName();
        // The insertion fails when the name is already in the set, that is, while a request is
        // pending or after it has succeeded. The name goes in before the fetch, so that the
        // failure branch below finds it there to erase, however soon the answer comes.
        if (!m_requestedPaidPostFeedNames.insert(feedName).second)
            continue;
        // The block holds the section strongly, so the post lands on the same object the request
        // was made for, even if the front has loaded other sections meanwhile. The data source is
        // held weakly, and an answer that comes after its end is dropped.
        HVQPaidPostAd::fetchPaidPostForSection(section, owner->hostViewController(),
            static_cast<long>(owner->interfaceOrientation()),
            [weak, section, feedName](std::shared_ptr<HVQPaidPostAd> post) {
                auto dataSource = weak.lock();
                if (!dataSource)
                    return;
                if (!post) {
                    dataSource->m_requestedPaidPostFeedNames.erase(feedName);
                    return;
                }
                // The post is attached before the reload, so the counts and the layout that follow
                // can take it into account.
                section->setPaidPostAd(post);
                if (auto front = dataSource->m_owner.lock())
                    front->reloadCollectionView();
            });
    }
}

void HVQiPadSectionFrontDataSource::fetchAdWithRequest(
    std::shared_ptr<HVQAdRequest> const& request, std::shared_ptr<HVQReusableAdView> const& view)
{
    auto owner = m_owner.lock();
    // The key joins three tables: the view now showing the slot, the set of requests made and the
    // controllers that were answered. An empty key cannot tell slots apart, so such a request is
    // not sent.
    auto key = request->uniqueKey();
    if (key.empty() || !owner)
        return;
    // Replaced even while a request is pending, so the answer goes to the newest view of the slot.
    // The entry is weak and does not keep a view alive after the collection view has dropped it.
    m_reusableAdViewDictionary[key] = view;
    // One request per slot while it is pending or answered; a failed one is
    // forgotten so the slot asks again when it shows next.
    if (!m_requestedAdKeys.insert(key).second) {
        // Answered already: the new view shows the slot's ad.
        if (auto answered = m_answeredAdControllers.find(key); answered != m_answeredAdControllers.end()) {
            // This makes scrolling back cheap: the slot's first view sends the request, and a
            // later view with the same key takes the finished controller without another one.
            // While the answer is still pending there is nothing to set yet, and the new view
            // waits for it in the table above.
            view->setParentViewController(owner->hostViewController());
            view->setChildViewController(answered->second);
        }
        return;
    }
    std::weak_ptr<HVQiPadSectionFrontDataSource> weak = weak_from_this();
    // The block captures the key and not the view. The view is looked up when the answer arrives,
    // since another one may have taken over the slot by then.
    HVQAdFetcher::sharedFetcher().requestAdWithRequest(request, [weak, key](HVQAdResponse const& response) {
        auto dataSource = weak.lock();
        auto front = dataSource ? dataSource->m_owner.lock() : nullptr;
        if (!front)
            return;
        // Erasing the key is what allows another attempt. An error, a response without an ad view
        // and, further down, a response no controller can be made for are all treated alike.
        if (response.error() || !response.adView()) {
            dataSource->m_requestedAdKeys.erase(key);
            return;
        }
        auto controller = HVQAdViewController::adViewControllerForAdResponse(response);
        if (!controller) {
            dataSource->m_requestedAdKeys.erase(key);
            return;
        }
        controller->setDelegate(dataSource->newsAdViewControllerDelegate());
        // Kept even when no view shows the slot now: the next one will.
        dataSource->m_answeredAdControllers[key] = controller;
        auto it = dataSource->m_reusableAdViewDictionary.find(key);
        auto shown = it == dataSource->m_reusableAdViewDictionary.end() ? nullptr : it->second.lock();
        // A view can be reused for another slot while its request is under way. If the view of
        // slot A now bears the key of slot B, A's answer is only stored, and B's ad is not
        // overwritten.
        if (!shown || shown->adIdentifier() != key)
            return;
        shown->setParentViewController(front->hostViewController());
        shown->setChildViewController(controller);
    });
}

std::shared_ptr<HVQNewsAdViewControllerDelegate> const& HVQiPadSectionFrontDataSource::newsAdViewControllerDelegate()
{
    // Made on first use and then shared by the controllers of paid posts and ad slots alike. The
    // presenting controller is taken from the owner at that moment and is not renewed on later
    // calls.
    if (!m_newsAdViewControllerDelegate) {
        m_newsAdViewControllerDelegate = std::make_shared<HVQNewsAdViewControllerDelegate>();
        auto owner = m_owner.lock();
        m_newsAdViewControllerDelegate->setPresentingViewController(
            owner ? owner->hostViewController() : std::shared_ptr<ui::ViewController>());
    }
    return m_newsAdViewControllerDelegate;
}

// --- Counts

// The collection view reads its counts before it prepares the layout again,
// so they come from the sections themselves, which is what the next pass
// lays out, without measuring anything.
long HVQiPadSectionFrontDataSource::numberOfSectionsInCollectionView(ui::CollectionView&)
{
    // Without a front there are no sections, so the view comes out empty.
    auto owner = m_owner.lock();
    return owner ? static_cast<long>(owner->sections().size()) : 0;
}

long HVQiPadSectionFrontDataSource::numberOfItemsInSection(ui::CollectionView&, long section)
{
    CORE_MAIN_THREAD();
    // A finished layout answers from what it has already placed. Before that, the number is the
    // size of the item array the layout would build for the section. With three sections, an index
    // of 3 or -1 gives 0 on this second way, as does a front that has gone.
    if (m_layout->hasLayout())
        return m_layout->numberOfItemsInSection(section);
    auto owner = m_owner.lock();
    if (!owner || section < 0 || section >= static_cast<long>(owner->sections().size()))
        return 0;
    return static_cast<long>(
        m_layout->sectionLayoutArrayFromSection(owner->sections()[static_cast<std::size_t>(section)]).size());
}

// --- Inline players

std::shared_ptr<HVQVideoViewController> HVQiPadSectionFrontDataSource::videoViewControllerForVideo(
    std::shared_ptr<HVQNewsVideo> const& video, unsigned origin)
{
    if (!video)
        return nullptr;
    // Videos without an id are never taken for one another.
    auto owner = m_owner.lock();
    // Three sources are tried in turn: the player that is active, the one kept through a layout
    // pass, and a new one. A match needs the same non-empty video id. Thanks to the first two, a
    // cell built again during playback receives the running player and does not start over. The
    // origin only reaches a player made here.
    auto const& active = owner ? owner->currentlyActiveVideoViewController() : nullptr;
    auto const id = video->videoID();
    if (active && active->currentVideoAsset() && !id.empty() && active->currentVideoAsset()->videoID() == id)
        return active;
    if (auto starting = m_startingPlayer;
        starting && !id.empty() && starting->currentVideoAsset() && starting->currentVideoAsset()->videoID() == id) {
        // The kept player is given out once. The local copy holds it while the member is cleared,
        // and from then on whoever receives it decides how long it lives.
        m_startingPlayer = nullptr;
        return starting;
    }
    auto player = HVQVideoViewController::videoViewControllerForVideoAsset(video, HVQVideoContextSectionFront, origin);
    // Only a new player needs the presenter as its delegate; the ones returned above are passed on
    // as they are.
    player->setDelegate(m_presenter);
    return player;
}

void HVQiPadSectionFrontDataSource::keepStartingPlayerThroughLayout(std::shared_ptr<HVQVideoViewController> player)
{
    CORE_MAIN_THREAD();
    // A strong hold is needed here because the table of inline players is weak. Between the old
    // cell letting go and the new one asking, nothing else in this class would keep the player
    // alive.
    m_startingPlayer = std::move(player);
    // Not taken up by the end of the pass, it goes as any player out of sight does.
    core::RunLoop::main().post([weak = weak_from_this(), kept = std::weak_ptr(m_startingPlayer)] {
        auto self = weak.lock();
        // The comparison protects a later call. If player A is kept and then B before this turn of
        // the loop, A's task finds B in the member and leaves it alone; B's own task clears it
        // afterwards. The weak capture means the task itself does not prolong the player's life.
        if (self && self->m_startingPlayer && self->m_startingPlayer == kept.lock())
            self->m_startingPlayer = nullptr;
    });
}

// --- The missed-stories strip

void HVQiPadSectionFrontDataSource::willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article || !m_whatYouMissedCollectionViewController)
        return;
    auto const& group = m_whatYouMissedCollectionViewController->whatYouMissedGroup();
    if (!group)
        return;
    auto const& articles = group->articles();
    // Articles are compared by pointer, so only the very object listed in the group counts.
    // Returning from an article that is not in the strip causes no reload.
    if (std::find(articles.begin(), articles.end(), article) == articles.end())
        return;
    // The article just read drops out of the strip.
    if (auto collection = m_whatYouMissedCollectionViewController->collectionView())
        collection->reloadData();
}

void HVQiPadSectionFrontDataSource::whatYouMissedControllerDidSelectArticle(
    HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article)
{
    auto navigator = m_navigator.lock();
    if (!navigator)
        return;
    // An article opened from the strip is presented in top news, whichever section it came from,
    // and the referring source marks the strip as its origin.
    auto section = HVQDataManager::sharedDataManager()->sectionByFeedName(std::string(HVQTopNewsFeedName));
    navigator->presentArticle(article, section,
        core::Value::dictionary({ { "referringSource", core::Value(std::string(HVQWhatYouMissedReferringSource)) } }),
        false);
}

void HVQiPadSectionFrontDataSource::whatYouMissedControllerDidDismissArticle(
    HVQWhatYouMissedCollectionViewController& controller, std::shared_ptr<HVQArticle> const& article)
{
    auto owner = m_owner.lock();
    if (!article || !owner)
        return;
    auto manager = HVQDataManager::sharedDataManager();
    auto topNews = manager->topNewsSectionForCurrentEdition();
    auto own = article->section();
    // Logged before the checks below, so a dismissal counts whether the strip stays or goes. A
    // missing top news section or article section is passed as no value, not as an empty title.
    HVQAnalytics::logEvent("Dismiss",
        core::Value::dictionary({ { "Referring Source", core::Value(std::string(HVQWhatYouMissedReferringSource)) } }),
        article->url(), topNews ? std::optional(topNews->title()) : std::nullopt,
        own ? std::optional(own->titleForCurrentEdition()) : std::nullopt,
        static_cast<long>(owner->interfaceOrientation()));
    // The rest of the method deals with the last card only: as long as the front still has missed
    // stories to show, it ends after the log entry.
    auto expander = m_expander.lock();
    // The strip removes the card itself while it has others.
    if (owner->shouldShowWhatYouMissedContent() || !owner->collectionView() || !expander)
        return;
    expander->contractWhatYouMissedStrip(controller, [this] {
        // The strip leaves the front; the front closes the gap it leaves.
        auto keep = m_whatYouMissedCollectionViewController;
        // The strip lets go of the controller before the front reloads, since the reload may hand
        // this view back for reuse.
        if (m_whatYouMissedSupplementaryView) {
            m_whatYouMissedSupplementaryView->setParentViewController({});
            m_whatYouMissedSupplementaryView->setChildViewController(nullptr);
        }
        if (auto front = m_owner.lock()) {
            auto const& collection = front->collectionView();
            // The order matters: the headers go, the layout is invalidated and the data is
            // reloaded, so the next pass starts without the strip. That pass is then forced at
            // once, because the headers and footers are synced against the positions it produces.
            front->removeAllHeaders();
            m_layout->invalidateLayout();
            collection->reloadData();
            collection->layoutIfNeeded();
            front->syncOnscreenHeadersAndFooters();
        }
        // The local pointer keeps the controller alive through these steps, even though the strip
        // has released it. If it still has a parent it leaves in the usual order: announcement,
        // view, parent. Asking whether the view is loaded avoids creating one merely to remove it.
        if (keep && keep->parentViewController()) {
            keep->willMoveToParentViewController(nullptr);
            if (keep->isViewLoaded())
                keep->view()->removeFromSuperview();
            keep->removeFromParentViewController();
        }
        // With both members cleared, a strip shown later gets a new controller, and the other
        // strip methods return early until then.
        m_whatYouMissedCollectionViewController = nullptr;
        m_whatYouMissedSupplementaryView = nullptr;
    });
}

void HVQiPadSectionFrontDataSource::updateWhatYouMissedCollectionViewLayout()
{
    // Before the strip has been shown there is nothing to update, because its controller is
    // created with the orientation of that moment.
    if (!m_whatYouMissedCollectionViewController)
        return;
    auto collection = m_whatYouMissedCollectionViewController->collectionView();
    if (!collection)
        return;
    // The orientation is given to the layout when it is made, so a change of orientation calls for
    // a new layout object in place of the old one.
    auto layout = std::make_shared<HVQWhatYouMissedCollectionViewLayout>(interfaceOrientationBasedOnTraitCollection());
    collection->collectionViewLayout().invalidateLayout();
    collection->setCollectionViewLayout(layout);
    // Set after the swap, so the strip begins again at its start position and does not keep a
    // scroll offset that belonged to the old layout.
    collection->setContentOffset(gfx::Point { -10, 0 });
}

// --- "+ Add More Sections"

void HVQiPadSectionFrontDataSource::handleAddSectionsTap(ui::GestureRecognizer& recognizer)
{
    // A recognizer can call back in more than one state; acting on the end alone opens the panel
    // once per tap.
    if (recognizer.state() == ui::GestureRecognizerState::Ended)
        HVQSectionsPanelPresenter::open(true);
}
