/*
 * Runs content requests for single articles and turns their answers into notifications. A request
 * creates its own provider, which is held in m_providers until the answer has been handled; a task
 * on the main queue then drops it through finish.
 */
#include "articles/HVQArticleContentDownloader.h"

#include "data/HVQArticleProvider.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URL.h"

#include <algorithm>

namespace {

void postAbout(std::string_view name, std::shared_ptr<HVQArticle const> const& article)
{
    core::Notification notification;
    notification.name = std::string(name);
    // The object is a bare pointer for identity, while the payload is given the shared pointer.
    notification.object = article.get();
    notification.setPayload<HVQArticle>(article);
    core::postNotificationOnMainQueue(std::move(notification));
}

}

std::shared_ptr<HVQArticleContentDownloader> HVQArticleContentDownloader::sharedDownloader()
{
    static auto const downloader = std::make_shared<HVQArticleContentDownloader>();
    return downloader;
}

void HVQArticleContentDownloader::downloadContentForArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article)
        return;
    auto url = core::URL::parse(article->url());
    auto provider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
    m_providers.push_back(provider);
    // Weak, because this object holds the provider and a strong reference in its callback could
    // form a cycle. shared_from_this needs the downloader to be owned by a shared_ptr, as
    // sharedDownloader arranges.
    std::weak_ptr<HVQArticleContentDownloader> weak = shared_from_this();
    // Serves as an address to compare in finish and is not dereferenced.
    HVQArticleProvider const* key = provider.get();
    std::shared_ptr<HVQArticle const> given = article;
    provider->articleWithURL(
        url, nullptr, false, [weak, key, given](std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
            auto fetched = std::dynamic_pointer_cast<HVQArticle>(asset);
            // An article that arrives without ready content is reported as not found, like an
            // error or an asset of another type.
            if (fetched && !error && fetched->contentIsReady())
                postAbout(HVQArticleDownloadedNotification, fetched);
            else
                postAbout(HVQArticleNotFoundNotification, given);
            // Released after this call returns: the provider is still running it.
            core::DispatchQueue::main().async([weak, key] {
                if (auto self = weak.lock())
                    self->finish(key);
            });
        });
}

void HVQArticleContentDownloader::finish(HVQArticleProvider const* provider)
{
    std::erase_if(m_providers, [provider](auto const& held) { return held.get() == provider; });
}
