#pragma once

#include "articles/HVQArticleViewController.h"

#include "platform/core/NotificationCenter.h"

// The phone article screen of an article whose content is not on the device:
// it has the content fetched, then shows the article, or a failed-download
// view with a button to the web page. Made with core::make.
class HVQSearchArticleViewController : public HVQArticleViewController {
public:
    HVQSearchArticleViewController(std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section);
    void didInit();

    // How the content is fetched: the search manager's download by default.
    using Downloader = std::function<void(std::shared_ptr<HVQArticle> const&)>;
    static void setDownloaderForTesting(Downloader downloader);

    // Both observations end with the first outcome for this article.
    bool isObservingDownload() const { return m_downloaded || m_notFound; }
    void articleDownloadComplete(std::shared_ptr<HVQArticle> const& downloaded);
    void didFailDownload(std::shared_ptr<HVQArticle> const& failed);
    void hideOverlay();
    std::shared_ptr<ui::View> const& failedDownloadView() const { return m_failedDownloadView; }

private:
    void stopObserving();

    core::ObserverToken m_downloaded;
    core::ObserverToken m_notFound;
    std::shared_ptr<ui::View> m_failedDownloadView;
};
