#pragma once

#include "fronts/HVQTappableView.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "markets/HVQMarketsReusableBannerView.h"

#include "platform/core/Date.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Value.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQArticleSelectionDelegate;
class HVQInteractiveViewDelegate;
class HVQModelObject;
class HVQNewsVideo;
class HVQSection;
class HVQSlideshow;
class HVQVideoViewController;
class HVQiPadSectionFrontLayout;

// What the front's navigator asks of the front that owns it.
class HVQiPadSectionFrontNavigatorOwner {
public:
    virtual ~HVQiPadSectionFrontNavigatorOwner() = default;
    // The front as the framework sees it: it presents and pushes what opens.
    virtual std::shared_ptr<ui::ViewController> hostViewController() = 0;
    virtual std::shared_ptr<ui::CollectionView> const& collectionView() const = 0;
    virtual std::shared_ptr<HVQSection> currentlyDisplayedSection() const = 0;
    virtual ui::InterfaceOrientation interfaceOrientation() const = 0;
    // The pagers the front opens tell it which article the reader moved to.
    virtual std::shared_ptr<HVQArticleSelectionDelegate> articleSelectionDelegate() = 0;
};

// Opening what the reader taps on the front: articles in the pager,
// interactive articles, slideshows, videos, and web pages in the in-app
// browser.
class HVQiPadSectionFrontNavigator : public HVQTappableViewDelegate,
                                     public HVQiPadSectionFrontRichMultimediaDelegate,
                                     public HVQMarketsReusableBannerViewDelegate,
                                     public ui::GestureRecognizerDelegate,
                                     public std::enable_shared_from_this<HVQiPadSectionFrontNavigator> {
public:
    HVQiPadSectionFrontNavigator(
        std::weak_ptr<HVQiPadSectionFrontNavigatorOwner> owner, std::shared_ptr<HVQiPadSectionFrontLayout> layout);
    ~HVQiPadSectionFrontNavigator() override;

    // The delegate of the media views' touch-down recognizers: they share
    // touches with the scrolling and the side panel's swipe.
    bool gestureRecognizerShouldBegin(ui::GestureRecognizer& recognizer) override;
    bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer&, ui::GestureRecognizer&) override
    {
        return true;
    }
    void tappableViewDidModifyState(HVQTouchDownView& view, unsigned state) override;
    void tappableViewWasTapped(HVQTouchDownView& view) override;
    void richMediaViewWasTapped(HVQMediaView& mediaView) override;
    void presentDetailForObject(std::shared_ptr<HVQModelObject> const& object, std::optional<ui::IndexPath> indexPath);
    void presentArticle(std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> section,
        core::Value const& referringData, bool modal, bool shouldPresentShareViewController = false,
        std::function<void(std::shared_ptr<ui::ViewController> const&)> presentationCompletion = {});
    void pushMultipleArticlesViewControllerWithArticle(std::shared_ptr<HVQArticle> const& article,
        std::shared_ptr<HVQSection> const& section, core::Value const& referringData,
        bool shouldPresentShareViewController,
        std::function<void(std::shared_ptr<ui::ViewController> const&)> presentationCompletion = {});
    void handleInteractiveArticleTapForArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
    void presentSlideshow(std::shared_ptr<HVQSlideshow> const& slideshow, std::shared_ptr<HVQSection> const& section);
    void presentMoviePlayerForVideo(std::shared_ptr<HVQNewsVideo> const& video);
    // Logs the full-screen video the front played once its player stops, and redraws the front.
    void handleMoviePlaybackStateDidChangeNotification(core::Notification const& notification);
    std::shared_ptr<ui::View> snapshotViewForCellWithArticle(HVQArticle const& article) const;
    void dismissPresentedViewControllerFromViewController(
        ui::ViewController& controller, bool animated, std::function<void()> completion);
    std::shared_ptr<ui::View> const& transitionSnapshotView() const { return m_transitionSnapshotView; }
    std::optional<core::Date> previousCellSelectionDate() const { return m_previousCellSelectionDate; }
    std::shared_ptr<HVQNewsVideo> const& viewedVideo() const { return m_viewedVideo; }
    // A switch to the video section starts with no video marked as seen.
    void forgetViewedVideo() { m_viewedVideo = nullptr; }
    // Whether a pager this navigator pushed lies on the front's navigation stack.
    bool isArticleOpened() const;

    // --- Web pages
    // Full screen with a cross-dissolve for the publisher's own site, a page
    // sheet otherwise; a browser's navigation controller styles its browser too.
    static void setupStyleForWebViewController(ui::ViewController& controller, std::string const& url);
    static bool isPublisherHost(std::string_view host);
    // The markets banner's link: offline an alert, online the page in a page sheet.
    void marketsBannerViewShouldOpenURL(HVQMarketsReusableBannerView& banner, std::string const& url) override;
    void presentFullscreenInteractiveWithURL(std::string const& url, std::string const& shareURL = {},
        std::shared_ptr<HVQArticle> const& articleToSave = nullptr);
    // What the front's interactive views ask to open full screen reaches
    // presentFullscreenInteractiveWithURL, without share link or article.
    std::shared_ptr<HVQInteractiveViewDelegate> interactiveViewDelegate();

private:
    void pushArticlePager(std::shared_ptr<ui::ViewController> pager);
    void openInteractiveArticle(std::shared_ptr<HVQArticle> const& article);

    std::weak_ptr<HVQiPadSectionFrontNavigatorOwner> m_owner;
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::shared_ptr<ui::View> m_transitionSnapshotView;
    std::optional<core::Date> m_previousCellSelectionDate;
    std::shared_ptr<HVQNewsVideo> m_viewedVideo;
    core::ObserverToken m_moviePlaybackObserver;
    std::weak_ptr<HVQVideoViewController> m_moviePlayer;
    bool m_moviePlayerStarted = false;
    std::shared_ptr<HVQInteractiveViewDelegate> m_interactiveViewDelegate;
    // The article pagers this front pushed, to tell whether one lies over it.
    std::vector<std::weak_ptr<ui::ViewController>> m_pushedPagers;
};
