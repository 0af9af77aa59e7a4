#pragma once

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/text/Attributes.h"
#include "platform/ui/CollectionView.h"

#include <memory>

class HVQBusinessMarket;
namespace ui {
class ImageView;
class Label;
}

inline constexpr std::string_view HVQMarketsCellIdentifier = "HVQMarketsCellIdentifier";

// One index of the markets strip: name, last value with its direction
// arrow, change, percent change, quote time (or "At Close"), chart, and a
// rule at the right edge.
class HVQMarketIndexCollectionViewCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    void didInit();

    std::shared_ptr<HVQBusinessMarket> const& market() const { return m_market; }
    // The same market again changes nothing; none clears the views.
    void setMarket(std::shared_ptr<HVQBusinessMarket> market);
    bool hasSeparatorRule() const { return m_hasSeparatorRule; }
    void setHasSeparatorRule(bool has);

    ui::Label& marketNameLabel() const { return *m_marketNameLabel; }
    ui::Label& marketValueLabel() const { return *m_marketValueLabel; }
    ui::Label& changeLabel() const { return *m_changeLabel; }
    ui::Label& changePercentLabel() const { return *m_changePercentLabel; }
    ui::Label& lastTradeTimeLabel() const { return *m_lastTradeTimeLabel; }
    ui::ImageView& arrowImageView() const { return *m_arrowImageView; }
    ui::ImageView& chartImageView() const { return *m_chartImageView; }
    ui::View& separatorRule() const { return *m_separatorRule; }

    // Half the cell's width, nine tenths of its height.
    gfx::Size chartImageSize() const;

    static gfx::Color positiveColor();
    static gfx::Color negativeColor();
    gfx::Color marketColor() const;
    static text::Attributes marketNameAttributes();
    text::Attributes marketValueAttributes() const;

    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    std::shared_ptr<HVQBusinessMarket> m_market;
    bool m_hasSeparatorRule = true;
    std::shared_ptr<ui::Label> m_marketNameLabel;
    std::shared_ptr<ui::Label> m_marketValueLabel;
    std::shared_ptr<ui::Label> m_changeLabel;
    std::shared_ptr<ui::Label> m_changePercentLabel;
    std::shared_ptr<ui::Label> m_lastTradeTimeLabel;
    std::shared_ptr<ui::ImageView> m_arrowImageView;
    std::shared_ptr<ui::ImageView> m_chartImageView;
    std::shared_ptr<ui::View> m_separatorRule;
};
