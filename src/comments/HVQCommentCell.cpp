/*
 * Draws one reader comment as a table row and computes the height such a row needs.
 * heightForComment measures from the comment alone, without a cell, while layoutSubviews places
 * the real subviews; the two repeat the same gaps, widths and fonts, so a change in one usually
 * needs its match in the other. didInit builds the subviews and must run before text is set or
 * layout happens. Layout reads the flags, the counts and the stored body text and writes them into
 * buttons and frames. Taps and link presses leave through a weakly held delegate.
 */
#include "comments/HVQCommentCell.h"

#include "comments/HVQCommentImages.h"
#include "foundation/ColorAdditions.h"
#include "foundation/DeviceAdditions.h"
#include "text/HVQBrandFonts.h"
#include "text/HVQFontAdditions.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Image.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/StringDrawing.h"
#include "platform/text/TextContainer.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <fmt/format.h>

#include <cfloat>
#include <cmath>

namespace {

std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, key); }

// The width is fixed and the height open, so text wraps as far as it needs. Rounding up keeps a
// fraction of a point from cutting off the last line.
double measuredHeight(text::AttributedString const& string, double width, unsigned options)
{
    auto rect = text::StringDrawing::boundingRect(string, { width, DBL_MAX }, options);
    return std::ceil(rect.size.height);
}

text::AttributedString withFont(
    std::u16string const& text, std::shared_ptr<text::Font> font, std::shared_ptr<text::ParagraphStyle> style = {})
{
    text::Attributes attributes { { std::string(text::attr::Font), font } };
    if (style)
        attributes[std::string(text::attr::ParagraphStyle)] = std::shared_ptr<text::ParagraphStyle const>(style);
    return text::AttributedString(text, attributes);
}

}

std::shared_ptr<text::Font> HVQCommentCellMetrics::authorLabelFont() const
{
    return brasselBoldFontOfSize(preferredFontSizeForStandardSize(static_cast<float>(authorSize)));
}

std::shared_ptr<text::Font> HVQCommentCellMetrics::bodyLabelFont() const
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(static_cast<float>(bodySize)));
}

std::shared_ptr<text::Font> HVQCommentCellMetrics::lastUpdatedLabelFont() const
{
    return brasselMediumFontOfSize(preferredFontSizeForStandardSize(static_cast<float>(lastUpdatedSize)));
}

// One shared constant instance, so the returned reference stays valid for the whole run.
HVQCommentCellMetrics const& HVQCommentCell::phoneMetrics()
{
    static HVQCommentCellMetrics const metrics { 15, 13, 14, 13 };
    return metrics;
}

HVQCommentCellMetrics const& HVQiPadCommentCell::padMetrics()
{
    static HVQCommentCellMetrics const metrics { 25, 13.5, 14.5, 13.5 };
    return metrics;
}

// The extra spacing changes the height of wrapped text, so both the displayed body and the
// measured one take their style from here.
std::shared_ptr<text::ParagraphStyle> HVQCommentCell::bodyLabelParagraphStyle()
{
    auto style = std::make_shared<text::ParagraphStyle>();
    style->setLineSpacing(4);
    return style;
}

text::AttributedString HVQCommentCell::bodyAttributedStringFromAttributedString(
    text::AttributedString const& string, HVQCommentCellMetrics const& metrics)
{
    // Works on a copy and sets only font and paragraph style over the whole length, so link
    // attributes from the parser survive.
    text::AttributedString result = string;
    core::Range whole { 0, result.length() };
    result.addAttribute(text::attr::Font, metrics.bodyLabelFont(), whole);
    result.addAttribute(
        text::attr::ParagraphStyle, std::shared_ptr<text::ParagraphStyle const>(bodyLabelParagraphStyle()), whole);
    return result;
}

double HVQCommentCell::heightForComment(HVQComment const& comment, double width, HVQCommentCellMetrics const& metrics)
{
    double const inner = width - 2 * metrics.horizontalPadding;
    // An editors' selection loses room to the badge: 32 for its width and 10 on either side. With
    // width 320 and padding 15, inner is 290 and wa is 238.
    double const wa = comment.editorsSelection ? inner - 10 - 10 - 32 : inner;
    double h = 14;
    auto const& author = comment.commentAuthor;
    if (author && author->name && !author->name->empty()) {
        // Leaves room for the checkmark, 12 wide with a gap of 5, as layout does beside the author
        // label. In the example above, 238 becomes 221.
        double const wn = author->isTrusted() ? wa - 12 - 5 : wa;
        auto rect = text::StringDrawing::boundingRect(
            withFont(core::toU16(*author->name), metrics.authorLabelFont()), { wn, DBL_MAX }, 0);
        // Replaces the initial 14 with name height plus that same top margin; without a name only
        // the margin counts.
        h = std::ceil(rect.size.height) + 14;
    }
    if ((author && author->locationString && !author->locationString->empty()) || comment.updatedDate) {
        auto line = comment.displayAttributedStringForLocationAndLastUpdatedDate();
        // The 2 is the gap layout keeps below the author label. Rebuilding the line with one font
        // measures the bullet at the label's size too.
        h += 2
            + measuredHeight(withFont(line.string(), metrics.lastUpdatedLabelFont()), wa,
                text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading);
    }
    // The body is measured at the full inner width, because it sits below the badge and is not
    // narrowed by it. An empty body adds neither its height nor its gap.
    if (comment.attributedBody.length() > 0) {
        h += 10
            + measuredHeight(
                withFont(comment.attributedBody.string(), metrics.bodyLabelFont(), bodyLabelParagraphStyle()), inner,
                text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading);
    }
    // The last 44 holds the row of action buttons, which layout makes 40 high, and leaves 4
    // beneath it.
    return h + 44;
}

HVQCommentCell::HVQCommentCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQCommentCell::didInit()
{
    ui::TableViewCell::didInit();
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto& content = contentView();
    m_authorLabel = core::make<ui::Label>();
    m_authorLabel->setFont(metrics().authorLabelFont());
    content.addSubview(m_authorLabel);
    m_verifiedImageView = core::make<ui::ImageView>(HVQCommentImageNamed("HVQCommentsVerifiedCheckmark"));
    m_verifiedImageView->setHidden(true);
    content.addSubview(m_verifiedImageView);
    m_editorsPickImageView = core::make<ui::ImageView>(HVQCommentImageNamed("HVQCommentsEditorsPick"));
    m_editorsPickImageView->setHidden(true);
    content.addSubview(m_editorsPickImageView);
    m_lastUpdatedLabel = core::make<ui::Label>();
    m_lastUpdatedLabel->setFont(metrics().lastUpdatedLabelFont());
    m_lastUpdatedLabel->setTextColor(hvqcolor::gray165Color());
    m_lastUpdatedLabel->setNumberOfLines(0);
    content.addSubview(m_lastUpdatedLabel);
    m_bodyTextView = core::make<HVQCommentTextView>();
    m_bodyTextView->setEditable(false);
    m_bodyTextView->setScrollEnabled(false);
    // Inset and line padding are both zero so that the view wraps text at exactly its frame width.
    // Otherwise lines would break differently from the measured string and the frame height would
    // no longer fit.
    m_bodyTextView->setTextContainerInset({});
    m_bodyTextView->textContainer().setLineFragmentPadding(0);
    m_bodyTextView->setFont(metrics().bodyLabelFont());
    m_bodyTextView->setBackgroundColor(gfx::Color::clear());
    // shared_from_this works only once a shared pointer owns the cell, so this cannot move into
    // the constructor. The cell owns the text view, and weak delegates avoid an ownership cycle.
    auto self = std::static_pointer_cast<HVQCommentCell>(shared_from_this());
    m_bodyTextView->setDelegate(std::weak_ptr<ui::TextViewDelegate>(self));
    m_bodyTextView->setLongPressURLDelegate(std::weak_ptr<HVQTextViewLongPressURLDelegate>(self));
    content.addSubview(m_bodyTextView);
    // The flag and recommend buttons start without a title, since theirs depends on state that
    // layout reads.
    m_flagButton = actionButton(std::nullopt, text::TextAlignment::Left, &HVQCommentCell::flagButtonTapped);
    m_replyButton = actionButton(localized("Reply"), text::TextAlignment::Right, &HVQCommentCell::replyButtonTapped);
    m_separator = core::make<ui::Label>();
    m_separator->setText("|");
    m_separator->setTextAlignment(text::TextAlignment::Center);
    m_separator->setTextColor(hvqcolor::gray204Color());
    m_separator->setFont(brasselLightFontOfSize(13));
    content.addSubview(m_separator);
    m_recommendButton = actionButton(std::nullopt, text::TextAlignment::Right, &HVQCommentCell::recommendButtonTapped);
}

std::shared_ptr<ui::Button> HVQCommentCell::actionButton(
    std::optional<std::string> title, text::TextAlignment alignment, void (HVQCommentCell::*action)())
{
    auto button = core::make<ui::Button>(ui::ButtonType::Custom);
    button->titleLabel()->setTextAlignment(alignment);
    button->setTitleColor(hvqcolor::blueLinkColor(), ui::ControlStateNormal);
    button->setTitleColor(hvqcolor::blueLinkColor().withAlpha(0.5), ui::ControlStateHighlighted);
    // The button is kept alive by the cell and stores this closure; a strong pointer here would
    // keep the cell alive forever. If the cell is gone, the tap does nothing.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    button->addTarget(
        [weak, action](ui::Control&, ui::Event*) {
            if (auto cell = std::static_pointer_cast<HVQCommentCell>(weak.lock()))
                ((*cell).*action)();
        },
        ui::ControlEventTouchUpInside);
    button->setTitle(std::move(title), ui::ControlStateNormal);
    contentView().addSubview(button);
    return button;
}

void HVQCommentCell::setAttributedBodyText(text::AttributedString const& value)
{
    // The styled copy is kept because layout measures it for the body's height; view and copy must
    // hold the same text.
    m_attributedBodyText = bodyAttributedStringFromAttributedString(value, metrics());
    m_bodyTextView->setAttributedText(m_attributedBodyText);
    setNeedsLayout();
}

void HVQCommentCell::updateFonts() { m_authorLabel->setFont(metrics().authorLabelFont()); }

double HVQCommentCell::fontSizeWithPreferred(double preferred, double compactMaximum, double maximum) const
{
    // Scales the preferred size, then caps it. With limits 18 and 23, a scaled size of 20 becomes
    // 18 in a content view 320 wide but stays 20 in a wider one, and 25 becomes 23 there.
    double const s = preferredFontSizeForStandardSize(static_cast<float>(preferred));
    if (contentView().bounds().width() <= 320 && s > compactMaximum)
        return compactMaximum;
    return s > maximum ? maximum : s;
}

// Layout sets these on every pass: an unchanged value is not set again, so
// the pass does not mark the buttons for another one.
void HVQCommentCell::updateFlagButtonText()
{
    std::string title = localized(flaggedByUser ? "FLAGGED" : "FLAG");
    // The title also stands for the colour: both change together, so a matching title means the
    // colour is already right. On the first pass there is no title yet and everything is set.
    if (m_flagButton->titleForState(ui::ControlStateNormal) != title) {
        m_flagButton->setTitle(title, ui::ControlStateNormal);
        m_flagButton->setTitleColor(
            flaggedByUser ? hvqcolor::gray165Color() : hvqcolor::blueLinkColor(), ui::ControlStateNormal);
        m_flagButton->setTitleColor(hvqcolor::gray165Color(), ui::ControlStateDisabled);
    }
    // Enabled should be the opposite of flagged, so equal values mean the button is out of step. A
    // flagged comment cannot be flagged again from here.
    if (m_flagButton->isEnabled() == flaggedByUser)
        m_flagButton->setEnabled(!flaggedByUser);
}

void HVQCommentCell::updateRecommendButtonText()
{
    std::string base = localized(recommendedByUser ? "Recommended" : "Recommend");
    // A count of 3 gives "Recommend (3)"; with 0 or less the word stands alone.
    std::string title = recommendationCount >= 1 ? fmt::format("{} ({})", base, recommendationCount) : base;
    if (m_recommendButton->titleForState(ui::ControlStateNormal) != title)
        m_recommendButton->setTitle(title, ui::ControlStateNormal);
}

void HVQCommentCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    auto const& m = metrics();
    // The action fonts come first: every frame below is fitted with them.
    auto setFont = [](ui::Button& button, std::shared_ptr<text::Font> font) {
        // Compares name and size instead of pointers, since brasselMediumFontOfSize is called anew
        // on each pass.
        auto const& current = button.titleLabel()->font();
        if (!current || current->fontName() != font->fontName() || current->pointSize() != font->pointSize())
            button.titleLabel()->setFont(std::move(font));
    };
    auto actionFont = brasselMediumFontOfSize(fontSizeWithPreferred(13, 18, 23));
    setFont(*m_recommendButton, actionFont);
    setFont(*m_replyButton, actionFont);
    setFont(*m_flagButton, brasselMediumFontOfSize(fontSizeWithPreferred(12, 17, 21.5)));
    gfx::Rect const bounds = contentView().bounds();
    double const W = bounds.width(), H = bounds.height();
    double const I = static_cast<double>(indentationLevel()) * indentationWidth();
    double const P = m.horizontalPadding;
    // L and R are the left and right edges of the content and A the width between them. With W
    // 320, an indent of 20 and P 15, they are L 35, A 270 and R 305. The indent moves only the
    // left edge.
    double const L = I + P, A = W - I - 2 * P, R = L + A;

    m_editorsPickImageView->setHidden(!editorsSelection);
    // A missing image counts as zero size, so the frame arithmetic still holds.
    gfx::Size badge = m_editorsPickImageView->image() ? m_editorsPickImageView->image()->size() : gfx::Size {};
    m_editorsPickImageView->setFrame({ bounds.maxX() - P - 10 - badge.width, 0, badge.width, badge.height });
    // M is the width left for name and date beside the badge. It matches wa in heightForComment
    // when the badge image is 32 wide and there is no indent.
    double const M = editorsSelection ? A - 10 - badge.width - 10 : A;
    double const bound = editorsSelection ? DBL_MAX : H;

    gfx::Size verifiedSize = m_verifiedImageView->image() ? m_verifiedImageView->image()->size() : gfx::Size {};
    double const authorMax = verified ? M - verifiedSize.width - 5 : M;
    auto authorSize = m_authorLabel->sizeThatFits({ authorMax, bound });
    // Capped because the fitted width may exceed the width asked for, and the checkmark is placed
    // from this label's right edge.
    m_authorLabel->setFrame({ L, 14, std::ceil(std::min(authorSize.width, authorMax)), std::ceil(authorSize.height) });
    m_verifiedImageView->setHidden(!verified);
    // Read after the frame is set: the checkmark and the date line are both positioned from it.
    auto const author = m_authorLabel->frame();
    m_verifiedImageView->setFrame(
        { author.maxX() + 5, author.midY() - verifiedSize.height / 2, verifiedSize.width, verifiedSize.height });

    auto lineSize = m_lastUpdatedLabel->sizeThatFits({ M, bound });
    m_lastUpdatedLabel->setFrame(
        { L, author.maxY() + 2, std::ceil(std::min(lineSize.width, M)), std::ceil(lineSize.height) });

    // An empty body gets height 0 directly instead of relying on what measuring an empty string
    // returns. Otherwise the options match those in heightForComment.
    double const bodyHeight = m_attributedBodyText.length() == 0
        ? 0
        : measuredHeight(m_attributedBodyText, A,
            text::StringDrawing::UsesLineFragmentOrigin | text::StringDrawing::UsesFontLeading);
    m_bodyTextView->setFrame({ L, m_lastUpdatedLabel->frame().maxY() + 10, A, bodyHeight });
    // B is the bottom of the body and the top of the whole action row.
    double const B = static_cast<ui::View const&>(*m_bodyTextView).frame().maxY();

    // The title must be current before the button is fitted, or the width would belong to the old
    // word. The recommend button follows the same order below.
    updateFlagButtonText();
    auto flagSize = m_flagButton->sizeThatFits({ DBL_MAX, 40 });
    m_flagButton->setFrame({ isiPhoneUserInterface() ? L - 1 : L - 2, B, flagSize.width, 40 });

    if (replyAllowed) {
        m_replyButton->setHidden(false);
        m_separator->setHidden(false);
        double const Wr = m_replyButton->sizeThatFits({ DBL_MAX, 40 }).width;
        // The row is filled from the right edge: reply, separator, recommend. With R 305 and
        // widths 40, 20 and 90, they start at 265, 245 and 155.
        m_replyButton->setFrame({ R - Wr, B, Wr, 40 });
        // The extra 16 leaves 8 on each side of the centred bar.
        double const Ws = m_separator->sizeThatFits({ DBL_MAX, 40 }).width + 16;
        m_separator->setFrame({ R - (Ws + Wr), B - 1, Ws, 40 });
    } else {
        // Hiding alone is not enough: the recommend button subtracts both widths, so they must be
        // zero for it to reach the right edge.
        m_replyButton->setFrame({});
        m_separator->setFrame({});
        m_replyButton->setHidden(true);
        m_separator->setHidden(true);
    }
    updateRecommendButtonText();
    double const Wc = m_recommendButton->sizeThatFits({ DBL_MAX, 40 }).width;
    m_recommendButton->setFrame(
        { R - (Wc + m_separator->frame().width() + m_replyButton->frame().width()), B, Wc, 40 });
}

bool HVQCommentCell::textViewShouldInteractWithURL(ui::TextView& view, core::URL const& url, core::Range range)
{
    // False keeps the text view from acting on the link itself. A long press is reported through
    // its own callback, so the same touch must not count as a tap as well.
    if (m_bodyTextView->isLongPressingLink())
        return false;
    if (m_bodyTextView->shouldIgnoreTappedLinkInTextView(view, range))
        return false;
    // The delegate's answer decides; without a delegate the link keeps its default behaviour.
    if (auto target = delegate.lock())
        return target->bodyTextViewShouldInteractWithURL(view, url, range);
    return true;
}

void HVQCommentCell::textViewDidLongPressWithURL(HVQTextView& view, core::URL const& url, core::Range range)
{
    if (auto target = delegate.lock())
        target->bodyTextViewDidLongPressWithURL(view, url, range);
}

void HVQCommentCell::flagButtonTapped()
{
    // The cell passes itself, leaving the delegate to find the matching comment. Its flags are not
    // changed here, so the button looks the same until they are updated and layout runs.
    if (auto target = delegate.lock())
        target->didPressFlagComment(*this);
}

void HVQCommentCell::replyButtonTapped()
{
    if (auto target = delegate.lock())
        target->didPressReplyOnComment(*this);
}

void HVQCommentCell::recommendButtonTapped()
{
    if (auto target = delegate.lock())
        target->didPressRecommendComment(*this);
}
