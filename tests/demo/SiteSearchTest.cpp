// The demo backend's two site-search services, read as a client reads them:
// both formats over the generated newspaper, paging to the end, and queries
// that try to break the full-text index.

#include "DemoTestSupport.h"

#include "demo/SiteSearch.h"

#include "platform/core/PercentEncoding.h"

#include <set>
#include <string>

namespace {

std::string repeated(std::string const& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

std::string numbered(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += "w" + std::to_string(i) + " ";
    return out;
}

std::string manyTerms(std::size_t count)
{
    std::string out;
    for (std::size_t i = 0; i < count; ++i)
        out += (i ? " \"w" : "\"w") + std::to_string(i) + "\"";
    return out;
}

class DemoSiteSearch : public testing::Test {
protected:
    DemoSiteSearch() { EXPECT_TRUE(backend.start(0)); }
    ~DemoSiteSearch() override { backend.stop(); }

    core::Value get(std::string const& pathAndQuery, int expectedStatus = 200)
    {
        httplib::Client client("127.0.0.1", backend.port());
        auto result = client.Get(pathAndQuery);
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, expectedStatus) << pathAndQuery;
        auto parsed = core::Json::parse(result->body);
        EXPECT_TRUE(parsed) << result->body.substr(0, 200);
        return parsed ? *parsed : core::Value();
    }

    std::string addQuery(std::string const& words, int page)
    {
        return std::string(demo::SiteSearch::addPath) + "?q=" + core::escapeURIComponent(words)
            + "&page=" + std::to_string(page) + "&begin_date=20111101&type=article,blogpost&fq=has_kapi:true";
    }
    std::string cseQuery(std::string const& words, int page)
    {
        return std::string(demo::SiteSearch::csePath) + "?query=" + core::escapeURIComponent(words)
            + "&pt=article:blogs&date_range_lower=20111101&page=" + std::to_string(page);
    }

    // A word of a served headline, so that the search finds something.
    std::string headlineWord()
    {
        for (auto const& [id, asset] : backend.content()->assets) {
            if (auto const* headline = asset["headline"].asString();
                headline && asset["data_type"].asString() && *asset["data_type"].asString() == "article") {
                std::string text(*headline);
                auto space = text.find(' ');
                return text.substr(0, space);
            }
        }
        return {};
    }

    demo::Backend backend { demo::Backend::Options {} };
};

TEST_F(DemoSiteSearch, BothServicesAnswerTheSameStoriesInTheirOwnFormats)
{
    std::string word = headlineWord();
    ASSERT_FALSE(word.empty());
    auto add = get(addQuery(word, 0));
    auto cse = get(cseQuery(word, 0));
    auto const& docs = add["response"]["docs"];
    auto const& results = cse["results"]["results"];
    ASSERT_GT(docs.size(), 0u);
    ASSERT_EQ(docs.size(), results.size());
    for (size_t i = 0; i < docs.size(); ++i) {
        auto const& doc = docs[i];
        auto const& result = results[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(*doc["web_url"].asString(), *result["url"].asString());
        EXPECT_EQ(*doc["headline"]["main"].asString(), *result["og:title"][0].asString());
        std::string type(*doc["document_type"].asString());
        EXPECT_TRUE(type == "article" || type == "blogpost");
        EXPECT_EQ(*result["pt"][0].asString(), type == "blogpost" ? "blogs" : "article");
        // ISO time with a literal Z in the ADD service, day and stamp in the CSE one.
        std::string iso(*doc["publication_date"].asString());
        std::string day(*result["pdate"].asString());
        ASSERT_EQ(iso.size(), 20u);
        EXPECT_EQ(iso.back(), 'Z');
        EXPECT_EQ(iso.substr(0, 4) + iso.substr(5, 2) + iso.substr(8, 2), day);
        EXPECT_EQ(result["udate"].asString()->size(), 14u);
        // Thumbnails: a path on the web site in one, an absolute URL in the other.
        if (auto const* thumb = result["thumbnail_150"].asString()) {
            std::string path(*doc["multimedia"][0]["url"].asString());
            EXPECT_FALSE(path.starts_with("/"));
            EXPECT_EQ(backend.baseURL() + "/" + path, std::string(*thumb));
            EXPECT_EQ(*doc["multimedia"][0]["subtype"].asString(), "thumbnail");
        }
    }
}

TEST_F(DemoSiteSearch, PagesFollowOneAnotherWithoutRepeatsAndEndEmpty)
{
    std::string word = "the";
    std::set<std::string> seen;
    int page = 0;
    for (;; ++page) {
        ASSERT_LT(page, 200) << "the pages never end";
        auto answer = get(addQuery(word, page));
        auto const& docs = answer["response"]["docs"];
        ASSERT_LE(docs.size(), size_t(demo::SiteSearch::pageSize));
        if (docs.size() == 0)
            break;
        for (size_t i = 0; i < docs.size(); ++i)
            EXPECT_TRUE(seen.insert(std::string(*docs[i]["web_url"].asString())).second);
    }
    EXPECT_GT(page, 1) << "a common word fills more than one page";
    EXPECT_EQ(get(addQuery(word, 0))["response"]["meta"]["hits"].integerValue(), std::int64_t(seen.size()));
    EXPECT_EQ(get(cseQuery(word, page))["results"]["results"].size(), 0u);
}

TEST_F(DemoSiteSearch, HostileQueriesAnswerAListNeverAnError)
{
    struct Case {
        std::string query;
        std::string page;
    };
    std::vector<Case> cases {
        { "", "0" },
        { std::string(2000, 'x') + " y", "0" },
        { "\"unbalanced", "0" },
        { "headline:x OR NEAR(a b) * ^ -", "0" },
        { "'; DROP TABLE stories; --", "0" },
        { "!!!???...", "0" },
        { "the", "-4" },
        { "the", "99999999999999999999" },
        { "the", "two" },
        { repeated("a ", 1500), "0" },
        { numbered(400), "0" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query.substr(0, 40) + " page " + c.page);
        std::string escaped = core::escapeURIComponent(c.query);
        auto add = get(std::string(demo::SiteSearch::addPath) + "?q=" + escaped + "&page=" + c.page);
        EXPECT_TRUE(add["response"]["docs"].isArray());
        auto cse = get(std::string(demo::SiteSearch::csePath) + "?query=" + escaped + "&page=" + c.page);
        EXPECT_TRUE(cse["results"]["results"].isArray());
    }
    // The table is still there after the injection attempt.
    EXPECT_GT(get(addQuery("the", 0))["response"]["docs"].size(), 0u);
}

TEST(SiteSearchMatchExpression, QuotesEveryWordAndDropsOperators)
{
    struct Case {
        std::string query;
        std::string expression;
    } const cases[] {
        { "white house", "\"white\" \"house\"" },
        { "  \"a*\" OR b:", "\"a\" \"OR\" \"b\"" },
        { "café-crème", "\"café\" \"crème\"" },
        { "!?.", "" },
        { "", "" },
        // A word repeated thousands of times is one term; a query of many
        // words keeps its first few; a very long word is cut whole.
        { repeated("a ", 4000), "\"a\"" },
        { numbered(40), manyTerms(demo::SiteSearch::maximumTerms) },
        { std::string(300, 'x'), "\"" + std::string(demo::SiteSearch::maximumTermBytes, 'x') + "\"" },
        { "a" + repeated("\xc3\xa9", 40), "\"a" + repeated("\xc3\xa9", 31) + "\"" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(demo::SiteSearch::matchExpression(c.query), c.expression) << c.query.substr(0, 80);
}

}
