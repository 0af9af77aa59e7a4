#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleViewController.h"

#include "alerts/HVQBreakingNewsAlertManager.h"
#include "foundation/HVQAlertView.h"
#include "foundation/HVQOverlayViewController.h"
#include "foundation/ViewAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/PopoverController.h"

namespace {

constexpr std::string_view shareQuoteAction = "shareQuote:";
constexpr std::string_view findAllAction = "findAllSelectedTextWithSender:";

}

bool HVQiPadArticleViewController::canPerformAction(std::string_view action, void const*) const
{
    if (action != shareQuoteAction && action != findAllAction)
        return false;
    auto textView = articleTextView();
    return textView && textView->selectedRange().length > 0;
}

void HVQiPadArticleViewController::performAction(std::string_view action, void const* sender)
{
    if (!canPerformAction(action, sender))
        return;
    if (action == shareQuoteAction)
        shareQuote();
    else
        findAllSelectedTextWithSender(nullptr);
}

ui::StatusBarStyle HVQiPadArticleViewController::preferredStatusBarStyle() const
{
    return dynamic_cast<HVQOverlayViewController const*>(presentedViewController().get())
        ? ui::StatusBarStyle::LightContent
        : ui::StatusBarStyle::Default;
}

// The text view shows more than the body (header labels, the text after
// it), and its own text is what the reader selected.
std::string HVQiPadArticleViewController::selectedQuote() const
{
    auto textView = articleTextView();
    return textView ? selectedTextOfTextView(*textView) : std::string();
}

void HVQiPadArticleViewController::shareQuote()
{
    auto textView = articleTextView();
    if (!m_article || !textView)
        return;
    m_article->setSelectedQuoteToShare(selectedQuote());
    auto sheet = core::make<ui::ActivityViewController>(m_article->shareQuoteActivityItems());
    sheet->setExcludedActivityTypes(m_article->excludedActivityTypes());
    if (auto handler = m_article->analyticsHandlerForSectionTitle(m_section ? m_section->title() : "", std::nullopt))
        sheet->setCompletionWithItemsHandler([handler](std::optional<std::string> type, bool completed, auto const&,
                                                 auto const&) { handler(type.value_or(std::string()), completed); });

    // The last line of the selection, unless a line covers all that shows.
    gfx::Rect anchor;
    auto const selected = textView->selectedRange();
    auto const range = textView->textRange({ selected.location }, { selected.location + selected.length });
    auto const rects = range ? textView->selectionRects(*range) : std::vector<ui::TextSelectionRect> {};
    if (!rects.empty()) {
        anchor = rects.back().rect;
        auto const visible = textView->currentlyVisibleContentViewRect();
        for (auto const& rect : rects)
            if (rect.rect.contains(visible))
                anchor = rect.rect;
    }
    sheet->setModalPresentationStyle(ui::ModalPresentationStyle::Popover);
    if (auto* popover = sheet->popoverPresentationController()) {
        popover->setSourceView(textView);
        popover->setSourceRect(anchor);
    }
    presentViewController(sheet, true);
}

void HVQiPadArticleViewController::displaySponsorHeaderView()
{
    auto& view = articleView();
    view.setIsSponsoredBy(true);
    view.setNeedsLayout();
    if (auto const& header = view.sponsoredByHeaderView())
        ui::View::animate(0.3, [header] { header->setAlpha(1); });
}

void HVQiPadArticleViewController::updateBreakingNewsIfNeeded()
{
    if (m_article && m_article->hasActiveBreakingNewsAlert())
        checkForUpdatesWithBreakingNewsArticle(m_article);
}

void HVQiPadArticleViewController::checkForUpdatesWithBreakingNewsArticle(std::shared_ptr<HVQArticle> const&)
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::displayCompletedWithMessage(
            core::Bundle::main().localizedString("No Internet Connection", ""), nullptr);
        return;
    }
    std::weak_ptr<HVQiPadArticleViewController> weak = self();
    // The manager may answer on any queue.
    HVQBreakingNewsAlertManager::sharedManager().updateBreakingNewsArticle(
        m_article, [weak](std::shared_ptr<HVQArticle> const& fresh) {
            core::OperationQueue::mainQueue()->addOperation([weak, fresh] {
                auto page = weak.lock();
                if (!page)
                    return;
                if (!fresh) {
                    page->configureBreakingNewsLabel();
                    return;
                }
                page->setArticle(fresh);
                auto pageView = page->view();
                auto snapshot = snapshotView(*pageView);
                if (snapshot)
                    snapshot->setAlpha(0.4);
                page->configureText();
                if (!snapshot)
                    return;
                pageView->addSubview(snapshot);
                ui::View::animate(
                    0.3, [snapshot] { snapshot->setAlpha(0); }, [snapshot](bool) { snapshot->removeFromSuperview(); });
            });
        });
}
