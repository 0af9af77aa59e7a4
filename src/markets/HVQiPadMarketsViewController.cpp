/*
 * Fills a horizontal strip of market cells from a data provider and gives the cells their chart
 * pictures. didInit builds the collection view, then starts a fetch if the shared data is stale; a
 * successful fetch reloads the collection, which asks back here for the count and the cells. A
 * chart comes from memory or disk when it can, else from a download that fills in the cell later,
 * if the collection still has one at that position.
 */
#include "markets/HVQiPadMarketsViewController.h"

#include "data/HVQMediaLoader.h"
#include "markets/HVQBusinessMarket.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "markets/HVQMarketIndexCollectionViewCell.h"
#include "model/HVQImage.h"
#include "network/HVQNetworkClient.h"

#include "data/HVQImageCache.h"

#include "platform/core/FileManager.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <span>

namespace {

// The chart from the image cache, else from its file on disk (then cached).
std::shared_ptr<gfx::Image> chartImage(HVQImage const& chart)
{
    if (chart.url().empty())
        return nullptr;
    auto loader = HVQMediaLoader::sharedLoader();
    // The path made from the URL is also the cache key, so the lookup here and the store at the
    // end have to use the same string.
    std::string path = loader->pathForImageWithURLString(chart.url());
    auto& cache = HVQImageCache::sharedImageCache();
    if (auto cached = cache.cachedImageForFilePath(path))
        return cached;
    auto data = core::readFile(path);
    // An empty file counts as a missing one, as does one that fails to decode: the caller gets
    // null and can start a download.
    if (!data || data->empty())
        return nullptr;
    auto decoded = gfx::Image::decode(
        std::span<std::uint8_t const>(reinterpret_cast<std::uint8_t const*>(data->data()), data->size()),
        ui::Screen::main().scale());
    if (!decoded)
        return nullptr;
    cache.cacheImage(decoded.value(), path);
    return decoded.value();
}

}

HVQiPadMarketsViewController::HVQiPadMarketsViewController(std::shared_ptr<ui::CollectionViewLayout> layout)
    : m_layout(std::move(layout))
    , m_dataProvider(std::make_shared<HVQBusinessMarketsDataProvider>(HVQNetworkClient::sharedClient()))
{
}

// Needs the object to be owned by a shared_ptr already, since both steps call shared_from_this.
// The collection view comes first because the fetch's completion reloads it.
void HVQiPadMarketsViewController::didInit()
{
    setupCollectionView();
    fetchDataIfNecessary();
}

void HVQiPadMarketsViewController::setupCollectionView()
{
    m_collectionView = core::make<ui::CollectionView>(gfx::Rect { 0, 0, 1024, 90 }, m_layout);
    auto& collection = *m_collectionView;
    collection.setShowsHorizontalScrollIndicator(false);
    collection.setAutoresizingMask(
        ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight | ui::AutoresizingFlexibleRightMargin);
    collection.registerCellClass<HVQMarketIndexCollectionViewCell>(std::string(HVQMarketsCellIdentifier));
    collection.setBackgroundColor(gfx::Color::whiteColor());
    auto self = std::dynamic_pointer_cast<HVQiPadMarketsViewController>(shared_from_this());
    collection.setDelegate(std::static_pointer_cast<ui::CollectionViewDelegate>(self));
    collection.setDataSource(std::static_pointer_cast<ui::CollectionViewDataSource>(self));
}

// The collection view itself is the root view, so didInit must have run before the view is loaded.
void HVQiPadMarketsViewController::loadView() { setView(m_collectionView); }

void HVQiPadMarketsViewController::viewDidLoad() { m_collectionView->reloadData(); }

// A null provider is accepted for display: the count becomes 0 and the strip empties.
void HVQiPadMarketsViewController::setMarketDataProvider(std::shared_ptr<HVQBusinessMarketsDataProvider> provider)
{
    m_dataProvider = std::move(provider);
    m_collectionView->reloadData();
}

void HVQiPadMarketsViewController::fetchDataIfNecessary()
{
    // Staleness is asked of the provider class, not of this instance, so a fresh answer fetched
    // elsewhere also spares the request here.
    if (!HVQBusinessMarketsDataProvider::dataIsStale())
        return;
    std::weak_ptr<HVQiPadMarketsViewController> weak
        = std::dynamic_pointer_cast<HVQiPadMarketsViewController>(shared_from_this());
    // The provider's completion runs on the main queue after the new list is in.
    m_dataProvider->fetchData([weak](auto const&, core::Error const* error) {
        // On failure the cells already shown stay as they are.
        if (error)
            return;
        if (auto controller = weak.lock())
            controller->m_collectionView->reloadData();
    });
}

long HVQiPadMarketsViewController::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(m_dataProvider ? m_dataProvider->markets().size() : 0);
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadMarketsViewController::cellForItemAtIndexPath(
    ui::CollectionView& collection, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQMarketIndexCollectionViewCell>(
        collection.dequeueReusableCell(std::string(HVQMarketsCellIdentifier), indexPath));
    if (!cell)
        return nullptr;
    // This is a copy of the list, so the range check, the lookup and the comparison with the last
    // entry all see the same markets.
    auto markets = m_dataProvider ? m_dataProvider->markets() : std::vector<std::shared_ptr<HVQBusinessMarket>> {};
    // The list may have changed since the collection counted it.
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= markets.size()) {
        cell->setMarket(nullptr);
        return cell;
    }
    auto const& market = markets[static_cast<std::size_t>(indexPath.item)];
    cell->setMarket(market);
    // Compares pointers: with three markets, the first two get a rule and the last does not.
    cell->setHasSeparatorRule(market != markets.back());
    // The chart is sized by the cell, which takes its layout's frame only
    // after this returns.
    if (cell->bounds().isEmpty())
        if (auto attributes = collection.layoutAttributesForItemAtIndexPath(indexPath))
            cell->setFrame(attributes->frame);
    // The casts drop fractions, so a chart area 120.7 wide asks for a chart of width 120.
    auto size = cell->chartImageSize();
    auto url = market->chartImageURLWithWidth(static_cast<long>(size.width), static_cast<long>(size.height));
    auto chart = std::make_shared<HVQImage>();
    // A market without a chart URL gets an empty string here, for which chartImage returns null;
    // the test of url below then keeps a download from starting.
    chart->setUrl(url.value_or(std::string()));
    if (auto image = chartImage(*chart)) {
        cell->chartImageView().setImage(image);
    } else if (url) {
        // The callback holds the collection weakly, so a slow download does not keep it alive, but
        // shares ownership of the chart, which must outlive this call.
        std::weak_ptr<ui::CollectionView> weakCollection = m_collectionView;
        HVQMediaLoader::sharedLoader()->downloadImage(
            *chart, [chart, weakCollection, indexPath](core::Error const* error) {
                if (error)
                    return;
                // Done before the cell is looked up, so it happens even when the collection is
                // gone or no longer has that cell.
                HVQNativeInteractiveDataFetcher::excludeMultimediaFromCleaning(
                    HVQBusinessMarketsDataProvider::feed(), *chart);
                auto collection = weakCollection.lock();
                // The cell is looked up again by position instead of being captured, because cells
                // are reused and this one may by now stand elsewhere in the strip.
                auto shown = collection ? std::dynamic_pointer_cast<HVQMarketIndexCollectionViewCell>(
                                 collection->cellForItemAtIndexPath(indexPath))
                                        : nullptr;
                if (shown)
                    shown->chartImageView().setImage(chartImage(*chart));
            });
    }
    cell->setNeedsLayout();
    return cell;
}
