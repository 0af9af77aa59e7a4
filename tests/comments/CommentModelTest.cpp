/*
 * Feeds comment code with JSON literals, HTML snippets and hand-made requests, and compares what
 * comes out field by field, without putting a screen up. Service JSON is parsed into comments,
 * metadata and network answers; in the other direction, write, flag and recommendation requests
 * are turned back into JSON, and read requests into URLs. Most cases sit in tables, one row per
 * input, whose text is printed when a check fails. The default time zone and the comments
 * environment are shared by the whole process, so a test that depends on one sets it before its
 * checks.
 */
#include "comments/HVQComment.h"
#include "comments/HVQCommentUpdater.h"
#include "comments/HVQCommentsDraftController.h"
#include "comments/HVQCommentsFetcher.h"
#include "comments/HVQCommentsManager.h"
#include "network/HVQNetworkResponse.h"

#include "platform/core/Json.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/Strings.h"
#include "platform/core/TimeZone.h"
#include "platform/text/Font.h"
#include "platform/ui/testing/Harness.h"

#include <gtest/gtest.h>

namespace {

core::Value json(std::string_view text) { return core::Json::parse(text).value(); }

std::string plain(text::AttributedString const& s) { return s.utf8(); }

}

TEST(CommentModel, ReadsTheServiceDictionaries)
{
    // The fields below are deliberately of mixed kinds, to fix how far the reader of the
    // dictionary bends. A string of digits with a tail gives its leading number, so "4711x"
    // becomes 4711, and a fraction is cut, so 3.9 becomes 3.
    ui::testing::Harness harness;
    auto comment = HVQComment(json(R"({"commentID": 7, "permID": "4711x", "createDate": "86400", "updateDate": 5,
        "recommendations": 3.9, "reportAbuseFlag": true, "userDisplayName": "Tom &amp; Jerry", "userLocation": "<br/>",
        "trusted": 1, "editorsSelection": 1,
        "replies": [{"commentID": 8, "replies": [{"commentID": 9, "replies": [{"commentID": 10}]}]}, "junk"]})"));
    EXPECT_EQ(comment.ID, 7);
    EXPECT_EQ(comment.permID, 4711);
    ASSERT_TRUE(comment.createdDate);
    EXPECT_EQ(comment.createdDate->timeIntervalSince1970(), 86400);
    // Dates are read from strings of seconds since 1970. The plain number 5 therefore leaves
    // updatedDate empty, while "86400" gives one day after the epoch.
    EXPECT_FALSE(comment.updatedDate) << "a number is no date";
    EXPECT_EQ(comment.recommendations, 3);
    EXPECT_TRUE(comment.flaggedByUser);
    EXPECT_FALSE(comment.recommendedByUser);
    // Names have their entities decoded. A location that is nothing but markup comes out as no
    // location rather than as an empty string.
    EXPECT_EQ(comment.commentAuthor->name, "Tom & Jerry");
    EXPECT_FALSE(comment.commentAuthor->locationString);
    EXPECT_TRUE(comment.commentAuthor->isTrusted());
    // The string "junk" in the replies array is skipped, so one reply is left. The nesting is
    // followed down to comment 10, three levels below comment 7.
    ASSERT_EQ(comment.replies.size(), 1u);
    ASSERT_EQ(comment.replies[0]->replies.size(), 1u);
    ASSERT_EQ(comment.replies[0]->replies[0]->replies.size(), 1u);
    EXPECT_EQ(comment.replies[0]->replies[0]->replies[0]->ID, 10);
    // permID is the opposite of a date: it must be a string, and the number 12 reads as 0. An
    // empty date string still makes a date, at 0 seconds, so absent and empty differ.
    EXPECT_EQ(HVQComment(json(R"({"permID": 12, "createDate": ""})")).permID, 0);
    EXPECT_EQ(HVQComment(json(R"({"createDate": ""})")).createdDate->timeIntervalSince1970(), 0);

    // The location-and-date line: the bullet in a smaller system face.
    core::TimeZone::setDefault(core::TimeZone::gmt());
    // "86400" falls on a day boundary in GMT, so the day shown would depend on the machine's zone
    // without the default set above.
    auto dated = HVQComment(json(R"({"userLocation": "Leeds", "updateDate": "86400"})"));
    auto line = dated.displayAttributedStringForLocationAndLastUpdatedDate();
    auto const text = plain(line);
    // rfind with position 0 can match nowhere but at the start, so this is a prefix test. The date
    // after the bullet is left unchecked.
    ASSERT_EQ(text.rfind("Leeds \u2022 ", 0), 0u) << text;
    // "Leeds" fills positions 0 to 4 and the space is 5, so 6 is the bullet and 0 belongs to the
    // word. The bullet's font must be 11/12 of the word's, for instance 11 points beside 12.
    auto bullet = line.attribute(text::attr::Font, 6);
    auto word = line.attribute(text::attr::Font, 0);
    ASSERT_TRUE(bullet && word);
    EXPECT_NEAR(bullet->font()->pointSize(), word->font()->pointSize() * 11 / 12, 1e-6);
    // Without an update date the bullet goes too, so no separator is left hanging after the
    // location.
    EXPECT_EQ(
        plain(HVQComment(json(R"({"userLocation": "Leeds"})")).displayAttributedStringForLocationAndLastUpdatedDate()),
        "Leeds");
    // The default zone outlives this test, so it is put back for whatever runs later in the same
    // process.
    core::TimeZone::resetDefaultForTesting();

    // One service dictionary and the figures expected from it; url stays empty where the
    // dictionary names no article.
    struct MetadataCase {
        char const* json;
        std::optional<std::string> url;
        int count;
        bool open;
    };
    // The first row shows totalCommentsFound winning over a commentCount of 0. The second shows
    // that the address may come as url and that numbers and flags may come as strings: "5" counts
    // 5, and "0" means closed. With canSubmit absent, as in the third, comments count as closed.
    for (auto const& [text, url, count, open] : std::vector<MetadataCase> {
             { R"({"assetURL": "http://a", "commentCount": 0, "totalCommentsFound": 12, "canSubmit": true})",
                 "http://a", 12, true },
             { R"({"url": "http://b", "commentCount": "5", "canSubmit": "0"})", "http://b", 5, false },
             { R"({"commentCount": 3})", std::nullopt, 3, false },
         }) {
        HVQCommentMetadata metadata(json(text));
        EXPECT_EQ(metadata.articleURL, url) << text;
        EXPECT_EQ(metadata.count, count) << text;
        EXPECT_EQ(metadata.commentsEnabled, open) << text;
    }
    HVQCommentsCategory category;
    EXPECT_TRUE(category.comments.empty());
    // -1 means that no total is known yet, which is different from a known total of 0. Code that
    // waits for a first page can test for a total of at least 0.
    EXPECT_EQ(category.totalNumberOfComments, -1);
}

TEST(CommentModel, BodiesBecomePlainTextWithLinks)
{
    // Both sides are optional, because a missing body must stay missing while an empty one becomes
    // empty text.
    struct Case {
        std::optional<std::string> html;
        std::optional<std::string> text;
    };
    // 0xC3 opens a two-byte UTF-8 sequence but a space follows it, and 0xFF occurs nowhere in
    // valid UTF-8. The input thus has a broken sequence in the middle and one at the end.
    std::string const invalid = "caf\xC3 ok \xFF";
    // Just the exact form <br/> turns into a line break; with a space before the slash the tag is
    // dropped and the words join. Paragraph tags add no break either. A script goes together with
    // its contents, whereas <b> loses its tags and keeps its text, and the blank before the image
    // survives.
    for (auto const& [html, text] : std::vector<Case> {
             { std::nullopt, std::nullopt },
             { "", "" },
             { "one<br/>two", "one\ntwo" },
             { "one<br />two", "onetwo" },
             { "Tea &amp; biscuits", "Tea & biscuits" },
             { "<p>First</p><p>Second</p>", "FirstSecond" },
             { "<script>alert(1)</script><b>bold</b> <img src=x onerror=y>", "bold " },
         }) {
        auto styled = HVQCommentHTMLParser::attributedStringFromHTMLString(html);
        // Presence is compared first and must match, since the row's text is dereferenced below
        // once a result exists.
        ASSERT_EQ(styled.has_value(), text.has_value());
        if (styled) {
            EXPECT_EQ(styled->utf8(), *text) << *html;
        }
    }
    // Invalid UTF-8 and a 100 KB body still give text, never a crash.
    EXPECT_TRUE(HVQCommentHTMLParser::attributedStringFromHTMLString(invalid));
    // The unclosed <b> and the stray </p> must add nothing, so the length is exactly 100 * 1024 =
    // 102400.
    auto big = HVQCommentHTMLParser::attributedStringFromHTMLString(std::string(100 * 1024, 'a') + "<b>" + "</p>");
    ASSERT_TRUE(big);
    EXPECT_EQ(big->length(), 100u * 1024);

    auto linked = HVQCommentHTMLParser::attributedStringFromHTMLString("See https://example.com/a?b=1 now");
    ASSERT_TRUE(linked);
    core::Range range;
    // Position 6 lies inside the address, and range receives the whole stretch that carries the
    // link. "See " takes 4 characters and the address 25, so the link covers 4 up to 29 and leaves
    // " now" plain.
    auto const* link = linked->attribute(text::attr::Link, 6, &range);
    ASSERT_TRUE(link && link->url());
    EXPECT_EQ(link->url()->absoluteString(), "https://example.com/a?b=1");
    EXPECT_EQ(range.location, 4u);
    EXPECT_EQ(range.length, 25u);
}

TEST(CommentUpdates, RequestsCarryTheirFieldsAndAnswersAreJudged)
{
    auto user = HVQUser::make("ada@example.com", 42);
    auto article = *core::URL::parse("https://127.0.0.1/2026/a.html?x=1&y=2");
    // Reasons are bits in a mask: 1 | 16 = 17 names the first and the last of the five, joined by
    // a comma without a space. A mask is valid when it is neither 0 nor made of a bit beyond 16,
    // which is why 32 fails.
    EXPECT_EQ(HVQCommentFlagRequest::APIKeyStringForReasons(1 | 16), "Vulgar,Off-topic");
    EXPECT_EQ(HVQCommentFlagRequest::APIKeyStringForReasons(0), "");
    EXPECT_FALSE(HVQCommentFlagRequest::checkForValidReasons(0));
    EXPECT_FALSE(HVQCommentFlagRequest::checkForValidReasons(32));
    EXPECT_TRUE(HVQCommentFlagRequest::checkForValidReasons(8));
    EXPECT_EQ(HVQCommentFlagRequest::descriptionForFlagReason(16), "Off Topic");
    // A description belongs to a single bit. 3 is 1 | 2, two reasons at once, and has none.
    EXPECT_FALSE(HVQCommentFlagRequest::descriptionForFlagReason(3));
    EXPECT_EQ(HVQCommentFlagRequest::flagReasonDescriptions().size(), 5u);

    // A comment with no parent is sent with parentID 0, and taking a recommendation back is sent
    // as the number 0, not as false.
    auto recommendation = HVQCommentRecommendationRequest(user, 5, std::nullopt, article, false).jsonObject();
    EXPECT_EQ(recommendation["parentID"].integerValue(), 0);
    EXPECT_EQ(recommendation["recommend"], core::Value(0));
    EXPECT_EQ(recommendation["commentSequence"].integerValue(), 5);
    auto write = HVQCommentWriteRequest(user, "Ada", "Leeds", 0, "Hi", "comment", article, "t", true).jsonObject();
    // Unlike recommend, this flag travels as a JSON boolean, so the two are compared against
    // different kinds of value.
    EXPECT_EQ(write["notifyViaEmailOnApproval"], core::Value(true));
    EXPECT_EQ(write["userID"].integerValue(), 42);
    EXPECT_EQ(write["url"].stringView(), article.absoluteString());

    // Builds an answer that carries a body and no transport error, so the verdict rests on the
    // body alone.
    auto answer = [](std::string_view body) { return HVQNetworkResponse(nullptr, json(body), std::nullopt); };
    struct Case {
        char const* body;
        int action; // 0 write, 1 flag, 2 recommend
        std::int64_t code; // 0: success
        std::optional<std::int64_t> commentID;
    };
    // The three actions judge the same body differently. An error text under status OK still
    // passes for a write, which then has no comment ID, but fails a flag or a recommendation with
    // 101. A flag whose text says it was already submitted gets 103 instead. A refused write keeps
    // the ID it was given, and a body that is an array fails with 101.
    for (auto const& [body, action, code, id] : std::vector<Case> {
             { R"({"status": "OK", "results": {"commentID": 99}})", 0, 0, 99 },
             { R"({"status": "ERROR", "results": {"commentID": 99}})", 0, 101, 99 },
             { R"({"status": "OK", "results": {"error": "nope"}})", 0, 0, std::nullopt },
             { R"({"status": "OK", "results": {"error": "You have already submitted an abuse report for comment 12"}})",
                 1, 103, std::nullopt },
             { R"({"status": "OK", "results": {"error": "other"}})", 1, 101, std::nullopt },
             { R"({"status": "OK", "results": {"error": "other"}})", 2, 101, std::nullopt },
             { R"(["OK"])", 2, 101, std::nullopt },
         }) {
        auto response = answer(body);
        auto judged = action == 0 ? HVQCommentUpdateResponseBuilder::commentWriteResponseWithNetworkResponse(&response)
            : action == 1
            ? HVQCommentUpdateResponseBuilder::commentFlagResponseWithNetworkResponse(&response)
            : HVQCommentUpdateResponseBuilder::commentRecommendationResponseWithNetworkResponse(&response);
        EXPECT_EQ(judged.error ? judged.error->code() : 0, code) << body;
        EXPECT_EQ(judged.commentID, id) << body;
    }
    // A transport failure gets a code of its own, 102, and keeps the network error inside, so code
    // 7 can still be read from underlyingError.
    HVQNetworkResponse failed(nullptr, {}, core::Error("net", 7));
    auto judged = HVQCommentUpdateResponseBuilder::commentFlagResponseWithNetworkResponse(&failed);
    ASSERT_TRUE(judged.error);
    EXPECT_TRUE(judged.error->is(HVQCommentFlagErrorDomain, 102));
    ASSERT_TRUE(judged.error->underlyingError());
    EXPECT_EQ(judged.error->underlyingError()->code(), 7);
}

TEST(CommentReads, ValuesAreEscapedAsURIComponents)
{
    // The expected address below includes host and path, so the environment must be at its
    // defaults first.
    HVQCommentsEnvironment::resetForTesting();
    struct Case {
        std::string article;
        long offset;
        std::string query;
    };
    // The article address travels as one query value. Its own ? and & must become %3F and %26, or
    // "&y=2" would end the path value and start a new parameter. A blank becomes %20, and no sort
    // order given means newest.
    for (auto const& [article, offset, query] : std::vector<Case> {
             { "http://127.0.0.1/a b.html", 25, "&path=http%3A%2F%2F127.0.0.1%2Fa%20b.html&offset=25&sort=newest" },
             { "http://127.0.0.1/a.html?x=1&y=2", 0,
                 "&path=http%3A%2F%2F127.0.0.1%2Fa.html%3Fx%3D1%26y%3D2&offset=0&sort=newest" },
         }) {
        auto request = HVQCommentsFetcher::encodedRequestForCommand(
            "GetCommentsAll", 0, HVQCommentsFetcher::queryStringForArticle(article, offset, std::nullopt));
        ASSERT_TRUE(request);
        EXPECT_EQ(request->URL().absoluteString(),
            "https://www.hovaquin.example/services/community/V3/requestHandler?method=get&cmd=GetCommentsAll" + query);
    }
    // A method number of 0 makes a "get" request above; 2 stands for no method, and no request is
    // built.
    EXPECT_FALSE(HVQCommentsFetcher::encodedRequestForCommand("GetCommentsAll", 2, ""));
    EXPECT_EQ(HVQCommentsManager::sortOrderEnumToOrderString(1), "oldest");
    // Anything but 1 falls back to newest, negative numbers included.
    for (int order : { 0, 2, -1 })
        EXPECT_EQ(HVQCommentsManager::sortOrderEnumToOrderString(order), "newest");
}

TEST(CommentDrafts, AreKeptPerArticleAndParent)
{
    // The parent's ID is appended to the article's address, so a new comment and each reply get
    // separate keys. Without a parent the key is the address itself.
    EXPECT_EQ(HVQCommentsDraftController::commentDraftKeyForArticleURLString("u", 42), "u;;42");
    EXPECT_EQ(HVQCommentsDraftController::commentDraftKeyForArticleURLString("u", std::nullopt), "u");
    HVQCommentsDraftController drafts;
    // The requests all carry parent 0, so the drafts below are kept apart by the parent passed to
    // addCommentDraft, not by the one in the request.
    auto make = [](std::string body) {
        return std::make_shared<HVQCommentWriteRequest const>(
            nullptr, "Ada", "Leeds", 0, std::move(body), "comment", *core::URL::parse("http://a"), "", false);
    };
    drafts.addCommentDraft(make("new"), "http://a", std::nullopt);
    drafts.addCommentDraft(make("reply 1"), "http://a", 1);
    drafts.addCommentDraft(make("reply 2"), "http://a", 2);
    drafts.addCommentDraft(make("nowhere"), "", std::nullopt);
    // Adding a null draft must leave the held one alone; "reply 1" is still expected below. In the
    // same way the draft for an empty address is not kept.
    drafts.addCommentDraft(nullptr, "http://a", 1);
    EXPECT_EQ(drafts.commentDraftForArticleURLString("http://a", std::nullopt)->body, "new");
    EXPECT_EQ(drafts.commentDraftForArticleURLString("http://a", 1)->body, "reply 1");
    EXPECT_EQ(drafts.commentDraftForArticleURLString("http://a", 2)->body, "reply 2");
    EXPECT_FALSE(drafts.commentDraftForArticleURLString("", std::nullopt));
    drafts.removeCommentDraftForArticleURLString("http://a", 1);
    // Removing a draft that was never there does nothing, and the reply to comment 2 must outlast
    // both removals.
    drafts.removeCommentDraftForArticleURLString("http://none", 1);
    EXPECT_FALSE(drafts.commentDraftForArticleURLString("http://a", 1));
    EXPECT_TRUE(drafts.commentDraftForArticleURLString("http://a", 2));

    // The remembered commenter: complete records only.
    struct Case {
        // Name, location and registration ID, in that order.
        HVQPersistedCommentInformation record;
        bool decodes;
    };
    for (auto const& [record, decodes] : std::vector<Case> { { { "Ada", "Leeds", 42 }, true },
             { { "Ada", "", 42 }, false }, { { "Ada", "Leeds", std::nullopt }, false } }) {
        // An incomplete record can be archived without complaint; it is decoding that refuses it
        // and gives null. An empty location counts as missing, just like an absent ID.
        auto data = core::KeyedArchiver::archivedData(std::make_shared<HVQPersistedCommentInformation>(record));
        ASSERT_TRUE(data);
        auto decoded = HVQPersistedCommentInformation::fromArchivedData(core::Data(data->begin(), data->end()));
        EXPECT_EQ(decoded != nullptr, decodes);
        if (decoded) {
            EXPECT_EQ(decoded->name(), "Ada");
            EXPECT_EQ(decoded->location(), "Leeds");
            EXPECT_EQ(decoded->registrationID(), 42);
        }
    }
}
