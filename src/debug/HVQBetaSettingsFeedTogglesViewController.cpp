/*
 * Shows the remotely configured values and lets a tester override them, with a segmented control
 * for yes/no values and a switch plus slider for numbers. The controller reads sections and rows
 * from the parser, picks the cell kind from the row's type and fills the cell from the row and the
 * user defaults. The cell writes or removes the override itself, then tells its delegate, the
 * controller, which updates A/B testing where needed and synchronises the defaults. Feed value and
 * override sit under separate keys, so dropping an override brings the feed value back.
 */
#include "debug/HVQBetaSettingsFeedTogglesViewController.h"

#include "config/HVQDefaults.h"
#include "config/HVQDefaultsParser.h"
#include "config/UserDefaultsBetaSettings.h"
#include "network/HVQAB.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

#include <fmt/format.h>

#include <cmath>

namespace {

// A key without a value, or with one that is not a number, counts as 0.
double numberFor(std::string const& key)
{
    auto number = HVQDefaults::feedConfigurableNumberForKey(key);
    return number ? number->asDouble().value_or(0) : 0.0;
}

}

HVQBetaSettingsFeedTogglesTableViewCell::HVQBetaSettingsFeedTogglesTableViewCell(std::string kind)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, std::move(kind))
{
}

// The reuse identifier doubles as the cell's kind, so a cell taken from the queue already has the
// controls its row needs.
bool HVQBetaSettingsFeedTogglesTableViewCell::isNumberKind() const
{
    return reuseIdentifier() == HVQFeedToggleNumberCell;
}

void HVQBetaSettingsFeedTogglesTableViewCell::didInit()
{
    ui::TableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    m_titleLabel = core::make<ui::Label>();
    m_titleLabel->setFont(text::Font::boldSystemFont(16));
    m_keyLabel = core::make<ui::Label>();
    m_keyLabel->setFont(text::Font::systemFont(12));
    m_keyLabel->setTextColor(gfx::Color(0.4, 0.4, 0.4));
    contentView().addSubview(m_titleLabel);
    contentView().addSubview(m_keyLabel);
    // The handlers hold a bare pointer because the cell owns these controls, and a shared pointer
    // would close a cycle. It relies on the controls not firing after the cell is gone.
    auto* self = this;
    if (isNumberKind()) {
        m_customizeSwitch = core::make<ui::Switch>();
        m_customizeSwitch->addTarget(
            [self](ui::Control&, ui::Event*) { self->handleCustomizeSwitchEvent(); }, ui::ControlEventValueChanged);
        m_slider = core::make<ui::Slider>();
        m_slider->addTarget(
            [self](ui::Control&, ui::Event*) { self->handleSliderEvent(); }, ui::ControlEventValueChanged);
        m_sliderLabel = core::make<ui::Label>();
        m_sliderLabel->setFont(text::Font::systemFont(14));
        m_sliderLabel->setTextAlignment(text::TextAlignment::Right);
        contentView().addSubview(m_customizeSwitch);
        contentView().addSubview(m_slider);
        contentView().addSubview(m_sliderLabel);
    } else {
        // Reached for both the boolean and the disabled kind. m_segmentedControl stays null in
        // number cells, and other methods test that to tell the kinds apart. The order of the
        // titles fixes the indexes 0 to 2 used when reading and setting the selection.
        m_segmentedControl
            = core::make<ui::SegmentedControl>(std::vector<std::string> { "Feed", "Override: NO", "Override: YES" });
        m_segmentedControl->addTarget(
            [self](ui::Control&, ui::Event*) { self->handleSegmentedControlEvent(); }, ui::ControlEventValueChanged);
        contentView().addSubview(m_segmentedControl);
    }
}

void HVQBetaSettingsFeedTogglesTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto bounds = contentView().bounds();
    double inset = 15;
    double width = bounds.size.width - 2 * inset;
    m_titleLabel->setFrame({ inset, 8, width, 22 });
    // Tall enough for one line of the 12-point face, which a 16-point frame clips away.
    m_keyLabel->setFrame({ inset, 30, width, 18 });
    if (m_segmentedControl) {
        m_segmentedControl->setFrame({ inset, 54, std::min(width, 420.0), 32 });
        return;
    }
    m_customizeSwitch->setFrame({ inset, 56, 51, 31 });
    m_sliderLabel->setFrame({ bounds.size.width - inset - 80, 60, 80, 22 });
    // In a cell 320 points wide, width is 290: the slider starts at 81 and is 290 - 66 - 90 = 134
    // wide, ending at 215, ten points before the value label at 225. The lower bound of 0 matters
    // in cells narrower than 186 points, where the difference would be negative.
    m_slider->setFrame({ inset + 66, 60, std::max(0.0, width - 66 - 90), 24 });
}

// Brings the control in line with the stored state. Number cells have no such control and return
// at once, so the controller can call this for either kind, but the key must be set first.
void HVQBetaSettingsFeedTogglesTableViewCell::resetSegmentedControl()
{
    if (!m_segmentedControl || m_key.empty())
        return;
    auto& defaults = core::UserDefaults::standard();
    // Reads the plain key, not the override's, so the first segment keeps showing what the feed
    // says even while an override is selected.
    m_segmentedControl->setTitle(fmt::format("Feed: {}", defaults.boolForKey(m_key) ? "YES" : "NO"), 0);
    int selected = 0;
    if (feedToggleBetaOverrideExistsForKey(defaults, m_key))
        selected = feedToggleBetaOverrideIsDisabledForKey(defaults, m_key) ? 2 : 1;
    m_segmentedControl->setSelectedSegmentIndex(selected);
}

void HVQBetaSettingsFeedTogglesTableViewCell::handleSegmentedControlEvent()
{
    auto& defaults = core::UserDefaults::standard();
    switch (m_segmentedControl->selectedSegmentIndex()) {
    // Choosing "Feed" deletes the override instead of storing a value equal to the feed's, so
    // later changes from the feed come through.
    case 0:
        removeFeedToggleBetaOverrideForKey(defaults, m_key);
        break;
    case 1:
        setFeedToggleBetaOverrideForKey(defaults, m_key, false);
        break;
    case 2:
        setFeedToggleBetaOverrideForKey(defaults, m_key, true);
        break;
    default:
        break;
    }
    changed();
}

// A value of 3.7 reads "4" when rounding is on and "3.70" when it is off.
void HVQBetaSettingsFeedTogglesTableViewCell::showSliderValue(double value)
{
    m_sliderLabel->setText(m_round ? fmt::format("{}", std::llround(value)) : fmt::format("{:.2f}", value));
}

void HVQBetaSettingsFeedTogglesTableViewCell::handleCustomizeSwitchEvent()
{
    auto& defaults = core::UserDefaults::standard();
    bool on = m_customizeSwitch->isOn();
    m_slider->setEnabled(on);
    // The override is removed before the number is read back, so the slider cannot return to the
    // value just dropped. The label then takes its value from the slider, so the two agree.
    if (!on) {
        removeFeedToggleBetaOverrideForKey(defaults, m_key);
        m_slider->setValue(numberFor(m_key), true);
        showSliderValue(m_slider->value());
    } else {
        // The override, under its own key: the remote value stays as the feed delivered it.
        double value = m_slider->value();
        // Turning the switch on stores the slider's present position at once, before it is moved:
        // 3.7 becomes 4 with rounding on. Otherwise the value is cut to float precision, the same
        // precision the controller uses when it sets the slider.
        setFeedToggleBetaOverrideForKeyNumber(defaults, m_key,
            m_round ? core::Value(static_cast<double>(std::llround(value)))
                    : core::Value(static_cast<double>(static_cast<float>(value))));
    }
    changed();
}

// Stores the override on every change the slider reports. The label gets the raw value, but
// showSliderValue rounds it the same way, so it matches the stored number while the thumb may rest
// between two integers.
void HVQBetaSettingsFeedTogglesTableViewCell::handleSliderEvent()
{
    double value = m_slider->value();
    core::Value number = m_round ? core::Value(static_cast<double>(std::llround(value)))
                                 : core::Value(static_cast<double>(static_cast<float>(value)));
    setFeedToggleBetaOverrideForKeyNumber(core::UserDefaults::standard(), m_key, number);
    showSliderValue(value);
    changed();
}

// Called after the defaults have been written, so the delegate can read the new state. If the
// delegate is gone, the override remains stored and just the follow-up is skipped.
void HVQBetaSettingsFeedTogglesTableViewCell::changed()
{
    if (auto delegate = m_delegate.lock())
        delegate->valueDidChange(*this);
}

HVQBetaSettingsFeedTogglesViewController::HVQBetaSettingsFeedTogglesViewController()
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
{
}

void HVQBetaSettingsFeedTogglesViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Feed Config");
    // Without a parsed list the sections become an empty array, and the bounds checks below then
    // yield no rows and no titles.
    m_sections = HVQDefaultsParser::feedToggleTableSections().value_or(core::Array());
}

// An unknown or missing type falls back to the boolean cell. The result is both the reuse
// identifier and the choice of controls.
std::string HVQBetaSettingsFeedTogglesViewController::validCellIdentifierForCellWithDict(core::Value const& row)
{
    auto const* type = row["type"].asString();
    if (type && (*type == HVQFeedToggleDisabledCell || *type == HVQFeedToggleNumberCell))
        return std::string(*type);
    return std::string(HVQFeedToggleBooleanCell);
}

// Returns a pointer into m_sections, good until that array is replaced, or null for a path outside
// the sections or rows.
core::Value const* HVQBetaSettingsFeedTogglesViewController::rowAt(ui::IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sections.size()))
        return nullptr;
    auto const* rows = m_sections[static_cast<std::size_t>(indexPath.section)]["rows"].asArray();
    if (!rows || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(rows->size()))
        return nullptr;
    return &(*rows)[static_cast<std::size_t>(indexPath.row())];
}

long HVQBetaSettingsFeedTogglesViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return 0;
    auto const* rows = m_sections[static_cast<std::size_t>(section)]["rows"].asArray();
    return rows ? static_cast<long>(rows->size()) : 0;
}

std::optional<std::string> HVQBetaSettingsFeedTogglesViewController::titleForHeaderInSection(
    ui::TableView&, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sections.size()))
        return std::nullopt;
    auto const* title = m_sections[static_cast<std::size_t>(section)]["title"].asString();
    return title ? std::optional<std::string>(std::string(*title)) : std::nullopt;
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsFeedTogglesViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto const* row = rowAt(indexPath);
    auto kind = row ? validCellIdentifierForCellWithDict(*row) : std::string(HVQFeedToggleBooleanCell);
    // No class is registered for these kinds, so an empty queue gives null and the cell is made
    // here.
    auto cell = std::dynamic_pointer_cast<HVQBetaSettingsFeedTogglesTableViewCell>(table.dequeueReusableCell(kind));
    if (!cell)
        cell = core::make<HVQBetaSettingsFeedTogglesTableViewCell>(kind);
    if (!row)
        return cell;
    auto text = [&](char const* field) {
        auto const* value = (*row)[field].asString();
        return value ? std::string(*value) : std::string();
    };
    cell->setDelegate(std::static_pointer_cast<HVQBetaSettingsFeedTogglesViewController>(shared_from_this()));
    // The key goes in before anything that depends on it: the key label, resetSegmentedControl()
    // and the override lookups below.
    cell->setKey(text("key"));
    cell->titleLabel().setText(text("title"));
    cell->keyLabel().setText(cell->key());
    cell->resetSegmentedControl();
    if (cell->isNumberKind()) {
        bool overridden = feedToggleBetaOverrideExistsForKey(core::UserDefaults::standard(), cell->key());
        cell->customizeSwitch()->setOn(overridden);
        cell->slider()->setEnabled(overridden);
        // A reused cell still has the limits and rounding of its former row. The new range goes in
        // before the value so that the value is not held against the old limits, and the rounding
        // flag before showSliderValue, which reads it. Rows without limits run from 0 to 1.
        cell->slider()->setMinimumValue((*row)["minimum"].asDouble().value_or(0));
        cell->slider()->setMaximumValue((*row)["maximum"].asDouble().value_or(1));
        cell->setShouldRoundSliderValueToIntegers((*row)["roundToIntegers"].boolValue());
        // The tester's own value while the override is on, else the one in effect.
        auto stored = core::UserDefaults::standard().objectForKey(cell->key() + std::string(BetaOverrideKeySuffix));
        double value = overridden && stored.isNumber() ? stored.doubleValue() : numberFor(cell->key());
        cell->slider()->setValue(static_cast<float>(value));
        cell->showSliderValue(cell->slider()->value());
    }
    return cell;
}

void HVQBetaSettingsFeedTogglesViewController::valueDidChange(HVQBetaSettingsFeedTogglesTableViewCell& cell)
{
    // The key states the negative, hence the inversion: a value of true turns A/B testing off, and
    // a missing value counts as false and leaves it on. The cell has already stored its change, so
    // this reads the new state.
    if (cell.key() == "ABTestingDisabled")
        HVQAB::defaultManager()->setEnabled(!HVQDefaults::feedConfigurableBooleanForKey("ABTestingDisabled", false));
    core::UserDefaults::standard().synchronize();
}
