#include "articles/HVQArticleViewController.h"

#include "articles/HVQArticleTextViewAdditions.h"
#include "text/HVQTextViewAttachmentView.h"

#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewControllerTransitioning.h"

void HVQArticleViewController::viewWillTransitionToSize(gfx::Size size, ui::TransitionCoordinator& coordinator)
{
    ui::ViewController::viewWillTransitionToSize(size, coordinator);
    if (m_textSearchController)
        m_textSearchController->updateTextViewResults();
    else if (m_textView)
        m_topOfScreenGlyphIndex = glyphIndexAtTopOfTextView(*m_textView);
    std::weak_ptr<HVQArticleViewController> weak = self();
    coordinator.animateAlongsideTransition({}, [weak](ui::TransitionCoordinator&) {
        auto screen = weak.lock();
        if (!screen || screen->m_textSearchController || !screen->m_textView)
            return;
        // The text re-laid at the new width moves the glyph; bring it back.
        screen->view()->layoutIfNeeded();
        // A stack centres a view by the width it had before the pass that
        // resized it; one more pass centres the inserts at the new width.
        for (auto const& attachment : screen->m_textView->attachmentViews()) {
            if (auto const& content = attachment->contentView()) {
                content->setNeedsLayout();
                content->layoutIfNeeded();
            }
        }
        scrollToGlyphAtIndex(*screen->m_textView, screen->m_topOfScreenGlyphIndex, false);
        // The navigation controller lays its bar out afresh at the new size,
        // in view; the jump back to the glyph is no scroll to hide it for,
        // and its alpha has to agree with where it is.
        if (auto* navigation = screen->navigationController()) {
            screen->moveNavigationBarToPosition(screen->visibleNavigationBarPosition(), false);
            navigation->navigationBar().setAlpha(1);
        }
    });
}
