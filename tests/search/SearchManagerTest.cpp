// The search manager: the ranking rules of the local search, the readers
// of the two site-search formats, and both searches end to end, the web one
// against the demo backend's services.
#include "data/UpdateTestSupport.h"

#include "search/HVQSearchManager.h"

#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQArticleProvider.h"
#include "data/HVQDataManager.h"
#include "model/HVQArticle.h"
#include "model/HVQImage.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/Calendar.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/TimeZone.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

namespace {

// The body defaults to some text because an article with an empty body is left out of the local
// results, whatever its headline says.
std::shared_ptr<HVQArticle> article(std::string url, std::string headline, std::string body = "text",
    std::string subHeadline = {}, std::string byline = {}, std::string kicker = {})
{
    auto a = std::make_shared<HVQArticle>();
    a->setUrl(std::move(url));
    a->setHeadline(std::move(headline));
    a->setBody(std::move(body));
    a->setSubHeadline(std::move(subHeadline));
    a->setByline(std::move(byline));
    a->setKicker(std::move(kicker));
    return a;
}

std::shared_ptr<HVQSection> section(std::string name, std::vector<std::shared_ptr<HVQArticle>> articles)
{
    auto s = std::make_shared<HVQSection>();
    s->setUniqueFeedName(std::move(name));
    s->setArticleSet(std::move(articles));
    return s;
}

// Turns an absent result into an empty list, so tests that use it cannot tell the two apart.
std::vector<HVQArticleSearchResult> ranked(std::string_view keyword, std::vector<std::shared_ptr<HVQSection>> sections)
{
    return HVQSearchManager::rankedResults(keyword, sections).value_or(std::vector<HVQArticleSearchResult> {});
}

}

TEST(LocalSearchTokens, StopWordsShortWordsReplacementsAndApostrophes)
{
    // Stop words and one-letter words give no token but still count as words: "in paris" has one
    // token and two words, and "wi s" has the token "wi" and a count of 2. Pure punctuation and
    // invalid bytes count as neither. Tokens come out in lower case, with the typographic
    // apostrophe, so that they match article text.
    struct Case {
        std::string keyword;
        std::vector<std::string> tokens;
        // Kept apart from the tokens because the ranking uses it to decide whether the keyword is
        // a phrase.
        std::size_t words;
    } const cases[] {
        { "the", {}, 1 },
        { "White House", { "white", "house" }, 2 },
        { "in paris", { "paris" }, 2 },
        { "wifi", { "wi-fi" }, 1 },
        { "wi s", { "wi" }, 2 },
        { "don't", { "don\u2019t" }, 1 },
        { "!!! ... ???", {}, 0 },
        { "a an and are as at be but by for if", {}, 11 },
        { "bad \xff\xfe bytes", { "bad", "bytes" }, 2 },
    };
    for (auto const& c : cases) {
        auto tokens = HVQSearchManager::tokensForKeyword(c.keyword);
        EXPECT_EQ(tokens.tokens, c.tokens) << c.keyword;
        EXPECT_EQ(tokens.wordCount, c.words) << c.keyword;
    }
    // A single very long word must stay one token, neither split nor dropped.
    auto huge = HVQSearchManager::tokensForKeyword(std::string(10000, 'q'));
    EXPECT_EQ(huge.tokens.size(), 1u);
}

TEST(LocalSearchRelevance, FirstMatchingFieldGivesItsValueOnlyAtAWordStart)
{
    // The needles are in lower case, as tokens are, and still match "BUDGET" and "Wi-Fi". "smith"
    // is in neither headline, so the byline gives 8. "udget" occurs only inside a word and gives
    // -1, the value for no match.
    struct Case {
        std::string needle;
        int expected;
    } const cases[] {
        { "budget", 16 }, // headline
        { "senate", 16 }, // sub-headline
        { "smith", 8 }, // byline
        { "harbour", 4 }, // body
        { "analysis", 2 }, // kicker
        { "art", 4 }, // inside "Start" in the headline, so the body's "art" counts
        { "udget", -1 },
        { "wi-fi", 4 },
        { "don\u2019t", 4 },
        { "nowhere", -1 },
    };
    auto a = article("http://x/1", "Start of the BUDGET season",
        "Down at the harbour, art and Wi-Fi; we don\u2019t know", "Senate talks", "By Jo Smith", "Analysis");
    for (auto const& c : cases)
        EXPECT_EQ(HVQSearchManager::relevanceFactorForString(c.needle, *a), c.expected) << c.needle;
}

TEST(LocalSearchRanking, ScoresPhraseBonusAndWhatIsNeverFound)
{
    // The articles differ in where the words stand: in the headline, scattered through the body,
    // or together in the body. The last two match in the headline but lack a body or an address,
    // so they must not appear in the results.
    auto both = article("http://x/both", "White House talks", "nothing");
    auto bodyOnly = article("http://x/body", "Talks", "the white paper and the house");
    auto phraseBody = article("http://x/phrase", "Talks", "At the white house today");
    auto noBody = article("http://x/nobody", "White House", "");
    auto noURL = article("", "White House", "white house");
    auto results = ranked("white house", { section("a", { both, bodyOnly, phraseBody, noBody, noURL }) });
    // A lower rank is better, so the list runs upwards: 100 - 159 = -59, then 61, then 93. Ranks
    // may be negative. The score starts at -1, adds one field value for each token, and adds the
    // phrase bonus where the whole keyword stands together.
    struct Expected {
        std::shared_ptr<HVQArticle> article;
        double rank;
    } const expected[] {
        { both, 100 - 159 }, // -1 + 16 + 16 + 16 * 2 * 4
        { phraseBody, 100 - 39 }, // -1 + 4 + 4 + 4 * 2 * 4
        { bodyOnly, 100 - 7 }, // -1 + 4 + 4, no phrase anywhere
    };
    // Has to be fatal, as the loop below indexes the expected array by the number of results.
    ASSERT_EQ(results.size(), std::size(expected));
    for (std::size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].article, expected[i].article) << i;
        EXPECT_EQ(results[i].searchRank, expected[i].rank) << i;
    }
    // Nothing was written on the shared articles: that is the delivery's job.
    EXPECT_FALSE(both->searchRank());

    // One word: no bonus. "in paris": one token, two words, so the bonus.
    auto paris = article("http://x/paris", "Rain in Paris", "x");
    // The word count decides whether there is a bonus, while its size uses the token count.
    // "paris" scores -1 + 16 = 15 and ranks 85. "in paris" has two words but one token, so it adds
    // 16 * 1 * 4 = 64 to reach 79 and ranks 21.
    EXPECT_EQ(ranked("paris", { section("a", { paris }) })[0].searchRank, 100 - 15);
    EXPECT_EQ(ranked("in paris", { section("a", { paris }) })[0].searchRank, 100 - (15 + 16 * 1 * 4));
    // Every token must be found.
    EXPECT_TRUE(ranked("paris london", { section("a", { paris }) }).empty());
    // A keyword without tokens must find nothing; otherwise "each token is found" would hold for
    // every article.
    EXPECT_TRUE(ranked("the", { section("a", { paris }) }).empty());
}

TEST(LocalSearchRanking, ACopyInALaterSectionTakesThePlaceAndRankOfTheFirst)
{
    // The two articles share an address, which is what makes them copies. The second contains no
    // "harbour" at all, so its rank of 85 can only have come from the first.
    auto first = article("http://x/same", "Harbour news", "x");
    auto copy = article("http://x/same", "Unrelated", "nothing");
    auto results = ranked("harbour", { section("a", { first }), section("b", { copy }) });
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].article, copy);
    EXPECT_EQ(results[0].searchRank, 100 - 15);
}

TEST(LocalSearchRanking, KeepsTheTopTwentyByRankThenNewerDateThenSectionRank)
{
    std::vector<std::shared_ptr<HVQArticle>> articles;
    for (int i = 0; i < 25; ++i) {
        // Five headline hits, the rest in the body; among these the newer first.
        auto a = article("http://x/" + std::to_string(i), i < 5 ? "Harbour" : "News", "the harbour");
        // A higher index means a newer article, so the date order is the reverse of the order in
        // which they are built.
        a->setPubDate(core::Date::fromTimeIntervalSince1970(1000.0 * i));
        articles.push_back(a);
    }
    auto results = ranked("harbour", { section("a", articles) });
    ASSERT_EQ(results.size(), HVQSearchManager::maximumLocalResults);
    // The headline hits come first although they are the oldest, because rank counts before date.
    // Among themselves they run from index 4 down to 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(results[std::size_t(i)].article, articles[std::size_t(4 - i)]);
    // Position 5 holds article 24 and position 19 holds article 10. The twenty places are then
    // used up, so the oldest body hits, 5 to 9, fall out.
    for (int i = 5; i < 20; ++i)
        EXPECT_EQ(results[std::size_t(i)].article, articles[std::size_t(24 - (i - 5))]);
}

TEST(SiteSearchRequests, EachProviderFormatsItsQueryWithTheTextAsOneValue)
{
    // Provider 1 puts the text under q and provider 0 under query. In "a&page=9" both the
    // ampersand and the equals sign are escaped, so the typed text cannot add a page parameter of
    // its own. Spaces become %20, and the accented letter becomes its two UTF-8 bytes.
    struct Case {
        std::int64_t provider;
        std::string query;
        std::int64_t page;
        std::string tail;
    } const cases[] {
        { 1, "election", 0, "?q=election&page=0&begin_date=20111101&type=article,blogpost&fq=has_kapi:true" },
        { 0, "climate change", 0, "?query=climate%20change&pt=article:blogs&date_range_lower=20111101&page=0" },
        { 1, "a&page=9", 2, "?q=a%26page%3D9&page=2&begin_date=20111101&type=article,blogpost&fq=has_kapi:true" },
        { 0, "caf\u00e9 #1?", 1, "?query=caf%C3%A9%20%231%3F&pt=article:blogs&date_range_lower=20111101&page=1" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(
            HVQSearchManager::webSearchURLString("http://h/p", c.provider, c.query, c.page), "http://h/p" + c.tail)
            << c.query;
}

TEST(SiteSearchReaders, ADDResultsAsTheServiceSendsThem)
{
    // Three of the five entries count: the multimedia one and the bare string are skipped.
    // "BlogPost" is accepted despite its capitals, and an article with an empty headline list is
    // kept. The byline comes as an object, a list and a plain string, one shape for each entry
    // kept.
    std::string data = R"({"response":{"docs":[
        {"document_type":"article","headline":{"main":["First &amp; foremost","x"],"kicker":"On &amp; Off"},
         "web_url":"http://w/1","lead_paragraph":"<p>Lead &lt;b&gt;</p>","byline":{"original":"By A"},
         "publication_date":"2024-03-05T10:20:30Z",
         "multimedia":[{"subtype":"xlarge","url":"images/1/big.jpg"},{"url":"ignored.jpg"},{"subtype":"thumbnail","url":"images/1/thumb.jpg"}]},
        {"document_type":"multimedia","headline":{"main":"A video"}},
        {"document_type":"BlogPost","headline":{"main":" <b>Second</b>\n"},"byline":["By B","By C"],
         "publication_date":"not a date","multimedia":[{"subtype":"thumbnail","url":""}]},
        "not a dictionary",
        {"document_type":"article","headline":{"main":[]},"byline":"By D &amp; E"}
    ]}})";
    // Passed in and updated by the reader, one step for each article kept. Three articles take
    // 10000 to 10002 and leave 10003 for the next page; skipped entries use up no rank.
    double rank = 10000;
    std::map<std::string, bool> keep;
    auto articles = HVQSearchManager::articlesFromData(data, 1, rank, keep, "http://www.site");
    ASSERT_EQ(articles.size(), 3u);
    EXPECT_EQ(rank, 10003);
    auto const& a = *articles[0];
    // A list of headlines gives its first entry, and HTML entities are decoded.
    EXPECT_EQ(a.headline(), "First & foremost");
    EXPECT_EQ(a.kicker(), "On & Off");
    EXPECT_EQ(a.url(), "http://w/1");
    // A byline sent as an object yields an empty string, whereas a list yields its first entry and
    // a string is taken with its entities decoded.
    EXPECT_EQ(a.byline(), "");
    EXPECT_EQ(a.searchRank(), 10000);
    ASSERT_TRUE(a.pubDate());
    EXPECT_EQ(a.pubDate(), a.lastUpdated());
    auto eastern = core::TimeZone::named("US/Eastern");
    // The date check below depends on this zone, so the test stops here if the system cannot
    // supply it.
    ASSERT_TRUE(eastern);
    // The first number is 10:20:30 UTC on that day. New York is five hours behind in early March,
    // so the same clock time there falls 18000 seconds later.
    EXPECT_EQ(a.pubDate()->timeIntervalSince1970(), 1709634030.0 + 5 * 3600); // 10:20:30 in New York, winter time
    // Of the three pictures only the one marked as a thumbnail is kept, and its relative path is
    // joined to the site address with a slash.
    ASSERT_EQ(a.multimedia().size(), 1u);
    EXPECT_EQ(a.multimedia()[0]->url(), "http://www.site/images/1/thumb.jpg");
    EXPECT_EQ(a.promotionalMediaSquareThumbnail(), a.multimedia()[0]) << "the row's picture";
    EXPECT_EQ(keep.size(), 1u);
    // The key is the picture's address with colons and slashes removed and dots kept. The empty
    // thumbnail of the second article adds no key, hence the single entry.
    EXPECT_TRUE(keep.count("httpwww.siteimages1thumb.jpg"));
    EXPECT_EQ(articles[1]->headline(), "Second");
    EXPECT_EQ(articles[1]->byline(), "By B");
    // A date that cannot be read leaves the field unset, and the article is still delivered.
    EXPECT_FALSE(articles[1]->pubDate());
    EXPECT_EQ(articles[1]->multimedia().size(), 1u) << "an empty path is kept as an empty thumbnail";
    EXPECT_FALSE(articles[1]->promotionalMediaSquareThumbnail()) << "but shows no picture";
    EXPECT_EQ(articles[1]->searchRank(), 10001);
    EXPECT_EQ(articles[2]->headline(), "");
    EXPECT_EQ(articles[2]->byline(), "By D & E");
}

TEST(SiteSearchReaders, CSEResultsAsTheServiceSendsThem)
{
    // Here a list of titles gives its last entry, tags and outer spaces removed. An entry with an
    // empty title is dropped, unlike in the other format, and so is the video. The page type may
    // be a string or a list.
    std::string data = R"({"results":{"results":[
        {"og:title":["old","<i>Title</i> "],"url":"http://w/a?","snippet":"<b>Snip</b>","pdate":"20240305",
         "udate":"20240306121314","col":"Column","byl":["By E"],"pt":["x","article"],"thumbnail_150":"http://w/t.jpg"},
        {"og:title":"Other","url":"http://w/b?x=1","pt":"Blogs","byl":"By F","pdate":"20240101",
         "thumbnail_150":"http://w/t_wb_75.gif"},
        {"og:title":"A video","url":"http://w/v","pt":"video"},
        {"og:title":"","url":"http://w/e","pt":"article"}
    ]}})";
    // Starts as a second page would, so the two articles kept take 10010 and 10011.
    double rank = 10010;
    std::map<std::string, bool> keep;
    auto articles = HVQSearchManager::articlesFromData(data, 0, rank, keep, {});
    ASSERT_EQ(articles.size(), 2u);
    EXPECT_EQ(rank, 10012);
    EXPECT_EQ(articles[0]->headline(), "Title");
    // A bare question mark at the end is cut off, while the real query in the second address
    // stays.
    EXPECT_EQ(articles[0]->url(), "http://w/a");
    EXPECT_EQ(articles[0]->summary(), "Snip");
    EXPECT_EQ(articles[0]->kicker(), "Column");
    EXPECT_EQ(articles[0]->byline(), "By E");
    ASSERT_TRUE(articles[0]->pubDate() && articles[0]->lastUpdated());
    // pdate holds a day and udate a day with a time, so 5 March sorts before midday on 6 March.
    // Without udate, the second article uses its publication date for both fields.
    EXPECT_LT(*articles[0]->pubDate(), *articles[0]->lastUpdated());
    ASSERT_EQ(articles[0]->multimedia().size(), 1u);
    EXPECT_EQ(articles[0]->multimedia()[0]->url(), "http://w/t.jpg");
    EXPECT_EQ(articles[0]->promotionalMediaSquareThumbnail(), articles[0]->multimedia()[0]);
    EXPECT_EQ(articles[1]->url(), "http://w/b?x=1");
    // The second entry does name a thumbnail, but a "_wb_75.gif" address is not taken as a
    // picture.
    EXPECT_TRUE(articles[1]->multimedia().empty());
    EXPECT_EQ(articles[1]->lastUpdated(), articles[1]->pubDate());
    EXPECT_EQ(articles[1]->searchRank(), 10011);
}

TEST(SiteSearchReaders, MalformedAnswersGiveNoArticles)
{
    // Covers text that is not JSON, JSON of the wrong shape at different depths, and fields of the
    // wrong type. The last answer opens 100000 arrays, so the parser has to give up without
    // running out of stack.
    std::string const answers[] {
        "",
        "not json",
        "[1,2,3]",
        R"({"response":"docs"})",
        R"({"response":{"docs":{"a":1}}})",
        R"({"response":{"docs":[1,"x",null,[]]}})",
        R"({"response":null})",
        R"({"results":{"results":[{"og:title":5,"pt":7}]}})",
        std::string(100000, '['),
    };
    // Each answer goes to both readers, so either one also meets the other service's layout.
    for (std::int64_t provider : { 0, 1 }) {
        for (auto const& answer : answers) {
            double rank = 10000;
            std::map<std::string, bool> keep;
            EXPECT_TRUE(HVQSearchManager::articlesFromData(answer, provider, rank, keep, {}).empty())
                << answer.substr(0, 40);
            // A failed page must not use up ranks, or the next good page would start with a gap.
            EXPECT_EQ(rank, 10000);
        }
    }
}

namespace {

// Stores successes and failures in one list, so a test can check their order and their total
// number.
struct RecordingDelegate : HVQSearchDelegate {
    struct Event {
        HVQSearchType type;
        std::vector<std::shared_ptr<HVQArticle>> articles;
        // Stays 0 for a success, so a nonzero code marks a failure.
        std::int64_t errorCode = 0;
        // Copied at delivery, because the articles are shared objects whose rank a later search or
        // the test itself may overwrite.
        std::vector<double> ranks;
    };
    std::vector<Event> events;
    void searchCompleted(std::vector<std::shared_ptr<HVQArticle>> const& articles, HVQSearchType type) override
    {
        Event e { type, articles };
        for (auto const& a : articles)
            e.ranks.push_back(a->searchRank().value_or(-1e9));
        events.push_back(std::move(e));
    }
    void searchFailedWithError(core::Error const& error, HVQSearchType type) override
    {
        events.push_back({ type, {}, error.code() });
    }
};

class SearchManagerTest : public hvq::testing::UpdateTestBase {
protected:
    void SetUp() override
    {
        UpdateTestBase::SetUp();
        net::Reachability::shared().setStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
        startBackend();
        emptyStore();
        ASSERT_EQ(updateAndWait(), HVQUpdateStatusCompleted);
        auto client = HVQNetworkClient::sharedClient();
        // Each test gets a manager of its own, so query, page and cache start fresh. It is built
        // after the update, on the client that the update used.
        manager = std::make_shared<HVQSearchManager>(client, std::make_shared<HVQArticleProvider>(client));
        manager->setDelegate(delegate);
    }
    void TearDown() override
    {
        // Dropped first, because the base class then clears the client and backend that it works
        // with.
        manager.reset();
        net::Reachability::resetForTesting();
        UpdateTestBase::TearDown();
    }

    void setProvider(std::int64_t provider)
    {
        core::UserDefaults::standard().set(HVQDefaultsSearchProviderKey, core::Value(provider));
    }

    bool waitForEvents(std::size_t count)
    {
        // Returns as soon as the count is reached, so it cannot show that nothing more follows.
        // Tests that need this keep the loop running a little longer and then compare the exact
        // count.
        return core::RunLoop::main().runUntil([&] { return delegate->events.size() >= count; }, 30, 30);
    }

    // The first word of a stored article's headline.
    std::string storedHeadlineWord()
    {
        // A space after index 3 means at least four letters, so the prefixes of two and three
        // letters used below are different queries from the word itself. A headline without a
        // space passes too and is returned whole.
        for (auto const& s : HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {}))
            for (auto const& a : s->searchArticles())
                if (!a->body().empty() && a->headline().find(' ') > 3)
                    return a->headline().substr(0, a->headline().find(' '));
        return {};
    }

    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<HVQSearchManager> manager;
};

}

TEST_F(SearchManagerTest, LocalSearchDeliversRankedArticlesOnTheMainQueueAndOnlyTheNewest)
{
    std::string word = storedHeadlineWord();
    ASSERT_FALSE(word.empty());
    // A one-letter query fails at once, on the caller's thread.
    manager->searchForKeyword("a", HVQSearchTypeLocal);
    // Checked without turning the run loop, which proves that the answer came during the call.
    ASSERT_EQ(delegate->events.size(), 1u);
    EXPECT_EQ(delegate->events[0].errorCode, HVQSearchErrorNoResults);

    // Typing on: only the last keystroke's answer arrives.
    manager->searchForKeyword(word.substr(0, 2), HVQSearchTypeLocal);
    // Three searches are started before the loop runs, so the first two are out of date by the
    // time an answer could be delivered.
    manager->searchForKeyword(word.substr(0, 3), HVQSearchTypeLocal);
    manager->searchForKeyword(word, HVQSearchTypeLocal);
    ASSERT_TRUE(waitForEvents(2));
    // The predicate never holds, so this just runs the loop for a short while and gives an
    // outdated answer the chance to show itself.
    core::RunLoop::main().runUntil([] { return false; }, 0.2, 30);
    ASSERT_EQ(delegate->events.size(), 2u);
    // A copy, not a reference, because further events may make the vector move its elements.
    auto const found = delegate->events[1];
    EXPECT_EQ(found.type, HVQSearchTypeLocal);
    ASSERT_FALSE(found.articles.empty());
    EXPECT_LE(found.articles.size(), HVQSearchManager::maximumLocalResults);
    // The ranking is worked out directly on the same stored sections, so the delivered order and
    // ranks must agree with it exactly.
    auto expected = ranked(word, HVQDataManager::sharedDataManager()->sections().value());
    ASSERT_EQ(found.articles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(found.articles[i], expected[i].article);
        EXPECT_EQ(found.ranks[i], expected[i].searchRank);
    }

    // The cache answers the same ranks although the shared articles were re-ranked meanwhile.
    for (auto const& a : found.articles)
        a->setSearchRank(12345);
    manager->searchForKeyword(word, HVQSearchTypeLocal);
    ASSERT_TRUE(waitForEvents(3));
    // Had the cache kept just the articles, each rank would read 12345 here; the ranks have to be
    // stored with the result.
    EXPECT_EQ(delegate->events[2].ranks, found.ranks);

    // Stop words only: error 1 on the main queue.
    manager->searchForKeyword("the and", HVQSearchTypeLocal);
    // Still three right after the call: unlike the one-letter query, this failure arrives through
    // the main queue.
    EXPECT_EQ(delegate->events.size(), 3u);
    ASSERT_TRUE(waitForEvents(4));
    EXPECT_EQ(delegate->events[3].errorCode, HVQSearchErrorNoResults);
}

TEST_F(SearchManagerTest, WebSearchPagesThroughBothServicesWithRanksAcrossPages)
{
    for (std::int64_t provider : { 1, 0 }) {
        SCOPED_TRACE(provider);
        setProvider(provider);
        // Emptied so that the indexes below start at 0 again for the second service.
        delegate->events.clear();
        manager->searchForKeyword("the", HVQSearchTypeWeb);
        ASSERT_TRUE(waitForEvents(1));
        ASSERT_EQ(delegate->events[0].type, HVQSearchTypeWeb);
        // This refers into the event list, so it is used up before the follow-up appends another
        // event.
        auto const& first = delegate->events[0].articles;
        ASSERT_EQ(first.size(), 10u);
        // A new query starts again at 10000 and a page holds ten articles, so the first page ends
        // at 10009 and the follow-up begins at 10010.
        EXPECT_EQ(delegate->events[0].ranks.front(), 10000);
        EXPECT_EQ(delegate->events[0].ranks.back(), 10009);
        for (auto const& a : first) {
            EXPECT_TRUE(a->pubDate()) << a->url() << " dates are read in the format of the service that answered";
            EXPECT_TRUE(a->url().starts_with(backend->baseURL()));
        }
        if (provider == 1) {
            // Checked just for provider 1, whose reader records the thumbnails to keep.
            EXPECT_FALSE(manager->mediaToKeep().empty());
        }

        manager->followUpSearchFromServer();
        manager->followUpSearchFromServer(); // still in progress: dropped
        ASSERT_TRUE(waitForEvents(2));
        core::RunLoop::main().runUntil([] { return false; }, 0.2, 30);
        ASSERT_EQ(delegate->events.size(), 2u);
        EXPECT_EQ(delegate->events[1].type, HVQSearchTypeWebFollowUp);
        EXPECT_EQ(delegate->events[1].ranks.front(), 10010);
        // Pages count from 0, so one completed follow-up leaves 1. Had the second call gone
        // through, this would be 2.
        EXPECT_EQ(manager->currentWebSearchPage(), 1);
    }
    std::size_t searches = 0;
    // Two services with a first page and one follow-up each make four requests, so the dropped
    // calls never reached the server.
    for (auto const& r : backend->requests())
        searches += r.path.find("sitesearch.json") != std::string::npos;
    EXPECT_EQ(searches, 4u);
}

TEST_F(SearchManagerTest, PagingEndsEmptyAndFailuresAreReportedAsTheFirstPage)
{
    setProvider(1);
    manager->searchForKeyword("zzzqqqxxx", HVQSearchTypeWeb);
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(delegate->events[0].type, HVQSearchTypeWeb);
    EXPECT_EQ(delegate->events[0].errorCode, HVQSearchErrorNoResults);
    // An empty first page does not stop paging: the follow-up is still sent and reports its own
    // type.
    manager->followUpSearchFromServer();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(delegate->events[1].type, HVQSearchTypeWebFollowUp);
    EXPECT_EQ(delegate->events[1].errorCode, HVQSearchErrorNoResults);

    backend->setFault(demo::Fault::ServerError, "sitesearch", 1);
    manager->followUpSearchFromServer();
    ASSERT_TRUE(waitForEvents(3));
    // The failing request was a follow-up, yet the failure is delivered under the type of a first
    // page. An empty page, as above, keeps the follow-up type.
    EXPECT_EQ(delegate->events[2].type, HVQSearchTypeWeb);
    EXPECT_EQ(delegate->events[2].errorCode, HVQSearchErrorRequestFailed);
    backend->setFault(demo::Fault::InvalidJSON, "sitesearch", 1);
    manager->followUpSearchFromServer();
    ASSERT_TRUE(waitForEvents(4));
    // For an unreadable answer the test asks just for some error, not for a particular code.
    EXPECT_NE(delegate->events[3].errorCode, 0);
    // The flag has to clear after a failure too, since a follow-up is dropped while a search is in
    // progress and paging would otherwise stay blocked.
    EXPECT_FALSE(manager->serverSearchInProgress());

    // A query of ten thousand characters is refused by the server, not by a crash.
    manager->searchForKeyword(std::string(10000, 'w'), HVQSearchTypeWeb);
    ASSERT_TRUE(waitForEvents(5));
    EXPECT_NE(delegate->events[4].errorCode, 0);
}

TEST_F(SearchManagerTest, TheLateAnswerOfAnOlderQueryIsDropped)
{
    setProvider(1);
    backend->setFault(demo::Fault::Hold, "sitesearch", 1);
    manager->searchForKeyword("the", HVQSearchTypeWeb);
    // The first request must have reached the server before the fault is cleared, or it would be
    // answered like the second and nothing would arrive late.
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return backend->heldRequestCount() == 1; }, 30, 30));
    // Only the first request is held; the newer one is answered at once.
    backend->clearFaults();
    std::string word = storedHeadlineWord();
    manager->searchForKeyword(word, HVQSearchTypeWeb);
    ASSERT_TRUE(waitForEvents(1));
    // Clearing the faults did not let the held request go; it is still waiting while the newer
    // answer has been delivered.
    EXPECT_EQ(backend->heldRequestCount(), 1u);
    backend->releaseHeldRequests();
    // Waits until both searches are in the server's record, then runs the loop for 0.3 seconds
    // more so that the released answer can travel back to the manager.
    core::RunLoop::main().runUntil(
        [&] {
            auto requests = backend->requests();
            return std::count_if(requests.begin(), requests.end(), [](auto const& r) {
                return r.path.find("sitesearch") != std::string::npos;
            }) >= 2;
        },
        30, 30);
    core::RunLoop::main().runUntil([] { return false; }, 0.3, 30);
    ASSERT_EQ(delegate->events.size(), 1u);
    // The late answer changes neither the current query nor the number of events.
    EXPECT_EQ(manager->currentSearchQuery(), word);
    EXPECT_FALSE(delegate->events[0].articles.empty());
    EXPECT_EQ(delegate->events[0].ranks.front(), 10000) << "the older answer took no ranks";
}

TEST_F(SearchManagerTest, DelegateChangedWhileSearchesDeliverHearsOnlyTheNewest)
{
    std::string word = storedHeadlineWord();
    ASSERT_FALSE(word.empty());
    // The queues read the delegate as they deliver, while the main thread
    // sets it (the thread sanitizer reports an unguarded one).
    auto other = std::make_shared<RecordingDelegate>();
    // Each round starts a search and switches the delegate at once, so deliveries overlap with the
    // change. The last round, 19, is odd and leaves the fixture's own delegate in place.
    for (int i = 0; i < 20; ++i) {
        manager->searchForKeyword(word, HVQSearchTypeLocal);
        if (i % 2 == 0)
            manager->setDelegate(other);
        else
            manager->setDelegate(delegate);
    }
    // The sum is used because the timing decides which of the two hears the answer; the test fixes
    // only that there is one answer in total.
    auto told = [&] { return delegate->events.size() + other->events.size(); };
    ASSERT_TRUE(core::RunLoop::main().runUntil([&] { return told() >= 1; }, 30, 30));
    // Extra time for the nineteen superseded searches, any of which would raise the total above
    // one.
    core::RunLoop::main().runUntil([] { return false; }, 0.2, 30);
    EXPECT_EQ(told(), 1u);
}
