#pragma once

#include "search/HVQiPadSearchContainerViewController.h"
#include "video/HVQVideoViewController.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <optional>

class HVQArticle;
class HVQSection;
class HVQiPadSectionFrontLayout;
class HVQiPadSectionFrontNavigator;

namespace ui {
class BarButtonItem;
class GestureRecognizer;
}

// What the front's presenter asks of the front that owns it.
class HVQiPadSectionFrontPresenterOwner {
public:
    virtual ~HVQiPadSectionFrontPresenterOwner() = default;
    // The front as the framework sees it: the popovers show over its view.
    virtual std::shared_ptr<ui::ViewController> hostViewController() = 0;
    virtual std::shared_ptr<ui::CollectionView> const& collectionView() const = 0;
    virtual std::shared_ptr<HVQSection> currentlyDisplayedSection() const = 0;
    virtual std::shared_ptr<ui::BarButtonItem> const& searchBarButtonItem() const = 0;
    virtual std::shared_ptr<ui::BarButtonItem> const& hovaquinAlertBarButtonItem() const = 0;
    virtual std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const = 0;
    virtual void setNavigationBarTransparent(bool transparent) = 0;
};

// What the front shows in its one popover: the search, the notification
// settings and the share sheets of long-pressed multimedia cells and of
// inline players.
class HVQiPadSectionFrontPresenter : public ui::PopoverControllerDelegate,
                                     public HVQiPadSearchContainerViewControllerDelegate,
                                     public HVQVideoViewControllerDelegate,
                                     public std::enable_shared_from_this<HVQiPadSectionFrontPresenter> {
public:
    HVQiPadSectionFrontPresenter(std::weak_ptr<HVQiPadSectionFrontPresenterOwner> owner,
        std::shared_ptr<HVQiPadSectionFrontLayout> layout, std::weak_ptr<HVQiPadSectionFrontNavigator> navigator);
    ~HVQiPadSectionFrontPresenter() override;

    std::shared_ptr<ui::PopoverController> const& popoverViewController() const { return m_popoverViewController; }
    void setPopoverViewController(std::shared_ptr<ui::PopoverController> popover);
    void dismissPopover(bool animated);
    // A share sheet in the popover does not outlive a reload.
    void closeSharePopover();
    void displayPopoverNotificationsSettings();
    void popoverControllerDidDismissPopover(ui::PopoverController& popover) override;

    // --- Search
    void presentSearchControllerAnimated(bool animated);
    std::shared_ptr<HVQiPadSearchContainerViewController> const& searchViewController() const
    {
        return m_searchViewController;
    }
    bool presentSearchViewControllerOnAppear() const { return m_presentSearchViewControllerOnAppear; }
    void presentArticleFromSearchController(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, HVQiPadSearchContainerViewController& controller) override;

    // --- The share menu of a long-pressed multimedia cell
    void longPressDidRecognize(ui::GestureRecognizer& recognizer);
    void shareItemMenuButtonWasPressed();
    std::optional<ui::IndexPath> const& pressedIndexPath() const { return m_pressedIndexPath; }

    // --- The share sheet of an inline player
    void videoViewControllerDidTapShare(HVQVideoViewController& player) override;
    void presentMultimediaShareOverlayForVideoController(HVQVideoViewController& player);

private:
    // A new popover for the front, white, with the presenter as delegate.
    std::shared_ptr<ui::PopoverController> makePopover(std::shared_ptr<ui::ViewController> content);
    void autopauseActiveVideo();

    std::weak_ptr<HVQiPadSectionFrontPresenterOwner> m_owner;
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::weak_ptr<HVQiPadSectionFrontNavigator> m_navigator;
    std::shared_ptr<ui::PopoverController> m_popoverViewController;
    std::shared_ptr<HVQiPadSearchContainerViewController> m_searchViewController;
    bool m_presentSearchViewControllerOnAppear = false;
    std::optional<ui::IndexPath> m_pressedIndexPath;
};
