/*
 * Starts a download when the screen is set up and turns the first matching outcome, announced
 * through the notification center, into either the refreshed article or a failure view inside the
 * text view. Both handlers compare URLs, because the observations cover articles other than this
 * one, and then end both observations. Callbacks hold the screen weakly, so waiting for an outcome
 * doesn't keep it alive. Fading out the overlay is also the point where an article that is ready
 * and visible can be marked as read.
 */
#include "articles/HVQSearchArticleViewController.h"

#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "search/HVQSearchManager.h"
#include "search/HVQiPhoneSearchArticleFailedDownloadView.h"
#include "text/HVQTextViewAttachmentView.h"
#include "web/HVQWebViewController.h"

#include "foundation/ViewAdditions.h"

#include "platform/core/Make.h"
#include "platform/ui/NavigationController.h"

#include <cfloat>

namespace {

// Built on first use, so it doesn't depend on the order of static initialisation. It starts empty,
// which selects the search manager in didInit().
HVQSearchArticleViewController::Downloader& downloader()
{
    static HVQSearchArticleViewController::Downloader instance;
    return instance;
}

// The payload wins over the notification's object. The cast of the object is unchecked, so whoever
// posts without a payload must pass an HVQArticle there, and the result is a non-owning pointer
// for use while the notification is being handled.
HVQArticle const* notifiedArticle(core::Notification const& notification)
{
    if (auto payload = notification.payloadAs<HVQArticle>())
        return payload.get();
    return static_cast<HVQArticle const*>(notification.object);
}

}

void HVQSearchArticleViewController::setDownloaderForTesting(Downloader value) { downloader() = std::move(value); }

HVQSearchArticleViewController::HVQSearchArticleViewController(
    std::shared_ptr<HVQArticle> article, std::shared_ptr<HVQSection> section)
    : HVQArticleViewController(std::move(article), std::move(section))
{
}

void HVQSearchArticleViewController::didInit()
{
    // The base set-up comes first, so a handler that runs during the fetch below finds a screen
    // that is already set up.
    HVQArticleViewController::didInit();
    std::weak_ptr<HVQSearchArticleViewController> weak
        = std::static_pointer_cast<HVQSearchArticleViewController>(shared_from_this());
    auto& center = core::NotificationCenter::defaultCenter();
    m_downloaded = center.addObserver(HVQArticleDownloadedNotification, nullptr, [weak](core::Notification const& n) {
        auto screen = weak.lock();
        if (!screen)
            return;
        auto const* notified = notifiedArticle(n);
        auto downloaded = std::const_pointer_cast<HVQArticle>(n.payloadAs<HVQArticle>());
        // Without a payload, ownership is recovered from the raw object, which works only if a
        // shared_ptr already owns that article. With neither, null goes on to
        // articleDownloadComplete(), which ignores it.
        if (!downloaded && notified)
            downloaded = std::const_pointer_cast<HVQArticle>(
                std::static_pointer_cast<HVQArticle const>(notified->shared_from_this()));
        screen->articleDownloadComplete(downloaded);
    });
    m_notFound = center.addObserver(HVQArticleNotFoundNotification, nullptr, [weak](core::Notification const& n) {
        auto screen = weak.lock();
        auto const* notified = notifiedArticle(n);
        if (!screen || !notified)
            return;
        screen->didFailDownload(std::const_pointer_cast<HVQArticle>(
            std::static_pointer_cast<HVQArticle const>(notified->shared_from_this())));
    });
    // The fetch starts last, after both observations are in place, so an outcome posted at once
    // isn't missed. With neither a downloader nor a manager nothing is fetched and the screen goes
    // on observing.
    if (auto const& fetch = downloader())
        fetch(article());
    else if (auto manager = HVQSearchManager::sharedSearchManager())
        manager->downloadContentForArticle(article());
}

void HVQSearchArticleViewController::stopObserving()
{
    m_downloaded.reset();
    m_notFound.reset();
}

void HVQSearchArticleViewController::articleDownloadComplete(std::shared_ptr<HVQArticle> const& downloaded)
{
    // An empty URL is rejected explicitly, as two articles without a URL would otherwise count as
    // the same one.
    if (!downloaded || !article() || article()->url().empty() || downloaded->url() != article()->url())
        return;
    // The first outcome settles the download: a late not-found for the same
    // URL would otherwise cover the article that is now shown.
    stopObserving();
    refreshWithArticle(downloaded, nullptr);
}

void HVQSearchArticleViewController::didFailDownload(std::shared_ptr<HVQArticle> const& failed)
{
    if (!failed || !article() || article()->url().empty() || failed->url() != article()->url())
        return;
    stopObserving();
    auto failure = core::make<HVQiPhoneSearchArticleFailedDownloadView>(gfx::Rect {});
    std::weak_ptr<HVQSearchArticleViewController> weak
        = std::static_pointer_cast<HVQSearchArticleViewController>(shared_from_this());
    // The screen owns this view and the view its handler, so a strong capture of the screen would
    // be a cycle. The failed article is captured strongly because its URL is read only at the tap.
    failure->setTapHandler([weak, failed] {
        auto screen = weak.lock();
        if (!screen)
            return;
        if (auto navigation = HVQWebViewController::modalWebViewNavigationControllerWithURL(failed->url()))
            screen->presentViewController(navigation, true);
    });
    // The width is fixed to the screen's and DBL_MAX leaves the height open, so the view reports
    // the height it needs.
    auto size = failure->sizeThatFits({ view()->bounds().width(), DBL_MAX });
    failure->setFrame({ 0, 0, size.width, size.height });
    m_failedDownloadView = failure;
    if (auto const& text = textView()) {
        // The empty range at 0 anchors the view at the start of the text without covering
        // characters.
        text->addSubview(core::make<HVQTextViewAttachmentView>(failure, core::Range { 0, 0 }));
        refreshTextViewWithArticle();
    }
    hideOverlay();
}

void HVQSearchArticleViewController::hideOverlay()
{
    // The local copy keeps the overlay alive through the animation, even if the screen goes away
    // first.
    auto overlay = m_overlayView;
    if (!overlay)
        return;
    std::weak_ptr<HVQSearchArticleViewController> weak
        = std::static_pointer_cast<HVQSearchArticleViewController>(shared_from_this());
    ui::View::animate(
        0.3, [overlay] { overlay->setAlpha(0); },
        [weak, overlay](bool) {
            // Removal comes before the check on the screen, so the overlay leaves its parent in
            // either case.
            overlay->removeFromSuperview();
            auto screen = weak.lock();
            if (!screen)
                return;
            // Once this is cleared, later calls to hideOverlay() return at once. After a failed
            // download the content check below keeps an article that isn't ready unread.
            screen->m_overlayView = nullptr;
            if (screen->article()->contentIsReady() && screen->shouldMarkArticleAsRead()
                && isViewWithinWindowBounds(screen->view().get()))
                screen->article()->setRead(true);
        });
}
