/*
 * Lists the feature flags in a table, one row per key, with a switch that displays the state but
 * cannot be moved. Loading the view copies the keys from the flag manager, and that copy fixes the
 * number and order of the rows. Each cell then asks the manager again for the description and
 * state of its key, so those are as current as the cell.
 */
#include "debug/HVQBetaSettingsFeatureFlagTogglesViewController.h"

#include "config/HVQFeatureFlagManager.h"
#include "foundation/ColorAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

HVQBetaSettingsFeatureFlagTogglesViewController::HVQBetaSettingsFeatureFlagTogglesViewController()
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
{
}

// Removes each occurrence found, not just a leading one. The search resumes where the text was
// cut, so "HVQFeatureFlagHVQFeatureFlagHome" becomes "Home" in two passes. A text without the
// prefix comes back unchanged.
std::string HVQBetaSettingsFeatureFlagTogglesViewController::stringByStrippingFeatureFlagPrefixFromString(
    std::string text)
{
    static constexpr std::string_view prefix = "HVQFeatureFlag";
    for (auto at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
        text.erase(at, prefix.size());
    return text;
}

std::string HVQBetaSettingsFeatureFlagTogglesViewController::headerText()
{
    return "Feature flags can only be toggled in the \"Debug\" or \"Alpha\" environments.";
}

void HVQBetaSettingsFeatureFlagTogglesViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Feature Flags");
    // Cleared first so that loading the view again does not list the flags twice.
    m_keys.clear();
    for (auto const& entry : HVQFeatureFlagManager::sharedManager()->featureFlags())
        m_keys.emplace_back(entry.first);
    auto header = core::make<ui::Label>(gfx::Rect { 0, 0, tableView().bounds().size.width, 56 });
    header->setText(headerText());
    header->setNumberOfLines(0);
    header->setTextAlignment(text::TextAlignment::Center);
    header->setTextColor(hvqcolor::gray102Color());
    tableView().setTableHeaderView(header);
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsFeatureFlagTogglesViewController::cellForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, reuseIdentifier);
    // A row outside the keys gets an empty cell instead of an index past the end.
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(m_keys.size()))
        return cell;
    auto const& key = m_keys[static_cast<std::size_t>(indexPath.row())];
    auto manager = HVQFeatureFlagManager::sharedManager();
    auto name = stringByStrippingFeatureFlagPrefixFromString(key);
    // The shortened name is for display; every lookup and the handler below need the full key.
    cell->textLabel()->setText(manager->keyIsAppExtensionFeature(key) ? fmt::format("Extension: {}", name) : name);
    auto const* description = manager->featureFlags()[key]["description"].asString();
    // A missing or non-text description leaves the second line empty.
    cell->detailTextLabel()->setText(description ? std::string(*description) : std::string());
    cell->detailTextLabel()->setTextColor(hvqcolor::gray102Color());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto control = core::make<ui::Switch>();
    control->setOn(manager->flagIsEnabledForKey(key));
    control->setEnabled(false);
    control->setTag(indexPath.row());
    // Disabled, so it never fires here; kept for builds that let testers switch.
    control->addTarget(
        [key](ui::Control& sender, ui::Event*) {
            HVQFeatureFlagManager::sharedManager()->setDefaultsFlagForKey(key, static_cast<ui::Switch&>(sender).isOn());
        },
        ui::ControlEventValueChanged);
    cell->setAccessoryView(control);
    return cell;
}
