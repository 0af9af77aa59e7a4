/*
 * Holds a mutex-guarded pool of articles and picks from a copy of it, so filtering and shuffling
 * run without the lock. A request narrows the pool by section, read state and the current article,
 * tops the result up from the same pool when it is too short, then shuffles and cuts it.
 */
#include "data/HVQICYMIArticleProvider.h"

#include "model/HVQArticle.h"

#include <algorithm>

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::articles() const
{
    std::lock_guard lock(m_mutex);
    return m_articles;
}

void HVQICYMIArticleProvider::setArticles(Articles articles)
{
    // A feed may list an article twice; only the filling up would drop the
    // copy, so a plain pick could offer the same article twice.
    auto unique = model_set::unique(std::move(articles));
    // Duplicates are removed before locking, so readers wait only for the move.
    std::lock_guard lock(m_mutex);
    m_articles = std::move(unique);
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::articlesForArticle(
    std::shared_ptr<HVQArticle> const& article, std::size_t numberOfArticles) const
{
    auto const pool = articles();
    auto candidates = dedupedArticleList(pool, article);
    // The top-up ignores section and read state, so articles the filters dropped can return. With
    // a pool of 5, 3 wanted and 1 candidate, the first 4 pool articles are appended, then the
    // current article and repeats are dropped.
    if (candidates.size() < numberOfArticles)
        candidates = addArticlesToICYMIArray(candidates, pool, pool.size(), article);
    // Shuffling before the cut makes the choice itself random; cutting first would keep favouring
    // the front of the pool.
    candidates = randomizedArray(std::move(candidates));
    // Only ever shrinks: growing the vector would pad it with null articles.
    if (numberOfArticles < candidates.size())
        candidates.resize(numberOfArticles);
    return candidates;
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::dedupedArticleListForArticle(
    std::shared_ptr<HVQArticle> const& article) const
{
    return dedupedArticleList(articles(), article);
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::dedupedArticleList(
    Articles const& pool, std::shared_ptr<HVQArticle> const& article) const
{
    auto list = unreadArticleListForArticles(listOfArticles(pool, article ? article->uniqueFeedName() : std::string()));
    // The section filter lets an article without a feed name through, so the current one has to be
    // taken out explicitly.
    if (article)
        model_set::remove(list, *article);
    return list;
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::listOfArticles(
    Articles const& articles, std::string const& feedName) const
{
    Articles list;
    for (auto const& article : articles) {
        if (!article)
            continue;
        auto const& name = article->uniqueFeedName();
        if (name.empty() || feedName.empty() || name != feedName)
            list.push_back(article);
    }
    return list;
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::unreadArticleListForArticles(Articles const& articles) const
{
    Articles list;
    std::copy_if(articles.begin(), articles.end(), std::back_inserter(list),
        [](auto const& article) { return article && !article->isRead(); });
    return list;
}

HVQICYMIArticleProvider::Articles HVQICYMIArticleProvider::addArticlesToICYMIArray(Articles const& candidates,
    Articles const& source, std::size_t count, std::shared_ptr<HVQArticle> const& skipArticle) const
{
    // Short counts and short sources take what there is rather than fail.
    std::size_t const wanted = count > candidates.size() ? count - candidates.size() : 0;
    // With count 5, 2 candidates and 10 source articles, 3 are taken. Removal comes afterwards, so
    // fewer than 5 may remain.
    auto const end = source.begin() + static_cast<std::ptrdiff_t>(std::min(wanted, source.size()));
    Articles joined = candidates;
    joined.insert(joined.end(), source.begin(), end);
    std::erase(joined, nullptr);
    if (skipArticle)
        model_set::remove(joined, *skipArticle);
    return model_set::unique(std::move(joined));
}
