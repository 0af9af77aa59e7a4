#include "saved/HVQRecentlyViewedSection.h"

#include "model/HVQArticle.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/NotificationCenter.h"

void HVQRecentlyViewedSection::postReloadForArticle(std::shared_ptr<HVQArticle const> article)
{
    core::DispatchQueue::main().async([article = std::move(article)] {
        core::Notification notification;
        notification.name = std::string(HVQReloadRecentlyViewedSectionNotification);
        if (article) {
            notification.userInfo = core::Value::dictionary(
                { { HVQRecentlyViewedSectionChangedArticleKey, core::Value(article->url()) } });
            notification.setPayload(article);
        }
        core::NotificationCenter::defaultCenter().post(notification);
    });
}
