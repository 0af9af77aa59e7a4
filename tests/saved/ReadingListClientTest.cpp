#include "SavedTestSupport.h"

#include "saved/HVQReadingListAPIClient.h"
#include "saved/HVQReadingListParser.h"
#include "saved/HVQReadingListRequest.h"

#include "platform/core/Json.h"

#include <gtest/gtest.h>

namespace {

core::Value json(std::string_view text)
{
    auto parsed = core::Json::parse(text);
    EXPECT_TRUE(parsed.ok()) << text;
    return parsed ? *parsed : core::Value();
}

}

TEST(ReadingListParsers, ReadWhatTheServiceSendsAndSkipTheRest)
{
    struct DateCase {
        char const* text;
        std::optional<double> seconds;
    };
    for (auto const& [text, seconds] :
        std::vector<DateCase> { { "2016-03-01T14:05:09Z", 1456841109 }, { "2016-03-01T14:05:09.123Z", std::nullopt },
            { "2016-03-01T14:05:09+01:00", std::nullopt }, { "2016-02-30T14:05:09Z", std::nullopt },
            { "2016-3-01T14:05:09Z", std::nullopt }, { "", std::nullopt } }) {
        auto date = HVQReadingListDateFromString(text);
        EXPECT_EQ(date ? std::optional(date->timeIntervalSince1970()) : std::nullopt, seconds) << text;
    }

    auto list = HVQReadingListParser().parse(json(R"({"Offset": 2, "PageSize": 3,
        "OverallSummary": {"Count": 9, "ReadCount": 1, "ArchiveCount": "4", "CreatedDate": "2016-03-01T14:05:09Z"},
        "Assets": [{"URL": "https://a.example/1", "Status": "active", "CreatedDate": "2016-03-01T14:05:09Z"},
                   {"Status": "active"}, {"URL": 7}, "text",
                   {"URL": "https://a.example/2", "Status": "Active"},
                   {"URL": "https://a.example/3", "Status": "archive", "UpdatedDate": 12}]})"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->offset(), 2);
    EXPECT_EQ(list->pageSize(), 3);
    EXPECT_EQ(list->count(), 9);
    EXPECT_EQ(list->archiveCount(), 0) << "a number of another JSON type counts as absent";
    ASSERT_EQ(list->assets().size(), 3u);
    EXPECT_EQ(list->assets()[0]->type(), HVQReadingListTypeActive);
    EXPECT_TRUE(list->assets()[0]->createdDate());
    EXPECT_EQ(list->assets()[1]->type(), HVQReadingListTypeNone) << "status words are case-sensitive";
    EXPECT_EQ(list->assets()[2]->type(), HVQReadingListTypeArchive);
    EXPECT_FALSE(list->assets()[2]->updatedDate());

    for (auto const* text : { R"({"Assets": []})", R"({"OverallSummary": "x", "Assets": []})",
             R"({"OverallSummary": {}, "Assets": {}})", "[]", "3" })
        EXPECT_FALSE(HVQReadingListParser().parse(json(text))) << text;
    auto empty = HVQReadingListParser().parse(json(R"({"OverallSummary": {"Count": 0}, "Assets": []})"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->assets().empty());
}

TEST(ReadingListRequests, AnUpdateBodyIsJSONWhateverTheURLHolds)
{
    struct Case {
        HVQReadingListUpdateAction action;
        char const* method;
        std::string url;
    };
    for (auto const& [action, method, url] : std::vector<Case> {
             { HVQReadingListUpdateActionAdd, "POST", "https://www.hovaquin.example/2026/12/27/world/a.html" },
             { HVQReadingListUpdateActionRemove, "DELETE", "https://a.example/say-\"hi\"\\there" },
             { HVQReadingListUpdateActionMarkRead, "PUT", "https://a.example/caf\xc3\xa9\n" } }) {
        HVQReadingListUpdateRequest request(action, url, nullptr);
        auto urlRequest = request.URLRequest();
        EXPECT_EQ(urlRequest.HTTPMethod(), method);
        EXPECT_EQ(urlRequest.URL().absoluteString(), HVQReadingListBaseURLString());
        auto body = core::Json::parse(urlRequest.HTTPBody());
        ASSERT_TRUE(body.ok()) << url;
        EXPECT_EQ(*body, core::Value::dictionary({ { "URL", core::Value(url) } }));
    }
    EXPECT_EQ(HVQReadingListUpdateRequest(HVQReadingListUpdateActionAdd, "https://a.example/x/y", nullptr)
                  .HTTPBodyString()
                  .find("\\/"),
        std::string::npos)
        << "slashes stay plain";

    for (auto [type, word] : std::vector<std::pair<std::int64_t, char const*>> {
             { 0, "active" }, { 1, "active" }, { 2, "read" }, { 3, "archive" }, { 5, "active" } })
        EXPECT_EQ(HVQReadingListFetchRequest(type, 300, 0, nullptr).requestURLString(),
            HVQReadingListBaseURLString() + "?limit=300&offset=0&status=" + word);
}

class ReadingListClientTest : public ::testing::Test {
protected:
    ReadingListClientTest()
    {
        service.backend->accountService()->createAccount(email, "secret-1");
        EXPECT_TRUE(savedtest::logIn(email, "secret-1"));
        user = HVQAuth::currentUser();
        client = std::make_shared<HVQReadingListAPIClient>(HVQNetworkClient::sharedClient(), HVQAuth::authController());
    }
    ~ReadingListClientTest() override
    {
        HVQAuth::resetForTesting();
        HVQAccountSessionCache::appAccountSessionCache()->removeAll();
        security::Keychain::resetForTesting();
        net::HTTPCookieStorage::resetForTesting();
    }

    HVQReadingListResponsePtr wait(std::function<void(HVQReadingListCompletion)> const& call)
    {
        HVQReadingListResponsePtr answer;
        call([&](HVQReadingListResponsePtr const& response) { answer = response; });
        EXPECT_TRUE(savedtest::runUntil([&] { return answer != nullptr; }));
        return answer;
    }
    HVQReadingListResponsePtr add(std::string const& url)
    {
        return wait([&](auto done) { client->addAssetToReadingList(url, user, done); });
    }
    HVQReadingListResponsePtr fetch(std::int64_t type, std::int64_t limit)
    {
        return wait([&](auto done) { client->fetchReadingListForUser(user, 0, limit, type, done); });
    }
    std::size_t listRequests() const
    {
        auto log = service.readingList().requestLog();
        return static_cast<std::size_t>(
            std::count_if(log.begin(), log.end(), [](auto const& line) { return line.starts_with("GET "); }));
    }

    hvq::testing::TempContainer container;
    savedtest::Service service { container.root() + "/service" };
    std::string email = "reader@hovaquin.example";
    HVQUserPtr user;
    std::shared_ptr<HVQReadingListAPIClient> client;
};

TEST_F(ReadingListClientTest, AddsPagesThroughTheListAndArchivesOnRemove)
{
    ASSERT_TRUE(user);
    service.readingList().setMaximumPageSize(2);
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) {
        urls.push_back("https://www.hovaquin.example/2026/12/27/world/story-" + std::to_string(i) + ".html");
        auto added = add(urls.back());
        ASSERT_FALSE(added->error()) << added->error()->localizedDescription();
        ASSERT_TRUE(added->updatedAsset());
        EXPECT_EQ(added->updatedAsset()->URLString(), urls.back());
        EXPECT_EQ(added->updatedAsset()->type(), HVQReadingListTypeActive);
    }
    auto list = fetch(HVQReadingListTypeActive, 300);
    ASSERT_FALSE(list->error());
    EXPECT_EQ(listRequests(), 3u) << "pages of 2, 2 and 1";
    ASSERT_EQ(list->readingList()->assets().size(), 5u);
    EXPECT_EQ(list->readingList()->pageSize(), 300);
    EXPECT_EQ(list->readingList()->assets().front()->URLString(), urls.back()) << "newest first";

    auto removed = wait([&](auto done) { client->removeAssetFromReadingList(urls[0], user, done); });
    ASSERT_FALSE(removed->error());
    EXPECT_EQ(removed->updatedAsset()->type(), HVQReadingListTypeArchive);
    auto archive = fetch(HVQReadingListTypeArchive, 100);
    ASSERT_EQ(archive->readingList()->assets().size(), 1u);
    EXPECT_EQ(archive->readingList()->assets()[0]->URLString(), urls[0]);
    EXPECT_EQ(fetch(HVQReadingListTypeActive, 3)->readingList()->assets().size(), 3u) << "no more than the limit asked";
}

TEST_F(ReadingListClientTest, BadAnswersAreFailuresThatEndTheFetch)
{
    using Canned = demo::ReadingListService::CannedAnswer;
    std::string const page = R"({"Offset": 0, "PageSize": 1, "OverallSummary": {"Count": 3},
        "Assets": [{"URL": "https://a.example/1", "Status": "active"}]})";
    struct Case {
        char const* what;
        std::vector<Canned> answers;
        std::int64_t code;
        std::optional<int> status;
    };
    std::vector<Case> cases {
        { "malformed JSON", { { 200, "{\"Offset\": " } }, HVQReadingListErrorCodeNoResponseObject, {} },
        { "an array at the root", { { 200, "[1, 2]" } }, HVQReadingListErrorCodeNoResponseObject, {} },
        { "not JSON at all", { { 200, "<html></html>", "text/html" } }, HVQReadingListErrorCodeNoResponseObject, {} },
        { "no summary", { { 200, R"({"Assets": []})" } }, HVQReadingListErrorCodeUnreadableResponse, {} },
        // The first 401 refreshes the session and the page is asked once more.
        { "a session the service refuses twice",
            { { 401, R"({"error": "no session"})" }, { 401, R"({"error": "no session"})" } },
            HVQReadingListErrorCodeHTTPStatus, 401 },
        { "a list with a server error", { { 500, page } }, HVQReadingListErrorCodeHTTPStatus, 500 },
        { "cut short", { { 200, page, "application/json", true } }, HVQReadingListErrorCodeNoResponseObject, {} },
        { "endless", { { 200, "", "application/json", false, true } }, HVQReadingListErrorCodeNoResponseObject, {} },
        { "a page size of 0",
            { { 200, R"({"Offset": 0, "PageSize": 0, "OverallSummary": {"Count": 3}, "Assets": []})" } },
            HVQReadingListErrorCodeStalledPaging, {} },
        { "a page without assets", { { 200, page }, { 200, R"({"Offset": 1, "PageSize": 1,
            "OverallSummary": {"Count": 3}, "Assets": []})" } },
            HVQReadingListErrorCodeStalledPaging, {} },
    };
    for (auto& [what, answers, code, status] : cases) {
        SCOPED_TRACE(what);
        auto before = listRequests();
        std::size_t count = answers.size();
        service.readingList().addCannedAnswers(std::move(answers));
        auto response = fetch(HVQReadingListTypeActive, 300);
        ASSERT_TRUE(response->error());
        EXPECT_EQ(response->error()->domain(), HVQReadingListErrorDomain);
        EXPECT_EQ(response->error()->code(), code);
        EXPECT_EQ(HVQReadingListErrorIsUnauthorized(*response->error()), status == 401);
        EXPECT_EQ(listRequests() - before, count) << "no request after the failing page";
        // The merged list comes even with an error, with the pages before it.
        ASSERT_TRUE(response->readingList());
        EXPECT_EQ(response->readingList()->assets().size(), status == 401 ? 0 : count - 1);
    }
}

TEST_F(ReadingListClientTest, TheServiceKeepsTheNewestOfEachListAndRefusesAStaleSession)
{
    service.readingList().setMaximumCounts(3, 2);
    std::vector<std::string> urls;
    for (int i = 0; i < 5; ++i) {
        urls.push_back("https://www.hovaquin.example/2026/12/27/world/kept-" + std::to_string(i) + ".html");
        ASSERT_FALSE(add(urls.back())->error());
    }
    auto id = service.accountID(email);
    auto urlsOf = [&](char const* status) {
        std::vector<std::string> found;
        for (auto const& item : service.readingList().items(id, status))
            found.push_back(item.url);
        return found;
    };
    EXPECT_EQ(urlsOf("active"), (std::vector { urls[4], urls[3], urls[2] }));
    EXPECT_EQ(urlsOf("archive"), (std::vector { urls[1], urls[0] })) << "the oldest saves were archived";
    auto removed = wait([&](auto done) { client->removeAssetFromReadingList(urls[4], user, done); });
    ASSERT_FALSE(removed->error());
    EXPECT_EQ(urlsOf("archive"), (std::vector { urls[4], urls[1] })) << "the oldest archived one went";
    // Saving an archived article again makes it active with a new date.
    ASSERT_FALSE(add(urls[1])->error());
    EXPECT_EQ(urlsOf("active").front(), urls[1]);

    // A stale session is refreshed at the web site and the add sent again.
    service.backend->accountService()->expireSessions();
    EXPECT_FALSE(add("https://www.hovaquin.example/2026/12/27/world/late.html")->error());

    // A session the site no longer knows can't be refreshed: the stale
    // cookie fails the token request, and the 401 behind it stands.
    auto sessions = HVQAuth::authController()->accountSessionManager();
    auto properties = sessions->accountSessionForUser(*user)->HVQSCookie()->properties();
    properties.value = "unknown";
    sessions->updateUserWithAccountSession(
        *user, HVQAccountSession::make(std::vector { *net::HTTPCookie::make(properties) }));
    auto refused = add("https://www.hovaquin.example/2026/12/27/world/later.html");
    ASSERT_TRUE(refused->error());
    EXPECT_EQ(refused->error()->code(), HVQReadingListErrorCodeAuthentication);
    EXPECT_TRUE(HVQReadingListErrorIsUnauthorized(*refused->error()));
    EXPECT_EQ(sessions->accountSessionForUser(*user)->HVQSCookie()->value(), "unknown");
}
