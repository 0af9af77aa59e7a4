/*
 * Shows a list of reasons for reporting a comment, lets the reader tick several, and sends them in
 * one request. Ticks are gathered in a bit mask that outlives the reused row cells, and the Submit
 * button is enabled only while the mask is non-zero and nothing is being sent. Submitting passes a
 * snapshot of the mask to the comments manager. A failure leaves the form open for another try,
 * while a success logs the event, closes the form and then runs the host's handler.
 */
#include "comments/HVQCommentFlagViewController.h"

#include "comments/HVQCommentImages.h"
#include "comments/HVQCommentUpdater.h"
#include "comments/HVQCommentsHooks.h"
#include "comments/HVQCommentsManager.h"

#include "accounts/HVQAuth.h"
#include "analytics/HVQAnalytics.h"
#include "foundation/ColorAdditions.h"
#include "foundation/HVQAlertView.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQBrandFonts.h"

#include "platform/core/Bundle.h"
#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace {

// The English text is itself the lookup key, so rewording a string in this file also changes the
// key its translations are found under.
std::string localized(std::string_view key) { return core::Bundle::main().localizedString(key, key); }

}

HVQCommentFlagCell::HVQCommentFlagCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
}

void HVQCommentFlagCell::didInit()
{
    ui::TableViewCell::didInit();
    textLabel()->setFont(brasselMediumFontOfSize(17));
    setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // A new cell starts unflagged, and setFlagged(false) returns early when nothing changes, so
    // the empty check mark has to be put in place here.
    setupAccessoryView();
}

void HVQCommentFlagCell::setupAccessoryView()
{
    setAccessoryView(core::make<ui::ImageView>(HVQCommentImageNamed(m_flagged ? "checkMarkOn" : "checkMarkOff")));
}

void HVQCommentFlagCell::setFlagged(bool flagged)
{
    // Skips building a new image view when a row is configured again with the state it already
    // shows.
    if (flagged == m_flagged)
        return;
    m_flagged = flagged;
    setupAccessoryView();
}

void HVQCommentFlagCell::setHighlighted(bool highlighted, bool animated)
{
    ui::TableViewCell::setHighlighted(highlighted, animated);
    // The selection style is None, so this text colour is the row's feedback while a finger is
    // down.
    textLabel()->setTextColor(highlighted ? hvqcolor::gray165Color() : gfx::Color::black());
}

HVQCommentFlagViewController::HVQCommentFlagViewController(std::optional<std::int64_t> commentID,
    std::string const& articleURLString, std::string commentSegmentTitle,
    std::function<void()> successCompletionHandler)
    : ui::TableViewController(ui::TableViewStyle::Plain)
    , m_commentID(commentID)
    , m_articleURL(core::URL::parse(articleURLString))
    , m_commentSegmentTitle(std::move(commentSegmentTitle))
    , m_successCompletionHandler(std::move(successCompletionHandler))
    , m_flagReasons(HVQCommentFlagRequest::flagReasonDescriptions())
{
    // A std::map iterates in ascending key order, so the rows follow the numeric value of the
    // reasons: 1, 2, 4, 8, 16. Row 2 therefore stands for the value 4.
    for (auto const& [reason, description] : m_flagReasons)
        m_orderedFlagReasonsKeys.push_back(reason);
}

void HVQCommentFlagViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    tableView().registerCellClass<HVQCommentFlagCell>(HVQCommentFlagCell::reuseIdentifier());
    setTitle(localized("Report Inappropriate Comment"));
    // The bar items are owned by this controller, and their handlers hold it weakly. A strong
    // capture would form a cycle that keeps the form in memory after it closes.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    m_submit
        = core::make<ui::BarButtonItem>(localized("Submit"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = std::dynamic_pointer_cast<HVQCommentFlagViewController>(weak.lock()))
                  self->submitButtonPressed();
          });
    m_submit->setAccessibilityLabel(localized("Submit"));
    // Nothing is ticked yet, and didSelectRowAtIndexPath enables the button with the first tick.
    m_submit->setEnabled(false);
    m_cancel
        = core::make<ui::BarButtonItem>(localized("Cancel"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
              if (auto self = std::dynamic_pointer_cast<HVQCommentFlagViewController>(weak.lock()))
                  self->cancelButtonPressed();
          });
    m_cancel->setAccessibilityLabel(localized("Cancel"));
    navigationItem().setRightBarButtonItem(m_submit);
    navigationItem().setLeftBarButtonItem(m_cancel);
    // An empty footer keeps a plain table from drawing separator lines for blank rows below the
    // last reason.
    tableView().setTableFooterView(core::make<ui::View>());
}

void HVQCommentFlagViewController::viewWillLayoutSubviews()
{
    ui::TableViewController::viewWillLayoutSubviews();
    // The reasons start below the navigation bar.
    double const top = topLayoutGuideLength();
    auto inset = tableView().contentInset();
    // Layout runs many times, so the inset and offset are touched only when the guide has changed.
    // Resetting them on every pass would throw the reader's scroll position back to the top.
    if (inset.top != top) {
        inset.top = top;
        tableView().setContentInset(inset);
        // With a top of 64, an offset of -64 puts the first row right under the bar. The inset
        // alone wouldn't move content that is already placed.
        tableView().setContentOffset({ 0, -top });
    }
}

long HVQCommentFlagViewController::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(m_orderedFlagReasonsKeys.size());
}

std::shared_ptr<ui::TableViewCell> HVQCommentFlagViewController::cellForRowAtIndexPath(
    ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQCommentFlagCell>(
        table.dequeueReusableCell(HVQCommentFlagCell::reuseIdentifier(), indexPath));
    auto const reason = m_orderedFlagReasonsKeys.at(static_cast<std::size_t>(indexPath.row()));
    // The key was taken from this same map, so operator[] finds an entry here and doesn't insert
    // an empty one.
    cell->textLabel()->setText(localized(m_flagReasons[reason]));
    // The tag carries the reason's bit, and didSelectRowAtIndexPath reads it back from there.
    cell->setTag(static_cast<long>(reason));
    // Set for both states, because a reused cell may still show the check mark of the row it
    // served before.
    cell->setFlagged((m_reasonsFlagged & reason) != 0);
    return cell;
}

void HVQCommentFlagViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<HVQCommentFlagCell>(table.cellForRowAtIndexPath(indexPath));
    // The table has a cell only for rows on screen, so the lookup can come back null.
    if (!cell)
        return;
    cell->setFlagged(!cell->isFlagged());
    // Ticking 1 and then 4 gives a mask of 5, and ticking 4 again gives 5 & ~4 = 1. When the last
    // tick goes, the mask is 0 and Submit is disabled.
    auto const reason = static_cast<std::uint32_t>(cell->tag());
    if (cell->isFlagged())
        m_reasonsFlagged |= reason;
    else
        m_reasonsFlagged &= ~reason;
    // Rows can still be tapped while a request is out, so m_submitting is checked here to keep a
    // new tick from enabling the button again.
    setSubmitEnabled(commentIsFlagged() && !m_submitting);
}

void HVQCommentFlagViewController::setSubmitEnabled(bool enabled)
{
    if (enabled == m_submit->isEnabled())
        return;
    m_submit->setEnabled(enabled);
    // The bar draws its items when they are set, so the changed one is set again.
    navigationItem().setRightBarButtonItem(m_submit);
}

void HVQCommentFlagViewController::cancelButtonPressed() { dismissViewController(true); }

void HVQCommentFlagViewController::submitButtonPressed()
{
    if (HVQNetworkReachability::isOffline()) {
        HVQAlertView::offlineInternetRequiredAlertView()->show();
        return;
    }
    if (!commentIsFlagged() || m_submitting || !m_articleURL)
        return;
    // The mask is passed by value, so ticks changed while waiting for the answer don't alter what
    // was sent.
    HVQCommentFlagRequest request(HVQAuth::currentUser(), m_commentID, *m_articleURL, m_reasonsFlagged);
    // Set before the request goes out, so a second press stops at the check above.
    m_submitting = true;
    setSubmitEnabled(false);
    // The form stays alive until its answer is in.
    auto self = std::static_pointer_cast<HVQCommentFlagViewController>(shared_from_this());
    HVQCommentsManager::sharedManager().flagComment(request, [self](HVQCommentFlagResponse const& response) {
        self->m_submitting = false;
        // Asks the mask again instead of simply enabling, since the reader may have removed every
        // tick in the meantime. After a failure this is what makes a second try possible.
        self->setSubmitEnabled(self->commentIsFlagged());
        if (response.error) {
            // The error's user info is the server's "results" dictionary, whose "error" entry
            // holds the refusal text when there is one.
            auto const* text = response.error->userInfo()["error"].asString();
            // Either sign is enough: the dedicated error code, or the known phrase in the text of
            // an error with another code.
            bool const already = response.error->code() == HVQCommentUpdateErrorAlreadyFlagged
                || (text && text->find(HVQCommentAlreadyFlaggedPhrase) != std::string::npos);
            if (already) {
                HVQAlertView::alertWithOKButtonAndTitle(localized("Unable to Flag Comment"),
                    localized("You have already flagged this comment, and it is currently being reviewed by our "
                              "moderators."))
                    ->show();
            } else {
                HVQAlertView::alertWithOKButtonAndTitle(localized("Error Has Occured"),
                    core::replacingOccurrences(localized("An error has occurred. Please try again. If you continue to "
                                                         "see this message, please email %@ for help."),
                        "%@", HVQCommentsHooks::current().supportEmailAddress()))
                    ->show();
            }
            return;
        }
        // Reached only after the flag was accepted, so failed tries aren't logged. The early
        // return in submitButtonPressed guarantees that the article URL is set.
        HVQAnalytics::logCommentEvent("Flag", self->m_articleURL->absoluteString(),
            self->m_commentID ? std::optional(std::to_string(*self->m_commentID)) : std::nullopt,
            self->m_commentSegmentTitle);
        HVQAlertView::displayCompletedWithMessage(localized("Thank you for flagging, we'll review this comment."),
            HVQCommentImageNamed("HVQCommentSubmittedCheckmark"));
        // Copied out so the dismissal's callback holds only the handler and not the whole
        // controller. The handler may be empty, hence the check before the call.
        auto done = self->m_successCompletionHandler;
        self->dismissViewController(true, [done] {
            if (done)
                done();
        });
    });
}
