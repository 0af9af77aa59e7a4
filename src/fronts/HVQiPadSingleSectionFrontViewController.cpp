/*
 * Shows a single section by keeping the inherited section list at zero or one entry and replacing
 * that entry when it is loaded again. Loading looks the shown section up in the data manager by
 * its feed name, so with an empty list it does nothing. A section update arrives as a notification
 * and is applied later on the main queue, where it is checked against whatever is shown by then.
 */
#include "fronts/HVQiPadSingleSectionFrontViewController.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/NotificationCenter.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/NavigationController.h"

namespace {

void post(std::string_view name)
{
    core::Notification notification;
    notification.name = std::string(name);
    core::NotificationCenter::defaultCenter().post(notification);
}

}

// Null while the list is empty, so callers test the result before using it.
std::shared_ptr<HVQSection> HVQiPadSingleSectionFrontViewController::section() const
{
    return sections().empty() ? nullptr : sections().front();
}

void HVQiPadSingleSectionFrontViewController::setSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section) {
        setSections({});
        return;
    }
    // The paid-post slot survives a refresh.
    if (auto current = this->section())
        section->setPaidPostAd(current->paidPostAd());
    // The paid-post ad has to be copied before this call, because section() reads the very list
    // that is replaced here.
    setSections({ section });
    setTitle(section->titleForCurrentEdition());
}

void HVQiPadSingleSectionFrontViewController::loadSections()
{
    auto current = section();
    if (!current)
        return;
    // A failed lookup gives null, which empties the list; loadSectionsFromDataManager keeps the
    // present section instead.
    setSection(HVQDataManager::sharedDataManager()->sectionByFeedName(current->uniqueFeedName()));
}

void HVQiPadSingleSectionFrontViewController::loadSectionsFromDataManager()
{
    auto current = section();
    if (!current)
        return;
    if (auto found = HVQDataManager::sharedDataManager()->sectionByFeedName(current->uniqueFeedName()))
        setSection(found);
}

void HVQiPadSingleSectionFrontViewController::switchToSection(std::shared_ptr<HVQSection> const& section)
{
    setSection(section);
    scrollToSectionAtIndex(0, false);
    adjustNavigationBar();
}

void HVQiPadSingleSectionFrontViewController::adjustNavigationBar()
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
}

void HVQiPadSingleSectionFrontViewController::handleRefresh()
{
    if (HVQNetworkReachability::isOnline()) {
        if (auto current = section())
            HVQDataManager::sharedDataManager()->updateSingleSection(current);
    } else {
        HVQAlertView::offlineAlertView()->show();
    }
    // The refresh control stops in both branches as soon as the request or the alert has been
    // issued; there is no wait for a result here.
    if (refreshControl() && refreshControl()->isRefreshing())
        refreshControl()->endRefreshing();
}

void HVQiPadSingleSectionFrontViewController::handleSectionUpdated(core::Notification const& notification)
{
    HVQiPadSectionFrontViewController::handleSectionUpdated(notification);
    auto updated = notification.payloadAs<HVQSection>();
    // The queued operation holds the controller weakly, so a front closed in the meantime is not
    // kept alive and the operation does nothing.
    std::weak_ptr<HVQiPadSingleSectionFrontViewController> weak
        = std::dynamic_pointer_cast<HVQiPadSingleSectionFrontViewController>(shared_from_this());
    core::OperationQueue::mainQueue()->addOperation([weak, updated] {
        auto front = weak.lock();
        if (!front || !updated)
            return;
        auto shown = front->section();
        // Compared when the operation runs, not when the notification came: switchToSection may
        // have changed the shown section in between.
        if (!shown || !shown->isEqual(*updated))
            return;
        // The section is replaced before the collection view reloads, so the reload finds the new
        // one.
        front->loadSectionsFromDataManager();
        front->reloadCollectionView();
    });
}

void HVQiPadSingleSectionFrontViewController::savedSectionDidUpdate()
{
    if (auto current = section(); current && current->isSavedSection())
        loadSections();
}

void HVQiPadSingleSectionFrontViewController::viewDidLoad()
{
    HVQiPadSectionFrontViewController::viewDidLoad();
    auto current = section();
    if (!current)
        return;
    auto manager = HVQDataManager::sharedDataManager();
    // A section that already has content is only updated; an empty one goes through a download.
    if (current->hasContent())
        manager->updateSingleSection(current);
    else
        manager->downloadSections({ current }, {}, {});
    setNeedsStatusBarAppearanceUpdate();
}

void HVQiPadSingleSectionFrontViewController::viewWillAppear(bool animated)
{
    HVQiPadSectionFrontViewController::viewWillAppear(animated);
    adjustNavigationBar();
}

void HVQiPadSingleSectionFrontViewController::viewWillDisappear(bool animated)
{
    HVQiPadSectionFrontViewController::viewWillDisappear(animated);
    post(HVQViewControllerViewWillDisappearNotification);
}

void HVQiPadSingleSectionFrontViewController::viewDidDisappear(bool animated)
{
    HVQiPadSectionFrontViewController::viewDidDisappear(animated);
    post(HVQViewControllerViewDidDisappearNotification);
}
