/*
 * Shows one market index in a collection view cell: texts on the left, an arrow behind the value,
 * a chart and a rule at the right edge. didInit creates the views once, setMarket fills them and
 * asks for a layout, and layoutSubviews places them, measuring the texts just set. prepareForReuse
 * empties the cell by setting no market. Setting a market does not load its chart; the cell
 * provides the view and the size for it.
 */
#include "markets/HVQMarketIndexCollectionViewCell.h"

#include "foundation/ColorAdditions.h"
#include "foundation/HVQNamedImages.h"
#include "markets/HVQBusinessMarket.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <cmath>
#include <limits>

namespace {

// The font passed in may be null; the system font of the same size then stands in.
std::shared_ptr<text::Font> fontOrSystem(std::shared_ptr<text::Font> font, double size, bool bold)
{
    if (font)
        return font;
    return bold ? text::Font::boldSystemFont(size) : text::Font::systemFont(size);
}

// Gives the width the text needs, not that of the label's frame, so that a neighbour can be placed
// right behind the text.
double textWidth(ui::Label const& label)
{
    constexpr double unbounded = std::numeric_limits<float>::max();
    return label.sizeThatFits({ unbounded, unbounded }).width;
}

}

void HVQMarketIndexCollectionViewCell::didInit()
{
    ui::CollectionViewCell::didInit();
    setBackgroundColor(gfx::Color::whiteColor());
    m_marketNameLabel = core::make<ui::Label>();
    m_marketValueLabel = core::make<ui::Label>();
    // These two get no font or text colour here: the attributed texts from setMarket carry both.
    for (auto const& label : { m_marketNameLabel, m_marketValueLabel }) {
        label->setBackgroundColor(gfx::Color::clear());
        label->setOpaque(false);
    }
    m_changeLabel = core::make<ui::Label>();
    m_changePercentLabel = core::make<ui::Label>();
    m_lastTradeTimeLabel = core::make<ui::Label>();
    // These show plain text, so the font sits on the label; the colour depends on the market and
    // is set along with it.
    for (auto const& label : { m_changeLabel, m_changePercentLabel }) {
        label->setFont(fontOrSystem(brasselMediumFontOfSize(10.5), 10.5, false));
        label->setTextAlignment(text::TextAlignment::Left);
    }
    m_lastTradeTimeLabel->setFont(fontOrSystem(brasselMediumFontOfSize(9), 9, false));
    m_lastTradeTimeLabel->setTextColor(hvqcolor::gray165Color());
    m_lastTradeTimeLabel->setTextAlignment(text::TextAlignment::Left);
    m_arrowImageView = core::make<ui::ImageView>();
    m_chartImageView = core::make<ui::ImageView>();
    m_separatorRule = core::make<ui::View>();
    m_separatorRule->setBackgroundColor(hvqcolor::gray226Color());
    auto& content = contentView();
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (std::shared_ptr<ui::View> view :
        { std::static_pointer_cast<ui::View>(m_marketNameLabel), std::static_pointer_cast<ui::View>(m_marketValueLabel),
            std::static_pointer_cast<ui::View>(m_changeLabel), std::static_pointer_cast<ui::View>(m_changePercentLabel),
            std::static_pointer_cast<ui::View>(m_lastTradeTimeLabel),
            std::static_pointer_cast<ui::View>(m_arrowImageView), std::static_pointer_cast<ui::View>(m_chartImageView),
            m_separatorRule })
        content.addSubview(view);
}

gfx::Color HVQMarketIndexCollectionViewCell::positiveColor() { return gfx::Color::rgba255(79, 138, 79); }

gfx::Color HVQMarketIndexCollectionViewCell::negativeColor() { return gfx::Color::rgba255(181, 65, 56); }

gfx::Color HVQMarketIndexCollectionViewCell::marketColor() const
{
    // Without a market this is the negative colour.
    return m_market && m_market->isPositive() ? positiveColor() : negativeColor();
}

text::Attributes HVQMarketIndexCollectionViewCell::marketNameAttributes()
{
    return { { std::string(text::attr::Font),
                 text::AttributeValue(fontOrSystem(brasselBoldFontOfSize(12.5), 12.5, true)) },
        { std::string(text::attr::ForegroundColor), text::AttributeValue(gfx::Color::black()) } };
}

text::Attributes HVQMarketIndexCollectionViewCell::marketValueAttributes() const
{
    return { { std::string(text::attr::Font), text::AttributeValue(fontOrSystem(brasselBoldFontOfSize(12), 12, true)) },
        { std::string(text::attr::ForegroundColor), text::AttributeValue(marketColor()) } };
}

void HVQMarketIndexCollectionViewCell::setMarket(std::shared_ptr<HVQBusinessMarket> market)
{
    // Compares pointers and not contents: a market changed in place is not shown again, while a
    // new object with equal values is.
    if (market == m_market)
        return;
    // Stored before the texts are built, since marketColor and marketValueAttributes read
    // m_market.
    m_market = std::move(market);
    if (!m_market) {
        for (auto const& label :
            { m_marketNameLabel, m_marketValueLabel, m_changeLabel, m_changePercentLabel, m_lastTradeTimeLabel })
            label->setAttributedText(text::AttributedString());
        m_arrowImageView->setImage(nullptr);
        m_chartImageView->setImage(nullptr);
        setNeedsLayout();
        return;
    }
    m_marketNameLabel->setAttributedText(text::AttributedString(m_market->shortName, marketNameAttributes()));
    m_marketValueLabel->setAttributedText(text::AttributedString(m_market->lastTradePretty, marketValueAttributes()));
    m_changeLabel->setText(m_market->changePretty);
    m_changeLabel->setTextColor(marketColor());
    m_changePercentLabel->setText(m_market->changePercentPretty);
    m_changePercentLabel->setTextColor(marketColor());
    // An open market without a quote time shows an empty label; a closed one shows the fixed text
    // even if a time came with it.
    m_lastTradeTimeLabel->setText(m_market->isOpen() ? m_market->lastTradeTimePretty
                                                     : core::Bundle::main().localizedString("At Close", "At Close"));
    // The chart view is left alone from here on; setMarket empties it only when the market is
    // cleared.
    m_arrowImageView->setImage(
        HVQNamedImages::imageNamed(m_market->isPositive() ? "marketsUpArrow" : "marketsDownArrow"));
    // The arrow and the percentage are placed by text width, so new text needs a new layout.
    setNeedsLayout();
}

void HVQMarketIndexCollectionViewCell::setHasSeparatorRule(bool has)
{
    // The flag is kept because layoutSubviews applies it again at each layout.
    m_hasSeparatorRule = has;
    m_separatorRule->setHidden(!has);
}

gfx::Size HVQMarketIndexCollectionViewCell::chartImageSize() const
{
    auto b = bounds();
    // In bounds of 200 by 70 that start at 0, this is 100 by 63; midX equals half the width only
    // for such an origin.
    return { b.midX(), 0.9 * b.height() };
}

void HVQMarketIndexCollectionViewCell::layoutSubviews()
{
    ui::CollectionViewCell::layoutSubviews();
    auto b = bounds();
    double const w = b.width();
    double const h = b.height();
    m_marketNameLabel->setFrame({ 8, 0, w - 8, 18 });
    // The 12-point line is a hair taller than its 14-point row and would not
    // be drawn at all; the label gets one point more, the rows below keep
    // their places.
    m_marketValueLabel->setFrame({ 8, 16, w - 8, 15 });
    // The rows below count from this rect and not from the label's taller frame: it ends at 30, so
    // the change row starts at 32 and the trade time at 48.
    gfx::Rect const value { 8, 16, w - 8, 14 };
    // The arrow stands 5 points behind the value text; midY is 23, so its top is at 21.
    m_arrowImageView->setFrame(
        { value.minX() + textWidth(*m_marketValueLabel) + 5, std::ceil(value.midY() - 3 + 1), 6, 6 });
    m_changeLabel->setFrame({ 8, value.maxY() + 2, 60, 14 });
    // One 8 is the left margin, the other the gap: a change text 30.2 wide puts the percentage at
    // 47, which is 46.2 rounded up.
    m_changePercentLabel->setFrame({ std::ceil(textWidth(*m_changeLabel) + 8 + 8), value.maxY() + 2, 60, 14 });
    // Reads the change label's frame, so that one has to be set first.
    m_lastTradeTimeLabel->setFrame({ 8, m_changeLabel->frame().maxY() + 2, 100, 14 });
    auto chart = chartImageSize();
    // In a cell 200 wide the chart runs from 72 to 172. It shares that space with the name and
    // value labels, whose frames reach to the right edge.
    m_chartImageView->setFrame({ b.midX() - 28, 0, chart.width, chart.height });
    m_separatorRule->setFrame({ b.maxX() - 1, 0, 1, h - 5 });
    m_separatorRule->setHidden(!m_hasSeparatorRule);
    m_marketNameLabel->setNeedsDisplay();
    m_marketValueLabel->setNeedsDisplay();
}

void HVQMarketIndexCollectionViewCell::prepareForReuse()
{
    ui::CollectionViewCell::prepareForReuse();
    // Clearing the market also lets the same one be set again afterwards, as setMarket would
    // otherwise return early.
    setMarket(nullptr);
}
