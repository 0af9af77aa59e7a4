/*
 * Shows one child controller at a time in a three-slot paging scroll view whose middle slot
 * belongs to the current page. Scroll events arrive through ScrollDelegate: didScroll finds the
 * neighbour on the side of the motion and makes it pending, then didRest makes it current or takes
 * the transition back. After a turn layoutPages moves frames and offset together, so the new page
 * rests in the middle again. setViewControllers swaps the page at once or by an animated scroll;
 * m_animatedSet and m_recentring keep didScroll from taking such moves for a drag.
 */
#include "platform/ui/PageViewController.h"

#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/ui/MainThread.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
    // Closer than this to a slot counts as resting on it.
    constexpr double slotTolerance = 1;
}

class PageViewController::ScrollDelegate : public ScrollViewDelegate {
public:
    explicit ScrollDelegate(PageViewController* owner)
        : m_owner(owner)
    {
    }
    void scrollViewDidScroll(ScrollView&) override { m_owner->didScroll(); }
    void scrollViewWillBeginDragging(ScrollView&) override { m_owner->willBeginDragging(); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        if (!decelerate)
            m_owner->didRest();
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { m_owner->didRest(); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override
    {
        if (m_owner->m_animatedSet)
            m_owner->finishAnimatedSet();
        else
            m_owner->didRest();
    }

private:
    // The controller owns this delegate and outlives it.
    PageViewController* m_owner;
};

// A spacing that is negative, NaN or infinite becomes 0, since pageLength() adds it to the length
// of a slot.
PageViewController::PageViewController(PageViewControllerTransitionStyle style,
    PageViewControllerNavigationOrientation orientation, double interPageSpacing)
    : m_style(style)
    , m_orientation(orientation)
    , m_spacing(std::isfinite(interPageSpacing) && interPageSpacing > 0 ? interPageSpacing : 0)
{
    if (style == PageViewControllerTransitionStyle::PageCurl)
        core::log::info("ui: the page curl is shown as the scroll style here");
}

PageViewController::~PageViewController()
{
    // The scroll view is shared and may outlive this controller, while its delegate holds a bare
    // pointer back here.
    if (m_scrollView)
        m_scrollView->setDelegate({});
}

void PageViewController::setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource)
{
    m_dataSource = std::move(dataSource);
    // The cached neighbours are the old source's answers. Dropping them clears asked, so a side
    // closed for want of a page opens again and the next drag that way asks the new source.
    dropNeighbours();
    if (isViewLoaded())
        updateInsets();
}

std::vector<std::shared_ptr<ViewController>> PageViewController::viewControllers() const
{
    if (!m_current)
        return {};
    return { m_current };
}

// The container's own appearance calls go to the current page alone; a neighbour under a drag
// hears its calls from beginPending, cancelPending and didRest.
std::vector<std::shared_ptr<ViewController>> PageViewController::appearanceForwardingTargets() const
{
    return viewControllers();
}

ScrollView& PageViewController::scrollView()
{
    loadViewIfNeeded();
    return *m_scrollView;
}

void PageViewController::loadView()
{
    auto view = core::make<View>(Screen::main().bounds());
    view->setClipsToBounds(true);
    m_scrollView = core::make<ScrollView>();
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setClipsToBounds(false);
    if (m_orientation == PageViewControllerNavigationOrientation::Horizontal)
        m_scrollView->setAlwaysBounceHorizontal(true);
    else
        m_scrollView->setAlwaysBounceVertical(true);
    m_scrollDelegate = std::make_shared<ScrollDelegate>(this);
    m_scrollView->setDelegate(m_scrollDelegate);
    view->addSubview(m_scrollView);
    // place() reads the bounds of the loaded view, so the view is set before a page is placed.
    setView(view);
    if (m_current)
        place(*m_current, Current);
    layoutPages();
}

void PageViewController::viewWillLayoutSubviews()
{
    ViewController::viewWillLayoutSubviews();
    layoutPages();
}

// --- Geometry along the paging axis

double PageViewController::pageLength() const
{
    // Until the view is loaded the screen's size is used. A width of 320 with a spacing of 20
    // gives 340, so the slots rest at offsets 0, 340 and 680.
    auto size = viewIfLoaded() ? viewIfLoaded()->bounds().size : Screen::main().bounds().size;
    return (m_orientation == PageViewControllerNavigationOrientation::Horizontal ? size.width : size.height)
        + m_spacing;
}

double PageViewController::slotOffset(int slot) const { return slot * pageLength(); }

double PageViewController::offsetAlong() const
{
    auto offset = m_scrollView->contentOffset();
    return m_orientation == PageViewControllerNavigationOrientation::Horizontal ? offset.x : offset.y;
}

void PageViewController::setOffsetAlong(double along)
{
    if (m_orientation == PageViewControllerNavigationOrientation::Horizontal)
        m_scrollView->setContentOffset({ along, 0 });
    else
        m_scrollView->setContentOffset({ 0, along });
}

// The page starts half the spacing into its slot: with a width of 320 and a spacing of 20, After
// begins at 2 * 340 + 10 = 690.
void PageViewController::place(ViewController& controller, int slot)
{
    if (!m_scrollView)
        return;
    auto size = viewIfLoaded()->bounds().size;
    auto const& page = controller.view();
    gfx::Rect frame { {}, size };
    if (m_orientation == PageViewControllerNavigationOrientation::Horizontal)
        frame.origin.x = slot * pageLength() + m_spacing / 2;
    else
        frame.origin.y = slot * pageLength() + m_spacing / 2;
    page->setAutoresizingMask(AutoresizingNone);
    View::performWithoutAnimation([&] { page->setFrame(frame); });
    if (page->superview() != m_scrollView.get())
        m_scrollView->addSubview(page);
}

void PageViewController::updateInsets()
{
    if (!m_scrollView)
        return;
    // A side without a page is closed: the offset cannot pass the current page that way.
    double length = pageLength();
    // An inset of minus one page length takes a slot out of the scroll range: with a length of
    // 340, offsets 0 to 680 shrink to 340 to 680 when the side before is closed. A side not yet
    // asked stays open, so that a drag can move that way and didScroll can ask.
    double before = m_before.asked && !m_before.controller ? -length : 0;
    double after = m_after.asked && !m_after.controller ? -length : 0;
    if (!m_current)
        before = after = -length;
    if (m_orientation == PageViewControllerNavigationOrientation::Horizontal)
        m_scrollView->setContentInset({ 0, before, 0, after });
    else
        m_scrollView->setContentInset({ before, 0, after, 0 });
}

void PageViewController::layoutPages()
{
    auto* view = viewIfLoaded();
    if (!view || !m_scrollView)
        return;
    auto size = view->bounds().size;
    bool horizontal = m_orientation == PageViewControllerNavigationOrientation::Horizontal;
    double length = pageLength();
    // The scroll view is one slot long and starts half the spacing outside the view. With -10 and
    // a length of 340, the current page, placed at 350, shows at 0 in the view when the offset is
    // 340.
    gfx::Rect frame = horizontal ? gfx::Rect { -m_spacing / 2, 0, length, size.height }
                                 : gfx::Rect { 0, -m_spacing / 2, size.width, length };
    bool moving = m_scrollView->isDragging() || m_scrollView->isDecelerating() || m_animatedSet;
    // The changes below can move the offset and so reach didScroll, which would ask for neighbours
    // as if the reader had scrolled.
    m_recentring = true;
    if (m_scrollView->View::frame() != frame) {
        m_scrollView->setBounds({ m_scrollView->contentOffset(), frame.size });
        m_scrollView->setCenter({ frame.midX(), frame.midY() });
    }
    m_scrollView->setContentSize(
        horizontal ? gfx::Size { 3 * length, size.height } : gfx::Size { size.width, 3 * length });
    if (m_current)
        place(*m_current, Current);
    if (m_before.controller)
        place(*m_before.controller, Before);
    if (m_after.controller)
        place(*m_after.controller, After);
    updateInsets();
    if (!moving)
        setOffsetAlong(slotOffset(Current));
    m_recentring = false;
}

// --- Children

void PageViewController::adopt(std::shared_ptr<ViewController> const& controller)
{
    if (controller->parentViewController() == this)
        return;
    addChildViewController(controller);
    // The pages hear their appearance from here, not from their views' window changes.
    controller->setAppearanceManaged(true);
    if (isViewLoaded())
        controller->loadViewIfNeeded();
    controller->didMoveToParentViewController(this);
}

void PageViewController::release(std::shared_ptr<ViewController> const& controller)
{
    if (!controller || controller->parentViewController() != this)
        return;
    // The argument may refer to a member that changes during the calls below, so a local copy
    // keeps the controller alive to the last line.
    auto keep = controller;
    controller->willMoveToParentViewController(nullptr);
    if (auto* page = controller->viewIfLoaded(); page && page->superview() == m_scrollView.get())
        page->removeFromSuperview();
    controller->removeFromParentViewController();
    controller->setAppearanceManaged(false);
}

void PageViewController::dropNeighbours()
{
    for (auto* n : { &m_before, &m_after }) {
        auto controller = std::move(n->controller);
        *n = {};
        if (controller && controller != m_current && controller != m_pending)
            release(controller);
    }
}

void PageViewController::ask(int slot)
{
    auto& n = neighbour(slot);
    // Set before the source is called, so that a scroll event during that call does not ask a
    // second time.
    n.asked = true;
    auto source = dataSource();
    if (source && m_current) {
        auto self = shared_from_this();
        n.controller = slot == Before ? source->viewControllerBeforeViewController(*this, *m_current)
                                      : source->viewControllerAfterViewController(*this, *m_current);
    }
    // A source that answers with the current page counts as having none, since one view cannot
    // fill two slots.
    if (n.controller == m_current)
        n.controller = nullptr;
    if (n.controller) {
        adopt(n.controller);
        place(*n.controller, slot);
    }
    updateInsets();
}

bool PageViewController::isOnScreen() const
{
    return viewIfLoaded() && viewIfLoaded()->window() && appearanceState() == AppearanceState::Appeared;
}

// --- Setting pages

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
    PageViewControllerNavigationDirection direction, bool animated, Completion completion)
{
    UI_MAIN_THREAD();
    if (controllers.empty() || !controllers.front()) {
        core::log::warning("ui: {} was given no page to show", className());
        return;
    }
    if (controllers.size() > 1)
        core::log::info("ui: {} shows one page at a time; the others are ignored", className());
    auto to = controllers.front();
    if (m_animatedSet)
        finishAnimatedSet();
    // dropNeighbours does not release a pending page, so the half-shown one is cancelled first and
    // then goes with the rest.
    if (m_pending)
        cancelPending();
    // layoutPages leaves the offset alone while the scroll view is dragged or decelerating, so the
    // motion is cut short here by setting the present offset without animation.
    if (m_scrollView && (m_scrollView->isDragging() || m_scrollView->isDecelerating()))
        m_scrollView->setContentOffset(m_scrollView->contentOffset());
    auto from = m_current;
    dropNeighbours();
    auto self = std::static_pointer_cast<PageViewController>(shared_from_this());
    auto finishLater = [self, completion](bool finished) {
        if (completion)
            ViewController::afterCommit([completion, finished] { completion(finished); });
    };
    if (to == from) {
        layoutPages();
        finishLater(true);
        return;
    }
    adopt(to);
    bool onScreen = isOnScreen();
    if (animated && onScreen && from) {
        int slot = direction == PageViewControllerNavigationDirection::Forward ? After : Before;
        // The new page borrows the neighbour slot on the direction's side; m_current stays the old
        // page until finishAnimatedSet.
        neighbour(slot) = { true, to };
        place(*to, slot);
        updateInsets();
        to->beginAppearanceTransition(true, true);
        from->beginAppearanceTransition(false, true);
        m_animatedSet = AnimatedSet { from, to, std::move(completion) };
        auto target = m_scrollView->contentOffset();
        (m_orientation == PageViewControllerNavigationOrientation::Horizontal ? target.x : target.y) = slotOffset(slot);
        m_scrollView->setContentOffset(target, true);
        return;
    }
    // On screen, both pages get their begin calls now and their end calls after the commit. While
    // the container is still appearing, the old page is ended here because the container forwards
    // to m_current, already the new page. In other states no calls are made, and the page hears
    // the container's next appearance.
    bool appearing = appearanceState() == AppearanceState::Appearing;
    m_current = to;
    if (onScreen) {
        to->beginAppearanceTransition(true, false);
        if (from)
            from->beginAppearanceTransition(false, false);
    } else if (appearing) {
        // The container's own end of appearance reaches the new page.
        to->beginAppearanceTransition(true, false);
        if (from) {
            from->beginAppearanceTransition(false, false);
            from->endAppearanceTransition();
        }
    }
    release(from);
    if (isViewLoaded())
        place(*to, Current);
    layoutPages();
    if (onScreen) {
        // Held until their appearance calls are done, as the platform holds them.
        ViewController::afterCommit([from, to, completion] {
            if (from)
                from->endAppearanceTransition();
            to->endAppearanceTransition();
            if (completion)
                completion(true);
        });
        return;
    }
    finishLater(true);
}

// Runs when the animation ends, or early when a drag or another setViewControllers cuts in; the
// completion is given true either way.
void PageViewController::finishAnimatedSet()
{
    auto set = std::move(*m_animatedSet);
    m_animatedSet.reset();
    auto self = shared_from_this();
    m_current = set.to;
    set.from->endAppearanceTransition();
    set.to->endAppearanceTransition();
    for (auto* n : { &m_before, &m_after })
        if (n->controller == set.to)
            *n = {};
    release(set.from);
    dropNeighbours();
    if (m_scrollView->isDecelerating() || m_scrollView->isDragging())
        m_scrollView->setContentOffset(m_scrollView->contentOffset());
    layoutPages();
    if (set.completion)
        set.completion(true);
}

// --- The reader's drags

void PageViewController::willBeginDragging()
{
    if (m_animatedSet)
        finishAnimatedSet();
}

void PageViewController::didScroll()
{
    if (m_recentring || m_animatedSet || !m_current)
        return;
    // Positive is toward After: an offset of 400 with a length of 340 gives 60.
    double d = offsetAlong() - slotOffset(Current);
    if (std::abs(d) < 1e-9)
        return;
    int side = d > 0 ? After : Before;
    auto& n = neighbour(side);
    if (!n.asked) {
        ask(side);
        if (!n.controller) {
            // Nothing that way: back to the edge, where the drag rubber-bands.
            m_recentring = true;
            setOffsetAlong(slotOffset(Current));
            m_recentring = false;
            return;
        }
    }
    if (!n.controller || m_pending == n.controller)
        return;
    // The drag has crossed the middle to the other side, so the first transition is taken back
    // before the second begins.
    if (m_pending)
        cancelPending();
    beginPending(side);
}

// The delegate hears of the transition before the pages do. Off screen the pages get no calls,
// which is why cancelPending and didRest test the appearance state before ending anything.
void PageViewController::beginPending(int slot)
{
    auto self = shared_from_this();
    m_pending = neighbour(slot).controller;
    m_pendingSlot = slot;
    if (auto d = delegate())
        d->willTransitionToViewControllers(*this, { m_pending });
    if (isOnScreen()) {
        m_pending->beginAppearanceTransition(true, true);
        m_current->beginAppearanceTransition(false, true);
    }
}

void PageViewController::cancelPending()
{
    auto pending = std::move(m_pending);
    m_pending = nullptr;
    if (!pending)
        return;
    // The begun transitions are turned round and then ended, so the pending page ends as
    // disappeared and the current one as appeared.
    if (pending->appearanceState() == AppearanceState::Appearing) {
        pending->beginAppearanceTransition(false, true);
        pending->endAppearanceTransition();
    }
    if (m_current && m_current->appearanceState() == AppearanceState::Disappearing) {
        m_current->beginAppearanceTransition(true, true);
        m_current->endAppearanceTransition();
    }
}

void PageViewController::didRest()
{
    if (!m_scrollView || m_scrollView->isDragging() || m_scrollView->isDecelerating() || !m_pending)
        return;
    auto self = shared_from_this();
    double at = offsetAlong();
    auto previous = m_current;
    // Resting at 679.5 when the pending slot is at 680 counts as a turn; resting back at 340 does
    // not, and the delegate is told completed is false.
    if (std::abs(at - slotOffset(m_pendingSlot)) >= slotTolerance) {
        cancelPending();
        if (auto d = delegate())
            d->didFinishAnimating(*this, true, { previous }, false);
        return;
    }
    auto next = std::move(m_pending);
    int slot = m_pendingSlot;
    m_pending = nullptr;
    m_current = next;
    if (previous->appearanceState() == AppearanceState::Disappearing)
        previous->endAppearanceTransition();
    if (next->appearanceState() == AppearanceState::Appearing)
        next->endAppearanceTransition();
    // The page left behind stays as the neighbour on its side; the far one goes.
    auto& far = neighbour(slot == After ? After : Before);
    auto& behind = neighbour(slot == After ? Before : After);
    if (behind.controller && behind.controller != previous)
        release(behind.controller);
    behind = { true, previous };
    // This entry still holds the page that has just become current, so it is emptied without a
    // release. The next drag that way asks the source again.
    far = {};
    // Frames and offset shift by one slot together: after a forward turn the new page goes from
    // the third slot to the middle while the offset goes from 680 to 340, so the picture on screen
    // stays put.
    layoutPages();
    if (auto d = delegate())
        d->didFinishAnimating(*this, true, { previous }, true);
}

}
