/*
 * Defines the shared vocabulary of a section front's layout and the compositors that turn a
 * section's model objects into attribute records. A caller stores the section, canonical items,
 * orientation and flags through the setters, then calls layoutItems with the items and a rect; the
 * records come back as the result and the bottom edge through maxY. The row compositor keeps that
 * input as state beside its column count and rule index, which have no setters. Its row, rule, ad
 * and single-record methods are public, so other compositors can use them without running a whole
 * layout.
 */
#pragma once

#include "fronts/HVQCollectionViewAttributes.h"
#include "fronts/HVQFrontConstants.h"

#include "platform/gfx/Color.h"
#include "platform/gfx/Geometry.h"
#include "platform/ui/Screen.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Forward declarations are enough because these types appear here only behind pointers and
// references, and a shared_ptr can hold an incomplete type. A source that looks inside one must
// include its header.
class HVQArticle;
class HVQModelObject;
class HVQMultimedia;
class HVQSection;
class HVQSectionCollection;

// What a compositor lays out: the model objects of one section.
using HVQFrontItems = std::vector<std::shared_ptr<HVQModelObject>>;

// Element kinds and reuse identifiers the compositors write into records.
inline constexpr std::string_view HVQCollectionElementKindRuleView = "HVQCollectionElementKindRuleView";
inline constexpr std::string_view HVQReusableRuleViewIdentifier = "HVQReusableRuleViewIdentifier";
inline constexpr std::string_view HVQCollectionElementKindAdView = "HVQCollectionElementKindAdView";
// Unlike the rule identifier above, the text is not the constant's own name, so code that
// registers or compares this identifier should use the constant and not spell it out.
inline constexpr std::string_view HVQReusableAdViewIdentifier = "adView";
inline constexpr std::string_view HVQCollectionElementKindMediaView = "HVQCollectionElementKindMediaView";
inline constexpr std::string_view HVQCollectionElementKindFullBleedMediaView
    = "HVQCollectionElementKindFullBleedMediaView";
inline constexpr std::string_view HVQCollectionElementKindInteractiveView = "HVQCollectionElementKindInteractiveView";
inline constexpr std::string_view HVQSavedSectionEmptyBackgroundImageName = "HVQSavedSectionEmptyBackground";

// Cell types: the identifiers of cell records, also their reuse identifiers.
namespace HVQFrontCellType {
inline constexpr std::string_view Cell = "cell";
inline constexpr std::string_view Thumb = "thumbCell";
inline constexpr std::string_view FullMedia = "fullMediaCell";
inline constexpr std::string_view FixedAspect = "fixedAspectCell";
inline constexpr std::string_view Split = "splitCell";
inline constexpr std::string_view Interactive = "interactiveCell";
inline constexpr std::string_view PaidPost = "HVQCollectionViewPaidPostCellReuseIdentifier";
inline constexpr std::string_view Media = "media";
inline constexpr std::string_view FullBleedMedia = "fullBleedMedia";
// Not interchangeable with Interactive, whose text is "interactiveCell". Comparing against the
// wrong one of the two compiles and simply never matches.
inline constexpr std::string_view InteractiveMedia = "interactive";
}

// User-info keys of ad slot records.
inline constexpr std::string_view HVQAdSectionUniqueFeedNameKey = "sectionUniqueFeedName";
inline constexpr std::string_view HVQAdSectionIsBlogKey = "sectionIsBlog";
// unsigned: the ad type of the slot.
inline constexpr std::string_view HVQAdTypeKey = "adType";
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellIsLedeKey = "HVQiPadMultimediaSectionFrontCellIsLedeKey";

// These are values for HVQAdTypeKey, unsigned like the adType parameter of adAttributesWithType.
inline constexpr unsigned HVQAdTypeHalfPage = 2;
inline constexpr unsigned HVQAdTypeBanner = 5;
inline constexpr unsigned HVQAdTypeTopNewsBanner = 6;
// A record that must stay above an overlay needs a z index larger than this.
inline constexpr long HVQFrontOverlayZIndex = 10000;

inline bool isPortrait(ui::InterfaceOrientation orientation)
{
    // Upside-down counts as portrait too. Every other orientation value gives false, so callers
    // that branch on this treat it as landscape.
    return orientation == ui::InterfaceOrientation::Portrait
        || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
}

// The root of the front's compositors: lays out nothing.
class HVQCollectionViewCompositor {
public:
    // Virtual so that deleting a compositor through a pointer to this root also destroys the
    // members of the derived class.
    virtual ~HVQCollectionViewCompositor() = default;

    ui::InterfaceOrientation interfaceOrientation() const { return m_interfaceOrientation; }
    // Stores the value and nothing else: records already handed out stay as they are, and the
    // column count of a row compositor does not move until its own code changes it.
    void setInterfaceOrientation(ui::InterfaceOrientation value) { m_interfaceOrientation = value; }

    // Records of the items inside rect; maxY receives the bottom of what was placed.
    virtual HVQCollectionViewAttributesList layoutItems(HVQFrontItems const& items, gfx::Rect rect, double& maxY);

private:
    // Portrait agrees with the two columns a new row compositor starts with, so change both
    // defaults together.
    ui::InterfaceOrientation m_interfaceOrientation = ui::InterfaceOrientation::Portrait;
};

// Lays out a section in rows of equal columns (two in portrait, three in
// landscape) with hairline rules, a half-page ad kept free of items and a
// spread last row; also makes the single records the other compositors and
// the front layout place.
class HVQSectionFrontViewCompositor : public HVQCollectionViewCompositor {
public:
    HVQSectionFrontViewCompositor() = default;

    std::shared_ptr<HVQSection> const& section() const { return m_section; }
    void setSection(std::shared_ptr<HVQSection> value) { m_section = std::move(value); }
    std::shared_ptr<HVQSectionCollection> const& collection() const { return m_collection; }
    void setCollection(std::shared_ptr<HVQSectionCollection> value) { m_collection = std::move(value); }
    HVQFrontItems const& canonicalItems() const { return m_canonicalItems; }
    // The list is copied or moved in, so later additions to the caller's vector do not reach the
    // compositor. The model objects themselves are shared, and changes to them do.
    void setCanonicalItems(HVQFrontItems value) { m_canonicalItems = std::move(value); }
    unsigned long sectionIndex() const { return m_sectionIndex; }
    void setSectionIndex(unsigned long value) { m_sectionIndex = value; }
    // Read-only from outside, and since the field is private a subclass cannot set it either; a
    // different column count has to come from this class's own methods.
    long columnCount() const { return m_columnCount; }
    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool value) { m_expanded = value; }
    bool shouldShowHalfPageAd() const { return m_shouldShowHalfPageAd; }
    void setShouldShowHalfPageAd(bool value) { m_shouldShowHalfPageAd = value; }
    long ruleIndex() const { return m_ruleIndex; }
    gfx::EdgeInsets parentMarginInsets() const { return m_parentMarginInsets; }
    void setParentMarginInsets(gfx::EdgeInsets value) { m_parentMarginInsets = value; }
    std::shared_ptr<HVQModelObject> const& appRatingPromo() const { return m_appRatingPromo; }
    void setAppRatingPromo(std::shared_ptr<HVQModelObject> value) { m_appRatingPromo = std::move(value); }
    bool shouldCorrectOrphanRow() const { return m_shouldCorrectOrphanRow; }
    void setShouldCorrectOrphanRow(bool value) { m_shouldCorrectOrphanRow = value; }

    // Not const, so a layout may change the compositor's own state. Do not run two layouts on one
    // instance at the same time. A caller holding a pointer to the root class reaches this version
    // through the virtual call.
    HVQCollectionViewAttributesList layoutItems(HVQFrontItems const& items, gfx::Rect rect, double& maxY) override;

    // --- Rows
    void addRow(HVQCollectionViewAttributesList const& row, HVQCollectionViewAttributesList& output,
        bool addHorizontalRule, double& maxY);
    // Needs the bounding rect, which addRow does without, because a last row is spread over the
    // available width and cannot rely on the column grid alone.
    void addFinalRow(HVQCollectionViewAttributesList const& row, HVQCollectionViewAttributesList& output,
        bool horizontalRule, gfx::Rect boundingRect, double& maxY);
    // An empty desiredIdentifier means the caller asks for no particular cell type;
    // attributesForObject uses the same convention.
    HVQCollectionViewAttributesList orphanItemsForRemainingItems(
        HVQFrontItems const& items, double layoutWidth, std::optional<std::string_view> desiredIdentifier);
    // This and the next two helpers are static: they work from their arguments alone and need no
    // section, items or orientation to be set.
    static gfx::Rect intersectionAtY(double y, gfx::Rect reservedArea, gfx::Rect boundingRect);
    static gfx::Rect rectEnclosingAttributes(HVQCollectionViewAttributesList const& attributes);
    // Takes the list by value, so the sorting happens on a copy and the caller's list keeps its
    // order.
    static HVQCollectionViewAttributesList attributesSortedLeftToRight(HVQCollectionViewAttributesList attributes);

    // --- Rules
    std::shared_ptr<HVQCollectionViewAttributes> horizontalRuleAboveAttributes(
        HVQCollectionViewAttributesList const& attributes, std::optional<gfx::Color> color);
    HVQCollectionViewAttributesList verticalRulesBetweenAttributes(
        HVQCollectionViewAttributesList const& attributes, gfx::Rect enclosingRect);
    std::shared_ptr<HVQCollectionViewAttributes> horizontalRuleAttributesWithColor(
        std::optional<gfx::Color> color, double height, gfx::Point start, gfx::Point end);
    std::shared_ptr<HVQCollectionViewAttributes> verticalRuleAttributesWithColor(
        std::optional<gfx::Color> color, double width, gfx::Point start, gfx::Point end);
    std::shared_ptr<HVQCollectionViewAttributes> getRuleAttributesIncrementingIndexWithColor(
        std::optional<gfx::Color> color);

    // --- Ads
    std::shared_ptr<HVQCollectionViewAttributes> layoutHalfPageAdWithBoundingRect(gfx::Rect boundingRect,
        HVQCollectionViewAttributesList& output, gfx::Rect& reservedArea,
        std::shared_ptr<HVQCollectionViewAttributes>& adRule);
    // Const, as is the banner method below, so making an ad record cannot disturb the rule index
    // or any other layout state.
    std::shared_ptr<HVQCollectionViewAttributes> adAttributesWithType(unsigned adType, ui::IndexPath indexPath) const;
    std::shared_ptr<HVQCollectionViewAttributes> layoutBannerAdWithBoundingRect(gfx::Rect boundingRect) const;
    static bool adsEnabledForSection(HVQSection const* section, HVQFrontItems const& items);

    // --- Single records
    std::shared_ptr<HVQCollectionViewAttributes> attributesForObject(std::shared_ptr<HVQModelObject> const& object,
        double width, std::optional<std::string_view> desiredIdentifier);
    // userInfo is a plain pointer: the method takes no ownership, and the caller must keep the
    // object alive during the call.
    gfx::Size sizeForItem(std::shared_ptr<HVQModelObject> const& item, double width, gfx::EdgeInsets insets,
        std::string_view identifier, HVQUserInfo const* userInfo) const;
    // An empty result is how an identifier without an element kind is reported. A string_view owns
    // no characters, so whatever is returned has to refer to text that outlives the call, as the
    // constants above do.
    static std::optional<std::string_view> elementKindForIdentifier(std::string_view identifier);
    static std::shared_ptr<HVQUserInfo> cellAttributesUserInfoForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, HVQUserInfo const* userInfo, double width);
    static bool isLede(HVQCustomAttributes const* attributes);
    // This and objectAtIndexPath translate in opposite directions between objects and index paths,
    // so a change to the numbering in one has to be made in the other.
    ui::IndexPath indexPathForObject(HVQModelObject const* object) const;
    std::shared_ptr<HVQModelObject> objectAtIndexPath(ui::IndexPath indexPath) const;

private:
    gfx::Size articleCellSize(HVQArticle const& article, std::string_view identifier, gfx::EdgeInsets insets,
        double width, HVQUserInfo const* userInfo) const;

    // Null until setSection is called; the same holds for the collection and the rating promo.
    std::shared_ptr<HVQSection> m_section;
    std::shared_ptr<HVQSectionCollection> m_collection;
    HVQFrontItems m_canonicalItems;
    unsigned long m_sectionIndex = 0;
    long m_columnCount = 2;
    bool m_expanded = false;
    bool m_shouldShowHalfPageAd = false;
    long m_ruleIndex = 0;
    gfx::EdgeInsets m_parentMarginInsets;
    std::shared_ptr<HVQModelObject> m_appRatingPromo;
    // Off by default like the half-page ad, so the owner has to switch it on before asking for a
    // layout.
    bool m_shouldCorrectOrphanRow = false;
};

// The saved and recently viewed sections: the row layout, six items while
// collapsed, and a picture in an empty saved section.
class HVQRecentlyViewedSavedSectionCompositor : public HVQSectionFrontViewCompositor {
public:
    bool shouldDisplayEmptySectionBackground() const { return m_shouldDisplayEmptySectionBackground; }
    void setShouldDisplayEmptySectionBackground(bool value) { m_shouldDisplayEmptySectionBackground = value; }

    // Expansion is read from the base class, where it starts as false. A new compositor is
    // therefore collapsed, and shows at most six items, until setExpanded(true) is called.
    HVQCollectionViewAttributesList layoutItems(HVQFrontItems const& items, gfx::Rect rect, double& maxY) override;

private:
    bool m_shouldDisplayEmptySectionBackground = false;
};
