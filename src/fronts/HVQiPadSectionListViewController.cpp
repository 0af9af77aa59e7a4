/*
 * Keeps the reader's top sections, the other selectable sections and the blogs in three lists, and
 * shows them as an editable table. The lists are rebuilt from the shared data manager, blogs last
 * because their filter needs the other two. An edit changes a list, the section's own flags and
 * the store together, while the overall ranking is written when editing ends. Section updates that
 * arrive during editing are ignored, so the lists being arranged are not replaced. Two small views
 * at the end supply the header that shows or hides the blogs and the label for adding sections.
 */
#include "fronts/HVQiPadSectionListViewController.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQiPadSingleSectionFrontViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQBlogCategory.h"
#include "model/HVQSection.h"
#include "settings/HVQInstructionalTapView.h"
#include "settings/HVQSettingsTableViewController.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/text/Font.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

#include <algorithm>

namespace {

// The store's selectable sections of the current edition, and the reader's top ones among them.
constexpr int selectableSectionsMask = 4;
// Used both for the header's frame and for the height reported to the table, so the two cannot
// drift apart.
constexpr double blogsHeaderHeight = 30;
constexpr double hiddenBlogsBottomInset = 50;

// Compares addresses, not titles: an equal section held as a different object counts as absent.
// The filters below therefore rely on the data manager handing out the same object for the same
// section.
bool contains(HVQiPadSectionListViewController::Sections const& list, HVQSection const& section)
{
    return std::any_of(list.begin(), list.end(), [&](auto const& held) { return held.get() == &section; });
}

// Removes every entry for this object and does nothing if there is none.
void removeSection(HVQiPadSectionListViewController::Sections& list, HVQSection const& section)
{
    std::erase_if(list, [&](auto const& held) { return held.get() == &section; });
}

std::string upper(std::string const& text) { return core::uppercased(text); }

}

// --- Arrays

void HVQiPadSectionListViewController::setupSections()
{
    auto manager = HVQDataManager::sharedDataManager();
    auto sorted = manager->sectionsSortedByRankAscending(true);
    m_topSections = manager->maskedSectionsFromSections(sorted, HVQSectionFrontSectionMask);
    m_otherSections = manager->maskedSectionsFromSections(sorted, selectableSectionsMask);
    // A section that passes both masks is in both lists at this point. Removing the overlap gives
    // it one row: with A, B and C selectable and A and C on top, the other list shrinks to B. The
    // top list has to be filled first.
    std::erase_if(m_otherSections, [&](auto const& section) { return contains(m_topSections, *section); });
}

// Flattens the categories into one list, keeping their order and the order of blogs inside each.
// It relies on setupSections having run, because a blog already listed in another group is left
// out here.
void HVQiPadSectionListViewController::setupBlogs()
{
    // The loop appends, and toggleShowBlogs runs this again on each toggle, so without the clear
    // the blogs would pile up twice.
    m_blogs.clear();
    for (auto const& category : HVQDataManager::sharedDataManager()->allBlogsPlaceholdersSortedByRank()) {
        for (auto const& blog : category->blogs()) {
            if (!contains(m_topSections, *blog) && !contains(m_otherSections, *blog))
                m_blogs.push_back(blog);
        }
    }
}

void HVQiPadSectionListViewController::reloadTableViewDataSource()
{
    setupSections();
    setupBlogs();
    // Before the view is loaded just the lists are refreshed. viewWillAppear calls this again, and
    // the table is then reloaded as well.
    if (isViewLoaded())
        tableView().reloadData();
}

// The result points at the member itself, so changes through it change the list. Null stands for
// an unknown group, which callers have to test.
HVQiPadSectionListViewController::Sections* HVQiPadSectionListViewController::backingArrayForSectionType(long group)
{
    switch (group) {
    case TopSections:
        return &m_topSections;
    case OtherSections:
        return &m_otherSections;
    case Blogs:
        return &m_blogs;
    default:
        return nullptr;
    }
}

std::shared_ptr<HVQSection> HVQiPadSectionListViewController::objectAtIndexPath(ui::IndexPath indexPath) const
{
    // The lookup is non-const because editing changes the lists through it. Here the list is just
    // read, so casting const away alters nothing.
    auto* list = const_cast<HVQiPadSectionListViewController*>(this)->backingArrayForSectionType(indexPath.section);
    // Answers null for an unknown group and for a row outside the list: with three entries, rows 0
    // to 2 pass and 3 does not. The size is cast so that the comparison stays signed.
    if (!list || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(list->size()))
        return nullptr;
    return (*list)[static_cast<std::size_t>(indexPath.row())];
}

bool HVQiPadSectionListViewController::sectionExistsInDatasource(HVQSection const& section) const
{
    // Blogs count as present even while their group is collapsed, since m_blogs stays filled then.
    return contains(m_topSections, section) || contains(m_otherSections, section) || contains(m_blogs, section);
}

// --- The blogs group

std::string HVQiPadSectionListViewController::blogHeaderButtonTitle() const
{
    // Names what the next tap will do, not the present state.
    return m_showingBlogs ? "HIDE" : "SHOW ALL";
}

void HVQiPadSectionListViewController::toggleShowBlogs()
{
    // The flag has to flip before the group is reloaded, because the row count reads it: with
    // eight blogs, opening takes the group from 0 rows to 8.
    m_showingBlogs = !m_showingBlogs;
    setupBlogs();
    // The header belongs to this group, so reloading it also brings the button's new title.
    tableView().reloadSections({ Blogs }, ui::TableViewRowAnimation::Automatic);
    updateContentInsets();
}

void HVQiPadSectionListViewController::showHideBlogsButtonAction()
{
    toggleShowBlogs();
    // Row 0 exists just when the group is open and has a blog, so both are tested before scrolling
    // to it.
    if (m_showingBlogs && !m_blogs.empty())
        tableView().scrollToRowAtIndexPath(ui::IndexPath { Blogs, 0 }, ui::TableViewScrollPosition::Middle, true);
}

void HVQiPadSectionListViewController::updateContentInsets()
{
    auto insets = tableView().contentInset();
    // The condition covers both tests: open and filled gives 0, while collapsed or empty gives 50.
    // The other edges were read back above and keep their values.
    insets.bottom = m_showingBlogs && !m_blogs.empty() ? 0 : hiddenBlogsBottomInset;
    tableView().setContentInset(insets);
}

void HVQiPadSectionListViewController::configureBlogsForEditing(bool editing)
{
    // Toggles just on a difference. Blogs already open when editing starts stay open, and they are
    // still collapsed when it ends.
    if (editing != m_showingBlogs)
        toggleShowBlogs();
}

// --- Table

long HVQiPadSectionListViewController::numberOfRowsInSection(ui::TableView&, long group)
{
    switch (group) {
    case TopSections:
        return static_cast<long>(m_topSections.size());
    case OtherSections:
        return static_cast<long>(m_otherSections.size());
    case Blogs:
        // A collapsed group reports no rows although m_blogs may be full. Row changes sent to the
        // table must follow this count and not the list's size.
        return m_showingBlogs ? static_cast<long>(m_blogs.size()) : 0;
    default:
        return 0;
    }
}

std::optional<std::string> HVQiPadSectionListViewController::titleForHeaderInSection(ui::TableView&, long group)
{
    if (group == OtherSections)
        return "More Sections";
    if (group == Blogs)
        return "Blogs";
    // The top group has no title, and neither has an unknown group.
    return std::nullopt;
}

std::shared_ptr<ui::View> HVQiPadSectionListViewController::viewForHeaderInSection(ui::TableView& table, long group)
{
    // Just the blogs group needs a view of its own, for its button; the others answer null here.
    if (group != Blogs)
        return nullptr;
    auto header
        = core::make<HVQiPadSectionListHeaderView>(gfx::Rect { 0, 0, table.bounds().width(), blogsHeaderHeight });
    // The group is known to be Blogs here, so the title is present and the label reads BLOGS. The
    // fallback merely satisfies the optional.
    header->headerLabel()->setText(upper(titleForHeaderInSection(table, group).value_or("")));
    header->headerButton()->setTitle(blogHeaderButtonTitle(), ui::ControlStateNormal);
    // The button keeps this handler. A weak pointer lets the controller go away while a header
    // still exists, and a tap after that does nothing.
    std::weak_ptr<HVQiPadSectionListViewController> weak
        = std::static_pointer_cast<HVQiPadSectionListViewController>(shared_from_this());
    header->headerButton()->addTarget(
        [weak](ui::Control&, ui::Event*) {
            if (auto list = weak.lock())
                list->showHideBlogsButtonAction();
        },
        ui::ControlEventTouchUpInside);
    return header;
}

std::optional<double> HVQiPadSectionListViewController::heightForHeaderInSection(ui::TableView&, long group)
{
    if (group == Blogs)
        return blogsHeaderHeight;
    return std::nullopt;
}

std::optional<ui::IndexPath> HVQiPadSectionListViewController::willSelectRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // Answering nullopt refuses the tap. The flag is off between the will-disappear and
    // did-disappear notifications observed in viewDidLoad.
    if (!m_allowSelection)
        return std::nullopt;
    return indexPath;
}

void HVQiPadSectionListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    // Read before the base class runs, so the event logged below is about the tapped row even if
    // handling the tap changes the lists.
    auto section = objectAtIndexPath(indexPath);
    HVQSectionListViewController::didSelectRowAtIndexPath(table, indexPath);
    // The panel is toggled just when the window's root is a side panel controller; under another
    // root the tap still selects and logs.
    if (auto* window = ui::Window::keyWindow()) {
        if (auto* panel = dynamic_cast<sdk::SidePanelController*>(window->rootViewController().get()))
            panel->toggleLeftPanel();
    }
    HVQAnalytics::logSectionView(section, static_cast<long>(interfaceOrientationBasedOnTraitCollection()),
        HVQAnalyticsReferringData::referringDataWithReferringSource("Section List"));
}

void HVQiPadSectionListViewController::goToSection(std::shared_ptr<HVQSection> const& section, bool)
{
    if (!section)
        return;
    // With no row selected yet, the matching top row is marked so that the table agrees with the
    // section shown. An existing selection is left alone. A section from the other two groups is
    // not marked, yet the switch below still happens.
    if (isViewLoaded() && !tableView().indexPathForSelectedRow()) {
        // Shared pointers compare by address, so this finds the same object; a hit at index 2
        // marks row 2.
        auto found = std::find(m_topSections.begin(), m_topSections.end(), section);
        if (found != m_topSections.end()) {
            tableView().selectRowAtIndexPath(
                ui::IndexPath { TopSections, static_cast<long>(found - m_topSections.begin()) }, false,
                ui::TableViewScrollPosition::None);
        }
    }
    if (auto target = delegate())
        target->switchToSection(section);
}

void HVQiPadSectionListViewController::endEditingIfNecessary()
{
    if (isEditing())
        setEditing(false, true);
}

void HVQiPadSectionListViewController::fakeTapEditButton()
{
    auto* navigation = navigationController();
    // The hint is placed at a fixed point in the navigation bar's own coordinates. Without a
    // navigation controller there is no bar to hold it, and nothing is shown.
    if (navigation)
        HVQInstructionalTapView::showAtPoint(gfx::Point { 33, 22 }, &navigation->navigationBar());
}

// --- Editing

ui::TableViewCellEditingStyle HVQiPadSectionListViewController::editingStyleForRowAtIndexPath(
    ui::TableView&, ui::IndexPath indexPath)
{
    // Answering None outside editing mode means commitEditingStyle has nothing to do for such a
    // row.
    if (!isEditing())
        return ui::TableViewCellEditingStyle::None;
    // Delete takes a section off the top and Insert puts it there. Both move it between the lists;
    // the section itself is not destroyed.
    return indexPath.section == TopSections ? ui::TableViewCellEditingStyle::Delete
                                            : ui::TableViewCellEditingStyle::Insert;
}

void HVQiPadSectionListViewController::configureNavigationItemAnimated(bool animated)
{
    // Runs first so that the right-hand button set below has the last word.
    HVQSectionListViewController::configureNavigationItemAnimated(animated);
    if (isEditing()) {
        // Settings cannot be opened over a half-finished arrangement. The button comes back when
        // this runs again with editing off.
        navigationItem().setRightBarButtonItem(nullptr, animated);
        return;
    }
    // The controller owns the navigation item, which holds the button and its handler. Capturing
    // the controller strongly would close a ring that keeps it alive.
    std::weak_ptr<HVQiPadSectionListViewController> weak
        = std::static_pointer_cast<HVQiPadSectionListViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>("Settings", ui::BarButtonItemStyle::Plain,
            [weak](ui::BarButtonItem&) {
                if (auto list = weak.lock())
                    list->showSettings();
            }),
        animated);
}

void HVQiPadSectionListViewController::showSettings()
{
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    if (auto* navigation = navigationController())
        navigation->pushViewController(core::make<HVQSettingsTableViewController>(), true);
}

void HVQiPadSectionListViewController::setEditing(bool editing, bool animated)
{
    // The demo build refuses editing before anything changes.
    if (editing && HVQConfiguration::isAppleDemoConfiguration()) {
        // Returning after this call skips opening the blogs and writing ranks.
        HVQSectionListViewController::setEditing(editing, animated);
        return;
    }
    configureBlogsForEditing(editing);
    // isEditing() still gives the old mode because the base class is called last. The store is
    // therefore written on a real change from on to off, and switching off a list that was not
    // being edited writes nothing.
    if (!editing && isEditing()) {
        HVQDataManager::sharedDataManager()->updateAllSections();
        updateRanks();
    }
    HVQSectionListViewController::setEditing(editing, animated);
}

void HVQiPadSectionListViewController::endedEditingModeAnimated(bool)
{
    // The front answers by loading its sections again, which brings the new choice and order to
    // the screen.
    if (auto target = delegate())
        target->sectionListDidEndEditing();
}

void HVQiPadSectionListViewController::updateRanks()
{
    // Order in the joined list is what gets ranked: with three top and two other sections, the
    // first blog stands at index 5. It works on a copy, so the three lists stay as they are, and
    // collapsed blogs are included.
    Sections ranked = m_topSections;
    ranked.insert(ranked.end(), m_otherSections.begin(), m_otherSections.end());
    ranked.insert(ranked.end(), m_blogs.begin(), m_blogs.end());
    HVQDataManager::sharedDataManager()->rerankSectionsBasedOnUserRankedSectionArray(ranked);
}

void HVQiPadSectionListViewController::commitEditingStyle(
    ui::TableView& table, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath)
{
    // Holding the pointer here keeps the section alive while it is between two lists.
    auto section = objectAtIndexPath(indexPath);
    if (!section || style == ui::TableViewCellEditingStyle::None)
        return;
    auto manager = HVQDataManager::sharedDataManager();
    // The removal and the insertion form one batch. By endUpdates each group's row count has to
    // match its list as the table sees it, one fewer in the old group and one more in the new.
    table.beginUpdates();
    ui::IndexPath added;
    if (style == ui::TableViewCellEditingStyle::Delete) {
        section->setInTopSections(false);
        removeSection(m_topSections, *section);
        if (section->isBlog()) {
            // A blog taken off the top also stops being the reader's choice, whereas an ordinary
            // section stays selected and merely leaves the top group.
            section->setUserSelected(false);
            m_blogs.insert(m_blogs.begin(), section);
            added = ui::IndexPath { Blogs, 0 };
        } else {
            m_otherSections.insert(m_otherSections.begin(), section);
            added = ui::IndexPath { OtherSections, 0 };
        }
        manager->resetDefaultRankForSection(section);
    } else {
        // Taken out of its old list before it is appended, so no section ends up with two entries.
        if (auto* list = backingArrayForSectionType(indexPath.section))
            removeSection(*list, *section);
        m_topSections.push_back(section);
        // Worked out after the append: four top sections become five, and the new row is 4.
        added = ui::IndexPath { TopSections, static_cast<long>(m_topSections.size()) - 1 };
        section->setUserSelected(true);
        section->setInTopSections(true);
    }
    // Uses the path from before the batch, while the insertion below uses the position after it.
    table.deleteRowsAtIndexPaths({ indexPath }, ui::TableViewRowAnimation::Left);
    // A collapsed blogs group has 0 rows before and after, so announcing an inserted row would
    // contradict numberOfRowsInSection.
    if (added.section != Blogs || m_showingBlogs)
        table.insertRowsAtIndexPaths({ added }, ui::TableViewRowAnimation::Left);
    table.endUpdates();
    manager->updateUserSelectedSection(section);
}

ui::IndexPath HVQiPadSectionListViewController::targetIndexPathForMoveFromRowAtIndexPath(
    ui::TableView&, ui::IndexPath source, ui::IndexPath proposed)
{
    if (proposed.section == Blogs) {
        auto moved = objectAtIndexPath(source);
        // The blogs group takes nothing but blogs; another section snaps back to where it was
        // picked up.
        if (moved && !moved->isBlog())
            return source;
        return proposed;
    }
    // Top news stays first.
    if (proposed.section == TopSections && proposed.row() == 0 && !(proposed == source))
        return ui::IndexPath { TopSections, 1 };
    return proposed;
}

void HVQiPadSectionListViewController::moveRowAtIndexPath(
    ui::TableView& table, ui::IndexPath source, ui::IndexPath destination)
{
    // A row dropped where it started needs no change and no write to the store.
    if (source == destination)
        return;
    auto* from = backingArrayForSectionType(source.section);
    auto* to = backingArrayForSectionType(destination.section);
    // Looked up before the erase, which shifts the rows after it. A non-null result also proves
    // that source.row() is inside the list, so the erase is valid.
    auto section = objectAtIndexPath(source);
    if (!from || !to || !section)
        return;
    from->erase(from->begin() + source.row());
    // Within one group the list is one shorter after the erase. From four entries three remain, so
    // a drop on row 3 appends; a larger row is cut back to the end.
    auto row = std::min<long>(destination.row(), static_cast<long>(to->size()));
    to->insert(to->begin() + row, section);
    // Asks the list after the insertion, so the flag matches where the section really is,
    // whichever groups were involved.
    section->setInTopSections(contains(m_topSections, *section));
    auto manager = HVQDataManager::sharedDataManager();
    if (destination.section == Blogs) {
        section->setUserSelected(false);
    } else {
        section->setUserSelected(true);
        manager->saveSection(section);
    }
    manager->updateUserSelectedSection(section);
    // The editing control depends on the group, delete on top and insert elsewhere, so a row that
    // changed groups has to be built anew.
    if (source.section != destination.section)
        table.reloadData();
}

// --- Life

void HVQiPadSectionListViewController::sectionUpdated(core::Notification const& notification)
{
    auto section = notification.payloadAs<HVQSection>();
    std::weak_ptr<HVQiPadSectionListViewController> weak
        = std::static_pointer_cast<HVQiPadSectionListViewController>(shared_from_this());
    // The lists and the table belong to the main thread, so the work is queued there. The weak
    // pointer lets the controller be destroyed while the operation still waits.
    core::OperationQueue::mainQueue()->addOperation([weak, section] {
        auto list = weak.lock();
        // Tested when the operation runs, not when the notification came in, so editing that began
        // in between is respected too.
        if (!list || list->isEditing())
            return;
        // A listed section is the same object the rows already use, so the lists need no rebuild.
        // An unknown section, or a notification without one, rebuilds everything.
        if (!section || !list->sectionExistsInDatasource(*section))
            list->reloadTableViewDataSource();
    });
}

void HVQiPadSectionListViewController::viewDidLoad()
{
    HVQSectionListViewController::viewDidLoad();
    // White buttons on the panel's dark bar.
    if (auto* navigation = navigationController()) {
        navigation->navigationBar().setBarStyle(ui::BarStyle::Black);
        navigation->navigationBar().setTintColor(gfx::Color::whiteColor());
        navigation->navigationBar().setTitleColor(gfx::Color::whiteColor());
    }
    tableView().setBackgroundColor(hvqcolor::gray246Color());
    setTitle("Sections");
    m_allowSelection = true;
    std::weak_ptr<HVQiPadSectionListViewController> weak
        = std::static_pointer_cast<HVQiPadSectionListViewController>(shared_from_this());
    auto& center = core::NotificationCenter::defaultCenter();
    // A row tapped while a single-section front is popped is ignored.
    m_observers.push_back(
        center.addObserver(HVQViewControllerViewWillDisappearNotification, nullptr, [weak](core::Notification const&) {
            if (auto list = weak.lock())
                list->m_allowSelection = false;
        }));
    // Partner of the observer above. Without it, rows would stay dead after the first
    // disappearance, because viewDidLoad sets the flag to true just once.
    m_observers.push_back(
        center.addObserver(HVQViewControllerViewDidDisappearNotification, nullptr, [weak](core::Notification const&) {
            if (auto list = weak.lock())
                list->m_allowSelection = true;
        }));
}

void HVQiPadSectionListViewController::viewWillAppear(bool animated)
{
    reloadTableViewDataSource();
    HVQSectionListViewController::viewWillAppear(animated);
    // Depends on whether m_blogs is empty, so it comes after the lists have been rebuilt.
    updateContentInsets();
}

// --- The blogs header

void HVQiPadSectionListHeaderView::didInit()
{
    auto const bounds = this->bounds();
    // Leaves 15 points on either side: in a 320-point header the label is 290 wide. The flexible
    // width keeps those margins when the header is resized.
    m_headerLabel = core::make<ui::Label>(gfx::Rect { 15, 3, bounds.width() - 30, bounds.height() });
    m_headerLabel->setTextAlignment(text::TextAlignment::Left);
    m_headerLabel->setFont(text::Font::systemFont(14));
    m_headerLabel->setTextColor(hvqcolor::gray102Color());
    m_headerLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    addSubview(m_headerLabel);
    m_headerButton = core::make<ui::Button>(ui::ButtonType::Custom);
    // A starting title; viewForHeaderInSection replaces it to match whether the blogs are open.
    m_headerButton->setTitle("HIDE", ui::ControlStateNormal);
    m_headerButton->setTitleColor(tintColor(), ui::ControlStateNormal);
    m_headerButton->setTitleColor(tintColor().withAlpha(0.5), ui::ControlStateHighlighted);
    m_headerButton->titleLabel()->setFont(text::Font::systemFont(11));
    addSubview(m_headerButton);
}

void HVQiPadSectionListHeaderView::layoutSubviews()
{
    ui::View::layoutSubviews();
    // Has to come before the frame is read, since the button's place depends on the width of its
    // current title.
    m_headerButton->sizeToFit();
    auto const fitted = m_headerButton->frame().size;
    // Adds 20 points to the fitted width and leaves 10 at the right edge. At 320 wide with a
    // 40-point title, the button starts at 250, is 60 wide and ends at 310.
    m_headerButton->setFrame(gfx::Rect { bounds().width() - fitted.width - 30, 10, fitted.width + 20, fitted.height });
}

// --- "+ Add More Sections"

void HVQAddSectionsView::didInit()
{
    setBackgroundColor(hvqcolor::gray51Color());
    m_addSectionsLabel = core::make<ui::Label>(gfx::Rect { 0, 0, bounds().width(), labelHeight });
    m_addSectionsLabel->setFont(kickerFontOfSize(18));
    m_addSectionsLabel->setTextColor(hvqcolor::gray165Color());
    m_addSectionsLabel->setTextAlignment(text::TextAlignment::Center);
    // The label stretches sideways and stays at the top; extra height in the view goes below it.
    m_addSectionsLabel->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleBottomMargin);
    m_addSectionsLabel->setText(core::Bundle::main().localizedString("+ Add More Sections"));
    addSubview(m_addSectionsLabel);
}

void HVQAddSectionsView::setTapRecognizer(std::shared_ptr<ui::TapGestureRecognizer> recognizer)
{
    // The old recognizer is detached first; otherwise both would stay on the view and one tap
    // could be answered twice.
    if (m_tapRecognizer)
        removeGestureRecognizer(m_tapRecognizer.get());
    m_tapRecognizer = std::move(recognizer);
    // The argument was moved from, so the member is tested instead. Passing null simply leaves the
    // view without a tap.
    if (m_tapRecognizer)
        addGestureRecognizer(m_tapRecognizer);
}
