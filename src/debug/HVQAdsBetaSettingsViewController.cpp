/*
 * Builds a table of ad settings whose rows read their values when a cell is configured and write
 * them back as soon as they change. The sections are made of closures kept by the table, and those
 * that need the controller hold it weakly. Switches write straight to the defaults, the ad fetcher
 * or the router; the keyword goes through an alert that answers in clickedButtonAtIndex, and the
 * interstitial cell reports through valueDidChange.
 */
#include "debug/HVQAdsBetaSettingsViewController.h"

#include "ads/HVQAdFetcher.h"
#include "ads/HVQAdRequest.h"
#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/UserDefaultsBetaSettings.h"
#include "foundation/DeviceAdditions.h"

#include "platform/core/Make.h"
#include "platform/core/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"

#include <fmt/format.h>

HVQAdsBetaSettingsViewController::HVQAdsBetaSettingsViewController()
    : ui::StaticTableViewController(ui::TableViewStyle::Grouped)
{
}

// Works only once a shared_ptr owns the controller, so it must not be called from the constructor.
// The sections that need it are set up from viewDidLoad.
std::weak_ptr<HVQAdsBetaSettingsViewController> HVQAdsBetaSettingsViewController::weakSelf()
{
    return std::static_pointer_cast<HVQAdsBetaSettingsViewController>(shared_from_this());
}

void HVQAdsBetaSettingsViewController::viewDidLoad()
{
    ui::StaticTableViewController::viewDidLoad();
    setTitle("Ads");
    setupTableViewSections();
}

void HVQAdsBetaSettingsViewController::viewWillLayoutSubviews()
{
    // The rows start below the translucent navigation bar, as on the other debug screens.
    ui::StaticTableViewController::viewWillLayoutSubviews();
    auto insets = tableView().contentInset();
    // Acts only when the inset differs, because resetting the offset on each layout pass would
    // throw the user back to the top. With a guide length of 64, the first pass sets the inset to
    // 64 and the offset to -64, and the next one changes nothing.
    if (insets.top != topLayoutGuideLength()) {
        insets.top = topLayoutGuideLength();
        tableView().setContentInset(insets);
        tableView().setContentOffset({ 0, -insets.top });
    }
}

void HVQAdsBetaSettingsViewController::setupTableViewSections()
{
    // Makes a second call rebuild the table instead of adding the same sections again.
    removeAllSections();
    setupAdsSection();
    setupAdEnvironmentSection();
    setupFeedTogglesSection();
}

void HVQAdsBetaSettingsViewController::setupAdsSection()
{
    auto weak = weakSelf();
    addSection([weak](ui::StaticTableSection& section) {
        section.headerTitle = "Ads";
        auto& disable = section.addRow([weak](ui::StaticTableRow&, ui::TableViewCell& cell) {
            cell.textLabel()->setText("Disable Ads");
            cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            auto control = core::make<ui::Switch>();
            // Read when the cell is configured, not when the section is built, so a reload shows
            // the current setting.
            control->setOn(HVQDefaults::areAdsDisabled());
            control->addTarget(
                [weak](ui::Control& sender, ui::Event*) {
                    if (auto me = weak.lock())
                        me->adsDisabledSwitchValueChanged(static_cast<ui::Switch&>(sender));
                },
                ui::ControlEventValueChanged);
            cell.setAccessoryView(control);
        });
        disable.reuseIdentifier = switchCellIdentifier;
        auto& keyword = section.addRow(
            [](ui::StaticTableRow&, ui::TableViewCell& cell) {
                // A stored empty keyword and no keyword both show as None.
                auto stored = HVQAdRequest::debugKeyword();
                cell.textLabel()->setText(
                    fmt::format("Debug Keyword: {}", stored && !stored->empty() ? *stored : std::string("None")));
                cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
            },
            [weak](ui::StaticTableRow&) {
                if (auto me = weak.lock())
                    me->presentKeywordAlert();
            });
        // This row sets no accessory view, so it must not share an identifier with the switch
        // rows: a reused cell would bring its switch along.
        keyword.reuseIdentifier = standardCellIdentifier;
    });
}

void HVQAdsBetaSettingsViewController::setupAdEnvironmentSection()
{
    auto weak = weakSelf();
    addSection([weak](ui::StaticTableSection& section) {
        section.headerTitle = "Ad Environment";
        auto& staging = section.addRow([weak](ui::StaticTableRow&, ui::TableViewCell& cell) {
            cell.textLabel()->setText("Ad Staging");
            cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
            auto control = core::make<ui::Switch>();
            // Only environment 1 shows as on. The handler writes 1 for on and 0 for off.
            control->setOn(HVQNewsRouter::adFetcherEnvironment() == 1);
            control->addTarget(
                [weak](ui::Control& sender, ui::Event*) {
                    if (auto me = weak.lock())
                        me->adEnvironmentStagingSwitchValueChanged(static_cast<ui::Switch&>(sender));
                },
                ui::ControlEventValueChanged);
            cell.setAccessoryView(control);
        });
        staging.reuseIdentifier = switchCellIdentifier;
    });
}

// Fills a slider cell for one feed number. The switch shows whether an override exists for the
// key, and the slider can be moved only if one does, though it shows the current number in both
// cases.
void HVQAdsBetaSettingsViewController::configureNumberCell(HVQBetaSettingsFeedTogglesTableViewCell& cell,
    std::string const& title, std::string const& key, double maximum, bool withDelegate)
{
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell.setKey(key);
    cell.titleLabel().setText(title);
    cell.keyLabel().setText(key);
    // Set in both cases, because a reused cell could otherwise go on reporting to the delegate of
    // its earlier row.
    cell.setDelegate(withDelegate ? std::weak_ptr<HVQBetaSettingsFeedTogglesTableViewCellDelegate>(weakSelf())
                                  : std::weak_ptr<HVQBetaSettingsFeedTogglesTableViewCellDelegate>());
    bool overridden = feedToggleBetaOverrideExistsForKey(core::UserDefaults::standard(), key);
    cell.customizeSwitch()->setOn(overridden);
    cell.slider()->setEnabled(overridden);
    // The limits come before the value, since a slider fits a new value into the limits it has at
    // that moment.
    cell.slider()->setMinimumValue(0);
    cell.slider()->setMaximumValue(maximum);
    cell.setShouldRoundSliderValueToIntegers(true);
    auto number = HVQDefaults::feedConfigurableNumberForKey(key);
    // A number that is missing or cannot be read as a double shows as 0.
    cell.slider()->setValue(number ? number->asDouble().value_or(0) : 0.0);
    // Reads the value back from the slider, so the label agrees with any limit the slider applied.
    cell.sliderLabel()->setText(fmt::format("{:.0f}", cell.slider()->value()));
}

void HVQAdsBetaSettingsViewController::setupFeedTogglesSection()
{
    auto weak = weakSelf();
    addSection([weak](ui::StaticTableSection& section) {
        section.headerTitle = "Feed Toggles";
        // May capture by reference because it is called only while this builder runs. The row
        // closure made inside lives on with the table, so it takes copies of the title, key and
        // limits.
        auto numberRow = [&](std::string title, std::string key, double maximum, bool withDelegate) {
            auto& row = section.addRow(
                [weak, title, key, maximum, withDelegate](ui::StaticTableRow&, ui::TableViewCell& cell) {
                    auto me = weak.lock();
                    // Does nothing if the controller is gone or the cell is not of the kind that
                    // the cellFactory below makes.
                    if (auto* toggle = dynamic_cast<HVQBetaSettingsFeedTogglesTableViewCell*>(&cell); me && toggle)
                        me->configureNumberCell(*toggle, title, key, maximum, withDelegate);
                });
            row.reuseIdentifier = std::string(HVQFeedToggleNumberCell);
            row.rowHeight = 100;
            row.cellFactory = [](ui::TableViewCellStyle, std::string const& identifier) {
                return core::make<HVQBetaSettingsFeedTogglesTableViewCell>(identifier);
            };
        };
        // Goes without a delegate, as valueDidChange acts on the interstitial key alone.
        numberRow("Max Article Ads", maxAdsPerArticleKey, 12, false);
        if (isiPadUserInterface())
            numberRow("Max Interstitials per Session", maxInterstitialsKey, 10, true);
    });
}

void HVQAdsBetaSettingsViewController::adsDisabledSwitchValueChanged(ui::Switch& control)
{
    // Both places need the value: the row reads its state back from the defaults, while the shared
    // fetcher is told directly.
    HVQDefaults::setAdsDisabled(control.isOn());
    HVQAdFetcher::sharedFetcher().setDisabled(control.isOn());
}

void HVQAdsBetaSettingsViewController::adEnvironmentStagingSwitchValueChanged(ui::Switch& control)
{
    HVQNewsRouter::setAdFetcherEnvironment(control.isOn() ? 1 : 0);
}

void HVQAdsBetaSettingsViewController::presentKeywordAlert()
{
    auto alert = std::make_shared<ui::AlertView>("Set Custom Keyword", "Enter a custom keyword below.", weakSelf(),
        std::optional<std::string>("Cancel"), std::vector<std::string> { "OK" });
    // The style comes before the field is asked for, because it is what gives the alert a text
    // field. The field starts with the current keyword, so pressing OK without typing keeps it.
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    if (auto* field = alert->textFieldAtIndex(0))
        field->text = HVQAdRequest::debugKeyword().value_or("");
    alert->show();
}

void HVQAdsBetaSettingsViewController::clickedButtonAtIndex(ui::AlertView& alert, long index)
{
    // Cancel leaves before anything is written, so the old keyword stays.
    if (index == alert.cancelButtonIndex())
        return;
    if (alert.alertViewStyle() == ui::AlertViewStyle::PlainTextInput) {
        auto* field = alert.textFieldAtIndex(0);
        if (field && !field->text.empty())
            HVQAdRequest::setDebugKeyword(std::string_view(field->text));
        else
            HVQAdRequest::setDebugKeyword(std::nullopt);
    }
    // Configures the rows again, which is how the keyword row picks up its new text.
    tableView().reloadData();
}

void HVQAdsBetaSettingsViewController::valueDidChange(HVQBetaSettingsFeedTogglesTableViewCell& cell)
{
    if (cell.key() != maxInterstitialsKey)
        return;
    // Takes the number from the defaults, not from the slider. The fraction is cut and a negative
    // number becomes 0 before the cast to unsigned, which would otherwise wrap it to a huge limit:
    // 3.7 gives 3 and -2 gives 0. Without a number the fetcher keeps its limit.
    if (auto number = HVQDefaults::feedConfigurableNumberForKey(cell.key()); number && number->isNumber())
        HVQAdFetcher::setMaximumInterstitialsToShow(
            static_cast<unsigned>(std::max<std::int64_t>(0, static_cast<std::int64_t>(number->doubleValue()))));
}
