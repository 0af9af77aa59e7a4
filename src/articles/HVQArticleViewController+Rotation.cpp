#include "articles/HVQArticleViewController.h"

#include "articles/HVQArticleTextViewAdditions.h"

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
        scrollToGlyphAtIndex(*screen->m_textView, screen->m_topOfScreenGlyphIndex, false);
    });
}
