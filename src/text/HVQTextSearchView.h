/*
 * Declares the find bar and the interface through which it talks to its owner. The bar does no
 * searching: it passes on typed text and button presses, and the owner answers with
 * setNumberOfMatches and setSearchResultsLabelHidden. The delegate and the controls are held
 * weakly, so their accessors can return null and callers must test the result. The constraints are
 * held strongly because they are switched on and off during the bar's life.
 */
#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class GestureRecognizer;
class Label;
class LayoutConstraint;
}

class HVQTextSearchView;

// The optional messages are sent only to a delegate that answers them.
class HVQTextSearchViewDelegate {
public:
    // One value for each message that has an empty default body below. The bar asks respondsTo
    // with it before sending, so a delegate that overrides such a method must also answer true
    // here, or the method is not reached.
    enum class Optional { FirstMatch, FinalMatch, BeginEditing };

    virtual ~HVQTextSearchViewDelegate() = default;
    // Sent for each change of the field's text, while the next message marks the end of entry with
    // the search button.
    virtual void textSearchViewDidRequestNewSearchWithText(HVQTextSearchView&, std::string const& text) = 0;
    virtual void didFinishEnteringNewSearchInTextSearchView(HVQTextSearchView&) = 0;
    virtual void didFinishSearchingForTextInTextSearchView(HVQTextSearchView&) = 0;
    virtual void didRequestPreviousMatchInTextSearchView(HVQTextSearchView&) = 0;
    virtual void didRequestNextMatchInTextSearchView(HVQTextSearchView&) = 0;
    virtual bool respondsTo(Optional) const { return false; }
    virtual void didRequestFirstMatchInTextSearchView(HVQTextSearchView&) { }
    virtual void didRequestFinalMatchInTextSearchView(HVQTextSearchView&) { }
    virtual void didBeginEditingTextInTextSearchView(HVQTextSearchView&) { }
};

// The find bar: a search field, the match label, Previous and Next (a long
// press jumps to the first or last match), Done and a rule along the
// bottom. It reports the reader's actions to its delegate and shows what
// it is told. Made from its interface file, "HVQTextSearchView".
class HVQTextSearchView : public ui::View {
public:
    HVQTextSearchView();
    explicit HVQTextSearchView(gfx::Rect frame);
    // Only looks up the label texts. Colours, recognizers and the hidden label are set in
    // awakeFromNib, so a bar made directly through a constructor has no controls and lays out
    // nothing.
    void didInit();

    // The bar of the interface file, given the frame (the tablet page asks
    // for its view's width and 64 points).
    static std::shared_ptr<HVQTextSearchView> textSearchViewFromNibWithFrame(gfx::Rect frame);

    std::shared_ptr<ui::View> textSearchBar() const { return m_textSearchBar.lock(); }
    std::shared_ptr<HVQTextSearchViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<HVQTextSearchViewDelegate> delegate) { m_delegate = std::move(delegate); }
    unsigned currentMatchIndex() const { return m_currentMatchIndex; }
    unsigned numberOfMatches() const { return m_numberOfMatches; }
    std::shared_ptr<ui::View> containerView() const { return m_containerView.lock(); }
    std::shared_ptr<ui::Button> previousButton() const { return m_previousButton.lock(); }
    std::shared_ptr<ui::Button> nextButton() const { return m_nextButton.lock(); }
    std::shared_ptr<ui::Button> doneButton() const { return m_doneButton.lock(); }
    std::shared_ptr<ui::Label> searchResultSummaryLabel() const { return m_searchResultSummaryLabel.lock(); }
    std::shared_ptr<ui::View> bottomRuleView() const { return m_bottomRuleView.lock(); }
    std::shared_ptr<ui::LayoutConstraint> const& nextButtonToSearchResultsSummaryLabelHorizontalSpaceConstraint() const
    {
        return m_nextToLabel;
    }
    std::shared_ptr<ui::LayoutConstraint> const&
    searchResultsSummaryLabelToTextSearchBarHorizontalSpaceConstraint() const
    {
        return m_labelToSearchBar;
    }
    std::shared_ptr<ui::LayoutConstraint> const& nextButtonToTextSearchBarHorizontalSpaceConstraint() const
    {
        return m_nextToSearchBar;
    }
    bool enableInputClicksWhenVisible() const { return true; }

    void awakeFromNib() override;
    // The index counts from zero; core::NotFound stands for no current match. Showing or hiding
    // the label is a separate call.
    void setNumberOfMatches(unsigned numberOfMatches, unsigned currentMatchIndex);
    void setSearchResultsLabelHidden(bool hidden, bool animated);
    void setBottomRuleViewHidden(bool hidden);
    bool shouldUseCompactWidth() const;
    void playClickForCustomKeyTap();

    void previousButtonTapped();
    void nextButtonTapped();
    void doneButtonTapped();
    void previousButtonLongPress(ui::GestureRecognizer& recognizer);
    void nextButtonLongPress(ui::GestureRecognizer& recognizer);

    // The search field's callbacks.
    void searchBarSearchButtonClicked();
    void searchBarTextDidChange(std::string const& text);
    void searchBarTextDidBeginEditing();

    void layoutSubviews() override;

private:
    // The builder fills the private handles and constraints directly, as there are no setters for
    // them.
    friend struct HVQTextSearchViewNib;
    void lookUpLabelTexts();

    // The view tree owns the controls. A strong handle here would keep a control alive after its
    // removal from the bar.
    std::weak_ptr<ui::View> m_textSearchBar;
    std::weak_ptr<HVQTextSearchViewDelegate> m_delegate;
    // Both hold the values last given to setNumberOfMatches, unchecked, so the index may be
    // core::NotFound.
    unsigned m_currentMatchIndex = 0;
    unsigned m_numberOfMatches = 0;
    std::weak_ptr<ui::View> m_containerView;
    std::weak_ptr<ui::Button> m_previousButton;
    std::weak_ptr<ui::Button> m_nextButton;
    std::weak_ptr<ui::Button> m_doneButton;
    std::weak_ptr<ui::Label> m_searchResultSummaryLabel;
    std::weak_ptr<ui::View> m_bottomRuleView;
    // Exactly one of this and m_nextToSearchBar is active once the bar has been woken, and
    // layoutSubviews takes this one as the sign that the label shows. A constraint that is
    // switched off may have no other owner, hence the shared pointers.
    std::shared_ptr<ui::LayoutConstraint> m_nextToLabel;
    std::shared_ptr<ui::LayoutConstraint> m_labelToSearchBar;
    std::shared_ptr<ui::LayoutConstraint> m_nextToSearchBar;
};
