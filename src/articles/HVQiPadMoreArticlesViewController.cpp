/*
 * Builds the suggested-article modules shown inside an iPad article page and lays each out as one
 * or two rows of cells. The functions at the end choose a section, take unread articles from it,
 * wrap them in a module controller and add that to the page as a hidden child. The controller
 * measures the articles and gives the layout a row height, which two rows need before the cells
 * are placed. The layout caches cell frames until it is invalidated and adds header and rules when
 * queried. A tap goes from cell to controller, through a weakly held delegate, to the page's own
 * delegate.
 */
#include "articles/HVQiPadMoreArticlesViewController.h"

#include "analytics/HVQAnalyticsReferringData.h"
#include "articles/HVQArticlePagination.h"
#include "data/HVQDataManager.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontLoader.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Three articles fill a landscape row. In portrait a one-row module built from them shows the
// first two.
constexpr std::size_t moduleArticleCount = 3;
constexpr double ruleInset = 15;
constexpr double headerTop = 10;

// Null without a data manager, in which case setupSupplementalViewsWithMoreInModule adds no
// module.
std::shared_ptr<HVQSection> magazineSection()
{
    auto manager = HVQDataManager::sharedDataManager();
    return manager ? manager->sectionByFeedName(HVQMagazineFeedName) : nullptr;
}

// Works on a copy because the source is usually a cached entry; moving that in place would change
// what later queries start from.
std::shared_ptr<ui::CollectionViewLayoutAttributes> withY(ui::CollectionViewLayoutAttributes const& source, double y)
{
    auto copy = source.copy();
    copy->frame.origin.y = y;
    return copy;
}

}

// --- Layout

HVQiPadMoreArticlesLayout::HVQiPadMoreArticlesLayout(unsigned rowCount, std::size_t articleCount)
    : m_rowCount(rowCount)
{
    setScrollDirection(ui::CollectionViewScrollDirection::Horizontal);
    setMinimumInteritemSpacing(columnGap);
    if (articleCount >= 2)
        setMinimumLineSpacing(FLT_MAX);
}

unsigned HVQiPadMoreArticlesLayout::numberOfColumnsForCurrentOrientation()
{
    // The count follows the status bar orientation and not the view's width, so two calls on
    // either side of a rotation can disagree.
    return ui::isLandscape(ui::Application::shared().statusBarOrientation()) ? 3 : 2;
}

// The gaps lie only between columns, so n columns lose n - 1 of them. A width of 1024 in landscape
// gives (1024 - 34) / 3 = 330, and 768 in portrait gives 751 / 2 = 375.5, rounded down to 375.
double HVQiPadMoreArticlesLayout::columnWidthForWidth(double width)
{
    double const columns = numberOfColumnsForCurrentOrientation();
    return std::floor((width - columnGap * (columns - 1)) / columns);
}

long HVQiPadMoreArticlesLayout::itemCount() const
{
    // Before the layout has a view or a data source the count is 0, and prepareLayout then caches
    // an empty list.
    auto* view = collectionView();
    auto source = view ? view->dataSource() : nullptr;
    return source ? source->numberOfItemsInSection(*view, 0) : 0;
}

// The index path is ignored: all cells share one size, as tall as the tallest article. The height
// stays 0 until setMaximumHeightForArticle has been called.
gfx::Size HVQiPadMoreArticlesLayout::sizeForCollectionViewItemForIndexPath(ui::IndexPath) const
{
    auto* view = collectionView();
    return { columnWidthForWidth(view ? view->bounds().size.width : 0), m_maximumHeightForArticle };
}

// Dropping both lists is what lets the next prepareLayout do any work, since it returns early
// while either of them exists.
void HVQiPadMoreArticlesLayout::invalidateLayout()
{
    ui::CollectionViewFlowLayout::invalidateLayout();
    m_layoutAttributes.reset();
    m_rowAttributes.reset();
}

// The flow layout's own pass is skipped: with its line spacing it would
// stack the row's cells into one column, and its attributes would place
// each cell a second time.
void HVQiPadMoreArticlesLayout::prepareLayout()
{
    ui::CollectionViewLayout::prepareLayout(); // NOLINT(bugprone-parent-virtual-call)
    auto* view = collectionView();
    // A cached list stays valid until invalidateLayout clears it, so repeated passes cost nothing
    // and do not ask the delegate for sizes again.
    if (!view || m_layoutAttributes || m_rowAttributes)
        return;
    // Kept for shouldInvalidateLayoutForBoundsChange, which compares new bounds with the size
    // these frames were computed for.
    m_preparedSize = view->bounds().size;
    long const count = itemCount();
    unsigned const columns = numberOfColumnsForCurrentOrientation();
    // The cast gives null when the view has no delegate or the delegate answers no sizes; the
    // layout's own size is used then.
    auto* flowDelegate = dynamic_cast<ui::CollectionViewDelegateFlowLayout*>(view->collectionDelegate().get());
    ui::LayoutAttributesList attributes;
    double x = 0;
    double y = 0;
    unsigned column = 0;
    for (long i = 0; i < count; ++i) {
        ui::IndexPath const path { 0, i };
        gfx::Size size = sizeForCollectionViewItemForIndexPath(path);
        // One row takes the sizes the controller answers (the row's last cell a little narrower).
        if (m_rowCount < 2 && flowDelegate) {
            // The controller's answer also sets this layout's maximum height as a side effect, so
            // the content size is right for one row even if reloadModule has not run.
            if (auto answered = flowDelegate->sizeForItemAtIndexPath(*view, *this, path))
                size = *answered;
        }
        auto cell = ui::CollectionViewLayoutAttributes::forCell(path);
        // With one row the stored y is final. With two rows it is provisional, 0 and then one cell
        // height, and both query methods replace it with the real row offset.
        cell->frame = { { x, m_rowCount < 2 ? headerHeight : y }, size };
        attributes.push_back(cell);
        ++column;
        // One row never wraps, whatever the column count. With two rows and 3 columns, item 2 ends
        // the first row and item 3 starts again at x 0.
        if (column < columns || m_rowCount < 2) {
            x += size.width + columnGap;
        } else {
            y = size.height;
            x = 0;
            column = 0;
        }
    }
    // Exactly one of the two lists is filled, chosen by the row count, and the query methods
    // choose by the same test.
    auto stored = std::make_shared<ui::LayoutAttributesList const>(std::move(attributes));
    (m_rowCount < 2 ? m_rowAttributes : m_layoutAttributes) = std::move(stored);
}

gfx::Size HVQiPadMoreArticlesLayout::collectionViewContentSize() const
{
    auto* view = collectionView();
    double const width = view ? view->bounds().size.width : 0;
    // With two rows of height 200 the sum is 44 + (200 + 16 + 44 + 15) + 200 + 15 = 534. With one
    // row the middle term drops out and 259 remains.
    double const rows = m_rowCount < 2 ? 1 : m_rowCount;
    return { width,
        headerHeight + (m_maximumHeightForArticle + 16 + headerHeight + ruleInset) * (rows - 1)
            + m_maximumHeightForArticle + ruleInset };
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> HVQiPadMoreArticlesLayout::layoutAttributesForItemAtIndexPath(
    ui::IndexPath indexPath) const
{
    auto const& list = m_rowCount < 2 ? m_rowAttributes : m_layoutAttributes;
    // Out-of-range paths and queries made before prepareLayout get null and not an empty frame.
    if (!list || indexPath.section != 0 || indexPath.item < 0)
        return nullptr;
    auto const index = static_cast<std::size_t>(indexPath.item);
    if (index >= list->size())
        return nullptr;
    auto const& stored = *(*list)[index];
    if (m_rowCount < 2)
        return stored.copy();
    unsigned const columns = numberOfColumnsForCurrentOrientation();
    // Integer division gives the row: item 4 with 3 columns is in row 1. At a cell height of 200
    // that row starts at 275, while row 0 starts just under the header height at 44. The same
    // formula stands in layoutAttributesForElementsInRect, and the two must agree or a cell's
    // position would depend on which query asked.
    double const row = static_cast<double>(index / columns);
    return withY(stored, row == 0 ? headerHeight : (m_maximumHeightForArticle + 16 + headerHeight + ruleInset) * row);
}

ui::LayoutAttributesList HVQiPadMoreArticlesLayout::layoutAttributesForElementsInRect(gfx::Rect rect) const
{
    ui::LayoutAttributesList result;
    // The header is returned for any rect, even before the cells are prepared, and takes the width
    // of the rect and not of the view.
    result.push_back(headerAttributesWithWidth(rect.size.width));
    auto const& list = m_rowCount < 2 ? m_rowAttributes : m_layoutAttributes;
    if (!list)
        return result;
    auto const& stored = *list;
    unsigned const columns = numberOfColumnsForCurrentOrientation();
    if (m_rowCount < 2) {
        for (std::size_t k = 0; k < stored.size(); ++k) {
            result.push_back(stored[k]->copy());
            // Rules go between cells only, so three cells get two rules and a single cell gets
            // none.
            if (k + 1 < stored.size())
                result.push_back(ruleAttributesForCellAttributes(*stored[k], k));
        }
        return result;
    }
    unsigned row = 0;
    unsigned column = 0;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        // The row counter rises when a row's last column has been handled, so it is 1 from the
        // first cell of the second row on.
        double const y = i < columns ? headerHeight : (m_maximumHeightForArticle + 16 + headerHeight + ruleInset) * row;
        auto placed = withY(*stored[i], y);
        // Only cells are filtered by the rect. The rules are added regardless, because their
        // frames are derived from the placed cell even when that cell is left out.
        if (placed->frame.intersects(rect))
            result.push_back(placed);
        if (column + 1 < columns) {
            // A cell gets either a vertical or a horizontal rule, never both, so the cell index
            // gives every rule a distinct index path within the shared rule kind.
            result.push_back(ruleAttributesForCellAttributes(*placed, i));
            ++column;
        } else {
            result.push_back(horizontalRuleAttributesForCellAttributes(*placed, i, rect.size.width));
            ++row;
            column = 0;
        }
    }
    return result;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> HVQiPadMoreArticlesLayout::headerAttributesWithWidth(
    double width) const
{
    auto header = ui::CollectionViewLayoutAttributes::forSupplementaryView(
        std::string(HVQCollectionElementKindMoreInHeaderView), { 0, 0 });
    header->frame = { { 0, headerTop }, { width, headerHeight } };
    return header;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> HVQiPadMoreArticlesLayout::ruleAttributesForCellAttributes(
    ui::CollectionViewLayoutAttributes const& attributes, std::size_t index) const
{
    auto rule = ui::CollectionViewLayoutAttributes::forSupplementaryView(
        std::string(HVQMoreArticlesRuleKind), { 0, static_cast<long>(index) });
    // The rule starts 15 below the cell's top and is 15 shorter, so it ends level with the cell's
    // bottom. It takes the first point of the 17-point column gap.
    rule->frame = { { attributes.frame.maxX(), attributes.frame.minY() + ruleInset },
        { 1.0, attributes.frame.size.height - ruleInset } };
    return rule;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes>
HVQiPadMoreArticlesLayout::horizontalRuleAttributesForCellAttributes(
    ui::CollectionViewLayoutAttributes const& attributes, std::size_t index, double width) const
{
    auto rule = ui::CollectionViewLayoutAttributes::forSupplementaryView(
        std::string(HVQMoreArticlesRuleKind), { 0, static_cast<long>(index) });
    // For a first row of height 200 the cells end at 244 and this rule lies at 259, which leaves
    // 16 before the second row at 275.
    rule->frame = { { 0, attributes.frame.maxY() + ruleInset }, { width, pixelHeight() } };
    return rule;
}

// --- Header view

void HVQiPadReusableMoreArticlesHeaderView::didInit()
{
    setupRuleView();
    setupHeaderLabel();
}

void HVQiPadReusableMoreArticlesHeaderView::setupRuleView()
{
    m_ruleView = core::make<ui::View>();
    m_ruleView->setBackgroundColor(hvqcolor::gray226Color());
    addSubview(m_ruleView);
}

void HVQiPadReusableMoreArticlesHeaderView::setupHeaderLabel()
{
    m_headerLabel = core::make<ui::Label>();
    addSubview(m_headerLabel);
}

void HVQiPadReusableMoreArticlesHeaderView::layoutSubviews()
{
    ui::CollectionReusableView::layoutSubviews();
    auto const size = bounds().size;
    // The label begins where the rule ends, so the two split the header's height without
    // overlapping.
    double const rule = pixelHeight();
    m_ruleView->setFrame({ { 0, 0 }, { size.width, rule } });
    m_headerLabel->setFrame({ { 0, rule }, { size.width, size.height - rule } });
}

// --- Cell

void HVQiPadMoreArticlesThumbnailCell::didInit()
{
    HVQiPadSectionFrontCell::didInit();
    // The insets and fields set here must be those heightForArticle measures with, or the text
    // would not fit the height computed for it.
    setInsets(cellInsets);
    setFields(defaultFields());
}

HVQFieldList const& HVQiPadMoreArticlesThumbnailCell::defaultFields()
{
    // A function-local static outlives all callers, so heightForArticle can pass its address on
    // without copying the list.
    static HVQFieldList const fields { "kicker", "headline", "summary" };
    return fields;
}

HVQFieldList const& HVQiPadMoreArticlesThumbnailCell::contentFields()
{
    static HVQFieldList const fields { "summary" };
    return fields;
}

// --- Module controller

HVQiPadMoreArticlesViewController::HVQiPadMoreArticlesViewController(std::vector<std::shared_ptr<HVQArticle>> articles,
    std::shared_ptr<HVQSection> section, unsigned sectionStyle, std::weak_ptr<HVQiPadMoreArticlesDelegate> delegate)
    : m_articles(std::move(articles))
    , m_section(std::move(section))
    , m_sectionStyle(sectionStyle)
    , m_delegate(std::move(delegate))
    , m_rowCount(sectionStyle == 1 && m_articles.size() > numberOfArticleColumnsForCurrentOrientation() ? 2 : 1)
{
    // Created in the body because m_rowCount is declared after m_layout and so is not yet set when
    // the member initialisers reach the layout. The count itself reads m_articles, since the
    // parameter has been moved from by then.
    m_layout = std::make_shared<HVQiPadMoreArticlesLayout>(m_rowCount, m_articles.size());
}

unsigned HVQiPadMoreArticlesViewController::numberOfArticleColumnsForCurrentOrientation()
{
    return HVQiPadMoreArticlesLayout::numberOfColumnsForCurrentOrientation();
}

// The keys are field names from defaultFields. The kicker has no entry here, and style 1 changes
// the fonts but not the spacings or colours.
HVQCustomAttributes HVQiPadMoreArticlesViewController::customAttributeDictionaryWithSectionStyle(unsigned style)
{
    bool const magazine = style == 1;
    auto withLineSpacing = [](std::shared_ptr<text::Font const> font, double spacing, std::optional<gfx::Color> color) {
        text::Attributes attributes;
        attributes[std::string(text::attr::Font)] = std::move(font);
        auto paragraph = std::make_shared<text::ParagraphStyle>();
        paragraph->setLineSpacing(spacing);
        attributes[std::string(text::attr::ParagraphStyle)] = std::shared_ptr<text::ParagraphStyle const>(paragraph);
        // Without a colour the key is left out entirely, as for the headline, so no foreground
        // colour is specified for that field.
        if (color)
            attributes[std::string(text::attr::ForegroundColor)] = *color;
        return attributes;
    };
    HVQCustomAttributes table;
    table["headline"] = withLineSpacing(
        magazine ? HVQFontLoader::fontWithName("HVQMagSansWEB-Bold", 20) : quelmontMediumFontOfSize(20), -1.0,
        std::nullopt);
    table["summary"] = withLineSpacing(
        magazine ? HVQFontLoader::fontWithName("HVQMagSansWEB-Medium", 13) : orvaneRegularFontOfSize(13), 4.0,
        hvqcolor::gray80Color());
    return table;
}

void HVQiPadMoreArticlesViewController::setArticles(std::vector<std::shared_ptr<HVQArticle>> articles)
{
    // This compares pointers and not contents: the same article objects in the same order cause no
    // reload, while equal articles held in new objects do.
    if (articles == m_articles)
        return;
    m_articles = std::move(articles);
    // Does not load the view. If it does not exist yet, the new articles are simply read when it
    // first asks its data source.
    if (auto view = m_collectionView.lock())
        view->reloadData();
}

std::shared_ptr<ui::CollectionView> HVQiPadMoreArticlesViewController::collectionView()
{
    // The weak pointer is filled by loadView, so loading has to come before the lock.
    loadViewIfNeeded();
    return m_collectionView.lock();
}

double HVQiPadMoreArticlesViewController::heightForArticle(HVQArticle const& article, double width) const
{
    // Uses the same attributes, fields and insets as the displayed cell. A change to one side only
    // would make measured and drawn heights differ.
    auto const attributes = customAttributeDictionaryWithSectionStyle(m_sectionStyle);
    return HVQiPadSectionFrontCell::sizeWithArticle(article, m_section.get(),
        &HVQiPadMoreArticlesThumbnailCell::defaultFields(), &attributes, HVQiPadMoreArticlesThumbnailCell::cellInsets,
        width, 0)
        .height;
}

// Gives the height of all rows together. If the tallest article needs 210, two rows give 420, and
// callers that want one row divide by m_rowCount again.
double HVQiPadMoreArticlesViewController::maximumHeightForArticlesForWidth(double width) const
{
    double const column = HVQiPadMoreArticlesLayout::columnWidthForWidth(width);
    double tallest = 0;
    // All articles are measured, including those beyond itemCount, so a hidden long article can
    // raise the rows. Null entries are skipped.
    for (auto const& article : m_articles) {
        if (article)
            tallest = std::max(tallest, heightForArticle(*article, column));
    }
    return tallest * m_rowCount;
}

void HVQiPadMoreArticlesViewController::loadView()
{
    auto view = core::make<ui::CollectionView>(gfx::Rect {}, m_layout);
    // Only a weak reference is kept here; setView hands the view to the base class.
    m_collectionView = view;
    setView(view);
}

void HVQiPadMoreArticlesViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto view = m_collectionView.lock();
    view->setBackgroundColor(hvqcolor::backgroundColor());
    // The layout makes its content as wide as the view, and the module is given its full height
    // through moduleHeightForWidth.
    view->setScrollEnabled(false);
    auto me = this->me();
    // Needs the controller to be owned by a shared_ptr already, which is why this wiring is done
    // on loading and not in the constructor.
    view->setDataSource(std::weak_ptr<ui::CollectionViewDataSource>(me));
    view->setDelegate(std::weak_ptr<ui::CollectionViewDelegate>(me));
    view->registerCellClass<HVQiPadMoreArticlesThumbnailCell>(std::string(HVQiPadMoreArticlesCellIdentifier));
    view->registerSupplementaryViewClass<HVQReusableRuleView>(
        std::string(HVQMoreArticlesRuleKind), std::string(HVQMoreArticlesRuleIdentifier));
    view->registerSupplementaryViewClass<HVQiPadReusableMoreArticlesHeaderView>(
        std::string(HVQCollectionElementKindMoreInHeaderView), std::string(HVQiPadReusableMoreInHeaderViewIdentifier));
}

std::shared_ptr<HVQiPadMoreArticlesViewController> HVQiPadMoreArticlesViewController::me()
{
    return std::static_pointer_cast<HVQiPadMoreArticlesViewController>(shared_from_this());
}

std::size_t HVQiPadMoreArticlesViewController::itemCount() const
{
    // Six articles in two rows show 6 items in landscape and 3 * 2 becomes 2 * 2 = 4 in portrait.
    // A short list caps the count, so no empty cells are requested.
    return std::min<std::size_t>(numberOfArticleColumnsForCurrentOrientation() * m_rowCount, m_articles.size());
}

long HVQiPadMoreArticlesViewController::numberOfItemsInSection(ui::CollectionView&, long)
{
    return static_cast<long>(itemCount());
}

std::shared_ptr<ui::CollectionViewCell> HVQiPadMoreArticlesViewController::cellForItemAtIndexPath(
    ui::CollectionView& view, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQiPadMoreArticlesThumbnailCell>(
        view.dequeueReusableCell(std::string(HVQiPadMoreArticlesCellIdentifier), indexPath));
    if (!cell)
        return nullptr;
    auto const index = static_cast<std::size_t>(indexPath.item);
    // An index outside the list yields a null article, and the cell is still returned. This guards
    // against the list having shrunk since the view counted its items.
    auto article = indexPath.item >= 0 && index < m_articles.size() ? m_articles[index] : nullptr;
    cell->setCustomAttributes(customAttributeDictionaryWithSectionStyle(m_sectionStyle));
    cell->setDelegate(std::weak_ptr<HVQTappableViewDelegate>(me()));
    if (article && article->isMagazineArticle())
        cell->setDisplayedSection(magazineSection());
    cell->setArticle(article);
    cell->setNeedsLayout();
    return cell;
}

std::shared_ptr<ui::CollectionReusableView> HVQiPadMoreArticlesViewController::viewForSupplementaryElementOfKind(
    ui::CollectionView& view, std::string const& kind, ui::IndexPath indexPath)
{
    if (kind == HVQMoreArticlesRuleKind) {
        auto rule = view.dequeueReusableSupplementaryView(kind, std::string(HVQMoreArticlesRuleIdentifier), indexPath);
        if (rule) {
            rule->setBackgroundColor(hvqcolor::gray226Color());
            rule->setNeedsLayout();
        }
        return rule;
    }
    if (kind == HVQCollectionElementKindMoreInHeaderView) {
        auto header
            = std::dynamic_pointer_cast<HVQiPadReusableMoreArticlesHeaderView>(view.dequeueReusableSupplementaryView(
                kind, std::string(HVQiPadReusableMoreInHeaderViewIdentifier), indexPath));
        if (header) {
            header->headerLabel()->setFont(m_sectionStyle == 1 ? HVQFontLoader::fontWithName("HVQMagSansWEB-Bold", 15)
                                                               : brasselBoldFontOfSize(15));
            // The title is read when the header is dequeued, so a title set later shows up only
            // after the header is requested again.
            header->headerLabel()->setText(m_headerTitle);
            header->setNeedsLayout();
        }
        return header;
    }
    return nullptr;
}

std::optional<gfx::Size> HVQiPadMoreArticlesViewController::sizeForItemAtIndexPath(
    ui::CollectionView& view, ui::CollectionViewLayout&, ui::IndexPath indexPath)
{
    double const width = view.bounds().size.width;
    double column = HVQiPadMoreArticlesLayout::columnWidthForWidth(width);
    // The first row may be shorter than the column count. With one article firstRow is 1 and item
    // 0 is the row's last cell.
    auto const firstRow = std::min<std::size_t>(numberOfArticleColumnsForCurrentOrientation(), m_articles.size());
    if (static_cast<std::size_t>(indexPath.item) + 1 == firstRow)
        column -= 0.001; // so rounding never pushes the row's last cell out of it
    double const height = maximumHeightForArticlesForWidth(width);
    // The layout wants the height of one row, while the measured value covers all of them. The
    // layout asks for sizes here only with one row, where both are equal.
    m_layout->setMaximumHeightForArticle(height / m_rowCount);
    return gfx::Size { column, height };
}

void HVQiPadMoreArticlesViewController::tappableViewWasTapped(HVQTouchDownView& view)
{
    // The delegate interface passes the general view type, so taps from other kinds of view are
    // ignored.
    auto* cell = dynamic_cast<HVQiPadMoreArticlesThumbnailCell*>(&view);
    if (!cell)
        return;
    if (auto delegate = m_delegate.lock())
        delegate->didSelectSuggestedArticle(cell->article(), m_section);
}

double HVQiPadMoreArticlesViewController::moduleHeightForWidth(double width) const
{
    // With two rows whose tallest article is 200 this is 400 + 44 plus the module spacing.
    return maximumHeightForArticlesForWidth(width) + headerHeight() + HVQiPadArticleModuleSpacing;
}

void HVQiPadMoreArticlesViewController::reloadModule()
{
    // Loads the view if needed. Its bounds must already have their final width, because the column
    // width and thus the text heights are computed from it.
    auto view = collectionView();
    if (!view)
        return;
    // The row height is known before the layout places the cells.
    m_layout->setMaximumHeightForArticle(maximumHeightForArticlesForWidth(view->bounds().size.width) / m_rowCount);
    // The cached frames hold the old height, so they must be dropped or prepareLayout would return
    // early and keep them.
    m_layout->invalidateLayout();
    view->reloadData();
}

// --- The page's side

namespace {

// The page as the modules' delegate: the page itself stays free of the grid.
class HVQiPadArticleMoreArticlesSelection : public HVQiPadMoreArticlesDelegate {
public:
    // The page is held weakly, so a module kept by the page does not keep the page alive in turn.
    explicit HVQiPadArticleMoreArticlesSelection(std::weak_ptr<HVQiPadArticleViewController> page)
        : m_page(std::move(page))
    {
    }
    // The leading scope operator in the body is required: the bare name would find this member
    // first and not the free function.
    void didSelectSuggestedArticle(
        std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section) override
    {
        ::didSelectSuggestedArticle(m_page, article, section);
    }

private:
    std::weak_ptr<HVQiPadArticleViewController> m_page;
};

std::weak_ptr<HVQiPadArticleViewController> weakPage(HVQiPadArticleViewController& page)
{
    return std::static_pointer_cast<HVQiPadArticleViewController>(page.shared_from_this());
}

// The selection object lives as long as the module that calls it.
class HVQiPadArticleMoreArticlesModule : public HVQiPadMoreArticlesViewController {
public:
    // The base stores the selection weakly, so this class keeps the owning reference. The base is
    // initialised from a copy before the pointer is moved into m_selection.
    HVQiPadArticleMoreArticlesModule(std::vector<std::shared_ptr<HVQArticle>> articles,
        std::shared_ptr<HVQSection> section, unsigned style, std::shared_ptr<HVQiPadMoreArticlesDelegate> selection)
        : HVQiPadMoreArticlesViewController(std::move(articles), std::move(section), style, selection)
        , m_selection(std::move(selection))
    {
    }

private:
    std::shared_ptr<HVQiPadMoreArticlesDelegate> m_selection;
};

// Null means no module: either there is no source section or it has no unread articles to offer.
// Otherwise the module is already a child of the page when it is returned.
std::shared_ptr<HVQiPadMoreArticlesViewController> makeModule(HVQiPadArticleViewController& page,
    std::shared_ptr<HVQSection> const& source, std::size_t count, std::string const& title)
{
    if (!source)
        return nullptr;
    // Only the article being read is excluded, so the two modules on a page may still suggest the
    // same article.
    std::vector<std::shared_ptr<HVQArticle>> excluded;
    if (page.article())
        excluded.push_back(page.article());
    auto articles = source->unreadArticlesInSection(count, excluded, true);
    if (articles.empty())
        return nullptr;
    auto module = core::make<HVQiPadArticleMoreArticlesModule>(std::move(articles), source,
        static_cast<unsigned>(page.sectionStyleForArticle()),
        std::make_shared<HVQiPadArticleMoreArticlesSelection>(weakPage(page)));
    setupMoreArticlesViewController(page, *module, title);
    return module;
}

std::string moreInTitle(HVQSection const& section) { return "More in " + section.titleForCurrentEdition(); }

}

void configureSupplementalViews(HVQiPadArticleViewController& page)
{
    // Pages opened from a search section get no modules at all.
    if (page.section() && page.section()->isSearchSection())
        return;
    if (page.article() && page.article()->isMagazineArticle())
        setupSupplementalViewsWithMoreInModule(page);
    else
        setupSupplementalViewsWithMoreInAndMostEmailedModules(page);
}

void setupSupplementalViewsWithMoreInModule(HVQiPadArticleViewController& page)
{
    auto source = page.section();
    std::size_t count = moduleArticleCount;
    // A magazine article draws on the magazine section whatever section the page was opened from,
    // and asks for 3 * 2 = 6 articles, enough for two landscape rows.
    if (page.article() && page.article()->isMagazineArticle()) {
        source = magazineSection();
        count = moduleArticleCount * 2;
    }
    // Both early returns leave the page's supplemental views as they were, whereas the two-module
    // variant always replaces them, even with an empty map.
    if (!source)
        return;
    auto module = makeModule(page, source, count, moreInTitle(*source));
    if (!module)
        return;
    page.setSupplementalViews({ { std::string(HVQiPadArticleSupplementalMoreInViewController), module } });
}

void setupSupplementalViewsWithMoreInAndMostEmailedModules(HVQiPadArticleViewController& page)
{
    std::map<std::string, std::shared_ptr<HVQiPadArticleSupplementalModule>, std::less<>> modules;
    auto const& section = page.section();
    if (section) {
        if (auto moreIn = makeModule(page, section, moduleArticleCount, moreInTitle(*section)))
            modules.emplace(HVQiPadArticleSupplementalMoreInViewController, moreIn);
    }
    // On a page from the most emailed section the first module already lists it, so a second one
    // would repeat the same source.
    if (!section || !section->isMostEmailed()) {
        auto manager = HVQDataManager::sharedDataManager();
        auto mostEmailed = manager ? manager->sectionByFeedName(HVQMostEmailedFeedName) : nullptr;
        if (auto module = makeModule(page, mostEmailed, moduleArticleCount, "Most Emailed"))
            modules.emplace(HVQiPadArticleSupplementalMostEmailedViewController, module);
    }
    page.setSupplementalViews(std::move(modules));
}

void setupMoreArticlesViewController(
    HVQiPadArticleViewController& page, HVQiPadMoreArticlesViewController& module, std::string title)
{
    // This call loads the view, so it must come before the view is styled, hidden and attached.
    auto view = module.collectionView();
    view->setBackgroundColor(hvqcolor::backgroundColor());
    view->setHidden(true);
    module.setHeaderTitle(std::move(title));
    auto child = std::static_pointer_cast<ui::ViewController>(module.shared_from_this());
    page.addChildViewController(child);
    // Containment order matters: the child is added first, then its view, and the child is told of
    // its parent last. Without a text view the module is still a child, but its view is in no
    // hierarchy.
    if (auto textView = page.articleTextView())
        textView->addSubview(view);
    module.didMoveToParentViewController(&page);
}

void didSelectSuggestedArticle(std::weak_ptr<HVQiPadArticleViewController> page,
    std::shared_ptr<HVQArticle> const& article, std::shared_ptr<HVQSection> const& section)
{
    // The lambda owns copies of the article and section pointers, because the references passed in
    // may no longer be valid when it runs.
    core::OperationQueue::mainQueue()->addOperation([page = std::move(page), article, section] {
        // Locked only when the operation runs. If the page has gone by then, the tap is dropped.
        auto strong = page.lock();
        if (!strong)
            return;
        auto referringData = HVQAnalyticsReferringData::referringDataWithReferringSource("More in");
        if (auto delegate = strong->delegate())
            delegate->articleViewDidSelectArticle(article, section, referringData);
    });
}
