/*
 * Places a section's items in rows of two or three columns and returns one list of records for
 * cells, rules and ads. The row layout first reserves room for a half-page ad, then fills a row
 * with measured records until the next one does not fit, and hands it to addRow or, for the
 * leftovers, to addFinalRow. Item records come from attributesForObject, which picks the cell type
 * and has sizeForItem measure it. Column count, rule index, canonical items and orphan flag are
 * members these steps share, so an instance serves one layout at a time. The saved and recently
 * viewed variant chooses the articles and runs the same code.
 */
#include "fronts/HVQSectionFrontViewCompositor.h"

#include "fronts/HVQFrontConstants.h"
#include "fronts/HVQMultimediaSectionFrontItem.h"
#include "fronts/HVQReusableImageView.h"
#include "fronts/HVQReusableMediaView.h"
#include "fronts/HVQiPadMultimediaSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontCell.h"
#include "fronts/HVQiPadSectionFrontFullMediaCell.h"
#include "fronts/HVQiPadSectionFrontThumbnailCell.h"

#include "ads/HVQAdRequest.h"
#include "ads/HVQCollectionViewPaidPostCell.h"
#include "ads/HVQPaidPostAd.h"

#include "config/HVQConfiguration.h"
#include "foundation/DeviceAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "settings/HVQAppRatingPromo.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr auto collapsedItemCount = static_cast<std::size_t>(HVQRecentlyViewedSavedCollapsedItemCount);

// Serves as an unbounded height and as the start value when looking for a minimum.
constexpr double largestFloat = std::numeric_limits<float>::max();
constexpr double interactiveMediaHeight = 535;
constexpr double rankedInteractiveDefaultHeight = 260;

bool isMultimediaSection(HVQSection const* section) { return section && section->isMultimediaSection(); }

// Reads the item that cellAttributesUserInfoForMultimedia stored earlier; without it the height is
// 0, so the user info has to be filled in before the record is measured.
double multimediaCellHeight(HVQUserInfo const* userInfo)
{
    auto const* item = userInfo
        ? userInfo->find<std::shared_ptr<HVQMultimediaSectionFrontItem>>(HVQiPadMultimediaSectionFrontItemKey)
        : nullptr;
    auto const* attributes = userInfo ? userInfo->find<HVQCustomAttributes>(HVQTextKitCustomAttributesKey) : nullptr;
    if (!item || !*item)
        return 0;
    return HVQiPadMultimediaSectionFrontCell::cellHeightForSectionFrontItem(**item, attributes);
}

// The item record a multimedia cell shows (stored under HVQiPadMultimediaSectionFrontItemKey).
std::shared_ptr<HVQMultimediaSectionFrontItem> multimediaFrontItem(
    std::shared_ptr<HVQMultimedia> const& multimedia, HVQCustomAttributes const* attributes, double width)
{
    std::shared_ptr<HVQMultimediaSectionFrontItem> item;
    // The video type is tried first because a video is also an HVQMultimedia and would otherwise
    // lose its channel and show.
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
    // The picture is measured at the width inside the cell's margins, while the item's maximum
    // width stays the full cell width.
    double inner = HVQiPadMultimediaSectionFrontCell::widthExcludingMarginForWidth(width);
    bool lede = HVQSectionFrontViewCompositor::isLede(attributes);
    item->setImageHeight(HVQiPadMultimediaSectionFrontCell::sizeForMultimedia(*multimedia, inner, lede).height);
    item->setMaximumWidth(width);
    return item;
}

}

// The base lays out nothing and leaves maxY as the caller passed it.
HVQCollectionViewAttributesList HVQCollectionViewCompositor::layoutItems(HVQFrontItems const&, gfx::Rect, double&)
{
    return {};
}

// --- The row layout

HVQCollectionViewAttributesList HVQSectionFrontViewCompositor::layoutItems(
    HVQFrontItems const& items, gfx::Rect rect, double& maxY)
{
    // Set before the ad is placed, which divides the rect by this count.
    m_columnCount = isPortrait(interfaceOrientation()) ? 2 : 3;
    // Laid out on its own, the row layout's items are its index order.
    if (m_canonicalItems.empty())
        m_canonicalItems = items;
    bool const multimedia = isMultimediaSection(m_section.get());
    bool const landscape = !isPortrait(interfaceOrientation());
    HVQCollectionViewAttributesList output;
    gfx::Rect reserved = gfx::Rect::zero();
    std::shared_ptr<HVQCollectionViewAttributes> adRule;
    if (adsEnabledForSection(m_section.get(), items) && m_shouldShowHalfPageAd)
        layoutHalfPageAdWithBoundingRect(rect, output, reserved, adRule);

    double y = rect.minY();
    // Rounded down, so a full row can end a little short: 1024 in three columns gives 341 each and
    // ends at 1023.
    double const columnWidth = std::floor(rect.width() / static_cast<double>(m_columnCount));
    double x = rect.minX();
    HVQCollectionViewAttributesList row;
    int closedRows = 0;
    bool besideAd = false;
    // Moves y to the bottom of the finished row and x back to the left edge. The first closed row
    // gets no horizontal rule.
    auto closeRow = [&] {
        addRow(row, output, closedRows > 0, y);
        row.clear();
        ++closedRows;
        x = rect.minX();
    };

    std::size_t const count = items.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t const remaining = count - i;
        m_shouldCorrectOrphanRow = false;
        // The row is full. If just one item is left it joins this row as an extra cell, since a
        // row of its own would hold a single cell: without an ad, four items in three columns
        // become one row of four, divided again by addFinalRow.
        if (x + columnWidth > rect.maxX()) {
            if (remaining == 1 && !multimedia) {
                row.push_back(attributesForObject(items[i], columnWidth, std::string_view {}));
                m_shouldCorrectOrphanRow = true;
                break;
            }
            closeRow();
            // Otherwise one full row and a lone item would follow. With seven items in three
            // columns and no ad, the first three fill a row, and at i = 3 the other four are taken
            // together: 1024 / 4 gives 256 each.
            if (remaining == static_cast<std::size_t>(m_columnCount) + 1 && !multimedia)
                m_shouldCorrectOrphanRow = true;
        }

        double itemWidth = columnWidth;
        // The part of the ad's area still at or below this row's top; null once the rows have
        // passed it.
        auto band = intersectionAtY(y, reserved, rect);
        if (!band.isNull()) {
            // With under 10 points left beside the ad no row is started there, and y drops to 16
            // below the ad's area. Otherwise a landscape row puts two columns into the space left
            // of the ad; in portrait the column width already fits.
            if (reserved.maxY() - y < 10)
                y = y + band.height() + 16;
            else if (landscape)
                itemWidth = std::floor((reserved.minX() - rect.minX()) / 2);
            besideAd = true;
        } else {
            // First row below the ad: the rule beside the ad is stretched or cut to end 16 above
            // this row.
            if (besideAd && adRule)
                adRule->frame.size.height = y - adRule->frame.minY() - 16;
            besideAd = false;
        }

        if (m_shouldCorrectOrphanRow) {
            // Takes all remaining items at once and leaves x and y alone, as addFinalRow gives
            // these records their frames.
            for (std::size_t j = i; j < count; ++j)
                row.push_back(attributesForObject(items[j], columnWidth, HVQFrontCellType::Thumb));
            break;
        }

        auto record = attributesForObject(items[i], itemWidth, HVQFrontCellType::Thumb);
        gfx::Rect candidate { x, y, record->frame.width(), record->frame.height() };
        auto overlap = reserved.isEmpty() ? gfx::Rect::null() : candidate.intersection(reserved);
        // An overlap only counts with area: a column that ends where the ad's
        // column begins stands beside it.
        bool const meetsAd = !overlap.isNull() && overlap.height() > 0 && overlap.width() > 0;
        if (meetsAd && !row.empty()) {
            // The last item would stand alone in the next row, so it shares this one instead. With
            // a rect 900 wide and a reserved width of 300, three cells get (900 - 300) / 3 = 200
            // each.
            if (remaining == 1 && m_columnCount == 3 && !multimedia) {
                row.push_back(attributesForObject(items[i], columnWidth, std::string_view {}));
                m_shouldCorrectOrphanRow = true;
                break;
            }
            closeRow();
            // Undoes the loop's increment, so the same item is tried again at the start of the
            // next row with the new y.
            --i;
            continue;
        }
        // An item that meets the ad at the start of a row would meet it
        // again after every retry: it is placed where it stands.
        record->frame = candidate;
        // A record without area, such as one for an object type that sizeForItem does not handle,
        // is left out and uses up no column.
        if (!record->frame.isEmpty()) {
            row.push_back(record);
            x += record->frame.width();
        }
    }

    if (multimedia) {
        // Multimedia cells keep their column width even in a short last row.
        addRow(row, output, false, y);
    } else if (m_section && m_section->isRecentlyViewedOrSavedSection()
        && row.size() == static_cast<std::size_t>(m_columnCount)) {
        // A full last row in these sections keeps its thumbnail cells, where addFinalRow would
        // turn them into the plain type.
        addRow(row, output, closedRows > 0, y);
    } else {
        auto band = intersectionAtY(y, reserved, rect);
        double width = rect.width();
        if (!band.isNull())
            width -= reserved.width();
        addFinalRow(row, output, closedRows > 0, gfx::Rect { rect.minX(), y, width, rect.maxY() - y }, y);
        // The section has to end below the ad even if its last row stops higher.
        if (!band.isNull() && y < band.maxY())
            y = band.maxY() + 16;
    }
    maxY = y;
    return output;
}

void HVQSectionFrontViewCompositor::addRow(HVQCollectionViewAttributesList const& row,
    HVQCollectionViewAttributesList& output, bool addHorizontalRule, double& maxY)
{
    // An empty row leaves maxY untouched, so the caller's y still holds.
    if (row.empty())
        return;
    auto enclosing = rectEnclosingAttributes(row);
    output.insert(output.end(), row.begin(), row.end());
    if (!isMultimediaSection(m_section.get())) {
        if (addHorizontalRule) {
            if (auto rule = horizontalRuleAboveAttributes(row, std::nullopt))
                output.push_back(rule);
        }
        auto rules = verticalRulesBetweenAttributes(row, enclosing);
        output.insert(output.end(), rules.begin(), rules.end());
    }
    maxY = enclosing.maxY();
}

void HVQSectionFrontViewCompositor::addFinalRow(HVQCollectionViewAttributesList const& row,
    HVQCollectionViewAttributesList& output, bool horizontalRule, gfx::Rect boundingRect, double& maxY)
{
    // Set before the empty test, so a caller without leftovers gets the row's top back.
    maxY = boundingRect.minY();
    if (row.empty())
        return;
    // The cells share the full width: two leftovers in a rect 1024 wide get 512 each, one alone in
    // three columns gets all of it. In two columns a lone cell keeps the width it had.
    double width = std::floor(boundingRect.width() / static_cast<double>(row.size()));
    if (m_columnCount == 2 && row.size() == 1)
        width = row.front()->frame.width();
    double x = boundingRect.minX();
    for (auto const& record : row) {
        record->setIdentifier(std::string(HVQFrontCellType::Cell));
        auto object = std::static_pointer_cast<HVQModelObject>(record->object());
        // The height found earlier was for another width or cell type, so it is measured again;
        // for a paid post the orphan flag also counts here.
        auto size = sizeForItem(object, width, record->insets(), HVQFrontCellType::Cell, record->userInfo().get());
        record->frame = gfx::Rect { x, boundingRect.minY(), width, size.height };
        x += width;
    }
    addRow(row, output, horizontalRule, maxY);
}

HVQCollectionViewAttributesList HVQSectionFrontViewCompositor::orphanItemsForRemainingItems(
    HVQFrontItems const& items, double layoutWidth, std::optional<std::string_view> desiredIdentifier)
{
    HVQCollectionViewAttributesList records;
    for (auto const& item : items)
        records.push_back(attributesForObject(item, layoutWidth, desiredIdentifier));
    return records;
}

gfx::Rect HVQSectionFrontViewCompositor::intersectionAtY(double y, gfx::Rect reservedArea, gfx::Rect boundingRect)
{
    if (reservedArea.isEmpty())
        return gfx::Rect::null();
    // The band reaches down without limit, so an area that begins lower than y counts too; the
    // first row therefore stands beside an ad that starts 16 below the row's top. For an area from
    // 116 to 700, y = 500 gives a height of 200 and y = 700 gives null.
    gfx::Rect band { boundingRect.minX(), y, boundingRect.width(), largestFloat };
    auto overlap = band.intersection(reservedArea);
    if (overlap.isNull() || overlap.height() <= 0)
        return gfx::Rect::null();
    return overlap;
}

gfx::Rect HVQSectionFrontViewCompositor::rectEnclosingAttributes(HVQCollectionViewAttributesList const& attributes)
{
    // Starts from the null rect, since a union with a zero rect would stretch the result to the
    // origin.
    auto enclosing = gfx::Rect::null();
    for (auto const& record : attributes)
        enclosing = enclosing.isNull() ? record->frame : enclosing.unionWith(record->frame);
    return enclosing;
}

HVQCollectionViewAttributesList HVQSectionFrontViewCompositor::attributesSortedLeftToRight(
    HVQCollectionViewAttributesList attributes)
{
    std::stable_sort(attributes.begin(), attributes.end(),
        [](auto const& a, auto const& b) { return a->frame.maxX() < b->frame.maxX(); });
    return attributes;
}

// --- Rules

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::horizontalRuleAboveAttributes(
    HVQCollectionViewAttributesList const& attributes, std::optional<gfx::Color> color)
{
    if (attributes.empty())
        return nullptr;
    double minX = largestFloat;
    double maxX = 0;
    double top = largestFloat;
    for (auto const& record : attributes) {
        minX = std::min(minX, record->frame.minX());
        maxX = std::max(maxX, record->frame.maxX());
        top = std::min(top, record->frame.minY());
    }
    // The rule lies along the highest top in the row and is drawn in at both ends by the default
    // insets.
    auto const insets = HVQSectionFrontDefaultInsets;
    return horizontalRuleAttributesWithColor(
        color, pixelHeight(), gfx::Point { minX + insets.left, top }, gfx::Point { maxX - insets.right, top });
}

HVQCollectionViewAttributesList HVQSectionFrontViewCompositor::verticalRulesBetweenAttributes(
    HVQCollectionViewAttributesList const& attributes, gfx::Rect enclosingRect)
{
    auto sorted = attributesSortedLeftToRight(attributes);
    HVQCollectionViewAttributesList rules;
    double lastRuleX = largestFloat;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        double x = sorted[i]->frame.maxX();
        if (x == lastRuleX)
            continue;
        // Neighbours that represent the same object belong together and get no rule between them.
        auto const* next = i + 1 < sorted.size() ? sorted[i + 1].get() : nullptr;
        if (next && next->representedObject() == sorted[i]->representedObject())
            continue;
        // Kept 16 points clear of the row's top and bottom, so vertical rules do not touch the
        // horizontal ones.
        rules.push_back(verticalRuleAttributesWithColor(std::nullopt, pixelHeight(),
            gfx::Point { x, enclosingRect.minY() + 16 }, gfx::Point { x, enclosingRect.maxY() - 16 }));
        lastRuleX = x;
    }
    // The rule at the row's right edge; a lone record that fills its row's
    // width (a full-width lede) has nothing beside it to be ruled off either.
    bool const fillsRow = sorted.size() == 1 && sorted.front()->frame.maxX() >= enclosingRect.maxX();
    // Edges at 341, 682 and 1023 give three rules; the last, at the row's outer edge, is removed.
    if ((sorted.size() >= 2 || fillsRow) && !rules.empty())
        rules.pop_back();
    return rules;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::horizontalRuleAttributesWithColor(
    std::optional<gfx::Color> color, double height, gfx::Point start, gfx::Point end)
{
    auto rule = getRuleAttributesIncrementingIndexWithColor(color);
    // Position and length are rounded up to whole points but the thickness is passed through,
    // since rounding would turn a fraction of a point into a full one.
    rule->frame = gfx::Rect { std::ceil(start.x), std::ceil(start.y), std::ceil(end.x - start.x), height };
    return rule;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::verticalRuleAttributesWithColor(
    std::optional<gfx::Color> color, double width, gfx::Point start, gfx::Point end)
{
    auto rule = getRuleAttributesIncrementingIndexWithColor(color);
    rule->frame = gfx::Rect { std::ceil(start.x), std::ceil(start.y), width, std::ceil(end.y - start.y) };
    return rule;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::getRuleAttributesIncrementingIndexWithColor(
    std::optional<gfx::Color> color)
{
    // The running index gives each rule its own index path within the section, as two views of one
    // kind must not share one.
    auto rule = HVQCollectionViewAttributes::forSupplementaryView(std::string(HVQCollectionElementKindRuleView),
        ui::IndexPath { static_cast<long>(m_sectionIndex), m_ruleIndex });
    rule->setIdentifier(std::string(HVQReusableRuleViewIdentifier));
    if (color) {
        auto info = std::make_shared<HVQUserInfo>();
        info->set(HVQRuleColorKey, *color);
        rule->setUserInfo(std::move(info));
    }
    rule->zIndex = HVQFrontOverlayZIndex;
    ++m_ruleIndex;
    return rule;
}

// --- Ads

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::layoutHalfPageAdWithBoundingRect(
    gfx::Rect boundingRect, HVQCollectionViewAttributesList& output, gfx::Rect& reservedArea,
    std::shared_ptr<HVQCollectionViewAttributes>& adRule)
{
    // Item 0 here and item 1 for the banner keep the two ad views apart.
    auto ad = adAttributesWithType(HVQAdTypeHalfPage, ui::IndexPath { static_cast<long>(m_sectionIndex), 0 });
    auto size = HVQAdRequest::sizeForAdType(HVQAdTypeHalfPage, static_cast<long>(interfaceOrientation()));
    double const columns = static_cast<double>(m_columnCount);
    double const columnWidth = boundingRect.width() / columns;
    double const a = boundingRect.maxX() - columnWidth + 16;
    double t = columnWidth * columns;
    if (!isPortrait(interfaceOrientation()))
        t += 2 * boundingRect.minX();
    // Centres the ad plus a gap of 16 between a and t. With a rect from 0 to 900, three columns
    // and an ad 240 wide, a is 616 and t is 900, so x = 616 + (900 - 616 - 256) / 2 = 630.
    ad->frame = gfx::Rect { a + (t - a - (size.width + 16)) / 2, boundingRect.minY() + 16, size.width, size.height };
    output.push_back(ad);
    reservedArea
        = gfx::Rect { boundingRect.maxX() - columnWidth, boundingRect.minY() + 16, size.width + 16, size.height + 16 };
    // As tall as the ad for now; layoutItems changes the height once a row lies below.
    adRule = verticalRuleAttributesWithColor(std::nullopt, pixelHeight(),
        gfx::Point { reservedArea.minX(), ad->frame.minY() }, gfx::Point { reservedArea.minX(), ad->frame.maxY() });
    output.push_back(adRule);
    return ad;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::adAttributesWithType(
    unsigned adType, ui::IndexPath indexPath) const
{
    auto ad = HVQCollectionViewAttributes::forSupplementaryView(std::string(HVQCollectionElementKindAdView), indexPath);
    ad->setIdentifier(std::string(HVQReusableAdViewIdentifier));
    ad->zIndex = HVQFrontOverlayZIndex;
    auto info = std::make_shared<HVQUserInfo>();
    // Without a section the ad gets an empty feed name and counts as no blog, so the keys are
    // present either way.
    info->set(HVQAdSectionUniqueFeedNameKey, m_section ? m_section->uniqueFeedName() : std::string());
    info->set(HVQAdSectionIsBlogKey, m_section && m_section->isBlog());
    info->set(HVQAdTypeKey, adType);
    ad->setUserInfo(std::move(info));
    return ad;
}

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::layoutBannerAdWithBoundingRect(
    gfx::Rect boundingRect) const
{
    unsigned type = m_section && m_section->isTopNews() ? HVQAdTypeTopNewsBanner : HVQAdTypeBanner;
    auto ad = adAttributesWithType(type, ui::IndexPath { static_cast<long>(m_sectionIndex), 1 });
    // The top-news banner is sized as an ordinary one.
    auto size = HVQAdRequest::sizeForAdType(HVQAdTypeBanner, static_cast<long>(interfaceOrientation()));
    ad->frame = gfx::Rect { std::floor((boundingRect.width() - size.width) / 2),
        boundingRect.minY() + HVQSectionFrontDefaultInsets.top, size.width, size.height };
    return ad;
}

bool HVQSectionFrontViewCompositor::adsEnabledForSection(HVQSection const* section, HVQFrontItems const& items)
{
    if (HVQConfiguration::isAppleDemoConfiguration() || items.empty() || !section)
        return false;
    // Reachability is asked at every layout, so a section laid out offline gives its rows the
    // whole width.
    if (section->isMultimediaSection() || !HVQNetworkReachability::isOnline() || section->isSavedSection())
        return false;
    return true;
}

// --- Single records

std::shared_ptr<HVQCollectionViewAttributes> HVQSectionFrontViewCompositor::attributesForObject(
    std::shared_ptr<HVQModelObject> const& object, double width, std::optional<std::string_view> desiredIdentifier)
{
    auto record = HVQCollectionViewAttributes::forCell(indexPathForObject(object.get()));
    record->setObject(object);
    record->setRepresentedObject(object);
    auto info
        = record->userInfo() ? std::make_shared<HVQUserInfo>(*record->userInfo()) : std::make_shared<HVQUserInfo>();
    std::string identifier;
    if (auto article = std::dynamic_pointer_cast<HVQArticle>(object)) {
        // An empty identifier is a request too, and articleCellSize measures it as a plain cell;
        // only nullopt lets the article decide.
        if (desiredIdentifier)
            identifier = std::string(*desiredIdentifier);
        else if (article->promotionalMedia())
            identifier = HVQFrontCellType::FixedAspect;
        else if (article->isColumn())
            identifier = HVQFrontCellType::Thumb;
        else
            identifier = HVQFrontCellType::Cell;
    } else if (std::dynamic_pointer_cast<HVQRankableInteractive>(object)) {
        identifier = HVQFrontCellType::Interactive;
    } else if (auto multimedia = std::dynamic_pointer_cast<HVQMultimedia>(object)) {
        info = cellAttributesUserInfoForMultimedia(multimedia, info.get(), width);
    } else if (dynamic_cast<HVQPaidPostAd const*>(object.get())) {
        identifier = HVQFrontCellType::PaidPost;
    }
    record->setIdentifier(identifier);
    record->setUserInfo(info);
    auto size = sizeForItem(object, width, record->insets(), identifier, info.get());
    // Only the size is filled in; layoutItems or addFinalRow sets the position.
    record->frame = gfx::Rect { 0, 0, width, std::ceil(size.height) };
    return record;
}

gfx::Size HVQSectionFrontViewCompositor::sizeForItem(std::shared_ptr<HVQModelObject> const& item, double width,
    gfx::EdgeInsets insets, std::string_view identifier, HVQUserInfo const* userInfo) const
{
    gfx::Size size;
    // The three media identifiers decide before the object's type does. Under Media and
    // FullBleedMedia an object that is no multimedia gets a zero size, while InteractiveMedia
    // gives a fixed height to whatever object it has.
    if (auto kind = elementKindForIdentifier(identifier)) {
        auto media = std::dynamic_pointer_cast<HVQMultimedia>(item);
        if (!item)
            size = {};
        else if (identifier == HVQFrontCellType::Media)
            size = media ? HVQReusableMediaView::sizeWithMedia(*media, insets, width) : gfx::Size {};
        else if (identifier == HVQFrontCellType::FullBleedMedia)
            // Without insets, as the full-bleed view shows it.
            size = media ? HVQReusableMediaView::sizeWithMedia(*media, {}, width) : gfx::Size {};
        else
            size = { width, interactiveMediaHeight };
    } else if (auto article = std::dynamic_pointer_cast<HVQArticle>(item)) {
        size = articleCellSize(*article, identifier, insets, width, userInfo);
    } else if (auto interactive = std::dynamic_pointer_cast<HVQRankableInteractive>(item)) {
        double height = interactive->size().height;
        // An interactive without a positive height of its own gets 260.
        size = { width, height > 0 ? height : rankedInteractiveDefaultHeight };
    } else if (std::dynamic_pointer_cast<HVQMultimedia>(item)) {
        size = { width, multimediaCellHeight(userInfo) };
    } else if (auto const* post = dynamic_cast<HVQPaidPostAd const*>(item.get())) {
        // The height depends on the orphan flag, so measuring belongs inside the layout pass that
        // set it.
        size = { width, HVQCollectionViewPaidPostCell::heightForPaidPost(*post, m_shouldCorrectOrphanRow) };
    } else if (std::dynamic_pointer_cast<HVQAppRatingPromo>(item)) {
        size = { width, HVQAppRatingPromoSectionFrontCell::minimumHeight() };
    } else {
        size = {};
    }
    return { std::ceil(size.width), std::ceil(size.height) };
}

gfx::Size HVQSectionFrontViewCompositor::articleCellSize(HVQArticle const& article, std::string_view identifier,
    gfx::EdgeInsets insets, double width, HVQUserInfo const* userInfo) const
{
    auto const* fields = userInfo ? userInfo->find<std::vector<std::string>>(HVQFieldsKey) : nullptr;
    auto const* attributes = userInfo ? userInfo->find<HVQCustomAttributes>(HVQTextKitCustomAttributesKey) : nullptr;
    int type = m_section && m_section->isNumberedSection() ? 1 : 0;
    if (identifier == HVQFrontCellType::FullMedia)
        return HVQiPadSectionFrontFullMediaCell::sizeWithArticle(
            article, m_section.get(), fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::FixedAspect)
        return HVQiPadSectionFrontFixedAspectFullMediaCell::sizeWithArticle(
            article, m_section.get(), fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::Thumb)
        return HVQiPadSectionFrontThumbnailCell::sizeWithArticle(
            article, m_section.get(), fields, attributes, insets, width, type);
    if (identifier == HVQFrontCellType::Split)
        return HVQiPadSplitImageCell::sizeWithArticle(
            article, m_section.get(), fields, attributes, insets, width, type);
    return HVQiPadSectionFrontCell::sizeWithArticle(article, m_section.get(), fields, attributes, insets, width, type);
}

std::optional<std::string_view> HVQSectionFrontViewCompositor::elementKindForIdentifier(std::string_view identifier)
{
    if (identifier == HVQFrontCellType::Media)
        return HVQCollectionElementKindMediaView;
    if (identifier == HVQFrontCellType::FullBleedMedia)
        return HVQCollectionElementKindFullBleedMediaView;
    if (identifier == HVQFrontCellType::InteractiveMedia)
        return HVQCollectionElementKindInteractiveView;
    return std::nullopt;
}

std::shared_ptr<HVQUserInfo> HVQSectionFrontViewCompositor::cellAttributesUserInfoForMultimedia(
    std::shared_ptr<HVQMultimedia> const& multimedia, HVQUserInfo const* userInfo, double width)
{
    auto info = userInfo ? std::make_shared<HVQUserInfo>(*userInfo) : std::make_shared<HVQUserInfo>();
    auto const* attributes = info->find<HVQCustomAttributes>(HVQTextKitCustomAttributesKey);
    info->set(HVQiPadMultimediaSectionFrontItemKey, multimediaFrontItem(multimedia, attributes, width));
    return info;
}

bool HVQSectionFrontViewCompositor::isLede(HVQCustomAttributes const* attributes)
{
    // Having the key is enough; its value is not read.
    return attributes && attributes->find(HVQiPadMultimediaSectionFrontCellIsLedeKey) != attributes->end();
}

ui::IndexPath HVQSectionFrontViewCompositor::indexPathForObject(HVQModelObject const* object) const
{
    // Compares addresses, not contents, and takes the first match; an unknown object gives -1, for
    // which objectAtIndexPath returns null.
    auto it = std::find_if(
        m_canonicalItems.begin(), m_canonicalItems.end(), [object](auto const& item) { return item.get() == object; });
    long item = it == m_canonicalItems.end() ? -1 : static_cast<long>(it - m_canonicalItems.begin());
    return ui::IndexPath { static_cast<long>(m_sectionIndex), item };
}

std::shared_ptr<HVQModelObject> HVQSectionFrontViewCompositor::objectAtIndexPath(ui::IndexPath indexPath) const
{
    if (indexPath.item < 0 || static_cast<std::size_t>(indexPath.item) >= m_canonicalItems.size())
        return nullptr;
    return m_canonicalItems[static_cast<std::size_t>(indexPath.item)];
}

// --- Saved and recently viewed

HVQCollectionViewAttributesList HVQRecentlyViewedSavedSectionCompositor::layoutItems(
    HVQFrontItems const&, gfx::Rect rect, double& maxY)
{
    // The items passed in are ignored; the section's own articles are used.
    HVQFrontItems articles;
    if (auto const& current = section()) {
        for (auto const& article : current->articles())
            articles.push_back(article);
    }
    // Set before the list is cut, so an article has the same index path collapsed and expanded.
    setCanonicalItems(articles);
    HVQCollectionViewAttributesList output;
    double y = rect.minY();
    double const minimumHeight = isPortrait(interfaceOrientation()) ? 550 : 450;
    if (!articles.empty()) {
        if (!isExpanded() && articles.size() > collapsedItemCount)
            articles.resize(collapsedItemCount);
        // Named with its class, or this would call itself. y comes back as the bottom of the rows.
        output = HVQSectionFrontViewCompositor::layoutItems(articles, rect, y);
    } else if (m_shouldDisplayEmptySectionBackground) {
        auto picture = HVQCollectionViewAttributes::forSupplementaryView(
            std::string(HVQCollectionElementKindImageView), ui::IndexPath { static_cast<long>(sectionIndex()), 0 });
        picture->setIdentifier(std::string(HVQReusableImageViewIdentifier));
        auto info = std::make_shared<HVQUserInfo>();
        info->set(HVQReusableImageViewLocalImageNameKey, std::string(HVQSavedSectionEmptyBackgroundImageName));
        picture->setUserInfo(std::move(info));
        // Centred across the rect and in the minimum height: in portrait with the rect's top at 0,
        // the picture runs from 550 / 2 - 44 = 231 to 319, around 275.
        picture->frame = gfx::Rect { std::ceil(rect.midX() - 129), std::ceil(minimumHeight / 2 + y - 44), 258, 88 };
        output.push_back(picture);
    }
    // A short or empty section is still given the minimum height: rows ending 300 below the top in
    // portrait report 550.
    if (minimumHeight > y - rect.minY())
        y = rect.minY() + minimumHeight;
    maxY = y;
    return output;
}
