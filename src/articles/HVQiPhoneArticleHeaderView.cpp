/*
 * Builds the top of a phone article as a single column of optional rows, from the swipe reminder
 * down to the picture, its captions or an embedded interactive. didInit creates the labels empty,
 * and the setters fill them with styled text or clear them. Layout then runs down the column with
 * a running y, skipping rows that are switched off or have no text, so the content alone decides
 * the height. Measuring and placing share that routine. When preferred fonts change, the fonts are
 * swapped inside the existing text, because the source strings are not kept here.
 */
#include "articles/HVQiPhoneArticleHeaderView.h"

#include "ads/HVQSponsoredArticleHeaderView.h"
#include "articles/HVQMediaPosterView.h"
#include "articles/HVQSwipeReminderView.h"
#include "foundation/ColorAdditions.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "text/HVQBrandFonts.h"
#include "video/HVQVideoShareOverlayView.h"
#include "web/HVQArticleEmbeddedInteractiveController.h"
#include "web/HVQPlaceHolderImageWebView.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/AnimatedImageView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

#include <cfloat>
#include <cmath>
#include <fmt/format.h>

namespace {

constexpr double margin = HVQiPhoneArticleHorizontalMargin;

// The settings for one styled run. Callers use designated initializers, which must follow the
// declaration order, so reordering these fields breaks them.
struct Style {
    std::shared_ptr<text::Font> font;
    std::optional<gfx::Color> color;
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    // Zero means not set: styled() then leaves the paragraph style's own default in place.
    double lineHeightMultiple = 0;
    std::optional<double> kern;
};

// Attributes for a null font, colour or kern are left out, so the label's own values can apply.
// Alignment and line and paragraph spacing are written each time.
text::AttributedString styled(std::string const& text, Style const& style)
{
    text::Attributes attributes;
    if (style.font)
        attributes[std::string(text::attr::Font)] = style.font;
    if (style.color)
        attributes[std::string(text::attr::ForegroundColor)] = *style.color;
    if (style.kern)
        attributes[std::string(text::attr::Kern)] = *style.kern;
    text::ParagraphStyle paragraph;
    paragraph.setAlignment(text::TextAlignment::Left);
    paragraph.setLineSpacing(style.lineSpacing);
    paragraph.setParagraphSpacing(style.paragraphSpacing);
    if (style.lineHeightMultiple > 0)
        paragraph.setLineHeightMultiple(style.lineHeightMultiple);
    attributes[std::string(text::attr::ParagraphStyle)] = paragraph;
    return text::AttributedString(std::string_view(text), std::move(attributes));
}

// Works on a copy of the label's text and writes it back, replacing the font in the range and
// keeping colours, kerning and spacing. A range that runs past the end is dropped whole, not
// clipped: 0 to 10 on a text of 8 changes nothing. A null font or empty range also leaves the
// label alone.
void refont(ui::Label& label, std::shared_ptr<text::Font> const& font, core::Range range)
{
    auto text = label.attributedText();
    if (!font || range.length == 0 || range.end() > text.length())
        return;
    text.addAttribute(text::attr::Font, font, range);
    label.setAttributedText(std::move(text));
}

void refontAll(ui::Label& label, std::shared_ptr<text::Font> const& font)
{
    refont(label, font, { 0, label.attributedText().length() });
}

std::shared_ptr<ui::Label> makeLabel(int lines)
{
    auto label = core::make<ui::Label>();
    label->setBackgroundColor(gfx::Color::whiteColor());
    label->setNumberOfLines(lines);
    return label;
}

// The test layout uses to decide whether a label gets a row, so clearing a label's text also
// closes up its space.
bool hasText(std::shared_ptr<ui::Label> const& label) { return label->attributedText().length() > 0; }

}

// The controller may be null; setMultimedia then shows no container for an embedded interactive.
HVQiPhoneArticleHeaderView::HVQiPhoneArticleHeaderView(gfx::Rect frame, HVQSectionStyle sectionStyle,
    std::shared_ptr<HVQArticleEmbeddedInteractiveController> articleEmbeddedInteractiveController)
    : HVQiPhoneArticleSubview(frame)
    , m_sectionStyle(sectionStyle)
    , m_interactiveController(std::move(articleEmbeddedInteractiveController))
{
}

void HVQiPhoneArticleHeaderView::didInit()
{
    // The poster is the tap target, so it exists before the base installs
    // its recognizer.
    m_posterView = core::make<HVQMediaPosterView>();
    HVQiPhoneArticleSubview::didInit();
    setBackgroundColor(gfx::Color::clear());
    setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);

    m_swipeReminderView = core::make<HVQSwipeReminderView>();
    // No font is given, so the run carries only kerning and paragraph settings.
    m_swipeReminderView->textLabel()->setAttributedText(
        styled(core::uppercased(std::string_view("Swipe Article to Article")), { .kern = 0.3 }));
    m_swipeReminderView->setHidden(true);
    addSubview(m_swipeReminderView);

    m_breakingNewsLabel = makeLabel(1);
    m_breakingNewsLabel->setTextColor(hvqcolor::breakingNewsTitleTextColor());
    if (auto font = brasselBoldFontOfSize(11))
        m_breakingNewsLabel->setFont(font);
    addSubview(m_breakingNewsLabel);
    m_kickerLabel = makeLabel(0);
    m_kickerLabel->setTextColor(hvqcolor::kickerColor());
    addSubview(m_kickerLabel);
    m_headlineLabel = makeLabel(0);
    addSubview(m_headlineLabel);
    m_bylineLabel = makeLabel(0);
    addSubview(m_bylineLabel);
    m_SEOHeadlineLabel = makeLabel(0);
    if (auto font = preferredFontForArticleSEOHeadlineWithSectionStyle(m_sectionStyle))
        m_SEOHeadlineLabel->setFont(font);
    addSubview(m_SEOHeadlineLabel);
    m_posterView->setCanShowMediaPlaceholderIcon(true);
    m_posterView->setIsLargeDisplay(true);
    addSubview(m_posterView);
    m_lastUpdatedLabel = makeLabel(1);
    if (auto font = preferredFontForArticleDateWithSectionStyle(m_sectionStyle))
        m_lastUpdatedLabel->setFont(font);
    addSubview(m_lastUpdatedLabel);
    m_informationLabel = makeLabel(0);
    addSubview(m_informationLabel);
    m_captionIntroLabel = makeLabel(0);
    addSubview(m_captionIntroLabel);
    m_captionLabel = makeLabel(0);
    addSubview(m_captionLabel);
    // Added last, so it lies in front of the poster, whose frame it is given in layout.
    m_shareOverlayView = core::make<HVQVideoShareOverlayView>();
    m_shareOverlayView->setHidden(true);
    addSubview(m_shareOverlayView);
}

ui::View& HVQiPhoneArticleHeaderView::viewForTapTarget() { return *m_posterView; }

std::shared_ptr<ui::ImageView> HVQiPhoneArticleHeaderView::multimediaImageView() const
{
    return m_posterView->imageView();
}

// Asks the poster, so an embedded interactive does not count by itself: setMultimedia never hands
// one to the poster.
bool HVQiPhoneArticleHeaderView::isDisplayingMultimedia() const { return m_posterView->media() != nullptr; }

// The flag drives layout and the view's own hidden state drives drawing, so both must change
// together. With bounds starting at 0, the next row begins at 30 + 6 = 36 when the reminder is
// shown and at 18 when it is not.
void HVQiPhoneArticleHeaderView::setSwipeReminderHidden(bool hidden)
{
    m_swipeReminderHidden = hidden;
    m_swipeReminderView->setHidden(hidden);
}

void HVQiPhoneArticleHeaderView::setSponsored(bool sponsored)
{
    m_sponsored = sponsored;
    if (sponsored) {
        // A repeated YES replaces the header rather than stacking a second.
        if (m_sponsorHeader)
            m_sponsorHeader->removeFromSuperview();
        m_sponsorHeader = core::make<HVQSponsoredArticleHeaderView>(bounds().width());
        // Starts invisible and fades in once setSponsorView supplies its content. Layout reserves
        // the row as soon as the flag is set, so the text below does not jump when the header
        // appears.
        m_sponsorHeader->setAlpha(0);
        addSubview(m_sponsorHeader);
    } else {
        if (m_sponsorHeader)
            m_sponsorHeader->removeFromSuperview();
        m_sponsorHeader = nullptr;
    }
}

void HVQiPhoneArticleHeaderView::setSponsorView(std::shared_ptr<ui::View> view)
{
    // Ignored unless setSponsored(true) came first, since that call creates the header.
    if (!m_sponsorHeader)
        return;
    m_sponsorHeader->setSponsorTextAdView(std::move(view));
    // The block captures its own shared pointer, so the header being faded stays alive and stays
    // the same one even if setSponsored replaces the member meanwhile.
    auto header = m_sponsorHeader;
    ui::View::animate(0.4, [header] { header->setAlpha(1.0); });
}

// Null clears the label. An empty string has the same effect on layout, as the text length is zero
// in both cases.
void HVQiPhoneArticleHeaderView::setKicker(std::optional<std::string> const& kicker)
{
    if (!kicker) {
        m_kickerLabel->setAttributedText({});
        return;
    }
    Style style { .font = preferredFontForArticleKickerWithSectionStyle(m_sectionStyle) };
    if (m_sectionStyle == 1)
        style.kern = 1;
    m_kickerLabel->setAttributedText(styled(*kicker, style));
}

// The style passed in picks the font only; line spacing follows the view's own style.
void HVQiPhoneArticleHeaderView::setHeadline(std::optional<std::string> const& headline, HVQSectionStyle sectionStyle)
{
    if (!headline) {
        m_headlineLabel->setAttributedText({});
        return;
    }
    m_headlineLabel->setAttributedText(styled(*headline,
        { .font = preferredFontForArticleHeadlineWithSectionStyle(sectionStyle),
            .lineSpacing = m_sectionStyle == 1 ? 0 : 2.5,
            .paragraphSpacing = 16 }));
}

void HVQiPhoneArticleHeaderView::setSEOHeadline(std::optional<std::string> const& headline)
{
    if (!headline) {
        m_SEOHeadlineLabel->setAttributedText({});
        return;
    }
    m_SEOHeadlineLabel->setAttributedText(styled(
        *headline, { .font = preferredFontForArticleSEOHeadlineWithSectionStyle(m_sectionStyle), .lineSpacing = 5 }));
}

void HVQiPhoneArticleHeaderView::setByline(std::optional<std::string> const& byline)
{
    if (!byline) {
        m_bylineLabel->setAttributedText({});
        return;
    }
    m_bylineLabel->setAttributedText(styled(*byline,
        { .font = preferredFontForBylineWithSectionStyle(m_sectionStyle),
            .lineSpacing = m_sectionStyle == 1 ? 4.0 : 3.0 }));
}

// Needs both parts: if either is null the whole line is cleared. They are joined with nothing
// between them, so "By Staff" and "Today" give "By StaffToday"; any space or line break must be in
// the strings.
void HVQiPhoneArticleHeaderView::setByline(
    std::optional<std::string> const& byline, std::optional<std::string> const& pubDate)
{
    if (!byline || !pubDate) {
        m_bylineLabel->setAttributedText({});
        return;
    }
    double const spacing = m_sectionStyle == 1 ? 4.0 : 3.0;
    auto text = styled(*byline,
        { .font = preferredFontForBylineWithSectionStyle(m_sectionStyle),
            .color = hvqcolor::gray102Color(),
            .lineSpacing = spacing });
    text.append(styled(*pubDate,
        { .font = preferredFontForArticleDateWithSectionStyle(m_sectionStyle),
            .color = hvqcolor::gray102Color(),
            .lineSpacing = spacing }));
    m_bylineLabel->setAttributedText(std::move(text));
}

void HVQiPhoneArticleHeaderView::setLastUpdatedTimestamp(std::optional<std::string> const& timestamp)
{
    if (!timestamp) {
        m_lastUpdatedLabel->setAttributedText({});
        return;
    }
    // Set as plain text, so the font given to the label itself in didInit or updatePreferredFonts
    // applies, unlike the other setters, which put a font in the run.
    m_lastUpdatedLabel->setText(fmt::format("Last Updated: {}", *timestamp));
}

// Here an empty string, not a null, means there is no intro.
void HVQiPhoneArticleHeaderView::setCaptionIntroForMultimedia(std::string const& intro)
{
    m_captionIntroLabel->setAttributedText(intro.empty()
            ? text::AttributedString()
            : styled(intro,
                { .font = preferredBoldFontForArticleHeaderViewMultimediaCaptionIntro(),
                    .color = hvqcolor::gray51Color(),
                    .lineSpacing = 2 }));
}

void HVQiPhoneArticleHeaderView::setCaptionForMultimedia(std::string const& caption)
{
    m_captionLabel->setAttributedText(caption.empty()
            ? text::AttributedString()
            : styled(caption,
                { .font = preferredFontForArticleHeaderViewMultimediaCaption(),
                    .color = hvqcolor::gray102Color(),
                    .lineHeightMultiple = 1.1 }));
}

// The ranges index into this text and are needed later by updatePreferredFonts, so they must be
// replaced together with it. Whatever follows the caption range is treated as the credit.
void HVQiPhoneArticleHeaderView::setAttributedCaptionAndCredit(
    text::AttributedString text, core::Range captionIntroRange, core::Range captionRange)
{
    m_topImageCaptionTitleRange = captionIntroRange;
    m_topImageCaptionRange = captionRange;
    m_informationLabel->setAttributedText(std::move(text));
}

// Ordinary media, and null, go to the poster; an embedded interactive gets a web container in its
// place. Whichever of the two is not in use is hidden or removed.
void HVQiPhoneArticleHeaderView::setMultimedia(
    std::shared_ptr<HVQMultimedia> const& media, double interactiveViewWidth, bool animated)
{
    auto embedded = std::dynamic_pointer_cast<HVQArticleEmbeddedInteractive>(media);
    if (!embedded) {
        m_posterView->setHidden(false);
        if (m_interactiveContainer)
            m_interactiveContainer->setHidden(true);
        m_posterView->setMedia(media, animated);
    } else {
        // The same interactive again keeps its existing container rather than building a new one,
        // even if the width differs.
        if (media == m_multimedia)
            return;
        m_posterView->setHidden(true);
        // The old container leaves the view tree before the pointer is overwritten; afterwards
        // nothing here could reach it and it would stay on screen.
        if (m_interactiveContainer)
            m_interactiveContainer->removeFromSuperview();
        m_interactiveContainer = m_interactiveController
            ? m_interactiveController->webContainerViewForArticleEmbeddedInteractive(*embedded, interactiveViewWidth)
            : nullptr;
        if (m_interactiveContainer)
            addSubview(m_interactiveContainer);
    }
    // Stored last, because the check above compares against the previous media.
    m_multimedia = media;
    setNeedsLayout();
}

void HVQiPhoneArticleHeaderView::setShareOverlayHidden(bool hidden)
{
    HVQiPhoneArticleSubview::setShareOverlayHidden(hidden);
    // The button is shown exactly when the overlay is not, so the two never compete for the same
    // area.
    m_posterView->multimediaButton()->setHidden(!hidden);
}

// Leaves out the headline, whose style comes from the caller;
// setupHeadlinePreferredFontForSectionStyle handles that one.
void HVQiPhoneArticleHeaderView::updatePreferredFonts()
{
    refontAll(*m_kickerLabel, preferredFontForArticleKickerWithSectionStyle(m_sectionStyle));
    refontAll(*m_bylineLabel, preferredFontForBylineWithSectionStyle(m_sectionStyle));
    refontAll(*m_SEOHeadlineLabel, preferredFontForArticleSEOHeadlineWithSectionStyle(m_sectionStyle));
    if (auto font = preferredFontForArticleDateWithSectionStyle(m_sectionStyle))
        m_lastUpdatedLabel->setFont(font);
    refont(*m_informationLabel, preferredBoldFontForCaption(), m_topImageCaptionTitleRange);
    auto const length = m_informationLabel->attributedText().length();
    // The credit runs from the end of the caption to the end of the text: in a text of 50 with the
    // caption ending at 30, the range is 20 long from 30. The minimum keeps the start inside the
    // text, so the length cannot go negative; with no credit it is zero and refont returns.
    auto const creditStart = std::min(m_topImageCaptionRange.end(), length);
    refont(*m_informationLabel, preferredFontForArticleCredit(), { creditStart, length - creditStart });
    refontAll(*m_captionIntroLabel, preferredBoldFontForArticleHeaderViewMultimediaCaptionIntro());
    refontAll(*m_captionLabel, preferredFontForArticleHeaderViewMultimediaCaption());
}

void HVQiPhoneArticleHeaderView::setupHeadlinePreferredFontForSectionStyle(HVQSectionStyle style)
{
    refontAll(*m_headlineLabel, preferredFontForArticleHeadlineWithSectionStyle(style));
}

// The cast is needed because the routine also serves layoutSubviews. With commitLayout false it
// only measures and changes no view.
gfx::Size HVQiPhoneArticleHeaderView::sizeThatFits(gfx::Size size) const
{
    return const_cast<HVQiPhoneArticleHeaderView*>(this)->layoutForSize(size, false);
}

void HVQiPhoneArticleHeaderView::layoutSubviews()
{
    HVQiPhoneArticleSubview::layoutSubviews();
    layoutForSize(bounds().size, true);
}

// y is the top of the next row, and each row present moves it on by its height and a gap, mostly
// rounded down to whole points. With the reminder hidden and only a headline 60.4 high, y goes
// from 18 to 85 (85.4 rounded down) and the returned height is 105. Row order here is the order on
// screen.
gfx::Size HVQiPhoneArticleHeaderView::layoutForSize(gfx::Size size, bool commitLayout)
{
    double const w = size.width;
    double const textWidth = w - 2 * margin;
    // Measures a label at the text width with no height limit and places it at the left margin,
    // using the fitted width rather than the full one.
    auto place = [&](ui::Label const& label, double y) {
        auto fitted = label.sizeThatFits({ textWidth, DBL_MAX });
        return gfx::Rect { margin, y, fitted.width, fitted.height };
    };
    double y = 0;
    gfx::Rect swipe {}, breaking {}, sponsor {}, kicker {}, headline {}, seo {}, byline {}, updated {}, media {};
    gfx::Rect information {}, intro {}, caption {};
    bool hasMedia = false;
    if (!m_swipeReminderHidden) {
        swipe = { bounds().minX(), bounds().minY(), bounds().width(), 30 };
        y = std::floor(swipe.maxY() + 6);
    } else {
        y = 18;
    }
    if (m_isBreakingNews) {
        breaking = place(*m_breakingNewsLabel, y);
        y = std::floor(breaking.maxY() + 6);
    }
    if (m_sponsored) {
        // The width comes from the current bounds, not from the size passed in; when only
        // measuring, just the height of 33 matters.
        sponsor = { bounds().minX(), y, bounds().width(), 33 };
        y = std::floor(sponsor.maxY() + 6);
    }
    if (hasText(m_kickerLabel)) {
        kicker = place(*m_kickerLabel, y);
        y = std::floor(kicker.maxY() + (m_sectionStyle == 1 ? 12 : 6));
    }
    if (hasText(m_headlineLabel)) {
        headline = place(*m_headlineLabel, y);
        y = std::floor(headline.maxY() + 7);
    }
    if (hasText(m_SEOHeadlineLabel)) {
        seo = place(*m_SEOHeadlineLabel, y + 4);
        y = std::floor(seo.maxY() + (m_sectionStyle == 1 ? 12 : 7));
    }
    if (hasText(m_bylineLabel)) {
        auto fitted = m_bylineLabel->sizeThatFits({ textWidth, DBL_MAX });
        // The height gets an extra allowance from the font-size helper and is rounded up, so the
        // row below starts on a whole point. With y at 60, a fitted height of 31.2 and an
        // allowance of 4, the row is 36 high and y becomes 99.
        byline = { margin, std::ceil(y), fitted.width, std::ceil(fitted.height + preferredFontSizeForStandardSize(4)) };
        y = byline.maxY() + 3;
    }
    if (hasText(m_lastUpdatedLabel)) {
        updated = place(*m_lastUpdatedLabel, y);
        y = updated.maxY();
    }
    // A top image whose size is not positive has no picture area: its
    // height would divide by zero.
    if (m_topImageSize.width > 0 && m_topImageSize.height > 0) {
        // Full width, with the height taken from the image's proportions: a 600 by 400 image in a
        // width of 320 gives 320 / 1.5 = 213.3, rounded down to 213.
        media = { 0, y + 12, w, std::floor(w / (m_topImageSize.width / m_topImageSize.height)) };
        hasMedia = true;
        y = media.maxY() + 8;
        // Caption rows belong to the top image. Without one they are not measured and are given
        // empty frames on commit.
        if (hasText(m_informationLabel)) {
            information = place(*m_informationLabel, y);
            y = information.maxY();
        }
        if (hasText(m_captionIntroLabel)) {
            intro = place(*m_captionIntroLabel, y);
            y = intro.maxY() + 4;
        }
        if (hasText(m_captionLabel)) {
            caption = place(*m_captionLabel, y);
            y = caption.maxY();
        }
    } else if (m_interactiveContainer) {
        // The height is whatever the web view has at this moment, so the header must be laid out
        // again after that changes. A container without a web view counts as zero high.
        auto const& web = m_interactiveContainer->webView();
        media = { 0, y + 12, w, web ? web->bounds().height() : 0 };
        hasMedia = true;
        y = media.maxY() + 8;
    }
    // Rows skipped above still hold empty rectangles, so assigning them all also collapses labels
    // whose content has gone since the last pass.
    if (commitLayout) {
        m_swipeReminderView->setFrame(swipe);
        m_breakingNewsLabel->setFrame(breaking);
        if (m_sponsorHeader)
            m_sponsorHeader->setFrame(sponsor);
        m_kickerLabel->setFrame(kicker);
        m_headlineLabel->setFrame(headline);
        m_SEOHeadlineLabel->setFrame(seo);
        m_bylineLabel->setFrame(byline);
        m_lastUpdatedLabel->setFrame(updated);
        m_posterView->setFrame(hasMedia ? media : gfx::Rect {});
        if (m_interactiveContainer)
            m_interactiveContainer->setFrame(media);
        m_informationLabel->setFrame(information);
        m_captionIntroLabel->setFrame(intro);
        m_captionLabel->setFrame(caption);
        // Read back from the poster, so the poster's frame must be set first.
        m_shareOverlayView->setFrame(m_posterView->frame());
        // A video takes over the poster's place: the overlay and the poster are hidden, and the
        // video gets the frame the poster was just given.
        if (auto video = videoView()) {
            setShareOverlayHidden(true);
            m_posterView->setHidden(true);
            video->setFrame(m_posterView->frame());
        }
    }
    // Adds 20 points below the last row; a header with no rows and the reminder hidden is
    // therefore 18 + 20 = 38 high.
    return { w, y + 20 };
}
