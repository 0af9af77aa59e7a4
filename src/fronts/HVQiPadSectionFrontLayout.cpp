/*
 * Works out where everything on the sectioned front goes. prepareLayout walks the delegate's
 * sections from top to bottom with a running y, gathers each section's items, has a compositor
 * place them and adds banners, strips, footers, ads and backgrounds around them. The records end
 * up in a flat list for queries by rectangle and in a list per section for queries by index path,
 * with headers and footers held apart. The later part of the code picks the compositor and its
 * template from the section's kind, lede and package. Results stand until invalidateLayout clears
 * them and the next prepareLayout runs.
 */
#include "fronts/HVQiPadSectionFrontLayout.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQFrontImagePreparation.h"
#include "fronts/HVQFrontSectionStyle.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQiPadSectionFrontViewController.h"

#include "ads/HVQPaidPostAd.h"
#include "config/HVQConfiguration.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "model/HVQSectionCollection.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkReachability.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace {

constexpr auto collapsedItemCount = static_cast<std::size_t>(HVQRecentlyViewedSavedCollapsedItemCount);

// The layout's own provider: it decides whether the strip shows and keeps
// the shared answer fresh; each banner shows a provider of its own.
HVQBusinessMarketsDataProvider& layoutMarketsProvider()
{
    // Created on first use and shared by all layouts, so it outlives any one of them.
    static auto provider = std::make_shared<HVQBusinessMarketsDataProvider>(HVQNetworkClient::sharedClient());
    return *provider;
}

// The banner record of the US business section, or null while it shows no markets.
std::shared_ptr<HVQCollectionViewAttributes> marketsBannerAttributes(long section, gfx::Rect frame)
{
    // The caller must test for null, since y moves only when a banner is really placed. Stale data
    // starts a fetch, but the banner still gets its place in this pass.
    auto& provider = layoutMarketsProvider();
    if (!provider.shouldShowMarkets())
        return nullptr;
    if (HVQBusinessMarketsDataProvider::dataIsStale())
        provider.fetchData(nullptr);
    auto attributes = HVQCollectionViewAttributes::forSupplementaryView(
        std::string(HVQCollectionElementKindMarketsBannerView), ui::IndexPath { section, 0 });
    attributes->setIdentifier(std::string(HVQReusableMarketsBannerViewIdentifier));
    attributes->frame = frame;
    return attributes;
}

// Serves as the height of rectangles that are open at the bottom.
constexpr double largestFloat = std::numeric_limits<float>::max();
constexpr double defaultLayoutWidth = 1024;
constexpr double defaultLayoutHeight = 768;
constexpr double gapBelowSectionWithoutAd = 40;
constexpr double gapBelowMarketsBanner = 4;
// The lowest int, so a section's background sorts behind its other views.
constexpr long backgroundZIndex = std::numeric_limits<int>::min();
constexpr std::size_t offLedeItemCount = 4;
// An inclusive index: items 0 to 4 are searched, five in all.
constexpr std::size_t firstArtMaxIndex = 4;

// Sameness is by pointer, and nulls are skipped. The caller passes the same set for several lists,
// so an object found in two of them keeps its place from the first.
template<class T>
void appendDistinct(HVQFrontItems& items, std::unordered_set<HVQModelObject const*>& seen, T const& list)
{
    for (auto const& object : list) {
        if (object && seen.insert(object.get()).second)
            items.push_back(object);
    }
}

}

std::shared_ptr<HVQiPadSectionFrontLayoutDelegate> HVQiPadSectionFrontLayout::delegate() const
{
    // The collection view's own delegate wins if it implements the layout protocol; the weakly
    // held one is the fallback. The result can be null, so callers test it.
    if (auto* view = collectionView()) {
        if (auto answer = std::dynamic_pointer_cast<HVQiPadSectionFrontLayoutDelegate>(view->collectionDelegate()))
            return answer;
    }
    return m_delegate.lock();
}

ui::InterfaceOrientation HVQiPadSectionFrontLayout::orientation() const
{
    auto owner = delegate();
    // Without a delegate the front counts as landscape, which also decides the template names
    // built by byOrientation.
    return owner ? owner->interfaceOrientation() : ui::InterfaceOrientation::LandscapeLeft;
}

std::string HVQiPadSectionFrontLayout::byOrientation(std::string_view portrait, std::string_view landscape) const
{
    return std::string(isPortrait(orientation()) ? portrait : landscape);
}

// --- The pass

void HVQiPadSectionFrontLayout::prepareLayout()
{
    ui::CollectionViewLayout::prepareLayout();
    auto owner = delegate();
    // Repeated calls cost nothing until invalidateLayout resets the flag. Without a delegate the
    // flag stays false, so a later call tries again.
    if (!owner || m_prepared)
        return;
    // While an article is open the value from the last pass without one is kept.
    if (!isArticleOpened())
        m_laidOutInterfaceOrientation = owner->interfaceOrientation();
    m_sections = owner->sectionsForLayout(*this);

    HVQCollectionViewAttributesList all;
    HVQCollectionViewAttributesList headers;
    HVQCollectionViewAttributesList footers;
    std::vector<HVQFrontItems> itemArrays;
    std::vector<HVQCollectionViewAttributesList> perSection;

    double const headerHeight = HVQiPadSectionFrontViewController::sectionHeaderHeight();
    double const width = layoutWidth();
    // The first header lies above the origin: with a header height of 60 it spans -60 to 0 and the
    // section's content starts at 0.
    double y = -headerHeight;
    double previousSectionEnd = 0;
    double lastSectionEnd = 0;
    std::shared_ptr<HVQCollectionViewAttributes> lastBackground;

    for (std::size_t index = 0; index < m_sections.size(); ++index) {
        auto const& section = m_sections[index];
        long const s = static_cast<long>(index);
        auto items = sectionLayoutArrayFromSection(section);
        HVQCollectionViewAttributesList records;
        // Kept for the background, which has to reach up behind the header.
        double const startY = y;

        auto header = HVQCollectionViewAttributes::forSupplementaryView(
            ui::CollectionElementKindSectionHeader, ui::IndexPath { s, 0 });
        header->frame = gfx::Rect { 0, y, width, headerHeight };
        headers.push_back(header);
        // An overlaid header does not move y, so the content starts at the header's own top and
        // lies under it.
        if (!sectionHeaderIsOverlaidForSection(*section))
            y += headerHeight;

        // In landscape at a width of 1024 the side is 32 and the content 960 wide, which puts the
        // top-news banner at x 48 with a width of 928. In portrait at 768 the figures are 16, 736,
        // 32 and 704.
        double const side = isPortrait(owner->interfaceOrientation()) ? 16 : 32;
        m_edgeInsets = gfx::EdgeInsets { 16, side, 0, side };
        double const contentWidth = width - 2 * side;

        if (section->isTopNews()) {
            auto banner = layoutAttributesForBannerInSection(s, side + 16, contentWidth - 32, y);
            y += banner->frame.height();
            all.push_back(banner);
        }

        if (section->isUSBusinessSection()) {
            if (auto markets = marketsBannerAttributes(s, gfx::Rect { 0, y, width, HVQMarketsBannerHeight })) {
                y = markets->frame.maxY() + gapBelowMarketsBanner;
                all.push_back(markets);
            }
        }

        auto compositor = compositorForSection(section);
        compositor->setParentMarginInsets(m_edgeInsets);
        compositor->setSectionIndex(index);
        // The rectangle has no real bottom, so the compositor decides the height. Nothing after
        // this call adds the items' height, so y has to come back already moved past them.
        auto placed = compositor->layoutItems(items, gfx::Rect { side, y, contentWidth, largestFloat }, y);
        if (!placed.empty()) {
            all.insert(all.end(), placed.begin(), placed.end());
            records.insert(records.end(), placed.begin(), placed.end());
        }
        // The compositor orders the items; the index paths of its records point into its order.
        if (compositor->canonicalItems().size() == items.size())
            items = compositor->canonicalItems();

        if (section->isTopNews() && owner->shouldShowWhatYouMissedContent()) {
            // The strip goes into both lists: the flat one lets it be found by rectangle, the
            // section's own one by kind and index path.
            auto strip = HVQCollectionViewAttributes::forSupplementaryView(
                std::string(HVQCollectionElementKindWhatYouMissedView), ui::IndexPath { s, 0 });
            strip->setIdentifier(std::string(HVQReusableWhatYouMissedViewIdentifier));
            strip->frame = gfx::Rect { 0, y, width, HVQWhatYouMissedStripHeight };
            y += HVQWhatYouMissedStripHeight;
            all.push_back(strip);
            records.push_back(strip);
        }

        if (sectionHasFooter(*section)) {
            auto footer = HVQCollectionViewAttributes::forSupplementaryView(
                ui::CollectionElementKindSectionFooter, ui::IndexPath { s, 0 });
            footer->frame = gfx::Rect { 0, y, width, HVQSectionFooterHeight };
            y += HVQSectionFooterHeight;
            // Footers are not added to the flat list; layoutAttributesForElementsInRect goes
            // through them separately.
            footers.push_back(footer);
        }

        if (!sectionHasBannerAd(*section, s)) {
            y += gapBelowSectionWithoutAd;
        } else {
            // Top news puts its ad straight after the content, other sections leave the top inset
            // free first.
            if (!section->isTopNews())
                y += HVQSectionFrontDefaultInsets.top;
            auto ad = compositor->layoutBannerAdWithBoundingRect(gfx::Rect { 0, y, width, largestFloat });
            y = ad->frame.maxY() + HVQSectionFrontDefaultInsets.bottom;
            all.push_back(ad);
            records.push_back(ad);
            // The rule spans the ad's width. For top news it lies on the ad's top edge, elsewhere
            // 16 points higher: an ad starting at 2000 has its rule at 1984.
            double const gap = section->isTopNews() ? 0 : 16;
            auto rule = compositor->horizontalRuleAttributesWithColor(hvqcolor::gray204Color(), pixelHeight(),
                gfx::Point { ad->frame.minX(), ad->frame.minY() - gap },
                gfx::Point { ad->frame.maxX(), ad->frame.minY() - gap });
            all.push_back(rule);
            records.push_back(rule);
        }

        // Exactly one entry per section is pushed to each outer list, empty or not, because they
        // are indexed by section number. The move comes after the last use of both.
        itemArrays.push_back(std::move(items));
        perSection.push_back(std::move(records));

        auto background = HVQCollectionViewAttributes::forSupplementaryView(
            std::string(HVQiPadSectionFrontBackgroundDecorationViewKind), ui::IndexPath { s, 0 });
        // By now y includes the footer, the ad and the gap below, so the bands of neighbouring
        // sections meet without a break.
        background->frame = gfx::Rect { 0, startY, width, y - startY };
        background->zIndex = backgroundZIndex;
        all.push_back(background);
        lastBackground = background;
        // After the loop this holds the end of the last section but one, which is where the last
        // section begins.
        previousSectionEnd = lastSectionEnd;
        lastSectionEnd = y;
    }

    if (!m_sections.empty() && owner->layoutShouldIncludeAddMoreSectionsFooter()) {
        // The front ends with the add-sections view, part of the last section's band.
        auto add = HVQCollectionViewAttributes::forSupplementaryView(std::string(HVQCollectionElementKindAddSections),
            ui::IndexPath { static_cast<long>(m_sections.size()) - 1, 0 });
        add->setIdentifier(std::string(HVQAddSectionsViewIdentifier));
        add->frame = gfx::Rect { 0, y, width, HVQAddSectionsViewHeight };
        y += HVQAddSectionsViewHeight;
        all.push_back(add);
    }
    if (!m_sections.empty()) {
        // A single section counts from 0, not from its header above the origin.
        double const lastHeight = y - (m_sections.size() > 1 ? previousSectionEnd : 0);
        // The content is padded until the last section fills the view, so it can be scrolled up to
        // the top. If the section before it ends at 900, y is 1500 and the view is 768 high, the
        // last section has 600 points and y grows by 168 to 1668.
        if (lastHeight < layoutHeight())
            y += layoutHeight() - lastHeight;
        // This band is made a whole view height longer, so it runs on past the end of the content.
        if (m_sections.back()->isMultimediaSection() && lastBackground)
            lastBackground->frame.size.height += layoutHeight();
    } else {
        // With a header height of 60 and a view 768 high an empty front is 708 high, which
        // together with the header's space above the origin makes one full view.
        y = layoutHeight() - headerHeight;
    }

    m_layoutArray = std::move(itemArrays);
    m_nestedAttributes = std::move(perSection);
    m_layoutAttributes = std::move(all);
    m_headerAttributes = std::move(headers);
    m_footerAttributes = std::move(footers);
    m_prepared = true;
    // Has to follow the assignments above, because it finds its images through m_layoutAttributes.
    preCacheDownloadedThumbnails();
    m_contentSize = gfx::Size { layoutWidth(), y };
}

void HVQiPadSectionFrontLayout::invalidateLayout()
{
    ui::CollectionViewLayout::invalidateLayout();
    // m_sections and m_layoutArray are left alone, so sections and objects can still be looked up
    // from the last pass while the records are gone.
    m_layoutAttributes.clear();
    m_nestedAttributes.clear();
    m_headerAttributes.clear();
    m_footerAttributes.clear();
    m_contentSize = {};
    m_prepared = false;
}

ui::LayoutAttributesList HVQiPadSectionFrontLayout::layoutAttributesForElementsInRect(gfx::Rect rect) const
{
    ui::LayoutAttributesList found;
    for (auto const& record : m_layoutAttributes) {
        if (record->frame.intersects(rect))
            found.push_back(record);
    }
    for (auto const& record : m_footerAttributes) {
        if (record->frame.intersects(rect))
            found.push_back(record);
    }
    return found;
}

std::shared_ptr<ui::CollectionViewLayoutAttributes> HVQiPadSectionFrontLayout::layoutAttributesForItemAtIndexPath(
    ui::IndexPath indexPath) const
{
    // No identifier is passed, so the first cell record at this index path is the answer.
    return attributesWithCategory(ui::CollectionElementCategory::Cell, indexPath);
}

std::shared_ptr<ui::CollectionViewLayoutAttributes>
HVQiPadSectionFrontLayout::layoutAttributesForSupplementaryViewOfKind(
    std::string const& kind, ui::IndexPath indexPath) const
{
    // After invalidateLayout the list is empty, so every index path ends here with null until the
    // next pass.
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_nestedAttributes.size()))
        return nullptr;
    for (auto const& record : m_nestedAttributes[static_cast<std::size_t>(indexPath.section)]) {
        if (record->category == ui::CollectionElementCategory::SupplementaryView
            && record->representedElementKind == kind && record->indexPath == indexPath)
            return record;
    }
    return nullptr;
}

// --- Queries

std::shared_ptr<HVQCollectionViewAttributes> HVQiPadSectionFrontLayout::attributesWithCategory(
    ui::CollectionElementCategory category, ui::IndexPath indexPath, std::string_view identifier) const
{
    if (indexPath.section < 0 || indexPath.section >= static_cast<long>(m_nestedAttributes.size()))
        return nullptr;
    for (auto const& record : m_nestedAttributes[static_cast<std::size_t>(indexPath.section)]) {
        // An empty identifier matches any record. A given one narrows the search where records
        // share a path and category; the first match wins.
        if (record->indexPath == indexPath && record->category == category
            && (identifier.empty() || record->identifier() == identifier))
            return record;
    }
    return nullptr;
}

std::shared_ptr<HVQSection> HVQiPadSectionFrontLayout::sectionAtIndex(long index) const
{
    if (index < 0 || index >= static_cast<long>(m_sections.size()))
        return nullptr;
    return m_sections[static_cast<std::size_t>(index)];
}

long HVQiPadSectionFrontLayout::numberOfItemsInSection(long index) const
{
    if (index < 0 || index >= numberOfSections())
        return 0;
    return static_cast<long>(m_layoutArray[static_cast<std::size_t>(index)].size());
}

std::shared_ptr<HVQModelObject> HVQiPadSectionFrontLayout::objectAtIndexPath(ui::IndexPath indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= numberOfSections())
        return nullptr;
    // These items are in the compositor's order whenever its count matched in the pass. That is
    // what makes a record's index path lead to the object drawn there, so the list must not be
    // sorted or filtered separately.
    auto const& items = m_layoutArray[static_cast<std::size_t>(indexPath.section)];
    if (indexPath.item < 0 || indexPath.item >= static_cast<long>(items.size()))
        return nullptr;
    return items[static_cast<std::size_t>(indexPath.item)];
}

double HVQiPadSectionFrontLayout::maxYForSection(long index) const
{
    if (index < 0 || index >= static_cast<long>(m_nestedAttributes.size()))
        return 0;
    // Rules and ads are passed over, so the result is the bottom of the section's content rather
    // than of its ad. A section with nothing else answers 0.
    double maxY = 0;
    for (auto const& record : m_nestedAttributes[static_cast<std::size_t>(index)]) {
        if (record->identifier() == HVQReusableRuleViewIdentifier
            || record->identifier() == HVQReusableAdViewIdentifier)
            continue;
        maxY = std::max(maxY, record->frame.maxY());
    }
    return maxY;
}

bool HVQiPadSectionFrontLayout::sectionHasBannerAd(HVQSection const& section, long index) const
{
    // Sections 0, 2, 4 and so on can have an ad, odd ones cannot. The network state is read during
    // the pass, so going on or off line changes the layout only at the next one.
    if (HVQConfiguration::isAppleDemoConfiguration() || index % 2 == 1 || section.isMultimediaSection())
        return false;
    return HVQNetworkReachability::isOnline();
}

HVQCollectionViewAttributesList HVQiPadSectionFrontLayout::platterTopMultimediaAttributes() const
{
    HVQCollectionViewAttributesList found;
    for (auto const& record : m_layoutAttributes) {
        auto const& identifier = record->identifier();
        // Records without an image are left out, so callers can count on each result having one.
        if ((identifier == HVQFrontCellType::FullBleedMedia || identifier == HVQFrontCellType::Media
                || identifier == HVQFrontCellType::FullMedia)
            && imageFromAttributes(*record))
            found.push_back(record);
    }
    return found;
}

std::shared_ptr<HVQImage> HVQiPadSectionFrontLayout::imageFromAttributes(HVQCollectionViewAttributes const& attributes)
{
    // The static cast relies on the record really holding a model object. The dynamic casts below
    // then turn an object of the wrong kind into null.
    auto object = std::static_pointer_cast<HVQModelObject>(attributes.object());
    auto const& identifier = attributes.identifier();
    // The cell type decides where the image comes from: these types hold an article and show its
    // promotional media, a thumb shows the article's square thumbnail, and media cells hold the
    // media itself. Any other identifier gives null.
    if (identifier == HVQFrontCellType::FullMedia || identifier == HVQFrontCellType::FixedAspect
        || identifier == HVQFrontCellType::Split) {
        auto article = std::dynamic_pointer_cast<HVQArticle>(object);
        return article && article->promotionalMedia() ? article->promotionalMedia()->multimediaImage() : nullptr;
    }
    if (identifier == HVQFrontCellType::Thumb) {
        auto article = std::dynamic_pointer_cast<HVQArticle>(object);
        return article ? article->promotionalMediaSquareThumbnail() : nullptr;
    }
    if (identifier == HVQFrontCellType::Media || identifier == HVQFrontCellType::FullBleedMedia) {
        auto media = std::dynamic_pointer_cast<HVQMultimedia>(object);
        return media ? media->multimediaImage() : nullptr;
    }
    return nullptr;
}

std::vector<std::shared_ptr<HVQImage>> HVQiPadSectionFrontLayout::downloadableImages() const
{
    std::vector<std::shared_ptr<HVQImage>> images;
    // An image used by several cells is listed once, at its first place in the flat list.
    std::unordered_set<HVQImage const*> seen;
    for (auto const& record : m_layoutAttributes) {
        if (auto image = imageFromAttributes(*record); image && seen.insert(image.get()).second)
            images.push_back(image);
    }
    return images;
}

double HVQiPadSectionFrontLayout::layoutWidth() const
{
    // Falls back to a fixed size while the layout is not attached to a collection view.
    return collectionView() ? collectionView()->bounds().width() : defaultLayoutWidth;
}

double HVQiPadSectionFrontLayout::layoutHeight() const
{
    return collectionView() ? collectionView()->bounds().height() : defaultLayoutHeight;
}

// --- Steps of the pass

HVQFrontItems HVQiPadSectionFrontLayout::sectionLayoutArrayFromSection(std::shared_ptr<HVQSection> const& section) const
{
    HVQFrontItems items;
    std::unordered_set<HVQModelObject const*> seen;
    // Taken over as they are, in the section's order and without removing duplicates, unlike the
    // lists below.
    if (section->isRecentlyViewedOrSavedSection()) {
        for (auto const& article : section->articles())
            items.push_back(article);
        return items;
    }
    if (section->isMultimediaSection()) {
        appendDistinct(items, seen, section->sectionFrontDisplayMultimedia());
        return items;
    }
    // The order of these calls is the order handed to the compositor, and the shared set makes the
    // earliest source win: a package item that is also among the articles stays with the articles.
    appendDistinct(items, seen, section->articleSet());
    appendDistinct(items, seen, section->interactiveSet());
    if (auto package = section->package())
        appendDistinct(items, seen, package->packageItems());
    if (auto ad = std::dynamic_pointer_cast<HVQPaidPostAd>(section->paidPostAd()))
        appendDistinct(items, seen, HVQFrontItems { ad });
    // The promo object is optional and joins only the top-news section, after everything else.
    if (section->isTopNews() && m_appRatingPromo)
        appendDistinct(items, seen, HVQFrontItems { m_appRatingPromo });
    return items;
}

bool HVQiPadSectionFrontLayout::sectionHasFooter(HVQSection const& section) const
{
    auto owner = delegate();
    // Without a delegate no section gets a footer. The footer offers to expand a section, so one
    // that is already expanded, for now or permanently, has none.
    if (!owner || owner->sectionIsPermanentlyExpanded(section))
        return false;
    // The limit is inclusive: a list of exactly collapsedItemCount articles gets no footer, one
    // article more does.
    if (section.isRecentlyViewedOrSavedSection() && section.articleSet().size() <= collapsedItemCount)
        return false;
    return !owner->sectionIsExpanded(section);
}

bool HVQiPadSectionFrontLayout::sectionHeaderIsOverlaidForSection(HVQSection const& section)
{
    auto package = section.package();
    // The same type number selects the "package-full-bleed" template in
    // defaultLayoutIdentifierForSection, so the two tests have to change together.
    return package && package->type() == 2;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQiPadSectionFrontLayout::layoutAttributesForBannerInSection(
    long section, double x, double width, double y)
{
    auto banner = HVQCollectionViewAttributes::forSupplementaryView(
        std::string(HVQSectionBannerSupplementaryViewKind), ui::IndexPath { section, 0 });
    banner->frame = gfx::Rect { x, y, width, HVQSectionBannerHeight };
    return banner;
}

bool HVQiPadSectionFrontLayout::isArticleOpened() const
{
    auto owner = delegate();
    return owner && owner->isArticleOpened();
}

void HVQiPadSectionFrontLayout::preCacheDownloadedThumbnails() const
{
    for (auto const& image : downloadableImages()) {
        if (image->isThumbnail().has_value())
            hvqfrontimages::preCacheIfDownloaded(image);
    }
}

// --- Template choice

std::shared_ptr<HVQSectionFrontViewCompositor> HVQiPadSectionFrontLayout::compositorForSection(
    std::shared_ptr<HVQSection> const& section)
{
    std::shared_ptr<HVQSectionFrontViewCompositor> compositor;
    if (section->isRecentlyViewedOrSavedSection()) {
        // This kind of section has a row compositor of its own and never reaches the template
        // choice.
        auto rows = std::make_shared<HVQRecentlyViewedSavedSectionCompositor>();
        rows->setShouldDisplayEmptySectionBackground(section->isSavedSection());
        compositor = rows;
    } else {
        compositor = dataDrivenCompositorForSection(section);
    }
    auto owner = delegate();
    // These settings are applied to both kinds of compositor. Without a delegate the section
    // counts as collapsed and the half-page ad as wanted.
    compositor->setSection(section);
    compositor->setExpanded(owner && owner->sectionIsExpanded(*section));
    compositor->setInterfaceOrientation(orientation());
    compositor->setShouldShowHalfPageAd(!owner || owner->shouldShowHalfPageAdForSection(*section));
    return compositor;
}

std::shared_ptr<HVQDataDrivenCollectionViewCompositor> HVQiPadSectionFrontLayout::dataDrivenCompositorForSection(
    std::shared_ptr<HVQSection> const& section)
{
    // A real package comes first; only without one is a collection made from the section's own
    // items. Both can be missing, and the template is then chosen from the section and its lede.
    std::shared_ptr<HVQSectionCollection> collection = section->package();
    if (!collection)
        collection = manufacturedCollectionForSection(*section);
    auto identifier = defaultLayoutIdentifierForSection(*section, collection.get());
    // Outside App Store builds a debug identifier, when set, replaces the chosen one for every
    // data-driven section.
    if (!HVQConfiguration::isAppStore() && !m_debugLayoutIdentifier.empty())
        identifier = m_debugLayoutIdentifier;
    // An empty or unknown identifier gives no layout, and the fallback below takes over. A
    // top-news section with no collection whose lede is not tall normally arrives here this way
    // and gets a default homepage template.
    auto layout = identifier.empty() ? nullptr : HVQSectionFrontLayout::layoutCollectionWithIdentifier(identifier);
    if (!layout) {
        auto fallback = section->isTopNews()
            ? byOrientation("default-homepage-portrait", "default-homepage-landscape")
            : byOrientation("hard-news-portrait-ledePhoto", "hard-news-landscape-ledePhoto");
        layout = HVQSectionFrontLayout::layoutCollectionWithIdentifier(fallback);
    }
    auto owner = delegate();
    auto compositor = std::make_shared<HVQDataDrivenCollectionViewCompositor>();
    compositor->setLayout(layout);
    compositor->setSection(section);
    compositor->setCollection(collection);
    auto lede = ledeArticleInSection(*section);
    compositor->setLedeArticle(lede);
    compositor->setLedeMultimedia(lede ? lede->promotionalMedia() : nullptr);
    compositor->setExpanded(owner && owner->sectionIsExpanded(*section));
    compositor->setInterfaceOrientation(orientation());
    compositor->setAppRatingPromo(m_appRatingPromo);
    return compositor;
}

std::string HVQiPadSectionFrontLayout::defaultLayoutIdentifierForSection(
    HVQSection const& section, HVQSectionCollection const* collection) const
{
    if (collection) {
        // True only for a section without a package, so here it marks a collection made by
        // manufacturedCollectionForSection. Packages go on to the next test.
        if (sectionNeedsOffLedeSectionCollection(section)) {
            if (section.isOpinionSection())
                return byOrientation(
                    "section-opinion-portrait-secondaryPhoto", "section-opinion-landscape-secondaryPhoto");
            return byOrientation("portrait-secondaryPhoto", "landscape-secondaryPhoto");
        }
        if (collection->isPackage()) {
            auto const* package = dynamic_cast<HVQPackage const*>(collection);
            if (package && package->type() == 2)
                return "package-full-bleed";
            return layoutIdentifierForCollection(*collection, section);
        }
        return {};
    }
    auto lede = ledeArticleInSection(section);
    auto const* media = lede ? lede->promotionalMedia().get() : nullptr;
    // The order of the tests below matters. Opinion, most-emailed and blog sections are settled
    // before the general tall test, so a blog with a tall lede still gets thumbs only. Top news
    // comes after it, so a tall lede there does get the tall template.
    bool const tall = media && media->isTall();
    if (section.isOpinionSection())
        return tall ? byOrientation("tall-opinion-portrait", "tall-opinion-landscape")
                    : byOrientation("section-opinion-portrait", "section-opinion-landscape");
    if (section.isMostEmailed())
        return mostEmailedLayoutIdentifierForMultimedia(media);
    if (section.isBlog())
        return byOrientation("thumbs-only-portrait", "thumbs-only-landscape");
    if (tall)
        return byOrientation("tall-lede-multimedia-portrait", "tall-lede-multimedia-landscape");
    if (section.isTopNews())
        return {};
    if (section.isPhotoSection())
        return byOrientation("section-photo-portrait", "section-photo-landscape");
    if (section.isVideoSection())
        return byOrientation("section-video-portrait", "section-video-landscape");
    if (hvqfronts::sectionStyleIsNewsOrOpinion(section.sectionStyle()))
        return hardNewsLayoutIdentifier();
    return softNewsLayoutIdentifier();
}

std::string HVQiPadSectionFrontLayout::layoutIdentifierForCollection(
    HVQSectionCollection const& collection, HVQSection const& section) const
{
    auto const* package = dynamic_cast<HVQPackage const*>(&collection);
    // The name is built from parts: a lede package of 5 items in landscape with live results gives
    // "package-lede-landscape-live-5", and a non-lede package of 3 in portrait without them
    // "package-photo-portrait-3". A name that matches no template ends in the caller's fallback.
    std::string identifier = "package";
    identifier += package && package->isLedePackage() ? "-lede" : "-photo";
    identifier += isPortrait(orientation()) ? "-portrait" : "-landscape";
    auto live = section.liveResultsInteractive();
    bool const photo = package && package->isPhotoPackage();
    // The live variant needs a network connection; offline the same package uses its plain
    // template.
    if (live && !live->isSpanInteractive() && HVQNetworkReachability::isOnline() && !photo)
        identifier += "-live";
    identifier += "-" + std::to_string(collection.packageItems().size());
    return identifier;
}

std::string HVQiPadSectionFrontLayout::softNewsLayoutIdentifier() const
{
    return byOrientation("feature-portrait-ledePhoto", "sideBySide4Col");
}

std::string HVQiPadSectionFrontLayout::hardNewsLayoutIdentifier() const
{
    return byOrientation("hard-news-portrait-ledePhoto", "hard-news-landscape-ledePhoto");
}

std::string HVQiPadSectionFrontLayout::mostEmailedLayoutIdentifierForMultimedia(HVQMultimedia const* multimedia) const
{
    // No art and horizontal art each have one template for both orientations; only tall art is
    // split by orientation.
    if (!multimedia)
        return "mostEmailed-noArt";
    if (multimedia->isTall())
        return byOrientation("mostEmailed-verticalArt-portrait", "mostEmailed-verticalArt-landscape");
    return "mostEmailed-horizontalArt";
}

std::shared_ptr<HVQArticle> HVQiPadSectionFrontLayout::ledeArticleInSection(HVQSection const& section)
{
    auto articles = section.articles();
    // The lede is simply the first article in the section's order, or null when there are none.
    return articles.empty() ? nullptr : articles.front();
}

bool HVQiPadSectionFrontLayout::sectionNeedsOffLedeSectionCollection(HVQSection const& section)
{
    if (!section.canSynthesizeCollection() || section.package())
        return false;
    auto lede = ledeArticleInSection(section);
    auto const* media = lede ? lede->promotionalMedia().get() : nullptr;
    // Applies when the lede has no media, or is a column whose media is tall. Reading lede is fine
    // in the second half, because media can only be set when there is a lede.
    return !media || (media->isTall() && lede->isColumn());
}

std::shared_ptr<HVQSectionCollection> HVQiPadSectionFrontLayout::manufacturedCollectionForSection(
    HVQSection const& section)
{
    if (!sectionNeedsOffLedeSectionCollection(section))
        return nullptr;
    // Can still give null, when none of the first five candidates is an article with media.
    return offLedeManufacturedSectionCollectionForSection(section, offLedeItemCount);
}

std::shared_ptr<HVQSectionCollection> HVQiPadSectionFrontLayout::offLedeManufacturedSectionCollectionForSection(
    HVQSection const& section, std::size_t numberOfItems)
{
    std::vector<std::shared_ptr<HVQModelObject>> candidates;
    std::unordered_set<HVQModelObject const*> slideshows;
    // Slideshows are collected by pointer so that they can be left out of the candidates below.
    for (auto const& slideshow : section.slideshowSet())
        slideshows.insert(slideshow.get());
    for (auto const& asset : section.articlesAndOtherAssetsIfOnline()) {
        if (!slideshows.contains(asset.get()))
            candidates.push_back(asset);
    }
    auto first = firstArticleWithSectionFrontMediaFromSectionFrontItems(candidates, firstArtMaxIndex);
    if (!first)
        return nullptr;
    auto collection = std::make_shared<HVQSectionCollection>();
    collection->setPrimaryMultimedia(first->promotionalMedia());
    // The article with art moves to the front and the others follow in their own order. With
    // candidates A, B, C, D, E, a limit of 4 and the first art on C, the result is C, A, B, D.
    std::vector<std::shared_ptr<HVQAsset>> items { first };
    for (auto const& candidate : candidates) {
        if (items.size() >= numberOfItems)
            break;
        // The chosen article is already in the list, so it is passed over here and does not appear
        // twice.
        if (candidate.get() != first.get())
            items.push_back(std::static_pointer_cast<HVQAsset>(candidate));
    }
    collection->setPackageItems(std::move(items));
    return collection;
}

std::shared_ptr<HVQArticle> HVQiPadSectionFrontLayout::firstArticleWithSectionFrontMediaFromSectionFrontItems(
    std::vector<std::shared_ptr<HVQModelObject>> const& items, std::size_t maxIndex)
{
    // maxIndex itself is included, and a list shorter than that ends the search early. Items that
    // are not articles are skipped but still use up an index.
    for (std::size_t i = 0; i < items.size() && i <= maxIndex; ++i) {
        auto article = std::dynamic_pointer_cast<HVQArticle>(items[i]);
        if (article && article->promotionalMedia())
            return article;
    }
    return nullptr;
}
