/*
 * Lays out one section of the tablet front from a template of rows, columns and slots, then hands
 * what is left to the base class's row layout. layoutItems gathers the candidates, tries the
 * template and its alternates, fits a package banner over the result and adds the lower items when
 * the section is expanded. Slots take items from a shrinking list while laidOutItems records what
 * was placed, so the two must change together. Positions run downwards: each step returns the
 * bottom at which the next one begins.
 */
#include "fronts/HVQDataDrivenCollectionViewCompositor.h"

#include "ads/HVQPaidPostAd.h"
#include "fronts/HVQFrontFonts.h"
#include "fronts/HVQiPadReusableBannerView.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontColumnLayout.h"
#include "model/HVQArticle.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQPackage.h"
#include "model/HVQSection.h"
#include "model/HVQSlideshow.h"
#include "network/HVQNetworkReachability.h"
#include "settings/HVQAppRatingPromo.h"

#include "foundation/DeviceAdditions.h"
#include "foundation/HVQMeasuredSizes.h"
#include "platform/core/TextBoundaries.h"
#include "platform/text/Font.h"
#include "platform/text/StringDrawing.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <span>

namespace hvqdatadriven {
HVQCustomAttributes multimediaLedeCellAttributes();
}

namespace {

// Relaxed order is enough: the number is a plain tally and guards no other data.
std::atomic<std::uint64_t> measurements { 0 };

void countMeasurement() { measurements.fetch_add(1, std::memory_order_relaxed); }

// Compares by model equality, not by address, so a second instance of the same article counts as
// already placed.
bool containsObject(HVQFrontItems const& items, HVQModelObject const* object)
{
    return std::any_of(
        items.begin(), items.end(), [&](auto const& item) { return isEqualObjects(item.get(), object); });
}

// Equal model objects hash alike, so each item is hashed once and compared
// only with the removed objects of its hash (a comparison casts its type).
template<class List> void removeObjects(HVQFrontItems& items, List const& removed)
{
    if (items.empty() || removed.empty())
        return;
    // hashes[k] belongs to removed[k], so a null entry keeps its place with a 0. Null items in the
    // list being filtered are kept.
    std::vector<std::size_t> hashes;
    hashes.reserve(removed.size());
    for (auto const& other : removed)
        hashes.push_back(other ? other->hash() : 0);
    std::erase_if(items, [&](auto const& item) {
        if (!item)
            return false;
        std::size_t hash = item->hash();
        for (std::size_t k = 0; k < hashes.size(); ++k) {
            if (hashes[k] == hash && isEqualObjects(item.get(), removed[k].get()))
                return true;
        }
        return false;
    });
}

// Removes each item equal to the object, not just the first. The caller must keep the object alive
// during the call, since the erased entry may own it.
void removeObject(HVQFrontItems& items, HVQModelObject const* object)
{
    if (!object)
        return;
    // As above: a differing hash settles a comparison without a cast.
    std::size_t hash = object->hash();
    std::erase_if(items, [&](auto const& item) { return item && item->hash() == hash && item->isEqual(*object); });
}

// Items a template slot can show. The rating promotion and a paid post in a
// slot would get no record and leave a hole, so slots pass over them and
// they reach the row layout below the template.
bool isTemplateItem(HVQModelObject const* item)
{
    return dynamic_cast<HVQArticle const*>(item) || dynamic_cast<HVQMultimedia const*>(item);
}

// A missing flag, a flag of another type and a stored false each read as no package slot.
bool isPackageRecord(HVQCollectionViewAttributes const& attributes)
{
    auto const* flag = attributes.userInfoValue<bool>(HVQIsPackageCellKey);
    return flag && *flag;
}

// Records hold their user info as shared const data, so a change goes into a fresh copy that is
// then set on the record. A record without any starts from an empty one.
std::shared_ptr<HVQUserInfo> mutableCopy(std::shared_ptr<HVQUserInfo const> const& userInfo)
{
    return userInfo ? std::make_shared<HVQUserInfo>(*userInfo) : std::make_shared<HVQUserInfo>();
}

// Written as negated comparisons so that a NaN side counts as empty too; a test for width <= 0
// would let it pass.
bool isEmptyFrame(gfx::Rect frame) { return !(frame.size.width > 0) || !(frame.size.height > 0); }

bool isPortraitOrientation(ui::InterfaceOrientation orientation)
{
    return orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// Rounds the edges outwards rather than origin and size apart. A rect at y 10.5 with height 20
// ends at 30.5 and becomes y 10 with height 21.
gfx::Rect integralRect(gfx::Rect rect)
{
    double minX = std::floor(rect.origin.x);
    double minY = std::floor(rect.origin.y);
    double maxX = std::ceil(rect.origin.x + rect.size.width);
    double maxY = std::ceil(rect.origin.y + rect.size.height);
    return { { minX, minY }, { maxX - minX, maxY - minY } };
}

}

// One counter serves the whole process and is never reset, so a caller compares two readings. It
// rises once for each slot sized and once for each font size tried on a headline word.
std::uint64_t HVQDataDrivenCollectionViewCompositor::textMeasurementCount()
{
    return measurements.load(std::memory_order_relaxed);
}

// Offline, the span interactive is left out, and ordinary slots outside a multimedia section take
// articles alone.
bool HVQDataDrivenCollectionViewCompositor::isReachable() const { return !HVQNetworkReachability::isOffline(); }

// A compositor without a section still draws rules. A multimedia section has none, neither in the
// template nor above the lower items.
bool HVQDataDrivenCollectionViewCompositor::shouldShowRules() const
{
    return !(section() && section()->isMultimediaSection());
}

// Null both when there is no collection and when it is of another kind, so callers test one
// pointer.
std::shared_ptr<HVQPackage> HVQDataDrivenCollectionViewCompositor::package() const
{
    return std::dynamic_pointer_cast<HVQPackage>(collection());
}

// Keeps the bottom edge in place: a rect at y 100 with height 500, trimmed to 180, becomes y 180
// with height 420. A y below the bottom gives a negative height.
gfx::Rect HVQDataDrivenCollectionViewCompositor::rectByTrimmingTopOfRect(gfx::Rect rect, double y)
{
    double bottom = rect.origin.y + rect.size.height;
    rect.origin.y = y;
    rect.size.height = bottom - y;
    return rect;
}

// --- The pass

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::layoutItems(
    HVQFrontItems const& items, gfx::Rect rect, double& maxY)
{
    setCanonicalItems(items);
    // The items passed in serve as the canonical list; the ones to place are read afresh from the
    // section and the collection, in the order in which slots should pick them.
    HVQFrontItems candidates = itemsForLayout();
    HVQCollectionViewAttributesList result;

    if (auto interactive = section() ? section()->liveResultsInteractive() : nullptr;
        interactive && interactive->isSpanInteractive() && isReachable()) {
        // Goes first because it takes the full width: the template is laid out in the rect left
        // under its frame.
        auto span = attributesForSpanInteractiveInBoundingRect(rect);
        result.push_back(span);
        rect = rectByTrimmingTopOfRect(rect, span->frame.maxY());
    }

    HVQFrontItems laidOut;
    double ledeMaxY = rect.origin.y;
    // These records can still move. A package banner gets its width from the placed package cells,
    // so its height is known after them; the cells are then shifted in place and added to result
    // afterwards.
    auto lede = layoutLedeItems(candidates, rect, laidOut, ledeMaxY);

    auto packageAttributes = packageAttributesFromAttributes(lede);
    if (!packageAttributes.empty()) {
        // The banner is as wide as the package part, not the page. With the rect at x 0 and
        // package cells ending at 512, the banner rect is 512 wide.
        gfx::Rect bannerRect { rect.origin,
            { maxXCoordinateForPackageAttributeItems(packageAttributes) - rect.origin.x, rect.size.height } };
        if (auto banner = layoutBannerIfNecessaryInCollection(collection().get(), bannerRect)) {
            result.push_back(banner);
            double firstTop = packageAttributes.front()->frame.origin.y;
            // With the rect's top at 100 and a banner 40 high, the banner ends at 156 (100 + 16 +
            // 40), so cells that started at 100 move down by 56.
            double shift = banner->frame.maxY() - firstTop;
            if (shift > 0) {
                // The package cells move below the banner, and with them
                // whatever lies under them in the banner's band, so that a
                // moved cell never lands on one that was below it.
                double bandMinX = banner->frame.origin.x - HVQSectionFrontDefaultInsets.left;
                double bandMaxX = banner->frame.maxX() + HVQSectionFrontDefaultInsets.right;
                for (auto const& a : lede) {
                    bool inBand = a->frame.origin.x < bandMaxX && a->frame.maxX() > bandMinX;
                    if (isPackageRecord(*a) || (inBand && a->frame.origin.y >= firstTop))
                        a->frame.origin.y += shift;
                }
                // The full shift is added even when the moved cells are not in the tallest column,
                // so the lower items cannot start inside them.
                ledeMaxY += shift;
            }
        }
    } else if (auto banner = layoutBannerIfNecessaryInCollection(collection().get(), rect)) {
        result.push_back(banner);
        rect = rectByTrimmingTopOfRect(rect, banner->frame.maxY());
        // A banner over a template without package slots would cover its
        // first row: the lede part moves down below it as package cells do.
        double top = DBL_MAX;
        for (auto const& a : lede)
            top = std::min(top, a->frame.origin.y);
        // For an empty lede, top is still DBL_MAX and the shift means nothing, hence the test for
        // empty below. The max after it then still puts the lower items under the banner.
        double shift = banner->frame.maxY() - top;
        if (!lede.empty() && shift > 0) {
            for (auto const& a : lede)
                a->frame.origin.y += shift;
            ledeMaxY += shift;
        }
        ledeMaxY = std::max(ledeMaxY, banner->frame.maxY());
    }

    result.insert(result.end(), lede.begin(), lede.end());
    // Without this the row layout below would show the placed items a second time.
    removeObjects(candidates, laidOut);
    // Runs after the shifts, because it compares the rules with the final frames of the package
    // cells.
    removeRulesBetweenPackageIfNecessaryFromAttributes(result);

    maxY = ledeMaxY;
    // A collapsed section ends at the bottom of its template part, and the items left over get no
    // record.
    if (isExpanded()) {
        rect = rectByTrimmingTopOfRect(rect, maxY);
        auto lower = layoutLowerItems(candidates, rect, maxY);
        result.insert(result.end(), lower.begin(), lower.end());
        // Room for the floating minus at the section's end. Top news, always
        // expanded, has no minus: what follows it starts where its items end.
        if (!section() || !section()->isTopNews())
            maxY += 100;
    }
    return result;
}

// Builds the order in which slots pick: surplus package items, the lede article, the section's own
// items, then a paid post, with the rating promotion placed among them last. Package items first
// leave the section's list, since package slots fetch them from the collection.
HVQFrontItems HVQDataDrivenCollectionViewCompositor::itemsForLayout() const
{
    HVQFrontItems items;
    auto const& shown = section();
    if (shown) {
        if (shown->isMultimediaSection()) {
            for (auto const& media : shown->sectionFrontDisplayMultimedia())
                items.push_back(media);
        } else {
            for (auto const& asset : shown->articlesAndOtherAssetsIfOnline())
                items.push_back(asset);
        }
    }
    if (collection())
        removeObjects(items, collection()->packageItems());
    if (shown)
        removeObjects(items, shown->slideshowSet());
    if (m_ledeArticle) {
        // Removing and then inserting moves the lede article to the front, and also adds it when
        // the section's list lacks it.
        removeObject(items, m_ledeArticle.get());
        items.insert(items.begin(), m_ledeArticle);
    }
    if (collection()) {
        auto const& packageItems = collection()->packageItems();
        // Only the surplus over the package slots of m_layout joins the list. With five package
        // items and three such slots, items four and five go to the very front, ahead of the lede
        // article.
        auto n = static_cast<std::size_t>(std::max(0L, numberOfPackageCellsInLayout(m_layout.get())));
        if (packageItems.size() > n)
            items.insert(items.begin(), packageItems.begin() + static_cast<long>(n), packageItems.end());
    }
    if (shown) {
        if (auto paidPost = std::dynamic_pointer_cast<HVQPaidPostAd>(shown->paidPostAd()))
            items.push_back(std::move(paidPost));
    }
    if (shown && shown->isTopNews() && appRatingPromo() && items.size() > 4) {
        auto const* promo = dynamic_cast<HVQAppRatingPromo const*>(appRatingPromo().get());
        long position = promo ? static_cast<long>(promo->position()) : 0;
        // Keeps at least four items after the promotion: with six items the index is at most 2, so
        // a position of 5 becomes 2. The size test above keeps the upper bound over 0, as
        // std::clamp needs its bounds in order.
        long index = std::clamp(position, 0L, static_cast<long>(items.size()) - 4);
        items.insert(items.begin() + index, appRatingPromo());
    }
    return items;
}

std::vector<std::shared_ptr<HVQSectionFrontLayout>> HVQDataDrivenCollectionViewCompositor::layoutsWithLayout(
    std::shared_ptr<HVQSectionFrontLayout> const& layout)
{
    // Without a template there are no candidates: the lede part stays empty and ends at the rect's
    // top, and the items go on to the row layout.
    if (!layout)
        return {};
    // The main template stands first. layoutLedeItems replaces a result only by a better one, so
    // the main template wins a tie.
    std::vector<std::shared_ptr<HVQSectionFrontLayout>> layouts { layout };
    auto alternates = HVQSectionFrontLayout::layoutCollectionsWithIdentifiers(layout->alternateLayoutIdentifiers());
    layouts.insert(layouts.end(), alternates.begin(), alternates.end());
    return layouts;
}

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::layoutLedeItems(
    HVQFrontItems const& items, gfx::Rect rect, HVQFrontItems& laidOutItems, double& maxY)
{
    HVQCollectionViewAttributesList best;
    std::optional<HVQSectionFrontLayoutQuality> bestQuality;
    HVQFrontItems bestLaidOut;
    double bestMaxY = rect.origin.y;
    for (auto const& candidate : layoutsWithLayout(m_layout)) {
        HVQSectionFrontLayoutQuality quality;
        quality.setLayoutCollection(candidate);
        // Each candidate starts from the same items with an empty list of its own, so a template
        // that loses leaves no item marked as placed.
        HVQFrontItems laidOut;
        double candidateMaxY = rect.origin.y;
        auto attributes = layoutItemsWithLayout(items, *candidate, laidOut, quality, rect, candidateMaxY);
        // The first candidate is taken whatever its quality. The comparison comes before the
        // moves, which empty quality and the candidate's lists.
        if (!bestQuality || quality.isBetterThan(*bestQuality)) {
            bestQuality = std::move(quality);
            best = std::move(attributes);
            bestLaidOut = std::move(laidOut);
            bestMaxY = candidateMaxY;
        }
    }
    laidOutItems = std::move(bestLaidOut);
    maxY = bestMaxY;
    return best;
}

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::layoutItemsWithLayout(HVQFrontItems const& items,
    HVQSectionFrontLayout const& layout, HVQFrontItems& laidOutItems, HVQSectionFrontLayoutQuality& quality,
    gfx::Rect rect, double& maxY)
{
    HVQCollectionViewAttributesList result;
    // A working copy that shrinks as slots take items. laidOutItems, by contrast, is shared with
    // the nested templates and is how they report what they placed.
    HVQFrontItems remaining = items;
    double width = rect.size.width;
    double x = rect.origin.x;
    double rowTop = rect.origin.y;
    bool rules = shouldShowRules();
    bool firstRow = true;

    for (auto const& row : layout.rows()) {
        HVQCollectionViewAttributesList rowAttributes;
        // Collects where each column of this row ends. The local hides the file's counter of the
        // same name, which is raised through countMeasurement.
        HVQSectionFrontLayoutQuality::ColumnMeasurements measurements;
        for (auto const& column : row) {
            // Both edges on whole points: adjacent columns then share an
            // edge, where rounding each cell outwards would overlap them.
            double columnX = std::round(x + width * column->relativeOffset());
            // The width is the difference of the rounded edges. Three equal columns in 1000 have
            // their edges at 0, 333, 667 and 1000, which gives widths of 333, 334 and 333 without
            // a gap.
            double columnWidth = std::round(x + width * (column->relativeOffset() + column->relativeWidth())) - columnX;
            double y = rowTop;
            std::size_t index = 0;
            for (auto const& entry : column->rows()) {
                if (auto const* slot = std::get_if<std::shared_ptr<HVQiPadSectionFrontCellLayout>>(&entry)) {
                    auto attributes
                        = attributesFromCellLayout(**slot, remaining, laidOutItems, columnWidth, columnX, y);
                    // A slot with no record or an empty frame takes no height, so the next entry
                    // starts at the same y.
                    if (attributes && !isEmptyFrame(attributes->frame)) {
                        rowAttributes.push_back(attributes);
                        // A rule only under something placed above it in the column.
                        if (index > 0 && rules && y > rowTop) {
                            if (auto rule = horizontalRuleAboveAttributes({ attributes }, std::nullopt))
                                result.push_back(std::move(rule));
                        }
                        result.push_back(attributes);
                        y = std::max(y, attributes->frame.maxY());
                    }
                } else {
                    auto const& nested = std::get<std::shared_ptr<HVQSectionFrontLayout>>(entry);
                    // The height is left open: the template pass reads the rect's origin and width
                    // and finds its bottom from the content.
                    gfx::Rect nestedRect { { columnX, y }, { columnWidth, DBL_MAX } };
                    double nestedMaxY = y;
                    // Marks where the nested pass starts to append, so that its own items can be
                    // taken out of remaining afterwards. The nested call works on a copy and
                    // leaves remaining as it was.
                    auto before = laidOutItems.size();
                    auto attributes
                        = layoutItemsWithLayout(remaining, *nested, laidOutItems, quality, nestedRect, nestedMaxY);
                    // What the nested template placed is gone for the
                    // entries below it in this column too.
                    removeObjects(
                        remaining, std::span(laidOutItems.begin() + static_cast<long>(before), laidOutItems.end()));
                    if (!attributes.empty()) {
                        // The nested template draws the rules between its own
                        // cells; for this row it is one block, so no rule of
                        // the row runs down through the cells above or below
                        // its inner columns. Its rules are no content.
                        auto block = gfx::Rect::null();
                        for (auto const& a : attributes) {
                            if (a->isSupplementaryView() && a->identifier() == HVQReusableRuleViewIdentifier)
                                continue;
                            block = block.isNull() ? a->frame : block.unionWith(a->frame);
                        }
                        if (!block.isNull()) {
                            // This record just carries a frame to the rule methods. It never
                            // enters result, so it needs no identifier or object.
                            auto blockAttributes = std::make_shared<HVQCollectionViewAttributes>();
                            blockAttributes->frame = block;
                            rowAttributes.push_back(std::move(blockAttributes));
                        }
                        result.insert(result.end(), attributes.begin(), attributes.end());
                        y = std::max(y, nestedMaxY);
                    }
                }
                ++index;
            }
            // The last value is y, the column's bottom as a position and not a height, so the
            // maximum below can be compared with rowTop directly. A column that placed nothing
            // reports rowTop.
            measurements.push_back({ { columnX, rowTop }, { columnWidth, y } });
        }
        // Must come before the next line moves the measurements away. The max with rowTop keeps a
        // row from ending above its start.
        double rowBottom = std::max(rowTop, HVQSectionFrontLayoutQuality::maxHeightForColumnMeasurements(measurements));
        quality.addRowOfColumnMeasurements(std::move(measurements));
        // The row's rules wait until its columns are done, because the vertical ones are given the
        // row's full height.
        if (rules) {
            auto vertical
                = verticalRulesBetweenAttributes(rowAttributes, { { x, rowTop }, { width, rowBottom - rowTop } });
            result.insert(result.end(), vertical.begin(), vertical.end());
            // The first row of a template gets no rule on top. A nested template applies this to
            // its own first row, since the row around it draws the rule above the block.
            if (!firstRow && !rowAttributes.empty()) {
                if (auto rule = horizontalRuleAboveAttributes(rowAttributes, std::nullopt))
                    result.push_back(std::move(rule));
            }
        }
        rowTop = rowBottom;
        firstRow = false;
    }
    maxY = rowTop;
    return result;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::attributesFromCellLayout(
    HVQiPadSectionFrontCellLayout const& slot, HVQFrontItems& layoutableItems, HVQFrontItems& laidOutItems,
    double columnWidth, double columnX, double columnY)
{
    // Chooses what the slot shows, sizes it for the column and places it at columnY. Null means
    // that the slot stays out and takes no height.
    auto type = slot.type();
    // A slot type the front has no view for would be dequeued under an
    // unregistered identifier.
    if (!HVQiPadSectionFrontCellLayout::isKnownType(type))
        return nullptr;

    std::shared_ptr<HVQCollectionViewAttributes> attributes;
    std::shared_ptr<HVQModelObject> measured;
    // Media slots take nothing from layoutableItems, so the article behind the picture can still
    // fill a text slot. The picture is what gets measured; the article goes along as the
    // represented object.
    if (type == HVQSlotType::Media || type == HVQSlotType::FullBleedMedia) {
        std::shared_ptr<HVQMultimedia> media;
        std::shared_ptr<HVQModelObject> represented;
        if (!slot.isPackageCell()) {
            if (m_ledeArticle) {
                media = m_ledeArticle->promotionalMedia();
                represented = m_ledeArticle;
            }
        } else if (auto pkg = package(); pkg && !pkg->packageItems().empty()) {
            represented = pkg->packageItems().front();
            media = pkg->type() == static_cast<int>(HVQPackageType::CoverImage)
                ? pkg->coverMultimediaForOrientation(static_cast<int>(interfaceOrientation()))
                : pkg->sectionFrontMedia();
        }
        if (!media)
            return nullptr;
        attributes = supplementaryMediaAttributesWithIdentifier(
            type, media, represented, indexPathForObject(represented.get()));
        measured = media;
    } else if (type == HVQSlotType::Interactive) {
        auto interactive = section() ? section()->liveResultsInteractive() : nullptr;
        // Without results the slot would stand empty at its full height.
        if (!interactive)
            return nullptr;
        attributes = liveResultsAttributesWithIdentifier(type, interactive);
        measured = interactive;
    } else {
        auto item = itemForCellLayout(slot, layoutableItems, laidOutItems);
        if (!item)
            return nullptr;
        std::string_view identifier = type;
        if (auto const* article = dynamic_cast<HVQArticle const*>(item.get());
            article && article->isColumn() && type == HVQSlotType::Cell) {
            auto pkg = package();
            auto ledeStory = pkg ? pkg->ledeStory() : nullptr;
            // A column article in a standard cell slot changes to the thumb cell, unless it is the
            // lede and m_ledeMultimedia is set. The new identifier then decides the cell and the
            // size asked for below, while the slot keeps its type.
            bool isLede = isEqualObjects(article, m_ledeArticle.get()) || isEqualObjects(article, ledeStory.get());
            if (!isLede || !m_ledeMultimedia)
                identifier = HVQSlotType::ThumbCell;
        }
        // Must run before the item is marked as placed: it calls itemForCellLayout again with the
        // same lists, and after the two changes below the answer would be a different item.
        attributes = cellAttributesWithIdentifier(identifier, slot, columnWidth, layoutableItems, laidOutItems);
        laidOutItems.push_back(item);
        // The local item holds its own reference, so the object outlives its removal from the
        // list.
        removeObject(layoutableItems, item.get());
        if (!attributes)
            return nullptr;
        if (auto multimedia = std::dynamic_pointer_cast<HVQMultimedia>(item))
            attributes->setUserInfo(
                cellAttributesUserInfoForMultimedia(multimedia, attributes->userInfo().get(), columnWidth));
        measured = item;
    }

    double x = columnX;
    double width = columnWidth;
    // Reaches over the parent's margins on both sides: with margins of 20, a column at x 20 and
    // 728 wide becomes x 0 and 768 wide.
    if (type == HVQSlotType::FullBleedMedia) {
        x -= parentMarginInsets().left;
        width += parentMarginInsets().left + parentMarginInsets().right;
    }
    attributes->setInsets(slot.insets());
    // Floored before the test, so a width under 1 becomes 0 and gives no record. The negated
    // comparison also catches NaN.
    width = std::floor(width);
    if (!(width > 0) || !std::isfinite(width))
        return nullptr;
    countMeasurement();
    // The size is asked for with the identifier and user info set so far, so a change of cell
    // kind, font or fields has to come before this line.
    auto size = sizeForItem(measured, width, slot.insets(), attributes->identifier(), attributes->userInfo().get());
    // The flag is how later steps find the package cells: layoutItems to fit the banner and shift
    // them, and the rule removal to find the area they cover.
    if (slot.isPackageCell()) {
        auto userInfo = mutableCopy(attributes->userInfo());
        userInfo->set(HVQIsPackageCellKey, true);
        attributes->setUserInfo(std::move(userInfo));
    }
    // A height that is not finite becomes 0, and the caller then drops the record as empty.
    // Rounding up, 120.2 to 121, keeps the frame from being shorter than the content measured.
    double height = std::isfinite(size.height) ? std::max(0.0, std::ceil(size.height)) : 0;
    attributes->frame = integralRect({ { x, columnY }, { width, height } });
    return attributes;
}

std::shared_ptr<HVQModelObject> HVQDataDrivenCollectionViewCompositor::itemForCellLayout(
    HVQiPadSectionFrontCellLayout const& slot, HVQFrontItems const& possibleObjects,
    HVQFrontItems const& laidOutItems) const
{
    // This method picks without removing; the caller takes the item out. The same lists give the
    // same answer, which cellAttributesWithIdentifier relies on.
    if (slot.isPackageCell())
        return packageItemForCellLayout(slot, laidOutItems);
    if (slot.isFullMediaCell()) {
        // A full-media slot needs a picture, so articles without promotional media are passed over
        // and stay in the list for other slots.
        for (auto const& item : possibleObjects) {
            auto const* article = dynamic_cast<HVQArticle const*>(item.get());
            if (article && article->promotionalMedia())
                return item;
        }
        return nullptr;
    }
    // In a multimedia section the items are media, so they are offered offline too; an
    // articles-only rule would leave its slots empty.
    bool anyKind = isReachable() || (section() && section()->isMultimediaSection());
    for (auto const& item : possibleObjects) {
        if (!isTemplateItem(item.get()))
            continue;
        if (anyKind || dynamic_cast<HVQArticle const*>(item.get()))
            return item;
    }
    return nullptr;
}

std::shared_ptr<HVQModelObject> HVQDataDrivenCollectionViewCompositor::packageItemForCellLayout(
    HVQiPadSectionFrontCellLayout const&, HVQFrontItems const& laidOutItems) const
{
    if (!collection())
        return nullptr;
    // Follows the package's own order and skips what was placed before, so with different items
    // the first package cell gets item one and the second gets item two.
    for (auto const& item : collection()->packageItems()) {
        if (!containsObject(laidOutItems, item.get()))
            return item;
    }
    return nullptr;
}

long HVQDataDrivenCollectionViewCompositor::numberOfPackageCellsInLayout(HVQSectionFrontLayout const* layout)
{
    // Counts through nested templates as well, because itemsForLayout compares the total with the
    // number of package items to find the surplus.
    if (!layout)
        return 0;
    long count = 0;
    for (auto const& row : layout->rows()) {
        for (auto const& column : row) {
            for (auto const& entry : column->rows()) {
                if (auto const* slot = std::get_if<std::shared_ptr<HVQiPadSectionFrontCellLayout>>(&entry)) {
                    if ((*slot)->isPackageCell())
                        ++count;
                } else {
                    count
                        += numberOfPackageCellsInLayout(std::get<std::shared_ptr<HVQSectionFrontLayout>>(entry).get());
                }
            }
        }
    }
    return count;
}

// --- Banner, span interactive, lower items

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::layoutBannerIfNecessaryInCollection(
    HVQSectionCollection const* collection, gfx::Rect rect) const
{
    // A null collection gives a null cast, so having no collection and having one of another kind
    // both end without a banner.
    auto const* pkg = dynamic_cast<HVQPackage const*>(collection);
    if (!pkg)
        return nullptr;
    return attributesForBannerInPackage(*pkg, rect);
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::attributesForBannerInPackage(
    HVQPackage const& pkg, gfx::Rect boundingRect) const
{
    auto headline = pkg.bannerHeadline();
    if (!pkg.hasBannerHeadline() || !headline || headline->empty())
        return nullptr;
    auto attributes = HVQCollectionViewAttributes::forSupplementaryView(
        std::string(HVQCollectionElementKindBannerView), ui::IndexPath { static_cast<long>(sectionIndex()), 0 });
    attributes->setIdentifier(std::string(HVQiPadReusableBannerViewIdentifier));
    auto userInfo = std::make_shared<HVQUserInfo>();
    userInfo->set(HVQBannerHeadlineKey, *headline);
    attributes->setUserInfo(std::move(userInfo));
    if (!pkg.packageItems().empty())
        attributes->setRepresentedObject(pkg.packageItems().front());
    // Leaves 16 on each side: a rect 512 wide gives a banner 480 wide, set 16 in from the rect's
    // left. A rect of 32 or less gives none.
    double width = boundingRect.size.width - 32;
    if (!(width > 0))
        return nullptr;
    auto size = HVQiPadReusableBannerView::sizeWithHeadline(*headline, width);
    attributes->frame = { { boundingRect.origin.x + 16, boundingRect.origin.y + 16 }, { width, size.height } };
    return attributes;
}

double HVQDataDrivenCollectionViewCompositor::maxXCoordinateForPackageAttributeItems(
    HVQCollectionViewAttributesList const& attributes)
{
    // The result is a right edge, not a width; the caller subtracts the rect's x from it.
    double maxX = 0;
    for (auto const& a : attributes)
        maxX = std::max(maxX, a->frame.maxX());
    return maxX;
}

std::shared_ptr<HVQCollectionViewAttributes>
HVQDataDrivenCollectionViewCompositor::attributesForSpanInteractiveInBoundingRect(gfx::Rect rect) const
{
    auto interactive = section() ? section()->liveResultsInteractive() : nullptr;
    auto attributes
        = HVQCollectionViewAttributes::forSupplementaryView(std::string(HVQCollectionElementKindBannerInteractiveView),
            ui::IndexPath { static_cast<long>(sectionIndex()), 0 });
    attributes->setIdentifier(std::string(HVQSlotType::Interactive));
    attributes->setObject(interactive);
    double height = 0;
    if (interactive)
        height = isPortraitOrientation(interfaceOrientation()) ? interactive->portraitHeight()
                                                               : interactive->landscapeHeight();
    // The rest of the section starts at this frame's bottom, so a NaN, infinite or negative height
    // would carry into the positions below it.
    if (!std::isfinite(height) || height < 0)
        height = 0;
    // Starts at x 0 and adds both parent margins: with margins of 20, a rect 728 wide gives a
    // frame 768 wide.
    attributes->frame = { { 0, rect.origin.y },
        { rect.size.width + parentMarginInsets().left + parentMarginInsets().right, height } };
    return attributes;
}

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::layoutLowerItems(
    HVQFrontItems const& items, gfx::Rect rect, double& maxY)
{
    HVQCollectionViewAttributesList result;
    // The rule parts the template from the rows below. Of the four insets the left and right ones
    // count; they keep its ends 16 in from the rect's sides.
    if (shouldShowRules()) {
        if (auto rule = horizontalRuleAttribtutesWithY(rect.origin.y, rect, { 16, 16, 16, 16 }))
            result.push_back(std::move(rule));
    }
    // Names the base class on purpose: an unqualified call would start this class's template pass
    // again.
    auto lower = HVQSectionFrontViewCompositor::layoutItems(items, rect, maxY);
    result.insert(result.end(), lower.begin(), lower.end());
    return result;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::horizontalRuleAttribtutesWithY(
    double y, gfx::Rect rect, gfx::EdgeInsets insets)
{
    return horizontalRuleAttributesWithColor(
        std::nullopt, pixelHeight(), { rect.origin.x + insets.left, y }, { rect.maxX() - insets.right, y });
}

void HVQDataDrivenCollectionViewCompositor::removeRulesBetweenPackageIfNecessaryFromAttributes(
    HVQCollectionViewAttributesList& attributes) const
{
    // Without a package, or with a cover-image package, the rules stay as they were drawn.
    auto pkg = package();
    if (!pkg || pkg->type() == static_cast<int>(HVQPackageType::CoverImage))
        return;
    auto packageAttributes = packageAttributesFromAttributes(attributes);
    if (packageAttributes.empty())
        return;
    auto enclosing = rectEnclosingAttributes(packageAttributes);
    // The inset spares the rules along the package's outer edge. For cells covering x 0 to 500 the
    // tested area runs from 16 to 484, so a vertical rule at 250 goes and one at 500 stays.
    gfx::Rect inner = enclosing.inset({ 16, 16, 16, 16 });
    auto rules = rulesIntersectingRect(inner, attributes);
    // Matches shared pointers, so a record goes because it is one of the rules found, not because
    // its frame equals one of theirs.
    std::erase_if(attributes, [&](auto const& a) { return std::find(rules.begin(), rules.end(), a) != rules.end(); });
}

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::packageAttributesFromAttributes(
    HVQCollectionViewAttributesList const& attributes)
{
    HVQCollectionViewAttributesList result;
    for (auto const& a : attributes) {
        // Keeps the order of placement, so front() is the package cell placed first, whose top
        // layoutItems measures the banner's shift from.
        if (isPackageRecord(*a))
            result.push_back(a);
    }
    return result;
}

HVQCollectionViewAttributesList HVQDataDrivenCollectionViewCompositor::rulesIntersectingRect(
    gfx::Rect rect, HVQCollectionViewAttributesList const& attributes)
{
    HVQCollectionViewAttributesList result;
    for (auto const& a : attributes) {
        if (a->identifier() == HVQReusableRuleViewIdentifier && a->frame.intersects(rect))
            result.push_back(a);
    }
    return result;
}

// --- The attributes of one slot

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::cellAttributesWithIdentifier(
    std::string_view identifier, HVQiPadSectionFrontCellLayout const& slot, double width,
    HVQFrontItems const& possibleObjects, HVQFrontItems const& laidOutItems)
{
    auto item = itemForCellLayout(slot, possibleObjects, laidOutItems);
    std::shared_ptr<HVQCollectionViewAttributes> attributes;
    // The item's class picks the builder. No item, or one of neither class, leaves attributes null
    // and the slot without a record.
    if (auto article = std::dynamic_pointer_cast<HVQArticle>(item))
        attributes = cellAttributesForArticle(article, identifier, slot, width);
    else if (auto multimedia = std::dynamic_pointer_cast<HVQMultimedia>(item))
        attributes = cellAttributesForMultimedia(multimedia, identifier, slot, width);
    if (!attributes)
        return nullptr;
    // For a cell, the object shown and the one it stands for are the same; media slots set two
    // different ones.
    attributes->setObject(item);
    attributes->setRepresentedObject(item);
    return attributes;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::cellAttributesForArticle(
    std::shared_ptr<HVQArticle> const& article, std::string_view identifier, HVQiPadSectionFrontCellLayout const& slot,
    double width)
{
    auto attributes = HVQCollectionViewAttributes::forCell(indexPathForObject(article.get()));
    attributes->setIdentifier(std::string(identifier));
    auto userInfo = std::make_shared<HVQUserInfo>();
    // The order counts: the style is stored first, because the size correction reads it back from
    // userInfo and then writes its own result over it. Lede gets style 1 and the correction,
    // SmallLede style 2 without it, and CenteredLede the correction starting from the section's
    // default font.
    auto special = slot.specialAttributes();
    if (special == HVQSlotAttributes::Lede)
        userInfo->set(HVQTextKitCustomAttributesKey, headlineAttributesForArticle(*article, 1));
    else if (special == HVQSlotAttributes::SmallLede)
        userInfo->set(HVQTextKitCustomAttributesKey, headlineAttributesForArticle(*article, 2));
    if (shouldAttemptFontSizeCorrectionForCellLayoutAttributes(special))
        userInfo->set(HVQTextKitCustomAttributesKey, customAttributesWithArticle(*article, *userInfo, width));
    if (slot.fields())
        userInfo->set(HVQFieldsKey, *slot.fields());
    attributes->setUserInfo(std::move(userInfo));
    // Comes after setUserInfo because it reads the field list from the record and replaces it
    // through a copy.
    adjustAttributesForBannerHeadlineIfNecessary(*attributes, *article);
    return attributes;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::cellAttributesForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, std::string_view identifier,
    HVQiPadSectionFrontCellLayout const& slot, double width)
{
    auto attributes = HVQCollectionViewAttributes::forCell(indexPathForObject(multimedia.get()));
    attributes->setIdentifier(std::string(identifier));
    auto userInfo = std::make_shared<HVQUserInfo>();
    if (slot.specialAttributes() == HVQSlotAttributes::Lede)
        userInfo->set(HVQTextKitCustomAttributesKey, hvqdatadriven::multimediaLedeCellAttributes());
    // Stored as a double, since a reader that asks for another type finds nothing under the key.
    userInfo->set(HVQWidthKey, width);
    if (slot.fields())
        userInfo->set(HVQFieldsKey, *slot.fields());
    attributes->setUserInfo(std::move(userInfo));
    return attributes;
}

HVQCustomAttributes HVQDataDrivenCollectionViewCompositor::headlineAttributesForArticle(
    HVQArticle const& article, long style) const
{
    return { { std::string(HVQArticleField::Headline),
        HVQiPadSectionFrontCell::headlineAttributesWithStyle(
            style, text::TextAlignment::Left, article, section().get()) } };
}

bool HVQDataDrivenCollectionViewCompositor::shouldAttemptFontSizeCorrectionForCellLayoutAttributes(
    std::string_view attributes)
{
    // SmallLede is not listed, so its headline keeps the font of its style however narrow the
    // column is.
    return attributes == HVQSlotAttributes::Lede || attributes == HVQSlotAttributes::CenteredLede;
}

HVQCustomAttributes HVQDataDrivenCollectionViewCompositor::customAttributesWithArticle(
    HVQArticle const& article, HVQUserInfo const& userInfo, double width) const
{
    HVQCustomAttributes custom;
    // Starts from the attributes already given, so those of fields other than the headline pass
    // through unchanged.
    if (auto const* given = userInfo.find<HVQCustomAttributes>(HVQTextKitCustomAttributesKey))
        custom = *given;
    text::Attributes headline;
    if (auto it = custom.find(HVQArticleField::Headline); it != custom.end())
        headline = it->second;

    std::shared_ptr<text::Font const> font;
    if (auto const* value = text::findAttribute(headline, text::attr::Font))
        font = value->font();
    // With no font given, the section's style chooses one at size 32. A magazine section uses
    // style 1 whatever its own style says.
    if (!font) {
        unsigned style = section() ? section()->sectionStyle() : 0;
        if (section() && section()->isMagazineSection())
            style = 1;
        font = HVQFrontFonts::headlineFontForSectionStyle(style, 32);
    }

    double available = width - 32;
    if (font) {
        // The size is a pure function of the words, the font and the width,
        // and every pass asks it again of every lede: it is remembered.
        thread_local HVQMeasuredSizes fitted;
        // The key carries the font as well as the words, because the fitted size depends on both.
        text::AttributedString key(
            article.headline(), { { std::string(text::attr::Font), text::AttributeValue(font) } });
        auto fitWords = [&] {
            // fitting carries over from word to word, so the most demanding word decides. Starting
            // at 32, a word that needs 29 leaves 29, and the next one is tried from there and may
            // lower it further. Shrinking stops at 16, even if a word is still too wide.
            auto fitting = font;
            auto const& text = key.string();
            core::forEachWord(text, [&](core::Range word) {
                auto piece = std::u16string_view(text).substr(word.location, word.length);
                while (!doesHeadlineFitForText(piece, *fitting, available) && fitting->pointSize() > 16)
                    fitting = fitting->fontWithSize(fitting->pointSize() - 1);
            });
            // The store keeps sizes, so the font size travels as the width and the height has no
            // meaning. The caller reads the width back.
            return gfx::Size { fitting->pointSize(), 0 };
        };
        double fittedSize = fitted.size({ &key }, { available }, fitWords).width;
        if (fittedSize != font->pointSize())
            font = font->fontWithSize(fittedSize);
        headline.insert_or_assign(std::string(text::attr::Font), text::AttributeValue(font));
    }
    custom.insert_or_assign(std::string(HVQArticleField::Headline), std::move(headline));
    return custom;
}

bool HVQDataDrivenCollectionViewCompositor::doesHeadlineFitForText(
    std::optional<std::u16string_view> text, text::Font const& font, double width)
{
    if (!text)
        return true;
    // shared_from_this needs a font owned by a shared_ptr, as the one in
    // customAttributesWithArticle is; for a font on the stack it would throw.
    text::Attributes attributes { { std::string(text::attr::Font),
        text::AttributeValue(std::const_pointer_cast<text::Font const>(font.shared_from_this())) } };
    countMeasurement();
    auto size = text::StringDrawing::size(text::AttributedString(std::u16string(*text), std::move(attributes)));
    // The comparison is strict: text exactly as wide as the space counts as not fitting, and the
    // caller goes one size down.
    return size.width < width;
}

void HVQDataDrivenCollectionViewCompositor::adjustAttributesForBannerHeadlineIfNecessary(
    HVQCollectionViewAttributes& attributes, HVQArticle const& article) const
{
    auto pkg = package();
    // Applies to the package's first item alone. It is matched by address, not by equality, so the
    // article must be the very instance the package holds.
    if (!pkg || !pkg->hasBannerHeadline() || pkg->packageItems().empty()
        || pkg->packageItems().front().get() != &article)
        return;
    std::vector<std::string> fields;
    if (auto const* given = attributes.userInfoValue<std::vector<std::string>>(HVQFieldsKey))
        fields = *given;
    else
        fields = HVQiPadSectionFrontCell::defaultFields();
    // The banner carries the headline, so the cell below it shows the sub-headline instead and
    // drops the kicker: kicker, headline, summary becomes subHeadline, summary. A list without
    // these fields stays as it is.
    if (auto it = std::find(fields.begin(), fields.end(), HVQArticleField::Headline); it != fields.end())
        *it = HVQArticleField::SubHeadline;
    if (auto it = std::find(fields.begin(), fields.end(), HVQArticleField::Kicker); it != fields.end())
        fields.erase(it);
    auto userInfo = mutableCopy(attributes.userInfo());
    userInfo->set(HVQFieldsKey, std::move(fields));
    attributes.setUserInfo(std::move(userInfo));
}

std::shared_ptr<HVQCollectionViewAttributes>
HVQDataDrivenCollectionViewCompositor::supplementaryMediaAttributesWithIdentifier(std::string_view identifier,
    std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQModelObject> const& representedObject,
    ui::IndexPath indexPath) const
{
    // An identifier with no element kind of its own is used as the kind itself.
    auto kind = elementKindForIdentifier(identifier);
    auto attributes
        = HVQCollectionViewAttributes::forSupplementaryView(std::string(kind.value_or(identifier)), indexPath);
    attributes->setIdentifier(std::string(identifier));
    // The picture is the object shown and the article the one it stands for, so the two differ
    // here.
    attributes->setObject(multimedia);
    attributes->setRepresentedObject(representedObject);
    // Set to an empty one so that the size request gets an object instead of null.
    attributes->setUserInfo(std::make_shared<HVQUserInfo>());
    return attributes;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQDataDrivenCollectionViewCompositor::liveResultsAttributesWithIdentifier(
    std::string_view identifier, std::shared_ptr<HVQLiveResultsInteractive> const& liveResults) const
{
    auto kind = elementKindForIdentifier(identifier);
    // There is no list item behind this element, so it takes item 0 of the section, as the banner
    // and the span interactive do. It gets no represented object.
    auto attributes = HVQCollectionViewAttributes::forSupplementaryView(
        std::string(kind.value_or(identifier)), ui::IndexPath { static_cast<long>(sectionIndex()), 0 });
    attributes->setIdentifier(std::string(identifier));
    attributes->setObject(liveResults);
    attributes->setUserInfo(std::make_shared<HVQUserInfo>());
    return attributes;
}
