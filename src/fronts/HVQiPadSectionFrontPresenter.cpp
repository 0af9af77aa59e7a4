// What the front shows in its one popover: the search, the notification
// settings, and the share sheets of long-pressed multimedia cells and of
// inline players.
#include "fronts/HVQiPadSectionFrontPresenter.h"

#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontNavigator.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "alerts/HVQNotificationsTableViewController.h"
#include "analytics/HVQAnalytics.h"
#include "config/HVQConfiguration.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQPopoverController.h"
#include "media/HVQMediaView.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "text/ActivityViewControllerAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"

// Puts the search, the notification settings and the share sheets into popovers, keeping the
// current one in m_popoverViewController. makePopover builds them with this object as delegate, so
// when one closes, popoverControllerDidDismissPopover can resume a video that autopauseActiveVideo
// had halted. Sharing a cell takes two steps: the long press stores an index path and shows a
// menu, and the menu's action reads that path back. An article picked in the search is handed to
// the navigator. Owner and navigator are held weakly and locked at each use, so calls after their
// end do nothing to them.
HVQiPadSectionFrontPresenter::HVQiPadSectionFrontPresenter(std::weak_ptr<HVQiPadSectionFrontPresenterOwner> owner,
    std::shared_ptr<HVQiPadSectionFrontLayout> layout, std::weak_ptr<HVQiPadSectionFrontNavigator> navigator)
    : m_owner(std::move(owner))
    , m_layout(std::move(layout))
    , m_navigator(std::move(navigator))
{
}

HVQiPadSectionFrontPresenter::~HVQiPadSectionFrontPresenter() = default;

std::shared_ptr<ui::PopoverController> HVQiPadSectionFrontPresenter::makePopover(
    std::shared_ptr<ui::ViewController> content)
{
    auto popover = std::make_shared<HVQPopoverController>(std::move(content));
    popover->setBackgroundColor(gfx::Color::whiteColor());
    // shared_from_this throws unless a shared_ptr already owns the presenter, so no popover can be
    // made from its constructor.
    popover->setDelegate(std::static_pointer_cast<ui::PopoverControllerDelegate>(shared_from_this()));
    return popover;
}

void HVQiPadSectionFrontPresenter::autopauseActiveVideo()
{
    auto owner = m_owner.lock();
    // Autopausing, as opposed to a plain pause, is what the dismissal callback later asks about
    // before it resumes the player.
    if (auto const& player = owner ? owner->currentlyActiveVideoViewController() : nullptr)
        player->autopausePlayback();
}

// --- The one popover

void HVQiPadSectionFrontPresenter::setPopoverViewController(std::shared_ptr<ui::PopoverController> popover)
{
    // Only swaps the pointer; a popover that is still showing is not dismissed first.
    m_popoverViewController = std::move(popover);
}

void HVQiPadSectionFrontPresenter::dismissPopover(bool animated)
{
    // The pointer stays set after a popover closes, so being non-null does not mean it is on
    // screen.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible())
        m_popoverViewController->dismissPopover(animated);
}

void HVQiPadSectionFrontPresenter::closeSharePopover()
{
    // A share sheet is recognised by the type of its content, which leaves an open search or
    // settings popover alone.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible()
        && dynamic_cast<ui::ActivityViewController*>(m_popoverViewController->contentViewController().get()))
        m_popoverViewController->dismissPopover(true);
}

void HVQiPadSectionFrontPresenter::displayPopoverNotificationsSettings()
{
    auto owner = m_owner.lock();
    auto const& bell = owner ? owner->hovaquinAlertBarButtonItem() : nullptr;
    // The bell is also null when the owner is gone, so this return is what allows the owner to be
    // dereferenced further down.
    if (!bell)
        return;
    m_popoverViewController
        = makePopover(HVQNotificationsTableViewController::presentableNavigationControllerForNotifications());
    m_popoverViewController->presentPopoverFromBarButtonItem(*bell, ui::PopoverArrowDirectionUp, true);
    autopauseActiveVideo();
    HVQAnalytics::logAlertBellTappedForSection(owner->currentlyDisplayedSection());
}

// --- Search

void HVQiPadSectionFrontPresenter::presentSearchControllerAnimated(bool animated)
{
    // The controller is kept between openings, so the search comes back as the reader left it,
    // until a dismissal of its popover discards it.
    if (!m_searchViewController) {
        m_searchViewController = core::make<HVQiPadSearchContainerViewController>();
        m_searchViewController->setDelegate(
            std::static_pointer_cast<HVQiPadSearchContainerViewControllerDelegate>(shared_from_this()));
    }
    // The search button works as a toggle for whichever popover is open: the first tap closes it,
    // even if it shows the settings, and a second one opens the search.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible()) {
        m_popoverViewController->dismissPopover(true);
        return;
    }
    auto owner = m_owner.lock();
    auto const& search = owner ? owner->searchBarButtonItem() : nullptr;
    if (!search)
        return;
    m_popoverViewController = makePopover(m_searchViewController);
    m_popoverViewController->presentPopoverFromBarButtonItem(*search, ui::PopoverArrowDirectionAny, animated);
    autopauseActiveVideo();
    // Cleared only once the search is really showing; the returns above leave a pending request
    // standing.
    m_presentSearchViewControllerOnAppear = false;
}

void HVQiPadSectionFrontPresenter::popoverControllerDidDismissPopover(ui::PopoverController& popover)
{
    // Closed by a tap outside: the next search starts afresh.
    if (m_searchViewController && popover.contentViewController() == m_searchViewController)
        m_searchViewController = nullptr;
    auto owner = m_owner.lock();
    auto const& player = owner ? owner->currentlyActiveVideoViewController() : nullptr;
    // Only a player that was paused automatically goes on playing; in any other state it is left
    // alone.
    if (player && player->isAutopaused())
        player->resumePlaybackIfPossible();
}

void HVQiPadSectionFrontPresenter::presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController&)
{
    if (auto owner = m_owner.lock())
        owner->setNavigationBarTransparent(false);
    // Remembers that the reader left from the search; presentSearchControllerAnimated clears the
    // mark when the search is shown again.
    m_presentSearchViewControllerOnAppear = true;
    if (auto navigator = m_navigator.lock())
        navigator->presentArticle(article, section,
            core::Value::dictionary({ { "referringSource", core::Value(std::string(HVQSearchReferringSource)) } }),
            false);
}

// --- The share menu

void HVQiPadSectionFrontPresenter::longPressDidRecognize(ui::GestureRecognizer& recognizer)
{
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    // A long press reports further states as the finger moves and lifts. Acting on the first alone
    // keeps the menu from being set up repeatedly.
    if (recognizer.state() != ui::GestureRecognizerState::Began || !collection)
        return;
    auto* cell = dynamic_cast<HVQiPadMultimediaSectionFrontCell*>(recognizer.view());
    if (!cell)
        return;
    // The path is stored, not the cell, because a collection view reuses its cells and this one
    // may soon show another item.
    m_pressedIndexPath = collection->indexPathForCell(*cell);
    auto& menu = ui::MenuController::shared();
    // The menu sends its action to the first responder, so the cell must take that role before the
    // menu becomes visible.
    cell->becomeFirstResponder();
    menu.setMenuItems({ ui::MenuItem {
        core::Bundle::main().localizedString("Share", "Share"), std::string(HVQShareItemMenuAction) } });
    auto const& media = cell->mediaView();
    menu.setTargetRect(media ? media->frame() : gfx::Rect {}, cell);
    menu.setMenuVisible(true, true);
}

void HVQiPadSectionFrontPresenter::shareItemMenuButtonWasPressed()
{
    auto owner = m_owner.lock();
    auto const& collection = owner ? owner->collectionView() : nullptr;
    if (!m_pressedIndexPath || !collection)
        return;
    if (HVQConfiguration::isAppleDemoConfiguration()) {
        HVQAlertView::alertAppleDemoWithOKButton()->show();
        return;
    }
    // The cell may have scrolled away since the press, or now hold no multimedia, so both are
    // checked again.
    auto cell = std::dynamic_pointer_cast<HVQiPadMultimediaSectionFrontCell>(
        collection->cellForItemAtIndexPath(*m_pressedIndexPath));
    if (!cell || !cell->multimedia())
        return;
    auto section = m_layout->sectionAtIndex(m_pressedIndexPath->section);
    auto sheet = activityViewControllerForItemProvider(*cell->multimedia(), section.get());
    // An open popover is closed and the new sheet dropped, so sharing takes another press.
    if (m_popoverViewController && m_popoverViewController->isPopoverVisible()) {
        m_popoverViewController->dismissPopover(true);
        return;
    }
    m_popoverViewController = makePopover(sheet);
    auto const& media = cell->mediaView();
    m_popoverViewController->presentPopoverFromRect(
        media ? media->frame() : gfx::Rect {}, *cell, ui::PopoverArrowDirectionAny, true);
    autopauseActiveVideo();
}

// --- The share sheet of an inline player

void HVQiPadSectionFrontPresenter::videoViewControllerDidTapShare(HVQVideoViewController& player)
{
    presentMultimediaShareOverlayForVideoController(player);
}

void HVQiPadSectionFrontPresenter::presentMultimediaShareOverlayForVideoController(HVQVideoViewController& player)
{
    // Only a HVQNewsVideo can be shared; for other assets, such as none at all, no popover is
    // made.
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(player.currentVideoAsset());
    if (!video)
        return;
    auto owner = m_owner.lock();
    // The player carries no index path, so the section is the one on display, and it may be null.
    auto section = owner ? owner->currentlyDisplayedSection() : nullptr;
    m_popoverViewController = makePopover(activityViewControllerForItemProvider(*video, section.get()));
    auto const& shown = player.view();
    m_popoverViewController->presentPopoverFromRect(shown->bounds(), *shown, ui::PopoverArrowDirectionAny, true);
}
