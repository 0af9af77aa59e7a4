/*
 * Declares the table row, the numbers for its group types and statuses, and the interfaces it
 * takes part in. The metrics are static and need no row, so a height can be asked for before a row
 * exists; the row then receives the same item through configureWithSectionFrontItem and lays
 * itself out. Style and group are fixed at construction, while section style and display flags can
 * change later. A rule that a row class may vary goes through an HVQTableViewCellClass object,
 * which height and layout have to share. After a layout pass, laidOutHeight can be compared with
 * the static height.
 */
#pragma once

#include "platform/gfx/Geometry.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Declarations are enough, since this header only uses pointers and references to these classes. A
// std::shared_ptr keeps the deleter it was created with, so a row can be destroyed where the types
// are incomplete. Code that calls through the accessors needs the full headers.
class HVQArticleCellFooterView;
class HVQSection;
class HVQSectionFrontItem;
class HVQTextKitLabelHostView;

namespace ui {
class AnimatedImageView;
class ImageView;
class Label;
}

// Group types and statuses of the section group a row belongs to; 0 is no group.
enum HVQGroupType : std::uint64_t {
    // The enums are unscoped with a fixed 64-bit type, so their values pass into the std::uint64_t
    // parameters below without a cast. The row also accepts numbers that are not listed here.
    HVQGroupTypeNone = 0,
    HVQGroupTypeNews = 1,
    HVQGroupTypeFeature = 2,
    HVQGroupTypeBriefing = 3,
    HVQGroupTypeUrgent = 4,
    // Changes how the kicker is handled: a non-interactive article shows its section kicker, and
    // the extra color for the opinion tone is not applied.
    HVQGroupTypeOpinion = 5,
};
// Types and statuses overlap in value and both travel as std::uint64_t, so swapped arguments still
// compile: 2 is a feature as a type and live as a status. Keep the order style, type, status.
enum HVQGroupStatus : std::uint64_t {
    HVQGroupStatusNone = 0,
    HVQGroupStatusStandard = 1,
    // Separate from the row's own live flag. The kicker color follows setLive, not this status.
    HVQGroupStatusLive = 2,
    HVQGroupStatusBreaking = 3,
    HVQGroupStatusDeveloping = 4,
};

// A protocol of rows that expose their own separator line.
class HVQSeparableCell {
public:
    // Allows a row to be deleted through a pointer to this interface.
    virtual ~HVQSeparableCell() = default;
    virtual std::shared_ptr<ui::View> separatorLineView() const = 0;
    // Ownership is shared: the row holds the view until another call replaces it.
    virtual void setSeparatorLineView(std::shared_ptr<ui::View> view) = 0;
};

// The rules a row class may answer in its own way. The height and the
// layout ask them of the row's class, so an override takes effect in both.
class HVQTableViewCellClass {
public:
    // A static function cannot be overridden, so the rule is a virtual method on an object that
    // stands for the row class. A subclass varies it by deriving from this class and returning its
    // own object from cellClass().
    virtual ~HVQTableViewCellClass() = default;
    virtual bool shouldShowKickerForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus) const;
};

// The table-style article row. Every metric is a class function of the cell
// style, group type and group status, so that the static height of a row
// view-model and the row's own layout read the same numbers and agree.
class HVQTableViewCell : public ui::TableViewCell, public HVQSeparableCell {
public:
    // Leaves the view pointers null. didInit fills them and has to have run before texts or states
    // are set.
    HVQTableViewCell(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, std::string reuseIdentifier);
    // A row outside any section group: type and status are 0, the same as the None values.
    HVQTableViewCell(std::int64_t style, std::string reuseIdentifier)
        : HVQTableViewCell(style, 0, 0, std::move(reuseIdentifier))
    {
    }
    void didInit();
    std::string className() const override { return "HVQTableViewCell"; }

    // --- Style tables
    static bool isLedeCellStyle(std::int64_t style) { return style == 15 || style == 16; }
    // The range includes the lede styles 15 and 16, so a lede style counts as a grouping style
    // too.
    static bool isGroupingCellStyle(std::int64_t style) { return style >= 13 && style <= 17; }
    // Derived from the cell style and separate from the sectionStyle() a caller sets. Where it
    // gives 1, the kicker is set with wider letter spacing.
    static std::uint64_t sectionStyleForCellStyle(std::int64_t style) { return style == 3 || style == 4 ? 1 : 0; }

    static float horizontalMargin() { return 18; }
    // The arguments are ignored: the padding is 12 for every style and group.
    static float bottomPaddingForCellStyle(std::int64_t, std::uint64_t, std::uint64_t) { return 12; }
    static float leftChunkWidthForStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static float rightChunkWidthForStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static float summaryLabelTopMarginOffsetForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool isBulleted);
    static float summaryLabelBottomMarginForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t);
    static float spanImageViewMarginForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool groupHeaderHidden);
    static float spanImageViewTopPaddingForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t);
    static float heightForSeparator();
    static gfx::Size thumbnailSizeForStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    // Gives the size for a row without a group. A row that has one passes its own type and status
    // to the longer form.
    static gfx::Size thumbnailSizeForStyle(std::int64_t style) { return thumbnailSizeForStyle(style, 0, 0); }
    static gfx::Size largeThumbnailSize() { return { 126, 84 }; }

    static bool shouldDisplayBannerForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static bool shouldShowKickerForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    // Style 14 shows no headline, yet its headline view is still created, so setHeadlineText works
    // for that style as well.
    static bool shouldShowHeadlineForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t) { return style != 14; }
    static bool shouldShowThumbnailForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t)
    {
        // Having no thumbnail is not the same as having no image view. didInit leaves the view out
        // for style 8 alone, so styles 7 and 13 still have one.
        return style != 7 && style != 8 && style != 13;
    }
    static bool shouldShowSummaryForStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    // didInit creates the date label by this test, so a style added here also gets the label.
    static bool shouldShowPublishedDateForStyle(std::int64_t style, std::uint64_t, std::uint64_t) { return style == 9; }
    static bool shouldShowFooterViewForAssetWithTimestamp(std::optional<std::string> const& timestamp,
        std::string const& summary, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus,
        bool isInteractive);
    static bool isInPortraitModeForCoverImageStyle(std::int64_t style, std::uint64_t, std::uint64_t);
    // Whether a picture of this size is wide enough to span the row's top:
    // width / height at least 0.6 in the top-news section, at least 4/3
    // elsewhere. A size without a height never is.
    static bool shouldDisplayLargerTopImageForSize(gfx::Size size, HVQSection const* section);

    static gfx::Color headlineColorForCellStyle(std::int64_t, std::uint64_t, std::uint64_t);
    // Asked only for unread rows whose style is not 3; the other cases use fixed colors that
    // ignore the live flag.
    static gfx::Color kickerColorIsLive(bool live);

    static std::shared_ptr<text::Font const> headlineFontUsingLargerHeadlinePresentation(
        bool larger, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static std::shared_ptr<text::Font const> bannerLabelFontForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static std::shared_ptr<text::Font const> kickerLabelFontForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static std::shared_ptr<text::Font const> publishedDateLabelFont();
    static std::shared_ptr<text::Font const> kickerFixedFont(std::uint64_t sectionStyle);
    static std::shared_ptr<text::Font const> headlineFixedFont(std::uint64_t sectionStyle);
    static std::shared_ptr<text::Font const> summaryFixedFont(std::uint64_t sectionStyle);

    static text::ParagraphStyle bannerLabelParagraphStyle();
    static text::ParagraphStyle headlineLabelParagraphStyleForHeadlineFont(text::Font const& font, std::int64_t style,
        std::uint64_t groupType, std::uint64_t groupStatus, bool hasLargeImage);
    static float headlineLineSpacingForCellStyle(std::int64_t style, std::uint64_t groupType, std::uint64_t);
    static text::TextAlignment headlineAlignmentForCellStyle(
        std::int64_t style, std::uint64_t groupType, std::uint64_t, bool hasLargeImage);
    static text::Attributes bylineLabelAttributesForCellStyle(std::int64_t style, std::uint64_t, std::uint64_t);
    // The summary read as simple HTML in the row's summary style; none when empty.
    static std::optional<text::AttributedString> attributedSummary(std::string const& summary, bool isRead,
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool hasLargeImage,
        std::uint64_t sectionStyle);

    // --- Measurements shared by the height and the layout
    static gfx::Rect exclusionRectFromTopRightCornerForWidth(float width, gfx::Size size);
    static gfx::Rect thumbnailExclusionRectAtYOrigin(float y, float maximumLabelWidth, gfx::Size thumbnailSize);
    static gfx::Size exclusionSizeForViewAtYOrigin(float y, gfx::Rect exclusionRect);
    static float bannerLabelHeightForText(std::string const& text, gfx::Size maximumSize, std::int64_t style,
        std::uint64_t groupType, std::uint64_t groupStatus);
    static float bannerRegionHeightForBannerText(std::string const& bannerText, std::string const& subtitleText,
        gfx::Size maximumSize, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    // 0 for a size without area: a non-positive side has no aspect ratio.
    static float spanImageViewRegionHeightForImageSize(gfx::Size imageSize, std::string const& creditText, float width,
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool groupHeaderHidden);
    static float spanImageHeightForImageSize(gfx::Size imageSize, float width);
    static float kickerLabelHeight(std::string const& kicker, float width, std::int64_t style, std::uint64_t groupType,
        std::uint64_t groupStatus, std::uint64_t sectionStyle);
    // The string reflects the arguments at the time of the call. When one of them changes, a new
    // string has to be asked for, as rebuildStyledTexts does.
    static std::optional<text::AttributedString> attributedHeadline(std::string const& headline, bool isRead,
        bool larger, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, bool hasLargeImage,
        std::uint64_t sectionStyle);
    static std::optional<text::AttributedString> attributedByline(
        std::string const& byline, bool isRead, std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus);
    static float textHeight(text::AttributedString const& string, float width, gfx::Size exclusionSize);
    static float heightForPublishedDate();
    // The interactive badge before the kicker, and the gap after it.
    static gfx::Size interactiveBadgeSize() { return { 12, 12 }; }
    // The badge's 12 plus a gap of 5 gives 17. Deriving it from the badge size keeps the two in
    // step if the badge changes.
    static float interactiveBadgeOffset() { return interactiveBadgeSize().width + 5; }

    // --- The height of a row view-model
    static HVQTableViewCellClass const& rowClass();
    // The class whose rules this row's layout reads.
    virtual HVQTableViewCellClass const& cellClass() const { return rowClass(); }
    // The height by the rules of the given row class.
    static float heightForSectionFrontItem(HVQTableViewCellClass const& cls, HVQSectionFrontItem const& item,
        std::int64_t style, std::uint64_t groupType, std::uint64_t groupStatus, float width,
        std::uint64_t sectionStyle);
    // The shorter overloads fill in defaults: rowClass() for the rules, and 0 for group and
    // section style. The number of arguments tells them apart, from seven in the full form down to
    // three. A row whose cellClass() is not rowClass() needs the full form with its own object, or
    // height and layout would follow different rules.
    static float heightForSectionFrontItem(HVQSectionFrontItem const& item, std::int64_t style, std::uint64_t groupType,
        std::uint64_t groupStatus, float width, std::uint64_t sectionStyle)
    {
        return heightForSectionFrontItem(rowClass(), item, style, groupType, groupStatus, width, sectionStyle);
    }
    static float heightForSectionFrontItem(HVQSectionFrontItem const& item, std::int64_t style, std::uint64_t groupType,
        std::uint64_t groupStatus, float width)
    {
        return heightForSectionFrontItem(item, style, groupType, groupStatus, width, 0);
    }
    // Width is the third argument here, where the five- and six-argument forms take the group
    // type. Numbers convert silently between the two, so check the position when adding or
    // dropping an argument.
    static float heightForSectionFrontItem(
        HVQSectionFrontItem const& item, std::int64_t style, float width, std::uint64_t sectionStyle)
    {
        return heightForSectionFrontItem(item, style, 0, 0, width, sectionStyle);
    }
    static float heightForSectionFrontItem(HVQSectionFrontItem const& item, std::int64_t style, float width)
    {
        return heightForSectionFrontItem(item, style, 0, 0, width, 0);
    }

    // Fills the row from a view-model the way the height reads it.
    void configureWithSectionFrontItem(HVQSectionFrontItem const& item);

    // --- The row
    std::int64_t cellStyle() const { return m_style; }
    std::uint64_t groupType() const { return m_groupType; }
    std::uint64_t groupStatus() const { return m_groupStatus; }
    std::uint64_t sectionStyle() const { return m_sectionStyle; }
    void setSectionStyle(std::uint64_t value);

    std::string const& bannerText() const { return m_bannerText; }
    void setBannerText(std::string text);
    // nullopt means no kicker. An empty string given straight to setKickerText is kept as a kicker
    // that is present; configureWithSectionFrontItem turns it into nullopt first.
    std::optional<std::string> const& kickerText() const { return m_kickerText; }
    void setKickerText(std::optional<std::string> text);
    // OPINION matches in any letter case. prepareForReuse clears the tone and
    // configureWithSectionFrontItem does not set it, so the caller supplies it again for each item
    // that has one.
    void setToneName(std::string tone);
    std::string const& headlineText() const { return m_headlineText; }
    void setHeadlineText(std::string text);
    std::string const& bylineText() const { return m_bylineText; }
    void setBylineText(std::string text);
    std::string const& summaryText() const { return m_summaryText; }
    void setSummaryText(std::string text);
    // The text goes straight into the label and is not kept in a field, so there is nothing to
    // read back from the row. In style 8, which has no credit label, it is dropped.
    void setCreditText(std::string text);

    bool isRead() const { return m_read; }
    // Virtual, and called by prepareForReuse and configureWithSectionFrontItem, so an override
    // also runs on those paths. The override has to call this version for m_read and the colors to
    // change.
    virtual void setRead(bool read);
    bool isLive() const { return m_live; }
    // Does nothing when the value is unchanged. prepareForReuse sets it to false, and
    // configureWithSectionFrontItem does not touch it, so a live row has to be marked again after
    // each reuse.
    void setLive(bool live);
    bool hasThumbnail() const { return m_hasThumbnail; }
    void setHasThumbnail(bool value);
    bool shouldIncreaseTopPadding() const { return m_increaseTopPadding; }
    void setShouldIncreaseTopPadding(bool value);
    bool displaysInteractive() const { return m_displaysInteractive; }
    void setDisplaysInteractive(bool value);
    bool displaysLargerHeadline() const { return m_displaysLargerHeadline; }
    void setDisplaysLargerHeadline(bool value);
    bool displaysLargerTopImage() const { return m_displaysLargerTopImage; }
    // Also softens the highlight: while the row is pressed, picture and badge dim to 0.87 instead
    // of 0.77.
    void setDisplaysLargerTopImage(bool value);
    bool isGroupHeaderHidden() const { return m_groupHeaderHidden; }
    void setGroupHeaderHidden(bool value);
    gfx::Size spanImageSize() const { return m_spanImageSize; }
    void setSpanImageSize(gfx::Size size);

    // Plays an animated picture frame by frame; a still one shows as it is.
    ui::AnimatedImageView* primaryImageView() const { return m_imageView.get(); }
    // The row owns these views, so the plain pointers must not be deleted or kept longer than the
    // row. Some can be null: the date label unless the style is 9, the banner label unless
    // canDisplayBanner(), and the credit label and primaryImageView() in style 8.
    ui::Label* publishedDateLabel() const { return m_publishedDateLabel.get(); }
    ui::Label* kickerLabel() const { return m_kickerLabel.get(); }
    ui::Label* bannerLabel() const { return m_bannerLabel.get(); }
    ui::Label* creditLabel() const { return m_creditLabel.get(); }
    ui::ImageView* interactiveImageView() const { return m_interactiveImageView.get(); }
    HVQTextKitLabelHostView* headlineLabel() const { return m_headlineLabel.get(); }
    HVQTextKitLabelHostView* bylineLabel() const { return m_bylineLabel.get(); }
    HVQTextKitLabelHostView* summaryTextView() const { return m_summaryTextView.get(); }
    std::shared_ptr<ui::View> separatorLineView() const override { return m_separatorLineView; }
    void setSeparatorLineView(std::shared_ptr<ui::View> view) override;

    float originYPosition() const { return shouldLayoutThumbnail() ? 19 : 18; }
    // Depends only on values fixed at construction, so the answer keeps matching whether didInit
    // made a banner label. It says that a banner is possible; the item must also ask for one and
    // have a title.
    bool canDisplayBanner() const { return shouldDisplayBannerForCellStyle(m_style, m_groupType, m_groupStatus); }
    bool shouldLayoutBannerLabel() const;
    bool shouldLayoutSpanImageView() const;
    bool shouldLayoutThumbnail() const;
    bool shouldLayoutSummaryLabel() const;

    void updatePreferredFonts();
    void prepareForReuse() override;
    void layoutSubviews() override;
    void setHighlighted(bool highlighted, bool animated) override;
    // The footer under the summary, made on first use.
    HVQArticleCellFooterView& footerView();
    // The height the last layout pass filled, from the frames it set: what
    // the static height of the row's view-model must equal.
    float laidOutHeight() const { return m_laidOutHeight; }

private:
    void setupKickerLabelAttributedText();
    void setupViewStyleAsRead(bool read);
    void rebuildStyledTexts();
    void layoutPrimaryImageViewAtOriginY(float y, float rightChunk);
    void updateAccessibility();
    bool layoutsSpanImage() const;

    std::int64_t m_style;
    std::uint64_t m_groupType;
    std::uint64_t m_groupStatus;
    // Changed only by setSectionStyle. It survives both prepareForReuse and
    // configureWithSectionFrontItem, so a row that moves to another section style has to be told.
    std::uint64_t m_sectionStyle = 0;
    // The plain texts are kept beside the views because the strings in the views have font and
    // color built in. Restyling starts from these fields, and the headline, byline and summary
    // setters compare against them.
    std::string m_bannerText;
    std::optional<std::string> m_kickerText;
    std::string m_toneName;
    std::string m_headlineText;
    std::string m_bylineText;
    std::string m_summaryText;
    bool m_read = false;
    bool m_live = false;
    bool m_hasThumbnail = false;
    bool m_increaseTopPadding = false;
    bool m_displaysInteractive = false;
    bool m_displaysLargerHeadline = false;
    bool m_displaysLargerTopImage = false;
    bool m_groupHeaderHidden = false;
    // The picture size as the item reports it, not the size on screen. It is set even when the
    // item has no picture loaded yet.
    gfx::Size m_spanImageSize;

    std::shared_ptr<ui::Label> m_bannerLabel;
    std::shared_ptr<ui::View> m_bannerSeparator;
    std::shared_ptr<ui::Label> m_kickerLabel;
    std::shared_ptr<ui::ImageView> m_interactiveImageView;
    std::shared_ptr<ui::Label> m_publishedDateLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_headlineLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_bylineLabel;
    std::shared_ptr<HVQTextKitLabelHostView> m_summaryTextView;
    std::shared_ptr<ui::View> m_separatorLineView;
    std::shared_ptr<ui::AnimatedImageView> m_imageView;
    std::shared_ptr<ui::Label> m_creditLabel;
    // Null until footerView() is first called. Code that only wants to know whether a footer
    // exists should test this pointer, since the method would create one.
    std::shared_ptr<HVQArticleCellFooterView> m_footerView;
    // Stays 0 until a layout pass has run, so comparing it with the static height means something
    // only after layoutSubviews.
    float m_laidOutHeight = 0;
};
