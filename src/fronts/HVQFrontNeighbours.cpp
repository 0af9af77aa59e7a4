#include "fronts/HVQFrontNeighbours.h"

#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "fronts/HVQSectionFrontViewCompositor.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "model/HVQNewsVideo.h"
#include "model/HVQSlideshow.h"

#include "data/HVQDataManager.h"
#include "foundation/HVQAlertView.h"
#include "model/HVQSection.h"

#include "platform/core/NotificationCenter.h"
#include "platform/sdk/SidePanelController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace hvqfronts {

namespace {

    sdk::SidePanelController* sidePanel()
    {
        auto* window = ui::Window::keyWindow();
        if (!window)
            return nullptr;
        return dynamic_cast<sdk::SidePanelController*>(window->rootViewController().get());
    }

}

// --- Alerts

void showOfflineAlert() { HVQAlertView::offlineAlertView()->show(); }

void showOfflineInternetRequiredAlert() { HVQAlertView::offlineInternetRequiredAlertView()->show(); }

void showOfflineSlideshowAlert() { HVQAlertView::offlineSlideShowAlertView()->show(); }

// --- The app around the front

double leftPanelNavigationBarHeight()
{
    auto* panel = sidePanel();
    if (!panel)
        return 0;
    auto* navigation = dynamic_cast<ui::NavigationController*>(panel->leftPanel().get());
    return navigation ? navigation->navigationBar().frame().height() : 0;
}

void closeLeftPanelIfOpen()
{
    if (auto* panel = sidePanel(); panel && panel->state() == sdk::SidePanelState::LeftVisible)
        panel->toggleLeftPanel();
}

void switchToSection(std::shared_ptr<HVQSection> const& section)
{
    if (!section)
        return;
    // The application delegate shows the section named by the notification.
    core::Notification notification;
    notification.name = std::string(HVQShouldSwitchToSectionNotification);
    notification.setPayload<HVQSection>(section);
    core::NotificationCenter::defaultCenter().post(notification);
}

}

// --- Measuring by cell class

namespace hvqfronts {

gfx::Size articleCellSize(std::string_view, HVQArticle const& article, HVQSection const* section,
    std::vector<std::string> const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width,
    int type)
{
    return HVQiPadSectionFrontCell::sizeWithArticle(article, section, fields, attributes, insets, width, type);
}

gfx::Size reusableMediaViewSize(HVQMultimedia const&, gfx::EdgeInsets, double) { return {}; }

gfx::Size fullBleedMediaViewSize(HVQMultimedia const&, gfx::EdgeInsets, double) { return {}; }

double multimediaCellHeight(HVQUserInfo const*) { return 0; }

std::shared_ptr<HVQMultimediaSectionFrontItem> multimediaFrontItem(
    std::shared_ptr<HVQMultimedia> const& multimedia, HVQCustomAttributes const* attributes, double width)
{
    std::shared_ptr<HVQMultimediaSectionFrontItem> item;
    if (auto video = std::dynamic_pointer_cast<HVQNewsVideo>(multimedia)) {
        auto videoItem = std::make_shared<HVQMultimediaSectionFrontVideoItem>(video);
        videoItem->setKicker(video->channel());
        videoItem->setShowTitle(video->show());
        item = videoItem;
    } else {
        item = std::make_shared<HVQMultimediaSectionFrontItem>(multimedia);
        item->setKicker(multimedia->parentSectionName());
    }
    item->setHeadlineTitle(multimedia->headline());
    if (attributes)
        item->setSummary(multimedia->caption());
    item->setMaximumWidth(width);
    return item;
}

// --- Ads

gfx::Size adSize(unsigned adType, ui::InterfaceOrientation orientation)
{
    if (adType == HVQAdTypeHalfPage)
        return { 300, 600 };
    return ui::isPortrait(orientation) ? gfx::Size { 728, 90 } : gfx::Size { 970, 90 };
}

bool isPaidPostAd(HVQModelObject const*) { return false; }

double paidPostHeight(HVQModelObject const&, bool) { return 0; }

std::shared_ptr<HVQModelObject> paidPostItem(HVQSection const&)
{
    // The section keeps its paid post as an untyped pointer, which cannot be
    // told apart from other objects safely; the front places none until the
    // model holds it typed.
    return nullptr;
}

}

namespace hvqfronts {

// --- Markets

std::shared_ptr<HVQCollectionViewAttributes> marketsBannerAttributes(long, gfx::Rect)
{
    // The markets subsystem is not built yet: the business section shows no banner.
    return nullptr;
}

// --- Analytics

void logEvent(std::string_view, std::vector<std::pair<std::string, std::string>> const&)
{
    // The analytics facade is not built yet; the front's events go nowhere until then.
}

// --- Screens the front opens

bool isArticlePager(ui::ViewController const& controller)
{
    return controller.className() == "HVQiPadMultipleArticlesViewController";
}

std::shared_ptr<ui::ViewController> makeArticlePager(std::vector<std::shared_ptr<HVQArticle>> const&,
    std::shared_ptr<HVQArticle> const&, std::shared_ptr<HVQSection> const&, core::Value const&, bool,
    std::shared_ptr<HVQiPadSectionFrontViewController> const&)
{
    return nullptr;
}

std::string alertSectionFeedNameForArticle(HVQArticle const&) { return {}; }

void openInteractiveArticle(HVQArticle const&, HVQiPadSectionFrontViewController&) { }

std::shared_ptr<ui::ViewController> slideshowController(
    std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section)
{
    (void)slideshow;
    (void)section;
    return nullptr;
}

void playVideo(std::shared_ptr<HVQNewsVideo> const&, std::shared_ptr<HVQSection> const&) { }

void stopAnyPlayingMovies() { }

bool whatYouMissedStripIsAvailable() { return false; }

// --- Cells and views of the neighbours

void registerNeighbourCells(ui::CollectionView&) { }

void registerNeighbourSupplementaryViews(ui::CollectionView&) { }

std::shared_ptr<ui::CollectionViewCell> neighbourCellForObject(ui::CollectionView&,
    std::shared_ptr<HVQModelObject> const&, ui::IndexPath, HVQiPadSectionFrontLayout&,
    std::shared_ptr<HVQiPadSectionFrontViewController> const&)
{
    return nullptr;
}

std::shared_ptr<ui::CollectionReusableView> neighbourSupplementaryView(ui::CollectionView&, std::string const&,
    ui::IndexPath, HVQiPadSectionFrontLayout&, std::shared_ptr<HVQiPadSectionFrontViewController> const&)
{
    return nullptr;
}

void cleanupInlineVideoPlayer(ui::CollectionViewCell&, HVQiPadSectionFrontViewController&) { }

void endDisplayingNeighbourView(ui::CollectionReusableView&) { }

}
