/*
 * Lays out and fills the chrome that floats over the photo pages. Layout runs from the overlay
 * down: it sizes the bar, hands its width to an HVQPhotoCaptionView, asks that caption for its
 * height and pins it to the bottom edge. The caption joins its text once, in didInit, which must
 * run before any measuring or layout because both use the text view made there. Title and bar
 * items are kept in the navigation item, not in the overlay itself.
 */
#include "media/HVQPhotosOverlayView.h"

#include "platform/core/Make.h"
#include "platform/gfx/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Layer.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TextView.h"

#include <cmath>
#include <limits>

// --- HVQPhotoCaptionView

HVQPhotoCaptionView::HVQPhotoCaptionView(std::optional<text::AttributedString> title,
    std::optional<text::AttributedString> summary, std::optional<text::AttributedString> credit)
    : View(gfx::Rect {})
    , m_title(std::move(title))
    , m_summary(std::move(summary))
    , m_credit(std::move(credit))
{
}

void HVQPhotoCaptionView::didInit()
{
    m_textView = core::make<ui::TextView>(gfx::Rect {});
    m_textView->setEditable(false);
    m_textView->setScrollEnabled(false);
    m_textView->setBackgroundColor(gfx::Color::clear());
    m_textView->setTextContainerInset({ 7, 8, 7, 8 });
    // Each part on its own line; a separator only between parts present.
    text::AttributedString joined;
    // Set once a part has been written, so a caption without a title reads "summary\ncredit" and
    // has no leading blank line.
    bool any = false;
    for (auto const* part : { &m_title, &m_summary, &m_credit }) {
        if (!*part)
            continue;
        if (any)
            joined.append(text::AttributedString("\n"));
        joined.append(**part);
        any = true;
    }
    m_textView->setAttributedText(joined);
    addSubview(m_textView);

    m_gradient = std::make_shared<ui::GradientLayer>();
    m_gradient->setColors({ gfx::Color::clear(), gfx::Color(0, 0, 0, 0.85) });
    m_gradient->setFrame(layer().bounds());
    // Index 0 puts the gradient beneath the text view's layer, so it darkens the photo and not the
    // words.
    layer().insertSublayer(m_gradient, 0);
}

void HVQPhotoCaptionView::setPreferredMaxLayoutWidth(double width)
{
    // Rounding first keeps small changes from counting: 320.2 and 320.9 both become 321. The
    // overlay calls this from its own layoutSubviews and a new width asks that overlay for another
    // pass; the early return on that pass ends the cycle.
    width = std::ceil(width);
    if (std::abs(width - m_preferredMaxLayoutWidth) <= 0.1)
        return;
    m_preferredMaxLayoutWidth = width;
    if (auto* parent = superview())
        parent->setNeedsLayout();
}

gfx::Size HVQPhotoCaptionView::intrinsicContentSize() const
{
    // The height offered is unbounded, so the text reports all it needs; the cap comes after.
    // Under a 667-point superview that is 200 points, and with no superview there is no cap.
    double height
        = std::ceil(m_textView->sizeThatFits({ m_preferredMaxLayoutWidth, std::numeric_limits<double>::max() }).height);
    if (auto* parent = superview())
        height = std::min(height, std::floor(parent->bounds().height() * 0.3));
    return { m_preferredMaxLayoutWidth, height };
}

void HVQPhotoCaptionView::layoutSubviews()
{
    View::layoutSubviews();
    m_textView->setFrame(bounds());
    m_gradient->setFrame(layer().bounds());
}

// --- HVQPhotosOverlayView

HVQPhotosOverlayView::HVQPhotosOverlayView(gfx::Rect frame)
    : View(frame)
{
}

void HVQPhotosOverlayView::didInit()
{
    m_navigationBar = core::make<ui::NavigationBar>();
    m_navigationBar->setBackgroundColor(gfx::Color::clear());
    m_navigationBar->setBarTintColor(std::nullopt);
    m_navigationBar->setTranslucent(true);
    // One clear pixel serves as both background and shadow image, so the bar draws neither a fill
    // nor a line over the photo.
    auto empty = gfx::Image::filled({ 1, 1 }, gfx::Color::clear());
    m_navigationBar->setShadowImage(empty);
    m_navigationBar->setBackgroundImage(empty, ui::BarMetrics::Default);
    m_navigationItem = core::make<ui::NavigationItem>("");
    m_navigationBar->setItems({ m_navigationItem });
    addSubview(m_navigationBar);
}

void HVQPhotosOverlayView::setCaptionView(std::shared_ptr<ui::View> captionView)
{
    // Setting the same view again changes nothing; null takes the old caption away and leaves
    // none.
    if (captionView == m_captionView)
        return;
    if (m_captionView)
        m_captionView->removeFromSuperview();
    m_captionView = std::move(captionView);
    if (m_captionView)
        addSubview(m_captionView);
    setNeedsLayout();
}

std::string HVQPhotosOverlayView::title() const { return m_navigationItem->title(); }

void HVQPhotosOverlayView::setTitle(std::string title) { m_navigationItem->setTitle(std::move(title)); }

void HVQPhotosOverlayView::setTitleColor(gfx::Color color) { m_navigationBar->setTitleColor(color); }

std::shared_ptr<ui::BarButtonItem> HVQPhotosOverlayView::leftBarButtonItem() const
{
    return m_navigationItem->leftBarButtonItem();
}

void HVQPhotosOverlayView::setLeftBarButtonItem(std::shared_ptr<ui::BarButtonItem> item)
{
    m_navigationItem->setLeftBarButtonItem(std::move(item), false);
}

std::shared_ptr<ui::BarButtonItem> HVQPhotosOverlayView::rightBarButtonItem() const
{
    return m_navigationItem->rightBarButtonItem();
}

void HVQPhotosOverlayView::setRightBarButtonItem(std::shared_ptr<ui::BarButtonItem> item)
{
    m_navigationItem->setRightBarButtonItem(std::move(item), false);
}

void HVQPhotosOverlayView::layoutSubviews()
{
    View::layoutSubviews();
    auto size = bounds().size;
    auto bar = m_navigationBar->sizeThatFits(size);
    m_navigationBar->setFrame({ 0, 0, size.width, bar.height });
    if (!m_captionView)
        return;
    // The width must be set before the intrinsic size is read, because the caption measures its
    // text at that width.
    if (auto* caption = dynamic_cast<HVQPhotoCaptionView*>(m_captionView.get()))
        caption->setPreferredMaxLayoutWidth(size.width);
    auto intrinsic = m_captionView->intrinsicContentSize();
    // A caption with no height of its own keeps the one its frame already has.
    double height
        = intrinsic.height == ui::View::NoIntrinsicMetric ? m_captionView->frame().height() : intrinsic.height;
    // This cap also covers captions supplied by the delegate: in an overlay 667 high, a caption
    // wanting 300 gets 200 and starts at 467.
    height = std::min(height, std::floor(size.height * 0.3));
    m_captionView->setFrame({ 0, size.height - height, size.width, height });
}

ui::View* HVQPhotosOverlayView::hitTest(gfx::Point p, ui::Event* event)
{
    // The base class answers with this view when no subview takes the point; null in its place
    // lets the search go on to the pages.
    auto* hit = View::hitTest(p, event);
    return hit == this ? nullptr : hit;
}
