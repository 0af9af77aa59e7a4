/*
 * Declares the parts of a strip of dismissible article cards and the way they report to each
 * other. A cell tells its delegate, the controller, about close taps; the controller tells its own
 * delegate about selections and finished dismissals. Both links are weak, so neither a cell nor
 * the controller keeps its listener alive. The controller shares ownership of the layout and the
 * article group and is both data source and delegate of its collection view.
 */
#pragma once

#include "fronts/HVQWhatYouMissedView.h"
// The slot the front's layout gives the strip (HVQWhatYouMissedStripHeight).
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "foundation/HVQChildViewControllerCollectionCell.h"

#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"

#include <functional>

class HVQArticle;
class HVQContentWhatYouMissedGroup;
class HVQWhatYouMissedCollectionViewCell;
class HVQWhatYouMissedCollectionViewController;

// Cells are registered and dequeued under this one name; the two calls must use the same value.
inline constexpr std::string_view HVQWhatYouMissedCollectionViewCellIdentifier
    = "HVQWhatYouMissedCollectionViewCellIdentifier";

class HVQWhatYouMissedCollectionViewControllerDelegate {
public:
    virtual ~HVQWhatYouMissedCollectionViewControllerDelegate() = default;
    // Called before the collection reloads. The article can be null when the selected position has
    // none. The empty body makes this optional to implement.
    virtual void whatYouMissedControllerDidSelectArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const&)
    {
    }
    // Called once the batch update has completed, not at the tap itself. The article is null if
    // none was found for the cell.
    virtual void whatYouMissedControllerDidDismissArticle(
        HVQWhatYouMissedCollectionViewController&, std::shared_ptr<HVQArticle> const&)
    {
    }
};

class HVQWhatYouMissedCollectionViewCellDelegate {
public:
    virtual ~HVQWhatYouMissedCollectionViewCellDelegate() = default;
    virtual void whatYouMissedCollectionViewCloseButtonTappedForCell(HVQWhatYouMissedCollectionViewCell&) = 0;
};

// Cards 328 x 270 in portrait, 308 x 270 in landscape, side by side; a
// dismissed card shrinks and fades behind its neighbours.
class HVQWhatYouMissedCollectionViewLayout : public ui::CollectionViewFlowLayout {
public:
    // The orientation is read once, here; a layout made for portrait keeps cards 328 wide until
    // its item size is set anew.
    explicit HVQWhatYouMissedCollectionViewLayout(ui::InterfaceOrientation orientation);

    static gfx::Size itemSizeForOrientation(ui::InterfaceOrientation orientation);
    std::vector<ui::IndexPath> const& indexPathsToRemove() const { return m_indexPathsToRemove; }

    void prepareForCollectionViewUpdates(std::vector<ui::CollectionViewUpdateItem> const& items) override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> initialLayoutAttributesForAppearingItemAtIndexPath(
        ui::IndexPath indexPath) const override;
    // Returns null if the flow layout has no attributes for the position; the caller receives a
    // copy otherwise.
    std::shared_ptr<ui::CollectionViewLayoutAttributes> finalLayoutAttributesForDisappearingItemAtIndexPath(
        ui::IndexPath indexPath) const override;

private:
    // Emptied by every disappearing-item question, which the platform asks as const.
    mutable std::vector<ui::IndexPath> m_indexPathsToRemove;
};

// One card: the teaser and a close button at its top right.
class HVQWhatYouMissedCollectionViewCell : public ui::CollectionViewCell {
public:
    using ui::CollectionViewCell::CollectionViewCell;
    // Creates the teaser and the button, so both accessors below return null until it has run.
    void didInit();

    std::shared_ptr<HVQWhatYouMissedView> const& whatYouMissedView() const { return m_whatYouMissedView; }
    std::shared_ptr<ui::Button> const& closeButton() const { return m_closeButton; }
    std::shared_ptr<HVQWhatYouMissedCollectionViewCellDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQWhatYouMissedCollectionViewCellDelegate> delegate)
    {
        m_delegate = std::move(delegate);
    }

    void layoutSubviews() override;
    void setHighlighted(bool highlighted) override;
    void closeButtonWasTapped();

private:
    std::shared_ptr<HVQWhatYouMissedView> m_whatYouMissedView;
    std::shared_ptr<ui::Button> m_closeButton;
    // Weak because the controller holds the cells through its view; a strong pointer back would
    // keep both alive for good.
    std::weak_ptr<HVQWhatYouMissedCollectionViewCellDelegate> m_delegate;
};

// The "In Case You Missed It" strip: one card per article of the top-news
// section's what-you-missed group.
class HVQWhatYouMissedCollectionViewController : public ui::ViewController,
                                                 public ui::CollectionViewDataSource,
                                                 public ui::CollectionViewDelegate,
                                                 public HVQWhatYouMissedCollectionViewCellDelegate {
public:
    // Create it through a shared_ptr: viewDidLoad and cell creation call shared_from_this(). The
    // layout must be the one meant for this strip's collection, as loadView passes it on.
    HVQWhatYouMissedCollectionViewController(std::shared_ptr<HVQWhatYouMissedCollectionViewLayout> layout,
        std::weak_ptr<HVQWhatYouMissedCollectionViewControllerDelegate> delegate);

    std::shared_ptr<HVQContentWhatYouMissedGroup> const& whatYouMissedGroup() const { return m_group; }
    std::shared_ptr<HVQWhatYouMissedCollectionViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<ui::Label> const& titleLabel() const { return m_titleLabel; }
    // Searches the view's direct children on each call and returns null if no collection is among
    // them.
    std::shared_ptr<ui::CollectionView> collectionView();

    // Can be called before the view is loaded; the group is then stored and viewDidLoad shows it.
    // A null group empties the strip.
    void updateDataSourceWithGroup(std::shared_ptr<HVQContentWhatYouMissedGroup> group);
    std::shared_ptr<HVQArticle> articleForIndexPath(ui::IndexPath indexPath) const;
    // Calls back with the same image once the loader answers, whatever the outcome.
    void downloadImage(
        std::shared_ptr<HVQImage> const& image, std::function<void(std::shared_ptr<HVQImage>)> completion);

    void loadView() override;
    void viewDidLoad() override;

    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    void whatYouMissedCollectionViewCloseButtonTappedForCell(HVQWhatYouMissedCollectionViewCell& cell) override;

private:
    std::shared_ptr<HVQWhatYouMissedCollectionViewLayout> m_layout;
    std::weak_ptr<HVQWhatYouMissedCollectionViewControllerDelegate> m_delegate;
    std::shared_ptr<HVQContentWhatYouMissedGroup> m_group;
    // Null until viewDidLoad has created it.
    std::shared_ptr<ui::Label> m_titleLabel;
};

// The front's slot for the strip: it embeds the strip controller's view.
class HVQiPadWhatYouMissedSupplementaryView : public HVQChildViewControllerCollectionCell {
public:
    using HVQChildViewControllerCollectionCell::HVQChildViewControllerCollectionCell;
    // A fixed string, so it has to be changed by hand if the class is renamed.
    std::string className() const override { return "HVQiPadWhatYouMissedSupplementaryView"; }
};
