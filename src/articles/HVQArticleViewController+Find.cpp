/*
 * Shares a selected quote and runs the text search inside the article. Starting a search moves the
 * text view into a container that can be first responder and so shows the find bar as its input
 * accessory; ending it moves the text view back and drops the container, the bar and the
 * controller. A new search ends a running one first, so containers don't stack up. The event name
 * chosen at the start is kept for the later keyboard and done events.
 */
#include "articles/HVQArticleViewController.h"

#include "analytics/HVQAnalytics.h"
#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleTextSearch.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "text/HVQTextSearchView.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/SearchBar.h"

namespace {

// Holds the text view during a search and shows the find bar as its input
// accessory at the bottom of the screen.
class TextAccessoryContainerView : public ui::View {
public:
    using ui::View::View;
    // An input accessory shows while its view, or one inside it, is first responder; refusing that
    // role here would keep the find bar off the screen.
    bool canBecomeFirstResponder() const override { return true; }
    std::shared_ptr<ui::View> inputAccessoryView() const override { return m_accessory; }
    void setInputAccessoryView(std::shared_ptr<ui::View> view) { m_accessory = std::move(view); }

private:
    std::shared_ptr<ui::View> m_accessory;
};

}

void HVQArticleViewController::shareQuote()
{
    if (!m_article)
        return;
    m_article->setSelectedQuoteToShare(selectedText());
    auto sheet = core::make<ui::ActivityViewController>(m_article->shareQuoteActivityItems());
    sheet->setExcludedActivityTypes(m_article->excludedActivityTypes());
    // Without a handler the sheet gets no completion; a missing activity type is passed on as an
    // empty string.
    if (auto handler
        = m_article->analyticsHandlerForSectionTitle(m_section ? m_section->title() : std::string(), std::nullopt))
        sheet->setCompletionWithItemsHandler([handler](std::optional<std::string> type, bool completed, auto const&,
                                                 auto const&) { handler(type.value_or(std::string()), completed); });
    presentViewController(sheet, true);
}

std::shared_ptr<HVQTextSearchView> const& HVQArticleViewController::textSearchView()
{
    // Made on first use and dropped by tearDownTextSearchViews(), so one search shares one bar and
    // the next starts with a new one.
    if (!m_textSearchView)
        m_textSearchView = HVQTextSearchView::textSearchViewFromNibWithFrame({ 0, 0, view()->bounds().width(), 64 });
    return m_textSearchView;
}

void HVQArticleViewController::setupTextSearchViews()
{
    auto container = core::make<TextAccessoryContainerView>(view()->bounds());
    container->setAutoresizingMask(ui::AutoresizingFlexibleWidth);
    container->setInputAccessoryView(textSearchView());
    m_textAccessoryContainerView = container;
    if (m_textView)
        container->addSubview(m_textView);
    view()->addSubview(container);
    container->becomeFirstResponder();
}

void HVQArticleViewController::tearDownTextSearchViews()
{
    if (auto container = std::dynamic_pointer_cast<TextAccessoryContainerView>(m_textAccessoryContainerView)) {
        container->setInputAccessoryView(nullptr);
        container->reloadInputViews();
        container->resignFirstResponder();
        container->removeFromSuperview();
    }
    m_textAccessoryContainerView = nullptr;
    m_textSearchView = nullptr;
    // The controller may be the caller: it goes one turn later.
    core::OperationQueue::mainQueue()->addOperation([finished = std::move(m_textSearchController)] { (void)finished; });
    // The text view sat inside the container just removed, so it has to go back into the screen's
    // own view to be seen.
    if (m_textView) {
        view()->addSubview(m_textView);
        m_textView->reloadInputViews();
    }
}

void HVQArticleViewController::findAllSelectedTextWithSender(ui::ViewController const* sender)
{
    if (m_textSearchController) {
        m_textSearchController->restoreStartState();
        tearDownTextSearchViews();
    }
    std::string const searchText = selectedText();
    setupTextSearchViews();
    if (auto bar = textSearchView()->textSearchBar())
        bar->setText(searchText);
    // The cast of a null sender gives null, so a call without a sender logs
    // HVQFindAllTextInArticleEvent, like one from any other controller.
    m_textSearchAnalyticsEvent = std::string(
        dynamic_cast<ui::ActivityViewController const*>(sender) ? HVQFindInArticleEvent : HVQFindAllTextInArticleEvent);
    if (m_textView) {
        m_textSearchController
            = core::make<HVQTextSearchController>(m_textView, textSearchView(), m_textSearchAnalyticsEvent);
        m_textSearchController->setDelegate(std::static_pointer_cast<HVQTextSearchControllerDelegate>(self()));
        m_textSearchController->searchForText(searchText);
    }
    HVQAnalytics::logEventWithAction(m_textSearchAnalyticsEvent, "Start", m_article, m_section);
}

void HVQArticleViewController::didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&)
{
    // The container takes first responder again once text entry ends, so its accessory, the find
    // bar, stays on screen.
    if (m_textAccessoryContainerView)
        m_textAccessoryContainerView->becomeFirstResponder();
    HVQAnalytics::logEventWithAction(m_textSearchAnalyticsEvent, "Dismiss Keyboard");
}

void HVQArticleViewController::didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&)
{
    tearDownTextSearchViews();
    HVQAnalytics::logEventWithAction(m_textSearchAnalyticsEvent, "Done");
}
