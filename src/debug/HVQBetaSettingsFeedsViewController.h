/*
 * Declares the screen for choosing a feed source, the row that shows a snapshot and the picker
 * behind that row. A choice travels outward through two delegate interfaces: the picker view tells
 * the cell which button was tapped, and the cell tells the screen the resulting environment and
 * date. Both links are weak because ownership runs the other way. The didInit methods create the
 * subviews, so they must run before accessors that return references are used.
 */
#pragma once

#include "debug/HVQDebugTableViewController.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {
// Forward declarations are enough for members held by pointer; the code that uses or destroys the
// formatter needs its full header.
class DateFormatter;
}
namespace ui {
class DatePicker;
class SegmentedControl;
class TextField;
class Toolbar;
}

// Used both to register the cell classes and to dequeue them, so the two sides cannot drift apart.
inline constexpr std::string_view HVQBetaSettingsFeedsSnapshotCellIdentifier = "CellIdentifierSnapshotDate";
inline constexpr std::string_view HVQBetaSettingsFeedsDefaultCellIdentifier = "CellIdentifierDefault";
// Stored paths and the picker's choice both read and write this pattern.
inline constexpr std::string_view HVQBetaSettingsFeedsSnapshotFormat = "yyyyMMdd/HHmm";

class HVQBetaSettingsDatePickerView;

// Receives the picker's two buttons. The view comes along because it holds the selection, which
// the receiver has to read for itself on Done.
class HVQBetaSettingsDatePickerDelegate {
public:
    virtual ~HVQBetaSettingsDatePickerDelegate() = default;
    virtual void doneButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView& view) = 0;
    virtual void clearButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView& view) = 0;
};

// The snapshot picker: a toolbar with Clear and Done, the environment
// switcher (Production, Staging) and a date-and-time picker.
class HVQBetaSettingsDatePickerView : public ui::View {
public:
    // In points; the layout starts the environment switcher 8 below this, at 52.
    static constexpr double ToolbarHeight = 44;

    HVQBetaSettingsDatePickerView();
    explicit HVQBetaSettingsDatePickerView(
        gfx::Rect frame, std::weak_ptr<HVQBetaSettingsDatePickerDelegate> delegate = {});
    void didInit();
    std::string className() const override { return "HVQBetaSettingsDatePickerView"; }

    // These three dereference pointers that are null until didInit has run.
    ui::DatePicker& datePicker() const { return *m_datePicker; }
    ui::SegmentedControl& environmentPicker() const { return *m_environmentPicker; }
    ui::Toolbar& toolbar() const { return *m_toolbar; }
    std::weak_ptr<HVQBetaSettingsDatePickerDelegate> const& delegate() const { return m_delegate; }
    void setDelegate(std::weak_ptr<HVQBetaSettingsDatePickerDelegate> delegate) { m_delegate = std::move(delegate); }

    void doneButtonTapped();
    void clearButtonTapped();
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::DatePicker> m_datePicker;
    std::shared_ptr<ui::SegmentedControl> m_environmentPicker;
    std::shared_ptr<ui::Toolbar> m_toolbar;
    // Normally the cell that owns this view, hence weak.
    std::weak_ptr<HVQBetaSettingsDatePickerDelegate> m_delegate;
};

// Reports a finished choice, not each turn of the picker. An empty date means the snapshot was
// cleared, and the environment is then 0.
class HVQBetaSettingsFeedsSnapshotCellDelegate {
public:
    virtual ~HVQBetaSettingsFeedsSnapshotCellDelegate() = default;
    virtual void snapshotValueChangedWithEnvironment(std::uint64_t environment, std::optional<core::Date> date) = 0;
};

// The Snapshot row: a text field showing the chosen snapshot, whose input
// is the snapshot picker. Always in the style with a right-hand detail.
class HVQBetaSettingsFeedsSnapshotCell : public ui::TableViewCell, public HVQBetaSettingsDatePickerDelegate {
public:
    // Height given to the picker view when it is created; toolbar, switcher and date picker share
    // it.
    static constexpr double PickerHeight = 304;

    explicit HVQBetaSettingsFeedsSnapshotCell(
        ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1, std::string reuseIdentifier = {});
    void didInit();

    std::optional<core::Date> snapshotDate() const { return m_snapshotDate; }
    // Does nothing when the date is unchanged; neither this setter nor the environment's informs
    // the delegate, so both can be used for plain display.
    void setSnapshotDate(std::optional<core::Date> date);
    std::uint64_t snapshotEnvironment() const { return m_snapshotEnvironment; }
    // Also moves the picker's switcher, so it needs didInit to have run. 0 is Production; other
    // values are shown as Staging.
    void setSnapshotEnvironment(std::uint64_t environment);
    ui::TextField& snapshotDateTextField() const { return *m_snapshotDateTextField; }
    HVQBetaSettingsDatePickerView& datePickerView() const { return *m_datePickerView; }
    void setDelegate(std::weak_ptr<HVQBetaSettingsFeedsSnapshotCellDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void updateSnapshotDateTextField();
    void doneButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView& view) override;
    void clearButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView& view) override;
    void layoutSubviews() override;

private:
    void tellDelegate();

    // Empty means no snapshot is chosen. Change it through the setter, which keeps the text field
    // in step.
    std::optional<core::Date> m_snapshotDate;
    std::uint64_t m_snapshotEnvironment = 0;
    std::shared_ptr<ui::TextField> m_snapshotDateTextField;
    std::shared_ptr<HVQBetaSettingsDatePickerView> m_datePickerView;
    std::weak_ptr<HVQBetaSettingsFeedsSnapshotCellDelegate> m_delegate;
};

// "Configure Feeds": where the section list and feeds come from (one of
// the content service's environments, a custom base URL, or a dated
// snapshot). Keeps nothing itself: each choice goes to user defaults
// through the routers and ends in a reload of every section; a custom host
// or a snapshot is tried first and undone when its section list fails.
class HVQBetaSettingsFeedsViewController : public HVQDebugTableViewController,
                                           public ui::AlertViewDelegate,
                                           public HVQBetaSettingsFeedsSnapshotCellDelegate {
public:
    // The values are the table's section numbers. A new section also needs the fixed count of 3
    // below raised, and the snapshot must stay last, because the screen scrolls to the end of the
    // table when the picker opens.
    enum Section : long { SectionHost = 0, SectionCustomHost = 1, SectionSnapshot = 2 };
    // Passed to the router as the feed type: this one once a custom host is stored, the next one
    // when it is cleared or its trial fails.
    static constexpr std::int64_t CustomFeedDevelopment = 408;
    static constexpr std::int64_t CustomFeedNone = 400;

    explicit HVQBetaSettingsFeedsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    // Declared here and defined in the source file, where the formatter's type is complete.
    ~HVQBetaSettingsFeedsViewController() override;
    std::string className() const override { return "HVQBetaSettingsFeedsViewController"; }

    // Null until viewDidLoad has created the formatter.
    core::DateFormatter* snapshotFormatter() const { return m_snapshotFormatter.get(); }
    static bool isCustomHostEntered();

    void viewDidLoad() override;
    long numberOfSectionsInTableView(ui::TableView&) override { return 3; }
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    long numberOfRowsInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    void configureKestovaCell(ui::TableViewCell& cell, ui::IndexPath indexPath) const;
    void configureCustomHostCell(ui::TableViewCell& cell, ui::IndexPath indexPath) const;
    void configureSnapshotDateCell(HVQBetaSettingsFeedsSnapshotCell& cell, ui::IndexPath indexPath);

    void showEditableBaseURLDialog();
    void clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex) override;
    void handleCustomURLFromAlertView(ui::AlertView& alertView, bool shouldClear);

    // The block runs on the main queue and only on failure; success leads to a reload of the feeds
    // instead.
    void reloadFeedAfterValidationWithErrorBlock(std::function<void()> errorBlock);
    void reloadFeeds();

    void snapshotValueChangedWithEnvironment(std::uint64_t environment, std::optional<core::Date> date) override;

private:
    std::shared_ptr<HVQBetaSettingsFeedsViewController> handle();
    // Needs no screen, so a reload can still go ahead once the screen has been closed.
    static void reloadAllSections();
    void presentFailureAlert(std::string title, std::function<void()> handler);

    // An empty frame stands for a hidden keyboard and takes the bottom inset back to 0.
    void keyboardChanged(std::optional<gfx::Rect> frame);

    std::unique_ptr<core::DateFormatter> m_snapshotFormatter;
    // One token for each of the two keyboard notifications, held as long as the screen lives.
    std::vector<core::ObserverToken> m_keyboardObservers;
};
