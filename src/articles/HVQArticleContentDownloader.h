#pragma once

#include "articles/HVQiPadArticleViewController.h"

#include <memory>
#include <vector>

class HVQArticleProvider;

// Fetches a missing body from the content service by the article's URL,
// without looking on the device first, and posts on the main queue
// HVQArticleDownloadedNotification with the fetched article (a new object,
// also as the payload) or HVQArticleNotFoundNotification with the article it
// was given. The page's default way to fetch (the search manager's download).
class HVQArticleContentDownloader : public HVQArticleContentDownloading,
                                    public std::enable_shared_from_this<HVQArticleContentDownloader> {
public:
    static std::shared_ptr<HVQArticleContentDownloader> sharedDownloader();

    void downloadContentForArticle(std::shared_ptr<HVQArticle> const& article) override;
    std::size_t pendingCount() const { return m_providers.size(); }

private:
    void finish(HVQArticleProvider const* provider);

    // Providers are kept while they wait; a released one drops its answer.
    std::vector<std::shared_ptr<HVQArticleProvider>> m_providers;
};
