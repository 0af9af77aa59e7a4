#pragma once

#include "platform/core/NotificationCenter.h"
#include "platform/core/Range.h"
#include "platform/text/AttributedString.h"
#include "text/HVQTextSearchView.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {
class TapGestureRecognizer;
class TextView;
}

class HVQTextSearchController;

class HVQTextSearchControllerDelegate {
public:
    virtual ~HVQTextSearchControllerDelegate() = default;
    virtual void didFinishSearchTextEntryWithTextSearchController(HVQTextSearchController&) = 0;
    // The search is over; the screen lets the controller go.
    virtual void didFinishSearchingForTextWithTextSearchController(HVQTextSearchController&) = 0;
    // Optional: sent only when respondsToKeyboardIsDisplayed answers true.
    virtual bool respondsToKeyboardIsDisplayed() const { return false; }
    virtual void textSearchControllerKeyboardIsDisplayed(HVQTextSearchController&, bool) { }
};

// Find in article for any text view: highlights every match of the phrase,
// marks the current one, steps through them from the find bar and, on
// leaving, puts the text view back as it was. Every highlighting starts
// from the text the view had when the controller was made, which is never
// changed. Main thread only.
class HVQTextSearchController : public HVQTextSearchViewDelegate,
                                public std::enable_shared_from_this<HVQTextSearchController> {
public:
    HVQTextSearchController(std::shared_ptr<ui::TextView> textView, std::shared_ptr<HVQTextSearchView> textSearchView,
        std::string launchEvent);
    void didInit();
    // Released mid-search (the screen torn down without Done): the tap
    // recognizer leaves the text view, so it can't reach a released controller.
    ~HVQTextSearchController() override;

    std::shared_ptr<ui::TextView> const& textView() const { return m_textView; }
    std::shared_ptr<HVQTextSearchView> const& textSearchView() const { return m_textSearchView; }
    std::shared_ptr<ui::TapGestureRecognizer> const& endTextSearchGestureRecognizer() const { return m_endTap; }
    text::AttributedString const& originalAttributedString() const { return m_originalAttributedString; }
    gfx::Point originalContentOffset() const { return m_originalContentOffset; }
    std::vector<core::Range> const& highlightedRanges() const { return m_highlightedRanges; }
    void setHighlightedRanges(std::vector<core::Range> ranges);
    unsigned currentHighlightedRangeIndex() const { return m_currentIndex; }
    core::Range currentHighlightedRange() const { return m_currentRange; }
    gfx::Size keyboardSize() const { return m_keyboardSize; }
    float animationDuration() const { return m_animationDuration; }
    int animationCurve() const { return m_animationCurve; }
    std::string const& analyticsLaunchEvent() const { return m_analyticsLaunchEvent; }
    std::shared_ptr<HVQTextSearchControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQTextSearchControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void searchForText(std::string const& text);
    // The matches with a background colour, the current one stronger; the
    // given text is not changed.
    static text::AttributedString highlightedAttributedStringFromAttributedString(
        text::AttributedString const& string, std::vector<core::Range> const& ranges, unsigned currentHighlightedIndex);
    // The first match starting where the range starts, or NotFound.
    unsigned indexOfRange(core::Range range) const;
    void highlightAndScrollToMatchAtIndex(unsigned index);
    void scrollToSelectedTextSearchMatch();
    void updateTextViewResults();
    void restoreStartState();
    void finishSearchingForText();
    bool searchViewKeyboardIsDisplayed() const;
    bool shouldShowSearchResults() const;

    // The keyboard and edit-menu notifications.
    void keyboardWillShow(core::Notification const& notification);
    void keyboardDidShow(core::Notification const& notification);
    void keyboardDidHide(core::Notification const& notification);
    void menuControllerWillShow(core::Notification const& notification);

    // The find bar's messages.
    void textSearchViewDidRequestNewSearchWithText(HVQTextSearchView&, std::string const& text) override;
    void didFinishEnteringNewSearchInTextSearchView(HVQTextSearchView&) override;
    void didFinishSearchingForTextInTextSearchView(HVQTextSearchView&) override;
    void didRequestPreviousMatchInTextSearchView(HVQTextSearchView&) override;
    void didRequestNextMatchInTextSearchView(HVQTextSearchView&) override;
    bool respondsTo(Optional) const override { return true; }
    void didRequestFirstMatchInTextSearchView(HVQTextSearchView&) override;
    void didRequestFinalMatchInTextSearchView(HVQTextSearchView&) override;
    void didBeginEditingTextInTextSearchView(HVQTextSearchView&) override;

private:
    void observeKeyboard();
    void setupFromKeyboardNotification(core::Notification const& notification);
    void updateSearchResultChrome(bool animated);
    void removeEndTextSearchGestureRecognizer();
    void logAction(std::string_view action) const;
    void tellKeyboardIsDisplayed(bool displayed);

    std::shared_ptr<ui::TextView> m_textView;
    std::shared_ptr<HVQTextSearchView> m_textSearchView;
    std::shared_ptr<ui::TapGestureRecognizer> m_endTap;
    text::AttributedString m_originalAttributedString;
    gfx::Point m_originalContentOffset;
    std::vector<core::Range> m_highlightedRanges;
    unsigned m_currentIndex = unsigned(core::NotFound);
    core::Range m_currentRange = core::Range::notFound();
    gfx::Size m_keyboardSize;
    float m_animationDuration = 0;
    int m_animationCurve = 0;
    std::string m_analyticsLaunchEvent;
    std::weak_ptr<HVQTextSearchControllerDelegate> m_delegate;
    std::vector<core::ObserverToken> m_keyboardObservers;
    core::ObserverToken m_menuObserver;
};
