#pragma once

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <vector>

class HVQBusinessMarket;
class HVQBusinessMarketsDataProvider;

// The markets strip's content: one cell per index (name, last value and
// change, green when up, red when down), filled from its own provider.
class HVQiPadMarketsViewController : public ui::ViewController {
public:
    explicit HVQiPadMarketsViewController(std::shared_ptr<ui::CollectionViewLayout> layout);

    std::shared_ptr<HVQBusinessMarketsDataProvider> const& dataProvider() const { return m_dataProvider; }
    void setDataProvider(std::shared_ptr<HVQBusinessMarketsDataProvider> provider);
    // Shows the provider's list now.
    void reloadMarkets();
    std::vector<std::shared_ptr<HVQBusinessMarket>> const& shownMarkets() const { return m_markets; }

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    std::shared_ptr<ui::CollectionViewLayout> m_layout;
    std::shared_ptr<HVQBusinessMarketsDataProvider> m_dataProvider;
    std::vector<std::shared_ptr<HVQBusinessMarket>> m_markets;
};
