#pragma once

#include "platform/core/Random.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class HVQArticle;

// A new array with the same elements in random order (Fisher-Yates over
// core::Random, which tests seed).
template<typename T> std::vector<T> randomizedArray(std::vector<T> array)
{
    core::Random::shuffle(array);
    return array;
}

// The pool of articles offered at the end of an article as ones the reader
// may have missed: the home section's what-you-missed articles, of which a
// request picks unread ones of other sections, shuffled.
class HVQICYMIArticleProvider {
public:
    using Articles = std::vector<std::shared_ptr<HVQArticle>>;

    HVQICYMIArticleProvider() = default;

    // The pool is replaced whole from the queues that load and parse sections
    // while screens read it on the main thread; each request works on the
    // one copy it took. Missing articles and duplicates are not kept.
    Articles articles() const;
    void setArticles(Articles articles);

    // At most numberOfArticles, in random order.
    Articles articlesForArticle(std::shared_ptr<HVQArticle> const& article, std::size_t numberOfArticles) const;
    // The pool's unread articles of other sections than the article's,
    // without the article itself, in the pool's order.
    Articles dedupedArticleListForArticle(std::shared_ptr<HVQArticle> const& article) const;
    // An article without a feed name is kept, as is every article when
    // feedName is empty.
    Articles listOfArticles(Articles const& articles, std::string const& feedName) const;
    Articles unreadArticleListForArticles(Articles const& articles) const;
    // The candidates joined by the first (count - candidates) articles of
    // source, without skipArticle and without duplicates.
    Articles addArticlesToICYMIArray(Articles const& candidates, Articles const& source, std::size_t count,
        std::shared_ptr<HVQArticle> const& skipArticle) const;

private:
    Articles dedupedArticleList(Articles const& pool, std::shared_ptr<HVQArticle> const& article) const;

    mutable std::mutex m_mutex; // guards m_articles
    Articles m_articles;
};
