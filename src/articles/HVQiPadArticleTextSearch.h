#pragma once

#include "text/HVQTextSearchController.h"
#include "text/HVQTextSearchView.h"

#include <memory>
#include <string>

class HVQiPadArticleViewController;

inline constexpr std::string_view HVQFindAllTextInArticleEvent = "Find All Text in Article";
inline constexpr std::string_view HVQFindInArticleEvent = "Find in Article";

// The page's side of find in article: the find bar as the article view's
// input accessory, the running search and its analytics events.
class HVQiPadArticleTextSearch : public HVQTextSearchControllerDelegate {
public:
    explicit HVQiPadArticleTextSearch(HVQiPadArticleViewController& page)
        : m_page(page)
    {
    }

    static bool isTextSearchEnabled();

    // fromShareSheet: started by the share sheet's find activity.
    void findAllSelectedText(bool fromShareSheet);
    void setupTextSearchInputAccessory();
    void tearDownTextSearchInputAccessory();
    // Made on first use, 64 points tall across the page.
    std::shared_ptr<HVQTextSearchView> const& textSearchView();
    std::shared_ptr<HVQTextSearchController> const& textSearchController() const { return m_controller; }
    bool textSearchViewKeyboardIsDisplayed() const { return m_keyboardIsDisplayed; }
    std::string const& textSearchAnalyticsEvent() const { return m_event; }
    // The page went away mid-search: the text as it was, nothing logged.
    void endWithoutLogging();

    void didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&) override;
    void didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&) override;
    bool respondsToKeyboardIsDisplayed() const override { return true; }
    void textSearchControllerKeyboardIsDisplayed(HVQTextSearchController&, bool displayed) override
    {
        m_keyboardIsDisplayed = displayed;
    }

private:
    HVQiPadArticleViewController& m_page;
    std::shared_ptr<HVQTextSearchView> m_view;
    std::shared_ptr<HVQTextSearchController> m_controller;
    bool m_keyboardIsDisplayed = false;
    std::string m_event;
};
