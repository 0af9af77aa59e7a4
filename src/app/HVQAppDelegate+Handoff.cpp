// Activities continued from other devices and the system search, and the
// Watch extension's requests.
#include "app/HVQAppDelegate.h"

#include "extensions/HVQHandoff.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"

#include <fmt/format.h>

namespace {

// These names are agreed with the sending device. An activity matches only when key and value are
// equal letter for letter, so changing one here alone cuts off the sender.
constexpr std::string_view activityIdentifierKey = "HVQHandoffUserActivityKeyActivityIdentifier";
constexpr std::string_view breakingNewsActivityIdentifier = "HVQHandoffUserActivityIdentifierBreakingNewsAlert";
constexpr std::string_view handoffPayloadKey = "HVQHandoffKeyPayload";
constexpr std::string_view loginAndSaveActivityType = "com.hovaquin.login.and.save";
constexpr std::string_view viewingArticleActivityType = "com.hovaquin.viewing.article";

// Keys of the Watch extension's request dictionary. The type key picks the branch in
// handleWatchKitExtensionRequest, and the others carry that branch's arguments.
constexpr std::string_view watchRequestTypeKey = "HVQExtensionOpenParentKeyType";
constexpr std::string_view watchArticleURLKey = "HVQExtensionOpenParentKeyArticleURLString";
constexpr std::string_view watchAnalyticNameKey = "HVQWatchExtensionAnalyticsAnalyticName";
constexpr std::string_view watchAnalyticAttributesKey = "HVQWatchExtensionAnalyticsAttributesDictionary";

// What readContinuation leaves for continueUserActivity. The defaults are the result for an
// unknown activity type: not continued, no address, no section, source 0.
struct Continuation {
    // Becomes the result of continueUserActivity. It can be true while url is empty, as for a
    // search item whose identifier does not parse as a URL.
    bool answer = false;
    std::optional<core::URL> url;
    std::optional<std::string> feedName;
    // Feeds the attribute of the Handoff event: 1 for web pages, 5 for search items, otherwise the
    // sender's number from 0 to 5.
    unsigned sourceType = 0;
};

// A missing key, an empty text and a text that does not parse all come back as nullopt, so callers
// need no separate checks.
std::optional<core::URL> urlFromUserInfo(core::Value const& userInfo, std::string_view key)
{
    if (auto const* text = stringForKey(userInfo, key); text && !text->empty())
        return core::URL::parse(*text);
    return std::nullopt;
}

// A number the sending device put there; anything else (or a negative one) is not given.
unsigned sourceTypeFromUserInfo(core::Value const& userInfo)
{
    auto const* number = numberForKey(userInfo, "sourceType");
    if (!number)
        return 0;
    auto value = number->integerValue();
    // The accepted range is 1 to 5: 3 gives 3, while 0, 6 and -2 all give 0. The range is checked
    // before the cast, since -2 as an unsigned number would be huge.
    return value > 0 && value <= 5 ? unsigned(value) : 0;
}

// What the Handoff support makes of an activity: an address and a section
// for the content path, and whether the platform is told it continued.
Continuation readContinuation(ui::UserActivity const& activity)
{
    // Call this once per activity: besides reading, it logs the Handoff event, so a second call
    // would count the same continuation twice.
    Continuation result;
    auto const& type = activity.activityType;
    if (type == ui::UserActivityTypeBrowsingWeb) {
        auto page = activity.webpageURL ? core::URL::parse(*activity.webpageURL) : std::nullopt;
        // The query and fragment are the browser's; the page is scheme, host and path.
        if (page && !page->scheme().empty() && !page->host().empty() && !page->percentEncodedPath().empty()) {
            // A path /a/b.html followed by ?x=1#top gives an address that ends in /a/b.html. The
            // path is taken in its encoded form so that an escape such as %20 is still an escape
            // when the text is parsed again.
            result.url
                = core::URL::parse(fmt::format("{}://{}{}", page->scheme(), page->host(), page->percentEncodedPath()));
            result.answer = result.url.has_value();
        }
        // Set outside the check, so a page that cannot be read still logs source 1 while answer
        // stays false.
        result.sourceType = 1;
    } else if (type == ui::SearchableItemActionType) {
        // For a search item the identifier is itself the article's address.
        result.url = urlFromUserInfo(activity.userInfo, ui::SearchableItemActivityIdentifier);
        result.answer = true;
        result.sourceType = 5;
    } else if (type == viewingArticleActivityType) {
        result.url = urlFromUserInfo(activity.userInfo, "url");
        if (auto const* section = stringForKey(activity.userInfo, "section"))
            result.feedName = std::string(*section);
        result.answer = true;
        result.sourceType = sourceTypeFromUserInfo(activity.userInfo);
    } else if (type == loginAndSaveActivityType) {
        result.url = urlFromUserInfo(activity.userInfo, "url");
        result.answer = true;
        result.sourceType = sourceTypeFromUserInfo(activity.userInfo);
    }
    // Logged for unknown types as well; they report the attribute that belongs to source 0.
    HVQAppServices::current().logEvent("Handoff",
        core::Value::dictionary({ { "handoffSource",
            core::Value(HVQHandoff::analyticsSourceAttributeForSourceType(result.sourceType)) } }));
    return result;
}

}

// Sorts the activity in three steps: a breaking-news alert goes to the push handling, a
// login-and-save activity that carries an address or an alert is saved, and the rest goes to the
// content path. The first step does not call readContinuation and so logs no Handoff event; the
// other paths call it once.
bool HVQAppDelegate::continueUserActivity(ui::Application&, ui::UserActivity const& activity)
{
    auto const& info = activity.userInfo;
    auto const* identifier = stringForKey(info, activityIdentifierKey);
    if (identifier && *identifier == breakingNewsActivityIdentifier) {
        auto const* payload = dictionaryForKey(info, handoffPayloadKey);
        // A breaking-news activity without its payload ends here and is not tried as an article.
        if (!payload)
            return false;
        // Passing true makes the push handling treat the alert as already opened by the user, so
        // it goes to the content instead of asking with an alert first.
        processRemoteNotification(core::Value(*payload), true, nullptr);
        return true;
    }
    auto services = HVQAppServices::current();
    std::weak_ptr<HVQAppDelegate> weak = weak_from_this();
    if (activity.activityType == loginAndSaveActivityType) {
        if (auto const* url = stringForKey(info, "url"); url && !url->empty()) {
            auto continuation = readContinuation(activity);
            // This closure outlives the call when the log-in screen comes first, so it holds the
            // delegate weakly and keeps its own copy of the address. An address that did not parse
            // is empty, and fetchAndSaveArticleForURL ignores it.
            auto save = [weak, url = continuation.url] {
                if (auto self = weak.lock())
                    self->fetchAndSaveArticleForURL(url);
            };
            if (services.isUserLoggedIn())
                save();
            else
                services.presentLoginWithDismissCompletion([save](int result) {
                    // Only result 1 leads to the save; with any other result the article is
                    // dropped without a message.
                    if (result == 1)
                        save();
                });
            // The platform gets its answer now, before the log-in or the save has finished.
            return continuation.answer;
        }
        if (auto const* aps = dictionaryForKey(info, "bnaGuid"); aps && !aps->empty()) {
            auto continuation = readContinuation(activity);
            auto alert = HVQBreakingNewsAlert::withAPSDictionary(core::Value(*aps));
            auto fetchAndSave = [alert] {
                if (!alert.isValid())
                    return;
                HVQAppServices::current().fetchLatestArticleForBreakingNewsAlert(alert,
                    [](std::shared_ptr<HVQArticle> const& article, std::optional<core::URL> const&,
                        core::Error const* error) {
                        // A failed fetch ends quietly here, unlike in fetchAndSaveArticleForURL,
                        // which shows an alert.
                        if (article && !error)
                            HVQAppServices::current().saveArticle(article, true, nullptr);
                    });
            };
            if (services.isUserLoggedIn())
                fetchAndSave();
            else
                services.presentLoginWithDismissCompletion([fetchAndSave](int result) {
                    if (result == 1)
                        fetchAndSave();
                });
            return continuation.answer;
        }
    }
    auto continuation = readContinuation(activity);
    int source = 0;
    if (auto const* number = numberForKey(info, "sourceType"))
        source = static_cast<int>(number->integerValue());
    // Unknown activity types get here too, with neither section nor address; the content path then
    // looks for a section itself and falls back on top news.
    showContentForSectionWithFeedName(
        continuation.feedName, continuation.url, std::string(HVQHandoffReferringSource), source);
    return continuation.answer;
}

// With a section given, only that one is searched; without one, the data manager's sections are
// searched in their order and the first match wins. Null means that no article has this address.
std::shared_ptr<HVQArticle> HVQAppDelegate::handoffArticleInSection(
    std::shared_ptr<HVQSection> const& section, core::URL const& url)
{
    auto search = [&](std::shared_ptr<HVQSection> const& each) -> std::shared_ptr<HVQArticle> {
        for (auto const& article : each->articlesForSwiping()) {
            // The texts must be equal as a whole, so an address that differs only by a query
            // string does not match.
            if (article && article->url() == url.absoluteString())
                return article;
        }
        return nullptr;
    };
    if (section)
        return search(section);
    // An absent section list counts as an empty one, and the search then returns null.
    for (auto const& each : HVQDataManager::sharedDataManager()->sections().value_or(HVQDataManager::Sections {})) {
        if (auto found = search(each))
            return found;
    }
    return nullptr;
}

void HVQAppDelegate::handleWatchKitExtensionRequest(
    ui::Application& application, core::Value const& request, std::function<void(core::Value)> reply)
{
    // The task ends when the work is handed on, and at once when it expires:
    // a task left running would have the system end the app.
    auto task = std::make_shared<ui::BackgroundTaskIdentifier>(ui::BackgroundTaskInvalid);
    // The expiry handler has to be passed in before beginBackgroundTask returns the identifier, so
    // both share it through the pointer. Setting it to invalid after ending makes a second call do
    // nothing, whether the expiry or the normal end comes first.
    auto end = [task] {
        if (*task == ui::BackgroundTaskInvalid)
            return;
        ui::Application::shared().endBackgroundTask(*task);
        *task = ui::BackgroundTaskInvalid;
    };
    *task = application.beginBackgroundTask("HVQWatchExtensionRequest", end);
    // The Watch gets an empty answer before the work starts, so the reply says nothing about
    // whether the request succeeded.
    if (reply)
        reply(core::Value());

    auto services = HVQAppServices::current();
    auto const* type = stringForKey(request, watchRequestTypeKey);
    std::string_view kind = type ? std::string_view(*type) : std::string_view();
    if (kind == "HVQExtensionOpenParentValueSave") {
        auto const* address = stringForKey(request, watchArticleURLKey);
        auto url = address ? core::URL::parse(*address) : std::nullopt;
        if (!url)
            core::log::info("app: a Watch save request without a readable address saves nothing");
        // An empty address has no effect here, so the branch needs no return after its log line.
        fetchAndSaveArticleForURL(url);
    } else if (kind == "HVQExtensionOpenParentValueAnalyticsLogging") {
        auto const* name = stringForKey(request, watchAnalyticNameKey);
        auto const* attributes = dictionaryForKey(request, watchAnalyticAttributesKey);
        // Name and attributes are copied because the pointers lead into request, which may be gone
        // by the time the operation runs. A missing name is logged as an empty one.
        core::OperationQueue::mainQueue()->addOperation(
            [name = name ? std::string(*name) : std::string(),
                parameters = attributes ? core::Value(*attributes) : core::Value()] {
                HVQAppServices::current().logEvent(name, parameters);
            });
    } else if (kind == "HVQExtensionOpenParentValueUpdateFromFeed") {
        services.updateWatchArticlesFromFeed();
    } else if (kind == "HVQExtensionOpenParentValueWatchActivated") {
        services.trackWatchEnabledWithUserID(services.userIDString());
    } else if (kind == "HVQExtensionOpenParentValuePostLocalNotification") {
        auto payload = services.APSPayloadForSimulatedPush();
        ui::LocalNotification notification;
        if (auto const* category = stringForKey(payload, "category"))
            notification.category = std::string(*category);
        if (auto const* body = stringForKey(payload, "alert"))
            notification.alertBody = std::string(*body);
        // The payload goes under the aps key, as in a push that comes from the server.
        notification.userInfo = core::Value::dictionary({ { "aps", payload } });
        notification.fireDate = core::Clock::nowSeconds();
        application.scheduleLocalNotification(std::move(notification));
    } else {
        core::log::info("app: a Watch request of no known type only replies");
    }
    // Every kind has handed its work on by now.
    end();
}
