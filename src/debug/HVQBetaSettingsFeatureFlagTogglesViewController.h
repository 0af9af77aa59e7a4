#pragma once

#include "debug/HVQDebugTableViewController.h"

#include <string>
#include <vector>

// "Feature Flags": every flag of the bundle's list with its description and
// its state, read-only (flags are switched in the debug and alpha builds'
// own settings, not here).
class HVQBetaSettingsFeatureFlagTogglesViewController : public HVQDebugTableViewController {
public:
    static constexpr char const* reuseIdentifier = "HVQBetaSettingsFeatureFlagReuseIdentifier";

    HVQBetaSettingsFeatureFlagTogglesViewController();
    std::string className() const override { return "HVQBetaSettingsFeatureFlagTogglesViewController"; }

    static std::string stringByStrippingFeatureFlagPrefixFromString(std::string text);
    std::vector<std::string> const& flagKeys() const { return m_keys; }
    static std::string headerText();

    void viewDidLoad() override;
    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(m_keys.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long) override
    {
        return "Available Feature Flags";
    }
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override
    {
        return std::nullopt;
    }

private:
    std::vector<std::string> m_keys;
};
