/*
 * Lays out one row of a comment list as a table cell whose look depends on a small set of sizes.
 * The list fills the public fields and the views behind the accessors. The virtual metrics() picks
 * the sizes, so the tablet row differs from the phone row by that one override. The static helpers
 * take those same sizes as an argument, which lets a row's height be worked out before any cell
 * exists. Taps leave the cell through a delegate that it holds weakly.
 */
#pragma once

#include "comments/HVQComment.h"
#include "text/HVQLinkSelectionTextView.h"

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ui {
// These are only named here, because the cell holds them through shared_ptr and the header never
// needs their full definitions.
class Button;
class ImageView;
class Label;
}
namespace text {
class Font;
class ParagraphStyle;
}

// Named ahead of its definition because the delegate's methods take the cell by reference.
class HVQCommentCell;

// Taps on a comment row, reported back to the list.
class HVQCommentCellDelegate {
public:
    // Every method has a default body, so a host overrides just the taps it handles. With the
    // defaults, a tapped link is allowed to go ahead and the other taps do nothing.
    virtual ~HVQCommentCellDelegate() = default;
    virtual bool bodyTextViewShouldInteractWithURL(ui::TextView&, core::URL const&, core::Range) { return true; }
    virtual void bodyTextViewDidLongPressWithURL(ui::TextView&, core::URL const&, core::Range) { }
    virtual void didPressFlagComment(HVQCommentCell&) { }
    virtual void didPressReplyOnComment(HVQCommentCell&) { }
    virtual void didPressRecommendComment(HVQCommentCell&) { }
};

// The comment body's text view: no footer inset, so the cell's zero inset holds.
class HVQCommentTextView : public HVQLinkSelectionTextView {
public:
    using HVQLinkSelectionTextView::HVQLinkSelectionTextView;
};

// The sizes of one cell class: the phone cell's, or the tablet's larger ones.
struct HVQCommentCellMetrics {
    // All four fields are doubles, so two values swapped in a positional initialiser would still
    // compile. Keep the order in step with wherever the metrics are filled in.
    double horizontalPadding;
    double authorSize;
    double bodySize;
    double lastUpdatedSize;

    std::shared_ptr<text::Font> authorLabelFont() const;
    std::shared_ptr<text::Font> bodyLabelFont() const;
    std::shared_ptr<text::Font> lastUpdatedLabelFont() const;
};

// One reader comment in the list: author, badges, location and date, the
// styled body with links, and the flag, recommend and reply buttons. It
// holds no comment: the list copies in what to show.
class HVQCommentCell : public ui::TableViewCell, public ui::TextViewDelegate, public HVQTextViewLongPressURLDelegate {
public:
    HVQCommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
    void didInit();

    static HVQCommentCellMetrics const& phoneMetrics();
    // Virtual dispatch stops at the class under construction, so a call from HVQCommentCell's own
    // constructor would get the phone sizes even for a tablet cell. Work that depends on the sizes
    // has to come after construction.
    virtual HVQCommentCellMetrics const& metrics() const { return phoneMetrics(); }
    // This and the next helper answer for the phone whatever class they are called through. Code
    // that may deal with a tablet row should go through metrics().
    static double horizontalPadding() { return phoneMetrics().horizontalPadding; }
    static std::shared_ptr<text::Font> lastUpdatedLabelFont() { return phoneMetrics().lastUpdatedLabelFont(); }
    static std::shared_ptr<text::ParagraphStyle> bodyLabelParagraphStyle();
    static text::AttributedString bodyAttributedStringFromAttributedString(
        text::AttributedString const& string, HVQCommentCellMetrics const& metrics);
    // Static, so it has no cell to ask for sizes. Pass the metrics of the cell class that will
    // show the row, or the measured height won't match the type drawn in it.
    static double heightForComment(HVQComment const& comment, double width, HVQCommentCellMetrics const& metrics);

    // The accessors hand out const references to the pointers: a caller can change a view's
    // content but can't swap the view for another.
    std::shared_ptr<ui::Label> const& authorLabel() const { return m_authorLabel; }
    std::shared_ptr<ui::Label> const& lastUpdatedLabel() const { return m_lastUpdatedLabel; }
    std::shared_ptr<HVQCommentTextView> const& bodyTextView() const { return m_bodyTextView; }
    std::shared_ptr<ui::Button> const& flagButton() const { return m_flagButton; }
    std::shared_ptr<ui::Button> const& replyButton() const { return m_replyButton; }
    std::shared_ptr<ui::Button> const& recommendButton() const { return m_recommendButton; }
    std::shared_ptr<ui::Label> const& recommendReplySeparator() const { return m_separator; }
    std::shared_ptr<ui::ImageView> const& verifiedImageView() const { return m_verifiedImageView; }
    std::shared_ptr<ui::ImageView> const& editorsPickImageView() const { return m_editorsPickImageView; }

    text::AttributedString const& attributedBodyText() const { return m_attributedBodyText; }
    void setAttributedBodyText(text::AttributedString const& text);
    // These are plain fields, so assigning one redraws nothing by itself. A reused cell still
    // carries the previous comment's values, which means the list has to assign all of them for
    // each row.
    std::optional<std::int64_t> commentID;
    std::optional<std::int64_t> replyCommentID;
    bool verified = false;
    bool replyAllowed = false;
    bool editorsSelection = false;
    bool recommendedByUser = false;
    std::int32_t recommendationCount = 0;
    bool flaggedByUser = false;
    // Weak, so the cell doesn't keep its host alive. Lock it for each use and expect null once the
    // host has gone.
    std::weak_ptr<HVQCommentCellDelegate> delegate;

    void updateFonts();
    double fontSizeWithPreferred(double preferred, double compactMaximum, double maximum) const;
    void layoutSubviews() override;

    bool textViewShouldInteractWithURL(ui::TextView&, core::URL const&, core::Range) override;
    void textViewDidLongPressWithURL(HVQTextView&, core::URL const&, core::Range) override;

private:
    // The tap methods below have the signature that action asks for, so a button can be tied to
    // one of them while they stay private.
    std::shared_ptr<ui::Button> actionButton(
        std::optional<std::string> title, text::TextAlignment alignment, void (HVQCommentCell::*action)());
    void updateFlagButtonText();
    void updateRecommendButtonText();
    void flagButtonTapped();
    void replyButtonTapped();
    void recommendButtonTapped();

    std::shared_ptr<ui::Label> m_authorLabel;
    std::shared_ptr<ui::Label> m_lastUpdatedLabel;
    std::shared_ptr<ui::ImageView> m_verifiedImageView;
    std::shared_ptr<ui::ImageView> m_editorsPickImageView;
    std::shared_ptr<HVQCommentTextView> m_bodyTextView;
    std::shared_ptr<ui::Button> m_flagButton;
    std::shared_ptr<ui::Button> m_replyButton;
    std::shared_ptr<ui::Button> m_recommendButton;
    std::shared_ptr<ui::Label> m_separator;
    text::AttributedString m_attributedBodyText;
};

// The tablet's comment row: margins of 25 and larger type.
class HVQiPadCommentCell : public HVQCommentCell {
public:
    using HVQCommentCell::HVQCommentCell;
    // Available without a cell, so the list can pass it to heightForComment for tablet rows.
    static HVQCommentCellMetrics const& padMetrics();
    HVQCommentCellMetrics const& metrics() const override { return padMetrics(); }
};
