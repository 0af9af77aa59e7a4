/*
 * Implements the node of the view tree: geometry, hierarchy, layout, drawing, hit-testing and the
 * entry points for animation. Center, bounds and transform are the stored geometry, and the frame
 * is worked out from them. Setters for animatable values hand the old and new value to the shared
 * Animator before storing, then tell the window that the drawing changed. A parent shares
 * ownership of its children, while the links up to superview, window and owner are weak, so a view
 * must be held by a shared pointer before it can take subviews. Layout and display requests raise
 * flags that layoutIfNeeded and displayIfNeeded act on later.
 */
#include "platform/ui/View.h"

#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/ClassName.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Layer.h"
#include "platform/ui/MainThread.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace ui {

namespace {

    // One NaN or infinity is enough to reject a rect; it would otherwise spread through every
    // coordinate computed from it.
    bool finite(gfx::Rect r)
    {
        return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width)
            && std::isfinite(r.size.height);
    }

    // The platform's default tint, the system blue.
    constexpr gfx::Color systemTint = gfx::Color::rgba255(0, 122, 255);

    // The transform that maps a view's space into its superview's.
    gfx::AffineTransform toSuperview(View const& v)
    {
        // The middle of the bounds moves to zero, the transform acts there, and the result moves
        // to the center. With bounds (0, 10, 100, 100), center (50, 50) and no transform, the
        // point (0, 10) goes to (-50, -50) and then (0, 0): raising the bounds origin by 10 shifts
        // the content up by 10.
        auto b = v.bounds();
        auto c = v.center();
        return gfx::AffineTransform::makeTranslation(
            -(b.origin.x + b.size.width / 2), -(b.origin.y + b.size.height / 2))
            .concat(v.transform())
            .concat(gfx::AffineTransform::makeTranslation(c.x, c.y));
    }

    // Into window coordinates (the root's space when not in a window).
    gfx::AffineTransform toRoot(View const& v)
    {
        auto t = gfx::AffineTransform::identity();
        for (View const* view = &v; view; view = view->superview()) {
            if (!view->superview() && dynamic_cast<Window const*>(view))
                break; // a window's own space is the window's coordinates
            // Steps are appended from the view outwards, so the innermost applies first. A topmost
            // view that is not a window adds its own step too, which gives the space its frame is
            // expressed in.
            t = t.concat(toSuperview(*view));
        }
        return t;
    }

    // Levels below the view: 0 for a leaf, 1 for a view whose children are all leaves. attach uses
    // it to find how deep the tree would become.
    int subtreeHeight(View const& v)
    {
        int height = 0;
        for (auto const& child : v.subviews())
            height = std::max(height, 1 + subtreeHeight(*child));
        return height;
    }

}

View::View()
    : m_layer(std::make_shared<Layer>())
{
}

View::View(gfx::Rect frame)
    : View()
{
    // A frame that is not finite becomes the zero rect here, whereas setFrame keeps the previous
    // geometry.
    if (!finite(frame))
        frame = {};
    // The frame itself is not stored: (10, 20, 100, 40) is kept as center (60, 40) and bounds (0,
    // 0, 100, 40).
    m_center = { frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 };
    m_bounds = { { 0, 0 }, frame.size };
}

View::~View()
{
    // Children that someone else also holds live on after this view, so their link back to it is
    // dropped.
    for (auto const& child : m_subviews)
        child->m_superview.reset();
}

// typeid on the dereferenced this gives the dynamic type, so a subclass reports its own name
// without an override.
std::string View::className() const { return unqualifiedClassName(typeid(*this)); }

// --- Geometry

gfx::Rect View::frame() const
{
    if (m_transform.isIdentity())
        return { m_center.x - m_bounds.size.width / 2, m_center.y - m_bounds.size.height / 2, m_bounds.size.width,
            m_bounds.size.height };
    // The rect is laid around zero because the transform acts about the view's center, which is
    // added afterwards.
    gfx::Rect local { -m_bounds.size.width / 2, -m_bounds.size.height / 2, m_bounds.size.width, m_bounds.size.height };
    return m_transform.concat(gfx::AffineTransform::makeTranslation(m_center.x, m_center.y)).apply(local);
}

void View::setFrame(gfx::Rect frame)
{
    UI_MAIN_THREAD();
    if (!finite(frame)) {
        core::log::warning("ui: {} ignores a frame that is not finite", className());
        return;
    }
    if (!m_transform.isIdentity())
        core::log::warning("ui: {} frame set under a transform; the result is undefined", className());
    // The bounds origin is kept, so a scrolled view stays scrolled when its frame changes. Going
    // through both setters also lets the center and the bounds be recorded for animation
    // separately.
    setCenter({ frame.origin.x + frame.size.width / 2, frame.origin.y + frame.size.height / 2 });
    setBounds({ m_bounds.origin, frame.size });
}

void View::setBounds(gfx::Rect bounds)
{
    UI_MAIN_THREAD();
    if (!finite(bounds)) {
        core::log::warning("ui: {} ignores bounds that are not finite", className());
        return;
    }
    // Setting equal bounds stops here, so a layout pass that assigns the same frame again raises
    // no new layout request and records no animation.
    if (bounds == m_bounds)
        return;
    Animator::shared().record(*this, "bounds", m_bounds, bounds);
    // Saved before the overwrite: the subviews' resizing and the hook below both work from the old
    // size.
    auto oldSize = m_bounds.size;
    m_bounds = bounds;
    if (auto* w = window())
        w->markDrawingChanged();
    // A change of origin alone, as in scrolling, needs neither layout nor new contents; the window
    // has already been told to draw again.
    if (oldSize != bounds.size) {
        setNeedsLayout();
        if (m_contentMode == ContentMode::Redraw)
            setNeedsDisplay();
        // Reads the new size from m_bounds, so it must follow the assignment. The hook comes last
        // and finds the subviews already resized.
        autoresizeSubviews(oldSize);
        boundsSizeDidChange(oldSize);
    }
}

void View::setCenter(gfx::Point center)
{
    UI_MAIN_THREAD();
    if (!std::isfinite(center.x) || !std::isfinite(center.y)) {
        core::log::warning("ui: {} ignores a center that is not finite", className());
        return;
    }
    if (center == m_center)
        return;
    Animator::shared().record(*this, "center", m_center, center);
    m_center = center;
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::setTransform(gfx::AffineTransform transform)
{
    UI_MAIN_THREAD();
    if (transform == m_transform)
        return;
    Animator::shared().record(*this, "transform", m_transform, transform);
    m_transform = transform;
    if (auto* w = window())
        w->markDrawingChanged();
}

gfx::Point View::convertPointToView(gfx::Point p, View const* view) const
{
    // Both conversions go by way of the window's space: up from one view, then down into the other
    // through the inverse. A null view means window coordinates, so one half falls away.
    auto up = toRoot(*this).apply(p);
    if (!view)
        return up;
    return toRoot(*view).invert().apply(up);
}

gfx::Point View::convertPointFromView(gfx::Point p, View const* view) const
{
    auto up = view ? toRoot(*view).apply(p) : p;
    return toRoot(*this).invert().apply(up);
}

gfx::Rect View::convertRectToView(gfx::Rect r, View const* view) const
{
    // The two steps are joined into one transform first, so the rect is mapped once.
    auto t = toRoot(*this);
    if (view)
        t = t.concat(toRoot(*view).invert());
    return t.apply(r);
}

gfx::Rect View::convertRectFromView(gfx::Rect r, View const* view) const
{
    auto t = view ? toRoot(*view) : gfx::AffineTransform::identity();
    t = t.concat(toRoot(*this).invert());
    return t.apply(r);
}

// --- Appearance

void View::setAlpha(double alpha)
{
    UI_MAIN_THREAD();
    // NaN and infinities count as fully opaque; other values are clamped, so 1.7 becomes 1 and
    // -0.2 becomes 0.
    alpha = std::clamp(std::isfinite(alpha) ? alpha : 1.0, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    Animator::shared().record(*this, "alpha", m_alpha, alpha);
    m_alpha = alpha;
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::setHidden(bool hidden)
{
    UI_MAIN_THREAD();
    if (hidden == m_hidden)
        return;
    // Not handed to the Animator, unlike alpha, so hiding takes effect at once even inside an
    // animation block.
    m_hidden = hidden;
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::setBackgroundColor(std::optional<gfx::Color> color)
{
    UI_MAIN_THREAD();
    if (color == m_backgroundColor)
        return;
    Animator::shared().record(*this, "backgroundColor", m_backgroundColor, color);
    m_backgroundColor = color;
    if (auto* w = window())
        w->markDrawingChanged();
}

// The layer holds this flag; the view keeps no copy that could drift from it.
bool View::clipsToBounds() const { return m_layer->masksToBounds(); }

void View::setClipsToBounds(bool clips)
{
    UI_MAIN_THREAD();
    m_layer->setMasksToBounds(clips);
}

void View::setContentMode(ContentMode mode)
{
    UI_MAIN_THREAD();
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    setNeedsDisplay();
}

gfx::Color View::tintColor() const
{
    // The nearest view with a tint of its own wins, starting with this one; the system blue
    // answers when none up to the root has one.
    for (View const* v = this; v; v = v->superview())
        if (v->m_tintColor)
            return *v->m_tintColor;
    return systemTint;
}

void View::setTintColor(std::optional<gfx::Color> color)
{
    UI_MAIN_THREAD();
    // Compares the view's own setting, not the colour it inherits: setting the inherited colour
    // explicitly still counts as a change and pins it.
    if (color == m_tintColor)
        return;
    m_tintColor = color;
    tintChanged();
}

void View::tintChanged()
{
    tintColorDidChange();
    setNeedsDisplay();
    // A child with its own tint is skipped along with its whole subtree, since nothing below it
    // inherits from here.
    for (auto const& child : m_subviews)
        if (!child->m_tintColor)
            child->tintChanged();
}

// --- Hierarchy

View* View::superview() const { return m_superview.lock().get(); }

Window* View::window() const
{
    // A window is its own window and needs no handle; other views answer from the handle that
    // setWindowRecursively stores, without walking up the tree.
    if (m_isWindow)
        return static_cast<Window*>(const_cast<View*>(this));
    return m_windowHandle.lock().get();
}

int View::depth() const
{
    int depth = 0;
    for (View const* v = superview(); v; v = v->superview())
        ++depth;
    return depth;
}

bool View::isDescendantOfView(View const* view) const
{
    // Starts with the view itself, so a view counts as its own descendant. attach relies on this
    // to refuse adding a view to itself.
    for (View const* v = this; v; v = v->superview())
        if (v == view)
            return true;
    return false;
}

void View::addSubview(std::shared_ptr<View> view) { attach(std::move(view), m_subviews.size()); }

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) { attach(std::move(view), index); }

void View::insertSubviewBelow(std::shared_ptr<View> view, View const* sibling)
{
    // When the sibling is not a subview here, the new view goes to the front, for
    // insertSubviewAbove as well.
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto const& v) { return v.get() == sibling; });
    attach(std::move(view),
        it == m_subviews.end() ? m_subviews.size() : static_cast<std::size_t>(it - m_subviews.begin()));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, View const* sibling)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto const& v) { return v.get() == sibling; });
    attach(std::move(view),
        it == m_subviews.end() ? m_subviews.size() : static_cast<std::size_t>(it - m_subviews.begin()) + 1);
}

// Every refusal comes before the first callback or change, so a refused view stays where it was.
// After that the order is: will-callbacks, leaving the old superview, linking here, the window
// handles, the tint, then did-callbacks.
void View::attach(std::shared_ptr<View> view, std::size_t index)
{
    UI_MAIN_THREAD();
    if (!view)
        return;
    if (view->m_isWindow) {
        core::log::error("ui: a window cannot be added as a subview");
        return;
    }
    if (isDescendantOfView(view.get())) {
        core::log::error("ui: refusing to add {} inside itself: the view tree would have a cycle", view->className());
        return;
    }
    // The level of the deepest view after the insertion. A parent at depth 3 taking a view with
    // two levels below it gives 3 + 1 + 2 = 6.
    if (int levels = depth() + 1 + subtreeHeight(*view); levels > MaximumViewDepth) {
        core::log::error("ui: refusing to add {}: the tree would be {} levels deep (the limit is {})",
            view->className(), levels, MaximumViewDepth);
        return;
    }
    // The child needs a weak link to a shared owner of this view. In a constructor
    // weak_from_this() is still empty, so subviews cannot be added there.
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    if (!self) {
        core::log::error("ui: {} is not held by a shared pointer (make views with core::make)", className());
        return;
    }
    if (view->superview() == this) {
        // Moving within the same superview: no hierarchy callbacks.
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        std::size_t from = static_cast<std::size_t>(it - m_subviews.begin());
        m_subviews.erase(it);
        // The index was counted with the view still in the list. Moving A to index 2 in [A, B, C]
        // leaves [B, C] after the erase, so 1 is the right place and the result is [B, A, C].
        if (index > from)
            --index;
        m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(std::min(index, m_subviews.size())), view);
        if (auto* w = window())
            w->markDrawingChanged();
        return;
    }
    // Both windows are compared before the links change, since the view's own answer changes with
    // its handle. A move within one window sends no window callbacks.
    Window* newWindow = window();
    bool windowChanges = view->window() != newWindow;
    view->willMoveToSuperview(this);
    if (windowChanges)
        view->notifyWillMoveToWindow(newWindow);
    // The subtree hears of its tint only when the one it inherits changes:
    // telling it at every attach walks each new subtree again for every level
    // a page is put together by.
    gfx::Color const tintBefore = view->tintColor();
    // The old superview is told while the view is still in its list. The shared pointer passed in
    // keeps the view alive after the erase.
    if (auto old = view->m_superview.lock()) {
        old->willRemoveSubview(view.get());
        std::erase(old->m_subviews, view);
        old->setNeedsLayout();
    }
    // Clamped here, after the callbacks, because they may have changed the list since the caller
    // chose the index.
    index = std::min(index, m_subviews.size());
    m_subviews.insert(m_subviews.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->m_superview = self;
    if (windowChanges) {
        std::weak_ptr<Window> handle;
        // Without a window the handle stays empty, which setWindowRecursively treats as leaving.
        if (newWindow)
            handle = std::static_pointer_cast<Window>(newWindow->weak_from_this().lock());
        view->setWindowRecursively(handle);
    }
    view->setNeedsLayout();
    setNeedsLayout();
    // Must follow the new superview link, because the inherited tint is looked up through it. A
    // view with its own tint is not affected by the move.
    if (!view->m_tintColor && view->tintColor() != tintBefore)
        view->tintChanged();
    view->didMoveToSuperview();
    if (windowChanges)
        view->notifyDidMoveToWindow();
    didAddSubview(view.get());
    if (newWindow)
        newWindow->markDrawingChanged();
}

void View::removeFromSuperview()
{
    UI_MAIN_THREAD();
    auto parent = m_superview.lock();
    if (!parent)
        return;
    // Keeps this view alive through the callbacks even when the superview held the last reference.
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    if (!self)
        return;
    // Kept in a local because window() no longer answers it once the handles are cleared below.
    Window* oldWindow = window();
    if (oldWindow) {
        // A first responder that leaves the window gives up the keys, so they
        // reach nothing off screen; one put back in the same turn (a bar
        // rebuilding its items) keeps them.
        auto* responder = dynamic_cast<View*>(oldWindow->firstResponder());
        if (responder && (responder == this || responder->isDescendantOfView(this))) {
            // Weak pointers let the posted task outlive both the view and the window without
            // keeping either alive.
            auto weakResponder = responder->weak_from_this();
            auto weakWindow = oldWindow->weak_from_this();
            core::RunLoop::main().post([weakResponder, weakWindow] {
                auto view = std::dynamic_pointer_cast<View>(weakResponder.lock());
                auto window = std::dynamic_pointer_cast<Window>(weakWindow.lock());
                // Nothing to do when either is gone, when the view is back in the same window, or
                // when another responder has taken over meanwhile.
                if (!view || !window || view->window() == window.get() || window->firstResponder() != view.get())
                    return;
                // Its own ending first (a field's callbacks), then the window lets it go.
                view->resignFirstResponder();
                // Checked again because resigning may already have cleared it; if the view is
                // still first responder, the window drops it regardless.
                if (window->firstResponder() == view.get())
                    window->setFirstResponder(nullptr);
            });
        }
    }
    // These callbacks run while the view is still linked, so they can see the superview and window
    // it is about to leave.
    parent->willRemoveSubview(this);
    willMoveToSuperview(nullptr);
    if (oldWindow)
        notifyWillMoveToWindow(nullptr);
    std::erase(parent->m_subviews, self);
    m_superview.reset();
    parent->setNeedsLayout();
    if (oldWindow) {
        setWindowRecursively({});
        oldWindow->markDrawingChanged();
    }
    didMoveToSuperview();
    if (oldWindow)
        notifyDidMoveToWindow();
}

void View::bringSubviewToFront(View const* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto const& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // Rotating keeps the others in order: bringing A to the front of [A, B, C] gives [B, C, A],
    // the last being frontmost.
    std::rotate(it, it + 1, m_subviews.end());
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::sendSubviewToBack(View const* view)
{
    auto it = std::find_if(m_subviews.begin(), m_subviews.end(), [&](auto const& v) { return v.get() == view; });
    if (it == m_subviews.end())
        return;
    // The mirror image: sending C to the back of [A, B, C] gives [C, A, B].
    std::rotate(m_subviews.begin(), it, it + 1);
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::exchangeSubviews(std::size_t index1, std::size_t index2)
{
    if (index1 >= m_subviews.size() || index2 >= m_subviews.size())
        return;
    std::swap(m_subviews[index1], m_subviews[index2]);
    if (auto* w = window())
        w->markDrawingChanged();
}

View* View::viewWithTag(long tag)
{
    // Depth first with the view itself before its children, so the first match in back-to-front
    // order wins when tags repeat.
    if (m_tag == tag)
        return this;
    for (auto const& child : m_subviews)
        if (auto* found = child->viewWithTag(tag))
            return found;
    return nullptr;
}

void View::setWindowRecursively(std::weak_ptr<Window> const& handle)
{
    m_windowHandle = handle;
    // Leaving a window ends the view's animations; entering one marks the contents for drawing.
    if (handle.expired()) {
        Animator::shared().cancelAnimations(*this);
    } else {
        m_needsDisplay = true;
    }
    for (auto const& child : m_subviews)
        child->setWindowRecursively(handle);
}

void View::notifyWillMoveToWindow(Window* window)
{
    willMoveToWindow(window);
    if (auto* o = owner())
        o->rootViewWillMoveToWindow(window);
    // A copy, because a callback may add or remove subviews, which would invalidate iteration over
    // the live list.
    auto children = m_subviews;
    for (auto const& child : children)
        child->notifyWillMoveToWindow(window);
}

void View::notifyDidMoveToWindow()
{
    // Appearance is applied once, on the first arrival in a window and before didMoveToWindow, so
    // that hook sees the styled values and can override them. The window check skips the call made
    // on leaving.
    if (!m_appearanceApplied && window()) {
        m_appearanceApplied = true;
        Appearance::apply(*this);
    }
    didMoveToWindow();
    if (auto* o = owner())
        o->rootViewDidMoveToWindow();
    auto children = m_subviews;
    for (auto const& child : children)
        child->notifyDidMoveToWindow();
}

// --- Autoresizing

void View::autoresizeSubviews(gfx::Size oldSize)
{
    if (!m_autoresizesSubviews)
        return;
    auto children = m_subviews;
    // m_bounds already holds the new size here; the old one has to be passed in by setBounds.
    for (auto const& child : children)
        child->applyAutoresizing(oldSize, m_bounds.size);
}

namespace {
    // Spreads delta over the flexible parts in proportion to their sizes
    // (evenly when they are all zero). Returns the new sizes.
    std::array<double, 3> spread(std::array<double, 3> sizes, std::array<bool, 3> flexible, double delta)
    {
        // With sizes {10, 80, 10}, the last two flexible and delta 45, total is 90: the parts grow
        // by 40 and 5 to give {10, 120, 15}. A total of zero would divide by zero, so {0, 100, 0}
        // with flexible margins and delta 20 gets 10 on each side.
        double total = 0;
        int count = 0;
        for (int i = 0; i < 3; ++i)
            if (flexible[i]) {
                total += sizes[i];
                ++count;
            }
        if (count == 0)
            return sizes;
        for (int i = 0; i < 3; ++i)
            if (flexible[i])
                sizes[i] += total != 0 ? delta * sizes[i] / total : delta / count;
        return sizes;
    }
}

void View::applyAutoresizing(gfx::Size oldSuper, gfx::Size newSuper)
{
    unsigned mask = m_autoresizingMask;
    if (mask == AutoresizingNone)
        return;
    // Each axis is split into leading margin, size and trailing margin, which together make up the
    // old superview size. If no part of an axis is flexible, the view keeps its origin and size
    // there.
    auto f = frame();
    auto h = spread({ f.origin.x, f.size.width, oldSuper.width - f.origin.x - f.size.width },
        { bool(mask & AutoresizingFlexibleLeftMargin), bool(mask & AutoresizingFlexibleWidth),
            bool(mask & AutoresizingFlexibleRightMargin) },
        newSuper.width - oldSuper.width);
    auto v = spread({ f.origin.y, f.size.height, oldSuper.height - f.origin.y - f.size.height },
        { bool(mask & AutoresizingFlexibleTopMargin), bool(mask & AutoresizingFlexibleHeight),
            bool(mask & AutoresizingFlexibleBottomMargin) },
        newSuper.height - oldSuper.height);
    // A superview that shrinks a lot can push a size below zero, so sizes stop at 0; the origin
    // may go negative.
    gfx::Rect target { h[0], v[0], std::max(0.0, h[1]), std::max(0.0, v[1]) };
    if (m_transform.isIdentity()) {
        setFrame(target);
    } else {
        // Under a transform the frame cannot be set directly, so its change is carried over as
        // differences. If the frame's left edge moves by 10 and its width grows by 20, the center
        // moves by 10 + 20 / 2 = 20.
        setCenter({ m_center.x + target.origin.x - f.origin.x + (target.size.width - f.size.width) / 2,
            m_center.y + target.origin.y - f.origin.y + (target.size.height - f.size.height) / 2 });
        setBounds({ m_bounds.origin,
            { m_bounds.size.width + target.size.width - f.size.width,
                m_bounds.size.height + target.size.height - f.size.height } });
    }
    setNeedsLayout();
}

// --- Layout

void View::setNeedsLayout()
{
    UI_MAIN_THREAD();
    // The flag goes on this view alone; layoutIfNeeded looks for flagged superviews on the way up
    // and layoutPass for flagged subviews on the way down.
    m_needsLayout = true;
}

void View::layoutIfNeeded()
{
    UI_MAIN_THREAD();
    // Starts from the topmost flagged ancestor, because its layout may still change this view's
    // size. With none flagged, the pass covers this view's own subtree.
    View* root = this;
    for (View* v = superview(); v; v = v->superview())
        if (v->m_needsLayout)
            root = v;
    int dirtied = 0;
    root->layoutPass(dirtied);
}

void View::layoutPass(int& laidOut)
{
    if (m_needsLayout) {
        // Cleared before the callbacks, so a request made during layout survives for the next pass
        // instead of being wiped.
        m_needsLayout = false;
        ++laidOut;
        auto* o = owner();
        if (o)
            o->viewWillLayoutSubviews();
        layoutSubviews();
        if (o)
            o->viewDidLayoutSubviews();
    }
    // Children follow their parent, so those it has just resized are laid out in the same pass.
    // The list is copied after layoutSubviews, which may have added some.
    auto children = m_subviews;
    for (auto const& child : children)
        child->layoutPass(laidOut);
}

// The base ignores the size offered and answers the current one, so sizeToFit changes nothing in
// size until a subclass overrides this.
gfx::Size View::sizeThatFits(gfx::Size) const { return m_bounds.size; }

void View::sizeToFit()
{
    auto size = sizeThatFits(m_bounds.size);
    // The frame's origin is kept, so the view grows or shrinks at its right and bottom edges.
    auto f = frame();
    setFrame({ f.origin, size });
}

// --- Display

void View::setNeedsDisplay()
{
    UI_MAIN_THREAD();
    m_needsDisplay = true;
    if (auto* w = window())
        w->markDrawingChanged();
}

void View::drawLayerContents(gfx::Canvas& canvas) { drawRect(m_bounds, canvas); }

void View::drawRect(gfx::Rect, gfx::Canvas&) { }

void View::displayIfNeeded()
{
    // A view without area has no contents, as on the device: it draws once
    // it has a size again.
    if (!m_needsDisplay || m_bounds.isEmpty())
        return;
    // Cleared before drawing, so a setNeedsDisplay made from within drawRect leads to another
    // drawing. The recorded list then replaces the previous one.
    m_needsDisplay = false;
    gfx::RecordingCanvas canvas;
    drawLayerContents(canvas);
    m_displayList = canvas.takeDisplayList();
}

// --- Hit-testing

bool View::pointInside(gfx::Point p, Event*) const
{
    // The right and bottom edges are left out, so two views that share an edge do not both claim a
    // point on it, and a view without area contains none.
    return p.x >= m_bounds.minX() && p.x < m_bounds.maxX() && p.y >= m_bounds.minY() && p.y < m_bounds.maxY();
}

View* View::hitTest(gfx::Point p, Event* event)
{
    if (m_hidden || m_alpha < 0.01 || !m_userInteractionEnabled)
        return nullptr;
    // Tested before the subviews, so a child sticking out of this view gets no hit there unless
    // pointInside is overridden.
    if (!pointInside(p, event))
        return nullptr;
    // Goes from front to back, as later subviews lie on top, and the first hit wins.
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        View& child = **it;
        // The point is already in this view's space, so undoing the child's single step is enough;
        // no walk to the root is needed.
        auto local = toSuperview(child).invert().apply(p);
        if (auto* hit = child.hitTest(local, event))
            return hit;
    }
    return this;
}

// --- Gestures

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    UI_MAIN_THREAD();
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time, so it leaves its old view first; adding it again
    // to the same view does nothing.
    if (auto* old = recognizer->view(); old && old != this)
        old->removeGestureRecognizer(recognizer.get());
    if (std::find(m_gestureRecognizers.begin(), m_gestureRecognizers.end(), recognizer) != m_gestureRecognizers.end())
        return;
    auto self = std::static_pointer_cast<View>(weak_from_this().lock());
    if (!self) {
        core::log::error("ui: {} is not held by a shared pointer (make views with core::make)", className());
        return;
    }
    recognizer->setView(self);
    m_gestureRecognizers.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(GestureRecognizer const* recognizer)
{
    UI_MAIN_THREAD();
    auto it = std::find_if(
        m_gestureRecognizers.begin(), m_gestureRecognizers.end(), [&](auto const& r) { return r.get() == recognizer; });
    if (it == m_gestureRecognizers.end())
        return;
    (*it)->setView({});
    // Comes after the back link is cleared, since dropping this reference may destroy the
    // recognizer.
    m_gestureRecognizers.erase(it);
}

// --- Controllers and the responder chain

ViewOwner* View::owner() const { return m_owner.lock().get(); }

Responder* View::nextResponder() const
{
    // A view that has an owner passes events to it first; otherwise they go straight to the
    // superview.
    if (auto* o = owner())
        return o;
    return superview();
}

// --- Animation

void View::animate(double duration, std::function<void()> animations, std::function<void(bool)> completion)
{
    animate(duration, 0, AnimationOptionNone, std::move(animations), std::move(completion));
}

void View::animate(double duration, double delay, unsigned options, std::function<void()> animations,
    std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    auto& animator = Animator::shared();
    // Setters called between begin and end report to the Animator through record. An empty block
    // still opens and closes the group, so the completion is handed over either way.
    animator.begin("animate", duration, delay, options, std::move(completion));
    if (animations)
        animations();
    animator.end();
}

void View::animateWithSpring(double duration, double delay, double, double, unsigned options,
    std::function<void()> animations, std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    auto& animator = Animator::shared();
    // Follows the same begin, block, end sequence as animate, under its own kind.
    animator.begin("spring", duration, delay, options, std::move(completion));
    if (animations)
        animations();
    animator.end();
}

void View::transition(std::shared_ptr<View> const& view, double duration, unsigned options,
    std::function<void()> animations, std::function<void(bool)> completion)
{
    UI_MAIN_THREAD();
    auto& animator = Animator::shared();
    animator.begin("transition", duration, 0, options, std::move(completion));
    // Asks for fresh contents even if the block changes nothing on the view; a null view is
    // accepted.
    if (view)
        view->setNeedsDisplay();
    if (animations)
        animations();
    animator.end();
}

void View::performWithoutAnimation(std::function<void()> actions) { Animator::shared().suppress(actions); }

void View::setAnimationsEnabled(bool enabled) { Animator::shared().setEnabled(enabled); }

bool View::areAnimationsEnabled() { return Animator::shared().enabled(); }

gfx::Rect View::presentationBounds() const
{
    // The key must match the name setBounds passes to record. Without a value in flight, or with
    // one of another type, the stored bounds answer; the other presentation getters work alike.
    if (auto v = Animator::shared().presentationValue(*this, "bounds"))
        if (auto* r = std::get_if<gfx::Rect>(&*v))
            return *r;
    return m_bounds;
}

gfx::Point View::presentationCenter() const
{
    if (auto v = Animator::shared().presentationValue(*this, "center"))
        if (auto* p = std::get_if<gfx::Point>(&*v))
            return *p;
    return m_center;
}

gfx::AffineTransform View::presentationTransform() const
{
    if (auto v = Animator::shared().presentationValue(*this, "transform"))
        if (auto* t = std::get_if<gfx::AffineTransform>(&*v))
            return *t;
    return m_transform;
}

double View::presentationAlpha() const
{
    if (auto v = Animator::shared().presentationValue(*this, "alpha"))
        if (auto* a = std::get_if<double>(&*v))
            return *a;
    return m_alpha;
}

std::optional<gfx::Color> View::presentationBackgroundColor() const
{
    if (auto v = Animator::shared().presentationValue(*this, "backgroundColor"))
        if (auto* c = std::get_if<std::optional<gfx::Color>>(&*v))
            return *c;
    return m_backgroundColor;
}

}
