/*
 * Turns a section's items and a bounding rectangle into collection view attributes. Control enters
 * through layoutItems, which overrides the base compositor, and the other methods split that pass
 * into steps. Steps report through reference parameters as well as return values: a list of placed
 * items and a maxY travel between them. The template and the lede objects are the state set from
 * outside, through the setters, and the static helpers work from their arguments alone.
 */
#pragma once

#include "fronts/HVQCollectionViewAttributes.h"
#include "fronts/HVQSectionFrontLayout.h"
#include "fronts/HVQSectionFrontLayoutQuality.h"
#include "fronts/HVQSectionFrontViewCompositor.h"
#include "fronts/HVQiPadSectionFrontCellLayout.h"

#include "platform/gfx/Geometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

// Forward declarations are enough because these types appear here only behind shared_ptr, pointers
// and references. A source file that looks inside one needs its full header.
class HVQArticle;
class HVQLiveResultsInteractive;
class HVQMultimedia;
class HVQPackage;

namespace text {
class Font;
}

// A view over a string literal, so it stays valid for the whole run and copies cheaply. Match
// kinds by content with ==, not by the address of the characters.
inline constexpr std::string_view HVQCollectionElementKindBannerView = "HVQCollectionElementKindBannerView";
inline constexpr std::string_view HVQiPadReusableBannerViewIdentifier = "HVQiPadReusableBannerViewIdentifier";
inline constexpr std::string_view HVQCollectionElementKindBannerInteractiveView
    = "HVQCollectionElementKindBannerInteractiveView";

// Lays out an ordinary section: its top from a layout template (the
// template or one of its alternates, whichever leaves the least
// whitespace), with the package banner and the span interactive, and, when
// the section is expanded, the rest in the row layout of the base.
class HVQDataDrivenCollectionViewCompositor : public HVQSectionFrontViewCompositor {
public:
    HVQDataDrivenCollectionViewCompositor() = default;

    // Returns a reference to the member, so a reference kept across setLayout shows the new
    // template. Copy the shared_ptr to hold on to the old one.
    std::shared_ptr<HVQSectionFrontLayout> const& layout() const { return m_layout; }
    // Takes the pointer by value and moves it in, so a caller can hand over its own ownership. A
    // null is stored as it comes and replaces the previous template.
    void setLayout(std::shared_ptr<HVQSectionFrontLayout> value) { m_layout = std::move(value); }
    std::shared_ptr<HVQArticle> const& ledeArticle() const { return m_ledeArticle; }
    // Changes the article only: m_ledeMultimedia keeps its value, so a caller that switches to
    // another lede must set both.
    void setLedeArticle(std::shared_ptr<HVQArticle> value) { m_ledeArticle = std::move(value); }
    std::shared_ptr<HVQMultimedia> const& ledeMultimedia() const { return m_ledeMultimedia; }
    void setLedeMultimedia(std::shared_ptr<HVQMultimedia> value) { m_ledeMultimedia = std::move(value); }

    // Two results come back: the attributes as the return value and maxY through the reference, so
    // the caller supplies a variable for the latter. The rectangle is a copy, and changes to it
    // stay inside the pass.
    HVQCollectionViewAttributesList layoutItems(HVQFrontItems const& items, gfx::Rect rect, double& maxY) override;

    // --- Steps of a pass
    HVQFrontItems itemsForLayout() const;
    // items is read-only, while laidOutItems belongs to the caller and can be changed here. It is
    // how the caller learns which items the top of the section has used.
    HVQCollectionViewAttributesList layoutLedeItems(
        HVQFrontItems const& items, gfx::Rect rect, HVQFrontItems& laidOutItems, double& maxY);
    // Takes the shared_ptr rather than a plain reference so that the returned list can share
    // ownership of the template itself.
    static std::vector<std::shared_ptr<HVQSectionFrontLayout>> layoutsWithLayout(
        std::shared_ptr<HVQSectionFrontLayout> const& layout);
    // The layout is an argument, so an alternate can be tried without replacing m_layout. The
    // placed items, the quality and maxY are all separate outputs of one trial; give each trial
    // its own variables if the results are to be compared afterwards.
    HVQCollectionViewAttributesList layoutItemsWithLayout(HVQFrontItems const& items,
        HVQSectionFrontLayout const& layout, HVQFrontItems& laidOutItems, HVQSectionFrontLayoutQuality& quality,
        gfx::Rect rect, double& maxY);
    // Both item lists are mutable here, in contrast to the lookups below, so this is the level at
    // which a chosen item can be taken from one and recorded in the other.
    std::shared_ptr<HVQCollectionViewAttributes> attributesFromCellLayout(HVQiPadSectionFrontCellLayout const& slot,
        HVQFrontItems& layoutableItems, HVQFrontItems& laidOutItems, double columnWidth, double columnX,
        double columnY);
    // Both lists are const: choosing an item for a slot does not mark it as placed. The caller has
    // to record it, or the next lookup sees the same lists again.
    std::shared_ptr<HVQModelObject> itemForCellLayout(HVQiPadSectionFrontCellLayout const& slot,
        HVQFrontItems const& possibleObjects, HVQFrontItems const& laidOutItems) const;
    std::shared_ptr<HVQModelObject> packageItemForCellLayout(
        HVQiPadSectionFrontCellLayout const& slot, HVQFrontItems const& laidOutItems) const;
    static long numberOfPackageCellsInLayout(HVQSectionFrontLayout const* layout);

    // A const step that hands the banner back instead of storing it, so the caller adds it to its
    // own list. The collection is borrowed for the call.
    std::shared_ptr<HVQCollectionViewAttributes> layoutBannerIfNecessaryInCollection(
        HVQSectionCollection const* collection, gfx::Rect rect) const;
    std::shared_ptr<HVQCollectionViewAttributes> attributesForBannerInPackage(
        HVQPackage const& package, gfx::Rect boundingRect) const;
    static double maxXCoordinateForPackageAttributeItems(HVQCollectionViewAttributesList const& attributes);
    std::shared_ptr<HVQCollectionViewAttributes> attributesForSpanInteractiveInBoundingRect(gfx::Rect rect) const;
    HVQCollectionViewAttributesList layoutLowerItems(HVQFrontItems const& items, gfx::Rect rect, double& maxY);
    // The selector's spelling, kept so the name can be found.
    std::shared_ptr<HVQCollectionViewAttributes> horizontalRuleAttribtutesWithY(
        double y, gfx::Rect rect, gfx::EdgeInsets insets);

    // Edits the caller's list in place, whereas the two static helpers below take a const list and
    // return a separate one.
    void removeRulesBetweenPackageIfNecessaryFromAttributes(HVQCollectionViewAttributesList& attributes) const;
    static HVQCollectionViewAttributesList packageAttributesFromAttributes(
        HVQCollectionViewAttributesList const& attributes);
    static HVQCollectionViewAttributesList rulesIntersectingRect(
        gfx::Rect rect, HVQCollectionViewAttributesList const& attributes);

    bool shouldShowRules() const;
    std::shared_ptr<HVQPackage> package() const;
    // Works on a copy; the caller's rectangle stays as it was unless the result is assigned to it.
    static gfx::Rect rectByTrimmingTopOfRect(gfx::Rect rect, double y);

    // --- The attributes of one slot
    std::shared_ptr<HVQCollectionViewAttributes> cellAttributesWithIdentifier(std::string_view identifier,
        HVQiPadSectionFrontCellLayout const& slot, double width, HVQFrontItems const& possibleObjects,
        HVQFrontItems const& laidOutItems);
    std::shared_ptr<HVQCollectionViewAttributes> cellAttributesForArticle(std::shared_ptr<HVQArticle> const& article,
        std::string_view identifier, HVQiPadSectionFrontCellLayout const& slot, double width);
    std::shared_ptr<HVQCollectionViewAttributes> cellAttributesForMultimedia(
        std::shared_ptr<HVQMultimedia> const& multimedia, std::string_view identifier,
        HVQiPadSectionFrontCellLayout const& slot, double width);
    HVQCustomAttributes headlineAttributesForArticle(HVQArticle const& article, long style) const;
    static bool shouldAttemptFontSizeCorrectionForCellLayoutAttributes(std::string_view attributes);
    HVQCustomAttributes customAttributesWithArticle(
        HVQArticle const& article, HVQUserInfo const& userInfo, double width) const;
    // The optional keeps absent text distinct from empty text. The view owns no characters, so the
    // string behind it must live until the call returns.
    static bool doesHeadlineFitForText(std::optional<std::u16string_view> text, text::Font const& font, double width);
    // const covers the compositor only: the attributes passed in are modified directly, so call
    // this on an object that is ready to be changed.
    void adjustAttributesForBannerHeadlineIfNecessary(
        HVQCollectionViewAttributes& attributes, HVQArticle const& article) const;
    std::shared_ptr<HVQCollectionViewAttributes> supplementaryMediaAttributesWithIdentifier(std::string_view identifier,
        std::shared_ptr<HVQMultimedia> const& multimedia, std::shared_ptr<HVQModelObject> const& representedObject,
        ui::IndexPath indexPath) const;
    std::shared_ptr<HVQCollectionViewAttributes> liveResultsAttributesWithIdentifier(
        std::string_view identifier, std::shared_ptr<HVQLiveResultsInteractive> const& liveResults) const;

    // Slot measurements and headline fittings so far, in every compositor:
    // what the benchmark reports per item.
    static std::uint64_t textMeasurementCount();

private:
    bool isReachable() const;

    // Null after default construction, and layout() returns that null until setLayout has been
    // called.
    std::shared_ptr<HVQSectionFrontLayout> m_layout;
    std::shared_ptr<HVQArticle> m_ledeArticle;
    std::shared_ptr<HVQMultimedia> m_ledeMultimedia;
};
