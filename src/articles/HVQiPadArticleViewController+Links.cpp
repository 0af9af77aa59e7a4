#include "articles/HVQArticleLinks.h"
#include "articles/HVQiPadArticleViewController.h"

#include "analytics/HVQAnalytics.h"
#include "foundation/ViewControllerAdditions.h"
#include "media/HVQImageMediaView.h"
#include "media/HVQSlideshowImageViewController.h"
#include "model/HVQArticle.h"
#include "model/HVQMultimedia.h"
#include "model/HVQSection.h"
#include "text/HVQTextView.h"
#include "web/HVQArticlePagerPresentation.h"
#include "web/HVQWebViewController.h"

#include "platform/core/Value.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace {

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

void HVQArticleLinkHooks::install(std::function<void(HVQArticleLinkHooks&)> const& fill)
{
    fill(storage());
    if (!storage().openURL)
        storage().openURL = makeDefaults().openURL;
}

void HVQArticleLinkHooks::resetForTesting() { storage() = makeDefaults(); }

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
    auto* imageView = dynamic_cast<HVQImageMediaView*>(sender.view());
    if (!imageView)
        return;
    auto const& multimedia = imageView->multimedia();
    if (auto slideshow
        = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(multimedia, m_section, nullptr))
        presentViewController(slideshow, true);
    logImageEnlarged(multimedia);
}

void HVQiPadArticleViewController::beginSlideshowWithMediaView(HVQMediaView& mediaView)
{
    if (auto slideshow = HVQSlideshowImageViewController::modalNavigationControllerForMultimedia(
            mediaView.multimedia(), m_section, nullptr))
        presentViewController(slideshow, true);
}

void HVQiPadArticleViewController::finishVideoPlaybackWithMediaView(HVQMediaView& mediaView, unsigned percentagePlayed)
{
    auto const& multimedia = mediaView.multimedia();
    if (!multimedia)
        return;
    HVQAnalytics::logVideoURLString(multimedia->url(), percentagePlayed, m_section ? m_section->analyticsTitle() : "",
        ui::isLandscape(interfaceOrientationBasedOnTraitCollection()) ? "Landscape" : "Portrait", "Inline");
}

void HVQiPadArticleViewController::tagScreen() { HVQAnalytics::logScreen(screenName(), m_article); }

void HVQiPadArticleViewController::logArticleView()
{
    if (!m_article)
        return;
    // The page keeps its referring data untyped, so none is passed on.
    HVQAnalytics::logArticleView(
        m_article, m_section, nullptr, static_cast<long>(interfaceOrientationBasedOnTraitCollection()));
}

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
