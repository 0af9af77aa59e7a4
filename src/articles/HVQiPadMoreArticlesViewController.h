/*
 * Declares the module controller, its flow layout, cell and header, and the functions that attach
 * modules to an article page. The controller is data source and size delegate of its collection
 * view and shares ownership of the layout with it. Row count is fixed when the module is built,
 * while the column count is looked up on each use. The page should size the module's view, then
 * call reloadModule, so that the height reaches the layout before cells are placed.
 */
#pragma once

#include "articles/HVQiPadArticleViewController.h"
#include "fronts/HVQFrontText.h"
#include "fronts/HVQTappableView.h"
#include "fronts/HVQiPadSectionFrontCell.h"

#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewLayout.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQSection;

// Used both to register the cell class and to dequeue it; the two must name the same string.
inline constexpr std::string_view HVQiPadMoreArticlesCellIdentifier = "articleMoreInThumbCell";
// The layout puts this kind on the header's attributes and the controller compares against it to
// choose the view, so the two sides are tied together by this constant.
inline constexpr std::string_view HVQCollectionElementKindMoreInHeaderView = "HVQCollectionElementKindMoreInHeaderView";
inline constexpr std::string_view HVQiPadReusableMoreInHeaderViewIdentifier
    = "HVQiPadReusableMoreInHeaderViewIdentifier";
// Shared with the front's rules.
inline constexpr std::string_view HVQMoreArticlesRuleKind = "HVQCollectionElementKindRuleView";
// Vertical and horizontal rules share one kind and one identifier, so a reused rule view may turn
// from one into the other. Only its frame differs.
inline constexpr std::string_view HVQMoreArticlesRuleIdentifier = "HVQReusableRuleViewIdentifier";

// What a module tells the page when a suggestion is tapped.
class HVQiPadMoreArticlesDelegate {
public:
    virtual ~HVQiPadMoreArticlesDelegate() = default;
    // The section is the one the module was built from, not one looked up from the article.
    virtual void didSelectSuggestedArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
        = 0;
};

// One or two rows of cells under a 44-point header, rules between cells.
// One row: the cells stand side by side from x 0, 17 points apart (16 of
// space and 1 of rule), each once. Two rows: the stored attributes only; the
// flow layout's own attributes of the same cells are dropped, so no cell is
// placed twice.
class HVQiPadMoreArticlesLayout : public ui::CollectionViewFlowLayout {
public:
    // Has to equal the controller's headerHeightValue: cells are placed with this one, and the
    // module's total height is reserved with the other.
    static constexpr double headerHeight = 44;
    // The gap holds a 1-point rule directly after the cell, followed by 16 points of space.
    static constexpr double columnGap = 17;

    HVQiPadMoreArticlesLayout(unsigned rowCount, std::size_t articleCount);

    static unsigned numberOfColumnsForCurrentOrientation();
    static double columnWidthForWidth(double width);

    unsigned rowCount() const { return m_rowCount; }
    double maximumHeightForArticle() const { return m_maximumHeightForArticle; }
    // Only stores the value. Frames already cached keep the old height until invalidateLayout is
    // called.
    void setMaximumHeightForArticle(double height) { m_maximumHeightForArticle = height; }
    // Null before prepareLayout, after an invalidation and for one row.
    std::shared_ptr<ui::LayoutAttributesList const> const& layoutAttributes() const { return m_layoutAttributes; }

    gfx::Size sizeForCollectionViewItemForIndexPath(ui::IndexPath indexPath) const;
    void invalidateLayout() override;
    void prepareLayout() override;
    gfx::Size collectionViewContentSize() const override;
    // Only a change of size invalidates the frames; a moved origin does not, since no frame
    // depends on it.
    bool shouldInvalidateLayoutForBoundsChange(gfx::Rect newBounds) const override
    {
        return newBounds.size != m_preparedSize;
    }
    // Returns a copy, so a caller may alter it without touching the cached list.
    std::shared_ptr<ui::CollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        ui::IndexPath indexPath) const override;
    ui::LayoutAttributesList layoutAttributesForElementsInRect(gfx::Rect rect) const override;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> headerAttributesWithWidth(double width) const;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> ruleAttributesForCellAttributes(
        ui::CollectionViewLayoutAttributes const& attributes, std::size_t index) const;
    std::shared_ptr<ui::CollectionViewLayoutAttributes> horizontalRuleAttributesForCellAttributes(
        ui::CollectionViewLayoutAttributes const& attributes, std::size_t index, double width) const;

private:
    long itemCount() const;

    // Set once from the controller. Values below 2 select the one-row path throughout the layout.
    unsigned m_rowCount;
    // The height of a single row, not of all rows together.
    double m_maximumHeightForArticle = 0;
    // The y values in here are provisional; code that reads the list directly must compute the row
    // offset itself.
    std::shared_ptr<ui::LayoutAttributesList const> m_layoutAttributes;
    // The one row, side by side.
    std::shared_ptr<ui::LayoutAttributesList const> m_rowAttributes;
    // The view size at the last real prepare pass.
    gfx::Size m_preparedSize;
};

// A hairline rule above the module title.
class HVQiPadReusableMoreArticlesHeaderView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
    // Creates both subviews. It must run before the first layout pass, because layoutSubviews uses
    // them without a null check.
    void didInit();
    std::shared_ptr<ui::View> const& ruleView() const { return m_ruleView; }
    std::shared_ptr<ui::Label> const& headerLabel() const { return m_headerLabel; }
    void layoutSubviews() override;

private:
    void setupRuleView();
    void setupHeaderLabel();
    std::shared_ptr<ui::View> m_ruleView;
    std::shared_ptr<ui::Label> m_headerLabel;
};

// Adds nothing to its base: the controller colours the view when it is dequeued and the layout's
// frame gives it its shape.
class HVQReusableRuleView : public ui::CollectionReusableView {
public:
    using ui::CollectionReusableView::CollectionReusableView;
};

// Kicker and headline on top, the summary beside them.
class HVQiPadMoreArticlesThumbnailCell : public HVQiPadSectionFrontCell {
public:
    // Passed to the cell and to the height measurement alike, so a change here affects both at
    // once.
    static constexpr gfx::EdgeInsets cellInsets { 19, 0, 0, 16 };
    using HVQiPadSectionFrontCell::HVQiPadSectionFrontCell;
    void didInit();
    static HVQFieldList const& defaultFields();
    static HVQFieldList const& contentFields();
};

// One module on an article page. It must be owned by a shared_ptr before its view loads, because
// it hands out weak references to itself. Its delegate is held weakly, so somebody else has to
// keep that object alive for taps to arrive.
class HVQiPadMoreArticlesViewController : public ui::ViewController,
                                          public ui::CollectionViewDataSource,
                                          public ui::CollectionViewDelegateFlowLayout,
                                          public HVQTappableViewDelegate,
                                          public HVQiPadArticleSupplementalModule {
public:
    static constexpr double headerHeightValue = 44;

    HVQiPadMoreArticlesViewController(std::vector<std::shared_ptr<HVQArticle>> articles,
        std::shared_ptr<HVQSection> section, unsigned sectionStyle,
        std::weak_ptr<HVQiPadMoreArticlesDelegate> delegate);

    static unsigned numberOfArticleColumnsForCurrentOrientation();
    static HVQCustomAttributes customAttributeDictionaryWithSectionStyle(unsigned style);

    std::vector<std::shared_ptr<HVQArticle>> const& articles() const { return m_articles; }
    // Keeps the row count chosen at construction and does not measure again. Call reloadModule
    // afterwards if the heights may have changed.
    void setArticles(std::vector<std::shared_ptr<HVQArticle>> articles);
    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    unsigned sectionStyle() const { return m_sectionStyle; }
    // Null once the delegate has been destroyed.
    std::shared_ptr<HVQiPadMoreArticlesDelegate> delegate() const { return m_delegate.lock(); }
    std::shared_ptr<HVQiPadMoreArticlesLayout> const& layout() const { return m_layout; }
    unsigned rowCount() const { return m_rowCount; }
    std::string const& headerTitle() const { return m_headerTitle; }
    // Does not refresh a header already on screen, so set the title before the module is shown.
    void setHeaderTitle(std::string title) { m_headerTitle = std::move(title); }
    double headerHeight() const { return headerHeightValue; }
    // Loads the view on first use, unlike the weak member it reads from.
    std::shared_ptr<ui::CollectionView> collectionView();

    // Covers all rows; divide by rowCount for a single one.
    double maximumHeightForArticlesForWidth(double width) const;
    // The width is that of one column, not of the module.
    double heightForArticle(HVQArticle const& article, double width) const;

    void loadView() override;
    void viewDidLoad() override;

    long numberOfItemsInSection(ui::CollectionView&, long section) override;
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView&, ui::IndexPath) override;
    std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElementOfKind(
        ui::CollectionView&, std::string const& kind, ui::IndexPath) override;
    // The last cell of the first row comes back 0.001 narrower. Three 330-point columns and two
    // 17-point gaps fill 1024 exactly, so the slightest excess would overflow the row.
    std::optional<gfx::Size> sizeForItemAtIndexPath(
        ui::CollectionView&, ui::CollectionViewLayout&, ui::IndexPath) override;

    void tappableViewWasTapped(HVQTouchDownView& view) override;

    // --- As the page's layout pass sees the module
    bool hasArticles() const override { return !m_articles.empty(); }
    std::shared_ptr<HVQSection> moduleSection() const override { return m_section; }
    std::shared_ptr<ui::View> moduleView() override { return view(); }
    double moduleHeightForWidth(double width) const override;
    // Measures first, then invalidates and reloads; it should be repeated whenever the width
    // changes.
    void reloadModule() override;

private:
    std::size_t itemCount() const;
    std::shared_ptr<HVQiPadMoreArticlesViewController> me();

    std::vector<std::shared_ptr<HVQArticle>> m_articles;
    std::shared_ptr<HVQSection> m_section;
    unsigned m_sectionStyle;
    // Weak, because the page-side subclass owns the selection object itself.
    std::weak_ptr<HVQiPadMoreArticlesDelegate> m_delegate;
    std::shared_ptr<HVQiPadMoreArticlesLayout> m_layout;
    // 2 only for section style 1 with more articles than there were columns at construction,
    // otherwise 1. It divides the total height, so it must never be 0.
    unsigned m_rowCount;
    std::string m_headerTitle;
    // Empty until loadView has run.
    std::weak_ptr<ui::CollectionView> m_collectionView;
};

// --- The page's side: which modules, and a tapped suggestion to the pager.
void configureSupplementalViews(HVQiPadArticleViewController& page);
// Adds at most one module and, for a magazine article, ignores the page's own section.
void setupSupplementalViewsWithMoreInModule(HVQiPadArticleViewController& page);
// Either module may be absent, depending on the section and on whether unread articles are left.
void setupSupplementalViewsWithMoreInAndMostEmailedModules(HVQiPadArticleViewController& page);
// Leaves the module's view hidden and without a frame, so the page has to size and reveal it.
void setupMoreArticlesViewController(
    HVQiPadArticleViewController& page, HVQiPadMoreArticlesViewController& module, std::string title);
// Hands the tapped article to the page's pager one main-queue turn later,
// with the referring source "More in" for both modules.
void didSelectSuggestedArticle(std::weak_ptr<HVQiPadArticleViewController> page,
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section);
