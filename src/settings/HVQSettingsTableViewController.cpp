/*
 * Builds the settings table and carries out its row actions. The table's section numbers shift
 * with the build and the international feed, so callbacks first turn a table section into a
 * logical one with logicalSection, then branch to a setup or action method for that section. Cells
 * pass through cellForTableView, which clears what an earlier row left behind, before they are
 * filled. Settings live in the user defaults and the auth controller rather than here, so a change
 * is stored first and the rows reloaded after it. Notifications for edition, environment and user
 * reach the screen through observers added in viewDidLoad.
 */
#include "settings/HVQSettingsTableViewController.h"
#include "settings/HVQTableInsets.h"

#include "accounts/HVQAuth.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSupportEmailController.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "config/HVQiOSNewsApp.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQShareActivities.h"
#include "network/HVQNetworkReachability.h"
#include "settings/HVQAboutViewController.h"
#include "settings/HVQFontSizeViewController.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/Date.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Locale.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/sdk/CallObserver.h"
#include "platform/text/Font.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Switch.h"

namespace {

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// Holds the one factory shared by all settings screens. As a local static it is built on first
// use, so it can be set early, whatever the order of static initialisation; it is empty until
// then.
std::function<std::shared_ptr<ui::ViewController>()>& betaSettingsFactory()
{
    static std::function<std::shared_ptr<ui::ViewController>()> factory;
    return factory;
}

// Replaces the first "%@" and leaves later ones alone. With "this %@ until" and "iPad" it joins
// "this ", "iPad" and " until", the + 2 stepping over the placeholder. A translation without a
// placeholder comes back unchanged.
std::string fill(std::string const& format, std::string const& value)
{
    auto at = format.find("%@");
    return at == std::string::npos ? format : format.substr(0, at) + value + format.substr(at + 2);
}

}

// The style argument is ignored in favour of Value1, so the cell has a detail label for the
// telephone number whatever style it is created with.
HVQiPadCallUsTableViewCell::HVQiPadCallUsTableViewCell(ui::TableViewCellStyle, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier))
{
}

// The same rule as above: Subtitle is used whatever style is passed.
HVQSettingsAccountTableViewCell::HVQSettingsAccountTableViewCell(ui::TableViewCellStyle, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Subtitle, std::move(reuseIdentifier))
{
}

HVQSettingsTableViewController::HVQSettingsTableViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
    setTitle(localized("Settings"));
}

HVQSettingsTableViewController::~HVQSettingsTableViewController() = default;

void HVQSettingsTableViewController::setBetaSettingsFactory(
    std::function<std::shared_ptr<ui::ViewController>()> factory)
{
    betaSettingsFactory() = std::move(factory);
}

// Needs the controller to be owned by a shared_ptr already, so it must not be called from the
// constructor. Long-lived callbacks use it to avoid keeping the screen alive.
std::weak_ptr<HVQSettingsTableViewController> HVQSettingsTableViewController::weakSelf()
{
    return std::static_pointer_cast<HVQSettingsTableViewController>(shared_from_this());
}

// Created on the first request and then kept, so both kinds of report go through the same
// controller.
std::shared_ptr<HVQSupportEmailController> const& HVQSettingsTableViewController::supportEmailController()
{
    if (!m_supportEmailController)
        m_supportEmailController = std::make_shared<HVQSupportEmailController>();
    return m_supportEmailController;
}

void HVQSettingsTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    m_authController = HVQAuth::authController();
    auto& table = tableView();
    // Registration must come before the first row is asked for, because cellForTableView dequeues
    // by index path without creating standard cells itself.
    table.registerCellClass<ui::TableViewCell>(standardReuseIdentifier);
    table.registerCellClass<HVQiPadCallUsTableViewCell>(HVQiPadCallUsTableViewCell::reuseIdentifier());
    table.registerCellClass<HVQSettingsAccountTableViewCell>(HVQSettingsAccountTableViewCell::reuseIdentifier());
    setTitle(localized("Settings"));
    // The observers and the Done button all capture this weak pointer; once the screen is gone
    // their callbacks do nothing.
    auto weak = weakSelf();
    auto& center = core::NotificationCenter::defaultCenter();
    m_editionObserver
        = center.addObserver(HVQEditionSelectedNotification, nullptr, [weak](core::Notification const& n) {
              if (auto self = weak.lock())
                  self->editionSelected(n);
          });
    m_environmentObserver = center.addObserver(
        HVQRouterBrovikEnvironmentDidChangeNotification, nullptr, [weak](core::Notification const&) {
            if (auto self = weak.lock())
                self->updateBrovikEnvironment();
        });
    // A log-out (or a log-in elsewhere) changes the account rows at once.
    m_userObserver
        = center.addObserver(HVQAuthCurrentUserDidChangeNotification, nullptr, [weak](core::Notification const&) {
              if (auto self = weak.lock())
                  self->reloadAccountInformation();
          });
    if (isiPhoneUserInterface())
        navigationItem().setRightBarButtonItem(
            std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](auto&) {
                if (auto self = weak.lock())
                    self->doneButtonTapped();
            }));
}

void HVQSettingsTableViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    tagScreen();
    // Reloads on each appearance, not just the first, so changes made while another screen was in
    // front show up on return.
    tableView().reloadData();
}

void HVQSettingsTableViewController::tagScreen()
{
    HVQAnalytics::logScreen(screenName(), core::Value(core::Dictionary()));
}

void HVQSettingsTableViewController::doneButtonTapped() { dismissViewController(true); }

bool HVQSettingsTableViewController::hasBetaSection() const { return !HVQConfiguration::isAppStore(); }

// Account stays first. Sections after it move down by one for the beta section and up by one when
// the Edition section is absent. A section with the value 3 lands on 3 + 1 - 0 = 4 with both
// present, and on 3 + 0 - 1 = 2 with neither.
long HVQSettingsTableViewController::sectionIndexForSection(long section) const
{
    if (section == Account)
        return 0;
    long b = hasBetaSection() ? 1 : 0;
    long e = HVQDefaults::internationalFeedIsEnabled() ? 0 : 1;
    return section + b - e;
}

// The inverse of sectionIndexForSection, with two special results: nullopt stands for the beta
// section, which has no logical value, and -1 for a table section that matches nothing. Callers
// test for nullopt first, and -1 then falls through to their default.
std::optional<long> HVQSettingsTableViewController::logicalSection(long tableSection) const
{
    if (hasBetaSection() && tableSection == 1)
        return std::nullopt;
    for (long logical = Account; logical <= About; ++logical) {
        // Edition has no place in the table while the feed is off, so it must not be matched by
        // its computed index.
        if (logical == Edition && !HVQDefaults::internationalFeedIsEnabled())
            continue;
        if (sectionIndexForSection(logical) == tableSection)
            return logical;
    }
    return -1;
}

long HVQSettingsTableViewController::numberOfSectionsInTableView(ui::TableView&)
{
    // Six sections are fixed and the beta and Edition sections add one each, giving 6 to 8. The
    // total has to agree with logicalSection, or the table would ask for sections that resolve to
    // -1 and have no rows.
    return 6 + (hasBetaSection() ? 1 : 0) + (HVQDefaults::internationalFeedIsEnabled() ? 1 : 0);
}

long HVQSettingsTableViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    auto logical = logicalSection(section);
    // The beta section's two rows are its settings screen and the update check.
    if (!logical)
        return 2;
    switch (*logical) {
    case Account:
    case Edition:
    case ReviewAndShare:
        // Account keeps two rows even when nobody is logged in; heightForRowAtIndexPath then folds
        // the second one away, so the row count doesn't depend on the login.
        return 2;
    case Display:
        // The second row is the pagination switch, offered on the iPad alone.
        return isiPadUserInterface() ? 2 : 1;
    case Refresh:
    case About:
        return 1;
    case Support:
        return 4;
    default:
        return 0;
    }
}

std::optional<std::string> HVQSettingsTableViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    auto logical = logicalSection(section);
    if (!logical)
        return std::nullopt;
    switch (*logical) {
    case Account:
        return localized("Account");
    case Edition:
        return localized("Edition");
    case Display:
        return localized("Display");
    case Refresh:
        return localized("Refresh");
    case Support:
        return localized("Support");
    // Review and share, About and unmatched sections go without a header.
    default:
        return std::nullopt;
    }
}

std::optional<std::string> HVQSettingsTableViewController::titleForFooterInSection(ui::TableView&, long section)
{
    auto logical = logicalSection(section);
    if (!logical)
        return std::nullopt;
    // This footer explains the pagination switch, so it appears just where that row does.
    if (*logical == Display && isiPadUserInterface())
        return footerTextForDisplaySettingsSection();
    if (*logical == Refresh)
        return footerTextForRefreshAutomaticallySection();
    if (*logical == About)
        return footerTextForAboutSection();
    return std::nullopt;
}

// Read from the stored setting on each call. The switch handler therefore reloads the whole
// section, or the old sentence would stay under the new setting.
std::string HVQSettingsTableViewController::footerTextForDisplaySettingsSection() const
{
    return localized(HVQDefaults::isPaginated() ? "View each article as a series of pages."
                                                : "View each article as one scrolling page.");
}

std::string HVQSettingsTableViewController::footerTextForRefreshAutomaticallySection() const
{
    return localized(core::UserDefaults::standard().boolForKey(HVQDefaultsUpdateAutomaticallyKey)
            ? "Updates the news automatically each time you open the app."
            : "Updates the news only when you manually refresh the app.");
}

std::string HVQSettingsTableViewController::footerTextForAboutSection() const
{
    core::DateFormatter formatter;
    // A fixed locale keeps the year in the same digits and calendar whatever the device's region;
    // the surrounding sentence is still translated.
    core::Locale locale("en_US");
    formatter.setLocale(locale);
    formatter.setDateFormat(core::DateFormatter::dateFormatFromTemplate("yyyy", locale));
    return fill(
        localized("© %@ The Hovaquin Company. All rights reserved."), formatter.stringFromDate(core::Date::now()));
}

std::optional<double> HVQSettingsTableViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    bool const loggedIn = m_authController && m_authController->isUserLoggedIn();
    // The 55 points give room to the account cell, which is used for this row under the same login
    // condition in cellForTableView. The two conditions must stay alike.
    if (indexPath.section == 0 && indexPath.row() == 0 && loggedIn)
        return 55;
    // The log-out row is blank while nobody is logged in: it takes no room.
    if (indexPath.section == 0 && indexPath.row() == 1 && !loggedIn)
        return 0;
    return 44;
}

// Picks the cell type for a row and returns it in a neutral state. The setup methods set just what
// differs from that state, so a property they change must also be reset here.
std::shared_ptr<ui::TableViewCell> HVQSettingsTableViewController::cellForTableView(
    ui::TableView& table, ui::IndexPath indexPath)
{
    std::shared_ptr<ui::TableViewCell> cell;
    auto logical = logicalSection(indexPath.section);
    if (indexPath.section == 0 && indexPath.row() == 0 && m_authController && m_authController->isUserLoggedIn()) {
        cell = table.dequeueReusableCell(HVQSettingsAccountTableViewCell::reuseIdentifier());
        // This dequeue goes without an index path and may return nothing, so a cell is made by
        // hand; the other two branches rely on the classes registered in viewDidLoad.
        if (!cell)
            cell = core::make<HVQSettingsAccountTableViewCell>(
                ui::TableViewCellStyle::Subtitle, HVQSettingsAccountTableViewCell::reuseIdentifier());
    } else if (logical && *logical == Support && indexPath.row() == 2 && (isiPad() || isPod())) {
        // On an iPad or iPod the "Call Us" row shows the number instead of dialling, and needs the
        // cell with a detail label.
        cell = table.dequeueReusableCell(HVQiPadCallUsTableViewCell::reuseIdentifier(), indexPath);
    } else {
        cell = table.dequeueReusableCell(standardReuseIdentifier, indexPath);
    }
    // Undoes what an earlier use of the cell may have left: the centred red text of "Log Out", a
    // switch as accessory view, a checkmark, or the disabled touches of "Call Us". Without this
    // such traces would turn up in other rows while scrolling.
    if (auto* label = cell->textLabel()) {
        label->setTextAlignment(text::TextAlignment::Natural);
        label->setTextColor(gfx::Color::black());
        label->setAdjustsFontSizeToFitWidth(false);
    }
    if (auto* detail = cell->detailTextLabel())
        detail->setText("");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Default);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell->setAccessoryView(nullptr);
    cell->setUserInteractionEnabled(true);
    return cell;
}

std::shared_ptr<ui::TableViewCell> HVQSettingsTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = cellForTableView(table, indexPath);
    cell->textLabel()->setFont(text::Font::systemFont(15));
    auto logical = logicalSection(indexPath.section);
    if (!logical) {
        setupBetaSettingsCell(*cell, indexPath);
        return cell;
    }
    switch (*logical) {
    case Account:
        setupAccountSectionCell(*cell, indexPath);
        break;
    case Edition:
        // Edition rows pass the shared pointer rather than a reference, because the setup method
        // keeps the cell for later.
        setupEditionSectionCell(cell, indexPath);
        break;
    case Display:
        setupDisplaySectionCell(*cell, indexPath);
        break;
    case Refresh:
        setupRefreshSectionCell(*cell, indexPath);
        break;
    case Support:
        setupSupportSectionCell(*cell, indexPath);
        break;
    case ReviewAndShare:
        setupReviewAndShareSectionCell(*cell, indexPath);
        break;
    case About:
        setupAboutSectionCell(*cell, indexPath);
        break;
    default:
        break;
    }
    return cell;
}

// Refresh and unmatched sections have no branch: the refresh row is worked by its switch. The
// highlight is cleared in all cases, including taps that lead nowhere.
void HVQSettingsTableViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto logical = logicalSection(indexPath.section);
    if (!logical)
        betaSettingsSectionActionForIndexPath(indexPath);
    else if (*logical == Account)
        accountSectionActionForIndexPath(indexPath);
    else if (*logical == Edition)
        editionSectionActionForIndexPath(indexPath);
    else if (*logical == Display)
        displaySectionActionForIndexPath(indexPath);
    else if (*logical == Support)
        supportSectionActionForIndexPath(indexPath);
    else if (*logical == ReviewAndShare)
        reviewAndShareSectionActionForIndexPath(indexPath);
    else if (*logical == About)
        aboutSectionActionForIndexPath(indexPath);
    table.deselectRowAtIndexPath(indexPath, true);
}

void HVQSettingsTableViewController::setupAccountSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    auto* label = cell.textLabel();
    label->setAdjustsFontSizeToFitWidth(true);
    // Lets a long address shrink from 15 points down to 13 before it is cut off.
    label->setMinimumScaleFactor(13.0 / 15.0);
    bool loggedIn = m_authController && m_authController->isUserLoggedIn();
    if (indexPath.row() == 0) {
        if (loggedIn) {
            label->setText(m_authController->email().value_or(""));
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        } else {
            label->setText(localized("Log In or Create Account"));
            label->setTextColor(hvqcolor::applicationTintColor());
        }
    } else {
        if (loggedIn) {
            label->setText(localized("Log Out"));
            label->setTextColor(hvqcolor::redDestructiveActionColor());
            label->setTextAlignment(text::TextAlignment::Center);
        } else {
            // The row exists but has no height while nobody is logged in, so it is emptied and
            // made unselectable.
            label->setText("");
            cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        }
    }
}

// Two combinations act: the first row while logged out opens the login, the second while logged in
// asks about logging out. The other two do nothing.
void HVQSettingsTableViewController::accountSectionActionForIndexPath(ui::IndexPath indexPath)
{
    bool loggedIn = m_authController && m_authController->isUserLoggedIn();
    if (indexPath.row() == 0 && !loggedIn) {
        auto weak = weakSelf();
        HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion([weak](long) {
            // The reload is queued on the main queue instead of run inside the dismiss callback,
            // and the weak pointer is checked again there, as the screen may have gone in between.
            core::OperationQueue::mainQueue()->addOperation([weak] {
                if (auto self = weak.lock())
                    self->tableView().reloadData();
            });
        });
    } else if (indexPath.row() == 1 && loggedIn) {
        logOutCellTapped();
        tableView().reloadData();
    }
}

// Asks for confirmation and changes nothing itself; the log-out happens in the handler of the
// destructive button. Cancel has no handler and just closes the alert.
void HVQSettingsTableViewController::logOutCellTapped()
{
    auto message
        = fill(localized("If you log out, your saved articles won’t be available on this %@ until you log back in."),
            ui::Device::current().localizedModel());
    // A plain alert is used on the iPad, where an action sheet would need a popover anchor.
    auto alert = core::make<ui::AlertController>(localized("Log Out"), message,
        isiPadUserInterface() ? ui::AlertControllerStyle::Alert : ui::AlertControllerStyle::ActionSheet);
    alert->addAction(std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel));
    auto weak = weakSelf();
    alert->addAction(std::make_shared<ui::AlertAction>(
        localized("Log Out"), ui::AlertActionStyle::Destructive, [weak](ui::AlertAction&) {
            if (auto self = weak.lock())
                self->logOutConfirmationButtonTapped();
        }));
    presentViewController(alert, true);
}

void HVQSettingsTableViewController::logOutConfirmationButtonTapped()
{
    HVQAuth::logoutCurrentUser();
    reloadAccountInformation();
}

// Called from the user-change observer and after a confirmed log-out. The block holds the
// controller strongly so that it outlives the wait in the queue.
void HVQSettingsTableViewController::reloadAccountInformation()
{
    auto self = std::static_pointer_cast<HVQSettingsTableViewController>(shared_from_this());
    core::OperationQueue::mainQueue()->addOperation([self] {
        // A reload makes sense only once there is a table; without a loaded view the rows will be
        // built fresh when it appears.
        if (self->isViewLoaded())
            self->tableView().reloadData();
    });
}

void HVQSettingsTableViewController::updateBrovikEnvironment()
{
    if (m_authController)
        m_authController->updateBrovikEnvironment();
}

void HVQSettingsTableViewController::setupBetaSettingsCell(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell.textLabel()->setText(localized(indexPath.row() == 0 ? "Beta Settings" : "Check for Updates"));
}

void HVQSettingsTableViewController::betaSettingsSectionActionForIndexPath(ui::IndexPath indexPath)
{
    auto* navigation = navigationController();
    if (indexPath.row() == 0) {
        // Three things must be there for the first row to open: a navigation controller, a
        // registered factory and a screen returned by it. If one is missing, the tap has no
        // effect.
        if (navigation && betaSettingsFactory())
            if (auto screen = betaSettingsFactory()())
                navigation->pushViewController(screen, true);
    } else {
        // The beta-distribution SDK's update check.
        sdk::notifyCall("hockey", "showUpdateView");
    }
}

void HVQSettingsTableViewController::setupEditionSectionCell(
    std::shared_ptr<ui::TableViewCell> const& cell, ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        cell->textLabel()->setText(localized("U.S. Edition"));
        cell->setAccessoryType(HVQDefaults::currentEditionIsUS() ? ui::TableViewCellAccessoryType::Checkmark
                                                                 : ui::TableViewCellAccessoryType::None);
        // Keeps the cell so that editionSelected can move the checkmark later without reloading
        // the section.
        m_usEditionCell = cell;
    } else {
        cell->textLabel()->setText(localized("International Edition"));
        cell->setAccessoryType(HVQDefaults::currentEditionIsInternational() ? ui::TableViewCellAccessoryType::Checkmark
                                                                            : ui::TableViewCellAccessoryType::None);
        m_internationalEditionCell = cell;
    }
}

void HVQSettingsTableViewController::editionSectionActionForIndexPath(ui::IndexPath indexPath)
{
    // Checked before anything is changed, so offline the edition, the checkmarks and the stored
    // setting stay as they were.
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(localized("No Internet Connection"), nullptr);
        return;
    }
    // Marks the tapped row at once. The other row loses its mark in editionSelected, when the
    // notification sent by toggleEdition arrives.
    if (auto cell = tableView().cellForRowAtIndexPath(indexPath))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    // The first row is edition 0, the U.S. one, and the second is edition 1; editionSelected uses
    // the same numbers.
    toggleEdition(indexPath.row() == 0 ? 0 : 1);
    HVQAnalytics::logEditionSelectedEventWithAction(indexPath.row() == 0 ? "US" : "International");
}

void HVQSettingsTableViewController::toggleEdition(std::uint64_t edition)
{
    // Choosing the current edition again stores nothing and sends no notification, so observers
    // aren't made to update for no change.
    if (edition == HVQDefaults::currentEdition())
        return;
    // Stored before the notification goes out, so that observers who read the current edition get
    // the new one.
    HVQDefaults::setCurrentEdition(edition);
    HVQDefaults::postEditionSelected(edition);
}

void HVQSettingsTableViewController::editionSelected(core::Notification const& notification)
{
    // A notification that carries no edition is ignored and the checkmarks stay put.
    auto edition = HVQDefaults::editionOfNotification(notification);
    if (!edition)
        return;
    auto self = std::static_pointer_cast<HVQSettingsTableViewController>(shared_from_this());
    auto n = *edition;
    // Cells are changed on the main queue, whichever thread posted the notification. Both are set
    // from the same number, so 0 marks the U.S. row and clears the other. A cell not yet built is
    // null and is skipped; it reads the defaults when it is set up.
    core::OperationQueue::mainQueue()->addOperation([self, n] {
        if (self->m_usEditionCell)
            self->m_usEditionCell->setAccessoryType(
                n == 0 ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
        if (self->m_internationalEditionCell)
            self->m_internationalEditionCell->setAccessoryType(
                n == 1 ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    });
}

void HVQSettingsTableViewController::setupDisplaySectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    if (indexPath.row() == 0) {
        cell.textLabel()->setText(localized("Text Size"));
        return;
    }
    cell.textLabel()->setText(localized("Article Pagination"));
    // A new switch is made each time the row is set up, because cellForTableView has removed the
    // previous accessory view.
    auto control = core::make<ui::Switch>();
    control->setOn(HVQDefaults::isPaginated());
    control->setAccessibilityLabel(localized("Article Pagination"));
    auto weak = weakSelf();
    control->addTarget(
        [weak](ui::Control& sender, ui::Event*) {
            // The cast holds because this handler is attached to a ui::Switch and nothing else.
            if (auto self = weak.lock())
                self->paginationSwitchValueChanged(static_cast<ui::Switch&>(sender));
        },
        ui::ControlEventValueChanged);
    cell.setAccessoryView(control);
    // Just the switch reacts in this row; displaySectionActionForIndexPath ignores taps on it as
    // well.
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void HVQSettingsTableViewController::displaySectionActionForIndexPath(ui::IndexPath indexPath)
{
    if (indexPath.row() != 0)
        return;
    if (auto* navigation = navigationController())
        navigation->pushViewController(core::make<HVQFontSizeViewController>(ui::TableViewStyle::Grouped), true);
}

void HVQSettingsTableViewController::paginationSwitchValueChanged(ui::Switch& control)
{
    // When the switch already agrees with the stored value there is nothing to save, and the
    // section isn't reloaded.
    if (control.isOn() == HVQDefaults::isPaginated())
        return;
    HVQDefaults::setIsPaginated(control.isOn());
    // Redraws the section for the sake of its footer, which describes the new setting. The index
    // is computed because Display moves with the optional sections.
    tableView().reloadSections({ sectionIndexForSection(Display) }, ui::TableViewRowAnimation::None);
}

void HVQSettingsTableViewController::setupRefreshSectionCell(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText(localized("Refresh Automatically"));
    auto control = core::make<ui::Switch>();
    // The switch shows the stored value, so the rebuild after a change brings it back in the
    // position the reader chose.
    control->setOn(core::UserDefaults::standard().boolForKey(HVQDefaultsUpdateAutomaticallyKey));
    auto weak = weakSelf();
    control->addTarget(
        [weak](ui::Control& sender, ui::Event*) {
            if (auto self = weak.lock())
                self->refreshAutomaticallySwitchValueChanged(static_cast<ui::Switch&>(sender));
        },
        ui::ControlEventValueChanged);
    cell.setAccessoryView(control);
    cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    cell.setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void HVQSettingsTableViewController::refreshAutomaticallySwitchValueChanged(ui::Switch& control)
{
    auto& defaults = core::UserDefaults::standard();
    if (control.isOn() == defaults.boolForKey(HVQDefaultsUpdateAutomaticallyKey))
        return;
    // Must precede the reload: the footer and the new switch both read this key again.
    defaults.set(HVQDefaultsUpdateAutomaticallyKey, core::Value(control.isOn()));
    tableView().reloadSections({ sectionIndexForSection(Refresh) }, ui::TableViewRowAnimation::None);
}

void HVQSettingsTableViewController::setupSupportSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    auto* label = cell.textLabel();
    switch (indexPath.row()) {
    case 0:
        label->setText(localized("Report a Bug"));
        label->setTextColor(hvqcolor::applicationTintColor());
        break;
    case 1:
        label->setText(localized("Report a News Error"));
        label->setTextColor(hvqcolor::applicationTintColor());
        break;
    case 2:
        label->setText(localized("Call Us"));
        // On a phone the row is tinted and can be tapped. Elsewhere it shows the number as detail
        // text and takes no touches, so supportSectionActionForIndexPath is not normally reached
        // for it.
        if (isPhone()) {
            label->setTextColor(hvqcolor::applicationTintColor());
        } else {
            if (auto* detail = cell.detailTextLabel())
                detail->setText(std::string(customerCareDisplayNumber));
            cell.setUserInteractionEnabled(false);
        }
        break;
    default:
        label->setText(localized("Frequently Asked Questions"));
        cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    }
}

void HVQSettingsTableViewController::supportSectionActionForIndexPath(ui::IndexPath indexPath)
{
    switch (indexPath.row()) {
    case 0:
        supportEmailController()->sendSupportEmailWithTitle(localized("Report a Bug"));
        break;
    case 1:
        supportEmailController()->sendEditorSupportEmailWithTitle(localized("Report a News Error"), std::string());
        break;
    case 2: {
        // Checks the device again and whether the system can open the telephone address, so no
        // prompt is shown that could not lead to a call.
        if (!isPhone() || !ui::Application::shared().canOpenURL(std::string(customerCareTelephoneURL)))
            return;
        auto alert = core::make<ui::AlertController>(
            localized(std::string(customerCareDisplayNumber)), "", ui::AlertControllerStyle::Alert);
        alert->addAction(std::make_shared<ui::AlertAction>(localized("Cancel"), ui::AlertActionStyle::Cancel));
        // The call starts from this button alone; the first tap on the row merely brings up the
        // number for confirmation.
        alert->addAction(std::make_shared<ui::AlertAction>(localized("Call"), ui::AlertActionStyle::Default,
            [](ui::AlertAction&) { ui::Application::shared().openURL(std::string(customerCareTelephoneURL)); }));
        presentViewController(alert, true);
        break;
    }
    default: {
        auto url = HVQRouter::faqURL();
        // Without an address for the questions page nothing is presented and the row is simply
        // deselected.
        if (url)
            HVQWebViewController::presentModalWebViewWithURL(
                url->absoluteString(), localized("Frequently Asked Questions"), *this);
        break;
    }
    }
}

void HVQSettingsTableViewController::setupReviewAndShareSectionCell(ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    cell.textLabel()->setText(localized(indexPath.row() == 0 ? "Review on the App Store" : "Share the Hovaquin App"));
    cell.textLabel()->setTextColor(hvqcolor::applicationTintColor());
}

void HVQSettingsTableViewController::reviewAndShareSectionActionForIndexPath(ui::IndexPath indexPath)
{
    if (indexPath.row() == 0) {
        // A missing store address makes the tap do nothing; the share row below does not depend on
        // it.
        if (auto url = HVQiOSNewsApp().itunesURL())
            ui::Application::shared().openURL(url->absoluteString());
        return;
    }
    shareHovaquinApp();
}

// Shares a title and, when there is one, the store link. The phone shows the sheet modally, while
// other devices show it in a popover pointing at the row that was tapped.
void HVQSettingsTableViewController::shareHovaquinApp()
{
    auto link = HVQiOSNewsApp().itunesURL();
    auto title = isiPhoneUserInterface() ? "Hovaquin for iPhone" : "Hovaquin for iPad";
    auto titleItem = std::make_shared<HVQTitleItemProvider>(std::string());
    titleItem->setTitle(title);
    // Each item is made in its place: no variant is moved, and none is
    // moved again when the vector grows.
    std::vector<ui::ActivityItem> items;
    // Room for the title and the link, the most that is ever added, so the vector doesn't grow.
    items.reserve(2);
    items.emplace_back(std::in_place_type<std::shared_ptr<ui::ActivityItemSource>>, titleItem);
    if (link)
        items.emplace_back(std::in_place_type<ui::ActivityURL>, ui::ActivityURL { link->absoluteString() });
    auto sheet = core::make<ui::ActivityViewController>(items);
    sheet->setExcludedActivityTypes({ std::string(ui::ActivityTypeAddToReadingList) });
    if (isiPhoneUserInterface()) {
        presentViewController(sheet, true);
        return;
    }
    // A second tap closes the earlier popover without animation before its pointer is replaced.
    if (m_sharePopover)
        m_sharePopover->dismissPopover(false);
    // Kept in a member, since a local pointer would end with this method while the popover is
    // still on screen.
    m_sharePopover = std::make_shared<ui::PopoverController>(sheet);
    // The share row is row 1 of its section, found again by computed index to serve as the anchor.
    // If the table has no cell for it at the moment, the popover is not presented.
    if (auto cell = tableView().cellForRowAtIndexPath({ sectionIndexForSection(ReviewAndShare), 1 })) {
        auto& content = cell->contentView();
        m_sharePopover->presentPopoverFromRect(content.frame(), content, ui::PopoverArrowDirectionLeft, true);
    }
}

void HVQSettingsTableViewController::setupAboutSectionCell(ui::TableViewCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText(localized("About"));
    cell.setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void HVQSettingsTableViewController::aboutSectionActionForIndexPath(ui::IndexPath)
{
    // Without a navigation controller there is nowhere to push the screen, and the tap has no
    // effect.
    if (auto* navigation = navigationController())
        navigation->pushViewController(core::make<HVQAboutViewController>(ui::TableViewStyle::Grouped), true);
}

void HVQSettingsTableViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // Runs after the base class on each layout pass, so the insets follow changes in the bar's
    // size.
    adjustTableInsetsForNavigationBar(*this);
}
