/*
 * Declares a table screen driven by one enum: the section number selects the rows, the header, a
 * cell builder and, for fifteen of the twenty sections, a tap handler. Control flows from a table
 * callback to the function for that section, and from there through a control action or a dialog
 * to the stored setting. Dialogs answer later, through the two clickedButtonAtIndex overloads,
 * which pick a handler by the dialog's tag. The last sheet, the last alert, the observer tokens
 * and one switch are members because they must outlast the call that made them.
 */
#pragma once

#include "debug/HVQABBetaViewController.h"
#include "debug/HVQDebugTableViewController.h"

#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// These types appear below just as references, pointers or pointer targets, so a declaration is
// enough here. A source file that creates one or calls into it must include that type's own
// header.
class HVQBetaSettingsFeedTogglesTableViewCell;
class HVQPushBTLEController;
namespace ui {
class Control;
class Switch;
}

// The quoted text, not the constant's name, is the key a setting is stored under. Changing the
// text makes a value saved earlier unreachable, while renaming the constant does no harm. The
// views point at string literals, so they stay valid for the whole run.
inline constexpr std::string_view HVQDefaultsCommentEnvironment = "HVQDefaultsCommentEnvironment";
inline constexpr std::string_view HVQDefaultsWebviewTestingURL = "HVQDefaultsWebviewTestingURL";
inline constexpr std::string_view HVQDefaultsGoogleTagManagerDebugLoggingEnabled
    = "HVQDefaultsGoogleTagManagerDebugLoggingEnabled";
inline constexpr std::string_view HVQDefaultsGoogleTagManagerStagingEnabled
    = "HVQDefaultsGoogleTagManagerStagingEnabled";

// The testers' menu of non-store builds: twenty fixed sections, each row
// opening another debug screen, flipping a switch other subsystems read, or
// running a small action. Every choice is written at once to user defaults
// or to the object that owns it, and the table is reloaded to show it, so
// the menu itself holds nothing to save.
class HVQBetaSettingsViewController : public HVQDebugTableViewController,
                                      public ui::AlertViewDelegate,
                                      public ui::ActionSheetDelegate,
                                      public HVQABBetaViewControllerDelegate {
public:
    // The values double as the table's section indexes, so they must stay consecutive from 0:
    // FeedsSection is 0, DebugSection is 19, and SectionCount, being last, comes out as 20. A new
    // section goes before SectionCount, and it shifts the index of each section after it.
    enum Section : long {
        FeedsSection = 0,
        FeedTogglesSection,
        FeatureFlagsSection,
        ArticleAPISection,
        BrovikEnvironmentSection,
        AppRatingPromoSection,
        SectionFrontSection,
        ABTestsSection,
        AdsSection,
        CommentsSection,
        AlertsSection,
        UISection,
        SectionsSection,
        EditionSection,
        PackagesSection,
        InteractivesSection,
        MemorySection,
        WebviewSection,
        AnalyticsSection,
        DebugSection,
        SectionCount
    };
    // Dialogs are told apart by their tags; 10000 marks the photo-height label.
    enum Tag : long {
        TestableHeightLabelTag = 10000,
        // Alerts (10001 to 10003 and 10008) and action sheets (10004 to 10007) draw from one range
        // without sharing a value. A new dialog needs an unused number, or its answer would reach
        // another dialog's handler.
        InteractiveURLAlertTag = 10001,
        SectionContentSwapAlertTag = 10002,
        FreezerConfirmationAlertTag = 10003,
        PackageTypeActionSheetTag = 10004,
        FreezerActionSheetTag = 10005,
        LocalSectionActionSheetTag = 10006,
        BrovikEnvironmentActionSheetTag = 10007,
        WebviewURLAlertTag = 10008,
    };
    static constexpr char const* cellIdentifier = "Beta Settings Cell";
    static constexpr double eventTrackerRowHeight = 100;
    static constexpr double rowHeight = 44;
    // The freeze acknowledgement waits this long while the freezer works.
    static constexpr double freezeAcknowledgementDelay = 1.5;

    explicit HVQBetaSettingsViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    // What the settings screen's "Beta Settings" row opens: the menu, or
    // none in store builds.
    static std::shared_ptr<ui::ViewController> menuForSettings();
    ~HVQBetaSettingsViewController() override;
    std::string className() const override { return "HVQBetaSettingsViewController"; }

    // Returns the member itself by reference, so a caller that needs the controller for longer
    // than the menu lives must copy the shared pointer.
    std::shared_ptr<HVQPushBTLEController> const& pushBTLEController() const { return m_pushBTLEController; }
    // Made on first use, then kept for the life of the menu.
    ui::Switch& becomeDiscoverableSwitch();

    void viewDidLoad() override;
    // Takes the count from the enum, so a section added there is shown at once and needs its row
    // count, header and cell builder in the same change.
    long numberOfSectionsInTableView(ui::TableView&) override { return SectionCount; }
    long numberOfRowsInSection(ui::TableView&, long section) override;
    // An empty optional stands for a section without a header, which differs from a header with
    // empty text.
    std::optional<std::string> titleForHeaderInSection(ui::TableView&, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath) override;

    // One cell builder per section.
    void setupCellForFeedsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    // The setup functions fill a cell handed to them and return nothing. The section is already
    // settled when one is called, so the row of the index path is what tells its cells apart.
    void setupCellForFeedTogglesSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForFeatureFlagsTogglesSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForArticleAPISection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForBrovikEnvironmentSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForAppRatingPromoSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupSectionFrontSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForABTests(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForAdsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForCommentsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForAlertsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForUISection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForSectionsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForEditionSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForPackagesSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForInteractivesSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForMemorySection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForWebviewSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForAnalyticsSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    void setupCellForDebugSection(ui::TableViewCell& cell, ui::IndexPath indexPath);
    // Unlike the setup functions, this returns a cell of its own class, so the caller has to use
    // the result in place of the plain cell it would otherwise fill.
    std::shared_ptr<HVQBetaSettingsFeedTogglesTableViewCell> newCellForEventTrackerLogging();

    // One tap handler per section that reacts to taps.
    void handleFeedsTapAtIndex(ui::IndexPath indexPath);
    // Five sections have no handler in this group: app rating promo, comments, UI, memory and
    // analytics. Each of them has a control action further down instead, so a change there starts
    // from the switch and not from the row.
    void handleFeedTogglesTapAtIndex(ui::IndexPath indexPath);
    void handleFeatureFlagTogglesTapAtIndex(ui::IndexPath indexPath);
    void handleArticlePreviewTapAtIndex(ui::IndexPath indexPath);
    void handleBrovikEnvironmentTapAtIndex(ui::IndexPath indexPath);
    void sectionFrontWasTappedAtIndex(ui::IndexPath indexPath);
    void handleABTestTapAtIndex(ui::IndexPath indexPath);
    void handleAdsTapAtIndex(ui::IndexPath indexPath);
    void handleAlertSectionTapAtIndex(ui::IndexPath indexPath);
    void handleSectionsSectionTapAtIndex(ui::IndexPath indexPath);
    void handleEditionTapAtIndex(ui::IndexPath indexPath);
    void handlePackagesTapAtIndex(ui::IndexPath indexPath);
    void handleInteractivesTapAtIndex(ui::IndexPath indexPath);
    void handleWebviewTapAtIndex(ui::IndexPath indexPath);
    void handleDebugSectionTapAtIndex(ui::IndexPath indexPath);

    // Control actions, each taking its sender.
    void toggleAlwaysShowAppRatingPromo(ui::Control& sender);
    // The actions share the signature that makeSwitch expects of its member pointer. The sender
    // arrives as the base ui::Control, so an action that needs a switch's state or a slider's
    // value must first get at the concrete type.
    void toggleCommentEnvironment(ui::Control& sender);
    void toggleIsDiscoverable(ui::Control& sender);
    void toggleUIMode(ui::Control& sender);
    void togglePackageTestingEnabled(ui::Control& sender);
    void togglePackageBannerEnabled(ui::Control& sender);
    void togglePackageSpanEnabled(ui::Control& sender);
    void togglePackageLiveEnabled(ui::Control& sender);
    void togglePackageTestableHeightPercentage(ui::Control& sender);
    void updateNumInPackageFromStepper(ui::Control& sender);
    void updateNumInteractivesInPackageFromStepper(ui::Control& sender);
    void updateTestableHeightLabelFromSlider(ui::Control& sender);
    // Separate from the label action above, so the displayed text and the stored percentage can be
    // updated at different moments of a drag.
    void updateTestableHeightPercentageFromSlider(ui::Control& sender);
    void toggleInteractiveTesting(ui::Control& sender);
    void toggleShowMemory(ui::Control& sender);
    void pasteClipboardAction(ui::Control& sender);
    void toggleAnalyticsEventCapture(ui::Control& sender);
    void toggleAnalyticsHUDAlerts(ui::Control& sender);
    void toggleGoogleTagManagerLogging(ui::Control& sender);
    void toggleGoogleTagManagerEnvironment(ui::Control& sender);

    // Helpers.
    static std::string brovikEnvironmentNameForEnvironmentValue(std::int64_t environment);
    // A reference passes no ownership, so the sheet must already be held elsewhere, as
    // m_actionSheet does, until its answer has arrived.
    void presentActionSheet(ui::ActionSheet& sheet);
    void presentPackageTypeActionSheet();
    void presentFrozenActionSheet();
    void presentLocalSectionActionSheet();
    // Deleting takes two steps: this asks, and handleFreezerConfirmationAlertView acts on the
    // answer.
    void presentFreezerDeletionConfirmation();
    void freezeCurrentSection();
    void displayAnalyticsLogs();
    // Whether the page was written and shown.
    bool displayHTML(std::string const& html);
    // This and the next method cover the two directions of one state, so a change to how the
    // discoverable switch follows it belongs in both.
    void handleBecomeDiscoverableNotification(core::Notification const& notification);
    void handleBecomeNonDiscoverableNotification(core::Notification const& notification);

    // Dialog answers, routed by tag.
    void clickedButtonAtIndex(ui::AlertView& alert, long index) override;
    // The index is a button's position within that one dialog, so it has a meaning just together
    // with the sheet's tag.
    void clickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
    // The key is a parameter so that one handler can answer alerts for different URLs. It must be
    // the key the alert was presented with, or the answer lands under another setting.
    void handleCustomURLFromAlertView(ui::AlertView& alert, bool shouldClear, std::string_view URLKey);
    void handleFreezerConfirmationAlertView(ui::AlertView& alert, long index);
    void handlePackageTypeActionSheet(ui::ActionSheet& sheet, long index);
    void handleFreezerActionSheet(ui::ActionSheet& sheet, long index);
    void handleLocalSectionActionSheet(ui::ActionSheet& sheet, long index);
    void handleBrovikEnvironmentActionSheet(ui::ActionSheet& sheet, long index);

    // The dialog shown last, for tests and the script driver.
    std::shared_ptr<ui::ActionSheet> const& shownActionSheet() const { return m_actionSheet; }

private:
    // For callbacks that may run after the menu is gone, or that the menu itself stores, where a
    // strong reference would keep it alive. It needs a menu owned by a shared pointer, so it is of
    // no use inside the constructor.
    std::weak_ptr<HVQBetaSettingsViewController> weakSelf();
    // A new switch set from the stored value, sending its changes to the action.
    std::shared_ptr<ui::Switch> makeSwitch(bool on, void (HVQBetaSettingsViewController::*action)(ui::Control&));
    void presentURLAlert(long tag, std::string title, std::string message, std::string_view key);
    void showAlert(std::shared_ptr<ui::AlertView> const& alert);

    std::shared_ptr<HVQPushBTLEController> m_pushBTLEController;
    // Null until becomeDiscoverableSwitch() is first called, so code should go through that method
    // and not read the member.
    std::shared_ptr<ui::Switch> m_becomeDiscoverableSwitch;
    std::vector<core::ObserverToken> m_observers;
    // Dialogs stay alive while they show: the platform holds them weakly.
    std::shared_ptr<ui::ActionSheet> m_actionSheet;
    // There is one slot per kind of dialog: storing a new alert releases this hold on the one
    // before it, while a sheet in m_actionSheet is unaffected.
    std::shared_ptr<ui::AlertView> m_alert;
};
