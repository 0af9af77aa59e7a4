#include "markets/HVQiPadMarketsViewController.h"

#include "markets/HVQBusinessMarket.h"
#include "markets/HVQBusinessMarketsDataProvider.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"

#include <cmath>

namespace {

constexpr double cellWidth = 160;

}

HVQiPadMarketsViewController::HVQiPadMarketsViewController(std::shared_ptr<ui::CollectionViewLayout> layout)
    : m_layout(std::move(layout))
{
}

void HVQiPadMarketsViewController::setDataProvider(std::shared_ptr<HVQBusinessMarketsDataProvider> provider)
{
    m_dataProvider = std::move(provider);
    reloadMarkets();
}

void HVQiPadMarketsViewController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::whiteColor());
    reloadMarkets();
}

void HVQiPadMarketsViewController::reloadMarkets()
{
    m_markets = m_dataProvider ? m_dataProvider->markets() : std::vector<std::shared_ptr<HVQBusinessMarket>> {};
    if (!isViewLoaded())
        return;
    for (auto const& subview : std::vector(view()->subviews()))
        subview->removeFromSuperview();
    for (auto const& market : m_markets) {
        auto name = core::make<ui::Label>();
        name->setFont(text::Font::boldSystemFont(12));
        name->setText(market->shortName);
        auto value = core::make<ui::Label>();
        value->setFont(text::Font::systemFont(12));
        value->setText(
            market->lastTradePretty + "  " + market->changePretty + " (" + market->changePercentPretty + ")");
        value->setTextColor(market->isPositive() ? gfx::Color::rgba255(0, 128, 0) : gfx::Color::rgba255(190, 0, 0));
        view()->addSubview(name);
        view()->addSubview(value);
    }
    view()->setNeedsLayout();
}

void HVQiPadMarketsViewController::viewWillLayoutSubviews()
{
    auto const& subviews = view()->subviews();
    double height = view()->bounds().height();
    for (std::size_t i = 0; i + 1 < subviews.size(); i += 2) {
        double x = 16 + static_cast<double>(i / 2) * cellWidth;
        subviews[i]->setFrame({ x, std::floor(height / 2) - 18, cellWidth - 8, 18 });
        subviews[i + 1]->setFrame({ x, std::floor(height / 2), cellWidth - 8, 18 });
    }
}
