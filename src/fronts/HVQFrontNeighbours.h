#pragma once

#include "fronts/HVQCollectionViewAttributes.h"

#include "platform/core/Value.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQImage;
class HVQModelObject;
class HVQMultimedia;
class HVQMultimediaSectionFrontItem;
class HVQNewsVideo;
class HVQSection;
class HVQSlideshow;
class HVQVideoViewController;
class HVQiPadSectionFrontCell;
class HVQiPadSectionFrontLayout;
class HVQiPadSectionFrontViewController;

namespace ui {
class ViewController;
}

// The application delegate that owns the side panel: the front's sections
// button and add-sections control go through it, so that the list is tidied
// (selection allowed, editing ended) as the panel opens.
class HVQSectionsPanelPresenter {
public:
    virtual ~HVQSectionsPanelPresenter() = default;
    virtual void toggleSectionsPanel() = 0;
    virtual void openSectionsPanel(bool edit) = 0;
};

// What the front asks of the subsystems beside it (cells' class measuring,
// media views, ads, markets, video, web, analytics, the article pager, the
// side panel), gathered in one place so each call names its neighbour once.
namespace hvqfronts {

// --- Measuring by cell class, before any cell exists
gfx::Size articleCellSize(std::string_view identifier, HVQArticle const& article, HVQSection const* section,
    std::vector<std::string> const* fields, HVQCustomAttributes const* attributes, gfx::EdgeInsets insets, double width,
    int type);
gfx::Size reusableMediaViewSize(HVQMultimedia const& media, gfx::EdgeInsets insets, double width);
gfx::Size fullBleedMediaViewSize(HVQMultimedia const& media, gfx::EdgeInsets insets, double width);
double multimediaCellHeight(HVQUserInfo const* userInfo);
// The item record a multimedia cell shows (stored under HVQiPadMultimediaSectionFrontItemKey).
std::shared_ptr<HVQMultimediaSectionFrontItem> multimediaFrontItem(
    std::shared_ptr<HVQMultimedia> const& multimedia, HVQCustomAttributes const* attributes, double width);

// The text subsystem's test of a section style (0, 2 and 4 count as news or opinion).
bool sectionStyleIsNewsOrOpinion(unsigned style);

// --- Ads
gfx::Size adSize(unsigned adType, ui::InterfaceOrientation orientation);
bool isPaidPostAd(HVQModelObject const* object);
double paidPostHeight(HVQModelObject const& paidPost, bool correctingOrphanRow);
std::shared_ptr<HVQModelObject> paidPostItem(HVQSection const& section);

// --- Markets: the banner record of the US business section, or null while it shows no markets.
std::shared_ptr<HVQCollectionViewAttributes> marketsBannerAttributes(long section, gfx::Rect frame);

// --- Analytics
void logEvent(std::string_view name, std::vector<std::pair<std::string, std::string>> const& parameters);

// --- Alerts
void showOfflineAlert();
void showOfflineInternetRequiredAlert();
void showOfflineSlideshowAlert();

// --- The app around the front
double leftPanelNavigationBarHeight();
void closeLeftPanelIfOpen();
void toggleSectionsPanel();
void switchToSection(std::shared_ptr<HVQSection> const& section);
// Opens the side panel's section list; with edit, a second later its
// instructional tap points at the Edit button.
void openSectionsPanel(bool edit);

// --- Screens the front opens
std::shared_ptr<ui::ViewController> makeArticlePager(std::vector<std::shared_ptr<HVQArticle>> const& assets,
    std::shared_ptr<HVQArticle> const& target, std::shared_ptr<HVQSection> const& section,
    core::Value const& referringData, bool shouldPresentShareViewController,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front);
std::string alertSectionFeedNameForArticle(HVQArticle const& article);
// External-browser links open in the system browser; anything else full
// screen over the front, logged as an interactive gone full screen.
void openInteractiveArticle(std::shared_ptr<HVQArticle> const& article, HVQiPadSectionFrontViewController& front);
std::shared_ptr<ui::ViewController> slideshowController(
    std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section);
// Offline: the offline video alert and false.
bool canPlayVideo(ui::ViewController& front, HVQNewsVideo const& video);
// The full-screen player presented over the front, or null.
std::shared_ptr<HVQVideoViewController> playVideo(
    std::shared_ptr<HVQNewsVideo> const& video, std::shared_ptr<HVQSection> const& section, ui::ViewController& front);
// "video-complete" for a full-screen player the front played, once it stopped.
void logStoppedVideoPlayer(
    HVQVideoViewController const& player, HVQSection const* section, ui::InterfaceOrientation orientation);
void stopAnyPlayingMovies();

// --- Cells and views of the neighbours
void registerNeighbourCells(ui::CollectionView& view);
void registerNeighbourSupplementaryViews(ui::CollectionView& view);
// The cell of an item another subsystem shows (interactives, inline
// videos, paid posts), or null for the front's own kinds.
std::shared_ptr<ui::CollectionViewCell> neighbourCellForObject(ui::CollectionView& view,
    std::shared_ptr<HVQModelObject> const& object, ui::IndexPath indexPath, HVQiPadSectionFrontLayout& layout,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front);
std::shared_ptr<ui::CollectionReusableView> neighbourSupplementaryView(ui::CollectionView& view,
    std::string const& kind, ui::IndexPath indexPath, HVQiPadSectionFrontLayout& layout,
    std::shared_ptr<HVQiPadSectionFrontViewController> const& front);
void cleanupInlineVideoPlayer(ui::CollectionViewCell& cell, HVQiPadSectionFrontViewController& front);
void endDisplayingNeighbourView(ui::CollectionReusableView& view);

}
