#include "debug/HVQiPadBetaSettingsSectionFrontViewController.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQPopoverController.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "model/HVQSection.h"

#include "platform/core/Make.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr char const* cellIdentifier = "cellIdentifier";

}

HVQiPadBetaSettingsLayoutSelectionController::HVQiPadBetaSettingsLayoutSelectionController(
    std::weak_ptr<HVQiPadBetaSettingsLayoutSelectionDelegate> delegate)
    : HVQDebugTableViewController(ui::TableViewStyle::Grouped)
    , m_delegate(std::move(delegate))
{
}

void HVQiPadBetaSettingsLayoutSelectionController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    tableView().registerCellClass<ui::TableViewCell>(cellIdentifier);
    configureDataSource();
}

void HVQiPadBetaSettingsLayoutSelectionController::configureDataSource()
{
    m_layoutsBySection.clear();
    m_sortedSections.clear();
    auto layouts = HVQSectionFrontLayout::layoutsDictionary();
    if (auto const* dictionary = layouts ? layouts->asDictionary() : nullptr) {
        for (auto const& entry : *dictionary) {
            std::string identifier(entry.first);
            if (identifier.empty() || identifier.find("package-") != std::string::npos)
                continue;
            std::string group(1, identifier.front());
            auto found = std::find_if(m_layoutsBySection.begin(), m_layoutsBySection.end(),
                [&](auto const& pair) { return pair.first == group; });
            if (found == m_layoutsBySection.end()) {
                m_layoutsBySection.push_back({ group, {} });
                found = std::prev(m_layoutsBySection.end());
            }
            found->second.push_back(identifier);
        }
    }
    for (auto const& [group, identifiers] : m_layoutsBySection)
        m_sortedSections.push_back(group);
    std::sort(m_sortedSections.begin(), m_sortedSections.end(), [](std::string const& a, std::string const& b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
            [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
    });
    if (isViewLoaded())
        tableView().reloadData();
}

std::vector<std::string> const& HVQiPadBetaSettingsLayoutSelectionController::layoutsInGroup(
    std::string const& group) const
{
    static std::vector<std::string> const none;
    auto found = std::find_if(
        m_layoutsBySection.begin(), m_layoutsBySection.end(), [&](auto const& pair) { return pair.first == group; });
    return found == m_layoutsBySection.end() ? none : found->second;
}

std::string const* HVQiPadBetaSettingsLayoutSelectionController::identifierAt(ui::IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_sortedSections.size()))
        return nullptr;
    auto const& list = layoutsInGroup(m_sortedSections[static_cast<std::size_t>(indexPath.section)]);
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<long>(list.size()))
        return nullptr;
    return &list[static_cast<std::size_t>(indexPath.row())];
}

long HVQiPadBetaSettingsLayoutSelectionController::numberOfRowsInSection(ui::TableView&, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sortedSections.size()))
        return 0;
    return static_cast<long>(layoutsInGroup(m_sortedSections[static_cast<std::size_t>(section)]).size());
}

std::optional<std::string> HVQiPadBetaSettingsLayoutSelectionController::titleForHeaderInSection(
    ui::TableView&, long section)
{
    if (section < 0 || section >= static_cast<long>(m_sortedSections.size()))
        return std::nullopt;
    return m_sortedSections[static_cast<std::size_t>(section)];
}

std::shared_ptr<ui::TableViewCell> HVQiPadBetaSettingsLayoutSelectionController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(cellIdentifier, indexPath);
    auto const* identifier = identifierAt(indexPath);
    cell->textLabel()->setText(identifier ? *identifier : std::string());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void HVQiPadBetaSettingsLayoutSelectionController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    auto const* identifier = identifierAt(indexPath);
    auto delegate = m_delegate.lock();
    if (!identifier || !delegate)
        return;
    if (auto layout = HVQSectionFrontLayout::layoutCollectionWithIdentifier(*identifier))
        delegate->layoutControllerDidSelectLayout(*this, layout);
}

HVQiPadBetaSettingsSectionListController::HVQiPadBetaSettingsSectionListController(
    std::weak_ptr<HVQiPadBetaSettingsSectionListDelegate> delegate)
    : HVQDebugTableViewController(ui::TableViewStyle::Plain)
    , m_delegate(std::move(delegate))
{
}

void HVQiPadBetaSettingsSectionListController::viewDidLoad()
{
    HVQDebugTableViewController::viewDidLoad();
    tableView().registerCellClass<ui::TableViewCell>(cellIdentifier);
    configureDataSource();
}

void HVQiPadBetaSettingsSectionListController::configureDataSource()
{
    m_sections = HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true);
    if (isViewLoaded())
        tableView().reloadData();
}

std::shared_ptr<ui::TableViewCell> HVQiPadBetaSettingsSectionListController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(cellIdentifier, indexPath);
    if (indexPath.row() >= 0 && indexPath.row() < static_cast<long>(m_sections.size()))
        cell->textLabel()->setText(m_sections[static_cast<std::size_t>(indexPath.row())]->titleForCurrentEdition());
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    return cell;
}

void HVQiPadBetaSettingsSectionListController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    auto delegate = m_delegate.lock();
    if (!delegate || indexPath.row() < 0 || indexPath.row() >= static_cast<long>(m_sections.size()))
        return;
    delegate->sectionListControllerDidSelectSection(*this, m_sections[static_cast<std::size_t>(indexPath.row())]);
}

void HVQiPadBetaSettingsSectionFrontViewController::viewDidLoad()
{
    HVQiPadSingleSectionFrontViewController::viewDidLoad();
    auto self = std::static_pointer_cast<HVQiPadBetaSettingsSectionFrontViewController>(shared_from_this());
    m_layoutList = core::make<HVQiPadBetaSettingsLayoutSelectionController>(
        std::weak_ptr<HVQiPadBetaSettingsLayoutSelectionDelegate>(self));
    m_sectionList = core::make<HVQiPadBetaSettingsSectionListController>(
        std::weak_ptr<HVQiPadBetaSettingsSectionListDelegate>(self));
    m_popover = std::make_shared<HVQPopoverController>(m_layoutList);
    m_popover->setPopoverContentSize(popoverSize);
    updateTitle();
}

void HVQiPadBetaSettingsSectionFrontViewController::viewWillDisappear(bool animated)
{
    if (m_popover && m_popover->isPopoverVisible())
        m_popover->dismissPopover(true);
    HVQiPadSingleSectionFrontViewController::viewWillDisappear(animated);
}

void HVQiPadBetaSettingsSectionFrontViewController::setupLeftBarButtonItems()
{
    std::weak_ptr<HVQiPadBetaSettingsSectionFrontViewController> weak
        = std::static_pointer_cast<HVQiPadBetaSettingsSectionFrontViewController>(shared_from_this());
    m_selectLayoutBarButtonItem
        = std::make_shared<ui::BarButtonItem>("Layout", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = weak.lock())
                  self->selectLayoutTapped();
          });
    m_selectSectionBarButtonItem
        = std::make_shared<ui::BarButtonItem>("Section", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = weak.lock())
                  self->selectSectionTapped();
          });
    auto reset
        = std::make_shared<ui::BarButtonItem>("Reset", ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = weak.lock())
                  self->resetLayout();
          });
    navigationItem().setLeftBarButtonItems({ m_selectLayoutBarButtonItem, m_selectSectionBarButtonItem, reset });
}

void HVQiPadBetaSettingsSectionFrontViewController::setupRightBarButtonItems()
{
    std::weak_ptr<HVQiPadBetaSettingsSectionFrontViewController> weak
        = std::static_pointer_cast<HVQiPadBetaSettingsSectionFrontViewController>(shared_from_this());
    navigationItem().setRightBarButtonItem(
        std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem&) {
            if (auto self = weak.lock())
                self->dismissViewController(true);
        }));
}

std::string const& HVQiPadBetaSettingsSectionFrontViewController::forcedLayoutIdentifier() const
{
    return layout()->debugLayoutIdentifier();
}

void HVQiPadBetaSettingsSectionFrontViewController::updateTitle()
{
    auto current = section();
    auto const& forced = forcedLayoutIdentifier();
    setTitle(fmt::format("{} [{}]", current ? current->titleForCurrentEdition() : std::string(),
        forced.empty() ? std::string("default layout") : forced));
}

void HVQiPadBetaSettingsSectionFrontViewController::toggleList(
    std::shared_ptr<ui::ViewController> const& list, ui::BarButtonItem& from)
{
    if (m_popover && m_popover->isPopoverVisible()) {
        m_popover->dismissPopover(true);
        return;
    }
    m_popover = std::make_shared<HVQPopoverController>(list);
    m_popover->setPopoverContentSize(popoverSize);
    m_popover->presentPopoverFromBarButtonItem(from, ui::PopoverArrowDirectionAny, true);
}

void HVQiPadBetaSettingsSectionFrontViewController::selectLayoutTapped()
{
    if (m_selectLayoutBarButtonItem)
        toggleList(m_layoutList, *m_selectLayoutBarButtonItem);
}

void HVQiPadBetaSettingsSectionFrontViewController::selectSectionTapped()
{
    if (m_selectSectionBarButtonItem)
        toggleList(m_sectionList, *m_selectSectionBarButtonItem);
}

void HVQiPadBetaSettingsSectionFrontViewController::resetLayout()
{
    layout()->setDebugLayoutIdentifier({});
    updateTitle();
    reloadCollectionView();
}

void HVQiPadBetaSettingsSectionFrontViewController::layoutControllerDidSelectLayout(
    HVQiPadBetaSettingsLayoutSelectionController&, std::shared_ptr<HVQSectionFrontLayout> const& chosen)
{
    if (m_popover)
        m_popover->dismissPopover(true);
    if (chosen)
        layout()->setDebugLayoutIdentifier(chosen->identifier());
    updateTitle();
    reloadCollectionView();
}

void HVQiPadBetaSettingsSectionFrontViewController::sectionListControllerDidSelectSection(
    HVQiPadBetaSettingsSectionListController&, std::shared_ptr<HVQSection> const& chosen)
{
    if (m_popover)
        m_popover->dismissPopover(true);
    setSection(chosen);
    updateTitle();
    reloadCollectionView();
}
