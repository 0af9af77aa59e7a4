/*
 * Builds a box of stacked parts over a host view and runs its show and hide cycle. The setters
 * store a value and call refresh, which brings the subviews in line with the mode and texts and
 * asks for a layout; layoutSubviews then sizes the box around the visible parts. A hide may wait
 * on a run loop timer and then fade, and a show can overtake it at either stage: the token cancels
 * the timer, and the generation number voids the end of the fade.
 */
#include "platform/sdk/ProgressHUD.h"

#include "platform/core/Clock.h"
#include "platform/core/Make.h"
#include "platform/text/Font.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Label.h"

#include <algorithm>
#include <cmath>

namespace sdk {

namespace {
    constexpr double margin = 20;
    constexpr double padding = 4;
    constexpr double minimumBox = 100;
}

ProgressHUD::ProgressHUD() { setOpaque(false); }

ProgressHUD::~ProgressHUD()
{
    // A pending hide holds only a weak reference, so cancelling it here merely spares the run loop
    // a call that would do nothing.
    if (m_hideToken)
        core::RunLoop::main().cancel(m_hideToken);
}

// Has to run before any setter that refreshes, since refresh and the layout use the box, spinner
// and labels without null checks.
void ProgressHUD::didInit()
{
    m_box = core::make<ui::View>();
    m_box->setBackgroundColor(gfx::Color(0, 0, 0, 0.8));
    m_box->layer().setCornerRadius(10);
    m_box->setUserInteractionEnabled(false);
    addSubview(m_box);
    m_spinner = core::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::WhiteLarge);
    m_box->addSubview(m_spinner);
    m_label = core::make<ui::Label>();
    m_label->setFont(text::Font::boldSystemFont(16));
    m_label->setTextColor(gfx::Color::whiteColor());
    m_label->setTextAlignment(text::TextAlignment::Center);
    m_box->addSubview(m_label);
    m_details = core::make<ui::Label>();
    m_details->setFont(text::Font::boldSystemFont(12));
    m_details->setTextColor(gfx::Color::whiteColor());
    m_details->setTextAlignment(text::TextAlignment::Center);
    m_details->setNumberOfLines(0);
    m_box->addSubview(m_details);
    setHidden(true);
    refresh();
}

std::shared_ptr<ProgressHUD> ProgressHUD::showOnView(ui::View& view, bool animated)
{
    auto hud = core::make<ProgressHUD>();
    hud->setFrame(view.bounds());
    hud->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
    view.addSubview(hud);
    hud->show(animated);
    return hud;
}

void ProgressHUD::setMode(ProgressHUDMode mode)
{
    m_mode = mode;
    refresh();
}

void ProgressHUD::setLabelText(std::string text)
{
    m_labelText = std::move(text);
    refresh();
}

void ProgressHUD::setDetailsLabelText(std::string text)
{
    m_detailsText = std::move(text);
    refresh();
}

void ProgressHUD::setCustomView(std::shared_ptr<ui::View> view)
{
    // The old view leaves the box first; passing null just clears the slot. The new view keeps the
    // size its frame has, so give it one beforehand.
    if (m_customView)
        m_customView->removeFromSuperview();
    m_customView = std::move(view);
    if (m_customView)
        m_box->addSubview(m_customView);
    refresh();
}

void ProgressHUD::refresh()
{
    bool spinning = m_mode == ProgressHUDMode::Indeterminate;
    m_spinner->setHidden(!spinning);
    // The spinner turns only while the HUD counts as showing, which is why show sets m_showing
    // before it calls refresh.
    if (spinning && m_showing)
        m_spinner->startAnimating();
    else
        m_spinner->stopAnimating();
    if (m_customView)
        m_customView->setHidden(m_mode != ProgressHUDMode::CustomView);
    m_label->setText(m_labelText);
    m_label->setHidden(m_labelText.empty());
    m_details->setText(m_detailsText);
    m_details->setHidden(m_detailsText.empty());
    setNeedsLayout();
}

gfx::Rect ProgressHUD::boxFrame() const { return m_box->frame(); }

void ProgressHUD::layoutSubviews()
{
    auto size = bounds().size;
    // Leaves room for a margin on both sides of the box and on both sides inside it: a view 320
    // wide gives text at most 320 - 80 = 240.
    double maxWidth = std::max(0.0, size.width - 4 * margin);
    std::vector<std::pair<ui::View*, gfx::Size>> parts;
    if (m_mode == ProgressHUDMode::Indeterminate)
        parts.push_back({ m_spinner.get(), m_spinner->sizeThatFits({}) });
    else if (m_mode == ProgressHUDMode::CustomView && m_customView)
        parts.push_back({ m_customView.get(), m_customView->frame().size });
    if (!m_labelText.empty()) {
        auto s = m_label->sizeThatFits({ maxWidth, 0 });
        parts.push_back({ m_label.get(), { std::min(s.width, maxWidth), s.height } });
    }
    if (!m_detailsText.empty())
        parts.push_back({ m_details.get(), m_details->sizeThatFits({ maxWidth, 0 }) });
    double width = 0, height = 0;
    for (auto const& [view, s] : parts) {
        width = std::max(width, s.width);
        height += s.height;
    }
    // Padding goes between parts only. A 40 by 40 spinner over a 60 by 20 label makes a height of
    // 40 + 20 + 4 = 64.
    if (parts.size() > 1)
        height += padding * static_cast<double>(parts.size() - 1);
    bool square = m_mode != ProgressHUDMode::Text;
    double boxW = std::max(width + 2 * margin, square ? minimumBox : 0.0);
    double boxH = std::max(height + 2 * margin, square ? minimumBox : 0.0);
    // With that spinner and label the box is max(60 + 40, 64 + 40) = 104 on both sides. Text mode
    // skips the square and the minimum, so the label alone would get a box of 100 by 60.
    if (square)
        boxW = boxH = std::max(boxW, boxH);
    m_box->setFrame({ std::round((size.width - boxW) / 2), std::round((size.height - boxH) / 2), boxW, boxH });
    double y = (boxH - height) / 2;
    for (auto const& [view, s] : parts) {
        view->setFrame({ std::round((boxW - s.width) / 2), std::round(y), s.width, s.height });
        y += s.height + padding;
    }
}

void ProgressHUD::cancelPendingHide()
{
    if (m_hideToken)
        core::RunLoop::main().cancel(m_hideToken);
    m_hideToken = 0;
}

void ProgressHUD::show(bool animated)
{
    cancelPendingHide();
    // Tells a fade-out already under way that it is outdated; its completion compares this number
    // before it hides anything.
    ++m_generation;
    m_showing = true;
    m_shownAt = core::Clock::nowSeconds();
    setHidden(false);
    refresh();
    if (auto* parent = superview())
        parent->bringSubviewToFront(this);
    if (animated) {
        setAlpha(0);
        View::animate(FadeDuration, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated) { hide(animated, 0); }

void ProgressHUD::hide(bool animated, double afterDelay)
{
    // The latest hide replaces a waiting one, delay included. During a fade-out m_showing is
    // already false, so another hide ends just below.
    cancelPendingHide();
    if (!m_showing)
        return;
    // The longer of the two waits counts. With a minimum of 2 s and a show 0.5 s ago, a delay of 0
    // waits 1.5 s and a delay of 3 waits 3 s; once the minimum has passed and no delay is asked,
    // the hide runs at once.
    double wait = std::max(afterDelay, m_minShowTime - (core::Clock::nowSeconds() - m_shownAt));
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    auto run = [weak, animated] {
        auto self = std::static_pointer_cast<ProgressHUD>(weak.lock());
        if (!self)
            return;
        self->m_hideToken = 0;
        self->m_showing = false;
        auto generation = self->m_generation;
        if (!animated) {
            self->finishHide();
            return;
        }
        View::animate(
            FadeDuration, [self] { self->setAlpha(0); },
            [weak, generation](bool) {
                auto hud = std::static_pointer_cast<ProgressHUD>(weak.lock());
                // A show meanwhile keeps it up.
                if (hud && hud->m_generation == generation)
                    hud->finishHide();
            });
    };
    if (wait > 0) {
        m_hideToken = core::RunLoop::main().postAfter(wait, run);
        return;
    }
    run();
}

void ProgressHUD::finishHide()
{
    // Keeps the HUD alive to the end of the method, as leaving the superview may drop the last
    // other reference.
    auto self = shared_from_this();
    m_spinner->stopAnimating();
    setHidden(true);
    if (m_removeOnHide)
        removeFromSuperview();
    if (m_completion) {
        // Calls a copy, so the completion may itself call setCompletion without destroying the
        // function that is running.
        auto completion = m_completion;
        completion();
    }
}

}
