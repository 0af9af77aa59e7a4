#include "fronts/HVQSectionListViewController.h"

#include "fronts/HVQFrontNeighbours.h"

#include "config/HVQConfiguration.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQSection.h"
#include "saved/HVQSavedArticleManager.h"

#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

HVQSectionListViewController::HVQSectionListViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
}

void HVQSectionListViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    tableView().registerCellClass<ui::TableViewCell>(std::string(HVQSectionListCellIdentifier));
    configureNavigationItemAnimated(false);
    std::weak_ptr<HVQSectionListViewController> weak
        = std::static_pointer_cast<HVQSectionListViewController>(shared_from_this());
    auto& center = core::NotificationCenter::defaultCenter();
    for (auto name : { HVQSectionUpdatedNotification, HVQSectionLoadedNotification }) {
        m_baseObservers.push_back(center.addObserver(name, nullptr, [weak](core::Notification const& notification) {
            if (auto list = weak.lock())
                list->sectionUpdated(notification);
        }));
    }
    m_baseObservers.push_back(
        center.addObserver(HVQSectionsDidFinishLoadingNotification, nullptr, [weak](core::Notification const&) {
            if (auto list = weak.lock())
                list->reloadTableViewDataSource();
        }));
}

void HVQSectionListViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // The rows start below the translucent bar, which lies over the table.
    auto* navigation = navigationController();
    double const top = navigation ? navigation->navigationBarMaxY() : 0;
    auto& table = tableView();
    auto inset = table.contentInset();
    if (inset.top == top)
        return;
    bool const atRest = table.contentOffset().y == -inset.top;
    inset.top = top;
    table.setContentInset(inset);
    auto indicators = table.scrollIndicatorInsets();
    indicators.top = top;
    table.setScrollIndicatorInsets(indicators);
    if (atRest)
        table.setContentOffset(gfx::Point { 0, -top });
}

void HVQSectionListViewController::sectionUpdated(core::Notification const&) { reloadTableViewDataSource(); }

std::shared_ptr<ui::BarButtonItem> HVQSectionListViewController::editButtonItem()
{
    if (!m_editButtonItem) {
        std::weak_ptr<HVQSectionListViewController> weak
            = std::static_pointer_cast<HVQSectionListViewController>(shared_from_this());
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
    navigationItem().setLeftBarButtonItem(editButtonItem(), animated);
}

void HVQSectionListViewController::endedEditingModeAnimated(bool) { }

void HVQSectionListViewController::setEditing(bool editing, bool animated)
{
    if (editing && HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    bool const ending = isEditing() && !editing;
    ui::TableViewController::setEditing(editing, animated);
    configureNavigationItemAnimated(animated);
    if (ending) {
        endedEditingModeAnimated(animated);
        hvqfronts::logEvent("Managed Sections", {});
    }
}

void HVQSectionListViewController::configureCell(ui::TableViewCell& cell, HVQSection const& section) const
{
    cell.textLabel()->setText(section.titleForCurrentEdition());
    cell.setAccessibilityHint("Go to section");
    auto shown = delegate() ? delegate()->currentlyDisplayedSection() : nullptr;
    bool const current = shown && shown->uniqueFeedName() == section.uniqueFeedName();
    cell.setBackgroundColor(current ? hvqcolor::gray226Color() : gfx::Color::whiteColor());
}

std::shared_ptr<ui::TableViewCell> HVQSectionListViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(std::string(HVQSectionListCellIdentifier), indexPath);
    if (auto section = objectAtIndexPath(indexPath); cell && section)
        configureCell(*cell, *section);
    return cell;
}

bool HVQSectionListViewController::rowHoldsEditableSection(ui::IndexPath indexPath) const
{
    auto section = objectAtIndexPath(indexPath);
    return section && !section->isTopNews() && !HVQConfiguration::isAppleDemoConfiguration();
}

bool HVQSectionListViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    return rowHoldsEditableSection(indexPath);
}

bool HVQSectionListViewController::canMoveRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    return rowHoldsEditableSection(indexPath);
}

void HVQSectionListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto section = objectAtIndexPath(indexPath);
    if (section && section->isSavedSection())
        HVQSavedArticleManager::sharedManager().resetSavedArticleNewCount();
    if (auto target = delegate(); target && section)
        target->switchToSection(section);
    table.deselectRowAtIndexPath(indexPath, true);
}
