/*
 * Declares a cell with two halves: static functions that can measure an item without any cell, and
 * an instance that holds the item, its multimedia, a media view and the labels. Data passes
 * through two plain structs. Texts gathers the optional strings, from an item through textsForItem
 * or from a live cell through shownTexts, and framesForTexts turns them into Frames, which carries
 * the rectangles together with the total height. Custom attributes, when a cell has them, are
 * handed to the static functions as a pointer.
 */
#pragma once

#include "fronts/HVQFrontText.h"
#include "fronts/HVQMultimediaSectionFrontCell.h"

// These types appear below only behind shared_ptr or as references, so their names are enough
// here; a source that looks inside them has to include their own headers.
class HVQMediaView;
class HVQMultimedia;
class HVQMultimediaSectionFrontItem;

// An inline constexpr view of a literal: the sources that include this header share one
// definition, and the characters live as long as the program.
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellReuseIdentifier
    = "HVQiPadMultimediaSectionFrontCellReuseIdentifier";
// The value repeats the constant's own name, which keeps these keys apart from each other and from
// short field names such as "headline".
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey
    = "HVQiPadMultimediaSectionFrontCellHeadlineAttributeKey";
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellKickerAttributeKey
    = "HVQiPadMultimediaSectionFrontCellKickerAttributeKey";
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey
    = "HVQiPadMultimediaSectionFrontCellSectionBylineAttributeKey";
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey
    = "HVQiPadMultimediaSectionFrontCellSectionSummaryAttributeKey";
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellShowAttributeKey
    = "HVQiPadMultimediaSectionFrontCellShowAttributeKey";
// Present (with empty attributes) only in the lede's custom attributes.
inline constexpr std::string_view HVQiPadMultimediaSectionFrontCellIsLedeKey
    = "HVQiPadMultimediaSectionFrontCellIsLedeKey";

// The front's cell of a slideshow, video or image shown as an item of its
// own: show line (videos), media, byline (lede), kicker, headline and
// summary (lede), top to bottom. One static stacking decides both the
// height the layout measures and the frames the cell lays out.
class HVQiPadMultimediaSectionFrontCell : public HVQMultimediaSectionFrontCell {
public:
    using HVQMultimediaSectionFrontCell::HVQMultimediaSectionFrontCell;
    // The inherited constructors leave the pointers declared below null and the optionals empty,
    // so nothing can rely on a label before it has been created.
    void didInit();

    // --- Class values
    static constexpr double margin = 16;
    static std::shared_ptr<text::Font> iPadHeadlineFont();
    static std::shared_ptr<text::Font> iPadKickerFont();
    static std::shared_ptr<text::Font> bylineFont();
    static text::Attributes bylineAttributes();
    static std::shared_ptr<text::Font> summaryFont();
    static text::Attributes summaryAttributes();
    static std::shared_ptr<text::Font> showFont();
    static gfx::Color showColor();
    static text::Attributes showAttributes();
    static text::Attributes defaultHeadlineAttributes();
    static text::Attributes defaultKickerAttributes();
    static HVQCustomAttributes ledeCellAttributes();

    // Needs no cell: text, attributes and width all come in as arguments. The optional keeps a
    // missing text distinct from an empty one.
    static double heightForBylineTitle(
        std::optional<std::string> const& text, text::Attributes const& attributes, double width);
    static double heightForSummaryTitle(
        std::optional<std::string> const& text, text::Attributes const& attributes, double width);
    static double heightForShow(
        std::optional<std::string> const& text, text::Attributes const& attributes, double width);
    // A cell 768 wide leaves 768 - 2 * 16 = 736 for content. The result is not clamped, so it is
    // meaningful for widths of at least 32.
    static double widthExcludingMarginForWidth(double width) { return width - 2 * margin; }
    static int contextForMultimedia(HVQMultimedia const& multimedia);
    static gfx::Size sizeForMultimedia(HVQMultimedia const& multimedia, double width, bool isLede);
    // A null attributes pointer stands for an item without custom attributes, the same form
    // customAttributeList() gives for a cell.
    static double cellHeightForSectionFrontItem(
        HVQMultimediaSectionFrontItem const& item, HVQCustomAttributes const* attributes);

    // What the cell shows, as its setters store it.
    struct Texts {
        std::optional<std::string> show; // videos only; " " for an empty show title
        std::optional<std::string> kicker;
        std::optional<std::string> headline;
        std::optional<std::string> byline;
        std::optional<std::string> summary;
    };
    // One result for both uses: measuring needs just height, laying out needs the rectangles.
    struct Frames {
        gfx::Rect show;
        gfx::Rect media;
        gfx::Rect byline;
        gfx::Rect kicker;
        gfx::Rect headline;
        gfx::Rect summary;
        double height = 0;
    };
    // The texts a cell with these custom attributes shows for an item.
    static Texts textsForItem(HVQMultimediaSectionFrontItem const& item, HVQCustomAttributes const* attributes);
    // Sees nothing but its arguments. The measured height fits the finished cell only if measuring
    // and laying out pass the same texts, attributes, width, media height and byline alignment.
    static Frames framesForTexts(Texts const& texts, HVQCustomAttributes const* attributes, double cellWidth,
        double mediaHeight, bool rightAlignedByline);

    // --- The cell
    std::shared_ptr<HVQMultimediaSectionFrontItem> const& sectionFrontItem() const { return m_item; }
    void setSectionFrontItem(std::shared_ptr<HVQMultimediaSectionFrontItem> item);
    // Returns a reference to the member itself, which changes with the next setter call; copy the
    // pointer to keep the object beyond that.
    std::shared_ptr<HVQMultimedia> const& multimedia() const { return m_multimedia; }
    void setMultimedia(std::shared_ptr<HVQMultimedia> multimedia);
    std::shared_ptr<HVQMediaView> const& mediaView() const { return m_mediaView; }
    std::optional<HVQCustomAttributes> const& customAttributes() const { return m_customAttributes; }
    void setCustomAttributes(std::optional<HVQCustomAttributes> attributes)
    {
        // Stores and nothing more: labels that are already filled are not restyled and no layout
        // is requested here.
        m_customAttributes = std::move(attributes);
    }
    bool isLede() const;
    std::shared_ptr<ui::Label> const& showLabel() const { return m_showLabel; }
    std::shared_ptr<ui::Label> const& bylineLabel() const { return m_bylineLabel; }
    std::shared_ptr<ui::Label> const& summaryLabel() const { return m_summaryLabel; }
    std::optional<std::string> const& showText() const { return m_showText; }
    std::optional<std::string> const& bylineText() const { return m_bylineText; }
    std::optional<std::string> const& summaryText() const { return m_summaryText; }
    std::shared_ptr<HVQModelObject> representedObject() const override;

    void setHeadlineText(std::optional<std::string> text);
    void setKickerText(std::optional<std::string> text);
    void setBylineText(std::optional<std::string> text);
    void setSummaryText(std::optional<std::string> text);
    void setShowText(std::optional<std::string> text);
    void setShareOverlayHidden(bool hidden);

    // The virtual call and the static function share one definition, so code working through the
    // base class uses the font that static callers get.
    std::shared_ptr<text::Font> headlineFont() const override { return iPadHeadlineFont(); }
    std::shared_ptr<text::Font> kickerFont() const override { return iPadKickerFont(); }

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    // Points into m_customAttributes, so the result must not be kept across setCustomAttributes.
    // Null means that no attributes were set; a set but empty map still gives a valid pointer.
    HVQCustomAttributes const* customAttributeList() const
    {
        return m_customAttributes ? &*m_customAttributes : nullptr;
    }
    // The result is a copy, so it stays valid when the cell's custom attributes are replaced.
    text::Attributes attributesFor(std::string_view key, text::Attributes const& fallback) const;
    // The texts shown now, as framesForTexts takes them.
    Texts shownTexts() const;

    std::shared_ptr<HVQMultimediaSectionFrontItem> m_item;
    std::shared_ptr<HVQMultimedia> m_multimedia;
    std::shared_ptr<HVQMediaView> m_mediaView;
    std::optional<HVQCustomAttributes> m_customAttributes;
    std::shared_ptr<ui::Label> m_showLabel;
    std::shared_ptr<ui::Label> m_bylineLabel;
    std::shared_ptr<ui::Label> m_summaryLabel;
    std::optional<std::string> m_showText;
    std::optional<std::string> m_bylineText;
    std::optional<std::string> m_summaryText;
    // What the headline and kicker labels show (the base keeps its own copy
    // only of texts set in its attributes).
    std::optional<std::string> m_shownHeadline;
    std::optional<std::string> m_shownKicker;
};
