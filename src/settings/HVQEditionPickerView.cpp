/*
 * Builds and lays out the edition card and tracks which of its two rows is chosen. Setup reads the
 * stored edition as the starting choice; a tap on a row then goes through selectEdition, which
 * moves the checkmark and records the choice in memory. Nothing is stored from here: the owner
 * reads selectedEdition when the choice is to take effect. Edition 0 is the U.S. one in row 0,
 * edition 1 the international one in row 1.
 */
#include "settings/HVQEditionPickerView.h"

#include "config/HVQDefaults.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQBlockBasedButton.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/Application.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr char const* cellIdentifier = "HVQEditionPickerCell";

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// The frame starts empty because layoutSubviews sets it. Zero lines means no limit, so a long
// translation wraps instead of being cut to one line.
std::shared_ptr<ui::Label> cardLabel(std::shared_ptr<text::Font> font)
{
    auto label = core::make<ui::Label>(gfx::Rect {});
    label->setBackgroundColor(gfx::Color::clear());
    label->setClipsToBounds(false);
    label->setNumberOfLines(0);
    label->setFont(std::move(font));
    label->setTextColor(gfx::Color::black());
    label->setTextAlignment(text::TextAlignment::Center);
    return label;
}

bool isPortraitOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

}

HVQEditionPickerView::HVQEditionPickerView(gfx::Rect frame)
    : ui::View(frame)
{
}

HVQEditionPickerView::~HVQEditionPickerView() = default;

// Kept out of the constructor because shared_from_this needs an owning shared_ptr, which does not
// exist until construction ends. The subviews are null until this has run, so the text setters and
// layoutSubviews depend on it.
void HVQEditionPickerView::didInit()
{
    // The card: white, rounded, lifted a little off the dimmed app.
    setBackgroundColor(gfx::Color::whiteColor());
    layer().setCornerRadius(6);
    layer().setShadowColor(gfx::Color::black());
    layer().setShadowOpacity(0.3);
    layer().setShadowRadius(6);
    layer().setShadowOffset({ 0, 2 });

    m_titleLabel = cardLabel(helveticaBoldFontOfSize(14));
    addSubview(m_titleLabel);
    m_instructionLabel = cardLabel(helveticaFontOfSize(14));
    addSubview(m_instructionLabel);

    m_editionTableView = core::make<ui::TableView>(gfx::Rect {}, ui::TableViewStyle::Grouped);
    auto self = std::static_pointer_cast<HVQEditionPickerView>(shared_from_this());
    // The card owns the table, so the table gets weak pointers back; strong ones would form a
    // cycle and keep both alive.
    m_editionTableView->setDataSource(std::weak_ptr<ui::TableViewDataSource>(self));
    m_editionTableView->setDelegate(std::weak_ptr<ui::TableViewDelegate>(self));
    // The table is laid out exactly two rows high, so there is nothing to scroll to.
    m_editionTableView->setScrollEnabled(false);
    m_editionTableView->setBackgroundColor(gfx::Color::whiteColor());
    addSubview(m_editionTableView);

    m_storedEdition = HVQDefaults::currentEdition();
    m_selectedEdition = m_storedEdition;

    m_closeButton = core::make<HVQBlockBasedButton>(gfx::Rect {}, 1);
    addSubview(m_closeButton);
}

void HVQEditionPickerView::setEditionPickerTitleText(std::string const& text) { m_titleLabel->setText(text); }

void HVQEditionPickerView::setEditionPickerInstructionText(std::string const& text)
{
    m_instructionLabel->setText(text);
}

void HVQEditionPickerView::setCloseButtonText(std::string const& text)
{
    m_closeButton->setTitle(text, ui::ControlStateNormal);
}

// Stacks title, table, hint and button from the top, each placed from the one above. In phone
// portrait the title ends at 44, the table at 132, the hint runs from 138 to 188 and the button
// from 194 to 234. Elsewhere the hint is one 25-point strip from 142 to 167 and the button runs
// from 177 to 217. A change to these heights must still fit the card sizes set in
// HVQEditionPickerViewController::editionPickerViewFrame.
void HVQEditionPickerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    double w = bounds().size.width;
    bool phonePortrait
        = isPortraitOrientation(ui::Application::shared().statusBarOrientation()) && isiPhoneUserInterface();
    double h = phonePortrait ? 50 : 25;
    double g = phonePortrait ? 6 : 10;
    m_titleLabel->setFrame({ 10, 0, w - 20, 44 });
    double tableTop = m_titleLabel->frame().maxY();
    gfx::Rect table { 0, tableTop, w, 2 * rowHeight };
    m_editionTableView->setFrame(table);
    m_editionTableView->setContentSize({ w, 2 * rowHeight });
    m_instructionLabel->setFrame({ 40, table.maxY() + g, w - 80, h });
    m_closeButton->setFrame({ 20, m_instructionLabel->frame().maxY() + g, w - 40, footerHeight });
}

std::shared_ptr<ui::TableViewCell> HVQEditionPickerView::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellIdentifier);
    // The font is set just once, when a cell is made; everything below is set again for a reused
    // cell.
    if (!cell) {
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
        cell->textLabel()->setFont(helveticaFontOfSize(14));
    }
    cell->setAccessoryView(nullptr);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    // The same row-to-edition mapping is used in didSelectRowAtIndexPath, and the two must stay in
    // step.
    std::uint64_t edition = indexPath.row() == 0 ? 0 : 1;
    cell->textLabel()->setText(localized(edition == 0 ? "U.S. Edition" : "International Edition"));
    cell->setAccessoryType(
        m_storedEdition == edition ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    cell->setBackgroundColor(gfx::Color::clear());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    (edition == 0 ? m_USCell : m_internationalCell) = cell;
    return cell;
}

void HVQEditionPickerView::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath)
{
    std::uint64_t edition = indexPath.row() == 0 ? 0 : 1;
    selectEdition(edition, tableView.cellForRowAtIndexPath(indexPath));
}

// The tapped cell may be null and the other row's cell may be gone; the choice is recorded even
// then.
void HVQEditionPickerView::selectEdition(std::uint64_t edition, std::shared_ptr<ui::TableViewCell> const& tapped)
{
    // The comparison is with the stored edition, not the current choice, so going back to the
    // stored one works offline. A refused tap returns before any checkmark or choice changes.
    if (edition != m_storedEdition && HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(localized("No Internet Connection"), nullptr);
        return;
    }
    if (tapped)
        tapped->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    if (auto other = (edition == 0 ? m_internationalCell : m_USCell).lock())
        other->setAccessoryType(ui::TableViewCellAccessoryType::None);
    m_selectedEdition = edition;
}
