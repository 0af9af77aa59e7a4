/*
 * Draws a navigation bar and turns its stack of navigation items into views for the topmost one.
 * Setters that affect those views only mark the bar dirty, and the next layoutSubviews throws the
 * old item views away, makes new ones and places them, so several changes before a layout cost one
 * rebuild. Colours and images of the backdrop skip that path and just ask for a redraw, since
 * drawRect reads them directly. Change handlers on the items lead back to the same rebuild. The
 * handlers hold the bar weakly through weak_from_this, so the bar has to be owned by a shared_ptr
 * before items are given to it.
 */
#include "platform/ui/NavigationBar.h"

#include "platform/core/Make.h"
#include "platform/gfx/Canvas.h"
#include "platform/text/Font.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

#include <algorithm>

namespace ui {

namespace {

    // Points between the bar's edge and the first item on either side. ItemSpacing follows each
    // placed item, so it also keeps the title clear of the last one.
    constexpr double ItemMargin = 8;
    constexpr double ItemSpacing = 8;

    // Used when no bar tint colour is set.
    gfx::Color defaultBarColor(BarStyle style)
    {
        return style == BarStyle::Black ? gfx::Color::white(0.11) : gfx::Color::white(0.97);
    }

}

// The number is cast to the enum unchecked. The two spaces, and any value without a case, give an
// empty string.
std::string systemItemTitle(int systemItem)
{
    switch (static_cast<BarButtonSystemItem>(systemItem)) {
    case BarButtonSystemItem::Done:
        return "Done";
    case BarButtonSystemItem::Cancel:
        return "Cancel";
    case BarButtonSystemItem::Edit:
        return "Edit";
    case BarButtonSystemItem::Save:
        return "Save";
    case BarButtonSystemItem::Add:
        return "+";
    case BarButtonSystemItem::Compose:
        return "Compose";
    case BarButtonSystemItem::Reply:
        return "Reply";
    case BarButtonSystemItem::Action:
        return "Share";
    case BarButtonSystemItem::Organize:
        return "Organize";
    case BarButtonSystemItem::Bookmarks:
        return "Bookmarks";
    case BarButtonSystemItem::Search:
        return "Search";
    case BarButtonSystemItem::Refresh:
        return "Refresh";
    case BarButtonSystemItem::Stop:
        return "Stop";
    case BarButtonSystemItem::Camera:
        return "Camera";
    case BarButtonSystemItem::Trash:
        return "Trash";
    case BarButtonSystemItem::Play:
        return "Play";
    case BarButtonSystemItem::Pause:
        return "Pause";
    case BarButtonSystemItem::FlexibleSpace:
    case BarButtonSystemItem::FixedSpace:
        break;
    }
    return {};
}

// Gives one of three results: the item's own custom view, untouched by tint and sizing; a bare
// spacer; or a new system button. Custom views and buttons are recorded on the item through
// setViewForBar, a spacer is not.
std::shared_ptr<View> makeBarItemView(std::shared_ptr<BarButtonItem> const& item, gfx::Color tint)
{
    if (item->customView()) {
        item->setViewForBar(item->customView());
        return item->customView();
    }
    if (item->isSpace()) {
        // A spacer takes part in layout through its width alone. It takes no touches, so it can't
        // swallow taps in the bar.
        auto space = core::make<View>(gfx::Rect { 0, 0, item->width(), 1 });
        space->setUserInteractionEnabled(false);
        return space;
    }
    auto button = core::make<Button>(ButtonType::System);
    // The title is worked out even when an image is shown instead, because it is also the fallback
    // for the accessibility label below.
    std::string title = item->systemItem() ? systemItemTitle(static_cast<int>(*item->systemItem())) : item->title();
    if (item->image())
        button->setImage(item->image(), 0);
    else
        button->setTitle(title, 0);
    // The item's own tint wins over the bar's.
    auto color = item->tintColor().value_or(tint);
    button->setTitleColor(color, 0);
    button->setTitleColor(color.withAlpha(0.35), 2);
    button->titleLabel()->setFont(
        item->style() == BarButtonItemStyle::Done ? text::Font::boldSystemFont(17) : text::Font::systemFont(17));
    button->setEnabled(item->isEnabled());
    button->setAccessibilityLabel(item->accessibilityLabel().empty() ? title : item->accessibilityLabel());
    // The button holds the item weakly, so a tap after the item is gone does nothing. Whoever
    // makes an item just for the bar must keep it alive elsewhere, as layoutSubviews does with
    // m_backItemForView.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addTarget(
        [weak](Control&, Event*) {
            if (auto strong = weak.lock())
                strong->trigger();
        },
        ControlEventTouchUpInside);
    button->sizeToFit();
    auto frame = button->frame();
    // The item's width is a minimum: text that fits in 40 points with a width of 60 gives 60, with
    // a width of 0 it stays 40. The height is the full bar, so the whole strip takes the tap.
    frame.size.width = std::max(frame.size.width, item->width());
    frame.size.height = NavigationBar::Height;
    button->setFrame(frame);
    item->setViewForBar(button);
    return button;
}

NavigationBar::NavigationBar()
    : View(gfx::Rect { 0, 0, 320, Height })
{
    setOpaque(false);
    // Its backdrop spans its bounds: drawn again at each new size, not
    // the old drawing kept.
    setContentMode(ContentMode::Redraw);
}

// Replaces the whole stack; the last item becomes the top. The animated flag has no effect here,
// nor in push and pop.
void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool)
{
    m_items = std::move(items);
    for (auto const& item : m_items)
        watch(*item);
    rebuild();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool)
{
    if (!item)
        return;
    watch(*item);
    m_items.push_back(std::move(item));
    rebuild();
}

void NavigationBar::popNavigationItem(bool)
{
    if (m_items.empty())
        return;
    m_items.pop_back();
    rebuild();
}

// Lets a change to the item, such as a new title, rebuild the bar. The weak pointer keeps item and
// bar from owning each other.
void NavigationBar::watch(NavigationItem& item)
{
    auto weak = weak_from_this();
    item.setChangeHandler([weak] {
        if (auto bar = std::dynamic_pointer_cast<NavigationBar>(weak.lock()))
            bar->rebuild();
    });
}

// A full rebuild, not just a redraw, since the title label's default colour depends on the style
// too.
void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    rebuild();
}

void NavigationBar::setBarTintColor(std::optional<gfx::Color> color)
{
    m_barTintColor = color;
    setNeedsDisplay();
}

// Images are kept per metrics, but drawRect draws the one for Default.
void NavigationBar::setBackgroundImage(std::shared_ptr<gfx::Image const> image, BarMetrics metrics)
{
    m_backgroundImages[metrics] = std::move(image);
    setNeedsDisplay();
}

std::shared_ptr<gfx::Image const> NavigationBar::backgroundImage(BarMetrics metrics) const
{
    auto it = m_backgroundImages.find(metrics);
    return it == m_backgroundImages.end() ? nullptr : it->second;
}

void NavigationBar::setShadowImage(std::shared_ptr<gfx::Image const> image)
{
    m_shadowImage = std::move(image);
    setNeedsDisplay();
}

// A null font brings back the bold 17 point system font at the next rebuild.
void NavigationBar::setTitleFont(std::shared_ptr<text::Font const> font)
{
    m_titleFont = std::move(font);
    rebuild();
}

void NavigationBar::setTitleColor(std::optional<gfx::Color> color)
{
    m_titleColor = color;
    rebuild();
}

// Decides both whether there is a back button and what it says. It needs two items in the stack, a
// top item that doesn't hide it, and no left items on the top unless they are marked as
// supplementing it. The text comes from the item below: its back bar button item's title if it has
// one, even an empty one, then its own title, then "Back".
std::optional<std::string> NavigationBar::backButtonTitle() const
{
    auto* top = topItem();
    auto* back = backItem();
    if (!top || !back || top->hidesBackButton())
        return std::nullopt;
    if (!top->leftBarButtonItems().empty() && !top->leftItemsSupplementBackButton())
        return std::nullopt;
    if (back->backBarButtonItem())
        return back->backBarButtonItem()->title();
    return back->title().empty() ? std::string("Back") : back->title();
}

std::string NavigationBar::title() const { return topItem() ? topItem()->title() : std::string(); }

// Makes no views itself; the dirty flag tells layoutSubviews to do so.
void NavigationBar::rebuild()
{
    m_dirty = true;
    setNeedsLayout();
    setNeedsDisplay();
}

// Works in two steps: views are made anew only when the bar is dirty, while the placing below runs
// at every layout, such as after a change of width.
void NavigationBar::layoutSubviews()
{
    if (m_dirty) {
        // Cleared before the work, so a change reported while the views are being made marks the
        // bar again rather than being lost.
        m_dirty = false;
        // The old views go first because a custom view or title view can be the same object in the
        // new set; taken out later, it would vanish from the bar.
        for (auto& view : m_leftViews)
            view->removeFromSuperview();
        for (auto& view : m_rightViews)
            view->removeFromSuperview();
        if (m_titleView)
            m_titleView->removeFromSuperview();
        m_leftViews.clear();
        m_rightViews.clear();
        m_titleView.reset();
        auto* top = topItem();
        if (top) {
            auto tint = tintColor();
            if (auto back = backButtonTitle()) {
                auto item = std::make_shared<BarButtonItem>(
                    "\u2039 " + *back, BarButtonItemStyle::Plain, [weak = weak_from_this()](BarButtonItem&) {
                        auto bar = std::dynamic_pointer_cast<NavigationBar>(weak.lock());
                        if (bar && bar->m_backAction)
                            bar->m_backAction();
                    });
                item->setAccessibilityLabel("Back");
                auto view = makeBarItemView(item, tint);
                // The bar keeps the back item alive through its button's action.
                m_backItemForView = item;
                m_leftViews.push_back(view);
            }
            // An item that changes (a new image, enabled or not) shows at once.
            auto watchItem = [weak = weak_from_this()](BarButtonItem& item) {
                item.setChangeHandler([weak] {
                    if (auto bar = std::dynamic_pointer_cast<NavigationBar>(weak.lock()))
                        bar->rebuild();
                });
            };
            for (auto const& item : top->leftBarButtonItems()) {
                watchItem(*item);
                m_leftViews.push_back(makeBarItemView(item, tint));
            }
            for (auto const& item : top->rightBarButtonItems()) {
                watchItem(*item);
                m_rightViews.push_back(makeBarItemView(item, tint));
            }
            if (top->titleView()) {
                m_titleView = top->titleView();
            } else {
                auto label = core::make<Label>();
                label->setText(top->title());
                label->setFont(m_titleFont ? m_titleFont : text::Font::boldSystemFont(17));
                label->setTextColor(m_titleColor.value_or(
                    m_barStyle == BarStyle::Black ? gfx::Color::whiteColor() : gfx::Color::black()));
                label->setTextAlignment(text::TextAlignment::Center);
                // A title wider than the room left by the items shrinks before it is cut.
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumScaleFactor(0.7);
                label->sizeToFit();
                m_titleView = label;
            }
            for (auto& view : m_leftViews)
                addSubview(view);
            for (auto& view : m_rightViews)
                addSubview(view);
            // Added after the items, so the title lies above them where they overlap.
            addSubview(m_titleView);
        }
    }
    double height = bounds().size.height;
    double x = ItemMargin;
    for (auto& view : m_leftViews) {
        auto frame = view->frame();
        view->setFrame({ x, (height - frame.size.height) / 2, frame.size.width, frame.size.height });
        x += frame.size.width + ItemSpacing;
    }
    double left = x;
    double right = bounds().size.width - ItemMargin;
    // Runs from the right edge inwards, so the first right item ends up outermost.
    for (auto& view : m_rightViews) {
        auto frame = view->frame();
        right -= frame.size.width;
        view->setFrame({ right, (height - frame.size.height) / 2, frame.size.width, frame.size.height });
        right -= ItemSpacing;
    }
    if (m_titleView) {
        auto size = m_titleView->frame().size;
        // The bar's own label is measured afresh, as its frame may have been narrowed by an
        // earlier layout and would otherwise stay narrow when room returns. A title view supplied
        // by the item keeps its frame's size, even if it is a Label.
        bool const ownLabel = !(topItem() && topItem()->titleView() == m_titleView);
        if (auto* label = dynamic_cast<Label*>(m_titleView.get()); label && ownLabel)
            size.width = label->sizeThatFits({ 1e6, height }).width;
        // Centred on the bar when it fits there; otherwise moved off centre
        // into the room between the items, and only then narrowed.
        double const middle = bounds().size.width / 2;
        // On a 320 point bar with a left item of 60 and a right item of 50, left is 76, right is
        // 254 and room is 178. A 100 point title sits centred at x 110. One of 170 would start at
        // 75 and is moved to 76. One of 300 is cut to 178 at x 76.
        double const room = std::max(0.0, right - left);
        double width = std::min(size.width, room);
        // The inner max keeps the upper bound from falling below the lower one when the items
        // leave no room, which std::clamp requires.
        double x = std::clamp(middle - width / 2, left, std::max(left, right - width));
        m_titleView->setFrame({ x, (height - size.height) / 2 + m_titleAdjustment, width, size.height });
    }
}

// Paints above its own bounds when there is a backdrop extension, so no ancestor may clip at the
// bar's top edge if that part is to show.
void NavigationBar::drawRect(gfx::Rect, gfx::Canvas& canvas)
{
    auto b = bounds();
    // The bar's background reaches up under the status bar, as on the device.
    gfx::Rect backdrop { b.origin.x, b.origin.y - m_backdropExtension, b.size.width,
        b.size.height + m_backdropExtension };
    if (auto image = backgroundImage(BarMetrics::Default))
        canvas.drawImage(image, backdrop);
    else
        canvas.fill(backdrop, m_barTintColor.value_or(defaultBarColor(m_barStyle)));
    // A shadow image goes just below the bar; the default hairline stays inside its last half
    // point.
    if (m_shadowImage)
        canvas.drawImage(m_shadowImage, { b.origin.x, b.maxY(), b.size.width, 0.5 });
    else
        canvas.fill(gfx::Rect { b.origin.x, b.maxY() - 0.5, b.size.width, 0.5 }, gfx::Color::black().withAlpha(0.3));
}

// The navigation controller calls this at each of its layouts, so an unchanged value must not cost
// a redraw.
void NavigationBar::setBackdropExtension(double points)
{
    if (m_backdropExtension == points)
        return;
    m_backdropExtension = points;
    setNeedsDisplay();
}

}
