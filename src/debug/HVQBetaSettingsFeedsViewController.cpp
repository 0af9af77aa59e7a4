/*
 * Draws the table for choosing a feed source and turns a choice into stored routing settings
 * followed by a reload. A tap in the picker goes from the picker view to its cell, which keeps the
 * date and environment, and on to the screen, which stores them through HVQNewsRouter. Environment
 * rows and alert buttons reach the screen directly. An environment or a cleared choice reloads at
 * once, while a custom host or a snapshot first goes through a section list fetch whose failure
 * raises an alert. Rows are drawn from the stored settings, so a setting has to be stored before
 * the table reloads.
 */
#include "debug/HVQBetaSettingsFeedsViewController.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "data/HVQDataManager.h"
#include "foundation/BarButtonItemCustomization.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQTableViewCellSubtitleStyle.h"
#include "fronts/HVQiPadSectionFrontViewController.h"
#include "network/HVQCookieFactory.h"
#include "network/HVQNetworkClient.h"
#include "parsing/HVQSectionMetadataProvider.h"
#include "text/HVQDateFormatter.h"

#include "platform/core/DateFormatter.h"
#include "platform/core/Make.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Toolbar.h"

#include <fmt/format.h>

#include <array>

namespace {

// The position in the array below is the number stored when a row is tapped, so Development is 2.
// Entries can be appended, but reordering them would make numbers already stored point at other
// titles.
struct Environment {
    char const* title;
    char const* detail;
};

// By the stored value of the content service's environment.
constexpr std::array<Environment, 4> environments { {
    { "Production", "Data - Production :: Kestova Code - Production" },
    { "Staging", "Data - Production :: Kestova Code - Staging" },
    { "Development", "Data - Development :: Kestova Code - Staging" },
    { "Test Staging", "Data - Staging :: Kestova Code - Staging" },
} };

// The margin is the space at the left and right edges of the snapshot row; the spacing is the gap
// between label and field and also the gap above and below the field.
constexpr double standardMargin = 15;
constexpr double standardSpacing = 8;

core::UserDefaults& standard() { return core::UserDefaults::standard(); }

}

// --- The picker

HVQBetaSettingsDatePickerView::HVQBetaSettingsDatePickerView()
    : HVQBetaSettingsDatePickerView(gfx::Rect {})
{
}

HVQBetaSettingsDatePickerView::HVQBetaSettingsDatePickerView(
    gfx::Rect frame, std::weak_ptr<HVQBetaSettingsDatePickerDelegate> delegate)
    : ui::View(frame)
    , m_delegate(std::move(delegate))
{
}

// Kept out of the constructor because shared_from_this works only once a shared_ptr owns the view.
// It has to run before layout or the accessors, which dereference the three subviews made here.
void HVQBetaSettingsDatePickerView::didInit()
{
    setBackgroundColor(gfx::Color::whiteColor());
    // The view owns the toolbar and the toolbar's items hold these handlers, so a strong capture
    // would form a cycle and the view would never be freed. With the weak one, a tap after the
    // view has gone does nothing.
    std::weak_ptr<ui::View> weak = std::static_pointer_cast<ui::View>(shared_from_this());
    auto self = [weak] { return std::static_pointer_cast<HVQBetaSettingsDatePickerView>(weak.lock()); };

    m_toolbar = core::make<ui::Toolbar>();
    m_toolbar->setBarStyle(ui::BarStyle::Black);
    m_toolbar->setBarTintColor(hvqcolor::gray80Color());
    m_toolbar->setTintColor(gfx::Color::whiteColor());
    m_toolbar->setItems({
        customizedDoneButtonWithTitle("Clear",
            [self](ui::BarButtonItem&) {
                if (auto view = self())
                    view->clearButtonTapped();
            }),
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace),
        customizedDoneButton([self](ui::BarButtonItem&) {
            if (auto view = self())
                view->doneButtonTapped();
        }),
    });
    addSubview(m_toolbar);

    // The segment index is what the cell hands on as the snapshot environment: 0 for Production, 1
    // for Staging. Changing the order here changes the meaning of the stored value.
    m_environmentPicker = core::make<ui::SegmentedControl>(std::vector<std::string> { "Production", "Staging" });
    m_environmentPicker->setTintColor(hvqcolor::gray102Color());
    addSubview(m_environmentPicker);

    m_datePicker = core::make<ui::DatePicker>();
    m_datePicker->setDatePickerMode(ui::DatePickerMode::DateAndTime);
    addSubview(m_datePicker);
}

// Stacks toolbar, switcher and date picker from the top, the last taking what height remains. In a
// view 320 wide and 304 high with a switcher 30 high, the switcher sits at y 52 and is 304 wide,
// and the date picker starts at 90 with a height of 214. The max calls keep sizes from going
// negative while the view is still tiny or empty.
void HVQBetaSettingsDatePickerView::layoutSubviews()
{
    ui::View::layoutSubviews();
    auto b = bounds();
    m_toolbar->setFrame({ 0, 0, b.width(), ToolbarHeight });
    double switcherTop = ToolbarHeight + 8;
    double switcherHeight = m_environmentPicker->sizeThatFits({ b.width() - 16, 0 }).height;
    m_environmentPicker->setFrame({ 8, switcherTop, std::max(0.0, b.width() - 16), switcherHeight });
    double pickerTop = switcherTop + switcherHeight + 8;
    m_datePicker->setFrame({ 0, pickerTop, b.width(), std::max(0.0, b.height() - pickerTop) });
}

// The view stores nothing on Done; the delegate reads date and environment from the view it is
// handed. Without a living delegate the tap is dropped.
void HVQBetaSettingsDatePickerView::doneButtonTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->doneButtonTappedForDatePickerView(*this);
}

void HVQBetaSettingsDatePickerView::clearButtonTapped()
{
    if (auto delegate = m_delegate.lock())
        delegate->clearButtonTappedForDatePickerView(*this);
}

// --- The snapshot cell

HVQBetaSettingsFeedsSnapshotCell::HVQBetaSettingsFeedsSnapshotCell(ui::TableViewCellStyle, std::string reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Value1, std::move(reuseIdentifier))
{
}

// Builds the text field and the picker that stands in for its keyboard. The picker view must have
// its own subviews by the time this ends, since the last line reaches into its environment
// switcher.
void HVQBetaSettingsFeedsSnapshotCell::didInit()
{
    ui::TableViewCell::didInit();
    auto self = std::static_pointer_cast<HVQBetaSettingsFeedsSnapshotCell>(shared_from_this());
    // The cell owns the picker view, so it passes itself as a weak delegate; a strong one would
    // keep both alive for good.
    m_datePickerView = core::make<HVQBetaSettingsDatePickerView>(
        gfx::Rect { 0, 0, bounds().width(), PickerHeight }, std::weak_ptr<HVQBetaSettingsDatePickerDelegate>(self));
    m_datePickerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);

    m_snapshotDateTextField = core::make<ui::TextField>();
    m_snapshotDateTextField->setTextColor(hvqcolor::blueLinkColor());
    m_snapshotDateTextField->setPlaceholder("<select date>");
    // As the field's input view, the picker comes up in place of the keyboard when the field
    // starts editing, which is why the screen can follow it through the keyboard notifications.
    m_snapshotDateTextField->setInputView(m_datePickerView);
    contentView().addSubview(m_snapshotDateTextField);
    // Matches the initial m_snapshotEnvironment of 0, so switcher and stored value agree before
    // the cell is first configured.
    m_datePickerView->environmentPicker().setSelectedSegmentIndex(0);
}

// Puts the label at its natural width and gives the field the rest. With a content view 320 by 44
// and a label 80 by 20, the label lands at x 15, y 12, and the field starts at 15 + 80 + 8 = 103,
// is 202 wide and 28 high.
void HVQBetaSettingsFeedsSnapshotCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto b = contentView().bounds();
    auto* label = textLabel();
    double x = standardMargin;
    if (label) {
        auto size = label->sizeThatFits({ b.width(), b.height() });
        label->setFrame({ x, (b.height() - size.height) / 2, size.width, size.height });
        x += size.width + standardSpacing;
    }
    m_snapshotDateTextField->setFrame({ x, standardSpacing, std::max(0.0, b.width() - standardMargin - x),
        std::max(0.0, b.height() - 2 * standardSpacing) });
    // The cell style brings a detail label along, but the text field occupies that space and shows
    // the value instead.
    if (auto* detail = detailTextLabel())
        detail->setHidden(true);
}

void HVQBetaSettingsFeedsSnapshotCell::setSnapshotDate(std::optional<core::Date> date)
{
    // Two empty dates compare equal as well, so clearing twice does no work. The text is then not
    // refreshed here, which is why both tap handlers set the environment afterwards.
    if (date == m_snapshotDate)
        return;
    m_snapshotDate = date;
    updateSnapshotDateTextField();
}

// Refreshes the text without comparing first, because the environment is part of it. The number is
// kept as given, while the switcher has only two segments: 0 selects Production and anything else
// selects Staging.
void HVQBetaSettingsFeedsSnapshotCell::setSnapshotEnvironment(std::uint64_t environment)
{
    m_snapshotEnvironment = environment;
    m_datePickerView->environmentPicker().setSelectedSegmentIndex(environment == 0 ? 0 : 1);
    updateSnapshotDateTextField();
}

// The text is derived from the two stored members and never read back. Without a date the field is
// emptied, which brings back the placeholder, even if the environment is not 0.
void HVQBetaSettingsFeedsSnapshotCell::updateSnapshotDateTextField()
{
    if (!m_snapshotDate) {
        m_snapshotDateTextField->setText("");
        return;
    }
    m_snapshotDateTextField->setText(
        fmt::format("{} ({})", HVQStaticDateFormatter::shortDateTimeFormatter().stringFromDate(*m_snapshotDate),
            m_snapshotEnvironment != 0 ? "Staging" : "Production"));
}

// Copies the picker's state into the cell first, then closes the picker and informs the screen, so
// the delegate gets the new values and not the previous ones.
void HVQBetaSettingsFeedsSnapshotCell::doneButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView& view)
{
    setSnapshotDate(view.datePicker().date());
    // A switcher with nothing selected can report a negative index. Cast directly, -1 would become
    // a huge unsigned number and be taken for Staging; the max turns it into 0, Production.
    setSnapshotEnvironment(
        static_cast<std::uint64_t>(std::max<long>(0, view.environmentPicker().selectedSegmentIndex())));
    m_snapshotDateTextField->resignFirstResponder();
    tellDelegate();
}

// The date goes first, so the environment setter finds none and leaves the field blank while it
// moves the switcher back to Production. The date picker keeps the date it was showing.
void HVQBetaSettingsFeedsSnapshotCell::clearButtonTappedForDatePickerView(HVQBetaSettingsDatePickerView&)
{
    setSnapshotDate(std::nullopt);
    setSnapshotEnvironment(0);
    // Editing ends before the delegate is told, since on a clear the screen reloads its table
    // within that call.
    m_snapshotDateTextField->resignFirstResponder();
    tellDelegate();
}

// Called only from the two button handlers. The setters stay silent, so the screen can fill the
// cell from stored settings without starting a reload.
void HVQBetaSettingsFeedsSnapshotCell::tellDelegate()
{
    if (auto delegate = m_delegate.lock())
        delegate->snapshotValueChangedWithEnvironment(m_snapshotEnvironment, m_snapshotDate);
}

// --- The screen

HVQBetaSettingsFeedsViewController::HVQBetaSettingsFeedsViewController(ui::TableViewStyle style)
    : HVQDebugTableViewController(style)
{
}

// Defined here, where DateFormatter is a complete type; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
HVQBetaSettingsFeedsViewController::~HVQBetaSettingsFeedsViewController() = default;

// Gives the typed pointer from which callbacks take their weak reference. The screen must already
// be owned by a shared_ptr, or shared_from_this throws.
std::shared_ptr<HVQBetaSettingsFeedsViewController> HVQBetaSettingsFeedsViewController::handle()
{
    return std::dynamic_pointer_cast<HVQBetaSettingsFeedsViewController>(shared_from_this());
}

// Judged by whether a string is stored, not by its content: a missing value means no custom host,
// while an empty string would count as one. The dialog handler therefore refuses to store empty
// text.
bool HVQBetaSettingsFeedsViewController::isCustomHostEntered()
{
    return standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString() != nullptr;
}

// The formatter is made here because drawing the snapshot row and handling a picked date both
// dereference it. The two cell classes are registered under the same identifiers that
// cellForRowAtIndexPath asks for.
void HVQBetaSettingsFeedsViewController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    setTitle("Configure Feeds");
    m_snapshotFormatter = std::make_unique<core::DateFormatter>();
    m_snapshotFormatter->setDateFormat(std::string(HVQBetaSettingsFeedsSnapshotFormat));
    tableView().registerCellClass<HVQBetaSettingsFeedsSnapshotCell>(
        std::string(HVQBetaSettingsFeedsSnapshotCellIdentifier));
    tableView().registerCellClass<HVQTableViewCellSubtitleStyle>(
        std::string(HVQBetaSettingsFeedsDefaultCellIdentifier));
    // The snapshot picker comes up over the table: the rows make room for it.
    std::weak_ptr<HVQBetaSettingsFeedsViewController> weak = handle();
    // One loop serves both notifications: showing passes the final frame, hiding passes none. The
    // weak capture keeps the observers from holding the screen.
    for (auto name : { ui::KeyboardWillShowNotification, ui::KeyboardWillHideNotification })
        m_keyboardObservers.push_back(core::NotificationCenter::defaultCenter().addObserver(
            name, nullptr, [weak, name](core::Notification const& notification) {
                if (auto self = weak.lock())
                    self->keyboardChanged(name == ui::KeyboardWillShowNotification
                            ? ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::KeyboardFrameEndUserInfoKey)
                            : std::nullopt);
            }));
}

void HVQBetaSettingsFeedsViewController::keyboardChanged(std::optional<gfx::Rect> frame)
{
    auto& table = tableView();
    auto insets = table.contentInset();
    // Only the bottom edge is replaced. A frame 348 high gives an inset of 348; no frame sets it
    // to 0.
    insets.bottom = frame ? frame->height() : 0;
    table.setContentInset(insets);
    // The snapshot row is the last: the end of the table comes above the picker.
    if (frame)
        table.setContentOffset(table.maximumContentOffset(), false);
}

std::optional<std::string> HVQBetaSettingsFeedsViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    switch (section) {
    case SectionHost:
        return "Host";
    case SectionCustomHost:
        return "Custom Host";
    case SectionSnapshot:
        return "Snapshot";
    default:
        return std::nullopt;
    }
}

long HVQBetaSettingsFeedsViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    switch (section) {
    case SectionHost:
        // Taken from the table of environments, so an added entry gets its row without a change
        // here.
        return static_cast<long>(environments.size());
    case SectionCustomHost:
    case SectionSnapshot:
        return 1;
    default:
        return 0;
    }
}

std::shared_ptr<ui::TableViewCell> HVQBetaSettingsFeedsViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    // The snapshot row is the one with its own cell class, so it is settled first. If the dequeued
    // cell is of another class, the cast yields null and null is returned.
    if (indexPath.section == SectionSnapshot) {
        auto cell = std::dynamic_pointer_cast<HVQBetaSettingsFeedsSnapshotCell>(
            table.dequeueReusableCell(std::string(HVQBetaSettingsFeedsSnapshotCellIdentifier), indexPath));
        if (cell)
            configureSnapshotDateCell(*cell, indexPath);
        return cell;
    }
    auto cell = table.dequeueReusableCell(std::string(HVQBetaSettingsFeedsDefaultCellIdentifier), indexPath);
    if (!cell)
        return cell;
    // Host and custom host rows share one identifier, so a cell may come back with the other
    // kind's content. Both configure methods for that reason set the text and the accessory each
    // time, including the unchecked case.
    if (indexPath.section == SectionCustomHost)
        configureCustomHostCell(*cell, indexPath);
    else
        configureKestovaCell(*cell, indexPath);
    return cell;
}

// Checks the row only if its number is the stored environment and neither a custom host nor a
// snapshot takes precedence. With 1 stored and nothing else set, Staging is checked; once a custom
// host is entered, no environment row is. A row outside the table leaves the cell untouched.
void HVQBetaSettingsFeedsViewController::configureKestovaCell(ui::TableViewCell& cell, ui::IndexPath indexPath) const
{
    auto row = static_cast<std::size_t>(indexPath.row());
    if (row >= environments.size())
        return;
    cell.textLabel()->setText(environments[row].title);
    cell.detailTextLabel()->setText(environments[row].detail);
    cell.detailTextLabel()->setTextColor(hvqcolor::gray102Color());
    bool chosen = HVQNewsRouter::kestovaEnvironment() == row && !isCustomHostEntered()
        && !HVQNewsRouter::willLoadKestovaSnapshot();
    cell.setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
}

void HVQBetaSettingsFeedsViewController::configureCustomHostCell(ui::TableViewCell& cell, ui::IndexPath) const
{
    cell.textLabel()->setText("Custom Base URL");
    cell.detailTextLabel()->setTextColor(hvqcolor::gray102Color());
    if (auto const* url = standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString()) {
        cell.detailTextLabel()->setText(std::string(*url));
        cell.setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    } else {
        // Blank text and no accessory are set explicitly, because a reused cell could still carry
        // a detail line or a checkmark.
        cell.detailTextLabel()->setText("");
        cell.setAccessoryType(ui::TableViewCellAccessoryType::None);
    }
}

void HVQBetaSettingsFeedsViewController::configureSnapshotDateCell(
    HVQBetaSettingsFeedsSnapshotCell& cell, ui::IndexPath)
{
    cell.textLabel()->setText("Snapshot:");
    // The environment setter redraws the text each time, while the date setter redraws only on a
    // change. Either way the field ends up showing both stored values.
    cell.setSnapshotEnvironment(HVQNewsRouter::kestovaSnapshotEnvironment());
    // Stays empty when no path is stored, which blanks the field. A stored path is read with the
    // same pattern that wrote it.
    std::optional<core::Date> date;
    if (auto path = HVQNewsRouter::kestovaSnapshotPath())
        date = m_snapshotFormatter->dateFromString(*path);
    cell.setSnapshotDate(date);
    cell.setDelegate(std::dynamic_pointer_cast<HVQBetaSettingsFeedsSnapshotCellDelegate>(shared_from_this()));
}

void HVQBetaSettingsFeedsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    HVQDefaults::removeFeedBaseURL();
    table.deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == SectionCustomHost) {
        showEditableBaseURLDialog();
        return;
    }
    // In the Host section the row number is the value stored, so Development stores 2. It is
    // stored before the table reloads, as the checkmarks are read back from the router, and before
    // the feeds reload, as the base URL is derived from it.
    HVQNewsRouter::setKestovaEnvironment(static_cast<std::uint64_t>(indexPath.row()));
    table.reloadData();
    reloadFeeds();
}

void HVQBetaSettingsFeedsViewController::showEditableBaseURLDialog()
{
    auto alert = std::make_shared<ui::AlertView>("Set Editable Base URL", "http[s]://<host>[:<port>][/]",
        std::dynamic_pointer_cast<ui::AlertViewDelegate>(shared_from_this()), "OK",
        std::vector<std::string> { "Clear" });
    // The input style is set before the field is used: the prefill below dereferences field 0. A
    // host already stored is offered for editing.
    alert->setAlertViewStyle(ui::AlertViewStyle::PlainTextInput);
    if (auto const* url = standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString())
        alert->textFieldAtIndex(0)->text = std::string(*url);
    alert->show();
}

void HVQBetaSettingsFeedsViewController::clickedButtonAtIndex(ui::AlertView& alertView, long buttonIndex)
{
    // Index 0 is OK and index 1 is Clear, the sole entry in the list of other buttons. Adding or
    // reordering buttons means changing this test.
    handleCustomURLFromAlertView(alertView, buttonIndex == 1);
}

// Clear removes the stored host and reloads without a trial. OK stores non-empty text, switches
// the router to it and starts a trial fetch. OK on an empty field stores nothing and removes
// nothing.
void HVQBetaSettingsFeedsViewController::handleCustomURLFromAlertView(ui::AlertView& alertView, bool shouldClear)
{
    if (shouldClear) {
        standard().remove(HVQDefaultsFeedEditableBaseURLKey);
        HVQRouter::setCustomFeedURLWithType(CustomFeedNone);
        reloadFeeds();
    } else if (alertView.alertViewStyle() == ui::AlertViewStyle::PlainTextInput) {
        auto* field = alertView.textFieldAtIndex(0);
        if (field && !field->text.empty()) {
            standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(field->text));
            HVQRouter::setCustomFeedURLWithType(CustomFeedDevelopment);
            std::weak_ptr<HVQBetaSettingsFeedsViewController> weak = handle();
            reloadFeedAfterValidationWithErrorBlock([weak] {
                auto screen = weak.lock();
                if (!screen)
                    return;
                // The undo hangs on the alert's OK button, so the failed host stays stored while
                // the message is up. It takes the weak reference again so that the alert's action
                // does not hold the screen.
                screen->presentFailureAlert("Failed to Load Data from Custom Host", [weak] {
                    standard().remove(HVQDefaultsFeedEditableBaseURLKey);
                    HVQRouter::setCustomFeedURLWithType(CustomFeedNone);
                    if (auto again = weak.lock())
                        again->tableView().reloadData();
                });
            });
        }
    }
    // Reached after a clear, a store and an empty field alike, without waiting for the trial, so a
    // new host already shows with its checkmark while it is being checked.
    tableView().reloadData();
    core::NotificationCenter::defaultCenter().post(HVQReloadCurrentSectionNotification);
}

// The handler is called without a test for emptiness, and an empty std::function throws when
// called, so callers must pass a real one. OK is the only button, which makes it the one way to
// the undo.
void HVQBetaSettingsFeedsViewController::presentFailureAlert(std::string title, std::function<void()> handler)
{
    auto alert = core::make<ui::AlertController>(std::move(title), "", ui::AlertControllerStyle::Alert);
    alert->addAction(std::make_shared<ui::AlertAction>(
        "OK", ui::AlertActionStyle::Cancel, [handler = std::move(handler)](ui::AlertAction&) { handler(); }));
    presentViewController(alert, true);
}

// Tries the current routing settings by fetching the section list, so callers store their choice
// before calling. It returns at once; the outcome arrives later as either the error block or a
// full reload. An empty error block is allowed and makes a failure silent.
void HVQBetaSettingsFeedsViewController::reloadFeedAfterValidationWithErrorBlock(std::function<void()> errorBlock)
{
    auto provider = std::make_shared<HVQSectionMetadataProvider>(HVQNetworkClient::sharedClient(),
        std::make_shared<HVQSectionMetadataRequestItemSerializer>(),
        std::make_shared<HVQSectionMetadataContainerParser>());
    // The fetch does not keep the screen: a failure met after it has gone
    // presents nothing. The completion may come on any thread; both outcomes
    // go to the main queue.
    std::weak_ptr<HVQBetaSettingsFeedsViewController> weak = handle();
    provider->fetchLatestSectionMetadataWithCompletionBlock(
        [weak, errorBlock = std::move(errorBlock)](std::shared_ptr<HVQSectionMetadataResponse const> const& response) {
            // A missing response counts as a failure just like one carrying an error.
            if (!response || response->error()) {
                if (errorBlock)
                    core::OperationQueue::mainQueue()->addOperation(errorBlock);
                return;
            }
            // The choice worked and stays stored, so the feeds reload with or without the screen.
            core::OperationQueue::mainQueue()->addOperation([self = weak.lock()] {
                if (self)
                    self->reloadFeeds();
                else
                    reloadAllSections();
            });
        });
}

void HVQBetaSettingsFeedsViewController::reloadFeeds() { reloadAllSections(); }

// Static, so a successful trial can finish its reload after the screen has gone. Old state is
// dropped and running updates are cancelled before the new address is saved, and fresh updates
// start last.
void HVQBetaSettingsFeedsViewController::reloadAllSections()
{
    // The feed host may have changed: its access cookie and every section's hash are stale.
    HVQCookieFactory::clearCachedCookie();
    auto manager = HVQDataManager::sharedDataManager();
    manager->killSectionHashList();
    manager->cancelAllUpdates();
    // The address is worked out from the router at this moment, so callers must have stored the
    // new choice already.
    HVQDefaults::saveFeedBaseURL(HVQNewsRouter::feedsURLString());
    manager->updateAllSections();
}

// Turns the picked date into a path in the snapshot pattern, dropping the seconds: a choice of
// 9:30 in the morning ends in /0930. Environment and path are both stored before the base URL is
// saved, since that address is built from the router's settings.
void HVQBetaSettingsFeedsViewController::snapshotValueChangedWithEnvironment(
    std::uint64_t environment, std::optional<core::Date> date)
{
    std::optional<std::string> path;
    if (date)
        path = m_snapshotFormatter->stringFromDate(*date);
    HVQNewsRouter::setKestovaSnapshotEnvironment(environment);
    HVQNewsRouter::setKestovaSnapshotPath(path);
    HVQDefaults::saveFeedBaseURL(HVQNewsRouter::feedsURLString());
    if (path && !path->empty()) {
        std::weak_ptr<HVQBetaSettingsFeedsViewController> weak = handle();
        reloadFeedAfterValidationWithErrorBlock([weak] {
            auto screen = weak.lock();
            if (!screen)
                return;
            screen->presentFailureAlert("Failed to load snapshot", [weak] {
                // Only the path is taken back; the environment keeps the picked value. The redraw
                // then finds no path, so the snapshot field goes blank.
                HVQNewsRouter::setKestovaSnapshotPath(std::nullopt);
                if (auto again = weak.lock())
                    again->tableView().reloadData();
            });
        });
        return;
    }
    // Reached when the date was cleared or formatted to an empty string. Resetting the path makes
    // both cases the same, no snapshot at all, and there is nothing to try out, so the feeds
    // reload directly.
    HVQNewsRouter::setKestovaSnapshotPath(std::nullopt);
    reloadFeeds();
    tableView().reloadData();
}
