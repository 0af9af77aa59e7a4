/*
 * Runs the beta settings menu, a table whose rows open other debug screens, ask through a sheet or
 * alert, or change a stored setting with a switch, stepper or slider. The section number indexes
 * both the header titles and the table of cell builders, and the row numbers in the tap handlers
 * must agree with what the builder of that section put there. A control calls back through a weak
 * pointer to an action that writes the setting, after which the table is often reloaded so that
 * its rows are built again from the stored values. Sheets and alerts come back through
 * clickedButtonAtIndex, where their tag selects the handler. The observers and controls need the
 * menu to be owned by a shared_ptr, so they are set up from viewDidLoad on and not in the
 * constructor.
 */
#include "debug/HVQBetaSettingsViewController.h"

#include "alerts/HVQNewsPellinoSubscriptionManager.h"
#include "alerts/HVQPellinoSubscription.h"
#include "alerts/HVQPushBTLEController.h"
#include "analytics/HVQAnalytics.h"
#include "analytics/HVQGoogleTagManagerProvider.h"
#include "comments/HVQCommentsManager.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/UserDefaultsBetaSettings.h"
#include "data/HVQDataManager.h"
#include "debug/HVQABBetaViewController.h"
#include "debug/HVQAdsBetaSettingsViewController.h"
#include "debug/HVQAnalyticsEventManager.h"
#include "debug/HVQBetaSettingsArticleAPIViewController.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTracker.h"
#include "debug/HVQBetaSettingsBackgroundUpdatesTrackerViewController.h"
#include "debug/HVQBetaSettingsFeatureFlagTogglesViewController.h"
#include "debug/HVQBetaSettingsFeedTogglesViewController.h"
#include "debug/HVQBetaSettingsFeedsViewController.h"
#include "debug/HVQBetaSettingsPellinoDetailsTableViewController.h"
#include "debug/HVQDebugHTML.h"
#include "debug/HVQDebugInteractionViewController.h"
#include "debug/HVQLocalSectionLoader.h"
#include "debug/HVQPackageTesting.h"
#include "debug/HVQSectionFreezer.h"
#include "debug/HVQiPadBetaSettingsSectionFrontViewController.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "media/ImageViewCropDisplay.h"
#include "model/HVQSection.h"
#include "network/HVQAB.h"
#include "settings/HVQAppRatingPromoDefaults.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Stepper.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

#include <array>

namespace {

// Posted by the Bluetooth LE token advertiser of the push subsystem.
constexpr std::string_view didBecomeDiscoverableNotification = "HVQPushBTLEControllerNotificationDidBecomeDiscoverable";
// Observed together with the notification above, so that the switch follows the advertiser in both
// directions.
constexpr std::string_view didBecomeNonDiscoverableNotification
    = "HVQPushBTLEControllerNotificationDidBecomeNonDiscoverable";
// Posted when interactive testing is switched and after a URL alert is answered.
constexpr std::string_view reloadCurrentSectionNotification = "HVQReloadCurrentSectionNotification";
// Posted after the flag under the key below is stored, so a listener that reads it finds the new
// state.
constexpr std::string_view memoryTestingToggleNotification = "HVQMemoryTestingToggleNotification";
constexpr std::string_view memoryTestingStateKey = "HVQDebugMemoryTestingState";
// handleEditionTapAtIndex removes this key to forget that the picker has been shown.
constexpr std::string_view editionPickerWasPresentedKey = "HVQDefaultsEditionPickerWasPresentedToUser";
// Names the override that the event tracker cell edits and that its selected segment is read from.
constexpr std::string_view eventTrackerKey = "disableEventTracker";
constexpr char const* freezeErrorPrefix = "Error: ";

// The order has to follow the section numbers, since titleForHeaderInSection indexes with them. A
// missing entry would compile as a null pointer, which cannot be made into a string, so a new
// section needs its title here.
constexpr std::array<char const*, HVQBetaSettingsViewController::SectionCount> headers {
    "News Feeds",
    "Feed Config",
    "Feature Flags",
    "Article API",
    "BROVIK",
    "App Rating Promo",
    "Section Front",
    "AB Tests",
    "Ads",
    "Comments",
    "Notifications & Background Updates",
    "UI",
    "Sections",
    "Edition",
    "Packages",
    "Interactives",
    "Memory Management",
    "Web View",
    "Analytics",
    "Debug Logs",
};

// The account-server environments of the sheet, in button order.
constexpr std::array<std::int64_t, 4> brovikEnvironments { 200, 201, 202, 203 };

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

core::UserDefaults& defaults() { return core::UserDefaults::standard(); }

// Gives nothing both for an absent value and for one that is not text. An empty string comes back
// as present, so a caller that needs real text checks for that itself.
std::optional<std::string> storedString(std::string_view key)
{
    auto value = defaults().objectForKey(key);
    auto const* text = value.asString();
    return text ? std::optional<std::string>(std::string(*text)) : std::nullopt;
}

// Gives "s" from 2 upwards. 0 gets no "s" either, which is why the interactives row words its zero
// case separately.
std::string plural(long count) { return count >= 2 ? "s" : ""; }

void post(std::string_view name) { core::NotificationCenter::defaultCenter().post(name); }

// A switch row flips the stored value, and stores only when the switch
// now differs from it: a row built before the value changed elsewhere
// must not undo that change.
std::optional<bool> changedState(ui::Control& sender, bool stored)
{
    auto* control = dynamic_cast<ui::Switch*>(&sender);
    // With the stored value off, a switch that is on gives true; with the stored value already on,
    // it gives nothing. A sender that is not a switch counts as a request to flip the stored
    // value.
    bool wanted = control ? control->isOn() : !stored;
    if (wanted == stored)
        return std::nullopt;
    return wanted;
}

// A value label: right-aligned, 100 points wide and as high as the cell.
std::shared_ptr<ui::Label> valueLabel(ui::TableViewCell& cell, std::string text)
{
    // Reads the cell's height, so the cell must have its frame before its builder runs.
    auto label = core::make<ui::Label>(gfx::Rect { 0, 0, 100, cell.bounds().size.height });
    label->setTextAlignment(text::TextAlignment::Right);
    label->setText(std::move(text));
    return label;
}

void push(ui::ViewController& from, std::shared_ptr<ui::ViewController> const& screen)
{
    // A menu outside a navigation controller has nowhere to push, and the tap then does nothing.
    if (auto* navigation = from.navigationController())
        navigation->pushViewController(screen, true);
}

}

HVQBetaSettingsViewController::HVQBetaSettingsViewController(ui::TableViewStyle style)
    : HVQDebugTableViewController(style)
{
}

HVQBetaSettingsViewController::~HVQBetaSettingsViewController() = default;

std::shared_ptr<ui::ViewController> HVQBetaSettingsViewController::menuForSettings()
{
    // App Store builds get no menu, so a caller must be ready for a null pointer.
    if (HVQConfiguration::isAppStore())
        return nullptr;
    return core::make<HVQBetaSettingsViewController>(ui::TableViewStyle::Grouped);
}

std::weak_ptr<HVQBetaSettingsViewController> HVQBetaSettingsViewController::weakSelf()
{
    // shared_from_this works only once a shared_ptr owns the menu, so this must not be called from
    // the constructor.
    return std::static_pointer_cast<HVQBetaSettingsViewController>(shared_from_this());
}

void HVQBetaSettingsViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Beta Settings");
    // None while the device has no push token; the menu then keeps none.
    if (auto manager = HVQNewsPellinoSubscriptionManager::defaultManager())
        m_pushBTLEController = manager->pushBTLEController();
    // The observers capture the menu weakly, so being registered does not keep it alive, and a
    // notification that arrives after it is gone finds nothing to call.
    auto weak = weakSelf();
    auto& center = core::NotificationCenter::defaultCenter();
    m_observers.push_back(
        center.addObserver(didBecomeDiscoverableNotification, nullptr, [weak](core::Notification const& n) {
            if (auto me = weak.lock())
                me->handleBecomeDiscoverableNotification(n);
        }));
    m_observers.push_back(
        center.addObserver(didBecomeNonDiscoverableNotification, nullptr, [weak](core::Notification const& n) {
            if (auto me = weak.lock())
                me->handleBecomeNonDiscoverableNotification(n);
        }));
}

long HVQBetaSettingsViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    // Each count has to match the rows that the section's builder fills; a row beyond them would
    // come up blank.
    switch (section) {
    case AppRatingPromoSection:
    case AnalyticsSection:
        return 6;
    case AlertsSection:
        return 3;
    case UISection:
    case EditionSection:
    case InteractivesSection:
    case WebviewSection:
        return 2;
    case SectionsSection: {
        // The fifth row, which mails a section, is offered just while the freezer is able to mail
        // one.
        auto* freezer = HVQSectionFreezer::sharedFreezer();
        return freezer && freezer->canEmail() ? 5 : 4;
    }
    case PackagesSection:
        // With testing off the section shrinks to its main switch. With it on there are 8 rows,
        // and a height override adds the slider as the ninth, row 8.
        if (!HVQPackageTesting::isTestingEnabled())
            return 1;
        return HVQPackageTesting::hasTestableHeightPercentage() ? 9 : 8;
    default:
        // The remaining known sections have a single row; a number outside the range has none.
        return section >= 0 && section < SectionCount ? 1 : 0;
    }
}

std::optional<std::string> HVQBetaSettingsViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    if (section < 0 || section >= SectionCount)
        return std::nullopt;
    return std::string(headers[static_cast<std::size_t>(section)]);
}

std::optional<double> HVQBetaSettingsViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    // Row 3 of the analytics section is the event tracker, whose cell holds a title, a key line
    // and segments and so has a height of its own.
    return indexPath.section == AnalyticsSection && indexPath.row() == 3 ? eventTrackerRowHeight : rowHeight;
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    // The event tracker uses another cell class, so it is built before the common path.
    // setupCellForAnalyticsSection has no case 3 for that reason.
    if (indexPath.section == AnalyticsSection && indexPath.row() == 3)
        return newCellForEventTrackerLogging();
    // Never dequeued: each row's accessories are its own.
    auto cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
    // Set before the builder runs, because value labels and the clipboard button take their size
    // or place from the cell's bounds.
    cell->setFrame({ 0, 0, table.bounds().size.width, rowHeight });
    using Builder = void (HVQBetaSettingsViewController::*)(ui::TableViewCell&, ui::IndexPath);
    // Indexed by section number, in the same order as the header titles. A section added without
    // its builder would leave a null member pointer at the end, and calling that is undefined.
    static constexpr std::array<Builder, SectionCount> builders {
        &HVQBetaSettingsViewController::setupCellForFeedsSection,
        &HVQBetaSettingsViewController::setupCellForFeedTogglesSection,
        &HVQBetaSettingsViewController::setupCellForFeatureFlagsTogglesSection,
        &HVQBetaSettingsViewController::setupCellForArticleAPISection,
        &HVQBetaSettingsViewController::setupCellForBrovikEnvironmentSection,
        &HVQBetaSettingsViewController::setupCellForAppRatingPromoSection,
        &HVQBetaSettingsViewController::setupSectionFrontSectionCell,
        &HVQBetaSettingsViewController::setupCellForABTests,
        &HVQBetaSettingsViewController::setupCellForAdsSection,
        &HVQBetaSettingsViewController::setupCellForCommentsSection,
        &HVQBetaSettingsViewController::setupCellForAlertsSection,
        &HVQBetaSettingsViewController::setupCellForUISection,
        &HVQBetaSettingsViewController::setupCellForSectionsSection,
        &HVQBetaSettingsViewController::setupCellForEditionSection,
        &HVQBetaSettingsViewController::setupCellForPackagesSection,
        &HVQBetaSettingsViewController::setupCellForInteractivesSection,
        &HVQBetaSettingsViewController::setupCellForMemorySection,
        &HVQBetaSettingsViewController::setupCellForWebviewSection,
        &HVQBetaSettingsViewController::setupCellForAnalyticsSection,
        &HVQBetaSettingsViewController::setupCellForDebugSection,
    };
    // A section out of range yields a blank cell and no read past the table.
    if (indexPath.section >= 0 && indexPath.section < SectionCount)
        (this->*builders[static_cast<std::size_t>(indexPath.section)])(*cell, indexPath);
    return cell;
}

void HVQBetaSettingsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    // Clears the highlight before the handlers run, whatever they open.
    table.deselectRowAtIndexPath(indexPath, true);
    switch (indexPath.section) {
    case FeedsSection:
        handleFeedsTapAtIndex(indexPath);
        break;
    case FeedTogglesSection:
        handleFeedTogglesTapAtIndex(indexPath);
        break;
    case FeatureFlagsSection:
        handleFeatureFlagTogglesTapAtIndex(indexPath);
        break;
    case ArticleAPISection:
        handleArticlePreviewTapAtIndex(indexPath);
        break;
    case BrovikEnvironmentSection:
        handleBrovikEnvironmentTapAtIndex(indexPath);
        break;
    case AppRatingPromoSection:
        // Row 1 is the one button here; the rest show a switch or values. Reloading this section
        // alone reads the version, count and YES or NO values again after the clearing.
        if (indexPath.row() == 1) {
            HVQAppRatingPromoDefaults::clearAllAppRatingPromoSettings();
            table.reloadSections({ AppRatingPromoSection }, ui::TableViewRowAnimation::Fade);
        }
        break;
    case SectionFrontSection:
        sectionFrontWasTappedAtIndex(indexPath);
        break;
    case ABTestsSection:
        handleABTestTapAtIndex(indexPath);
        break;
    case AdsSection:
        handleAdsTapAtIndex(indexPath);
        break;
    case AlertsSection:
        handleAlertSectionTapAtIndex(indexPath);
        break;
    case SectionsSection:
        handleSectionsSectionTapAtIndex(indexPath);
        break;
    case EditionSection:
        handleEditionTapAtIndex(indexPath);
        break;
    case PackagesSection:
        handlePackagesTapAtIndex(indexPath);
        break;
    case InteractivesSection:
        handleInteractivesTapAtIndex(indexPath);
        break;
    case WebviewSection:
        handleWebviewTapAtIndex(indexPath);
        break;
    case AnalyticsSection:
        // The other rows of this section carry their own controls, so a tap on the row itself has
        // no meaning there.
        if (indexPath.row() == 2)
            displayAnalyticsLogs();
        break;
    case DebugSection:
        handleDebugSectionTapAtIndex(indexPath);
        break;
    default:
        // Comments, UI and Memory Management react to no tap.
        break;
    }
}

std::shared_ptr<ui::Switch> HVQBetaSettingsViewController::makeSwitch(
    bool on, void (HVQBetaSettingsViewController::*action)(ui::Control&))
{
    auto control = core::make<ui::Switch>();
    // The state is set before the action is attached, so giving the switch its first value cannot
    // call the action.
    control->setOn(on);
    // The cell holds the switch and the table holds the cell. A weak pointer keeps the closure
    // from holding the menu in turn, and a switch that outlives the menu does nothing.
    auto weak = weakSelf();
    control->addTarget(
        [weak, action](ui::Control& sender, ui::Event*) {
            if (auto me = weak.lock())
                ((*me).*action)(sender);
        },
        ui::ControlEventValueChanged);
    return control;
}

// --- Cells

void HVQBetaSettingsViewController::setupCellForFeedsSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Configure Feeds");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForFeedTogglesSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Feed Config");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForFeatureFlagsTogglesSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Feature Flags");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForArticleAPISection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Environment and Preview");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

std::string HVQBetaSettingsViewController::brovikEnvironmentNameForEnvironmentValue(std::int64_t environment)
{
    switch (environment) {
    case 200:
        return "Production";
    case 201:
        return "Staging";
    case 202:
        return "Circ Staging";
    case 203:
        return "Development";
    default:
        // A value outside the four is shown as its number. The cast makes it unsigned, so a
        // negative value appears as a very large one: with a 64-bit long, -1 reads
        // 18446744073709551615.
        return fmt::format("Unknown: {}", static_cast<unsigned long>(environment));
    }
}

void HVQBetaSettingsViewController::setupCellForBrovikEnvironmentSection(ui::TableViewCell& cell, ui::IndexPath)
{
    // The row shows the environment now in use; its handler reloads the table after a change so
    // that this name follows.
    cell.textLabel()->setText(brovikEnvironmentNameForEnvironmentValue(HVQRouter::brovikEnvironment()));
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
}

void HVQBetaSettingsViewController::setupCellForAppRatingPromoSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    auto yesNo = [](bool value) { return std::string(value ? "YES" : "NO"); };
    // The first two rows return early because they must skip the last line, which takes away the
    // selection style: row 1 is a button and has to show its tap. The value rows break out to
    // reach it.
    switch (indexPath.row()) {
    case 0:
        cell.textLabel()->setText("Always Show App Rating Promo");
        cell.setAccessoryView(makeSwitch(defaults().objectForKey(HVQDefaultsAlwaysShowAppRatingPromo).boolValue(),
            &HVQBetaSettingsViewController::toggleAlwaysShowAppRatingPromo));
        return;
    case 1:
        cell.textLabel()->setText("Clear App Rating Promo Settings");
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
        return;
    case 2:
        cell.textLabel()->setText("Current Version");
        // With no version recorded the label stays empty.
        cell.setAccessoryView(valueLabel(cell, HVQAppRatingPromoDefaults::appRatingPromoCurrentVersion().value_or("")));
        break;
    case 3:
        cell.textLabel()->setText("Session Count");
        cell.setAccessoryView(
            valueLabel(cell, fmt::format("{}", HVQAppRatingPromoDefaults::appRatingPromoSessionCount())));
        break;
    case 4:
        cell.textLabel()->setText("Display This Version");
        cell.setAccessoryView(valueLabel(cell, yesNo(HVQAppRatingPromoDefaults::appRatingPromoDisplayThisVersion())));
        break;
    case 5:
        cell.textLabel()->setText("Display This Session");
        cell.setAccessoryView(valueLabel(cell, yesNo(HVQAppRatingPromoDefaults::appRatingPromoDisplayThisSession())));
        break;
    default:
        return;
    }
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void HVQBetaSettingsViewController::setupSectionFrontSectionCell(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Layout Debug Mode");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForABTests(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("AB Test Overrides");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForAdsSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Ads");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQBetaSettingsViewController::setupCellForCommentsSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Comment Staging Environment");
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // Only the value 1 shows as staging; any other stored number shows the switch off, and
    // toggleCommentEnvironment writes just 0 or 1.
    cell.setAccessoryView(makeSwitch(defaults().integerForKey(HVQDefaultsCommentEnvironment) == 1,
        &HVQBetaSettingsViewController::toggleCommentEnvironment));
}

ui::Switch& HVQBetaSettingsViewController::becomeDiscoverableSwitch()
{
    // The switch is made once and kept, unlike those of other rows. The discoverable notifications
    // can arrive before its row has been built, and they must change the same switch that the row
    // shows. Its state therefore survives a table reload.
    if (!m_becomeDiscoverableSwitch) {
        // With no advertiser the switch starts off.
        bool const discoverable = m_pushBTLEController && m_pushBTLEController->isDiscoverable();
        m_becomeDiscoverableSwitch = makeSwitch(discoverable, &HVQBetaSettingsViewController::toggleIsDiscoverable);
    }
    return *m_becomeDiscoverableSwitch;
}

void HVQBetaSettingsViewController::setupCellForAlertsSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    switch (indexPath.row()) {
    case 0:
        cell.textLabel()->setText("Track Background Updates");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case 1:
        cell.textLabel()->setText("Push Notification Details");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case 2:
        cell.textLabel()->setText("Become Discoverable");
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Called for its side effect: the member must exist before it is attached to the cell.
        becomeDiscoverableSwitch();
        cell.setAccessoryView(m_becomeDiscoverableSwitch);
        break;
    default:
        break;
    }
}

void HVQBetaSettingsViewController::setupCellForUISection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        cell.textLabel()->setText("Display Image Information");
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell.setAccessoryView(makeSwitch(defaults().objectForKey(HVQDefaultsUIModeEnabled).boolValue(),
            &HVQBetaSettingsViewController::toggleUIMode));
    } else {
        cell.textLabel()->setText("Display Cell Information (to come)");
    }
}

void HVQBetaSettingsViewController::setupCellForSectionsSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    auto quoted = [](std::shared_ptr<HVQSection> const& section) { return fmt::format("\"{}\"", section->title()); };
    switch (indexPath.row()) {
    case 0: {
        // The title names the section viewed last when the cell was built. freezeCurrentSection
        // asks again at the tap and freezes what it finds then.
        auto section = HVQDataManager::sharedDataManager()->lastViewedSection();
        cell.textLabel()->setText(section ? "Freeze " + quoted(section) : std::string("Freeze Section"));
        break;
    }
    case 1:
        cell.textLabel()->setText("Unfreeze Section...");
        break;
    case 2:
        cell.textLabel()->setText("Delete All Frozen");
        break;
    case 3:
        cell.textLabel()->setText("Import Section From File");
        break;
    case 4: {
        auto* freezer = HVQSectionFreezer::sharedFreezer();
        // The title is empty when there is no freezer or it has retrieved no section yet.
        auto section = freezer ? freezer->lastRetreivedSection() : nullptr;
        cell.textLabel()->setText(section ? "Email " + quoted(section) : std::string());
        break;
    }
    default:
        break;
    }
}

void HVQBetaSettingsViewController::setupCellForEditionSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    cell.textLabel()->setText(indexPath.row() == 0 ? "Initialize Edition Selection" : "Reset Section User Ranks");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
}

void HVQBetaSettingsViewController::setupCellForPackagesSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    using Self = HVQBetaSettingsViewController;
    auto weak = weakSelf();
    // Builds a stepper as the row's accessory. The lambda captures the cell by reference and is
    // used only within this call, while the closure stored in the control copies the weak pointer
    // and the action, since it runs much later.
    auto stepper = [&](double value, double minimum, double maximum, void (Self::*action)(ui::Control&)) {
        auto control = core::make<ui::Stepper>();
        // The limits go in before the value, so that the value is set against the row's own range
        // and not the one a new stepper starts with.
        control->setMinimumValue(minimum);
        control->setMaximumValue(maximum);
        control->setValue(value);
        control->addTarget(
            [weak, action](ui::Control& sender, ui::Event*) {
                if (auto me = weak.lock())
                    ((*me).*action)(sender);
            },
            ui::ControlEventValueChanged);
        cell.setAccessoryView(control);
    };
    switch (indexPath.row()) {
    case 0:
        cell.textLabel()->setText("Testing");
        cell.setAccessoryView(makeSwitch(HVQPackageTesting::isTestingEnabled(), &Self::togglePackageTestingEnabled));
        break;
    case 1:
        // Type 1 reads "Photo" and any other value "Lede", matching the 1 and 0 that
        // handlePackageTypeActionSheet stores.
        cell.textLabel()->setText(
            fmt::format("     Type: {}", HVQPackageTesting::testablePackageType() == 1 ? "Photo" : "Lede"));
        break;
    case 2: {
        auto count = HVQPackageTesting::testableNumberInPackage();
        // 1 gives "1 Article", 3 gives "3 Articles", after the spaces that indent the row under
        // "Testing".
        cell.textLabel()->setText(fmt::format("     {} Article{}", count, plural(static_cast<long>(count))));
        // A package has at least one article, so this range starts at 1; the interactives below
        // may go down to none.
        stepper(static_cast<double>(count), 1, 16, &Self::updateNumInPackageFromStepper);
        break;
    }
    case 3: {
        auto count = HVQPackageTesting::testableNumberOfEmbeddedInteractives();
        cell.textLabel()->setText(count == 0
                ? std::string("     No Interactives")
                : fmt::format("     {} Interactive{}", count, plural(static_cast<long>(count))));
        stepper(static_cast<double>(count), 0, 4, &Self::updateNumInteractivesInPackageFromStepper);
        break;
    }
    case 4:
        cell.textLabel()->setText("     Banner");
        cell.setAccessoryView(
            makeSwitch(HVQPackageTesting::testablePackageHasBanner(), &Self::togglePackageBannerEnabled));
        break;
    case 5:
        cell.textLabel()->setText("     Span");
        cell.setAccessoryView(makeSwitch(HVQPackageTesting::testablePackageHasSpan(), &Self::togglePackageSpanEnabled));
        break;
    case 6:
        cell.textLabel()->setText("     Live Results");
        cell.setAccessoryView(
            makeSwitch(HVQPackageTesting::testablePackageHasLiveResults(), &Self::togglePackageLiveEnabled));
        break;
    case 7:
        // With a height override the row shows the number, so 0.5 reads "0.50"; without one it
        // shows a prompt. The switch in the same row turns the override on and off.
        cell.textLabel()->setText(HVQPackageTesting::hasTestableHeightPercentage()
                ? fmt::format("      {:.2f}", HVQPackageTesting::testableHeightPercentage())
                : std::string("    Adjust Photo Height"));
        // The slider sits in the next row, and updateTestableHeightLabelFromSlider finds this
        // label by its tag to show the value during a drag.
        cell.textLabel()->setTag(TestableHeightLabelTag);
        cell.setAccessoryView(
            makeSwitch(HVQPackageTesting::hasTestableHeightPercentage(), &Self::togglePackageTestableHeightPercentage));
        break;
    case 8: {
        auto& content = cell.contentView();
        auto bounds = content.bounds();
        auto slider = core::make<ui::Slider>();
        // The height is a fraction from 0 to 1, and the limits are set before the stored value.
        slider->setMinimumValue(0);
        slider->setMaximumValue(1);
        slider->setValue(HVQPackageTesting::testableHeightPercentage());
        auto height = slider->sizeThatFits({}).height;
        // Centres the slider with 20 points at each side: in a content view 320 by 44, a slider 31
        // high goes to y 6.5 with a width of 280. The lower bound of zero keeps the width from
        // going negative in a view narrower than 40.
        slider->setFrame({ 20, (bounds.size.height - height) / 2, std::max(0.0, bounds.size.width - 40), height });
        slider->setAutoresizingMask(
            ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin | ui::AutoresizingFlexibleBottomMargin);
        // Two actions share the work of a drag. This one runs at each change of value and updates
        // the label alone; a table reload here would build a new slider while the old one is still
        // being dragged.
        slider->addTarget(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto me = weak.lock())
                    me->updateTestableHeightLabelFromSlider(sender);
            },
            ui::ControlEventValueChanged);
        // The value is stored when the finger lifts. Lifting outside the slider counts as well, or
        // a drag that ends off the control would be lost.
        slider->addTarget(
            [weak](ui::Control& sender, ui::Event*) {
                if (auto me = weak.lock())
                    me->updateTestableHeightPercentageFromSlider(sender);
            },
            ui::ControlEventTouchUpInside | ui::ControlEventTouchUpOutside);
        content.addSubview(slider);
        break;
    }
    default:
        break;
    }
}

void HVQBetaSettingsViewController::setupCellForInteractivesSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        cell.textLabel()->setText("Interactive Testing");
        cell.setAccessoryView(makeSwitch(defaults().boolForKey(HVQDefaultsInteractiveTestingEnabled),
            &HVQBetaSettingsViewController::toggleInteractiveTesting));
        return;
    }
    // The prompt appears when no URL is stored; a stored one is shown in full.
    auto url = storedString(HVQDefaultsInteractiveTestingURL);
    cell.textLabel()->setText(url ? fmt::format("Custom URL: {}", *url) : std::string("Set custom URL..."));
}

void HVQBetaSettingsViewController::setupCellForMemorySection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Memory Use");
    cell.setAccessoryView(
        makeSwitch(defaults().boolForKey(memoryTestingStateKey), &HVQBetaSettingsViewController::toggleShowMemory));
}

void HVQBetaSettingsViewController::setupCellForWebviewSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    // Row 1 opens the browser; row 0, built below, shows the URL and the button that fills it from
    // the clipboard.
    if (indexPath.row() == 1) {
        cell.textLabel()->setText("Launch Web View");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        return;
    }
    auto url = storedString(HVQDefaultsWebviewTestingURL);
    cell.textLabel()->setText(url ? fmt::format("URL: {}", *url) : std::string("Set URL..."));
    auto paste = ui::Button::buttonWithType(ui::ButtonType::System);
    paste->setTitle("CB", ui::ControlStateNormal);
    paste->setTitleColor(gfx::Color::black(), ui::ControlStateNormal);
    paste->setTitleColor(hvqcolor::gray80Color(), ui::ControlStateSelected);
    paste->setBackgroundColor(hvqcolor::gray246Color());
    // A 44 point square at the right edge: in a cell 375 wide it starts at 331. This needs the
    // width that cellForRowAtIndexPath gave the cell.
    paste->setFrame({ cell.bounds().size.width - 44, 0, 44, 44 });
    auto weak = weakSelf();
    paste->addTarget(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto me = weak.lock())
                me->pasteClipboardAction(sender);
        },
        ui::ControlEventTouchUpInside);
    cell.addSubview(paste);
}

void HVQBetaSettingsViewController::setupCellForAnalyticsSection(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    using Self = HVQBetaSettingsViewController;
    switch (indexPath.row()) {
    case 0:
        cell.textLabel()->setText("Capture Logged Events");
        cell.setAccessoryView(makeSwitch(HVQAnalytics::shouldCaptureEventLogs(), &Self::toggleAnalyticsEventCapture));
        break;
    case 1:
        cell.textLabel()->setText("Show HUD Events");
        cell.setAccessoryView(makeSwitch(HVQAnalytics::shouldShowHUDEventLogs(), &Self::toggleAnalyticsHUDAlerts));
        break;
    case 2:
        cell.textLabel()->setText("View Analytics Log");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case 4:
        cell.textLabel()->setText("Google Tag Manager Debug Logging");
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // The switch shows the stored setting, not the state of the running provider.
        cell.setAccessoryView(makeSwitch(defaults().boolForKey(HVQDefaultsGoogleTagManagerDebugLoggingEnabled),
            &Self::toggleGoogleTagManagerLogging));
        break;
    case 5:
        cell.textLabel()->setText("GTM Staging Environment");
        cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        // Stored for the next start; the action asks for a restart.
        cell.setAccessoryView(makeSwitch(defaults().boolForKey(HVQDefaultsGoogleTagManagerStagingEnabled),
            &Self::toggleGoogleTagManagerEnvironment));
        break;
    default:
        break;
    }
}

std::shared_ptr<HVQBetaSettingsFeedTogglesTableViewCell> HVQBetaSettingsViewController::newCellForEventTrackerLogging()
{
    auto cell = core::make<HVQBetaSettingsFeedTogglesTableViewCell>(std::string(HVQFeedToggleDisabledCell));
    cell->setFrame({ 0, 0, tableView().bounds().size.width, eventTrackerRowHeight });
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->setKey(std::string(eventTrackerKey));
    cell->titleLabel().setText("Event Tracker");
    cell->keyLabel().setText("Enable or Disable Event Tracker logging");
    // The segments keep their own titles: the feed's value is not named here.
    int selected = 0;
    // Segment 0 stands for no override, 1 for an override that leaves the tracker enabled and 2
    // for one that disables it. The first test is needed because the absence of an override is a
    // third state, not the same as enabled.
    if (feedToggleBetaOverrideExistsForKey(defaults(), eventTrackerKey))
        selected = feedToggleBetaOverrideIsDisabledForKey(defaults(), eventTrackerKey) ? 2 : 1;
    cell->segmentedControl()->setSelectedSegmentIndex(selected);
    return cell;
}

void HVQBetaSettingsViewController::setupCellForDebugSection(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Debug Logs");
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

// --- Taps

void HVQBetaSettingsViewController::handleFeedsTapAtIndex(ui::IndexPath indexPath)
{
    push(*this, core::make<HVQBetaSettingsFeedsViewController>(ui::TableViewStyle::Grouped));
    tableView().deselectRowAtIndexPath(indexPath, true);
}

void HVQBetaSettingsViewController::handleFeedTogglesTapAtIndex(ui::IndexPath)
{
    push(*this, core::make<HVQBetaSettingsFeedTogglesViewController>());
}

void HVQBetaSettingsViewController::handleFeatureFlagTogglesTapAtIndex(ui::IndexPath)
{
    push(*this, core::make<HVQBetaSettingsFeatureFlagTogglesViewController>());
}

void HVQBetaSettingsViewController::handleArticlePreviewTapAtIndex(ui::IndexPath indexPath)
{
    push(*this, core::make<HVQBetaSettingsArticleAPIViewController>());
    tableView().deselectRowAtIndexPath(indexPath, true);
}

void HVQBetaSettingsViewController::handleBrovikEnvironmentTapAtIndex(ui::IndexPath)
{
    std::vector<std::string> titles;
    // Titles are added in the order of brovikEnvironments, so the button index leads straight back
    // to the value: button 2 is "Circ Staging", entry 2, value 202.
    for (auto environment : brovikEnvironments)
        titles.push_back(brovikEnvironmentNameForEnvironmentValue(environment));
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", weakSelf(), std::optional<std::string>("Cancel"), std::nullopt, std::move(titles));
    // The tag is what routes the answer to handleBrovikEnvironmentActionSheet; without it the
    // choice would fall into the default case and be dropped.
    sheet->setTag(BrovikEnvironmentActionSheetTag);
    presentActionSheet(*sheet);
    // The member keeps the sheet owned after this method returns, so that it still exists when a
    // button is tapped. A later sheet takes its place.
    m_actionSheet = sheet;
}

void HVQBetaSettingsViewController::sectionFrontWasTappedAtIndex(ui::IndexPath)
{
    auto preview = core::make<HVQiPadBetaSettingsSectionFrontViewController>();
    preview->setSection(HVQDataManager::sharedDataManager()->sectionByFeedName("homepage"));
    // The preview gets a navigation controller of its own and is presented over the menu's, so it
    // is not part of the menu's stack. Without a surrounding navigation controller nothing is
    // shown.
    auto navigation = core::make<ui::NavigationController>(preview);
    if (auto* menuNavigation = navigationController())
        menuNavigation->presentViewController(navigation, true);
}

void HVQBetaSettingsViewController::handleABTestTapAtIndex(ui::IndexPath)
{
    // The menu hands itself over as delegate. The pointer goes first to this class and then to the
    // delegate interface, as the base type behind shared_from_this is not itself that delegate.
    push(*this,
        core::make<HVQABBetaViewController>(HVQAB::defaultManager(),
            std::static_pointer_cast<HVQABBetaViewControllerDelegate>(
                std::static_pointer_cast<HVQBetaSettingsViewController>(shared_from_this()))));
}

void HVQBetaSettingsViewController::handleAdsTapAtIndex(ui::IndexPath)
{
    push(*this, core::make<HVQAdsBetaSettingsViewController>());
}

void HVQBetaSettingsViewController::handleAlertSectionTapAtIndex(ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        push(*this,
            core::make<HVQBetaSettingsBackgroundUpdatesTrackerViewController>(
                HVQBetaSettingsBackgroundUpdatesTracker::sharedTracker()));
        return;
    }
    // Row 2 is left out since its switch does the work.
    if (indexPath.row() == 1)
        push(*this, core::make<HVQBetaSettingsPellinoDetailsTableViewController>(ui::TableViewStyle::Grouped));
}

void HVQBetaSettingsViewController::handleSectionsSectionTapAtIndex(ui::IndexPath indexPath)
{
    // The row numbers are those of setupCellForSectionsSection. Row 2 asks for confirmation first,
    // while row 0 acts at once.
    switch (indexPath.row()) {
    case 0:
        freezeCurrentSection();
        break;
    case 1:
        presentFrozenActionSheet();
        break;
    case 2:
        presentFreezerDeletionConfirmation();
        break;
    case 3:
        presentLocalSectionActionSheet();
        break;
    case 4:
        // Checked again at the tap, although the row is only offered while a freezer is present
        // and able to mail.
        if (auto* freezer = HVQSectionFreezer::sharedFreezer())
            freezer->emailLastRetrievedSection(*this);
        break;
    default:
        break;
    }
}

void HVQBetaSettingsViewController::handleEditionTapAtIndex(ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        // The edition is stored and the picker's mark removed before the selection is announced,
        // so a listener that reads them finds the new state.
        HVQDefaults::setCurrentEdition(0);
        // The app shell shows the edition picker again at the next start.
        defaults().remove(editionPickerWasPresentedKey);
        HVQDefaults::postEditionSelected(0);
    } else if (indexPath.row() == 1) {
        HVQDataManager::sharedDataManager()->resetSectionDefaultRanks();
    }
}

void HVQBetaSettingsViewController::handlePackagesTapAtIndex(ui::IndexPath indexPath)
{
    // Row 1 is the package type, the one row here without a control of its own; it exists only
    // while testing is on.
    if (indexPath.row() == 1)
        presentPackageTypeActionSheet();
}

void HVQBetaSettingsViewController::handleInteractivesTapAtIndex(ui::IndexPath indexPath)
{
    if (indexPath.row() == 1)
        presentURLAlert(InteractiveURLAlertTag, "Set Custom URL", "Enter a URL for testing interactives below.",
            HVQDefaultsInteractiveTestingURL);
}

void HVQBetaSettingsViewController::handleWebviewTapAtIndex(ui::IndexPath indexPath)
{
    // Row 0 asks for the URL and row 1 opens the stored one.
    if (indexPath.row() == 0) {
        presentURLAlert(
            WebviewURLAlertTag, "Set URL", "Please provide the protocol (http:// ...)", HVQDefaultsWebviewTestingURL);
        return;
    }
    auto url = storedString(HVQDefaultsWebviewTestingURL);
    // Text that is absent and text that is empty both end here with a message, so no browser is
    // made without an address.
    if (!url || url->empty()) {
        HVQAlertView::displayCompletedWithMessage("Please provide a URL", nullptr);
        return;
    }
    // A null browser means the URL was not accepted. That goes to the log, and the menu stays as
    // it is.
    if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(*url))
        presentViewController(browser, true);
    else
        core::log::warning("the in-app browser does not open {}", *url);
}

void HVQBetaSettingsViewController::handleDebugSectionTapAtIndex(ui::IndexPath)
{
    push(*this, core::make<HVQDebugInteractionViewController>());
}

// --- Control actions

void HVQBetaSettingsViewController::toggleAlwaysShowAppRatingPromo(ui::Control& sender)
{
    if (auto on = changedState(sender, defaults().objectForKey(HVQDefaultsAlwaysShowAppRatingPromo).boolValue()))
        defaults().set(HVQDefaultsAlwaysShowAppRatingPromo, core::Value(*on));
    // Runs even when nothing was stored, so a row built from an older value is drawn again from
    // the current one.
    tableView().reloadData();
}

void HVQBetaSettingsViewController::toggleCommentEnvironment(ui::Control& sender)
{
    auto staging = changedState(sender, defaults().integerForKey(HVQDefaultsCommentEnvironment) == 1);
    // With nothing changed there is no reason to fetch the comments again, so this returns before
    // any step below.
    if (!staging)
        return;
    std::int64_t environment = *staging ? 1 : 0;
    defaults().set(HVQDefaultsCommentEnvironment, core::Value(environment));
    // The manager is moved to the new environment before the fetch, so that the fetch is made with
    // the environment just chosen.
    auto& comments = HVQCommentsManager::sharedManager();
    comments.setEnvironment(static_cast<std::int32_t>(environment));
    comments.fetchCommentsData();
}

void HVQBetaSettingsViewController::toggleIsDiscoverable(ui::Control& sender)
{
    auto* control = dynamic_cast<ui::Switch*>(&sender);
    if (!control)
        return;
    // Turning off needs no registration, so it is handled before the token check; with no
    // advertiser there is nothing to stop.
    if (!control->isOn()) {
        if (m_pushBTLEController)
            m_pushBTLEController->makeNonDiscoverable();
        return;
    }
    auto manager = HVQNewsPellinoSubscriptionManager::defaultManager();
    auto const& subscription = manager ? manager->subscription() : nullptr;
    // An empty device ID counts as not registered, the same as no subscription or no manager.
    if (subscription && !subscription->deviceID().empty()) {
        // A menu opened before the token came holds no advertiser: nothing
        // is advertised and the switch stays on.
        if (m_pushBTLEController)
            m_pushBTLEController->makeDiscoverable();
        return;
    }
    auto alert = core::make<ui::AlertController>("Device Not Registered",
        "This device has not yet registered for APNs and therefore cannot\n use auto-discovery",
        ui::AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<ui::AlertAction>(localized("OK"), ui::AlertActionStyle::Default));
    presentViewController(alert, true);
    // This switch is kept across reloads, so it would stay on beside a refusal unless it is set
    // back here.
    control->setOn(false, true);
}

void HVQBetaSettingsViewController::toggleUIMode(ui::Control& sender)
{
    if (auto on = changedState(sender, defaults().objectForKey(HVQDefaultsUIModeEnabled).boolValue()))
        defaults().set(HVQDefaultsUIModeEnabled, core::Value(*on));
    tableView().reloadData();
}

void HVQBetaSettingsViewController::togglePackageTestingEnabled(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQPackageTesting::isTestingEnabled()))
        HVQPackageTesting::setTestingEnabled(*on);
    // The reload also changes the number of rows: from 1 to 8 or 9 when testing is turned on, and
    // back to 1 when it is turned off.
    tableView().reloadData();
}

void HVQBetaSettingsViewController::togglePackageBannerEnabled(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQPackageTesting::testablePackageHasBanner()))
        HVQPackageTesting::setTestablePackageHasBanner(*on);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::togglePackageSpanEnabled(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQPackageTesting::testablePackageHasSpan()))
        HVQPackageTesting::setTestablePackageHasSpan(*on);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::togglePackageLiveEnabled(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQPackageTesting::testablePackageHasLiveResults()))
        HVQPackageTesting::setTestablePackageHasLiveResults(*on);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::togglePackageTestableHeightPercentage(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQPackageTesting::hasTestableHeightPercentage()))
        HVQPackageTesting::setHasTestableHeightPercentage(*on);
    // Reloading adds or removes the slider row and changes the row above it between the number and
    // the prompt.
    tableView().reloadData();
}

void HVQBetaSettingsViewController::updateNumInPackageFromStepper(ui::Control& sender)
{
    auto* stepper = dynamic_cast<ui::Stepper*>(&sender);
    if (!stepper)
        return;
    // The stepper works in doubles and the setting is a whole number, so 3.0 is stored as 3. The
    // reload then rewrites the count in the row and builds a new stepper from the stored value.
    HVQPackageTesting::setTestableNumberInPackage(static_cast<std::int64_t>(stepper->value()));
    tableView().reloadData();
}

void HVQBetaSettingsViewController::updateNumInteractivesInPackageFromStepper(ui::Control& sender)
{
    auto* stepper = dynamic_cast<ui::Stepper*>(&sender);
    if (!stepper)
        return;
    // Stores 0 for a package without interactives, which the row then words as "No Interactives".
    HVQPackageTesting::setTestableNumberOfEmbeddedInteractives(static_cast<std::int64_t>(stepper->value()));
    tableView().reloadData();
}

void HVQBetaSettingsViewController::updateTestableHeightLabelFromSlider(ui::Control& sender)
{
    auto* slider = dynamic_cast<ui::Slider*>(&sender);
    if (!slider)
        return;
    // Changes the text alone and stores nothing. The lookup may find no label, for instance when
    // that row is not in the table's view tree, and the cast then gives null and the step is
    // skipped.
    if (auto* label = dynamic_cast<ui::Label*>(tableView().viewWithTag(TestableHeightLabelTag)))
        label->setText(fmt::format("      {:.2f}", slider->value()));
}

void HVQBetaSettingsViewController::updateTestableHeightPercentageFromSlider(ui::Control& sender)
{
    auto* slider = dynamic_cast<ui::Slider*>(&sender);
    if (!slider)
        return;
    // Takes the final value of the drag. The reload is harmless to the gesture by now, and it
    // builds both the label and the slider from the stored fraction.
    HVQPackageTesting::setTestablePhotoHeightPercentage(slider->value());
    tableView().reloadData();
}

void HVQBetaSettingsViewController::toggleInteractiveTesting(ui::Control& sender)
{
    auto on = changedState(sender, defaults().boolForKey(HVQDefaultsInteractiveTestingEnabled));
    // An unchanged switch posts nothing, so the current section is not reloaded without cause.
    if (!on)
        return;
    // Stored before the post, so that a section reloading itself reads the new setting.
    defaults().set(HVQDefaultsInteractiveTestingEnabled, core::Value(*on));
    post(reloadCurrentSectionNotification);
}

void HVQBetaSettingsViewController::toggleShowMemory(ui::Control& sender)
{
    auto on = changedState(sender, defaults().boolForKey(memoryTestingStateKey));
    if (!on)
        return;
    // The same order as for interactive testing: first the flag, then the notification.
    defaults().set(memoryTestingStateKey, core::Value(*on));
    post(memoryTestingToggleNotification);
}

void HVQBetaSettingsViewController::pasteClipboardAction(ui::Control&)
{
    auto const& text = ui::Pasteboard::general().string();
    // A clipboard without text leaves the stored URL as it was.
    if (!text)
        return;
    // The text is stored as it stands; whether it opens is found out in handleWebviewTapAtIndex.
    defaults().set(HVQDefaultsWebviewTestingURL, core::Value(*text));
    tableView().reloadData();
}

void HVQBetaSettingsViewController::toggleAnalyticsEventCapture(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQAnalytics::shouldCaptureEventLogs()))
        HVQAnalytics::setShouldCaptureEventLogs(*on);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::toggleAnalyticsHUDAlerts(ui::Control& sender)
{
    if (auto on = changedState(sender, HVQAnalytics::shouldShowHUDEventLogs()))
        HVQAnalytics::setShouldShowHUDEventLogs(*on);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::toggleGoogleTagManagerLogging(ui::Control& sender)
{
    // Applies the switch's state outright and does not compare it with the stored one, so the
    // running provider is brought into line even when the setting already had that value.
    auto* control = dynamic_cast<ui::Switch*>(&sender);
    if (!control)
        return;
    // With no provider running the setting is still stored below, and the switch shows it the next
    // time the row is built.
    if (auto provider = HVQAnalytics::sharedInstance().GTMProvider())
        provider->enableLogging(control->isOn());
    defaults().set(HVQDefaultsGoogleTagManagerDebugLoggingEnabled, core::Value(control->isOn()));
}

void HVQBetaSettingsViewController::toggleGoogleTagManagerEnvironment(ui::Control& sender)
{
    auto* control = dynamic_cast<ui::Switch*>(&sender);
    if (!control)
        return;
    // Only the stored setting changes here. The running provider is left alone, which is why the
    // alert asks for a restart.
    defaults().set(HVQDefaultsGoogleTagManagerStagingEnabled, core::Value(control->isOn()));
    auto alert = core::make<ui::AlertController>("Please Restart App",
        "Provider instance will be relaunched at startup.  Please restart app.", ui::AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<ui::AlertAction>(localized("Dismiss"), ui::AlertActionStyle::Cancel));
    presentViewController(alert, true);
}

// --- Helpers

void HVQBetaSettingsViewController::presentActionSheet(ui::ActionSheet& sheet) { sheet.showInView(*view()); }

void HVQBetaSettingsViewController::presentPackageTypeActionSheet()
{
    // handlePackageTypeActionSheet compares the tapped button's title with these two words, so a
    // new wording must be made in both places.
    auto sheet = std::make_shared<ui::ActionSheet>("", weakSelf(), std::optional<std::string>("Cancel"), std::nullopt,
        std::vector<std::string> { "Lede", "Photo" });
    sheet->setTag(PackageTypeActionSheetTag);
    sheet->showFromRect(tableView().bounds(), *view(), true);
    m_actionSheet = sheet;
}

void HVQBetaSettingsViewController::presentFrozenActionSheet()
{
    auto* freezer = HVQSectionFreezer::sharedFreezer();
    if (!freezer)
        return;
    // The button titles are the frozen names themselves, and handleFreezerActionSheet passes the
    // tapped title back to the freezer as the key.
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", weakSelf(), std::optional<std::string>("Cancel"), std::nullopt, freezer->persistedFrozenSectionNames());
    sheet->setTag(FreezerActionSheetTag);
    sheet->showInView(*view());
    m_actionSheet = sheet;
}

void HVQBetaSettingsViewController::presentLocalSectionActionSheet()
{
    auto sheet = std::make_shared<ui::ActionSheet>(
        "", weakSelf(), std::nullopt, std::nullopt, HVQLocalSectionLoader::localSectionFileNames());
    // The cancel button is added after the file names and so comes last: with three files its
    // index is 3. The index has to be recorded, because handleLocalSectionActionSheet compares
    // with it to tell a cancel from a file.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("Cancel"));
    sheet->setTag(LocalSectionActionSheetTag);
    presentActionSheet(*sheet);
    m_actionSheet = sheet;
}

void HVQBetaSettingsViewController::showAlert(std::shared_ptr<ui::AlertView> const& alert)
{
    // Keeps the alert owned while it is on screen, after the caller's pointer is gone. The next
    // alert replaces it.
    m_alert = alert;
    alert->show();
}

void HVQBetaSettingsViewController::presentFreezerDeletionConfirmation()
{
    // The deletion itself happens in handleFreezerConfirmationAlertView, and only for an answer
    // other than "Cancel".
    auto alert = std::make_shared<ui::AlertView>("Are you sure?",
        "Thawing your frozen sections will permanently remove them. You cannot undo this.", weakSelf(),
        std::optional<std::string>("Cancel"), std::vector<std::string> { "Delete Sections" });
    alert->setTag(FreezerConfirmationAlertTag);
    showAlert(alert);
}

void HVQBetaSettingsViewController::presentURLAlert(
    long tag, std::string title, std::string message, std::string_view key)
{
    // "OK" takes the place of the cancel button and "Clear" follows it as button 1, the index that
    // clickedButtonAtIndex reads as a wish to clear. Swapping the two would turn a confirmed URL
    // into a removed one.
    auto alert = std::make_shared<ui::AlertView>(std::move(title), std::move(message), weakSelf(),
        std::optional<std::string>("OK"), std::vector<std::string> { "Clear" });
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    alert->setTag(tag);
    // The field starts with the stored URL, so it can be edited instead of typed again.
    if (auto stored = storedString(key); stored && !stored->empty())
        alert->textFieldAtIndex(0)->text = *stored;
    showAlert(alert);
}

void HVQBetaSettingsViewController::freezeCurrentSection()
{
    auto section = HVQDataManager::sharedDataManager()->lastViewedSection();
    auto* freezer = HVQSectionFreezer::sharedFreezer();
    // Both are needed: a section that has been viewed and a freezer to take it. If either is
    // missing the user gets a message and no progress display appears.
    if (!section || !freezer) {
        HVQAlertView::displayCompletedWithMessage(
            std::string(freezeErrorPrefix) + "Could not find a section to freeze.", nullptr);
        return;
    }
    HVQAlertView::displayActivityHUD(fmt::format("Freezing {}", section->title()));
    auto weak = weakSelf();
    // Takes down the progress display after a fixed delay. That and the message need no menu, so
    // they run even when it has been closed; only the reload depends on the weak pointer.
    core::DispatchQueue::main().after(freezeAcknowledgementDelay, [weak] {
        HVQAlertView::hideActivityHUD();
        HVQAlertView::displayCompletedWithMessage("Frozen!", nullptr);
        if (auto me = weak.lock())
            me->tableView().reloadData();
    });
    freezer->freezeSection(section);
}

void HVQBetaSettingsViewController::displayAnalyticsLogs()
{
    if (auto* manager = HVQAnalyticsEventManager::sharedManager())
        displayHTML(manager->eventHTML());
}

// Reports whether a new screen came up, by comparing what is presented before and after the call.
bool HVQBetaSettingsViewController::displayHTML(std::string const& html)
{
    // The navigation controller around the menu is the one that presents.
    auto presented = [this] {
        auto* navigation = navigationController();
        return navigation ? navigation->presentedViewController() : presentedViewController();
    };
    // Kept because some screen may already be presented. It must not count as success, so the
    // result has to be present and also differ from this one.
    auto before = presented();
    displayDebugHTML(*this, html);
    return presented() && presented() != before;
}

void HVQBetaSettingsViewController::handleBecomeDiscoverableNotification(core::Notification const&)
{
    // Follows the advertiser even when the change did not start from this switch. If the row has
    // not been built yet, the call creates the switch first, and the row later shows that same
    // one.
    becomeDiscoverableSwitch().setOn(true, true);
}

void HVQBetaSettingsViewController::handleBecomeNonDiscoverableNotification(core::Notification const&)
{
    becomeDiscoverableSwitch().setOn(false, true);
}

// --- Dialog answers

void HVQBetaSettingsViewController::clickedButtonAtIndex(ui::AlertView& alert, long index)
{
    // Both URL alerts share a handler and differ by the key it writes. Index 1 is the "Clear"
    // button there.
    switch (alert.tag()) {
    case InteractiveURLAlertTag:
        handleCustomURLFromAlertView(alert, index == 1, HVQDefaultsInteractiveTestingURL);
        break;
    case WebviewURLAlertTag:
        handleCustomURLFromAlertView(alert, index == 1, HVQDefaultsWebviewTestingURL);
        break;
    case FreezerConfirmationAlertTag:
        handleFreezerConfirmationAlertView(alert, index);
        break;
    default:
        break;
    }
}

void HVQBetaSettingsViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index)
{
    // One delegate method serves four sheets, so the tag set when a sheet is made must be one of
    // these cases.
    switch (sheet.tag()) {
    case PackageTypeActionSheetTag:
        handlePackageTypeActionSheet(sheet, index);
        break;
    case FreezerActionSheetTag:
        handleFreezerActionSheet(sheet, index);
        break;
    case LocalSectionActionSheetTag:
        handleLocalSectionActionSheet(sheet, index);
        break;
    case BrovikEnvironmentActionSheetTag:
        handleBrovikEnvironmentActionSheet(sheet, index);
        break;
    default:
        break;
    }
}

void HVQBetaSettingsViewController::handleCustomURLFromAlertView(
    ui::AlertView& alert, bool shouldClear, std::string_view URLKey)
{
    // There are three outcomes: "Clear" removes the URL, "OK" with text stores it, and "OK" with
    // an empty field keeps the old one. Emptying the field is therefore no way to clear the
    // setting.
    if (shouldClear) {
        defaults().remove(URLKey);
    } else if (auto* field = alert.textFieldAtIndex(0);
               alert.alertViewStyle() == ui::AlertViewStyle::PlainTextInput && field && !field->text.empty()) {
        defaults().set(URLKey, core::Value(field->text));
        // Asks for the new URL to be written out at once.
        defaults().synchronize();
    }
    tableView().reloadData();
    // Sent for both URL settings and after any of the outcomes, including the one that changed
    // nothing. It comes after the storing, so a section that reloads reads the new value.
    post(reloadCurrentSectionNotification);
}

void HVQBetaSettingsViewController::handleFreezerConfirmationAlertView(ui::AlertView& alert, long index)
{
    // Any answer but cancel goes on to remove the frozen sections for good, so a further button on
    // this alert would need its own check here.
    if (index == alert.cancelButtonIndex())
        return;
    if (auto* freezer = HVQSectionFreezer::sharedFreezer())
        freezer->destroyFrozenSections();
}

void HVQBetaSettingsViewController::handlePackageTypeActionSheet(ui::ActionSheet& sheet, long index)
{
    // A negative index names no button, so it is treated like a cancel and no title is looked up
    // for it.
    if (index == sheet.cancelButtonIndex() || index < 0)
        return;
    auto title = sheet.buttonTitleAtIndex(index);
    // The choice is read from the title and not from the index. "Lede" stores 0 and "Photo" stores
    // 1; another title returns before the reload and leaves the type as it was.
    if (title == "Lede")
        HVQPackageTesting::setTestablePackageType(0);
    else if (title == "Photo")
        HVQPackageTesting::setTestablePackageType(1);
    else
        return;
    tableView().reloadData();
}

void HVQBetaSettingsViewController::handleFreezerActionSheet(ui::ActionSheet& sheet, long index)
{
    auto* freezer = HVQSectionFreezer::sharedFreezer();
    if (!freezer || index == sheet.cancelButtonIndex() || index < 0)
        return;
    // The tapped title is the name the section was frozen under. If the freezer has nothing for
    // it, the live data stays untouched.
    auto section = freezer->sectionWithFrozenName(sheet.buttonTitleAtIndex(index));
    if (!section)
        return;
    auto manager = HVQDataManager::sharedDataManager();
    // The thawed section is put among the live ones first and then saved. The reload comes last,
    // since the freeze and mail rows take their titles from section data.
    manager->insertOrUpdateSection(section, false);
    manager->saveSection(section);
    tableView().reloadData();
}

void HVQBetaSettingsViewController::handleLocalSectionActionSheet(ui::ActionSheet& sheet, long index)
{
    // The file names come first and cancel last, so an index that passes this test belongs to a
    // file.
    if (index == sheet.cancelButtonIndex() || index < 0)
        return;
    if (auto loader = HVQLocalSectionLoader::sharedLoader())
        loader->loadLocalSectionWithName(sheet.buttonTitleAtIndex(index));
}

void HVQBetaSettingsViewController::handleBrovikEnvironmentActionSheet(ui::ActionSheet& sheet, long index)
{
    // Cancel has to be sorted out first, because the fallback below would otherwise turn its index
    // into a choice of production.
    if (index == sheet.cancelButtonIndex())
        return;
    // Button 1 gives 201. An index outside the list, such as -1, gives 200, so the array is never
    // read out of range.
    std::int64_t chosen = index >= 0 && index < static_cast<long>(brovikEnvironments.size())
        ? brovikEnvironments[static_cast<std::size_t>(index)]
        : 200;
    // Choosing the environment already in use changes nothing, so neither the setter nor the
    // reload runs.
    if (chosen == HVQRouter::brovikEnvironment())
        return;
    HVQNewsRouter::setBrovikEnvironment(chosen);
    tableView().reloadData();
}
