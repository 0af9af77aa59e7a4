/*
 * Declares a table screen for looking through feed toggles and overriding them, together with the
 * cell that shows one toggle. Rows are drawn from the controller's array of sections. A cell
 * carries the key of its value and reports a change by passing itself to a weakly held delegate, a
 * role the controller takes on by implementing valueDidChange.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"

#include "platform/core/Value.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class SegmentedControl;
class Slider;
class Switch;
}

// The strings differ from the constant names (they contain Defaults), so use the constants rather
// than typing the text.
inline constexpr std::string_view HVQFeedToggleBooleanCell = "HVQDefaultsFeedToggleBooleanCell";
inline constexpr std::string_view HVQFeedToggleDisabledCell = "HVQDefaultsFeedToggleDisabledCell";
inline constexpr std::string_view HVQFeedToggleNumberCell = "HVQDefaultsFeedToggleNumberCell";

class HVQBetaSettingsFeedTogglesTableViewCell;

// The cell itself is the argument, so a receiver can reach the key and the controls from it and
// needs no index path.
class HVQBetaSettingsFeedTogglesTableViewCellDelegate {
public:
    virtual ~HVQBetaSettingsFeedTogglesTableViewCellDelegate() = default;
    virtual void valueDidChange(HVQBetaSettingsFeedTogglesTableViewCell& cell) = 0;
};

// One overridable remote value: the feed's value and the two forced ones
// for an on/off value; an override switch and a slider for a number. An
// override is stored under the key followed by "BetaOverride", never under
// the key itself.
class HVQBetaSettingsFeedTogglesTableViewCell : public ui::TableViewCell {
public:
    explicit HVQBetaSettingsFeedTogglesTableViewCell(std::string kind);
    void didInit();
    void layoutSubviews() override;

    std::string const& key() const { return m_key; }
    void setKey(std::string key) { m_key = std::move(key); }
    // Tells the two control sets apart; check it, or test for null, before using the pointer
    // accessors below.
    bool isNumberKind() const;
    ui::Label& titleLabel() const { return *m_titleLabel; }
    ui::Label& keyLabel() const { return *m_keyLabel; }
    // The segmented control and the switch, slider and slider label come back as plain pointers
    // that are null while unset. The title and key labels come back as references and must exist
    // before they are asked for.
    ui::SegmentedControl* segmentedControl() const { return m_segmentedControl.get(); }
    ui::Switch* customizeSwitch() const { return m_customizeSwitch.get(); }
    ui::Slider* slider() const { return m_slider.get(); }
    ui::Label* sliderLabel() const { return m_sliderLabel.get(); }
    bool shouldRoundSliderValueToIntegers() const { return m_round; }
    void setShouldRoundSliderValueToIntegers(bool round) { m_round = round; }
    void setDelegate(std::weak_ptr<HVQBetaSettingsFeedTogglesTableViewCellDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    // Segment 0 the feed's value, 1 forces NO, 2 forces YES.
    void resetSegmentedControl();
    void handleSegmentedControlEvent();
    void handleCustomizeSwitchEvent();
    void handleSliderEvent();
    void showSliderValue(double value);

private:
    void changed();

    std::string m_key;
    // Rounding is off until the setter turns it on for a value that has to stay whole.
    bool m_round = false;
    std::shared_ptr<ui::Label> m_titleLabel, m_keyLabel, m_sliderLabel;
    std::shared_ptr<ui::SegmentedControl> m_segmentedControl;
    std::shared_ptr<ui::Switch> m_customizeSwitch;
    std::shared_ptr<ui::Slider> m_slider;
    // Weak, so a cell does not keep its delegate alive.
    std::weak_ptr<HVQBetaSettingsFeedTogglesTableViewCellDelegate> m_delegate;
};

// "Feed Config": every value of the bundle's feed-toggle table, by section,
// each with its override.
class HVQBetaSettingsFeedTogglesViewController : public HVQDebugTableViewController,
                                                 public HVQBetaSettingsFeedTogglesTableViewCellDelegate {
public:
    HVQBetaSettingsFeedTogglesViewController();
    std::string className() const override { return "HVQBetaSettingsFeedTogglesViewController"; }

    static std::string validCellIdentifierForCellWithDict(core::Value const& row);
    // A reference into the controller, valid only while the controller lives.
    core::Array const& sections() const { return m_sections; }

    void viewDidLoad() override;
    // Follows the array directly, so the table has no sections while it is still empty.
    long numberOfSectionsInTableView(ui::TableView&) override { return static_cast<long>(m_sections.size()); }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return 98.0; }
    // Returning no index path refuses the selection, so a tap on the row itself selects nothing
    // and changes go through the cell's controls.
    std::optional<ui::IndexPath> willSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override
    {
        return std::nullopt;
    }
    void valueDidChange(HVQBetaSettingsFeedTogglesTableViewCell& cell) override;

private:
    // Returns a pointer into m_sections, so replacing or resizing that array would leave an
    // earlier result dangling.
    core::Value const* rowAt(ui::IndexPath indexPath) const;
    core::Array m_sections;
};
