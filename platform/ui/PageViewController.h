#pragma once

#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class PageViewController;

enum class PageViewControllerTransitionStyle : int { PageCurl = 0, Scroll = 1 };
enum class PageViewControllerNavigationOrientation : int { Horizontal = 0, Vertical = 1 };
enum class PageViewControllerNavigationDirection : int { Forward = 0, Reverse = 1 };

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    // Null: there is no page on that side.
    virtual std::shared_ptr<ViewController> viewControllerBeforeViewController(PageViewController&, ViewController&)
        = 0;
    virtual std::shared_ptr<ViewController> viewControllerAfterViewController(PageViewController&, ViewController&) = 0;
};

// Heard only for transitions the reader's gestures make, never for
// setViewControllers.
class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void willTransitionToViewControllers(
        PageViewController&, std::vector<std::shared_ptr<ViewController>> const& /*pending*/)
    {
    }
    virtual void didFinishAnimating(PageViewController&, bool /*finished*/,
        std::vector<std::shared_ptr<ViewController>> const& /*previous*/, bool /*completed*/)
    {
    }
};

// Pages of child controllers in a paging scroll view (the scroll style;
// page curl is drawn the same way). The scroll view, a direct subview of
// the view, holds three slots a page plus the spacing apart: before,
// current, after. A drag asks the data source for the neighbour on the side
// it moves to (once: neighbours are kept until the current page changes or
// setViewControllers drops them); when the neighbour starts to show, the
// delegate hears willTransition and the pages their will-appearance calls;
// when the motion rests on a slot, the pages their did-calls and the
// delegate didFinishAnimating (completed when the page changed). Then the
// scroll view is centred on the current page again.
class PageViewController : public ViewController {
public:
    using Completion = std::function<void(bool finished)>;

    explicit PageViewController(PageViewControllerTransitionStyle style = PageViewControllerTransitionStyle::Scroll,
        PageViewControllerNavigationOrientation orientation = PageViewControllerNavigationOrientation::Horizontal,
        double interPageSpacing = 0);
    ~PageViewController() override;

    PageViewControllerTransitionStyle transitionStyle() const { return m_style; }
    PageViewControllerNavigationOrientation navigationOrientation() const { return m_orientation; }
    double interPageSpacing() const { return m_spacing; }

    std::shared_ptr<PageViewControllerDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<PageViewControllerDataSource> dataSource);
    std::shared_ptr<PageViewControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PageViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    // The pages shown: one in the scroll style.
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    // Shows the first of controllers; animated, it scrolls in from the
    // direction's side. Drops the cached neighbours. The completion runs
    // after the pages' did-appearance calls.
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
        PageViewControllerNavigationDirection direction, bool animated, Completion completion = {});

    // The paging scroll view (its pan is the page turn's gesture).
    ScrollView& scrollView();
    // The page curl's recognizers: none in the scroll style.
    std::vector<std::shared_ptr<GestureRecognizer>> gestureRecognizers() const { return {}; }

    void loadView() override;
    void viewWillLayoutSubviews() override;
    std::vector<std::shared_ptr<ViewController>> appearanceForwardingTargets() const override;

private:
    enum Slot { Before = 0, Current = 1, After = 2 };
    class ScrollDelegate;
    friend class ScrollDelegate;
    struct Neighbour {
        bool asked = false;
        std::shared_ptr<ViewController> controller;
    };

    double pageLength() const;
    double slotOffset(int slot) const;
    double offsetAlong() const;
    void setOffsetAlong(double offset);
    void layoutPages();
    void updateInsets();
    void place(ViewController& controller, int slot);
    void adopt(std::shared_ptr<ViewController> const& controller);
    void release(std::shared_ptr<ViewController> const& controller);
    void dropNeighbours();
    Neighbour& neighbour(int slot) { return slot == Before ? m_before : m_after; }
    void ask(int slot);
    bool isOnScreen() const;

    // The scroll view's events.
    void willBeginDragging();
    void didScroll();
    void didRest();
    void beginPending(int slot);
    void cancelPending();
    void finishAnimatedSet();

    PageViewControllerTransitionStyle m_style;
    PageViewControllerNavigationOrientation m_orientation;
    double m_spacing;
    std::weak_ptr<PageViewControllerDataSource> m_dataSource;
    std::weak_ptr<PageViewControllerDelegate> m_delegate;

    std::shared_ptr<ViewController> m_current;
    Neighbour m_before;
    Neighbour m_after;
    // The neighbour showing under a drag, and its slot.
    std::shared_ptr<ViewController> m_pending;
    int m_pendingSlot = Current;

    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<ScrollDelegate> m_scrollDelegate;
    bool m_recentring = false;

    // setViewControllers with animation in flight.
    struct AnimatedSet {
        std::shared_ptr<ViewController> from;
        std::shared_ptr<ViewController> to;
        Completion completion;
    };
    std::optional<AnimatedSet> m_animatedSet;
};

}
