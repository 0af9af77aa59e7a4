/*
 * Runs a search session over a text view: finds matches, colours them, steps between them and puts
 * the view back at the end. The constructor saves the original text and scroll offset, and didInit
 * must follow once a shared_ptr owns the object. Each colouring starts from that saved text, so
 * highlights do not pile up. The current range and index are updated together and drive both the
 * colours and the find bar's count. A tap, the find bar or the selection menu ends the session by
 * restoring the view and then telling the delegate.
 */
#include "text/HVQTextSearchController.h"

#include "analytics/HVQAnalytics.h"
#include "foundation/ColorAdditions.h"
#include "foundation/ScrollViewAdditions.h"
#include "foundation/StringAdditions.h"
#include "platform/core/Make.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/Strings.h"
#include "platform/ui/Device.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextView.h"

#include <algorithm>

namespace {

// Serves twice: as the bottom inset while no keyboard height is known, and as the height a
// keyboard must exceed to count as displayed.
constexpr double findBarHeight = 64;
// Seconds, used until a keyboard notification has supplied a duration other than zero.
constexpr float defaultScrollDuration = 0.5f;

// The end frame's size; (0, 0) without one.
gfx::Size keyboardEndSize(core::Notification const& notification)
{
    auto frame = ui::Keyboard::rectFromUserInfo(notification.userInfo, ui::KeyboardFrameEndUserInfoKey);
    return frame ? frame->size : gfx::Size {};
}

}

HVQTextSearchController::HVQTextSearchController(
    std::shared_ptr<ui::TextView> textView, std::shared_ptr<HVQTextSearchView> textSearchView, std::string launchEvent)
    : m_textView(std::move(textView))
    , m_textSearchView(std::move(textSearchView))
    , m_analyticsLaunchEvent(std::move(launchEvent))
{
    // The view needs its final text before the controller is made: highlighting and restoring
    // write this copy back, over any text set in between.
    if (m_textView) {
        m_originalContentOffset = m_textView->contentOffset();
        m_originalAttributedString = m_textView->attributedText();
    }
}

// Kept apart from the constructor because shared_from_this works only once a shared_ptr owns the
// object.
void HVQTextSearchController::didInit()
{
    std::weak_ptr<HVQTextSearchController> weak = shared_from_this();
    if (m_textSearchView)
        m_textSearchView->setDelegate(weak);
    // The controller holds the recognizer, so a strong reference in the handler would form a cycle
    // and keep both alive.
    m_endTap = core::make<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->finishSearchingForText();
    });
    if (m_textView)
        m_textView->addGestureRecognizer(m_endTap);
    observeKeyboard();
}

HVQTextSearchController::~HVQTextSearchController()
{
    // The observer tokens go with the controller; the recognizer must go too.
    removeEndTextSearchGestureRecognizer();
}

void HVQTextSearchController::observeKeyboard()
{
    auto& center = core::NotificationCenter::defaultCenter();
    std::weak_ptr<HVQTextSearchController> weak = shared_from_this();
    // Binds a handler to a notification without owning the controller; the locked pointer keeps it
    // alive while the handler runs. The returned token must be stored to keep the observation.
    auto observe = [&](std::string_view name, void (HVQTextSearchController::*handler)(core::Notification const&)) {
        return center.addObserver(name, nullptr, [weak, handler](core::Notification const& n) {
            if (auto self = weak.lock())
                ((*self).*handler)(n);
        });
    };
    m_keyboardObservers.push_back(
        observe(ui::KeyboardWillShowNotification, &HVQTextSearchController::keyboardWillShow));
    m_keyboardObservers.push_back(observe(ui::KeyboardDidShowNotification, &HVQTextSearchController::keyboardDidShow));
    m_keyboardObservers.push_back(observe(ui::KeyboardDidHideNotification, &HVQTextSearchController::keyboardDidHide));
    // Held apart from the keyboard tokens because the first menu releases it alone.
    m_menuObserver
        = observe(ui::MenuControllerWillShowMenuNotification, &HVQTextSearchController::menuControllerWillShow);
}

void HVQTextSearchController::removeEndTextSearchGestureRecognizer()
{
    if (m_endTap && m_textView)
        m_textView->removeGestureRecognizer(m_endTap.get());
    // Clearing the pointer makes a repeated call do nothing, as when the destructor runs after
    // restoreStartState.
    m_endTap.reset();
}

// --- Searching

void HVQTextSearchController::searchForText(std::string const& text)
{
    if (!m_textView)
        return;
    // A straight apostrophe typed matches the curly one the text is set with.
    std::string phrase = text;
    replaceAllOccurrencesOfString(phrase, "'", "\u2019");
    core::SearchOptions options;
    options.caseInsensitive = true;
    // Runs for an empty search text too, so the find bar's count is brought up to date in either
    // case.
    setHighlightedRanges(rangesOfString(core::fromU16(m_textView->string()), phrase, options));

    if (!text.empty()) {
        if (m_textSearchView)
            m_textSearchView->becomeFirstResponder();
        tellKeyboardIsDisplayed(false);
        // Leaves room below the text for what covers it: a last reported keyboard height of 260
        // gives 260, and a height of 0 gives the bar's 64.
        double bottom = m_keyboardSize.height != 0 ? m_keyboardSize.height : findBarHeight;
        setContentAndScrollIndicatorInsets(*m_textView, { m_textView->contentInset().top, 0, bottom, 0 });
        scrollToSelectedTextSearchMatch();
    } else {
        // With nothing to search for, focus goes to the text field so that typing can go on.
        if (m_textSearchView)
            if (auto field = m_textSearchView->textSearchBar())
                field->becomeFirstResponder();
        tellKeyboardIsDisplayed(true);
    }
}

void HVQTextSearchController::setHighlightedRanges(std::vector<core::Range> ranges)
{
    m_highlightedRanges = std::move(ranges);
    // A selection in the text view takes precedence over the first match as the current range.
    auto selected = m_textView ? m_textView->selectedRange() : core::Range {};
    m_currentRange = selected.length > 0 ? selected : core::Range::notFound();
    // Without a selection the first match becomes current, at index 0. Otherwise the index is
    // looked up, and it is the not-found number when no match starts where the selection does, or
    // when there are no matches and no selection.
    if (!m_highlightedRanges.empty() && !m_currentRange.found()) {
        m_currentRange = m_highlightedRanges.front();
        m_currentIndex = 0;
    } else {
        m_currentIndex = indexOfRange(m_currentRange);
    }
    updateTextViewResults();
    // The same characters with other background colours: the text view's
    // storage edits only those attributes, so it redraws without laying the
    // text out again (and so do the original text put back and each move).
    if (!m_highlightedRanges.empty() && m_textView)
        m_textView->setAttributedText(highlightedAttributedStringFromAttributedString(
            m_originalAttributedString, m_highlightedRanges, m_currentIndex));
}

// Works on a copy and leaves the given string unchanged. An index that fits none of the ranges
// gives them all the colour for other matches.
text::AttributedString HVQTextSearchController::highlightedAttributedStringFromAttributedString(
    text::AttributedString const& string, std::vector<core::Range> const& ranges, unsigned currentHighlightedIndex)
{
    auto current = hvqcolor::currentHighlightedMatchBackgroundColor();
    auto other = hvqcolor::otherHighlightedMatchesBackgroundColor();
    std::vector<std::pair<core::Range, text::AttributeValue>> spans;
    spans.reserve(ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i)
        spans.emplace_back(ranges[i], i == currentHighlightedIndex ? current : other);
    auto highlighted = string;
    highlighted.addAttribute(text::attr::BackgroundColor, spans);
    return highlighted;
}

// Compares start locations only: with matches at { 10, 5 } and { 40, 5 }, a selection of { 40, 2 }
// gives index 1.
unsigned HVQTextSearchController::indexOfRange(core::Range range) const
{
    for (std::size_t i = 0; i < m_highlightedRanges.size(); ++i)
        if (m_highlightedRanges[i].location == range.location)
            return unsigned(i);
    return unsigned(core::NotFound);
}

void HVQTextSearchController::highlightAndScrollToMatchAtIndex(unsigned index)
{
    auto count = m_highlightedRanges.size();
    // Steps do not wrap round: with three matches and the last one current, a request for index 3
    // changes nothing. The stored index is checked as well, since it may be the not-found number.
    if (count == 0 || m_currentIndex >= count || index >= count)
        return;
    m_currentIndex = index;
    m_currentRange = m_highlightedRanges[index];
    updateTextViewResults();
    if (m_textView)
        m_textView->setAttributedText(highlightedAttributedStringFromAttributedString(
            m_originalAttributedString, m_highlightedRanges, m_currentIndex));
    scrollToSelectedTextSearchMatch();
}

void HVQTextSearchController::scrollToSelectedTextSearchMatch()
{
    // A search without matches or selection has no current range, and the view then stays where it
    // is.
    if (!m_textView || !m_currentRange.found())
        return;
    float duration = m_animationDuration == 0 ? defaultScrollDuration : m_animationDuration;
    scrollRangeToVisible(*m_textView, m_currentRange, true, true, duration, float(m_animationCurve));
}

void HVQTextSearchController::updateTextViewResults()
{
    // The index is passed counting from 0, and may be the not-found number when no match is
    // current.
    if (m_textSearchView)
        m_textSearchView->setNumberOfMatches(unsigned(m_highlightedRanges.size()), m_currentIndex);
}

void HVQTextSearchController::restoreStartState()
{
    if (m_textView) {
        m_textView->setAttributedText(m_originalAttributedString);
        // The top inset is kept, and the room made for the keyboard or find bar is taken away.
        setContentAndScrollIndicatorInsets(*m_textView, { m_textView->contentInset().top, 0, 0, 0 });
    }
    removeEndTextSearchGestureRecognizer();
    // Set after the text and the insets, since changing either can move the scroll position.
    if (m_textView)
        m_textView->setContentOffset(m_originalContentOffset);
    if (m_textSearchView)
        if (auto field = m_textSearchView->textSearchBar())
            field->resignFirstResponder();
}

void HVQTextSearchController::finishSearchingForText()
{
    // The tap takes the same route as the find bar's own finish message, so both restore the view
    // and tell the delegate.
    if (m_textSearchView)
        didFinishSearchingForTextInTextSearchView(*m_textSearchView);
}

// A height of 64 gives false, one of 260 gives true.
bool HVQTextSearchController::searchViewKeyboardIsDisplayed() const { return m_keyboardSize.height > findBarHeight; }

bool HVQTextSearchController::shouldShowSearchResults() const
{
    // Without a keyboard there is room for the results in any orientation. With one, only the two
    // landscape orientations show them; portrait, face-up and unknown do not.
    if (!searchViewKeyboardIsDisplayed())
        return true;
    auto orientation = ui::Device::current().orientation();
    return orientation == ui::DeviceOrientation::LandscapeLeft || orientation == ui::DeviceOrientation::LandscapeRight;
}

// --- Keyboard and menu

void HVQTextSearchController::setupFromKeyboardNotification(core::Notification const& notification)
{
    // The size is taken from each notification, but duration and curve are kept from the first one
    // with a duration other than zero. They later time the scrolling to a match.
    m_keyboardSize = keyboardEndSize(notification);
    if (m_animationDuration == 0) {
        m_animationDuration = float(notification.userInfo[ui::KeyboardAnimationDurationUserInfoKey].doubleValue());
        m_animationCurve = int(float(notification.userInfo[ui::KeyboardAnimationCurveUserInfoKey].doubleValue()));
    }
    updateSearchResultChrome(true);
}

void HVQTextSearchController::updateSearchResultChrome(bool animated)
{
    if (!m_textSearchView)
        return;
    m_textSearchView->setBottomRuleViewHidden(!searchViewKeyboardIsDisplayed());
    // This only hides the label; nothing here shows it again when there is room.
    if (!shouldShowSearchResults())
        m_textSearchView->setSearchResultsLabelHidden(true, animated);
}

void HVQTextSearchController::keyboardWillShow(core::Notification const& notification)
{
    setupFromKeyboardNotification(notification);
}

void HVQTextSearchController::keyboardDidShow(core::Notification const& notification)
{
    // Read again now that the keyboard is up. The inset is set before the scroll, so that the
    // match is brought into the area left above the keyboard.
    setupFromKeyboardNotification(notification);
    if (m_textView)
        setContentAndScrollIndicatorInsets(
            *m_textView, { m_textView->contentInset().top, 0, m_keyboardSize.height, 0 });
    scrollToSelectedTextSearchMatch();
}

void HVQTextSearchController::keyboardDidHide(core::Notification const&) { updateSearchResultChrome(false); }

void HVQTextSearchController::menuControllerWillShow(core::Notification const&)
{
    // Letting the token go makes this a single event, so the menu shown by the operation queued
    // below does not end the session again.
    m_menuObserver.reset();
    auto self = shared_from_this(); // the delegate may let the controller go
    if (!m_textView)
        return;
    // Read before the text is put back, which may lose the selection; it is set again afterwards.
    auto selection = m_textView->selectedRange();
    // Replaces the offset saved at the start, so restoring keeps the reader at the selection
    // instead of jumping back to where the search began.
    m_originalContentOffset = m_textView->contentOffset();
    restoreStartState();
    m_textView->setSelectedRange(selection);
    // The menu is on its way up now: it goes to the selection once this
    // showing is done, rather than being shown again from inside it.
    std::weak_ptr<ui::TextView> weakView = m_textView;
    core::OperationQueue::mainQueue()->addOperation([weakView, selection] {
        auto view = weakView.lock();
        if (!view)
            return;
        auto& menu = ui::MenuController::shared();
        menu.setTargetRect(view->firstRect({ { selection.location }, { selection.end() } }), view.get());
        if (menu.isMenuVisible())
            menu.update();
        else
            menu.setMenuVisible(true, true);
    });
    // Told last, when the view is already restored and the menu update is queued.
    if (auto d = delegate())
        d->didFinishSearchingForTextWithTextSearchController(*this);
}

// --- The find bar's messages

void HVQTextSearchController::textSearchViewDidRequestNewSearchWithText(HVQTextSearchView&, std::string const& text)
{
    // Clears the earlier highlights first. This matters when the new search finds nothing, because
    // setHighlightedRanges then leaves the view's text alone.
    if (m_textView)
        m_textView->setAttributedText(m_originalAttributedString);
    searchForText(text);
}

void HVQTextSearchController::didFinishEnteringNewSearchInTextSearchView(HVQTextSearchView&)
{
    if (auto d = delegate())
        d->didFinishSearchTextEntryWithTextSearchController(*this);
}

void HVQTextSearchController::didFinishSearchingForTextInTextSearchView(HVQTextSearchView&)
{
    // Keeps the controller alive to the end of the call, even if the delegate drops its own
    // reference.
    auto self = shared_from_this();
    restoreStartState();
    if (auto d = delegate())
        d->didFinishSearchingForTextWithTextSearchController(*this);
}

void HVQTextSearchController::didRequestPreviousMatchInTextSearchView(HVQTextSearchView&)
{
    // The index is unsigned, so subtracting from 0 would wrap. At the first match nothing is moved
    // or logged.
    if (m_currentIndex == 0)
        return;
    highlightAndScrollToMatchAtIndex(m_currentIndex - 1);
    logAction("Previous");
}

void HVQTextSearchController::didRequestNextMatchInTextSearchView(HVQTextSearchView&)
{
    // At the last match this request is ignored, yet the action is still logged.
    highlightAndScrollToMatchAtIndex(m_currentIndex + 1);
    logAction("Next");
}

void HVQTextSearchController::didRequestFirstMatchInTextSearchView(HVQTextSearchView&)
{
    highlightAndScrollToMatchAtIndex(0);
    logAction("First");
}

void HVQTextSearchController::didRequestFinalMatchInTextSearchView(HVQTextSearchView&)
{
    // With no matches, size() - 1 would wrap to a huge index.
    if (m_highlightedRanges.empty())
        return;
    highlightAndScrollToMatchAtIndex(unsigned(m_highlightedRanges.size() - 1));
    logAction("Last");
}

void HVQTextSearchController::didBeginEditingTextInTextSearchView(HVQTextSearchView&)
{
    tellKeyboardIsDisplayed(true);
    logAction("Edit Search Text");
}

void HVQTextSearchController::tellKeyboardIsDisplayed(bool displayed)
{
    // The message is optional, so the delegate is first asked whether it handles it.
    if (auto d = delegate(); d && d->respondsToKeyboardIsDisplayed())
        d->textSearchControllerKeyboardIsDisplayed(*this, displayed);
}

void HVQTextSearchController::logAction(std::string_view action) const
{
    // Actions are filed under the launch event given to the constructor, which ties them to the
    // place the search was opened from.
    HVQAnalytics::logEventWithAction(m_analyticsLaunchEvent, std::string(action));
}
