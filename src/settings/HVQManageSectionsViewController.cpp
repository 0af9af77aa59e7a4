/*
 * Shows two lists in one table, sections or blogs, switched by a segmented control in the title
 * bar. viewDidLoad builds the control and takes both lists from the data manager; from then on the
 * table callbacks ask showsBlogs which list applies, and sectionAtIndexPath turns a row into its
 * model object for both drawing and tapping. A tap changes the model, tells the manager and
 * redraws that row. The lists themselves are not fetched again while the screen lives, so rows
 * keep their places as checkmarks change.
 */
#include "settings/HVQManageSectionsViewController.h"

#include "data/HVQDataManager.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQBlogCategory.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableViewCell.h"

#include <unicode/unistr.h>

#include <algorithm>

namespace {

constexpr double phoneHeaderHeight = 50;

std::string localized(std::string const& text) { return core::Bundle::main().localizedString(text, ""); }

// Each word with a capital first letter and the rest small, as the
// platform's capitalized string does.
std::string capitalized(std::string const& text)
{
    // Case mapping needs whole characters, not UTF-8 bytes, or a first letter such as "é" would
    // stay small. The null iterator selects ICU's standard word breaks, so "WORLD news" becomes
    // "World News".
    auto unicode = icu::UnicodeString::fromUTF8(text);
    unicode.toTitle(nullptr);
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

}

HVQManageSectionsViewController::HVQManageSectionsViewController(ui::TableViewStyle style)
    : ui::TableViewController(style)
{
}

// Index 1 is the second title given to the control, "Blogs". Before viewDidLoad there is no
// control, and the answer is false.
bool HVQManageSectionsViewController::showsBlogs() const
{
    return m_segmentedControl && m_segmentedControl->selectedSegmentIndex() == 1;
}

void HVQManageSectionsViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    setTitle(localized("Add / Remove Sections"));
    tableView().setRowHeight(50);
    std::weak_ptr<HVQManageSectionsViewController> weakSelf
        = std::static_pointer_cast<HVQManageSectionsViewController>(shared_from_this());
    if (isiPhoneUserInterface()) {
        m_doneButton = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weakSelf](auto&) {
            if (auto self = weakSelf.lock())
                self->doneButtonTapped();
        });
        navigationItem().setRightBarButtonItem(m_doneButton);
        // The header callbacks read this height back from the table, so the row of blog titles on
        // the phone is sized here alone.
        tableView().setSectionHeaderHeight(phoneHeaderHeight);
    }
    m_segmentedControl
        = core::make<ui::SegmentedControl>(std::vector<std::string> { localized("Sections"), localized("Blogs") });
    if (isiPhoneUserInterface())
        m_segmentedControl->setFrame({ 0, 0, 160, m_segmentedControl->sizeThatFits({}).height });
    else
        m_segmentedControl->sizeToFit();
    // The first segment is chosen before the target is added, so the handler can't run while the
    // lists are still empty.
    m_segmentedControl->setSelectedSegmentIndex(0);
    m_segmentedControl->addTarget(
        [weakSelf](ui::Control&, ui::Event*) {
            if (auto self = weakSelf.lock())
                self->segmentedControlChanged();
        },
        ui::ControlEventValueChanged);
    navigationItem().setTitleView(m_segmentedControl);

    auto manager = HVQDataManager::sharedDataManager();
    m_blogCategories = manager->allBlogsPlaceholdersSortedByRank();
    // Null and empty categories go here, once; the table callbacks rely on it and use the
    // remaining pointers without a null check.
    std::erase_if(m_blogCategories, [](auto const& category) { return !category || category->blogs().empty(); });
    m_allSections = filteredSections();
}

void HVQManageSectionsViewController::viewWillDisappear(bool animated)
{
    ui::TableViewController::viewWillDisappear(animated);
    HVQDataManager::sharedDataManager()->updateAllSections();
}

void HVQManageSectionsViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // The rows start below the navigation bar, not under it.
    auto insets = tableView().contentInset();
    // Acts when the guide's length has changed, not on each layout pass, which would throw the
    // reader back to the top while scrolling. A guide of 64 gives an inset of 64 and an offset of
    // -64, putting the first row right below the bar.
    if (insets.top != topLayoutGuideLength()) {
        insets.top = topLayoutGuideLength();
        tableView().setContentInset(insets);
        tableView().setContentOffset({ 0, -insets.top });
    }
}

void HVQManageSectionsViewController::doneButtonTapped() { dismissViewController(true); }

void HVQManageSectionsViewController::segmentedControlChanged()
{
    // The reload must come first, so that the counts below belong to the newly chosen list. They
    // guard the scroll, because the blogs list can have no categories and the sections list no
    // rows.
    tableView().reloadData();
    if (tableView().numberOfSections() > 0 && tableView().numberOfRowsInSection(0) > 0)
        tableView().scrollToRowAtIndexPath(ui::IndexPath::forRow(0, 0), ui::TableViewScrollPosition::Top, true);
}

std::vector<std::shared_ptr<HVQSection>> HVQManageSectionsViewController::filteredSections() const
{
    auto manager = HVQDataManager::sharedDataManager();
    auto sections = manager->allSectionsPlaceholdersSortedByRank();
    // Null and hidden sections are removed before the manager masks the list, so its limit of 5 on
    // the iPad or 3 elsewhere is applied to what remains.
    std::erase_if(sections, [](auto const& section) { return !section || section->isHiddenInManagedList(); });
    return manager->maskedSectionsFromSections(sections, isiPadUserInterface() ? 5 : 3);
}

// Returns null for a row or blog category out of range, and callers must expect it. In the
// sections list the table section is ignored, because there is just one.
std::shared_ptr<HVQSection> HVQManageSectionsViewController::sectionAtIndexPath(ui::IndexPath indexPath) const
{
    if (showsBlogs()) {
        if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_blogCategories.size()))
            return nullptr;
        auto const& blogs = m_blogCategories[static_cast<std::size_t>(indexPath.section)]->blogs();
        return indexPath.row() >= 0 && indexPath.row() < static_cast<long>(blogs.size())
            ? blogs[static_cast<std::size_t>(indexPath.row())]
            : nullptr;
    }
    return indexPath.row() >= 0 && indexPath.row() < static_cast<long>(m_allSections.size())
        ? m_allSections[static_cast<std::size_t>(indexPath.row())]
        : nullptr;
}

long HVQManageSectionsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    return showsBlogs() ? static_cast<long>(m_blogCategories.size()) : 1;
}

long HVQManageSectionsViewController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (!showsBlogs())
        return static_cast<long>(m_allSections.size());
    if (section < 0 || section >= static_cast<long>(m_blogCategories.size()))
        return 0;
    return static_cast<long>(m_blogCategories[static_cast<std::size_t>(section)]->blogs().size());
}

std::shared_ptr<ui::TableViewCell> HVQManageSectionsViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, ui::IndexPath indexPath)
{
    auto cell = tableView.dequeueReusableCell(cellIdentifier);
    if (!cell) {
        cell = core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, cellIdentifier);
        cell->textLabel()->setFont(brasselMediumFontOfSize(18));
    }
    auto section = sectionAtIndexPath(indexPath);
    // Title and checkmark are set on every pass, as a reused cell still shows another row's; the
    // font is the same for all rows and is set once.
    cell->textLabel()->setText(section ? section->titleForCurrentEdition() : std::string());
    cell->setAccessoryType(section && section->userSelected() ? ui::TableViewCellAccessoryType::Checkmark
                                                              : ui::TableViewCellAccessoryType::None);
    return cell;
}

std::optional<std::string> HVQManageSectionsViewController::titleForHeaderInSection(ui::TableView&, long section)
{
    if (!showsBlogs() || section < 0 || section >= static_cast<long>(m_blogCategories.size()))
        return std::nullopt;
    return capitalized(m_blogCategories[static_cast<std::size_t>(section)]->categoryName());
}

std::optional<double> HVQManageSectionsViewController::heightForHeaderInSection(ui::TableView& tableView, long)
{
    // The sections list has no headers, so their height is 0. Blogs use the height set in
    // viewDidLoad on the phone, and elsewhere the choice is left to the table.
    if (!showsBlogs())
        return 0;
    if (isiPhoneUserInterface())
        return tableView.sectionHeaderHeight();
    return std::nullopt;
}

// Builds headers for blogs on the phone alone; in other cases null is returned. The name is shown
// here as stored, without the capitalizing that titleForHeaderInSection does.
std::shared_ptr<ui::View> HVQManageSectionsViewController::viewForHeaderInSection(
    ui::TableView& tableView, long section)
{
    if (!showsBlogs() || !isiPhoneUserInterface() || section < 0
        || section >= static_cast<long>(m_blogCategories.size()))
        return nullptr;
    double width = tableView.bounds().size.width;
    double height = tableView.sectionHeaderHeight();
    auto header = core::make<ui::View>(gfx::Rect { 0, 0, width, height });
    // The label keeps 15 points free on both sides, so a width of 320 leaves 290. The separator
    // below takes the last point of the height: at 50 it starts at 49.
    auto label = core::make<ui::Label>(gfx::Rect { 15, 0, width - 30, height });
    label->setText(m_blogCategories[static_cast<std::size_t>(section)]->categoryName());
    label->setFont(brasselMediumFontOfSize(16));
    header->addSubview(label);
    auto line = core::make<ui::View>(gfx::Rect { 0, height - 1, width, 1 });
    line->setBackgroundColor(tableView.separatorColor().value_or(gfx::Color::white(0.8)));
    header->addSubview(line);
    return header;
}

void HVQManageSectionsViewController::didSelectRowAtIndexPath(ui::TableView& tableView, ui::IndexPath indexPath)
{
    auto section = sectionAtIndexPath(indexPath);
    if (!section)
        return;
    // A section the reader adds takes its editorial place in the list.
    section->setUserRank(section->hvqRank());
    auto manager = HVQDataManager::sharedDataManager();
    // The same section can exist in the other edition. That twin gets its rank reset too, so the
    // two editions don't disagree about its place; its selected flag is not touched here.
    auto counterpart = section->isInternational() ? manager->USSectionCorrespondingToInternationalSection(section)
                                                  : manager->internationalSectionCorrespondingToUSSection(section);
    if (counterpart)
        counterpart->setUserRank(counterpart->hvqRank());
    // The flag flips before the manager is told and before the row is redrawn, since
    // cellForRowAtIndexPath reads it for the checkmark.
    section->setUserSelected(!section->userSelected());
    manager->updateUserSelectedSection(section, true);
    tableView.reloadRowsAtIndexPaths({ indexPath }, ui::TableViewRowAnimation::Fade);
}
