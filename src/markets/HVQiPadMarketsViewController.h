#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class HVQBusinessMarket;
class HVQBusinessMarketsDataProvider;

// The markets strip's content: a horizontal collection of index cells,
// filled from its own provider; a fetch starts at creation when the shared
// answer is stale.
class HVQiPadMarketsViewController : public ui::ViewController,
                                     public ui::CollectionViewDataSource,
                                     public ui::CollectionViewDelegate {
public:
    explicit HVQiPadMarketsViewController(std::shared_ptr<ui::CollectionViewLayout> layout);
    void didInit();

    std::shared_ptr<HVQBusinessMarketsDataProvider> const& marketDataProvider() const { return m_dataProvider; }
    // Shows another provider's list (reloads at once).
    void setMarketDataProvider(std::shared_ptr<HVQBusinessMarketsDataProvider> provider);
    std::shared_ptr<ui::CollectionView> const& collectionView() const { return m_collectionView; }

    void fetchDataIfNecessary();

    void loadView() override;
    void viewDidLoad() override;

    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;

private:
    void setupCollectionView();

    std::shared_ptr<ui::CollectionViewLayout> m_layout;
    std::shared_ptr<ui::CollectionView> m_collectionView;
    std::shared_ptr<HVQBusinessMarketsDataProvider> m_dataProvider;
};
