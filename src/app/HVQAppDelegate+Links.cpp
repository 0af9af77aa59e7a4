// Opening URLs, the content path behind deep links, and the presentation of
// what links and alerts bring.
#include "app/HVQAppDelegate.h"
#include "app/HVQURLScheme.h"

#include "data/HVQArticleProvider.h"
#include "foundation/DeviceAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "foundation/HVQAlertView.h"
#include "foundation/ViewControllerAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQURLParameterHandling.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Make.h"
#include "platform/sdk/FacebookSDK.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

// The app-links reader: the "al_applink_data" parameter's JSON carries the
// target URL and the referring app; a URL without it is its own target.
struct AppLinkData {
    // The opened URL itself, unless the JSON names a target that parses.
    core::URL targetURL;
    // The whole JSON object, or an empty dictionary when there is none, so callers can look up
    // keys without checking its kind.
    core::Value data;
};

AppLinkData readAppLink(core::URL const& url)
{
    // Both fallbacks are in place from the start, so each early return below hands back a usable
    // link.
    AppLinkData link { url, core::Value::dictionary({}) };
    auto parameters = parametersDictionary(url);
    auto const* json = stringForKey(parameters, "al_applink_data");
    if (!json)
        return link;
    auto parsed = core::Json::parse(*json);
    if (!parsed || !parsed.value().isDictionary()) {
        core::log::info("app: an app link's data is not a JSON object; the link stands as it is");
        return link;
    }
    link.data = std::move(parsed).value();
    if (auto const* target = stringForKey(link.data, "target_url")) {
        // A target that does not parse leaves the opened URL in place but keeps the data, so the
        // referring app's name can still be read from it.
        if (auto targetURL = core::URL::parse(*target))
            link.targetURL = *targetURL;
    }
    return link;
}

// This is equality and not a suffix test, so a subdomain of the publisher's domain does not match.
bool isPublisherBareDomain(core::URL const& url) { return url.host() == HVQPublisherWebDomain; }

}

// Made at first use and then kept, so links, Handoff and alerts share one router. The result is a
// reference to the member itself, not a copy.
std::shared_ptr<HVQDeepLinkRouter> const& HVQAppDelegate::deepLinkRouter()
{
    if (!m_deepLinkRouter)
        m_deepLinkRouter = std::make_shared<HVQDeepLinkRouter>();
    return m_deepLinkRouter;
}

// Turns the platform's text into a parsed URL and a source name for openURLWithSourceApplication.
// If the options name no source application, the name is empty.
bool HVQAppDelegate::openURL(ui::Application& application, std::string const& url, core::Value const& options)
{
    auto parsed = core::URL::parse(url);
    if (!parsed) {
        core::log::info("app: refused to open a string that is not a URL");
        return false;
    }
    auto const* source = stringForKey(options, ui::ApplicationOpenURLOptionsSourceApplicationKey);
    return openURLWithSourceApplication(application, *parsed, source ? std::string(*source) : std::string(), options);
}

// Offers the URL to one handler after another and stops at the first that takes it: deep link,
// Localytics test mode, log-in screen, Google sign-in and last the Facebook SDK, whose answer is
// returned as it is. A handler that takes a URL hides it from those after it, so a new one has to
// be placed with care.
bool HVQAppDelegate::openURLWithSourceApplication(
    ui::Application&, core::URL const& url, std::string const& sourceApplication, core::Value const&)
{
    auto services = HVQAppServices::current();
    // This step only counts the visit from the banner and does not return, so the same URL goes on
    // to the deep-link check.
    if (isPublisherBareDomain(url)) {
        auto parameters = parametersDictionary(url);
        auto const* banner = stringForKey(parameters, "fromSmartAppBanner");
        if (banner && *banner == "1") {
            // The set-up and the event share one operation, in this order, so the event cannot be
            // logged ahead of the set-up.
            core::OperationQueue::mainQueue()->addOperation([] {
                auto current = HVQAppServices::current();
                current.setupAnalytics();
                current.logEvent("Opened from Smart App Banner on Mobile Web", {});
            });
        }
    }
    if (isDeepLinkURL(url)) {
        // A deep link with a foreign host ends the whole attempt with false; the sign-in handlers
        // below do not get to see it.
        if (!deepLinkRouter()->hostIsWhitelistedForURL(url)) {
            core::log::info("app: refused a deep link whose host is not the publisher's");
            return false;
        }
        showContentForDeepLinkURL(url, sourceApplication);
        return true;
    }
    if (services.handleLocalyticsTestModeURL(url.absoluteString()))
        return true;
    if (isPresentLoginURL(url)) {
        services.presentLogin();
        return true;
    }
    if (services.handleGoogleSignInURL(url.absoluteString(), sourceApplication))
        return true;
    return sdk::FacebookSDK::sharedInstance().applicationOpenURL(url.absoluteString(), sourceApplication);
}

// Splits a link into article address, section name and referring source for
// showContentForSectionWithFeedName. Today widget links carry these parts themselves. For other
// links the address comes from the app-link data or is the URL itself, and the section is left for
// the content path to find.
void HVQAppDelegate::showContentForDeepLinkURL(core::URL const& url, std::string const& sourceApplication)
{
    // On devices other than the iPhone such a URL is not caught here and takes the ordinary way
    // below.
    if (isPresentNotificationsViewURL(url) && isiPhoneUserInterface()) {
        enqueueBlockForExecutionWhenUIBecomesAvailable([] { HVQAppServices::current().presentNotificationsList(); });
        return;
    }
    std::optional<core::URL> articleURL;
    std::optional<std::string> feedName;
    std::string referringSource;
    if (isTodayWidgetDeepLinkURL(url)) {
        // A widget link may name only a section; articleURL then stays empty and the section is
        // shown instead of an article.
        if (auto article = todayWidgetDeepLinkArticleURLString(url))
            articleURL = core::URL::parse(*article);
        feedName = todayWidgetDeepLinkUniqueSectionFeedName(url);
        referringSource = todayWidgetDeepLinkReferringSource(url).value_or(std::string(HVQDeepLinkReferringSource));
    } else {
        auto link = readAppLink(url);
        articleURL = link.targetURL;
        referringSource = sourceApplicationWithAppLinkURL(url, sourceApplication);
    }
    // Links pass 0, the same number that Handoff uses when the sender gives no usable source.
    showContentForSectionWithFeedName(feedName, std::move(articleURL), referringSource, 0);
}

// Prefers the app name in the link's referer entry. Where the entry or the name is missing or
// empty, the caller's source stands.
std::string HVQAppDelegate::sourceApplicationWithAppLinkURL(
    core::URL const& appLinkURL, std::string const& originalSourceApplication)
{
    auto link = readAppLink(appLinkURL);
    if (auto const* referer = dictionaryForKey(link.data, "referer_app_link")) {
        if (auto const* name = stringForKey(*referer, "app_name"); name && !name->empty())
            return std::string(*name);
    }
    return originalSourceApplication;
}

// Finds the section in up to three tries: the feed name, the router's reading of the address, then
// top news of the current edition. If an address is left, its article is presented in that
// section; otherwise the app switches to the section. For example, a section front's address
// without a feed name gives that section, the address is dropped, and switchToSection runs.
void HVQAppDelegate::showContentForSectionWithFeedName(std::optional<std::string> const& feedName,
    std::optional<core::URL> articleURL, std::string const& referringSource, int handoffSourceType)
{
    auto manager = HVQDataManager::sharedDataManager();
    std::shared_ptr<HVQSection> section;
    // An empty name counts as none. A name that finds no section is not an error either; the
    // router gets its try next.
    if (feedName && !feedName->empty())
        section = manager->sectionByFeedName(*feedName);
    if (!section) {
        section = deepLinkRouter()->sectionForURL(articleURL);
        // A section front's own address names no article.
        if (section && !deepLinkRouter()->URLCanBeHVQAsset(articleURL))
            articleURL.reset();
    }
    // The section can still be null after this. An article is then presented without one, while a
    // mere switch of section is left out.
    if (!section)
        section = manager->topNewsSectionForCurrentEdition();
    if (articleURL) {
        presentArticleWithURL(articleURL, section, referringSource, handoffSourceType);
        return;
    }
    if (section)
        switchToSection(section, HVQAppServices::current().referringDataWithReferringSource(referringSource), true);
}

// Works as a latch in the widget's shared defaults: the value 1 is logged and becomes 2, and any
// value other than 1 returns early. A second call therefore finds 2 and logs nothing.
void HVQAppDelegate::logTodayWidgetFirstAccess()
{
    auto const& defaults = todayWidgetAppGroupDefaults();
    if (!defaults || defaults->integerForKey(HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey) != 1)
        return;
    HVQAppServices::current().logEvent("Today Widget First Launch", {});
    defaults->set(HVQTodayWidgetHasBeenDisplayedOnceUserDefaultKey, core::Value(std::int64_t(2)));
    defaults->synchronize();
}

// Fetches the asset behind the address and saves it as an article, or tells the user that this
// failed. An empty address is ignored without a message, and the Watch and Handoff callers rely on
// that.
void HVQAppDelegate::fetchAndSaveArticleForURL(std::optional<core::URL> const& url)
{
    if (!url)
        return;
    auto provider = std::make_shared<HVQArticleProvider>(HVQNetworkClient::sharedClient());
    // The provider stays alive until it answers.
    provider->articleWithURL(
        url, nullptr, true, [provider, url](std::shared_ptr<HVQAsset> const& asset, core::Error const* error) {
            // The cast gives null both for no asset and for an asset of another kind; the next
            // test tells the two apart.
            auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
            // The asset's address is required because the article made here is kept by it. An
            // asset without one ends in the failure alert below.
            if (!error && !article && asset && !asset->url().empty()) {
                // An interactive, a video or a slideshow is kept by its
                // address and headline, as the reading list keeps any save.
                article = std::make_shared<HVQArticle>();
                article->setUrl(asset->url());
                article->setHeadline(asset->headline());
            }
            if (error || !article) {
                core::log::warning("app: {} was not saved: {}", url->absoluteString(),
                    error ? error->localizedDescription() : "no article at that address");
                auto const& bundle = core::Bundle::main();
                HVQAlertView::alertWithOKButtonAndTitle(bundle.localizedString("Unable to Save", ""),
                    bundle.localizedString("The article could not be saved. Please try again later.", ""))
                    ->show();
                return;
            }
            // Read when the answer arrives and not when the fetch began, since the app may have
            // gone to the background in between.
            bool active = ui::Application::shared().applicationState() == ui::ApplicationState::Active;
            HVQAppServices::current().saveArticle(article, active, nullptr);
        });
}

// --- Presentation

void HVQAppDelegate::presentArticleWithURL(std::optional<core::URL> const& url,
    std::shared_ptr<HVQSection> const& section, std::string const& referringSource, int handoffSourceType)
{
    if (!url)
        return;
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    // Failures go to presentDeepLinkAsset as well, which chooses what to show for them. If the
    // router gives no address back, the one asked for serves as the web fallback.
    deepLinkRouter()->deepLinkArticleForURL(url, false,
        [weak, section, url, referringSource, handoffSourceType](std::shared_ptr<HVQAsset> const& asset,
            std::optional<core::URL> const& returned, core::Error const* error) {
            if (auto self = weak.lock())
                self->presentDeepLinkAsset(
                    asset, section, returned ? returned : url, error, referringSource, handoffSourceType);
        });
}

// Decides what a finished lookup shows. An article wins even if an error came with it; a refused
// host shows nothing; being offline shows a message; other errors, and assets that are not
// articles, open the fallback address as a web page.
void HVQAppDelegate::presentDeepLinkAsset(std::shared_ptr<HVQAsset> const& asset,
    std::shared_ptr<HVQSection> const& section, std::optional<core::URL> const& fallbackURL, core::Error const* error,
    std::string const& referringSource, int handoffSourceType)
{
    // The block below may run after the error object is gone, so only the code is kept. Without an
    // error it stays empty and equals neither of the router's codes.
    std::optional<std::int64_t> code;
    if (error)
        code = error->code();
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    enqueueBlockForExecutionWhenUIBecomesAvailable(
        [weak, asset, section, fallbackURL, code, referringSource, handoffSourceType] {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto article = std::dynamic_pointer_cast<HVQArticle>(asset)) {
                article->setHandoffSource(handoffSourceType);
                // Articles opened from the Today widget keep their own asset type; those from
                // other sources are marked as external before they are presented.
                if (referringSource != HVQTodayWidgetReferringSource)
                    article->setAssetType(std::string(HVQExternalArticleAssetType));
                self->presentArticle(article, section, referringSource, false, false, nullptr);
                return;
            }
            if (code == HVQDeepLinkRouterErrorNotWhitelisted)
                return;
            if (code == HVQDeepLinkRouterErrorOffline) {
                HVQAppServices::current().displayCompletedWithMessage(
                    core::Bundle::main().localizedString("No Internet Connection", ""));
                return;
            }
            if (fallbackURL)
                self->presentWebViewWithURL(fallbackURL, false, fallbackURL, nullptr, referringSource, false);
        });
}

void HVQAppDelegate::presentArticle(std::shared_ptr<HVQArticle> const& article,
    std::shared_ptr<HVQSection> const& section, std::string const& referringSource, bool modal, bool share)
{
    presentArticle(article, section, referringSource, modal, share, nullptr);
}

// Puts the page in a navigation controller of its own and presents it from the frontmost
// controller. Without an address, a browser, a window or a presenter it does nothing.
void HVQAppDelegate::presentWebViewWithURL(std::optional<core::URL> const& url, bool animated,
    std::optional<core::URL> const& shareURL, std::shared_ptr<HVQArticle> const& articleToSave,
    std::string const& referringSource, bool share)
{
    if (!url)
        return;
    auto browser
        = HVQAppServices::current().makeWebViewController(*url, shareURL, articleToSave, referringSource, share);
    auto window = this->window();
    if (!browser || !window)
        return;
    auto navigation = core::make<ui::NavigationController>(browser);
    if (auto presenter = frontMostViewController(*window))
        presenter->presentViewController(navigation, animated);
}

// The address is taken from the alert now and presented once the interface is available. If the
// alert has none, presentWebViewWithURL drops the request.
void HVQAppDelegate::presentBreakingNewsAlertInWebView(
    HVQBreakingNewsAlert const& alert, std::string const& referringSource)
{
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    enqueueBlockForExecutionWhenUIBecomesAvailable([weak, url = alert.webViewURL(), referringSource] {
        if (auto self = weak.lock())
            self->presentWebViewWithURL(url, true, url, nullptr, referringSource, false);
    });
}
