/*
 * Hosts the tablet comments list below a filter bar built from controls that the list itself
 * creates. didInit makes the list, and viewDidLoad sizes it, loads its view, builds the bar from
 * its banner, filter control and write button, then gives the list the height that remains. The
 * order matters, since the bar can be filled only once the list's view exists, and the list can be
 * placed only once the bar's height is known.
 */
#include "comments/HVQiPadCommentsContainerViewController.h"

#include "comments/HVQCommentsClosedMessageView.h"
#include "comments/HVQCommentsViewController.h"
#include "foundation/ColorAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/Button.h"
#include "platform/ui/SegmentedControl.h"

HVQiPadCommentsContainerViewController::HVQiPadCommentsContainerViewController(
    std::shared_ptr<HVQArticle> article, bool showWriteCommentFormOnLoad)
    : m_article(std::move(article))
    , m_showWriteCommentFormOnLoad(showWriteCommentFormOnLoad)
{
}

void HVQiPadCommentsContainerViewController::didInit()
{
    m_commentsViewController = core::make<HVQiPadCommentsViewController>(m_article);
    m_commentsViewController->setShowWriteCommentFormOnLoad(m_showWriteCommentFormOnLoad);
}

void HVQiPadCommentsContainerViewController::loadView()
{
    auto view = core::make<ui::View>(gfx::Rect { 0, 0, 402, 600 });
    view->setBackgroundColor(gfx::Color::whiteColor());
    setView(view);
}

void HVQiPadCommentsContainerViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    // A list that didInit has already made is kept, so the child is not replaced when the view
    // loads.
    if (!m_commentsViewController)
        didInit();
    addChildViewController(m_commentsViewController);
    // The list builds its banner and filters at the popover's width.
    m_commentsViewController->setPreferredContentSize(view()->bounds().size);
    // Asking for the view loads it, so the preferred size has to be set before this line.
    auto const& list = m_commentsViewController->view();
    view()->addSubview(list);
    m_commentsViewController->didMoveToParentViewController(this);
    setupCommentsFilterContainerView();
    auto const bounds = view()->bounds();
    double const bar = m_commentsFilterContainerView->frame().height();
    // With a 402 by 600 view and a 65 point bar, the list starts at 65 and is 530 high, leaving 5
    // points free at the bottom.
    list->setFrame({ 0, bar, bounds.width(), bounds.height() - bar - 5 });
    list->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleHeight);
}

void HVQiPadCommentsContainerViewController::setupCommentsFilterContainerView()
{
    double const V = view()->bounds().width();
    auto const& list = *m_commentsViewController;
    auto const& control = list.commentsFilterControl();
    auto const& banner = list.commentsClosedMessageView();
    auto const& write = list.writeCommentButton();
    double width = V - 36;
    double y = 18;
    // At a width of 402 the filters span 366 points. A write button takes x 362 to 392 and cuts
    // them to 326, so they end at 344, 18 points before it.
    if (write) {
        write->setFrame({ V - 40, 15, 30, 30 });
        width -= 40;
    } else if (banner) {
        y = banner->frame().height() + 18;
    }
    // The fallback of 29 gives the bar a height even without a filter control: 18 + 29 + 18 = 65.
    double const controlHeight = control ? control->frame().height() : 29;
    if (control)
        control->setFrame({ 18, y, width, controlHeight });
    m_commentsFilterContainerView = core::make<ui::View>(gfx::Rect { 0, 0, V, y + controlHeight + 18 });
    m_commentsFilterContainerView->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    auto const barFrame = m_commentsFilterContainerView->frame();
    auto rule = core::make<ui::View>(gfx::Rect { 0, barFrame.height() - 0.5, barFrame.width(), 0.5 });
    rule->setBackgroundColor(hvqcolor::gray226Color());
    // The flexible top margin keeps the line on the bar's bottom edge if the bar's height changes.
    rule->setAutoresizingMask(ui::AutoresizingFlexibleWidth | ui::AutoresizingFlexibleTopMargin);
    if (banner)
        m_commentsFilterContainerView->addSubview(banner);
    if (control)
        m_commentsFilterContainerView->addSubview(control);
    if (write)
        m_commentsFilterContainerView->addSubview(write);
    m_commentsFilterContainerView->addSubview(rule);
    view()->addSubview(m_commentsFilterContainerView);
}
