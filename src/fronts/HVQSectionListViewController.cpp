/*
 * Shows the user's sections as a table that can be opened, reordered and trimmed, and keeps it in
 * step with the data manager. Notifications lead to the main thread, where the rows in
 * m_userSections are either fetched again or patched in place before the table reloads. While the
 * table is being edited those refreshes are skipped, because moves and deletions then change
 * m_userSections directly and pass the result to the data manager. Ending an edit schedules a
 * delayed fetch and tells the delegate. Selecting a row hands its section to the delegate and
 * closes the popover, if there is one.
 */
#include "fronts/HVQSectionListViewController.h"

#include "accounts/HVQAuth.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQNamedImages.h"
#include "model/HVQSection.h"
#include "saved/HVQRecentlyViewedSection.h"
#include "saved/HVQSavedArticleManager.h"
#include "settings/HVQManageSectionsViewController.h"

#include "platform/core/Bundle.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// The store's selected sections of the current edition, the recently
// viewed one only while it holds articles.
constexpr int userSectionsMask = 1;
constexpr double rowHeight = 50;
constexpr double reloadDelayAfterEditing = 0.5;
constexpr std::string_view resetSectionOrderTitle = "Reset Section Order";

// The English text is itself the lookup key, so rewording a string here also changes which
// translation is found.
std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, ""); }

bool sameSection(std::shared_ptr<HVQSection> const& held, HVQSection const& section)
{
    // Compares with isEqual and not by pointer, since a notification may carry another instance of
    // a section the list already holds. A null row matches nothing.
    return held && held->isEqual(section);
}

// Finishing an edit, resetting and opening the manager all log the same event; the Method value is
// what tells them apart.
void logManagedSections(std::string const& method)
{
    HVQAnalytics::logEvent(std::string(HVQSectionListManagedSectionsEvent),
        core::Value::dictionary({ { "Method", core::Value(method) } }));
}

}

HVQSectionListViewController::HVQSectionListViewController()
    : HVQSectionListViewController(ui::TableViewStyle::Plain)
{
}

HVQSectionListViewController::HVQSectionListViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

std::weak_ptr<HVQSectionListViewController> HVQSectionListViewController::weakSelf()
{
    // Needs the controller to be owned by a shared_ptr already, so it cannot be called from a
    // constructor. Callbacks hold the weak pointer and do nothing once the list is gone.
    return std::static_pointer_cast<HVQSectionListViewController>(shared_from_this());
}

// --- Life

void HVQSectionListViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    auto weak = weakSelf();
    auto& center = core::NotificationCenter::defaultCenter();
    // The handler is a plain function pointer, so the lambdas passed in cannot capture anything.
    // The list reaches them as an argument after the weak pointer has been locked.
    auto observe = [&](std::string_view name,
                       void (*handler)(HVQSectionListViewController&, core::Notification const&)) {
        m_baseObservers.push_back(center.addObserver(name, nullptr, [weak, handler](core::Notification const& note) {
            // Some of these are posted on the poster's thread; the table is the main thread's.
            auto run = [weak, handler, note] {
                if (auto list = weak.lock())
                    handler(*list, note);
            };
            // On the main thread the handler runs before the post returns; from another thread it
            // is queued, with its own copy of the notification.
            if (core::RunLoop::isMainThread())
                run();
            else
                core::OperationQueue::mainQueue()->addOperation(run);
        }));
    };
    auto updated
        = [](HVQSectionListViewController& list, core::Notification const& note) { list.sectionUpdated(note); };
    auto reload
        = [](HVQSectionListViewController& list, core::Notification const&) { list.reloadTableViewDataSource(); };
    observe(HVQSectionUpdatedNotification, updated);
    // Updated and loaded sections share a handler that tries to replace a single row. The
    // notifications wired to reload can change which sections belong in the list, so they fetch it
    // anew.
    observe(HVQSectionLoadedNotification, updated);
    observe(HVQSectionsDidFinishLoadingNotification, reload);
    observe(HVQAuthCurrentUserDidChangeNotification, reload);
    observe(HVQSectionsDidFinishLatestFeedUpdateNotification,
        [](HVQSectionListViewController& list, core::Notification const&) { list.latestFeedsDidUpdate(); });
    observe(HVQEditionSelectedNotification, reload);
    observe(HVQReloadRecentlyViewedSectionNotification, reload);
    observe(HVQSavedArticleNewCountChagedNotification,
        [](HVQSectionListViewController& list, core::Notification const&) { list.reloadTableData(); });
    observe(HVQDataManagerSectionWasRemovedNotification, reload);

    // The cell class has to be registered before rows are requested, because cellForRowAtIndexPath
    // dequeues by this identifier.
    tableView().registerCellClass<ui::TableViewCell>(std::string(HVQSectionListCellIdentifier));
    m_badgeImageCache = std::make_unique<core::Cache>();
    reloadTableViewDataSource();
    tableView().setRowHeight(rowHeight);

    // The list owns the button and the button owns its action, so capturing a strong pointer here
    // would form a cycle and neither would be freed.
    m_defaultRightBarButtonItem
        = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Add, [weak](ui::BarButtonItem&) {
              if (auto list = weak.lock())
                  list->plusButtonTapped();
          });
    m_defaultRightBarButtonItem->setAccessibilityLabel(localized("Manage Sections"));
    m_defaultRightBarButtonItem->setAccessibilityHint(localized("Add or remove sections and blogs."));
    m_editingRightBarButtonItem
        = std::make_shared<ui::BarButtonItem>("Reset", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto list = weak.lock())
                  list->resetButtonTapped();
          });
    m_editingRightBarButtonItem->setAccessibilityHint(
        localized("Edit Section order or delete sections from Sections list"));
    // Comes after both right-hand buttons exist, since it installs one of them depending on the
    // editing state.
    configureNavigationItemAnimated(false);
}

void HVQSectionListViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // The rows start below the translucent bar, which lies over the table.
    auto* navigation = navigationController();
    double const top = navigation ? navigation->navigationBarMaxY() : 0;
    auto& table = tableView();
    auto inset = table.contentInset();
    // Layout passes repeat often. Leaving when the inset is already right avoids setting it again,
    // which could ask for yet another pass.
    if (inset.top == top)
        return;
    // Must be read before the inset changes. With an old inset of 0 and an offset of 0 the list is
    // at rest; if the bar ends at 64, the inset becomes 64 and the offset -64, so the first row
    // sits just under the bar. A list the user has scrolled keeps its offset.
    bool const atRest = table.contentOffset().y == -inset.top;
    inset.top = top;
    table.setContentInset(inset);
    auto indicators = table.scrollIndicatorInsets();
    indicators.top = top;
    table.setScrollIndicatorInsets(indicators);
    if (atRest)
        table.setContentOffset(gfx::Point { 0, -top });
}

void HVQSectionListViewController::viewDidAppear(bool animated)
{
    ui::TableViewController::viewDidAppear(animated);
    tagScreen();
}

void HVQSectionListViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    // Leaving while editing brings the rows up to date without leaving editing mode.
    if (isEditing())
        endedEditingModeAnimated(animated);
}

void HVQSectionListViewController::tagScreen() { HVQAnalytics::logScreen(screenName(), core::Value()); }

// --- Rows and reloading

HVQSectionListViewController::Sections HVQSectionListViewController::validSections() const
{
    // The order comes from the ranks, ascending, and the mask is applied to that sorted list.
    // updateUserRanks writes the ranks back after a move.
    auto manager = HVQDataManager::sharedDataManager();
    return manager->maskedSectionsFromSections(manager->sectionsSortedByRankAscending(true), userSectionsMask);
}

void HVQSectionListViewController::reloadTableViewDataSource()
{
    // A refresh during editing would replace the order the user is changing and shift rows under
    // the finger. Before the view is loaded there is no table to ask, but the rows are still
    // fetched so that they are ready.
    if (isViewLoaded() && tableView().isEditing())
        return;
    m_userSections = validSections();
    reloadDataPreservingSelection();
}

void HVQSectionListViewController::reloadDataPreservingSelection()
{
    if (!isViewLoaded())
        return;
    // Reloading clears the table's selection, so it is remembered first and then put back without
    // animation or scrolling.
    auto selected = tableView().indexPathForSelectedRow();
    tableView().reloadData();
    if (selected)
        tableView().selectRowAtIndexPath(selected, false, ui::TableViewScrollPosition::None);
}

// Redraws from the rows already held, without asking the data manager. That is enough when the
// saved-article count changes, since it affects a badge and not the list of sections.
void HVQSectionListViewController::reloadTableData()
{
    if (isViewLoaded())
        tableView().reloadData();
}

void HVQSectionListViewController::latestFeedsDidUpdate() { reloadTableViewDataSource(); }

void HVQSectionListViewController::sectionUpdated(core::Notification const& notification)
{
    auto weak = weakSelf();
    // The posters hand over sections they no longer change.
    auto section = std::const_pointer_cast<HVQSection>(notification.payloadAs<HVQSection>());
    // Queued even when already on the main thread, so the editing check below sees the state at
    // the time the work runs and not at the time of the post.
    core::OperationQueue::mainQueue()->addOperation([weak, section] {
        auto list = weak.lock();
        if (!list || (list->isViewLoaded() && list->tableView().isEditing()))
            return;
        // A section already listed is swapped for the new instance at the same position, which
        // avoids fetching the list. With no payload, or a section not in the rows, the code falls
        // through to a full fetch, as the section may have to be added.
        if (section) {
            auto& rows = list->m_userSections;
            auto found
                = std::find_if(rows.begin(), rows.end(), [&](auto const& held) { return sameSection(held, *section); });
            if (found != rows.end()) {
                *found = section;
                list->reloadDataPreservingSelection();
                return;
            }
        }
        list->reloadTableViewDataSource();
    });
}

std::optional<ui::IndexPath> HVQSectionListViewController::indexPathForSection(HVQSection const& section) const
{
    // Gives the first matching row if equal sections occur more than once, and an empty result if
    // there are none.
    auto found = std::find_if(
        m_userSections.begin(), m_userSections.end(), [&](auto const& held) { return sameSection(held, section); });
    if (found == m_userSections.end())
        return std::nullopt;
    return ui::IndexPath::forRow(static_cast<long>(found - m_userSections.begin()), 0);
}

std::shared_ptr<HVQSection> HVQSectionListViewController::objectAtIndexPath(ui::IndexPath indexPath) const
{
    // Out-of-range paths give null instead of reading past the vector. The selection, editing and
    // move methods rely on this and test the result.
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(m_userSections.size()))
        return nullptr;
    return m_userSections[static_cast<std::size_t>(indexPath.row())];
}

long HVQSectionListViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(m_userSections.size());
}

// --- Row appearance

std::shared_ptr<ui::TableViewCell> HVQSectionListViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(std::string(HVQSectionListCellIdentifier), indexPath);
    if (!cell)
        return cell;
    // Cells are reused, so every property that a previous row may have changed is set again here
    // before the section's own content goes in.
    cell->setBackgroundColor(table.backgroundColor());
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    cell->textLabel()->setFont(text::Font::systemFont(16));
    cell->textLabel()->setTextColor(gfx::Color::black());
    if (auto* detail = cell->detailTextLabel())
        detail->setText("");
    if (isEditing()) {
        // Brings back the control of a reused row.
        cell->setShowsReorderControl(false);
        cell->setShowsReorderControl(true);
    }
    if (auto section = objectAtIndexPath(indexPath))
        configureCell(*cell, *section);
    return cell;
}

std::shared_ptr<gfx::Image> HVQSectionListViewController::badgeImageForSection(HVQSection const& section)
{
    // The saved-articles badge carries a mark while new saves are counted, so it is read each time.
    if (!section.isSavedSection() && m_badgeImageCache) {
        if (auto cached = m_badgeImageCache->object<gfx::Image>(section.uniqueFeedName()))
            return cached;
    }
    auto image = HVQNamedImages::imageNamed(section.badgeImageName());
    // A missing image is not stored, so the next request for that section looks it up again.
    if (image && m_badgeImageCache)
        m_badgeImageCache->set(section.uniqueFeedName(), image);
    return image;
}

void HVQSectionListViewController::configureCell(ui::TableViewCell& cell, HVQSection const& section)
{
    auto* label = cell.textLabel();
    label->setText(section.titleForCurrentEdition());
    cell.setAccessibilityHint("Go to section");
    label->setAdjustsFontSizeToFitWidth(true);
    // With the 16-point font set in cellForRowAtIndexPath, a long title may shrink to 16 × 0.875 =
    // 14 points before it is cut off.
    label->setMinimumScaleFactor(0.875);
    cell.imageView()->setImage(badgeImageForSection(section));
}

void HVQSectionListViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath indexPath)
{
    // The highlight of the section on display is an iPad feature; on other devices rows keep the
    // table's background colour from cellForRowAtIndexPath.
    if (isiPadUserInterface())
        updateBackgroundColorForCell(cell, indexPath);
}

void HVQSectionListViewController::updateBackgroundColorForCell(ui::TableViewCell& cell, ui::IndexPath indexPath) const
{
    auto shown = delegate() ? delegate()->currentlyDisplayedSection() : nullptr;
    auto row = objectAtIndexPath(indexPath);
    // Without a delegate, a displayed section or a valid row, the row counts as not current and
    // turns white. White is set explicitly so that a reused cell loses an earlier highlight.
    bool const current = shown && row && shown->isEqual(*row);
    auto const color = current ? gfx::Color::rgba(0.961, 0.961, 0.961, 1) : gfx::Color::whiteColor();
    // The content view, accessory and label each paint their own background over the cell's, so
    // all get the same colour; otherwise patches of the old one would show through the highlight.
    cell.contentView().setBackgroundColor(color);
    if (auto const& accessory = cell.accessoryView())
        accessory->setBackgroundColor(color);
    cell.textLabel()->setBackgroundColor(color);
    cell.setBackgroundColor(color);
}

// --- Selection

void HVQSectionListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.cellForRowAtIndexPath(indexPath);
    if (auto section = objectAtIndexPath(indexPath)) {
        if (section->isSavedSection()) {
            // The count is cleared before the cell is configured again, so the badge picked up
            // there reflects that nothing is new. The cell may be null when the row is not on
            // screen, and then only the count changes.
            HVQSavedArticleManager::sharedManager().resetSavedArticleNewCount();
            if (cell)
                configureCell(*cell, *section);
        }
        goToSection(section, cell.get(), indexPath);
    }
    table.deselectRowAtIndexPath(indexPath, true);
}

void HVQSectionListViewController::goToSection(
    std::shared_ptr<HVQSection> const& section, ui::TableViewCell*, ui::IndexPath)
{
    // The delegate and the popover are both optional: without a popover the section still switches
    // and the list stays where it is.
    if (auto target = delegate())
        target->switchToSection(section);
    if (auto popover = sectionListPopoverController.lock())
        popover->dismissPopover(true);
}

// --- Navigation bar and editing

std::shared_ptr<ui::BarButtonItem> HVQSectionListViewController::editButtonItem()
{
    // Created once and then updated, so the item already in the navigation bar changes its title
    // and style in place. The action flips whatever state the list is in at the time of the tap.
    if (!m_editButtonItem) {
        auto weak = weakSelf();
        m_editButtonItem
            = std::make_shared<ui::BarButtonItem>("Edit", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
                  if (auto list = weak.lock())
                      list->setEditing(!list->isEditing(), true);
              });
    }
    m_editButtonItem->setTitle(isEditing() ? "Done" : "Edit");
    m_editButtonItem->setStyle(isEditing() ? ui::BarButtonItemStyle::Done : ui::BarButtonItemStyle::Plain);
    return m_editButtonItem;
}

void HVQSectionListViewController::configureNavigationItemAnimated(bool animated)
{
    setTitle(localized("Sections"));
    // Called in both modes, although the result is used in just one: the call itself turns the
    // button already in the bar from Edit into Done.
    auto edit = editButtonItem();
    if (isEditing()) {
        navigationItem().setRightBarButtonItem(m_editingRightBarButtonItem, animated);
        return;
    }
    navigationItem().setRightBarButtonItem(m_defaultRightBarButtonItem, animated);
    navigationItem().setLeftBarButtonItem(edit, animated);
}

void HVQSectionListViewController::setEditing(bool editing, bool animated)
{
    // Demo devices refuse to enter editing but may still leave it, since the check applies only
    // when editing is being switched on.
    if (editing && HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    // Has to be worked out before the base class call, which changes what isEditing returns.
    // Switching editing off when it was already off therefore triggers neither the reload nor the
    // log entry.
    bool const ending = isEditing() && !editing;
    ui::TableViewController::setEditing(editing, animated);
    // Follows the base class call because the bar buttons are chosen from the new editing state.
    configureNavigationItemAnimated(animated);
    if (ending) {
        endedEditingModeAnimated(animated);
        logManagedSections("Finished Reordering");
    }
}

void HVQSectionListViewController::endedEditingModeAnimated(bool)
{
    auto self = std::static_pointer_cast<HVQSectionListViewController>(shared_from_this());
    // The wait leaves time for the table's own editing animation before its rows are replaced. The
    // strong pointer keeps the list alive until the block has run, and if the table is being
    // edited at that moment the reload does nothing.
    core::DispatchQueue::main().after(reloadDelayAfterEditing, [self] { self->reloadTableViewDataSource(); });
    // The delegate hears about the end of editing at once, ahead of the delayed reload, so it
    // should not expect the rows to have been fetched again yet.
    if (auto target = delegate())
        target->sectionListDidEndEditing();
}

bool HVQSectionListViewController::canEditOrMoveRowAtIndexPath(ui::IndexPath indexPath) const
{
    if (HVQConfiguration::isAppleDemoConfiguration())
        return false;
    auto section = objectAtIndexPath(indexPath);
    // Top news keeps its place and cannot be removed. A path without a section is refused as well.
    return section && !section->isTopNews();
}

bool HVQSectionListViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    return canEditOrMoveRowAtIndexPath(indexPath);
}

bool HVQSectionListViewController::canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    return canEditOrMoveRowAtIndexPath(indexPath);
}

ui::TableViewCellEditingStyle HVQSectionListViewController::editingStyleForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    auto section = objectAtIndexPath(indexPath);
    auto saved = HVQDataManager::sharedDataManager()->sectionByFeedName(HVQSavedSectionFeedName);
    // The saved section can be moved but not deleted. If the data manager has no saved section to
    // compare with, the row gets the Delete style like the rest.
    if (section && saved && section->isEqual(*saved))
        return ui::TableViewCellEditingStyle::None;
    return ui::TableViewCellEditingStyle::Delete;
}

bool HVQSectionListViewController::shouldIndentWhileEditingRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    // Indentation makes room for the delete control, so a row that can only be moved, such as the
    // saved section, stays flush.
    return canEditOrMoveRowAtIndexPath(indexPath)
        && editingStyleForRowAtIndexPath(table, indexPath) == ui::TableViewCellEditingStyle::Delete;
}

ui::IndexPath HVQSectionListViewController::targetIndexPathForMoveFromRowAtIndexPath(
    ui::TableView&, ui::IndexPath, ui::IndexPath proposed)
{
    auto section = objectAtIndexPath(proposed);
    // Keeps a dragged row from taking the place of top news: with top news in row 0, a drop
    // proposed for row 0 lands in row 1.
    if (section && section->isTopNews())
        return ui::IndexPath::forRow(proposed.row() + 1, 0);
    return proposed;
}

void HVQSectionListViewController::moveRowAtIndexPath(ui::TableView&, ui::IndexPath source, ui::IndexPath destination)
{
    if (source == destination)
        return;
    if (auto section = objectAtIndexPath(source)) {
        m_userSections.erase(m_userSections.begin() + source.row());
        // The destination counts positions after the row has been taken out, so the erase comes
        // first and the limit is the shortened size. Moving row 1 of A, B, C, D to row 3 leaves A,
        // C, D, and inserting at 3 gives A, C, D, B.
        auto row = std::clamp<long>(destination.row(), 0, static_cast<long>(m_userSections.size()));
        m_userSections.insert(m_userSections.begin() + row, section);
    }
    updateUserRanks();
}

void HVQSectionListViewController::updateUserRanks()
{
    // The whole array is handed over and its order is the new ranking, so m_userSections must be
    // complete and already rearranged when this is called.
    HVQDataManager::sharedDataManager()->rerankSectionsBasedOnUserRankedSectionArray(m_userSections);
}

void HVQSectionListViewController::commitEditingStyle(
    ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    if (style != ui::TableViewCellEditingStyle::Delete)
        return;
    auto section = objectAtIndexPath(indexPath);
    std::vector<ui::IndexPath> indexPaths { indexPath };
    Sections removed;
    if (section) {
        // The flag is cleared before the data manager is told, so that it receives the section in
        // its new, unselected state.
        section->setUserSelected(false);
        HVQDataManager::sharedDataManager()->updateUserSelectedSection(section);
        removed.push_back(section);
        // Every row of an equal section goes with it.
        for (auto const& element : m_userSections) {
            if (!element->isEqual(*section))
                continue;
            auto at = std::find(m_userSections.begin(), m_userSections.end(), element) - m_userSections.begin();
            auto path = ui::IndexPath::forRow(static_cast<long>(at), indexPath.section);
            // The tapped row is already in both lists, and this check keeps it from being added
            // twice.
            if (std::find(indexPaths.begin(), indexPaths.end(), path) == indexPaths.end()) {
                indexPaths.push_back(path);
                removed.push_back(element);
            }
        }
    }
    // Both lists grow in step when a section was found: equal sections in rows 2 and 5 give two
    // paths and two removed entries. If the path had no section the sizes are 1 and 0, and the row
    // is merely redrawn.
    if (indexPaths.size() == removed.size()) {
        // The rows must leave m_userSections before the table is told, because the table asks for
        // the row count during the deletion and it has to match the number of rows removed.
        std::erase_if(m_userSections, [&](auto const& element) {
            return std::any_of(
                removed.begin(), removed.end(), [&](auto const& gone) { return element->isEqual(*gone); });
        });
        table.deleteRowsAtIndexPaths(indexPaths, ui::TableViewRowAnimation::Left);
    } else {
        table.reloadRowsAtIndexPaths(indexPaths, ui::TableViewRowAnimation::Automatic);
    }
}

// --- Reset and managing sections

void HVQSectionListViewController::resetButtonTapped()
{
    // Kept in a member so the sheet stays alive while it is open. The list is passed as a weak
    // pointer, so the sheet does not keep the list alive in turn.
    m_resetActionSheet
        = std::make_shared<ui::ActionSheet>("", weakSelf(), std::string("Cancel"), std::string(resetSectionOrderTitle));
    m_resetActionSheet->showInView(*view());
}

void HVQSectionListViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, long index)
{
    if (&sheet == m_resetActionSheet.get())
        m_resetActionSheet.reset();
    // Only the destructive button resets the order. The second test covers a sheet without such a
    // button: if its index is -1, a click reported as -1 would otherwise count as a match.
    if (index != sheet.destructiveButtonIndex() || sheet.destructiveButtonIndex() < 0)
        return;
    HVQDataManager::sharedDataManager()->resetSectionDefaultRanks();
    logManagedSections("Reset");
}

void HVQSectionListViewController::plusButtonTapped()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    // On the phone the manager is presented over the whole window from its root controller.
    // Elsewhere it is pushed onto the list's own navigation stack.
    if (isiPhoneUserInterface()) {
        auto* window = view()->window();
        auto root = window ? window->rootViewController() : nullptr;
        if (!root)
            return;
        auto manage = core::make<HVQManageSectionsViewController>();
        root->presentViewController(core::make<ui::NavigationController>(manage), true);
    } else {
        auto* navigation = navigationController();
        if (!navigation)
            return;
        auto manage = core::make<HVQManageSectionsViewController>(ui::TableViewStyle::Grouped);
        // Taking over the list's preferred size keeps a container that follows that size from
        // resizing when the manager is pushed.
        manage->setPreferredContentSize(preferredContentSize());
        navigation->pushViewController(manage, true);
    }
    // Reached only after the manager has been shown; the demo alert and the early returns for a
    // missing window root or navigation controller log nothing.
    logManagedSections("Add/Remove");
}
