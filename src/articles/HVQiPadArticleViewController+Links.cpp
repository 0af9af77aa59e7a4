/*
 * Decides where a tap on a link, picture, video or interactive leads, and reports what readers do
 * to analytics. Web links go through HVQArticleLinkHooks, one set of functions shared by all
 * pages, which the app can replace through install and which opens a modal browser by default. The
 * page passes itself to the hook as presenter, along with a function that makes an article pager,
 * so the hook can show either. Section title and orientation are read at the moment of logging,
 * not when the page was made.
 */
#include "articles/HVQArticleLinks.h"
#include "articles/HVQiPadArticleViewController.h"

#include "analytics/HVQAnalytics.h"
#include "analytics/HVQAnalyticsReferringData.h"
#include "analytics/HVQKruxEventTracker.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ViewControllerAdditions.h"
#include "fronts/HVQArticlePagerPresentation.h"
#include "media/HVQImageMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQMultimedia.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkReachability.h"
#include "text/HVQTextView.h"
#include "video/HVQInlineVideoPlayback.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Value.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

// The default ignores section and pager and shows the address in a modal browser. If no browser
// can be made, the tap has no effect.
HVQArticleLinkHooks makeDefaults()
{
    HVQArticleLinkHooks hooks;
    hooks.openURL = [](ui::ViewController& from, core::URL const& url, bool, std::shared_ptr<HVQSection> const&,
                        HVQArticleLinkHooks::PagerForArticle const&) {
        if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(url.absoluteString()))
            from.presentViewController(browser, true);
    };
    return hooks;
}

// Made on the first call with the defaults already in it, so openURL can be called even when
// install never ran.
HVQArticleLinkHooks& storage()
{
    static HVQArticleLinkHooks hooks = makeDefaults();
    return hooks;
}

bool usesHTTP(core::URL const& url)
{
    auto const scheme = url.scheme();
    return scheme == "http" || scheme == "https";
}

}

HVQArticleLinkHooks const& HVQArticleLinkHooks::current() { return storage(); }

// What was installed, without the defaults, for the launch test.
static HVQArticleLinkHooks& installedStorage()
{
    static HVQArticleLinkHooks hooks;
    return hooks;
}

// Runs fill twice, on the hooks in use and on the record for the test. It must therefore give the
// same result both times and not move out of what it captured. Fields that fill leaves alone keep
// their values from before.
void HVQArticleLinkHooks::install(std::function<void(HVQArticleLinkHooks&)> const& fill)
{
    fill(storage());
    // The page calls openURL without testing it, so a fill that clears the hook gets the default
    // back.
    if (!storage().openURL)
        storage().openURL = makeDefaults().openURL;
    fill(installedStorage());
}

void HVQArticleLinkHooks::resetForTesting()
{
    storage() = makeDefaults();
    installedStorage() = HVQArticleLinkHooks();
}

// Returns a copy, so a later install or reset does not change what the caller holds.
HVQArticleLinkHooks HVQArticleLinkHooks::installedForTesting() { return installedStorage(); }

// True leaves the link to the system, false means that the tap is dealt with here. Links to be
// ignored are sorted out first, otherwise an ignored web link would still open.
bool HVQiPadArticleViewController::textViewShouldInteractWithURL(
    ui::TextView& textView, core::URL const& url, core::Range range)
{
    if (HVQTextView::shouldIgnoreTappedLinkInTextView(textView, range))
        return false;
    if (usesHTTP(url)) {
        openURL(url);
        return false;
    }
    return true; // mailto, app schemes: the system's
}

void HVQiPadArticleViewController::openURL(core::URL const& url)
{
    HVQArticleLinkHooks::current().openURL(
        *this, url, false, m_section, [](std::shared_ptr<HVQArticle> const& article) {
            // The hook runs this if it wants to show an article in place of the web page. The
            // pager then holds that one article, under the article's own section and not under
            // this page's. A null article makes an empty request.
            HVQArticlePagerRequest request;
            if (article) {
                request.assets = { article };
                request.section = article->section();
            }
            return articlePagerWithRequest(request);
        });
}

void HVQiPadArticleViewController::mediaViewWasTapped(ui::GestureRecognizer& sender)
{
    // The cast also gives null when the recognizer has no view, so taps from anything but an image
    // view end here.
    auto* imageView = dynamic_cast<HVQImageMediaView*>(sender.view());
    if (!imageView)
        return;
    auto const& multimedia = imageView->multimedia();
    if (auto slideshow
        = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(multimedia, m_section, nullptr))
        presentViewController(slideshow, true);
    logImageEnlarged(multimedia);
}

// Opens the same slideshow as mediaViewWasTapped, but logs no enlarged image.
void HVQiPadArticleViewController::beginSlideshowWithMediaView(HVQMediaView& mediaView)
{
    if (auto slideshow = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(
            mediaView.multimedia(), m_section, nullptr))
        presentViewController(slideshow, true);
}

void HVQiPadArticleViewController::beginVideoPlaybackWithMediaView(HVQMediaView& mediaView)
{
    auto video = std::dynamic_pointer_cast<HVQNewsVideo>(mediaView.multimedia());
    // Checked before the player is loaded, so a refused video is neither loaded nor logged.
    if (!video || !canPlayVideo(*this, *video))
        return;
    mediaView.loadMoviePlayer();
    mediaView.playMoviePlayer();
    HVQAnalytics::logEventForMultimedia(video, m_section ? m_section->analyticsTitle() : std::string(),
        ui::isLandscape(interfaceOrientationBasedOnTraitCollection()) ? "Landscape" : "Portrait", true);
}

// Reports the tap to both trackers and then opens the item in a modal browser. Media without an
// item is ignored before anything is logged.
void HVQiPadArticleViewController::interactiveMediaViewWasTapped(HVQMediaView& mediaView)
{
    auto const& item = mediaView.multimedia();
    if (!item)
        return;
    // The type name comes from a temporary HVQArticleInteractive, so everything tapped here is
    // logged under that type, whatever class the item has.
    HVQAnalytics::logInteractiveWentFullscreenWithName(item->headline(),
        std::string(HVQArticleInteractive().analyticsType()), item->url(),
        m_section ? m_section->analyticsTitle() : std::string());
    HVQKruxEventTracker::sharedEventTracker().trackEvent(HVQKruxEventTracker::Interactive, item->kruxProperties());
    std::shared_ptr<ui::NavigationController> browser;
    // With a share URL the browser gets that URL and the article too. This branch asks for a
    // connection first and, when offline, ends with an alert and no browser.
    if (!item->tinyShareURL().empty()) {
        if (!HVQNetworkReachability::isOnline()) {
            if (auto alert = HVQAlertView::offlineInternetRequiredAlertView())
                alert->show();
            return;
        }
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(
            item->url(), item->tinyShareURL(), item->article());
    } else {
        browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(item->url());
    }
    if (browser)
        presentViewController(browser, true);
}

// A missing URL is checked before the connection, so an article without one does nothing and shows
// no alert.
void HVQiPadArticleViewController::openArticleInBrowser()
{
    if (!m_article || m_article->url().empty())
        return;
    if (!HVQNetworkReachability::isOnline()) {
        if (auto alert = HVQAlertView::offlineInternetRequiredAlertView())
            alert->show();
        return;
    }
    if (auto browser = HVQWebViewController::modalWebViewNavigationControllerWithURL(m_article->url())) {
        browser->setModalTransitionStyle(ui::ModalTransitionStyle::CrossDissolve);
        presentViewController(browser, true);
    }
    HVQAnalytics::logOpenedExternalURL(m_article->url(), m_section);
}

// Uses the same section title and orientation words as the start of playback, but reads them anew:
// a video started upright and finished after a turn is logged as "Landscape".
void HVQiPadArticleViewController::finishVideoPlaybackWithMediaView(HVQMediaView& mediaView, unsigned percentagePlayed)
{
    auto const& multimedia = mediaView.multimedia();
    if (!multimedia)
        return;
    HVQAnalytics::logVideoURLString(multimedia->url(), percentagePlayed, m_section ? m_section->analyticsTitle() : "",
        ui::isLandscape(interfaceOrientationBasedOnTraitCollection()) ? "Landscape" : "Portrait", "Inline");
}

void HVQiPadArticleViewController::tagScreen() { HVQAnalytics::logScreen(screenName(), m_article); }

// The cast of m_referringData is not checked at run time, so the member has to hold an
// HVQAnalyticsReferringData or null. Null passes through as null.
void HVQiPadArticleViewController::logArticleView()
{
    if (!m_article)
        return;
    // The pager and the modules hand pages the analytics' referring data only.
    HVQAnalytics::logArticleView(m_article, m_section,
        std::static_pointer_cast<HVQAnalyticsReferringData>(m_referringData),
        static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
}

// Media without an analytics URL is not logged. A missing section and a section with an empty
// title both become "Unknown", where the other events here send the empty title.
void HVQiPadArticleViewController::logImageEnlarged(std::shared_ptr<HVQMultimedia> const& multimedia)
{
    if (!multimedia || multimedia->analyticsURL().empty())
        return;
    auto const title = m_section ? m_section->analyticsTitle() : std::string();
    std::string const section = title.empty() ? std::string("Unknown") : title;
    std::string const orientation
        = ui::isLandscape(interfaceOrientationBasedOnTraitCollection()) ? "Landscape" : "Portrait";
    auto const parameters = core::Value::dictionary({ { "URL", core::Value(multimedia->analyticsURL()) },
        { "Section", core::Value(section) }, { "Orientation", core::Value(orientation) } });
    HVQAnalytics::logEvent("Image Enlarged", parameters);
}
