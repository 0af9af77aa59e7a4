/*
 * Stacks a title, a caption and a credit in a panel and docks that panel to the bottom of its
 * superview. didInit creates the three subviews empty, then fills them from the image given at
 * construction; later images go through the same setup methods, which reuse the subviews. Layout
 * has two levels: one places the parts inside the panel, the other calls it and then sets the
 * panel's own frame from the result. The caption and credit start transparent, and the credit's
 * alpha decides whether the panel has any height.
 */
#include "media/HVQImageCaptionView.h"

#include "foundation/ColorAdditions.h"
#include "model/HVQImage.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <cmath>

namespace {

constexpr double Margin = 10;

}

HVQImageCaptionView::HVQImageCaptionView(gfx::Rect frame)
    : HVQImageCaptionView(nullptr, frame)
{
}

// The image is only stored here, because the subviews that show it do not exist until didInit.
HVQImageCaptionView::HVQImageCaptionView(std::shared_ptr<HVQImage> const& image, gfx::Rect frame)
    : View(frame)
    , m_initialImage(image)
{
}

void HVQImageCaptionView::didInit()
{
    setupSubviews();
    // Moving the pointer out leaves the member null, so the panel does not hold on to the image
    // after showing it.
    if (auto image = std::move(m_initialImage))
        setupCaptionViewWithHVQImage(image);
    setBackgroundColor(gfx::Color::white(0.1, 0.85));
}

void HVQImageCaptionView::setupSubviews()
{
    // The empty calls create the subviews, which must happen before they are added and before any
    // layout, since the layout code uses all three without null checks.
    setupTitleLabelForTitle({});
    setupCaptionTextViewForAttributedTitle({});
    setupKickerLabelForTitle({});
    addSubview(m_titleLabel);
    addSubview(m_captionTextView);
    addSubview(m_kickerLabel);
}

void HVQImageCaptionView::setupTitleLabelForTitle(std::string const& title)
{
    // Styling is done once, at creation; later calls only replace the text.
    if (!m_titleLabel) {
        m_titleLabel = core::make<ui::Label>(gfx::Rect {});
        m_titleLabel->setLineBreakMode(text::LineBreakMode::TruncatingTail);
        m_titleLabel->setNumberOfLines(0);
        m_titleLabel->setTextColor(gfx::Color::whiteColor());
        m_titleLabel->setFont(quelmontMediumFontOfSize(16));
    }
    m_titleLabel->setText(title);
}

void HVQImageCaptionView::setupCaptionTextViewForAttributedTitle(text::AttributedString const& caption)
{
    if (!m_captionTextView) {
        m_captionTextView = core::make<ui::TextView>(gfx::Rect {});
        m_captionTextView->setAlpha(0);
        m_captionTextView->setBackgroundColor(gfx::Color::clear());
        m_captionTextView->setLinkTextColor(hvqcolor::blueLinkColor());
        m_captionTextView->setTextContainerInset({ 0, -5, 0, 0 });
        m_captionTextView->setUserInteractionEnabled(true);
        m_captionTextView->setEditable(false);
        m_captionTextView->setScrollEnabled(false);
    }
    m_captionTextView->setAttributedText(caption);
    // Set again after each new text, since an attributed caption can bring colors of its own.
    m_captionTextView->setTextColor(gfx::Color::whiteColor());
}

void HVQImageCaptionView::setupKickerLabelForTitle(std::string const& credit)
{
    if (!m_kickerLabel) {
        m_kickerLabel = core::make<ui::Label>(gfx::Rect {});
        m_kickerLabel->setAlpha(0);
        m_kickerLabel->setNumberOfLines(0);
        m_kickerLabel->setFont(brasselMediumFontOfSize(11));
        m_kickerLabel->setTextColor(gfx::Color::rgba255(128, 128, 128));
        m_kickerLabel->setLineBreakMode(text::LineBreakMode::TruncatingTail);
    }
    m_kickerLabel->setText(core::uppercased(credit));
}

// A null image leaves the previous texts and frame in place.
void HVQImageCaptionView::setupCaptionViewWithHVQImage(std::shared_ptr<HVQImage> const& image)
{
    if (!image)
        return;
    setupTitleLabelForTitle(image->title());
    setupCaptionTextViewForAttributedTitle(image->attributedCaptionSummary().value_or(text::AttributedString {}));
    setupKickerLabelForTitle(image->credit());
    layoutCaptionView();
}

// Only places the parts. The panel's own frame is left alone, so a layout pass does not move or
// resize it.
void HVQImageCaptionView::layoutSubviews()
{
    View::layoutSubviews();
    layoutCaptionViewSubviews();
}

void HVQImageCaptionView::layoutCaptionViewSubviews()
{
    // A 320 wide panel leaves 300 for the text; the lower bound keeps a very narrow one from
    // giving a negative width.
    double width = std::max(0.0, frame().width() - Margin - Margin);
    if (!m_titleLabel->text().empty()) {
        auto size = m_titleLabel->sizeThatFits({ width, 100 });
        m_titleLabel->setFrame({ { Margin, 11 }, size });
    } else {
        // Without a title the caption is all there is to read, so it is made visible at once.
        m_captionTextView->setAlpha(1);
    }
    double captionHeight = std::ceil(m_captionTextView->sizeThatFits({ width, 280 }).height);
    // With a title 20 high at 11, the caption starts at 31 + 5 = 36. A caption height of 40.2 is
    // rounded up to 41, so it ends at 77 and the credit starts at 83.
    m_captionTextView->setFrame({ Margin, m_titleLabel->frame().maxY() + 5, width, captionHeight });
    double creditHeight = std::ceil(m_kickerLabel->sizeThatFits({ width, 280 }).height);
    m_kickerLabel->setFrame({ Margin, m_captionTextView->ui::View::frame().maxY() + 6, width, creditHeight });
}

void HVQImageCaptionView::layoutCaptionView()
{
    layoutCaptionViewSubviews();
    // A transparent credit collapses the panel to height 0; otherwise a credit ending at 97 gives
    // 97 + 14 = 111.
    double height = m_kickerLabel->alpha() == 0 ? 0 : m_kickerLabel->frame().maxY() + 14;
    double y = frame().minY();
    if (!m_captionHidden)
        y = (superview() ? superview()->frame().height() : 0) - height;
    setFrame({ frame().minX(), y, frame().width(), height });
}

// Read from the frames of the last layout, so lay out first. A title ending at 31 and a credit
// ending at 97 give 66, which includes the gaps between the parts but not the 14 below the credit.
double HVQImageCaptionView::heightToChange() const
{
    return m_kickerLabel->frame().maxY() - m_titleLabel->frame().maxY();
}
