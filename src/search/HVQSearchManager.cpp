#include "search/HVQSearchManager.h"

#include "foundation/HVQSharedInstance.h"

#include "data/HVQArticleProvider.h"
#include "model/HVQArticle.h"
#include "model/HVQModelKinds.h"
#include "network/HVQNetworkClient.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/URL.h"

namespace {

void post(std::string_view name, std::shared_ptr<HVQArticle const> article)
{
    core::DispatchQueue::main().async([name, article = std::move(article)] {
        core::Notification notification;
        notification.name = std::string(name);
        notification.object = article.get();
        notification.setPayload(article);
        core::NotificationCenter::defaultCenter().post(notification);
    });
}

}

HVQSearchManager& HVQSearchManager::sharedSearchManager() { return HVQSharedInstance<HVQSearchManager>::get(); }

void HVQSearchManager::resetForTesting() { HVQSharedInstance<HVQSearchManager>::reset(); }

void HVQSearchManager::downloadContentForArticle(std::shared_ptr<HVQArticle> const& article)
{
    if (!article)
        return;
    auto url = core::URL::parse(article->url());
    if (!url) {
        post(HVQArticleNotFoundNotification, article);
        return;
    }
    if (!m_articleProvider)
        m_articleProvider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
    auto provider = m_articleProvider;
    provider->articleWithURL(
        url, nullptr, false, [article, provider, url](auto const& asset, core::Error const* error) {
            auto fetched = std::dynamic_pointer_cast<HVQArticle>(asset);
            if (!error && fetched) {
                post(HVQArticleDownloadedNotification, fetched);
                return;
            }
            // The service's copy comes first; without it, the one a section kept
            // on the device is the article all the same, rather than none.
            provider->findLocalArticleForURL(
                url, nullptr, [article](std::shared_ptr<HVQArticle> const& stored, core::Error const*) {
                    if (stored && stored->contentIsReady())
                        post(HVQArticleDownloadedNotification, stored);
                    else
                        post(HVQArticleNotFoundNotification, article);
                });
        });
}
