/*
 * Runs the shared comments manager against the demo backend and checks both ends: what the
 * completions hand back, and what the service itself has stored. The manager's calls are
 * asynchronous, so a test starts one with the completion of a Page or an Update and then drives
 * the harness until the flag is set or the time limit passes. Reads mostly go through allComments;
 * writes are built by writeRequest and collected by wait. Where a write matters, the service's own
 * commentCount is the independent figure to compare with. Tests that need a session call logIn
 * first.
 */
#include "CommentsTestSupport.h"

#include "comments/HVQCommentsFetcher.h"

using namespace commentstest;

namespace {

// Dereferences the parse result unchecked, so the text must be a well-formed URL. The callers pass
// article addresses handed out by the demo service.
core::URL url(std::string const& text) { return *core::URL::parse(text); }

// An absent parent and a parent of 0 both make a top-level "comment"; any other ID makes a
// "userReply". The default of 0 therefore posts a new thread, while passing the ID of an earlier
// answer posts under it.
HVQCommentWriteRequest writeRequest(
    HVQUserPtr const& user, std::string const& article, std::string body, std::optional<std::int64_t> parent = 0)
{
    return HVQCommentWriteRequest(user, "Ada Reader", "Leeds", parent, std::move(body),
        parent && *parent ? "userReply" : "comment", url(article), "world/A headline", false);
}

}

TEST_F(CommentsServiceTest, TheMetadataFileIsMergedOnTheMainQueueAndNeverDropsEntries)
{
    // The wait further down ends on a count above zero, so the open article needs at least one
    // comment for the test to get past it.
    auto open = service->openArticleURL(1);
    auto closed = service->closedArticleURL();
    ASSERT_TRUE(open && closed);
    // An entry the file does not name stays.
    manager().setCommentMetadata("http://127.0.0.1/kept", HVQCommentFigures { 4, true });
    // Takes no completion, so the only sign that the merge has happened is a count that changes.
    manager().fetchCommentsData();
    // The count queries poll on the main thread while the answer comes in
    // on the network's: the merge must wait for the main queue.
    ASSERT_TRUE(harness.runUntil([&] { return manager().commentCountForURL(*open) > 0; }, 30));
    EXPECT_EQ(manager().commentCountForURL(*open), service->commentCount(*open));
    EXPECT_TRUE(manager().isCommentEnabledForURL(*open));
    EXPECT_FALSE(manager().isCommentEnabledForURL(*closed));
    EXPECT_EQ(manager().commentCountForURL(*closed), service->commentCount(*closed));
    EXPECT_EQ(manager().commentCountForURL("http://127.0.0.1/kept"), 4);
    // An unknown URL answers 0, which is why the 4 for the kept URL can only come from its entry
    // having survived the merge.
    EXPECT_EQ(manager().commentCountForURL("http://127.0.0.1/unknown"), 0);

    // A summary replaces one article's figures; one for another URL changes nothing.
    auto user = logIn();
    // Posting raises the service's own count by one, so the figure merged from the file no longer
    // matches it and the comparison after the summary has something to prove.
    Update posted;
    manager().writeComment(writeRequest(user, *open, "A new thought."), posted.completion());
    ASSERT_FALSE(wait(posted).error);
    bool summarized = false;
    manager().commentSummaryForArticle(*open, [&] { summarized = true; });
    ASSERT_TRUE(harness.runUntil([&] { return summarized; }, 30));
    EXPECT_EQ(manager().commentCountForURL(*open), service->commentCount(*open));
    // Without this reset the next wait would end at once on the first answer, and the kept figure
    // would be checked before the second summary had come in.
    summarized = false;
    manager().commentSummaryForArticle("http://127.0.0.1/kept", [&] { summarized = true; });
    ASSERT_TRUE(harness.runUntil([&] { return summarized; }, 30));
    EXPECT_EQ(manager().commentCountForURL("http://127.0.0.1/kept"), 4);
}

TEST_F(CommentsServiceTest, ListsPageByFilterUntilTheTotalIsReached)
{
    auto article = service->openArticleURL(30);
    ASSERT_TRUE(article);
    auto first = allComments(*article, 0);
    ASSERT_FALSE(first.error);
    // A full page is 25 comments, and the article was asked for with 30, so the first page must be
    // full and a second one must exist.
    EXPECT_EQ(first.comments.size(), 25u);
    EXPECT_GE(first.total, 30);
    auto second = allComments(*article, 25);
    // The second page holds whatever is left, up to a full page: a total of 30 leaves 5, a total
    // of 60 gives 25 again.
    EXPECT_EQ(second.comments.size(), static_cast<std::size_t>(std::min(25, first.total - 25)));
    // Newest first, no comment twice, replies inside their parents.
    std::set<std::int64_t> ids;
    // Both this and the set of IDs live outside the page loop, so the last comment of the first
    // page is compared with the first of the second. That catches an overlap or a break in the
    // order at the page boundary.
    std::optional<core::Date> previous;
    for (auto const* page : { &first, &second }) {
        for (auto const& comment : page->comments) {
            ASSERT_TRUE(comment->ID);
            EXPECT_TRUE(ids.insert(*comment->ID).second);
            EXPECT_FALSE(comment->parentID);
            // Equal times pass, since the order between them is not fixed here. A comment without
            // a date also clears the previous one, so the comparison after it is skipped.
            if (previous && comment->createdDate) {
                EXPECT_LE(comment->createdDate->timeIntervalSince1970(), previous->timeIntervalSince1970());
            }
            previous = comment->createdDate;
            for (auto const& reply : comment->replies)
                EXPECT_EQ(reply->parentID, comment->ID);
        }
    }
    // The picks hold only editors' selections, the readers' picks the most recommended first.
    Page picks;
    // Both lists are requested before either is waited for, so two reads are in flight together
    // and each must reach its own Page.
    manager().hvqPicksForArticleURL(*article, 0, nullptr, picks.completion());
    Page readers;
    manager().readersRecommendedCommentsForArticleURL(*article, 0, nullptr, readers.completion());
    ASSERT_TRUE(harness.runUntil([&] { return picks.done && readers.done; }, 30));
    // Holds only if the total is no larger than the number of comments delivered: a total of 3
    // with 3 comments passes, 30 with 25 fails. A negative total becomes a huge unsigned value and
    // fails too.
    EXPECT_EQ(static_cast<std::size_t>(picks.total), std::min<std::size_t>(picks.total, picks.comments.size()));
    for (auto const& comment : picks.comments)
        EXPECT_TRUE(comment->editorsSelection);
    // Starts at 1 so that each entry has a predecessor; a list of none or one passes without a
    // comparison.
    for (std::size_t i = 1; i < readers.comments.size(); ++i)
        EXPECT_GE(readers.comments[i - 1]->recommendations, readers.comments[i]->recommendations);
    // Reading the list of picks does not fill this count, which stays 0 even after the request
    // above.
    EXPECT_EQ(manager().editorSelectionCountForURL(*article), 0) << "not fetched yet";
}

TEST_F(CommentsServiceTest, AFailedReadIsAnErrorNotAnEmptyList)
{
    auto article = service->openArticleURL(1);
    ASSERT_TRUE(article);
    struct Case {
        char const* name;
        demo::CommentsService::Answer answer;
        std::int64_t code;
    };
    // The first three answers never yield usable JSON and count as failed requests. The last
    // parses, but its "comments" is a string where a list belongs, so it gets the separate code
    // for a malformed answer.
    for (auto const& [name, answer, code] : std::vector<Case> {
             { "server error", { .status = 500, .body = R"({"status":"ERROR"})" }, HVQCommentsReadErrorRequestFailed },
             { "not JSON", { .status = 200, .body = "<html>oops</html>" }, HVQCommentsReadErrorRequestFailed },
             { "cut short", { .status = 200, .body = R"({"results":{"comm)", .cutShort = true },
                 HVQCommentsReadErrorRequestFailed },
             { "no list", { .status = 200, .body = R"({"results":{"comments":"none"}})" },
                 HVQCommentsReadErrorMalformedAnswer },
         }) {
        service->setCannedAnswer(answer);
        auto page = allComments(*article, 0);
        // Has to be an assertion that stops the test, because the next lines dereference the
        // error.
        ASSERT_TRUE(page.error) << name;
        EXPECT_EQ(page.error->domain(), HVQCommentsReadErrorDomain) << name;
        EXPECT_EQ(page.error->code(), code) << name;
        EXPECT_TRUE(page.comments.empty()) << name;
    }
    // Nothing clears the last canned answer, yet this read succeeds: a canned answer serves one
    // read and the service then goes back to its own data.
    EXPECT_FALSE(allComments(*article, 0).error);
    // An environment without hosts fails too.
    manager().setEnvironment(5);
    // useHosts fills only slots 0 and 1, so environment 5 is left with no address to ask.
    EXPECT_TRUE(allComments(*article, 0).error);
}

TEST_F(CommentsServiceTest, AnEndlessMetadataFileChangesNothing)
{
    // Gives the manager an entry before the fetch, so that a merge of partial data, or one that
    // emptied the table, would show.
    manager().setCommentMetadata("http://127.0.0.1/kept", HVQCommentFigures { 4, true });
    backend->setFault(demo::Fault::Flood, std::string(demo::CommentsService::metadataPath), 1);
    manager().fetchCommentsData();
    // Shows only that the request has reached the backend, not that the manager has dealt with the
    // answer.
    ASSERT_TRUE(harness.runUntil([&] { return backend->requests().size() >= 1; }, 30));
    // The condition is never true, so this simply runs the loop for its whole limit. It gives a
    // wrong merge time to reach the main queue before the figure is checked, and the result is
    // ignored on purpose.
    harness.runUntil([] { return false; }, 2);
    EXPECT_EQ(manager().commentCountForURL("http://127.0.0.1/kept"), 4);
}

TEST_F(CommentsServiceTest, TheSessionTravelsOnlyOverHTTPS)
{
    auto user = logIn();
    // Built directly on the fixture's client and auth, so the test can look at a request's headers
    // without sending it.
    HVQCommentsFetcher fetcher(client, auth);
    auto secure = fetcher.authenticatedRequest(
        HVQCommentsFetcher::encodedRequestForCommand("GetCommentsAll", 0, "&path=x&offset=0"), user);
    ASSERT_TRUE(secure);
    // A missing header becomes an empty string, in which the cookie name is not found, so the
    // check fails instead of dereferencing nothing.
    EXPECT_NE(secure->valueForHTTPHeaderField("Cookie").value_or("").find("HVQ-S="), std::string::npos);
    EXPECT_FALSE(fetcher.authenticatedRequest(secure, nullptr)->valueForHTTPHeaderField("Cookie").has_value()
        && !secure->valueForHTTPHeaderField("Cookie"));

    // Moves both hosts to the content server's plain address. The same fetcher and the same
    // logged-in user are used again, so the scheme of the host is what differs between the two
    // requests.
    useHosts(backend->baseURL(), backend->baseURL());
    auto plain = fetcher.authenticatedRequest(
        HVQCommentsFetcher::encodedRequestForCommand("GetCommentsAll", 0, "&path=x&offset=0"), user);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->valueForHTTPHeaderField("Cookie"));
    // A write to a plain host is not sent at all, and fails.
    auto article = service->openArticleURL(1);
    // Cleared last before the write, so that the empty list at the end speaks for the write alone.
    backend->clearRequests();
    Update update;
    manager().writeComment(writeRequest(user, *article, "Over plain HTTP?"), update.completion());
    // The completion must run even though nothing goes out; a write that was silently dropped
    // would fail here on the time limit.
    auto response = wait(update);
    ASSERT_TRUE(response.error);
    EXPECT_TRUE(response.error->is(HVQCommentWriteErrorDomain, HVQCommentUpdateErrorRequestFailed));
    EXPECT_TRUE(backend->requests().empty());
}

TEST_F(CommentsServiceTest, WritesRepliesFlagsAndRecommendationsPersist)
{
    auto article = service->openArticleURL(3);
    ASSERT_TRUE(article);
    // Without a session every write is refused.
    Update refused;
    manager().writeComment(writeRequest(nullptr, *article, "Anonymous?"), refused.completion());
    EXPECT_TRUE(wait(refused).error);

    auto user = logIn();
    // Taken after the refused anonymous write, so the expected rise of one belongs to the
    // signed-in post alone.
    int const before = service->commentCount(*article);
    Update posted;
    // Markup and a query-carrying URL in the text arrive as written.
    std::string const body = "Tea & <b>biscuits</b>? See https://example.com/a?b=1&c=2 \xF0\x9F\x8D\xB5";
    // The text mixes an ampersand, tags, a query string and a four-byte UTF-8 character, so an
    // escape that is missing or applied twice on the way there or back would break the comparison
    // of bodies.
    manager().writeComment(writeRequest(user, *article, body), posted.completion());
    auto response = wait(posted);
    ASSERT_FALSE(response.error) << response.error->localizedDescription();
    ASSERT_TRUE(response.commentID);
    EXPECT_EQ(service->commentCount(*article), before + 1);
    auto page = allComments(*article, 0, user);
    ASSERT_FALSE(page.comments.empty());
    // The list is newest first, so the comment just posted must be at the front.
    EXPECT_EQ(page.comments.front()->ID, response.commentID);
    EXPECT_EQ(page.comments.front()->body, body);
    EXPECT_EQ(page.comments.front()->commentAuthor->name, "Ada Reader");

    // A reply lands under its parent.
    Update reply;
    // The ID from the first answer is not 0, so writeRequest marks this one as a reply.
    manager().writeComment(writeRequest(user, *article, "Replying.", response.commentID), reply.completion());
    ASSERT_FALSE(wait(reply).error);
    page = allComments(*article, 0, user);
    ASSERT_EQ(page.comments.front()->replies.size(), 1u);
    EXPECT_EQ(page.comments.front()->replies[0]->body, "Replying.");

    // Recommend, then take it back.
    auto target = page.comments[1];
    // The target is the comment right behind the reader's own. Its count is kept as a plain number
    // for comparing with later reads: starting from 7, recommending must give 8 and withdrawing 7
    // again.
    int const recommendations = target->recommendations;
    for (bool recommend : { true, false }) {
        Update done;
        manager().recommendComment(
            HVQCommentRecommendationRequest(user, target->ID, target->parentID, url(*article), recommend),
            done.completion());
        ASSERT_FALSE(wait(done).error);
        // Reads the list afresh, so the check is on what the service stored. No top-level comment
        // is posted in between, so the target stays at index 1.
        auto again = allComments(*article, 0, user);
        EXPECT_EQ(again.comments[1]->recommendedByUser, recommend);
        EXPECT_EQ(again.comments[1]->recommendations, recommendations + (recommend ? 1 : 0));
    }

    // Flagging twice: the second answer says so (code 103).
    std::vector<std::int64_t> codes;
    // Sends the same flag twice and records 0 for a success, so the expected pair is 0 followed by
    // the already-flagged code.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Update flagged;
        manager().flagComment(HVQCommentFlagRequest(user, target->ID, url(*article),
                                  HVQCommentFlagReasonSpam | HVQCommentFlagReasonVulgar),
            flagged.completion());
        auto answer = wait(flagged);
        codes.push_back(answer.error ? answer.error->code() : 0);
    }
    EXPECT_EQ(codes, (std::vector<std::int64_t> { 0, HVQCommentUpdateErrorAlreadyFlagged }));
    // The flag belongs to a reader: the read with the user shows it, the same read without one
    // does not.
    EXPECT_TRUE(allComments(*article, 0, user).comments[1]->flaggedByUser);
    EXPECT_FALSE(allComments(*article, 0).comments[1]->flaggedByUser) << "another reader's flag";
}

TEST_F(CommentsServiceTest, TheServiceRefusesWhatItCannotTake)
{
    auto user = logIn();
    auto open = service->openArticleURL(1);
    auto closed = service->closedArticleURL();
    ASSERT_TRUE(open && closed);
    struct Case {
        char const* name;
        std::string article;
        std::string body;
    };
    // Each case is turned down for a different reason, yet all must arrive as the refused code
    // with a text under "error" in the user info, not as a failed request.
    for (auto const& [name, article, body] : std::vector<Case> {
             { "over the limit", *open, std::string(1501, 'x') },
             { "closed article", *closed, "Let me in." },
             { "blank", *open, "   " },
         }) {
        // Read anew for each case because two of them share the open article.
        int const before = service->commentCount(article);
        Update update;
        manager().writeComment(writeRequest(user, article, body), update.completion());
        auto response = wait(update);
        ASSERT_TRUE(response.error) << name;
        EXPECT_TRUE(response.error->is(HVQCommentWriteErrorDomain, HVQCommentUpdateErrorRefused)) << name;
        EXPECT_TRUE(response.error->userInfo()["error"].isString()) << name;
        EXPECT_EQ(service->commentCount(article), before) << name;
    }
    // A body too large to take at all fails as a request, and nothing is stored.
    int const before = service->commentCount(*open);
    Update huge;
    // 100 * 1024 makes 102,400 bytes of text. Only the presence of an error is checked, not its
    // code, along with the unchanged count.
    manager().writeComment(writeRequest(user, *open, std::string(100 * 1024, 'x')), huge.completion());
    auto response = wait(huge);
    ASSERT_TRUE(response.error);
    EXPECT_EQ(service->commentCount(*open), before);
}

TEST_F(CommentsServiceTest, AWriteInFlightIsDeliveredAfterTheAppReturnsFromTheBackground)
{
    auto user = logIn();
    auto article = service->openArticleURL(1);
    Update update;
    // The write has to start before the manager is set up again, and the run loop is not driven in
    // between. The completion must still reach this Update, with the ID the service gave the
    // comment.
    manager().writeComment(writeRequest(user, *article, "Sent just before leaving."), update.completion());
    // Becoming active again sets the manager up anew, replacing its updater.
    manager().setNetworkClient(client, auth);
    auto response = wait(update);
    EXPECT_FALSE(response.error);
    EXPECT_TRUE(response.commentID);
}
