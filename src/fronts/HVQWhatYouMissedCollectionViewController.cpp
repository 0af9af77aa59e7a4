/*
 * Runs a strip of article cards that scroll sideways under a fixed title. A group supplies the
 * articles; each card is filled from its article and gets its image set again once the loader has
 * answered. Taps on a card or on its close button pass through the controller to a weakly held
 * delegate, and a close first dismisses the article in the group, then deletes the card from the
 * collection. The layout notes which index paths are deleted, so that a removed card shrinks and
 * fades while others just move.
 */
#include "fronts/HVQWhatYouMissedCollectionViewController.h"

#include "fronts/HVQFrontArtwork.h"
#include "fronts/HVQFrontConstants.h"

#include "data/HVQMediaLoader.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQRuleView.h"
#include "foundation/ImageAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQContentWhatYouMissedGroup.h"
#include "model/HVQImage.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/Make.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimeZone.h"
#include "platform/ui/Layer.h"

#include <algorithm>

namespace {
// Used both for the layout's centring inset and for the collection's frame. The two must agree, or
// the cards leave the middle of the band.
constexpr double stripCollectionHeight = 325;
}

// --- Layout

HVQWhatYouMissedCollectionViewLayout::HVQWhatYouMissedCollectionViewLayout(ui::InterfaceOrientation orientation)
{
    setItemSize(itemSizeForOrientation(orientation));
    setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    // The cards sit in the middle of the 325-point band below the title, as
    // a horizontal flow centres a lone row; this flow starts its columns at
    // the top, so the inset does the centring.
    setSectionInset({ (stripCollectionHeight - itemSizeForOrientation(orientation).height) / 2, 0, 0, 0 });
}

gfx::Size HVQWhatYouMissedCollectionViewLayout::itemSizeForOrientation(ui::InterfaceOrientation orientation)
{
    // Only the width depends on the orientation, so the centring inset is (325 - 270) / 2 = 27.5
    // either way. Any value other than the two portrait ones gets the landscape width.
    bool portrait = orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
    return { portrait ? 328.0 : 308.0, 270 };
}

void HVQWhatYouMissedCollectionViewLayout::prepareForCollectionViewUpdates(
    std::vector<ui::CollectionViewUpdateItem> const& items)
{
    ui::CollectionViewFlowLayout::prepareForCollectionViewUpdates(items);
    // Deletions are noted by their position before the update, since that is the position by which
    // a disappearing item is asked about.
    for (auto const& item : items)
        if (item.updateAction == ui::CollectionUpdateAction::Delete)
            m_indexPathsToRemove.push_back(item.indexPathBeforeUpdate);
}

std::shared_ptr<ui::CollectionViewLayoutAttributes>
HVQWhatYouMissedCollectionViewLayout::initialLayoutAttributesForAppearingItemAtIndexPath(ui::IndexPath indexPath) const
{
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (!attributes)
        return nullptr;
    // Changes go to a copy, so attributes the flow layout may hold on to stay as they are. Full
    // alpha makes an appearing card show without a fade.
    attributes = attributes->copy();
    attributes->alpha = 1;
    return attributes;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes>
HVQWhatYouMissedCollectionViewLayout::finalLayoutAttributesForDisappearingItemAtIndexPath(ui::IndexPath indexPath) const
{
    auto attributes = layoutAttributesForItemAtIndexPath(indexPath);
    if (attributes)
        attributes = attributes->copy();
    // A card that is not in the list gets a plain copy of its normal attributes, so only a deleted
    // one gets the shrinking and fading below.
    bool removed
        = std::find(m_indexPathsToRemove.begin(), m_indexPathsToRemove.end(), indexPath) != m_indexPathsToRemove.end();
    if (attributes && removed) {
        attributes->alpha = 0;
        attributes->transform = gfx::AffineTransform::makeScale(0.5, 0.5);
        // Below the usual index of zero, so neighbours sliding into the gap pass in front of the
        // shrinking card.
        attributes->zIndex = -1;
    }
    m_indexPathsToRemove.clear();
    return attributes;
}

// --- Cell

void HVQWhatYouMissedCollectionViewCell::didInit()
{
    ui::CollectionViewCell::didInit();
    m_whatYouMissedView = core::make<HVQWhatYouMissedView>();
    m_closeButton = core::make<ui::Button>(ui::ButtonType::Custom);
    // The handler climbs from the button to its cell at tap time instead of capturing the cell. A
    // captured shared pointer would form a cycle, as the cell owns the button and the button owns
    // the handler.
    m_closeButton->addTarget(
        [](ui::Control& control, ui::Event*) {
            for (auto* view = control.superview(); view; view = view->superview())
                if (auto* cell = dynamic_cast<HVQWhatYouMissedCollectionViewCell*>(view)) {
                    cell->closeButtonWasTapped();
                    return;
                }
        },
        ui::ControlEventTouchUpInside);
    contentView().addSubview(m_whatYouMissedView);
    // Added after the teaser, so the button lies above it and receives the taps in its corner.
    contentView().addSubview(m_closeButton);
}

void HVQWhatYouMissedCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    setBackgroundColor(gfx::Color::whiteColor());
    auto content = contentView().bounds();
    m_whatYouMissedView->setFrame({ 0, 0, content.width(), content.height() });
    // Kept against the right edge: in a card 328 wide the button starts at x = 284.
    m_closeButton->setFrame({ content.width() - 44, 0, 44, 38 });
    m_closeButton->setImage(HVQFrontArtwork::imageNamed("whatYouMissedDismiss"), ui::ControlStateNormal);
    m_closeButton->setBackgroundImage(imageFromColor(hvqcolor::gray226Color()), ui::ControlStateHighlighted);
    // The path is built from the current bounds and does not follow a later resize, so each layout
    // pass makes a new mask.
    auto mask = std::make_shared<ui::ShapeLayer>();
    mask->setPath(gfx::Path::roundedRect(bounds(), 3));
    layer().setMask(mask);
}

void HVQWhatYouMissedCollectionViewCell::setHighlighted(bool highlighted)
{
    ui::CollectionViewCell::setHighlighted(highlighted);
    // Dimming is immediate and only the return is animated. The animation block holds its own
    // shared pointer to the teaser, which therefore outlives the cell if need be.
    if (highlighted)
        m_whatYouMissedView->setAlpha(HVQSectionFrontTextHighlightedAlpha);
    else
        ui::View::animate(HVQSectionFrontHighlightAnimationDuration,
            [view = m_whatYouMissedView] { view->setAlpha(HVQSectionFrontUnhighlightedAlpha); });
}

void HVQWhatYouMissedCollectionViewCell::closeButtonWasTapped()
{
    // The delegate is held weakly; a tap after it has gone does nothing.
    if (auto delegate = m_delegate.lock())
        delegate->whatYouMissedCollectionViewCloseButtonTappedForCell(*this);
}

// --- Controller

HVQWhatYouMissedCollectionViewController::HVQWhatYouMissedCollectionViewController(
    std::shared_ptr<HVQWhatYouMissedCollectionViewLayout> layout,
    std::weak_ptr<HVQWhatYouMissedCollectionViewControllerDelegate> delegate)
    : m_layout(std::move(layout))
    , m_delegate(std::move(delegate))
{
}

std::shared_ptr<ui::CollectionView> HVQWhatYouMissedCollectionViewController::collectionView()
{
    // The collection is found among the strip's direct subviews, so it has to stay a direct child.
    // Wrapping it in another view would make this return null.
    for (auto const& subview : view()->subviews())
        if (auto collection = std::dynamic_pointer_cast<ui::CollectionView>(subview))
            return collection;
    return nullptr;
}

void HVQWhatYouMissedCollectionViewController::loadView()
{
    // A plain strip holds title, rules and cards, so the title and the rules
    // stay put while the cards scroll beneath them.
    setView(core::make<ui::View>(gfx::Rect { 0, 0, 1024, HVQWhatYouMissedStripHeight }));
    // Added first, so the title and rules that viewDidLoad adds lie above it. Its empty frame is
    // only a start; viewDidLoad sets the real one.
    view()->addSubview(core::make<ui::CollectionView>(gfx::Rect {}, m_layout));
}

void HVQWhatYouMissedCollectionViewController::viewDidLoad()
{
    auto& strip = *view();
    auto collection = collectionView();
    // Registration has to come before the reload at the end of this method, after which cells are
    // dequeued under this identifier.
    collection->registerCellClass<HVQWhatYouMissedCollectionViewCell>(
        std::string(HVQWhatYouMissedCollectionViewCellIdentifier));
    strip.setBackgroundColor(hvqcolor::gray246Color());
    double width = strip.bounds().width();
    double p = pixelHeight();

    m_titleLabel = core::make<ui::Label>();
    strip.addSubview(m_titleLabel);
    // One rule lies on the top edge and one on the bottom edge; the second starts one rule height
    // above the strip's end, so that it stays inside.
    for (double y : { 0.0, HVQWhatYouMissedStripHeight - p }) {
        auto rule = core::make<HVQRuleView>();
        rule->setColor(hvqcolor::gray204Color());
        rule->setStyle(0);
        rule->setOrientation(0);
        rule->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
        rule->setFrame({ 0, y, width, p });
        strip.addSubview(rule);
    }
    m_titleLabel->setText("In Case You Missed It");
    m_titleLabel->setFrame({ 0, 0, width, 70 });
    m_titleLabel->setBackgroundColor(gfx::Color::clear());
    m_titleLabel->setOpaque(false);
    m_titleLabel->setTextAlignment(text::TextAlignment::Center);
    m_titleLabel->setFont(quelmontMediumFontOfSize(22));
    m_titleLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);

    // Needs a controller owned by a shared_ptr. The static casts then pick the base class that
    // each setter expects.
    auto self = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewController>(shared_from_this());
    collection->setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    collection->setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
    collection->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    // The band runs from 35 to 360. With the 27.5 inset the cards take 62.5 to 332.5, while the
    // title's frame reaches down to 70, so the frames overlap and their backgrounds are clear.
    collection->setFrame({ 0, 35, width, stripCollectionHeight });
    collection->setShowsHorizontalScrollIndicator(false);
    collection->setBackgroundColor(gfx::Color::clear());
    collection->setOpaque(false);
    collection->setContentInset({ 0, 10, 0, 10 });
    // Shows a group that was set before the view was loaded. The parameter is taken by value, so
    // passing the member itself is fine: the copy is moved back into it.
    updateDataSourceWithGroup(m_group);
}

void HVQWhatYouMissedCollectionViewController::updateDataSourceWithGroup(
    std::shared_ptr<HVQContentWhatYouMissedGroup> group)
{
    m_group = std::move(group);
    // The group updates its articles before the reload, so the item count and the cards are read
    // from the updated list.
    if (m_group)
        m_group->updateSectionFrontArticles();
    if (isViewLoaded())
        if (auto collection = collectionView())
            collection->reloadData();
}

std::shared_ptr<HVQArticle> HVQWhatYouMissedCollectionViewController::articleForIndexPath(ui::IndexPath indexPath) const
{
    if (!m_group)
        return nullptr;
    auto const& items = m_group->whatYouMissedArticles();
    // An index outside the list gives null instead of reading past its end, and so does an entry
    // that is not an HVQArticle.
    if (indexPath.item < 0 || std::size_t(indexPath.item) >= items.size())
        return nullptr;
    return std::dynamic_pointer_cast<HVQArticle>(items[std::size_t(indexPath.item)]);
}

void HVQWhatYouMissedCollectionViewController::downloadImage(
    std::shared_ptr<HVQImage> const& image, std::function<void(std::shared_ptr<HVQImage>)> completion)
{
    auto loader = HVQMediaLoader::sharedLoader();
    // Without an image or a loader the completion is not called at all.
    if (!image || !loader)
        return;
    // The loader may answer before it returns; the block always reaches the main queue.
    loader->downloadImage(*image, [image, completion = std::move(completion)](core::Error const*) {
        core::RunLoop::main().post([image, completion] {
            if (completion)
                completion(image);
        });
    });
}

long HVQWhatYouMissedCollectionViewController::numberOfItemsInSection(ui::CollectionView&, long)
{
    return m_group ? long(m_group->whatYouMissedArticles().size()) : 0;
}

std::shared_ptr<ui::CollectionViewCell> HVQWhatYouMissedCollectionViewController::cellForItemAtIndexPath(
    ui::CollectionView& collection, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewCell>(
        collection.dequeueReusableCell(std::string(HVQWhatYouMissedCollectionViewCellIdentifier), indexPath));
    if (!cell)
        return nullptr;
    auto article = articleForIndexPath(indexPath);
    auto& teaser = *cell->whatYouMissedView();
    std::shared_ptr<HVQImage> thumbnail;
    if (article) {
        teaser.setIsRead(article->isRead());
        teaser.setTimestamp(HVQDateFormatter::newStringForWhatYouMissedDate(
            article->lastUpdated(), core::TimeZone::defaultZone(), true));
        teaser.setHeadline(article->headline());
        teaser.setSummary(article->summary());
        thumbnail = article->promotionalMediaSquareThumbnail();
        // Set even when the image is not downloaded yet: the completion below compares this
        // pointer to tell whether the card still shows the same article's image.
        teaser.setImageThumbnail(thumbnail);
        std::string kicker = article->kickerForSection();
        teaser.setKicker(kicker.empty() ? std::nullopt : std::optional<std::string>(kicker));
        // Passing nullopt also replaces a byline left from the card's previous use.
        teaser.setByline(article->kickerForSectionContainsContributorString()
                ? std::optional<std::string>(article->byline())
                : std::nullopt);
    }
    auto self = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewController>(shared_from_this());
    cell->setDelegate(std::static_pointer_cast<HVQWhatYouMissedCollectionViewCellDelegate>(self));
    if (thumbnail && !thumbnail->isDownloaded()) {
        // Held weakly, so a slow download does not keep a discarded card alive.
        std::weak_ptr<HVQWhatYouMissedCollectionViewCell> weakCell = cell;
        downloadImage(thumbnail, [weakCell](std::shared_ptr<HVQImage> image) {
            auto cell = weakCell.lock();
            // A card reused for another article meanwhile keeps its own thumbnail.
            if (cell && cell->whatYouMissedView()->imageThumbnail() == image)
                cell->whatYouMissedView()->setImageThumbnail(image);
        });
    }
    return cell;
}

void HVQWhatYouMissedCollectionViewController::didSelectItemAtIndexPath(
    ui::CollectionView& collection, ui::IndexPath indexPath)
{
    auto delegate = m_delegate.lock();
    if (!delegate)
        return;
    // The article is null if the index path has none. The reload comes after the delegate call so
    // that the cards are filled again with any read state changed there.
    delegate->whatYouMissedControllerDidSelectArticle(*this, articleForIndexPath(indexPath));
    collection.reloadData();
}

void HVQWhatYouMissedCollectionViewController::whatYouMissedCollectionViewCloseButtonTappedForCell(
    HVQWhatYouMissedCollectionViewCell& cell)
{
    auto collection = collectionView();
    if (!collection)
        return;
    // Looked up at tap time, because earlier deletions shift the cards and a position stored in
    // the cell would go stale.
    auto indexPath = collection->indexPathForCell(cell);
    auto article = indexPath ? articleForIndexPath(*indexPath) : nullptr;
    // The group is told before the batch update, because numberOfItemsInSection reads its list:
    // after one of five cards is deleted, the collection view expects a count of four.
    if (article && m_group)
        m_group->dismissArticle(article);
    std::weak_ptr<HVQWhatYouMissedCollectionViewController> weak
        = std::dynamic_pointer_cast<HVQWhatYouMissedCollectionViewController>(shared_from_this());
    // The first block captures by reference because it runs during this call. The completion can
    // run after the method has returned, so it holds a weak controller and its own copy of the
    // article pointer.
    collection->performBatchUpdates(
        [&] {
            if (indexPath)
                collection->deleteItemsAtIndexPaths({ *indexPath });
        },
        [weak, article](bool) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto delegate = self->m_delegate.lock())
                delegate->whatYouMissedControllerDidDismissArticle(*self, article);
        });
}
