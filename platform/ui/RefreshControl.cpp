/*
 * Turns the scroll view's offset into a pull distance and runs the refresh state from it. Moving
 * into a scroll view registers the control there, and moving out unregisters it. A long enough
 * drag sets m_refreshing, but the inset grows only when the drag ends; beginRefreshing does both
 * at once. m_refreshing and m_insetApplied are therefore separate, and endRefreshing clears both.
 */
#include "platform/ui/RefreshControl.h"

#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

#include <algorithm>

namespace ui {

RefreshControl::RefreshControl()
    : Control(gfx::Rect { 0, -Height, 320, Height })
{
    setOpaque(false);
}

// Must run before the title, tint, layout or refresh methods, which use m_spinner and m_label
// unchecked.
void RefreshControl::didInit()
{
    m_spinner = core::make<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
    m_spinner->setHidesWhenStopped(false);
    m_spinner->setHidden(true);
    addSubview(m_spinner);
    m_label = core::make<Label>();
    m_label->setFont(text::Font::systemFont(12));
    m_label->setTextColor(gfx::Color::white(0.5));
    m_label->setTextAlignment(text::TextAlignment::Center);
    m_label->setHidden(true);
    addSubview(m_label);
}

ScrollView* RefreshControl::scrollView() const { return dynamic_cast<ScrollView*>(superview()); }

void RefreshControl::setAttributedTitle(std::optional<std::string> title)
{
    m_title = std::move(title);
    m_label->setText(m_title.value_or(""));
    setNeedsLayout();
}

void RefreshControl::setTintColor(std::optional<gfx::Color> color)
{
    View::setTintColor(color);
    m_spinner->setColor(color);
}

void RefreshControl::willMoveToSuperview(View* superview)
{
    // The superview is still the old one here, so its inset can be given back before the link is
    // cut.
    auto* old = scrollView();
    if (!old || superview == old)
        return;
    if (m_insetApplied)
        applyInset(false);
    old->setRefreshControl({});
}

void RefreshControl::didMoveToSuperview()
{
    if (auto* scroll = scrollView()) {
        scroll->setRefreshControl(std::static_pointer_cast<RefreshControl>(shared_from_this()));
        place();
    }
}

void RefreshControl::place()
{
    auto* scroll = scrollView();
    if (!scroll)
        return;
    setFrame({ 0, -Height, scroll->bounds().width(), Height });
}

void RefreshControl::layoutSubviews()
{
    auto size = bounds().size;
    auto s = m_spinner->sizeThatFits({});
    bool titled = m_title && !m_title->empty();
    // With a 20-point spinner in the 60-point height, an untitled one sits at y 20; a titled one
    // sits at 10, with the label at 34.
    double spinnerY = titled ? 10 : (size.height - s.height) / 2;
    m_spinner->setFrame({ (size.width - s.width) / 2, spinnerY, s.width, s.height });
    m_label->setFrame({ 0, spinnerY + s.height + 4, size.width, 16 });
}

void RefreshControl::applyInset(bool refreshing)
{
    auto* scroll = scrollView();
    if (!scroll || refreshing == m_insetApplied)
        return;
    auto inset = scroll->contentInset();
    if (refreshing) {
        // Saved so that the pull can still be measured from the resting top, and the same value
        // put back later.
        m_baseInsetTop = inset.top;
        inset.top += Height;
    } else {
        inset.top = m_baseInsetTop;
    }
    // Set before the inset changes, so that a scroll callback during that call already measures
    // from m_baseInsetTop.
    m_insetApplied = refreshing;
    scroll->setContentInset(inset);
}

void RefreshControl::scrollViewDidScroll(ScrollView& scroll)
{
    if (std::abs(frame().width() - scroll.bounds().width()) > 0.5)
        place();
    double baseTop = m_insetApplied ? m_baseInsetTop : scroll.contentInset().top;
    // With a top inset of 20, an offset of -110 is a pull of 90, just enough to trigger. Once the
    // inset has grown to 80, the base stays 20.
    double pull = -(scroll.contentOffset().y + baseTop);
    bool showing = m_refreshing || pull > 0;
    m_spinner->setHidden(!showing);
    m_label->setHidden(!showing || !m_title);
    if (!m_refreshing && scroll.isDragging() && pull >= TriggerDistance && isEnabled()) {
        // Set before the action is sent, so further scrolling cannot send it again and a handler
        // may call endRefreshing straight away.
        m_refreshing = true;
        m_spinner->startAnimating();
        // Keeps the control alive should a handler drop the last other reference to it.
        auto self = shared_from_this();
        sendActionsForControlEvents(ControlEventValueChanged);
    }
}

void RefreshControl::scrollViewWillEndDragging(ScrollView&)
{
    // The content comes to rest below the spinner.
    if (m_refreshing)
        applyInset(true);
}

void RefreshControl::beginRefreshing()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    m_spinner->setHidden(false);
    m_spinner->startAnimating();
    applyInset(true);
}

void RefreshControl::endRefreshing()
{
    if (!m_refreshing)
        return;
    m_refreshing = false;
    m_spinner->stopAnimating();
    m_spinner->setHidden(true);
    m_label->setHidden(true);
    applyInset(false);
    // A finger still dragging keeps its position; otherwise content resting above the minimum,
    // read after the inset shrank, is animated back to it.
    if (auto* scroll = scrollView(); scroll && !scroll->isDragging()) {
        auto min = scroll->minimumContentOffset();
        if (scroll->contentOffset().y < min.y)
            scroll->setContentOffset({ scroll->contentOffset().x, min.y }, true);
    }
}

}
