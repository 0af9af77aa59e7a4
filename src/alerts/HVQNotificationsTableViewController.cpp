#include "alerts/HVQNotificationsTableViewController.h"

#include "alerts/HVQBreakingNewsAlert.h"
#include "alerts/HVQBreakingNewsAlertManager.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableViewCell.h"

namespace {

constexpr std::string_view alertCellIdentifier = "HVQBreakingNewsAlertCell";

}

HVQNotificationsTableViewController::HVQNotificationsTableViewController()
    : ui::TableViewController(ui::TableViewStyle::Plain)
{
    setTitle("Notifications");
    setPreferredContentSize(gfx::Size { 320, 400 });
}

HVQNotificationsTableViewController::~HVQNotificationsTableViewController() = default;

std::shared_ptr<ui::NavigationController>
HVQNotificationsTableViewController::presentableNavigationControllerForNotifications()
{
    auto list = core::make<HVQNotificationsTableViewController>();
    auto navigation = core::make<ui::NavigationController>(list);
    // The list starts below the bar, not under it.
    navigation->navigationBar().setTranslucent(false);
    navigation->setPreferredContentSize(list->preferredContentSize());
    return navigation;
}

void HVQNotificationsTableViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    tableView().registerCell(
        [] { return core::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, std::string(alertCellIdentifier)); },
        std::string(alertCellIdentifier));
    tableView().setRowHeight(60);
    // The bar's own title label measures nothing when centred: the title is
    // measured left-aligned and then centred in its own frame.
    auto title = core::make<ui::Label>();
    title->setFont(text::Font::boldSystemFont(17));
    title->setText(this->title());
    title->sizeToFit();
    title->setTextAlignment(text::TextAlignment::Center);
    navigationItem().setTitleView(title);
    m_emptyLabel = core::make<ui::Label>();
    m_emptyLabel->setText("No breaking news right now.");
    m_emptyLabel->setFont(text::Font::systemFont(15));
    m_emptyLabel->setTextColor(gfx::Color::white(0.5));
    m_emptyLabel->setTextAlignment(text::TextAlignment::Center);
    tableView().setBackgroundView(m_emptyLabel);
    std::weak_ptr<HVQNotificationsTableViewController> weak
        = std::dynamic_pointer_cast<HVQNotificationsTableViewController>(shared_from_this());
    m_observer = core::NotificationCenter::defaultCenter().addObserver(
        HVQBreakingNewsAlertArticleUpdateNotification, nullptr, [weak](core::Notification const&) {
            if (auto list = weak.lock())
                list->reloadAlerts();
        });
    reloadAlerts();
}

void HVQNotificationsTableViewController::viewWillAppear(bool animated)
{
    ui::TableViewController::viewWillAppear(animated);
    reloadAlerts();
}

void HVQNotificationsTableViewController::reloadAlerts()
{
    m_alerts = HVQBreakingNewsAlertManager::sharedManager().activeAlerts();
    if (m_emptyLabel)
        m_emptyLabel->setHidden(!m_alerts.empty());
    if (isViewLoaded())
        tableView().reloadData();
}

long HVQNotificationsTableViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(m_alerts.size());
}

std::shared_ptr<ui::TableViewCell> HVQNotificationsTableViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = table.dequeueReusableCell(std::string(alertCellIdentifier), indexPath);
    auto index = static_cast<std::size_t>(indexPath.row());
    if (!cell || index >= m_alerts.size())
        return cell;
    cell->textLabel()->setText(m_alerts[index]->title());
    cell->textLabel()->setNumberOfLines(2);
    return cell;
}
