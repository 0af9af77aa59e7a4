/*
 * Drives a horizontal scrolling PageViewController with simulated touches in a test window and
 * checks which calls it makes, in what order, and where its scroll view comes to rest. Pages is
 * both data source and delegate and writes to the same log as the probe pages, so one list shows
 * how questions, notices and page appearance interleave. A test puts the pager on screen with
 * show(), moves it, waits for the scrolling to end and compares take() with the expected list.
 */
#include "ControllerTestSupport.h"

#include "platform/ui/Application.h"
#include "platform/ui/PageViewController.h"
#include "platform/ui/Window.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

using namespace ui;
using uitest::Log;

namespace {

// Pages "p0" … "p<count-1>"; a fresh page each time one is asked for, as
// the article pagers make them.
class Pages : public PageViewControllerDataSource, public PageViewControllerDelegate {
public:
    Pages(std::shared_ptr<Log> log, int count)
        : m_log(std::move(log))
        , m_count(count)
    {
    }
    // The title carries the index, and indexOf() reads it back from there, since a page made
    // afresh cannot be recognised by its address.
    std::shared_ptr<uitest::Probe> page(int index)
    {
        auto p = uitest::probe("p" + std::to_string(index), m_log);
        p->setTitle(std::to_string(index));
        return p;
    }
    // std::stoi throws on a title that is not a number, so the pager may be given just pages made
    // by page().
    static int indexOf(ViewController& c) { return std::stoi(c.title()); }
    std::shared_ptr<ViewController> viewControllerBeforeViewController(PageViewController&, ViewController& c) override
    {
        int i = indexOf(c) - 1;
        // Logged before the bounds check, so a question asked at page 0 shows up even though index
        // -1 gives null.
        m_log->push_back("ds.before " + c.title());
        return i >= 0 ? page(i) : nullptr;
    }
    std::shared_ptr<ViewController> viewControllerAfterViewController(PageViewController&, ViewController& c) override
    {
        int i = indexOf(c) + 1;
        m_log->push_back("ds.after " + c.title());
        return i < m_count ? page(i) : nullptr;
    }
    void willTransitionToViewControllers(
        PageViewController&, std::vector<std::shared_ptr<ViewController>> const& pending) override
    {
        m_log->push_back("pvc.willTransitionTo " + pending.front()->title());
    }
    void didFinishAnimating(PageViewController&, bool finished,
        std::vector<std::shared_ptr<ViewController>> const& previous, bool completed) override
    {
        m_log->push_back(std::string("pvc.didFinishAnimating finished=") + (finished ? "1" : "0")
            + " previous=" + previous.front()->title() + " completed=" + (completed ? "1" : "0"));
    }

private:
    std::shared_ptr<Log> m_log;
    int m_count;
};

// log is declared before pages because the initialiser of pages uses it, and members are built in
// order of declaration.
class PageViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Application::resetForTesting();
        pvc = core::make<PageViewController>(
            PageViewControllerTransitionStyle::Scroll, PageViewControllerNavigationOrientation::Horizontal, 16);
        pvc->setDataSource(pages);
        pvc->setDelegate(pages);
    }
    // Puts the pager on screen at page index and forgets the calls so far.
    void show(int index)
    {
        // The page is set before the pager reaches the window, so its appearance calls come during
        // runUntilIdle() and are cleared with the rest. A second call on the same pager replaces
        // the page it shows.
        pvc->setViewControllers({ pages->page(index) }, PageViewControllerNavigationDirection::Forward, false);
        h.window().setRootViewController(pvc);
        h.window().makeKeyAndVisible();
        h.runUntilIdle();
        log->clear();
    }
    // Appearance and the pager's own calls, without loading and containment.
    Log take()
    {
        Log kept;
        // loadView lines drop out because ".loadView" does not contain ".view" in lower case;
        // viewDidLoad does match and needs its own exclusion. The lines left out are lost, as the
        // whole log is cleared.
        for (auto const& line : *log)
            if (line.find(".view") != std::string::npos || line.starts_with("pvc.") || line.starts_with("ds.")
                || line.starts_with("done"))
                if (line.find("viewDidLoad") == std::string::npos)
                    kept.push_back(line);
        log->clear();
        return kept;
    }
    std::string current() const { return pvc->viewControllers().front()->title(); }
    // The current page sits in the second slot, so the resting offset equals one slot width: 1024
    // + 16 = 1040.
    double restOffset() const { return pvc->scrollView().bounds().width(); }

    ui::testing::Harness h;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<Pages> pages = std::make_shared<Pages>(log, 5);
    std::shared_ptr<PageViewController> pvc;
};

}

TEST_F(PageViewControllerTest, TheFirstPageAppearsWithThePagerAndSitsInADirectSubviewScrollView)
{
    pvc->setViewControllers({ pages->page(2) }, PageViewControllerNavigationDirection::Forward, false,
        [this](bool finished) { log->push_back(std::string("done ") + (finished ? "1" : "0")); });
    EXPECT_EQ(take(), Log {}) << "off screen the page hears nothing yet";
    h.window().setRootViewController(pvc);
    h.window().makeKeyAndVisible();
    h.runUntilIdle();
    // The completion runs between the two appearance calls, once the pager is on screen, although
    // it was passed in before.
    EXPECT_EQ(take(), (Log { "p2.viewWillAppear", "done 1", "p2.viewDidAppear" }));

    auto& scroll = pvc->scrollView();
    EXPECT_EQ(scroll.superview(), pvc->view().get());
    // One page plus the spacing per slot, the current page in the middle.
    EXPECT_DOUBLE_EQ(scroll.bounds().width(), 1024 + 16);
    EXPECT_DOUBLE_EQ(scroll.contentOffset().x, 1024 + 16);
    EXPECT_EQ(
        ui::testing::Harness::frameInWindow(*pvc->viewControllers().front()->view()), (gfx::Rect { 0, 0, 1024, 768 }));
    EXPECT_EQ(pvc->childViewControllers().size(), 1u);
    EXPECT_TRUE(pvc->gestureRecognizers().empty());
}

// The cases run on one pager and build on each other, from page 2 to 3, back to 2, then to 1. The
// last has to ask for page 1 because the neighbour kept by then is 3, on the other side.
TEST_F(PageViewControllerTest, SwipesTurnPagesInThePlatformsCallOrder)
{
    show(2);
    struct Case {
        ui::testing::SwipeDirection swipe;
        std::string page;
        Log calls;
    };
    // Forward asks only for the page after; the page left behind is kept as
    // the neighbour, so turning back asks nothing.
    std::vector<Case> cases {
        { ui::testing::SwipeDirection::Left, "3",
            { "ds.after 2", "pvc.willTransitionTo 3", "p3.viewWillAppear", "p2.viewWillDisappear",
                "p2.viewDidDisappear", "p3.viewDidAppear",
                "pvc.didFinishAnimating finished=1 previous=2 completed=1" } },
        { ui::testing::SwipeDirection::Right, "2",
            { "pvc.willTransitionTo 2", "p2.viewWillAppear", "p3.viewWillDisappear", "p3.viewDidDisappear",
                "p2.viewDidAppear", "pvc.didFinishAnimating finished=1 previous=3 completed=1" } },
        { ui::testing::SwipeDirection::Right, "1",
            { "ds.before 2", "pvc.willTransitionTo 1", "p1.viewWillAppear", "p2.viewWillDisappear",
                "p2.viewDidDisappear", "p1.viewDidAppear",
                "pvc.didFinishAnimating finished=1 previous=2 completed=1" } },
    };
    for (auto const& c : cases) {
        ASSERT_TRUE(h.touches().swipe(c.swipe));
        ASSERT_TRUE(h.finishTouches());
        // The pager goes on scrolling after the finger lifts, so the checks wait for the
        // deceleration and then for queued work.
        ASSERT_TRUE(h.runUntil([&] { return !pvc->scrollView().isDecelerating(); }));
        h.runUntilIdle();
        EXPECT_EQ(current(), c.page);
        EXPECT_EQ(take(), c.calls) << "to page " << c.page;
        EXPECT_DOUBLE_EQ(pvc->scrollView().contentOffset().x, restOffset()) << "centred again";
        EXPECT_EQ(ui::testing::Harness::frameInWindow(*pvc->viewControllers().front()->view()).origin.x, 0);
        // The current page and the one behind it.
        EXPECT_EQ(pvc->childViewControllers().size(), 2u);
    }
}

TEST_F(PageViewControllerTest, AShortDragThatFallsBackCancelsTheTransition)
{
    show(1);
    // The finger travels 100 points, under a tenth of the 1024 point width, so the pager scrolls
    // back to page 1.
    ASSERT_TRUE(h.touches().drag({ 600, 400 }, { 500, 400 }, 1.0, 20));
    ASSERT_TRUE(h.finishTouches());
    ASSERT_TRUE(h.runUntil([&] { return !pvc->scrollView().isDecelerating(); }));
    h.runUntilIdle();
    EXPECT_EQ(current(), "1");
    // Page 2 is told it will appear but not that it did; its disappearance pair follows, and page
    // 1 gets a new appearance pair. No page was turned, so completed is 0 and previous names the
    // page that is still current.
    EXPECT_EQ(take(),
        (Log { "ds.after 1", "pvc.willTransitionTo 2", "p2.viewWillAppear", "p1.viewWillDisappear",
            "p2.viewWillDisappear", "p2.viewDidDisappear", "p1.viewWillAppear", "p1.viewDidAppear",
            "pvc.didFinishAnimating finished=1 previous=1 completed=0" }));
    EXPECT_DOUBLE_EQ(pvc->scrollView().contentOffset().x, restOffset());
}

TEST_F(PageViewControllerTest, TheEndsTurnNoPageAndTellNobody)
{
    struct Case {
        int start;
        ui::testing::SwipeDirection swipe;
        std::string asked;
    };
    // Both ends use the same pager, and the second show() jumps from page 0 to 4. The data source
    // answers null, so its question is the sole line in the log.
    for (auto const& c : std::vector<Case> { { 0, ui::testing::SwipeDirection::Right, "ds.before 0" },
             { 4, ui::testing::SwipeDirection::Left, "ds.after 4" } }) {
        show(c.start);
        ASSERT_TRUE(h.touches().swipe(c.swipe));
        ASSERT_TRUE(h.finishTouches());
        ASSERT_TRUE(h.runUntil([&] { return !pvc->scrollView().isDecelerating(); }));
        h.runUntilIdle();
        EXPECT_EQ(current(), std::to_string(c.start));
        EXPECT_EQ(take(), Log { c.asked });
        EXPECT_DOUBLE_EQ(pvc->scrollView().contentOffset().x, restOffset());
    }
}

TEST_F(PageViewControllerTest, SettingPagesDropsTheNeighboursAndCallsNoDelegate)
{
    show(2);
    ASSERT_TRUE(h.touches().swipe(ui::testing::SwipeDirection::Left));
    ASSERT_TRUE(h.finishTouches());
    ASSERT_TRUE(h.runUntil([&] { return !pvc->scrollView().isDecelerating(); }));
    h.runUntilIdle();
    // Throws away the lines of the swipe, which leaves page 3 current and page 2 as its kept
    // neighbour.
    take();

    struct Case {
        bool animated;
        int page;
        Log calls;
    };
    // The page that disappears is the one the step before left: 3 first, then 0. No "pvc." or
    // "ds." line is expected, with or without animation.
    std::vector<Case> cases {
        { false, 0,
            { "p0.viewWillAppear", "p3.viewWillDisappear", "p3.viewDidDisappear", "p0.viewDidAppear", "done" } },
        { true, 4, { "p4.viewWillAppear", "p0.viewWillDisappear", "p0.viewDidDisappear", "p4.viewDidAppear", "done" } },
    };
    for (auto const& c : cases) {
        bool done = false;
        pvc->setViewControllers(
            { pages->page(c.page) }, PageViewControllerNavigationDirection::Forward, c.animated, [&](bool) {
                done = true;
                log->push_back("done");
            });
        EXPECT_FALSE(done) << "the completion never runs inside the call";
        // Waiting here also keeps done alive until the completion, which holds a reference to it,
        // has run.
        ASSERT_TRUE(h.runUntil([&] { return done; }));
        h.runUntilIdle();
        EXPECT_EQ(current(), std::to_string(c.page));
        EXPECT_EQ(take(), c.calls);
        EXPECT_EQ(pvc->childViewControllers().size(), 1u) << "no neighbour kept";
        EXPECT_DOUBLE_EQ(pvc->scrollView().contentOffset().x, restOffset());
    }
    // The same pages again: the neighbours are asked for afresh.
    pvc->setViewControllers(pvc->viewControllers(), PageViewControllerNavigationDirection::Forward, false);
    ASSERT_TRUE(h.touches().swipe(ui::testing::SwipeDirection::Right));
    ASSERT_TRUE(h.finishTouches());
    ASSERT_TRUE(h.runUntil([&] { return !pvc->scrollView().isDecelerating(); }));
    h.runUntilIdle();
    EXPECT_EQ(current(), "3");
    EXPECT_EQ(take().front(), "ds.before 4");
}
