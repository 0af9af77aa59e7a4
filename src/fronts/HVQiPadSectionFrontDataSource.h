#pragma once

#include "fronts/HVQWhatYouMissedCollectionViewController.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class HVQAdRequest;
class HVQArticle;
class HVQInteractive;
class HVQMultimedia;
class HVQNewsAdViewControllerDelegate;
class HVQNewsVideo;
class HVQReusableAdView;
class HVQSection;
class HVQSupportEmailController;
class HVQVideoViewController;
class HVQiPadSectionFrontExpander;
class HVQiPadSectionFrontLayout;
class HVQiPadSectionFrontNavigator;
class HVQiPadSectionFrontPresenter;
class HVQiPadWhatYouMissedSupplementaryView;

namespace ui {
class GestureRecognizer;
}

// What the front's data source asks of the front that owns it.
class HVQiPadSectionFrontDataSourceOwner {
public:
    virtual ~HVQiPadSectionFrontDataSourceOwner() = default;
    // The front as the framework sees it: it contains the inline players and
    // the ads, and presents what they open.
    virtual std::shared_ptr<ui::ViewController> hostViewController() = 0;
    virtual std::shared_ptr<ui::CollectionView> const& collectionView() const = 0;
    virtual std::vector<std::shared_ptr<HVQSection>> const& sections() const = 0;
    virtual ui::InterfaceOrientation interfaceOrientation() const = 0;
    virtual bool shouldShowWhatYouMissedContent() const = 0;
    virtual void reloadCollectionView() = 0;
    // The strip's leaving lays the front out again without a full reload.
    virtual void removeAllHeaders() = 0;
    virtual void syncOnscreenHeadersAndFooters() = 0;
    virtual std::shared_ptr<HVQVideoViewController> const& currentlyActiveVideoViewController() const = 0;
};

// The front's cells and supplementary views by item kind, its ad slots and
// paid posts, its inline players, and the "In Case You Missed It" strip.
// Main thread only, like the collection view that asks it.
class HVQiPadSectionFrontDataSource : public ui::CollectionViewDataSource,
                                      public HVQWhatYouMissedCollectionViewControllerDelegate,
                                      public std::enable_shared_from_this<HVQiPadSectionFrontDataSource> {
public:
    HVQiPadSectionFrontDataSource(std::weak_ptr<HVQiPadSectionFrontDataSourceOwner> owner,
        std::shared_ptr<HVQiPadSectionFrontLayout> layout, std::weak_ptr<HVQiPadSectionFrontNavigator> navigator,
        std::weak_ptr<HVQiPadSectionFrontPresenter> presenter, std::weak_ptr<HVQiPadSectionFrontExpander> expander);
    ~HVQiPadSectionFrontDataSource() override;

    void registerCollectionViewClasses(ui::CollectionView& view);

    long numberOfSectionsInCollectionView(ui::CollectionView&) override;
    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView&, std::string const& kind, ui::IndexPath) override;

    // --- Ads
    std::shared_ptr<ui::CollectionReusableView> reusableAdViewAtIndexPath(ui::IndexPath indexPath);
    // Asks once for the paid post of every shown section that takes one.
    void requestPaidPosts();
    void fetchAdWithRequest(
        std::shared_ptr<HVQAdRequest> const& request, std::shared_ptr<HVQReusableAdView> const& view);
    // Ad requests asked of the fetcher so far, by request key; a failed one
    // is forgotten so the slot asks again the next time it shows.
    std::set<std::string> const& requestedAdKeys() const { return m_requestedAdKeys; }
    // Handed to every ad controller the front embeds: link taps open over the front.
    std::shared_ptr<HVQNewsAdViewControllerDelegate> const& newsAdViewControllerDelegate();

    // --- Inline players
    // Index path -> inline player, neither kept alive by the map.
    std::map<ui::IndexPath, std::weak_ptr<HVQVideoViewController>>& videoViewControllerAtIndexPath()
    {
        return m_videoViewControllerAtIndexPath;
    }
    std::shared_ptr<HVQVideoViewController> videoViewControllerForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, unsigned origin);
    // A player the reader started, on its way to its first picture, whose
    // cell the front lets go of: kept for the rest of the layout pass, so a
    // reload that shows the same video again gives it back to the new cell.
    void keepStartingPlayerThroughLayout(std::shared_ptr<HVQVideoViewController> player);

    // --- The "In Case You Missed It" strip
    std::shared_ptr<HVQWhatYouMissedCollectionViewController> const& whatYouMissedCollectionViewController() const
    {
        return m_whatYouMissedCollectionViewController;
    }
    std::shared_ptr<HVQiPadWhatYouMissedSupplementaryView> const& whatYouMissedSupplementaryView() const
    {
        return m_whatYouMissedSupplementaryView;
    }
    void updateWhatYouMissedCollectionViewLayout();
    void willReturnToSectionFrontFromArticle(std::shared_ptr<HVQArticle> const& article);
    void whatYouMissedControllerDidSelectArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override;
    void whatYouMissedControllerDidDismissArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const& article) override;

    // --- The "+ Add More Sections" view at the front's end
    void handleAddSectionsTap(ui::GestureRecognizer& recognizer);

private:
    std::shared_ptr<ui::CollectionViewCell> cellForArticle(
        std::shared_ptr<HVQArticle> const& article, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForInteractive(
        std::shared_ptr<HVQInteractive> const& interactive, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> inlinePlayerCellForVideo(
        std::shared_ptr<HVQNewsVideo> const& video, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryInteractiveViewAtIndexPath(
        ui::IndexPath indexPath, std::string const& kind);
    std::shared_ptr<ui::CollectionViewCell> cellForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionViewCell> cellForAppRatingPromoAtIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryMediaViewAtIndexPath(
        ui::IndexPath indexPath, std::string const& kind, std::string_view identifier);
    std::shared_ptr<ui::CollectionReusableView> supplementaryWhatYouMissedViewAtIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> supplementaryAddSectionsViewAtIndexPath(ui::IndexPath indexPath);
    std::shared_ptr<ui::CollectionReusableView> footerViewAtIndexPath(
        ui::CollectionView& view, std::string const& kind, ui::IndexPath indexPath);
    void containInlinePlayer(std::shared_ptr<HVQVideoViewController> const& player, ui::IndexPath indexPath);

    std::weak_ptr<HVQiPadSectionFrontDataSourceOwner> m_owner;
    std::shared_ptr<HVQiPadSectionFrontLayout> m_layout;
    std::weak_ptr<HVQiPadSectionFrontNavigator> m_navigator;
    std::weak_ptr<HVQiPadSectionFrontPresenter> m_presenter;
    std::weak_ptr<HVQiPadSectionFrontExpander> m_expander;

    // The feedback mail started from the rating card.
    std::shared_ptr<HVQSupportEmailController> m_supportEmailController;
    std::map<std::string, std::weak_ptr<HVQReusableAdView>> m_reusableAdViewDictionary;
    std::set<std::string> m_requestedAdKeys;
    std::set<std::string> m_requestedPaidPostFeedNames;
    // The ad each answered slot shows, kept for the slot's next view: a
    // reload (a rotation) makes new views, and the slot asks only once.
    std::map<std::string, std::shared_ptr<ui::ViewController>> m_answeredAdControllers;
    std::shared_ptr<HVQNewsAdViewControllerDelegate> m_newsAdViewControllerDelegate;
    std::map<ui::IndexPath, std::weak_ptr<HVQVideoViewController>> m_videoViewControllerAtIndexPath;
    std::shared_ptr<HVQVideoViewController> m_startingPlayer;
    std::shared_ptr<HVQWhatYouMissedCollectionViewController> m_whatYouMissedCollectionViewController;
    std::shared_ptr<HVQiPadWhatYouMissedSupplementaryView> m_whatYouMissedSupplementaryView;
};
