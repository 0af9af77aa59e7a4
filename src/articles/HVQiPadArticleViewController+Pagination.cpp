/*
 * Splits the article into pages and keeps text, media and the more-articles modules in step with
 * them. articleTextViewDidFinishLayout is the centre: it drops views the text no longer reaches,
 * places the modules below the text, and then sets insets, page control and offset, in an order
 * where later steps read the frames and insets left by earlier ones. Page counts are not stored
 * but worked out from the text on each call. In paged mode the page control decides the scroll
 * position, and swipes and accessibility scrolling write their page to it.
 */
#include "articles/HVQiPadArticleViewController.h"

#include "articles/HVQArticlePagination.h"
#include "config/HVQDefaults.h"
#include "foundation/LayoutManagerAdditions.h"
#include "foundation/ViewAdditions.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQSection.h"

#include "platform/core/CharacterSet.h"
#include "platform/text/LayoutManager.h"
#include "platform/text/TextContainer.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/Accessibility.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

// A line that falls into the margin at a page break gets the page break spacing, which pushes the
// text after it on to the next page. Other lines, and all lines when paging is off, get the usual
// spacing.
std::optional<double> HVQiPadArticleViewController::lineSpacingAfterGlyphAtIndex(
    text::LayoutManager& manager, std::size_t glyph, gfx::Rect rect)
{
    if (HVQDefaults::isPaginated() && rectIsWithinMargin(rect))
        return HVQiPadArticlePageBreakSpacing;
    return HVQLayoutManagerAdditions::lineSpacingAtIndex(manager, glyph, rect);
}

// Asked during text layout, so it takes the view only if it is loaded and does not cause loading
// itself. Until view and text view are there, no line counts as being in the margin.
bool HVQiPadArticleViewController::rectIsWithinMargin(gfx::Rect rect) const
{
    auto textView = articleTextView();
    auto const* view = viewIfLoaded();
    if (!textView || !view)
        return false;
    HVQArticlePagination::Geometry geometry;
    geometry.pageHeight = view->bounds().size.height;
    geometry.pageWidth = view->bounds().size.width;
    geometry.textViewHeight = textView->bounds().size.height;
    geometry.contentInsetTop = textView->contentInset().top;
    geometry.textContainerInsetTop = textView->textContainerInset().top;
    geometry.statusBarHeight = statusBarHeight();
    return HVQArticlePagination::rectIsWithinMargin(rect, geometry);
}

// Finds the line with the last visible character and calls the page blank if that line is not on
// it. A page in the middle of a long text would come out as blank too, so the question makes sense
// only for pages at the end. Without a view every page is blank.
bool HVQiPadArticleViewController::pageAtIndexIsBlank(long page)
{
    auto textView = articleTextView();
    auto const* view = viewIfLoaded();
    if (!textView || !view)
        return true;
    auto const& string = textView->textStorage().string();
    std::size_t n = 0;
    // Trailing blanks must not make a page count as filled. For "End." followed by two line breaks
    // n starts at 5 and stops at 3, the full stop. Text made of blanks alone stops at 0, as do
    // strings shorter than two characters.
    if (string.size() >= 2) {
        n = string.size() - 1;
        auto const& whitespace = core::CharacterSet::whitespaceAndNewline();
        while (n > 0 && whitespace.contains(string[n]))
            --n;
    }
    auto& manager = textView->layoutManager();
    auto const fragment = manager.lineFragmentRectForGlyphAtIndex(manager.glyphIndexForCharacterAtIndex(n));
    auto const inset = textView->textContainerInset();
    // The line's rectangle is relative to the text container. Adding the container inset turns it
    // into a position in the text view, where pages are measured.
    gfx::Point const point { fragment.origin.x + inset.left, fragment.origin.y + inset.top };
    return !HVQArticlePagination::pointIsOnPage(point, page, view->bounds().size.height, view->bounds().size.width);
}

// Each call works the count out again and can look up the last line for it, so keep the result in
// a local where it is needed more than once. Without a text view there is one page.
long HVQiPadArticleViewController::pageCountForText()
{
    auto textView = articleTextView();
    if (!textView)
        return 1;
    return HVQArticlePagination::pageCountForText(
        textView->contentViewMaxY(), pageHeight(), [this](long page) { return pageAtIndexIsBlank(page); });
}

double HVQiPadArticleViewController::totalPageHeight()
{
    return pageHeight() * static_cast<double>(pageCountForText());
}

// Tells how much room is left below the text on its last page. Three pages of 1000 with text
// ending at 2700 leave 300. Without paging it is one page height.
double HVQiPadArticleViewController::remainingSpaceInTextView()
{
    auto textView = articleTextView();
    if (!HVQDefaults::isPaginated())
        return pageHeight();
    return totalPageHeight() - (textView ? textView->contentViewMaxY() : 0);
}

// Positive when the view reaches past the last text page, negative when it ends before it. With
// three pages of 1000 a view ending at 3200 gives 200, one ending at 2900 gives -100. A null view
// counts as ending at 0, so it gives -3000 and loses any search for the largest overhang.
double HVQiPadArticleViewController::offscreenHeightForView(ui::View const* view)
{
    double const maxY = view ? view->frame().maxY() : 0;
    return maxY - pageHeight() * static_cast<double>(pageCountForText());
}

// Looks up with find, so an unknown key gives null and adds no entry to the map.
std::shared_ptr<HVQiPadArticleSupplementalModule> HVQiPadArticleViewController::module(std::string_view key) const
{
    auto found = m_supplementalViews.find(key);
    return found == m_supplementalViews.end() ? nullptr : found->second;
}

// Needs a section that is not a search section and has an unread article besides the one on this
// page, which is excluded so that it is not offered again.
bool HVQiPadArticleViewController::shouldDisplayMoreArticlesViewControllerForSection(
    std::shared_ptr<HVQSection> const& section) const
{
    if (!section || section->isSearchSection())
        return false;
    std::vector<std::shared_ptr<HVQArticle>> excluded;
    if (m_article)
        excluded.push_back(m_article);
    return !section->unreadArticlesInSection(3, excluded, true).empty();
}

// Puts one module below text and media, moved down by offset, or hides it if its section has
// nothing to show. A hidden module gets an empty frame on purpose: the caller adds up frame
// heights for the bottom inset, and an old height would leave a gap.
void HVQiPadArticleViewController::layoutMoreArticlesViewController(
    HVQiPadArticleSupplementalModule& module, double offset)
{
    auto view = module.moduleView();
    if (!view)
        return;
    if (!shouldDisplayMoreArticlesViewControllerForSection(module.moduleSection())) {
        view->setFrame({});
        view->setHidden(true);
        return;
    }
    view->setHidden(false);
    auto textView = articleTextView();
    double const b = bottomContainerInsetForMedia();
    // b is the part of the media that hangs below the text, spacing included. For text 2000 high
    // with no overhang and no offset, y is 2000 when scrolling and 2000 less the module spacing
    // when paged; adjustPaginatedSpacingForView adds that spacing again.
    double y = offset + b + (textView ? textView->trustworthyContentSize().height : 0);
    if (HVQDefaults::isPaginated() && b == 0)
        y -= HVQiPadArticleModuleSpacing;
    auto const* page = articleViewIfLoaded();
    double const width = (page ? page->frame().size.width : 0) - 2 * HVQiPadArticleModuleSideInset;
    view->setFrame({ { HVQiPadArticleModuleSideInset, y }, { width, module.moduleHeightForWidth(width) } });
    module.reloadModule();
}

// True if a module that will be shown ends past the last text page. It judges by frames, so
// layoutMoreArticlesViewController has to have placed the modules before.
bool HVQiPadArticleViewController::paginatedLayoutNeedsAdditionalPage()
{
    if (!m_article)
        return false;
    auto needs = [this](std::shared_ptr<HVQiPadArticleSupplementalModule> const& candidate, bool& shown) {
        shown = candidate && shouldDisplayMoreArticlesViewControllerForSection(candidate->moduleSection());
        if (!shown)
            return false;
        auto view = candidate->moduleView();
        return offscreenHeightForView(view.get()) > 0;
    };
    bool shown = false;
    if (needs(module(HVQiPadArticleSupplementalMoreInViewController), shown))
        return true;
    return needs(module(HVQiPadArticleSupplementalMostEmailedViewController), shown);
}

// Moves a module that ends before the end of the last text page down to that end and returns the
// distance, or 0 if it stays. With pages ending at 3000, text ending at 2400 and a module 300 high
// that starts at 2400 less the spacing, d is 300 plus the spacing. The module then runs from 2700
// to 3000.
double HVQiPadArticleViewController::adjustPaginatedSpacingForView(ui::View& view)
{
    if (!HVQDefaults::isPaginated() || !(offscreenHeightForView(&view) < 0))
        return 0;
    double const d = remainingSpaceInTextView() + HVQiPadArticleModuleSpacing - view.frame().size.height;
    auto frame = view.frame();
    frame.origin.y += d;
    view.setFrame(frame);
    return d;
}

// If a visible module reaches past the last text page, all visible ones move by the same distance,
// so their gaps stay and the topmost starts on the page after the text. With text pages ending at
// 3000, one starting at 2900 moves to 3000 plus the bar adjustment and the module spacing.
void HVQiPadArticleViewController::moveOverhangingModulesToTheirOwnPage(std::vector<ui::View*> const& views)
{
    if (!HVQDefaults::isPaginated() || views.empty())
        return;
    double overhang = 0;
    // Stays infinite when all the views are null or hidden, and the test below then leaves without
    // moving anything.
    double top = std::numeric_limits<double>::infinity();
    for (auto* view : views) {
        if (!view || view->isHidden())
            continue;
        overhang = std::fmax(overhang, offscreenHeightForView(view));
        top = std::fmin(top, view->frame().minY());
    }
    if (!(overhang > 0) || !std::isfinite(top))
        return;
    // Below the bars that lie over the top of every page.
    double const start = pageHeight() * static_cast<double>(pageCountForText()) + contentAdjustmentForArticleTextView()
        + HVQiPadArticleModuleSpacing;
    for (auto* view : views)
        if (view && !view->isHidden())
            view->setFrame(view->frame().offset(0, start - top));
}

// Chooses the bottom inset so that the content ends exactly at a page's end. With H 1000, three
// text pages and a module that overhangs by 200, t becomes 4000; text ending at 2700 then gets an
// inset of 1300. It reads the modules' frames, so it has to run after they have been placed.
void HVQiPadArticleViewController::ensurePaginatedPagesEndCleanly()
{
    auto textView = articleTextView();
    if (!textView)
        return;
    double const H = pageHeight();
    double t = static_cast<double>(pageCountForText()) * H;
    auto moreIn = module(HVQiPadArticleSupplementalMoreInViewController);
    auto mostEmailed = module(HVQiPadArticleSupplementalMostEmailedViewController);
    double const m = std::fmax(offscreenHeightForView(moreIn ? moreIn->moduleView().get() : nullptr),
        offscreenHeightForView(mostEmailed ? mostEmailed->moduleView().get() : nullptr));
    // Modules below the text fill pages of their own: the content still
    // ends on a page's end, so that every page starts where paging stops.
    if (m > 0)
        t += H > 0 ? std::ceil(m / H) * H : m;
    auto insets = textView->contentInset();
    insets.bottom = t - textView->contentViewMaxY();
    textView->setContentInset(insets);
}

// Pages count from 0, so page 2 of a text view 1000 high starts at 2000. Without paging or without
// a page control the result is the zero point, so callers check the mode first.
gfx::Point HVQiPadArticleViewController::offsetForCurrentPage()
{
    auto textView = articleTextView();
    if (!textView || !HVQDefaults::isPaginated() || !m_pageControl)
        return {};
    double const length = textView->bounds().size.height;
    // The modules' page is a whole page too: an offset between pages would
    // show most of the page before again, its pictures cut at the top.
    long const current = m_pageControl->currentPage();
    return { textView->contentOffset().x, static_cast<double>(current) * length };
}

void HVQiPadArticleViewController::syncScrollViewIndicators()
{
    if (auto textView = articleTextView())
        textView->setShowsVerticalScrollIndicator(!HVQDefaults::isPaginated());
}

// Tells how far the last media view reaches below the text, with the module spacing added, and 0
// if it does not. Media ending at 2100 beside text 2000 high gives 100 plus the spacing.
double HVQiPadArticleViewController::bottomContainerInsetForMedia() const
{
    auto textView = articleTextView();
    auto const* view = articleViewIfLoaded();
    if (!textView || !view)
        return 0;
    ui::View const* last = nullptr;
    // Searches from the end and passes over null entries, which stand for slots without a view.
    // The top media counts only when no sprinkle is found.
    for (auto it = view->sprinkleViews().rbegin(); it != view->sprinkleViews().rend() && !last; ++it)
        last = it->get();
    if (!last)
        last = m_topMediaView.get();
    if (!last)
        return 0;
    double const b = last->frame().maxY() + HVQiPadArticleModuleSpacing - textView->trustworthyContentSize().height;
    return b > 0 ? b : 0;
}

// Reads the present insets first, so that the other three sides keep their values.
void HVQiPadArticleViewController::updateArticleTextViewContentInsetWithBottomInset(double bottom)
{
    auto textView = articleTextView();
    if (!textView)
        return;
    auto insets = textView->contentInset();
    insets.bottom = bottom;
    textView->setContentInset(insets);
}

void HVQiPadArticleViewController::articleTextViewDidFinishLayout()
{
    auto textView = articleTextView();
    auto* view = articleViewIfLoaded();
    if (!textView || !view)
        return;
    ++m_layoutPassCount;

    // 1-3. Views the text no longer reaches leave from the end, each with its own path.
    auto paths = textView->textContainer().exclusionPaths();
    // The path at each position belongs to the owner at the same position. Both lists are changed
    // as copies and always together, or a path would end up with the wrong view.
    auto owners = view->exclusionPathOwners();
    auto sprinkles = view->sprinkleViews();
    auto const& original = view->sprinkleViews();
    for (auto it = original.rbegin(); it != original.rend(); ++it) {
        auto const& entry = *it;
        // Turns the reverse position into an index: with five entries the first round gives 4. As
        // entries leave strictly from the end, the index also fits the shortened copy, and the ad
        // slots that stay keep the numbers syncAdViewControllers counts.
        auto const index = static_cast<std::size_t>(original.rend() - it - 1);
        if (!entry) {
            sprinkles.erase(sprinkles.begin() + static_cast<long>(index));
            continue;
        }
        double b = entry->frame().maxY();
        // A slot without a size would seem to end where it starts. With a placeholder height of,
        // say, 250, a slot at 1900 counts as ending at 2150 and so leaves a text that ends at
        // 2000.
        if (entry->frame().size.width == 0 && entry->frame().size.height == 0 && isAdSlotView(*entry))
            b += adSlotPlaceholderHeight();
        // The first view from the end that the text still reaches, or that has no superview, ends
        // the search. Whatever comes before it in the list stays.
        if (!(b > textView->contentViewMaxY()) || !entry->superview())
            break;
        entry->removeFromSuperview();
        auto owner = std::find(owners.begin(), owners.end(), entry.get());
        // Not every view owns a path, and an owner is used only if a path exists at its position.
        if (owner != owners.end() && static_cast<std::size_t>(owner - owners.begin()) < paths.size()) {
            paths.erase(paths.begin() + (owner - owners.begin()));
            owners.erase(owner);
        }
        sprinkles.erase(sprinkles.begin() + static_cast<long>(index));
    }
    // Must wait until the loop is over, because original refers to the article view's own list and
    // replacing it would break the iterators.
    view->setSprinkleViews(std::move(sprinkles));
    // New exclusion paths make the text lay out again, which leads back to this method. They are
    // written only when one was removed, so the rounds come to an end.
    if (paths.size() < textView->textContainer().exclusionPaths().size()) {
        view->setExclusionPathOwners(std::move(owners));
        textView->textContainer().setExclusionPaths(std::move(paths));
    }

    // 4. The more-articles modules below the text.
    auto moreIn = module(HVQiPadArticleSupplementalMoreInViewController);
    auto mostEmailed = module(HVQiPadArticleSupplementalMostEmailedViewController);
    bool const moreInHas = moreIn && moreIn->hasArticles();
    bool const mostEmailedHas = mostEmailed && mostEmailed->hasArticles();
    double h = 0;
    if (moreInHas && mostEmailedHas) {
        layoutMoreArticlesViewController(*moreIn, 0);
        auto moreInView = moreIn->moduleView();
        // The second module starts under the first, so the first has to be laid out before its
        // height can be used as offset.
        layoutMoreArticlesViewController(*mostEmailed, (moreInView ? moreInView->frame().size.height : 0) - 38.0);
        auto mostView = mostEmailed->moduleView();
        if (mostView && HVQDefaults::isPaginated() && !paginatedLayoutNeedsAdditionalPage()) {
            // Both modules still fit on the last text page, so they move down together until the
            // lower one touches its end: with pages ending at 3000 and a lower edge at 2800, both
            // move by 200.
            double const d = totalPageHeight() - mostView->frame().maxY();
            if (moreInView)
                moreInView->setFrame(moreInView->frame().offset(0, d));
            mostView->setFrame(mostView->frame().offset(0, d));
        } else if (mostView && moreInView) {
            moveOverhangingModulesToTheirOwnPage({ moreInView.get(), mostView.get() });
        }
        h = (moreInView ? moreInView->frame().size.height : 0) + (mostView ? mostView->frame().size.height : 0);
    } else if (moreInHas || mostEmailedHas) {
        auto& only = moreInHas ? *moreIn : *mostEmailed;
        layoutMoreArticlesViewController(only, 0);
        if (auto onlyView = only.moduleView()) {
            // Comes before the overhang test, which has to measure the frame as adjusted.
            adjustPaginatedSpacingForView(*onlyView);
            if (!onlyView->isHidden())
                moveOverhangingModulesToTheirOwnPage({ onlyView.get() });
            // A hidden module has an empty frame and adds nothing to the bottom inset.
            h = onlyView->frame().size.height;
        }
    }

    // 5-7. Insets, pages and offset.
    updateArticleTextViewContentInsetWithBottomInset(h + bottomContainerInsetForMedia());
    if (HVQDefaults::isPaginated()) {
        // In paged mode this replaces the bottom inset set just above. Page control and offset
        // follow, because the offset is worked out from the control's page and must lie within the
        // new content size.
        ensurePaginatedPagesEndCleanly();
        syncPageControlPages();
        textView->setContentOffset(offsetForCurrentPage());
    }
    layoutPageControl();
    syncScrollViewIndicators();
}

// --- Scrolling

void HVQiPadArticleViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    adjustVolumeForCurrentlyActiveVideoViewController();
    // The delegate is held weakly, so it is locked for the call and skipped once it is gone.
    if (auto delegate = m_delegate.lock())
        delegate->articleViewDidScroll(scrollView);
}

void HVQiPadArticleViewController::scrollViewDidScrollToTop(ui::ScrollView& scrollView)
{
    if (auto delegate = m_delegate.lock())
        delegate->articleViewDidScrollToTop(scrollView);
}

void HVQiPadArticleViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    // Dragging comes from the reader alone; offsets set by code, as after a layout, do not count
    // as interaction.
    m_userHasInteractedWithArticle = true;
}

void HVQiPadArticleViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    adjustVolumeForCurrentlyActiveVideoViewController();
    // Takes over the page the swipe came to rest on. Without this the next layout pass would
    // scroll back to the control's old page through offsetForCurrentPage.
    if (m_pageControl)
        m_pageControl->setCurrentPage(static_cast<int>(
            HVQArticlePagination::pageIndexForOffset(scrollView.contentOffset().y, scrollView.bounds().size.height)));
}

// --- Accessibility paging

bool HVQiPadArticleViewController::accessibilityScroll(AccessibilityScrollDirection direction)
{
    auto textView = articleTextView();
    // False tells the system that nothing was scrolled. The page control is required even when
    // paging is off.
    if (!textView || !m_pageControl)
        return false;
    bool const paginated = HVQDefaults::isPaginated();
    auto const bounds = textView->bounds();
    double const insetTop = textView->contentInset().top;
    if (direction == AccessibilityScrollDirection::Next) {
        if (!paginated) {
            // One step is a screen less the top inset. From offset 0 with a height of 1000 and an
            // inset of 60 it goes to 940, and never past the end of the text.
            if (bounds.maxY() < textView->contentViewMaxY())
                return accessibilityScrollScrolling(
                    std::min(scrollOffset().y + bounds.size.height - insetTop, textView->contentViewMaxY()));
            return false;
        }
        if (!currentPageIsLastPage(*m_pageControl)) {
            // The control moves first, because accessibilityScrollPage takes both offset and
            // spoken page number from it.
            m_pageControl->setCurrentPage(m_pageControl->currentPage() + 1);
            return accessibilityScrollPage();
        }
        return false;
    }
    if (direction == AccessibilityScrollDirection::Previous) {
        if (!paginated) {
            // The top of the content lies at minus the inset. From offset 500 with a height of
            // 1000 and an inset of 60, the step would end at -440 and is held at -60. If the view
            // is already there, y equals the present offset and nothing scrolls.
            double const y = std::max(scrollOffset().y - bounds.size.height + insetTop, -insetTop);
            if (y != bounds.minY())
                return accessibilityScrollScrolling(y);
            return false;
        }
        if (m_pageControl->currentPage() > 0) {
            m_pageControl->setCurrentPage(m_pageControl->currentPage() - 1);
            return accessibilityScrollPage();
        }
        return false;
    }
    return false;
}

// Uses m_pageControl without a check, so call it only after testing the control as
// accessibilityScroll does. Pages count from 0, hence the 1 added for speech: the first of five is
// read as "Page 1 of 5".
bool HVQiPadArticleViewController::accessibilityScrollPage()
{
    if (auto textView = articleTextView())
        textView->setContentOffset(offsetForCurrentPage(), true);
    ui::Accessibility::post(ui::AccessibilityNotification::PageScrolled,
        fmt::format("Page {} of {}", m_pageControl->currentPage() + 1, m_pageControl->numberOfPages()));
    return true;
}

// Keeps the horizontal offset and scrolls to y. There are no page numbers in this mode, so a fixed
// phrase is spoken instead.
bool HVQiPadArticleViewController::accessibilityScrollScrolling(double y)
{
    if (auto textView = articleTextView())
        textView->setContentOffset({ scrollOffset().x, y }, true);
    ui::Accessibility::post(ui::AccessibilityNotification::PageScrolled, "Continue reading");
    return true;
}
