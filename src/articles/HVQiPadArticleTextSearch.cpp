/*
 * Runs find in article for one page: it puts the find bar above the keyboard, starts a search
 * controller on the selected text and takes everything down at the end. The bar and controller are
 * made on demand and dropped when the search finishes. A search ends either through the
 * controller's delegate call, which logs, or through endWithoutLogging, which restores the text
 * first. The page's own methods at the end make this object on first use and forward to it.
 */
#include "articles/HVQiPadArticleTextSearch.h"

#include "articles/HVQArticleTextViewAdditions.h"
#include "articles/HVQiPadArticleViewController.h"

#include "analytics/HVQAnalytics.h"
#include "config/HVQFeatureFlagManager.h"

#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/ActivityViewController.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Window.h"

#include <algorithm>

bool HVQiPadArticleTextSearch::isTextSearchEnabled()
{
    // Without a manager the feature counts as off.
    auto manager = HVQFeatureFlagManager::sharedManager();
    return manager && manager->flagIsEnabledForKey(HVQFeatureFlagArticleTextSearchPad);
}

std::shared_ptr<HVQTextSearchView> const& HVQiPadArticleTextSearch::textSearchView()
{
    if (!m_view) {
        // The width is read once, when the bar is made; a page without a view gives 0.
        double const width = m_page.view() ? m_page.view()->frame().size.width : 0;
        m_view = HVQTextSearchView::textSearchViewFromNibWithFrame({ { 0, 0 }, { width, 64 } });
    }
    return m_view;
}

void HVQiPadArticleTextSearch::setupTextSearchInputAccessory()
{
    auto& articleView = m_page.articleView();
    // Set before taking first responder, so that the bar is already in place when the input views
    // are asked for.
    articleView.setInputAccessoryView(textSearchView());
    articleView.becomeFirstResponder();
}

void HVQiPadArticleTextSearch::tearDownTextSearchInputAccessory()
{
    auto& articleView = m_page.articleView();
    articleView.setInputAccessoryView(nullptr);
    // Taking first responder again makes the window ask for the input views
    // anew; the find bar itself may hold it (the search puts it there).
    auto* window = articleView.window();
    auto* responder = window ? window->firstResponder() : nullptr;
    auto* inBar = dynamic_cast<ui::View*>(responder);
    // Responder status moves only if the article or something inside the bar holds it; a responder
    // elsewhere is left alone.
    if (responder == &articleView || (inBar && m_view && inBar->isDescendantOfView(m_view.get()))) {
        responder->resignFirstResponder();
        articleView.becomeFirstResponder();
    }
}

void HVQiPadArticleTextSearch::findAllSelectedText(bool fromShareSheet)
{
    setupTextSearchInputAccessory();
    auto textView = m_page.articleTextView();
    std::string const searchText = textView ? selectedTextOfTextView(*textView) : std::string();
    if (auto bar = textSearchView()->textSearchBar())
        bar->setText(searchText);
    // Kept for the whole search, so that the start, keyboard and end actions are logged under the
    // same event.
    m_event = std::string(fromShareSheet ? HVQFindInArticleEvent : HVQFindAllTextInArticleEvent);
    if (textView) {
        m_controller = core::make<HVQTextSearchController>(textView, textSearchView(), m_event);
        // The weak pointer shares ownership with the page's handle, so the controller doesn't keep
        // this object alive.
        m_controller->setDelegate(std::weak_ptr<HVQTextSearchControllerDelegate>(m_page.textSearchHandle()));
        m_controller->searchForText(searchText);
    }
    HVQAnalytics::logEventWithAction(m_event, "Start", m_page.article(), m_page.section());
}

void HVQiPadArticleTextSearch::didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&)
{
    m_page.articleView().becomeFirstResponder();
    m_keyboardIsDisplayed = false;
    HVQAnalytics::logEventWithAction(m_event, "Dismiss Keyboard");
}

void HVQiPadArticleTextSearch::didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&)
{
    // Must come before the view is dropped, since it checks whether the first responder lies
    // inside that view.
    tearDownTextSearchInputAccessory();
    m_view.reset();
    // The controller is the caller: it goes one turn later.
    core::OperationQueue::mainQueue()->addOperation([finished = std::move(m_controller)] { (void)finished; });
    // The move above has already emptied m_controller, so isTextSearchRunning answers false from
    // here on, though the controller itself lives until the queued operation is gone.
    m_keyboardIsDisplayed = false;
    HVQAnalytics::logEventWithAction(m_event, "Done");
}

void HVQiPadArticleTextSearch::endWithoutLogging()
{
    if (!m_controller)
        return;
    // Needs the controller, so it comes before the reset.
    m_controller->restoreStartState();
    tearDownTextSearchInputAccessory();
    m_view.reset();
    m_controller.reset();
    m_keyboardIsDisplayed = false;
}

// --- The page's operations

bool HVQiPadArticleViewController::isTextSearchEnabled() { return HVQiPadArticleTextSearch::isTextSearchEnabled(); }

void HVQiPadArticleViewController::findAllSelectedTextWithSender(ui::ViewController const* sender)
{
    // The kind of sender picks the analytics event: an activity view controller means the share
    // sheet.
    textSearch().findAllSelectedText(dynamic_cast<ui::ActivityViewController const*>(sender) != nullptr);
}

HVQiPadArticleTextSearch& HVQiPadArticleViewController::textSearch() { return *textSearchHandle(); }

bool HVQiPadArticleViewController::isTextSearchRunning() const
{
    // Looks at the member directly, so asking doesn't create the search object.
    return m_textSearch && m_textSearch->textSearchController();
}

std::shared_ptr<HVQiPadArticleTextSearch> HVQiPadArticleViewController::textSearchHandle()
{
    if (!m_textSearch)
        m_textSearch = std::make_shared<HVQiPadArticleTextSearch>(*this);
    return m_textSearch;
}
