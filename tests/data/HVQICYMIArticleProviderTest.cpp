/*
 * Drives the article provider with small pools whose articles are known by short names, and checks
 * both the final random pick and the separate steps behind it. Names go through article() into
 * URLs and feed names, and nameOf() turns the URLs back, so expectations stay plain strings. Read
 * state comes from a model hook and chance from a seeded generator. Both are process-wide, so the
 * fixture resets them after each test. A pool has to be set, and the hook installed where read
 * state matters, before the provider is asked.
 */
#include "data/HVQICYMIArticleProvider.h"

#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"

#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Articles = HVQICYMIArticleProvider::Articles;

// Articles are named "<feed>/<n>"; their URL follows the name, so two
// articles of one name are duplicates.
std::shared_ptr<HVQArticle> article(std::string const& name)
{
    auto made = std::make_shared<HVQArticle>();
    made->setUrl("https://news.example/" + name + ".html");
    auto const slash = name.find('/');
    // The feed name is the part before the slash, so "world/0" belongs to "world". A name without
    // a slash, such as "loose", gets an empty feed name and stands for an article with no section.
    made->setUniqueFeedName(slash == std::string::npos ? std::string() : name.substr(0, slash));
    return made;
}

Articles articles(std::vector<std::string> const& names)
{
    Articles made;
    for (auto const& name : names)
        made.push_back(article(name));
    return made;
}

std::string nameOf(HVQArticle const& article)
{
    auto const& url = article.url();
    auto const start = std::string("https://news.example/").size();
    // Cuts off the fixed prefix and suffix that article() put around the name. It works only for
    // URLs built there, as a shorter URL would make the length wrap around.
    return url.substr(start, url.size() - start - std::string(".html").size());
}

std::vector<std::string> names(Articles const& list)
{
    std::vector<std::string> result;
    // A null element is shown as "null" rather than dereferenced, so a gap in a list appears as a
    // readable mismatch instead of a crash.
    for (auto const& element : list)
        result.push_back(element ? nameOf(*element) : std::string("null"));
    return result;
}

class HVQICYMIArticleProviderTest : public ::testing::Test {
protected:
    ~HVQICYMIArticleProviderTest() override
    {
        HVQModelHooks::resetForTesting();
        core::Random::resetForTesting();
    }

    // The recently viewed section's answer, by article name.
    void markRead(std::set<std::string> read)
    {
        HVQModelHooks::install([&](HVQModelHooks& model) {
            // The set is moved into the hook itself because the hook is called long after
            // markRead() has returned. A reference to the parameter would dangle by then.
            model.articleIsRead
                = [read = std::move(read)](HVQArticle const& article) { return read.count(nameOf(article)) > 0; };
        });
    }

    HVQICYMIArticleProvider provider;
};

// Four articles of the section being read, six of others.
std::vector<std::string> const tenArticlePool = {
    "world/0",
    "business/1",
    "world/2",
    "sports/3",
    "world/4",
    "business/5",
    "sports/6",
    "world/7",
    "arts/8",
    "arts/9",
};

TEST_F(HVQICYMIArticleProviderTest, PicksAtRandomAmongTheArticlesOfferedForTheCurrentOne)
{
    struct Case {
        std::string name;
        std::vector<std::string> pool;
        std::set<std::string> read;
        std::string current; // empty: no article
        std::size_t count;
        std::size_t expectedSize;
        // Every article a pick may hold; over the seeds each one turns up.
        std::set<std::string> offered;
    };
    // In the first case the world articles and the two read ones drop out of ten, which leaves
    // four candidates for three places. In the second only arts/8 and arts/9 remain for five
    // places, so read articles and those of the current section may come back, but world/0 itself
    // may not.
    Case const cases[] = {
        { "unread articles of other sections", tenArticlePool, { "business/1", "sports/6" }, "world/0", 3, 3,
            { "sports/3", "business/5", "arts/8", "arts/9" } },
        { "too few candidates: the pool's start joins them", tenArticlePool,
            { "business/1", "sports/3", "business/5", "sports/6" }, "world/0", 5, 5,
            { "business/1", "world/2", "sports/3", "world/4", "business/5", "sports/6", "world/7", "arts/8",
                "arts/9" } },
        { "fewer articles than asked for", { "world/0", "arts/1", "arts/2" }, {}, "world/0", 10, 2,
            { "arts/1", "arts/2" } },
        { "an article from outside the pool", { "arts/1", "sports/2", "business/3" }, {}, "world/9", 2, 2,
            { "arts/1", "sports/2", "business/3" } },
        { "no current article: any section", { "arts/1", "world/2", "sports/3" }, { "sports/3" }, "", 2, 2,
            { "arts/1", "world/2" } },
        { "articles without a section stay offered", { "loose", "world/1", "arts/2" }, {}, "world/0", 2, 2,
            { "loose", "arts/2" } },
        { "duplicates in the pool come once", { "arts/1", "arts/1", "world/2", "arts/2", "arts/1" }, {}, "world/0", 2,
            2, { "arts/1", "arts/2" } },
        { "an empty pool", {}, {}, "world/0", 3, 0, {} },
        { "none asked for", tenArticlePool, {}, "world/0", 0, 0, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        provider.setArticles(articles(c.pool));
        markRead(c.read);
        // An empty name becomes a null article, which is how the provider is told that nothing is
        // being read.
        auto const current = c.current.empty() ? nullptr : article(c.current);
        std::set<std::string> seen;
        // One seed shows just one pick. Forty fixed seeds give repeatable runs with enough draws
        // for each offered article to turn up at least once.
        for (std::uint64_t seed = 1; seed <= 40; ++seed) {
            core::Random::seedForTesting(seed);
            auto const picked = names(provider.articlesForArticle(current, c.count));
            ASSERT_EQ(picked.size(), c.expectedSize) << "seed " << seed;
            std::set<std::string> const distinct(picked.begin(), picked.end());
            EXPECT_EQ(distinct.size(), picked.size()) << "no article twice";
            for (auto const& name : picked)
                EXPECT_EQ(c.offered.count(name), 1u) << name << " was not offered";
            seen.insert(picked.begin(), picked.end());
        }
        // The loop has shown that nothing outside the offered set is picked. This equality adds
        // the other half, that no offered article is left out over all seeds.
        EXPECT_EQ(seen, c.offered);
    }
}

TEST_F(HVQICYMIArticleProviderTest, TheStepsKeepThePoolsOrder)
{
    markRead({ "sports/3" });
    auto const pool = articles({ "world/0", "loose", "arts/1", "world/2", "sports/3", "arts/4" });
    provider.setArticles(pool);
    // This step looks at the section alone: sports/3 stays although it is read, and "loose" stays
    // because its empty feed name differs from "world".
    EXPECT_EQ(names(provider.listOfArticles(pool, "world")),
        (std::vector<std::string> { "loose", "arts/1", "sports/3", "arts/4" }));
    // An empty section name filters nothing. In particular it doesn't match "loose", whose own
    // feed name is empty.
    EXPECT_EQ(names(provider.listOfArticles(pool, "")), names(pool));
    EXPECT_EQ(names(provider.unreadArticleListForArticles(pool)),
        (std::vector<std::string> { "world/0", "loose", "arts/1", "world/2", "arts/4" }));
    // The article itself goes even when it carries another section's name.
    auto stray = article("arts/1");
    // The URL still says arts/1 while the section is now "world". So world/0 and world/2 go by
    // section, arts/1 goes by its URL and sports/3 goes as read, which leaves "loose" and arts/4.
    stray->setUniqueFeedName("world");
    EXPECT_EQ(names(provider.dedupedArticleListForArticle(stray)), (std::vector<std::string> { "loose", "arts/4" }));
}

TEST_F(HVQICYMIArticleProviderTest, FillingUpTakesThePoolsStartWithoutTheSkippedArticleOrDuplicates)
{
    auto const pool = articles({ "world/0", "arts/1", "sports/2", "arts/3" });
    struct Case {
        std::string name;
        std::vector<std::string> candidates;
        std::size_t count;
        std::string skip;
        std::set<std::string> expected;
    };
    // The number taken from the pool's start is the shortage, counted before the skipped article
    // is removed. With one candidate and a count of 3, world/0 and arts/1 are taken, then world/0
    // is dropped, so the result holds two articles and not three. The third case shows that the
    // skipped article is also removed from the candidates.
    Case const cases[] = {
        { "short by two", { "arts/3" }, 3, "world/0", { "arts/3", "arts/1" } },
        { "the whole pool", { "arts/3" }, 4, "world/0", { "arts/1", "sports/2", "arts/3" } },
        { "a count below the candidates adds nothing", { "arts/3", "arts/1" }, 1, "arts/1", { "arts/3" } },
        { "a count past the pool takes it all", {}, 9, "", { "world/0", "arts/1", "sports/2", "arts/3" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const joined = names(provider.addArticlesToICYMIArray(
            articles(c.candidates), pool, c.count, c.skip.empty() ? nullptr : article(c.skip)));
        EXPECT_EQ(std::set<std::string>(joined.begin(), joined.end()), c.expected);
        // The set above hides repeats, so the size is compared as well. The order of the joined
        // list is left open.
        EXPECT_EQ(joined.size(), c.expected.size());
    }
}

TEST_F(HVQICYMIArticleProviderTest, ThePoolIsReplacedWholeWithoutGapsOrDuplicates)
{
    EXPECT_TRUE(provider.articles().empty());
    provider.setArticles(articles({ "arts/1", "arts/2" }));
    // Two equal articles and a null go in, and a single sports/3 must come out, with nothing left
    // of the earlier arts pool.
    auto withGap = articles({ "sports/3", "sports/3" });
    withGap.push_back(nullptr);
    provider.setArticles(withGap);
    EXPECT_EQ(names(provider.articles()), (std::vector<std::string> { "sports/3" }));
    EXPECT_EQ(names(provider.articlesForArticle(article("world/0"), 3)), (std::vector<std::string> { "sports/3" }));
}

TEST_F(HVQICYMIArticleProviderTest, RandomizedArraysReachEveryOrder)
{
    EXPECT_TRUE(randomizedArray(std::vector<int>()).empty());
    EXPECT_EQ(randomizedArray(std::vector<int> { 7 }), std::vector<int> { 7 });
    core::Random::seedForTesting(3);
    std::set<std::vector<int>> orders;
    // Three elements have six orders. With an even shuffle, the chance that a given order is
    // missing after 200 rounds is (5/6)^200, far below one in a billion, and the fixed seed makes
    // the outcome repeatable.
    for (int round = 0; round < 200; ++round) {
        auto order = randomizedArray(std::vector<int> { 1, 2, 3 });
        // Comparing as multisets proves that a shuffle neither loses nor repeats an element,
        // whatever order it gives.
        ASSERT_EQ(std::multiset<int>(order.begin(), order.end()), (std::multiset<int> { 1, 2, 3 }));
        orders.insert(order);
    }
    EXPECT_EQ(orders.size(), 6u);
}

}
