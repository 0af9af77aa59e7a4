/*
 * Drives the comment screens inside a test window: the list in its popover, the write and flag
 * forms, and the log-in sheet. The fixture puts a plain root controller in the window and replaces
 * the log-in hook, and the tests then call the controllers' handlers or send real touches and
 * keys. Requests go to the test service, whose next answer can be replaced to bring about a
 * failure. Work finishes on the run loop, so a step that loads or presents something is followed
 * by a wait before its result is read. The article's figures are fetched before a list is opened.
 */
#include "CommentsTestSupport.h"

#include "accounts/HVQAuthViewController.h"
#include "accounts/HVQNativeAuthTextField.h"
#include "accounts/HVQNativeAuthViewController.h"
#include "accounts/HVQRegistrationManager.h"
#include "accounts/HVQSocialAuthViewController.h"
#include "foundation/HVQAlertView.h"

#include "comments/HVQActivityIndicatorCell.h"
#include "comments/HVQCommentFlagViewController.h"
#include "comments/HVQCommentWriteViewController.h"
#include "comments/HVQCommentsBarButtonItem.h"
#include "comments/HVQCommentsClosedMessageView.h"
#include "comments/HVQCommentsHooks.h"
#include "comments/HVQCommentsViewController.h"
#include "comments/HVQiPadCommentsContainerViewController.h"
#include "config/HVQDefaults.h"
#include "foundation/HVQEmptyView.h"
#include "model/HVQArticle.h"

#include "platform/core/Make.h"
#include "platform/core/Strings.h"
#include "platform/sdk/ProgressHUD.h"
#include "platform/ui/AlertPanelView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

using namespace commentstest;

namespace {

// Each test gets a fresh window root and freshly installed hooks; what is process-wide is undone
// in the destructor.
class CommentScreensTest : public CommentsServiceTest {
protected:
    CommentScreensTest()
    {
        // The scale is a stored reader setting, so it is fixed at 1 to keep font sizes from
        // depending on an earlier value.
        HVQDefaults::setUserFontSizeScale(1);
        HVQCommentsHooks::install([this](HVQCommentsHooks& hooks) {
            hooks.presentLoginWithDismissCompletion = [this](std::function<void(int)> done) {
                ++logInsShown;
                logIn();
                done(1);
            };
        });
        root = core::make<ui::ViewController>();
        harness.window().setRootViewController(root);
        harness.runUntilIdle();
    }
    ~CommentScreensTest() override
    {
        // The installed hook holds a pointer to this fixture, so it has to go before the fixture
        // does. Alerts are also shared and would otherwise show up in the next test's titles.
        HVQCommentsHooks::resetForTesting();
        ui::AlertPresentable::resetForTesting();
    }

    std::shared_ptr<HVQArticle> article(std::string const& url)
    {
        auto made = std::make_shared<HVQArticle>();
        made->setUrl(url);
        // Set for closed articles too. The closed-article test still expects writing to be
        // refused, so the refusal has to come from the service's figures and not from this flag.
        made->setCommentsEnabled(true);
        made->setHeadline("A <i>headline</i>");
        made->setTaxonomySectionName("world");
        return made;
    }

    // The article's figures, as the launch's refresh brings them.
    void fetchFigures(std::string const& url)
    {
        manager().fetchCommentsData();
        // An ASSERT here leaves this helper, not the calling test; the failure is recorded and the
        // caller carries on.
        ASSERT_TRUE(harness.runUntil([&] { return manager().commentMetadataForArticle(url) != nullptr; }, 30));
    }

    std::shared_ptr<HVQiPadCommentsContainerViewController> showComments(
        std::string const& url, bool writeAtOnce = false)
    {
        auto container = core::make<HVQiPadCommentsContainerViewController>(article(url), writeAtOnce);
        // The popover is held by the fixture, so it outlives this call and tests can measure or
        // dismiss it. A second call replaces the held one.
        popover = std::make_shared<ui::PopoverController>(container);
        // The width of 402 is the base for the frames checked in the paging test.
        popover->setPopoverContentSize({ 402, 700 }, false);
        popover->presentPopoverFromRect({ 900, 20, 40, 30 }, *root->view(), ui::PopoverArrowDirectionUp, false);
        harness.runUntilIdle();
        return container;
    }

    bool waitForPage(HVQCommentsViewController& list)
    {
        // True means just that no load is running, so a failed page passes as well. Callers check
        // the list's contents or currentPageFailed for the outcome.
        return harness.runUntil([&] { return !list.isLoadingComments(); }, 30);
    }

    // Finds the form on top of a presented navigation controller, or null when there is none or it
    // is of another type.
    template<typename T> std::shared_ptr<T> presentedForm(ui::ViewController& from)
    {
        // The presenter may be the list itself or something that contains it, so the search climbs
        // the parents. The first presented navigation controller decides: if its top is not a T
        // the answer is null and nothing further up is tried.
        for (ui::ViewController* c = &from; c; c = c->parentViewController()) {
            if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(c->presentedViewController()))
                return std::dynamic_pointer_cast<T>(navigation->topViewController());
        }
        // The parent chain of a controller inside the popover need not reach the root, so the root
        // is asked separately.
        if (auto navigation = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController()))
            return std::dynamic_pointer_cast<T>(navigation->topViewController());
        return nullptr;
    }

    static std::vector<std::string> alertTitles()
    {
        std::vector<std::string> titles;
        for (auto const& alert : ui::AlertPresentable::visibleAlerts())
            titles.push_back(alert->alertTitle());
        return titles;
    }

    void dismissAlerts()
    {
        // Button 0 is tapped on each visible alert, and the run loop then gets the time to take
        // them down.
        for (auto const& alert : ui::AlertPresentable::visibleAlerts())
            alert->tapAlertButton(0);
        harness.runUntilIdle();
    }

    // Each comment has a section of its own with the cell in row 0, so section 1 shows
    // comments[1].
    std::shared_ptr<HVQCommentCell> cellAt(HVQCommentsViewController& list, long section)
    {
        auto& table = list.tableView();
        // A table hands out cells for rows on screen, so the row is scrolled into view and laid
        // out before it is asked for. The spinner row is another cell type and gives null here.
        table.scrollToRowAtIndexPath(ui::IndexPath::forRow(0, section), ui::TableViewScrollPosition::Top, false);
        table.layoutIfNeeded();
        return std::dynamic_pointer_cast<HVQCommentCell>(
            table.cellForRowAtIndexPath(ui::IndexPath::forRow(0, section)));
    }

    // Counts the log-ins that the screens ask for; a test that calls logIn() itself does not raise
    // it.
    int logInsShown = 0;
    std::shared_ptr<ui::ViewController> root;
    std::shared_ptr<ui::PopoverController> popover;
};

}

TEST_F(CommentScreensTest, TheTabletListPagesByFilterUnderItsFilterBar)
{
    auto url = service->openArticleURL(30);
    ASSERT_TRUE(url);
    fetchFigures(*url);
    // The count on the article bars' button is the service's.
    HVQCommentsBarButtonItem button(manager().commentCountForURL(*url), {});
    // The button takes its number from the manager, which has it from the fetched figures; without
    // that fetch there would be nothing to compare with the service.
    EXPECT_EQ(button.numberOfComments(), service->commentCount(*url));

    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitForPage(*list));
    // A reference on purpose: the pages loaded further down show up in it without asking the list
    // again.
    auto const& all = list->commentCategory(0);
    // The first page holds 25 comments and the total is larger, so the spinner row must still be
    // there.
    ASSERT_EQ(all.comments.size(), 25u);
    EXPECT_GT(all.totalNumberOfComments, 25);
    EXPECT_TRUE(list->shouldShowActivityCell());
    // The filter bar: the write button 40 points before the right edge, no table header.
    ASSERT_TRUE(list->writeCommentButton());
    // The button spans 362 to 392. The filter control ends at 402 - 58 = 344, which leaves the
    // same 18 points between the two as before the control.
    EXPECT_EQ(list->writeCommentButton()->frame(), gfx::Rect(402 - 40, 15, 30, 30));
    EXPECT_EQ(list->commentsFilterControl()->frame().minX(), 18);
    EXPECT_EQ(list->commentsFilterControl()->frame().maxX(), 402 - 58);
    EXPECT_FALSE(list->tableView().tableHeaderView());
    EXPECT_FALSE(list->commentsClosedMessageView());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("comments-popover").ok());

    // Scrolling to the spinner row asks for the next pages until the total is in.
    for (int page = 0; page < 5 && list->shouldShowActivityCell(); ++page) {
        // The loop is capped at five rounds so that a list that never completes fails the check
        // after it instead of hanging the test.
        auto& table = list->tableView();
        // The spinner is in the last section, whose number grows with each page, so it is worked
        // out anew every round. Scrolling there and laying out puts the row on screen, and that
        // starts the next load.
        table.scrollToRowAtIndexPath(
            ui::IndexPath::forRow(0, table.numberOfSections() - 1), ui::TableViewScrollPosition::Bottom, false);
        table.layoutIfNeeded();
        harness.runUntil([&] { return !list->isLoadingComments(); }, 30);
    }
    EXPECT_FALSE(list->shouldShowActivityCell());
    EXPECT_EQ(all.comments.size(), static_cast<std::size_t>(all.totalNumberOfComments));

    // Another filter loads its own list; back to All shows the held one without asking.
    list->commentsFilterControl()->setSelectedSegmentIndex(1);
    // The handler is called directly, standing in for the reader's tap on the segment.
    list->segmentedControlValueChanged();
    auto const& picks = list->commentCategory(1);
    // Waits for the total to leave -1 rather than for comments to appear, because a filter may
    // rightly have none.
    ASSERT_TRUE(harness.runUntil([&] { return picks.totalNumberOfComments >= 0; }, 30));
    EXPECT_GE(picks.totalNumberOfComments, 0);
    for (auto const& comment : picks.comments)
        EXPECT_TRUE(comment->editorsSelection);
    auto const held = all.comments.size();
    list->commentsFilterControl()->setSelectedSegmentIndex(0);
    list->segmentedControlValueChanged();
    // Laying out would show a spinner row, and so start a load, if the list still wanted a page.
    // That makes the check for no loading below meaningful.
    list->tableView().layoutIfNeeded();
    EXPECT_FALSE(list->isLoadingComments());
    EXPECT_EQ(list->commentCategory(0).comments.size(), held);
}

TEST_F(CommentScreensTest, AClosedArticleShowsTheBannerAndTakesNoComments)
{
    auto url = service->closedArticleURL();
    ASSERT_TRUE(url);
    fetchFigures(*url);
    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    // Writing being refused shows in three places: no write button, a banner over the list, and
    // cells without a reply button.
    EXPECT_FALSE(list->isCommentWriteAllowed());
    EXPECT_FALSE(list->writeCommentButton());
    ASSERT_TRUE(list->commentsClosedMessageView());
    double const banner = list->commentsClosedMessageView()->frame().height();
    // The filter bar moves down by the height of the banner and keeps its 18 points of space
    // beneath it.
    EXPECT_EQ(list->commentsFilterControl()->frame().minY(), banner + 18);
    auto cell = cellAt(*list, 0);
    ASSERT_TRUE(cell);
    EXPECT_FALSE(cell->replyAllowed);
    EXPECT_TRUE(cell->replyButton()->isHidden());
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("comments-closed").ok());
}

TEST_F(CommentScreensTest, PagingStopsOnAnEmptyPageAndAFailedPageAsksForATap)
{
    auto url = service->openArticleURL(1);
    // The figures come first, since a canned answer is used up by the next request and would
    // otherwise go to them instead of the page.
    fetchFigures(*url);
    // A page with nothing in it although the total says more.
    service->setCannedAnswer({ 200, R"({"status":"OK","results":{"comments":[],"totalParentCommentsFound":50}})" });
    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    EXPECT_FALSE(list->shouldShowActivityCell());
    // The service claimed 50 but sent nothing, so the list settles on a total of 0. Keeping 50
    // would leave the spinner row up and have it ask again and again.
    EXPECT_EQ(list->commentCategory(0).totalNumberOfComments, 0);

    // A failed page: the row says so, nothing is asked again until it is tapped.
    service->setCannedAnswer({ 500, R"({"status":"ERROR"})" });
    // A filter that has not been opened yet, so switching to it has to send a request, and that
    // request meets the canned 500.
    list->commentsFilterControl()->setSelectedSegmentIndex(2);
    list->segmentedControlValueChanged();
    ASSERT_TRUE(harness.runUntil([&] { return list->currentPageFailed(); }, 30));
    EXPECT_TRUE(list->shouldShowActivityCell());
    list->tableView().layoutIfNeeded();
    // The list is empty, so the row that reports the failure is the very first one.
    auto row = std::dynamic_pointer_cast<HVQActivityIndicatorCell>(
        list->tableView().cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->failureLabel()->isHidden());
    EXPECT_FALSE(list->isLoadingComments());
    // The tap sends a new request. The canned failure is spent by now, so the service gives its
    // real answer and the failed state clears.
    list->didSelectRowAtIndexPath(list->tableView(), ui::IndexPath::forRow(0, 0));
    ASSERT_TRUE(waitForPage(*list));
    EXPECT_FALSE(list->currentPageFailed());
    EXPECT_GE(list->commentCategory(2).totalNumberOfComments, 0);
}

TEST_F(CommentScreensTest, WritingLogsInFirstKeepsDraftsAndPostsOnce)
{
    auto url = service->openArticleURL(1);
    fetchFigures(*url);
    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    // No user is logged in yet, so the tap asks for a log-in first and opens the form from its
    // callback.
    list->commentButtonTapped();
    harness.runUntilIdle();
    EXPECT_EQ(logInsShown, 1);
    auto form = presentedForm<HVQCommentWriteViewController>(*list);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->title(), "New Comment");
    EXPECT_EQ(form->letterCountLabel()->text(), "0/1500");
    EXPECT_FALSE(form->submitBarButtonItem()->isEnabled());

    // A leading blank is refused, a line break in a name anywhere.
    auto name = form->fullNameTextField();
    name->becomeFirstResponder();
    // The first two inserts are refused as a whole: the blank because the field is empty, the
    // second because of its line break. If any part had got through, the name would not be exactly
    // "Ada Reader".
    name->insertText(u" ");
    name->insertText(u"Ada\nLovelace");
    name->insertText(u"Ada Reader");
    EXPECT_EQ(name->text(), "Ada Reader");
    form->locationTextField()->becomeFirstResponder();
    form->locationTextField()->insertText(u"Leeds");
    auto comment = form->commentTextView();
    comment->becomeFirstResponder();
    comment->insertText(u"A first draft <b>with markup</b> & more.");
    EXPECT_TRUE(form->submitBarButtonItem()->isEnabled());
    // Markup counts as typed: the text is 40 characters long including the tags.
    EXPECT_EQ(form->letterCountLabel()->text(), "40/1500");
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("write-form").ok());

    // Cancel keeps the draft; the form opens with it again.
    form->cancelButtonPressed();
    harness.runUntilIdle();
    list->commentButtonTapped();
    harness.runUntilIdle();
    // The form is looked up anew, as the old pointer still refers to the cancelled one.
    form = presentedForm<HVQCommentWriteViewController>(*list);
    ASSERT_TRUE(form);
    EXPECT_EQ(core::fromU16(form->commentTextView()->string()), "A first draft <b>with markup</b> & more.");
    EXPECT_EQ(form->fullNameTextField()->text(), "Ada Reader");

    // A refused post leaves the form and its text; the reader may try again.
    service->setCannedAnswer({ 200, R"({"status":"ERROR","results":{"error":"Try later."}})" });
    form->submitButtonPressed();
    // Submitting is marked before the call returns, with no turn of the run loop in between; that
    // is what makes the double tap below harmless.
    EXPECT_TRUE(form->isSubmitting());
    EXPECT_FALSE(form->submitBarButtonItem()->isEnabled()) << "no second post while one is out";
    // Waits for both conditions, since the alert's appearance and the end of the submission need
    // not fall in the same turn.
    ASSERT_TRUE(harness.runUntil([&] { return !form->isSubmitting() && !alertTitles().empty(); }, 30));
    EXPECT_EQ(alertTitles(), std::vector<std::string> { "Could Not Submit Comment" });
    dismissAlerts();
    EXPECT_TRUE(form->submitBarButtonItem()->isEnabled());
    // Comparing pointers shows that the same form stayed up, not a new one with the text restored.
    EXPECT_EQ(presentedForm<HVQCommentWriteViewController>(*list), form);

    // Read from the service itself, so the difference afterwards is what was really posted.
    int const before = service->commentCount(*url);
    form->submitButtonPressed();
    // The second tap falls while the first post is out and must be ignored; two posts would give
    // before + 2.
    form->submitButtonPressed();
    ASSERT_TRUE(harness.runUntil([&] { return !form->isSubmitting(); }, 30));
    harness.runUntilIdle();
    EXPECT_EQ(service->commentCount(*url), before + 1) << "posted once";
    EXPECT_TRUE(harness.runUntil([&] { return manager().commentCountForURL(*url) == before + 1; }, 30))
        << "the count is read again";
    EXPECT_FALSE(presentedForm<HVQCommentWriteViewController>(*list));
    // A successful post removes the draft, where cancelling kept it.
    EXPECT_FALSE(manager().commentDraftForArticleURLString(*url, std::nullopt));

    // A reply to a reply goes to the top-level comment, with the remembered name.
    auto first = list->commentCategory(0).comments.front();
    list->writeNewCommentInReplyToComment(first->ID);
    harness.runUntilIdle();
    auto reply = presentedForm<HVQCommentWriteViewController>(*list);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->title(), "New Reply");
    // Name and location come from the comment just posted, so the reader does not type them again
    // for the reply.
    EXPECT_EQ(reply->fullNameTextField()->text(), "Ada Reader");
    EXPECT_EQ(reply->locationTextField()->text(), "Leeds");
    EXPECT_EQ(reply->commentWriteRequest().type, "userReply");
    EXPECT_EQ(reply->commentWriteRequest().parentID, first->ID);
    EXPECT_EQ(logInsShown, 1) << "logged in once";
}

TEST_F(CommentScreensTest, FlagsAndRecommendationsChangeAtOnceAndUndoOnFailure)
{
    auto url = service->openArticleURL(3);
    fetchFigures(*url);
    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    auto cell = cellAt(*list, 1);
    ASSERT_TRUE(cell);
    // The list shares this comment object, so changes made by flagging and recommending can be
    // read here without fetching it again.
    auto comment = list->commentCategory(0).comments[1];

    // Flag: log in, tick reasons, submit; the row shows FLAGGED after.
    list->flagComment(*cell);
    harness.runUntilIdle();
    auto flag = presentedForm<HVQCommentFlagViewController>(*list);
    ASSERT_TRUE(flag);
    EXPECT_FALSE(flag->submitBarButtonItem()->isEnabled());
    auto& reasons = flag->tableView();
    reasons.layoutIfNeeded();
    for (long row : { 3, 0 })
        flag->didSelectRowAtIndexPath(reasons, ui::IndexPath::forRow(row, 0));
    // Row n stands for bit n: rows 3 and 0 give 8 + 1 = 9, and tapping row 3 again takes the 8
    // away and leaves 1. The order of the taps does not matter.
    EXPECT_EQ(flag->reasonsFlagged(), 9u);
    flag->didSelectRowAtIndexPath(reasons, ui::IndexPath::forRow(3, 0));
    EXPECT_EQ(flag->reasonsFlagged(), 1u);
    EXPECT_TRUE(flag->submitBarButtonItem()->isEnabled());
    // Ticked once more, so that two reasons, mask 9, are what gets submitted.
    flag->didSelectRowAtIndexPath(reasons, ui::IndexPath::forRow(3, 0));
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("flag-form").ok());
    flag->submitButtonPressed();
    ASSERT_TRUE(harness.runUntil([&] { return comment->flaggedByUser; }, 30));
    EXPECT_FALSE(presentedForm<HVQCommentFlagViewController>(*list));
    // The cell is fetched again, because the table may show the row with another cell after the
    // change.
    cell = cellAt(*list, 1);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->flagButton()->titleForState(0), "FLAGGED");
    EXPECT_FALSE(cell->flagButton()->isEnabled());

    // The service remembers: a second flag says so.
    list->flagComment(*cell);
    harness.runUntilIdle();
    flag = presentedForm<HVQCommentFlagViewController>(*list);
    ASSERT_TRUE(flag);
    flag->tableView().layoutIfNeeded();
    flag->didSelectRowAtIndexPath(flag->tableView(), ui::IndexPath::forRow(1, 0));
    flag->submitButtonPressed();
    ASSERT_TRUE(harness.runUntil([&] { return !flag->isSubmitting() && !alertTitles().empty(); }, 30));
    EXPECT_EQ(alertTitles(), std::vector<std::string> { "Unable to Flag Comment" });
    dismissAlerts();
    EXPECT_TRUE(alertTitles().empty());
    // A refused flag leaves its form open, so it is closed here before going on with the list.
    flag->cancelButtonPressed();
    harness.runUntilIdle();

    // Recommend: the row changes at once and the service agrees.
    int const count = comment->recommendations;
    list->recommendComment(*cell);
    // Checked with no wait in between: both the comment and its cell change before the service has
    // answered.
    EXPECT_TRUE(comment->recommendedByUser);
    EXPECT_EQ(cell->recommendationCount, count + 1);
    // A condition that is never true makes this a plain pause. The request must reach the service
    // before the count is read there, and before the canned failure below, which it would
    // otherwise use up.
    harness.runUntil([] { return false; }, 2);
    EXPECT_EQ(allComments(*url, 0, HVQAuth::currentUser()).comments[1]->recommendations, count + 1);

    // A failed take-back undoes the change, also when the row shows another comment by then.
    service->setCannedAnswer({ 500, R"({"status":"ERROR"})" });
    // The comment is already recommended, so the same call now takes the recommendation back.
    list->recommendComment(*cell);
    EXPECT_FALSE(comment->recommendedByUser);
    // Makes the cell look as if it had been reused for another comment. The undo then has to find
    // its comment without going by what the cell shows.
    cell->commentID = -1;
    ASSERT_TRUE(harness.runUntil([&] { return !alertTitles().empty(); }, 30));
    EXPECT_EQ(alertTitles(), std::vector<std::string> { "Comment Recommendation" });
    EXPECT_TRUE(comment->recommendedByUser);
    EXPECT_EQ(comment->recommendations, count + 1);
}

TEST_F(CommentScreensTest, AnArticleWithoutCommentsOpensTheWriteFormOnceForALoggedInReader)
{
    auto url = service->openArticleWithoutComments();
    ASSERT_TRUE(url);
    fetchFigures(*url);
    // Not logged in: no form and no log-in asked for here.
    auto container = showComments(*url, true);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    EXPECT_FALSE(presentedForm<HVQCommentWriteViewController>(*list));
    // The wish to open the form stays pending while nobody is logged in, and no log-in is asked
    // for on its account.
    EXPECT_TRUE(list->shouldShowWriteCommentFormOnLoad());
    EXPECT_EQ(logInsShown, 0);
    EXPECT_EQ(list->commentCategory(0).totalNumberOfComments, 0);
    EXPECT_FALSE(list->emptyView()->isHidden());
    EXPECT_EQ(list->emptyView()->titleLabel()->text(), "No Comments");
    // The first popover is taken down before the second is shown from the same root view.
    popover->dismissPopover(false);
    harness.runUntilIdle();

    // Logs in directly, so this time the list finds a user as it opens and can show the form by
    // itself.
    logIn();
    container = showComments(*url, true);
    list = container->commentsViewController();
    ASSERT_TRUE(harness.runUntil([&] { return presentedForm<HVQCommentWriteViewController>(*list) != nullptr; }, 30));
    // Once the form has been shown the wish is used up, so closing the form will not bring it back
    // on the next load.
    EXPECT_FALSE(list->shouldShowWriteCommentFormOnLoad());
}

// The app's own log-in from the comments popover: its sheet comes above the
// popover, so the reader's taps reach it; once the reader has signed up the
// composer follows; a tap on "Share your thoughts" puts the caret in the
// comment, Tab and Shift+Tab go round the fields, and the "submitted"
// notice shows above the popover.
TEST_F(CommentScreensTest, TheLogInSheetComesAboveThePopoverAndTheComposerFollowsTheSignUp)
{
    // Replaces the fixture's instant log-in with the app's own sheet; the status is narrowed from
    // long to the int that the hook takes.
    HVQCommentsHooks::install([](HVQCommentsHooks& hooks) {
        hooks.presentLoginWithDismissCompletion = [](std::function<void(int)> done) {
            HVQRegistrationManager::sharedManager()->presentLoginWithDismissCompletion(
                [done](long status) { done(static_cast<int>(status)); });
        };
    });
    auto url = service->openArticleURL(1);
    fetchFigures(*url);
    auto container = showComments(*url);
    auto list = container->commentsViewController();
    ASSERT_TRUE(waitForPage(*list));
    ASSERT_TRUE(list->writeCommentButton());
    // A real touch at a point of the window, unlike the direct handler calls elsewhere. It reaches
    // whatever lies on top there, which is what this test is about.
    auto tap = [&](gfx::Point point) { return harness.touches().tap(point) && harness.finishTouches(); };
    ASSERT_TRUE(tap(ui::testing::Harness::centerOf(*list->writeCommentButton())));

    std::shared_ptr<HVQAuthViewController> pager;
    ASSERT_TRUE(harness.runUntil([&] {
        auto sheet = std::dynamic_pointer_cast<ui::NavigationController>(root->presentedViewController());
        pager = sheet ? std::dynamic_pointer_cast<HVQAuthViewController>(sheet->topViewController()) : nullptr;
        // Being presented is not enough: while the sheet is still moving in, its frame would not
        // be the final one measured below.
        return pager && pager->appearanceState() == ui::ViewController::AppearanceState::Appeared;
    }));
    auto const sheetView = root->presentedViewController()->view();
    // A point of the sheet over the popover.
    auto const sheetFrame = ui::testing::Harness::frameInWindow(*sheetView);
    auto const popoverFrame = popover->popoverFrame();
    // The overlap of two rectangles runs from the larger of the starts to the smaller of the ends.
    // A sheet from 200 to 800 and a popover from 500 to 900 share 500 to 800, with the middle at
    // 650.
    double const left = std::max(sheetFrame.minX(), popoverFrame.minX());
    double const right = std::min(sheetFrame.maxX(), popoverFrame.maxX());
    double const top = std::max(sheetFrame.minY(), popoverFrame.minY());
    double const bottom = std::min(sheetFrame.maxY(), popoverFrame.maxY());
    ASSERT_TRUE(left < right && top < bottom) << "the sheet lies over the popover";
    gfx::Point const middle { (left + right) / 2, (top + bottom) / 2 };
    auto* hit = harness.window().hitTest(middle, nullptr);
    ASSERT_TRUE(hit);
    // The view that gets the touch must belong to the sheet. If the popover lay above, the hit
    // would be one of its views instead.
    EXPECT_TRUE(hit->isDescendantOfView(sheetView.get()))
        << "a tap on the sheet is the popover's: " << hit->className();
    ASSERT_TRUE(harness.writePNG("log-in-over-comments").ok());

    // Signing up, as the reader does in the sheet.
    pager->socialAuthViewController()->switchToNativeAuthContext();
    auto native = pager->nativeAuthViewController();
    ASSERT_TRUE(harness.runUntil([&] { return pager->viewControllers().front() == native; }));
    // The mode decides what submitting does, so it is set to creating an account before the action
    // is sent.
    native->setMode(HVQAuthModeCreateAccount);
    native->usernameTextField()->setText("new.commenter@example.com");
    native->passwordTextField()->setText("a long pass-word 9");
    native->submitActionButtonIfPossible();
    std::shared_ptr<HVQCommentWriteViewController> form;
    ASSERT_TRUE(harness.runUntil(
        [&] {
            form = presentedForm<HVQCommentWriteViewController>(*list);
            // The composer has to wait for the sheet to go, so the condition asks for it to have
            // fully appeared and not merely to exist.
            return form && form->appearanceState() == ui::ViewController::AppearanceState::Appeared;
        },
        30))
        << "the composer never opened after the sign-up";
    EXPECT_TRUE(HVQAuth::isCurrentUserLoggedIn());
    EXPECT_TRUE(popover->isPopoverVisible()) << "the comments stay";
    harness.runUntilIdle();
    ASSERT_TRUE(harness.writePNG("composer-after-log-in").ok());

    // A tap on the placeholder focuses the comment; keys go there, not to Location.
    auto comment = form->commentTextView();
    // The focus starts in the name field, so the tap has to move it; the keys typed next go to
    // whichever view holds it.
    EXPECT_TRUE(form->fullNameTextField()->isFirstResponder()) << "the name has the focus first";
    ASSERT_TRUE(tap(ui::testing::Harness::centerOf(*form->shareYourThoughtsLabel())));
    EXPECT_TRUE(comment->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().type("Well argued."));
    EXPECT_EQ(core::fromU16(comment->string()), "Well argued.");
    EXPECT_EQ(form->locationTextField()->text(), "");
    // Tab from the comment goes round to the name, then to the location; Shift+Tab back.
    ASSERT_TRUE(ui::Keyboard::shared().moveFocus(false));
    EXPECT_TRUE(form->fullNameTextField()->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().type("Ada Reader"));
    ASSERT_TRUE(ui::Keyboard::shared().moveFocus(false));
    EXPECT_TRUE(form->locationTextField()->isFirstResponder());
    ASSERT_TRUE(ui::Keyboard::shared().type("Leeds"));
    // Going back must leave both fields as typed; a Tab taken as a character would show up in one
    // of the texts compared below.
    ASSERT_TRUE(ui::Keyboard::shared().moveFocus(true));
    EXPECT_TRUE(form->fullNameTextField()->isFirstResponder());
    EXPECT_EQ(form->fullNameTextField()->text(), "Ada Reader");
    EXPECT_EQ(form->locationTextField()->text(), "Leeds");
    EXPECT_EQ(core::fromU16(comment->string()), "Well argued.") << "Tab types nothing";

    // The notice of the submitted comment shows above the popover.
    ASSERT_TRUE(form->submitBarButtonItem()->isEnabled());
    form->submitButtonPressed();
    std::shared_ptr<sdk::ProgressHUD> hud;
    ASSERT_TRUE(harness.runUntil(
        [&] {
            hud = HVQAlertView::sharedHUD();
            // The notice comes and goes with a fade, so it counts as shown when it is in a window,
            // not hidden and more than half opaque.
            return hud && hud->window() && !hud->isHidden() && hud->alpha() > 0.5;
        },
        30));
    auto const& layers = harness.window().overlayView().subviews();
    // Later subviews are drawn over earlier ones, so a higher index means further up. A view may
    // sit deep inside a layer, hence the descendant test; -1 means that it is in none of them,
    // which a missing notice would fail on.
    auto position = [&](ui::View const* v) {
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (v == layers[i].get() || v->isDescendantOfView(layers[i].get()))
                return static_cast<long>(i);
        return -1L;
    };
    // The container's view is inside the popover's panel, so its layer stands for the whole
    // popover.
    auto const* popoverPanel = container->view().get();
    EXPECT_GT(position(hud.get()), position(popoverPanel)) << "the notice is drawn under the popover";
    ASSERT_TRUE(harness.writePNG("comment-submitted").ok());
}
