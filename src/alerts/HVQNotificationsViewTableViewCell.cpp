/*
 * Lays out and drives one channel row: icon on the left, title above description in the middle,
 * switch on the right. Setters push content straight into the subviews, which didInit() creates,
 * so it has to run before any of them. The switch position is derived from two stored flags,
 * subscribed and toggling enabled, while a flip by the user goes to the delegate. heightForWidth()
 * and layoutSubviews() repeat the same arithmetic and must be changed together.
 */
#include "alerts/HVQNotificationsViewTableViewCell.h"

#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"

#include <algorithm>

namespace {

// Used at both outer edges and between the text and the switch.
constexpr double margin = 15;
constexpr double iconGap = 8;

}

HVQNotificationsViewTableViewCell::HVQNotificationsViewTableViewCell(std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
}

void HVQNotificationsViewTableViewCell::didInit()
{
    ui::TableViewCell::didInit();
    m_icon = core::make<ui::ImageView>();
    m_title = core::make<ui::Label>();
    m_description = core::make<ui::Label>();
    m_switch = core::make<ui::Switch>();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_title->setFont(brasselBoldFontOfSize(16));
    m_title->setTextColor(gfx::Color::black());
    m_description->setNumberOfLines(0);
    // A shared pointer captured here would make the cell and the switch it owns keep each other
    // alive.
    m_switch->addTarget([this](ui::Control&, ui::Event*) { switchValueChanged(); }, ui::ControlEventValueChanged);
    contentView().addSubview(m_icon);
    contentView().addSubview(m_title);
    contentView().addSubview(m_description);
    contentView().addSubview(m_switch);
    // Has to come after all four subviews exist, because it writes to each of them. A new row
    // starts dimmed and off until its owner enables it.
    setChannelTogglingEnabled(false);
}

void HVQNotificationsViewTableViewCell::setChannelTitle(std::string title) { m_title->setText(std::move(title)); }

void HVQNotificationsViewTableViewCell::setChannelDescription(std::optional<std::string> description)
{
    // Font, colour and line height travel with the attributed text, so they are built again for
    // each description. A missing description becomes an empty text, which clears what a reused
    // cell showed before.
    text::ParagraphStyle style;
    style.setLineHeightMultiple(1.2);
    text::Attributes attributes;
    attributes.emplace(std::string(text::attr::Font), text::AttributeValue(brasselMediumFontOfSize(14)));
    attributes.emplace(std::string(text::attr::ForegroundColor), text::AttributeValue(gfx::Color::white(102.0 / 255)));
    attributes.emplace(std::string(text::attr::ParagraphStyle), text::AttributeValue(style));
    m_description->setAttributedText(text::AttributedString(description.value_or(""), attributes));
    setNeedsLayout();
}

void HVQNotificationsViewTableViewCell::setChannelIcon(std::shared_ptr<gfx::Image> icon)
{
    m_icon->setImage(std::move(icon));
}

void HVQNotificationsViewTableViewCell::setSubscribed(bool subscribed)
{
    // Kept apart from the switch, so the value survives while toggling is disabled and shows again
    // once it is enabled.
    m_subscribed = subscribed;
    updateSwitch();
}

void HVQNotificationsViewTableViewCell::setChannelTogglingEnabled(bool enabled)
{
    m_togglingEnabled = enabled;
    double alpha = enabled ? 1.0 : 0.5;
    m_icon->setAlpha(alpha);
    m_title->setAlpha(alpha);
    m_description->setAlpha(alpha);
    m_switch->setEnabled(enabled);
    updateSwitch();
}

// Subscribed but not enabled shows off; enabling the row later turns the switch on without another
// setSubscribed().
void HVQNotificationsViewTableViewCell::updateSwitch() { m_switch->setOn(m_togglingEnabled && m_subscribed); }

void HVQNotificationsViewTableViewCell::switchValueChanged()
{
    if (auto delegate = m_delegate.lock())
        delegate->notificationsTableViewCellDidChangeIsSubscribed(*this, m_switch->isOn());
}

double HVQNotificationsViewTableViewCell::heightForWidth(double width) const
{
    auto switchSize = m_switch->sizeThatFits({});
    // The widths taken off mirror layoutSubviews(): with a cell 375 wide and a switch 51 wide, 375
    // - 15 - 18 - 8 - 15 - 51 - 15 leaves 253 for the text.
    double textWidth = std::max(1.0, width - margin - iconSize - iconGap - margin - switchSize.width - margin);
    double title = m_title->sizeThatFits({ textWidth, 10000 }).height;
    double description = m_description->sizeThatFits({ textWidth, 10000 }).height;
    // The taller column wins. A title of 20 and a description of 34 need 15 + 20 + 2 + 34 + 12 =
    // 83, while a switch 31 high needs only 58.
    return std::max(15 + title + 2 + description + 12, 15 + switchSize.height + 12);
}

void HVQNotificationsViewTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto bounds = contentView().bounds();
    auto switchSize = m_switch->sizeThatFits({});
    // Placed first, because the text's width runs up to the switch's left edge.
    m_switch->setFrame({ bounds.width() - margin - switchSize.width, 15, switchSize.width, switchSize.height });
    m_icon->setFrame({ margin, 13, iconSize, iconSize });
    double textX = margin + iconSize + iconGap;
    double textWidth = std::max(1.0, m_switch->frame().minX() - margin - textX);
    double titleHeight = m_title->sizeThatFits({ textWidth, 10000 }).height;
    m_title->setFrame({ textX, 15, textWidth, titleHeight });
    double descriptionTop = 15 + titleHeight + 2;
    // Takes what is left above the bottom 12; the floor of 0 avoids a negative height when the row
    // is shorter than its title needs.
    m_description->setFrame({ textX, descriptionTop, textWidth, std::max(0.0, bounds.height() - 12 - descriptionTop) });
}
