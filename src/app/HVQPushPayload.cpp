/*
 * Reads a push notification's dictionary into typed fields, sorts it into a kind and finds its
 * section or article. The constructor takes "aps" first and fills the gaps from top-level keys,
 * while withAPSDictionary reads "aps" alone. Values that are missing or of the wrong type are
 * passed over rather than reported, and isValid then decides whether enough is left to show a
 * story.
 */
#include "app/HVQPushPayload.h"

#include "app/HVQDeepLinkRouter.h"
#include "data/HVQDataManager.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQArticle.h"
#include "network/HVQNetworkReachability.h"

#include "platform/core/Strings.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<std::string> string(core::Value const& dictionary, std::string_view key)
{
    if (auto const* value = stringForKey(dictionary, key))
        return std::string(*value);
    return std::nullopt;
}

// Digits only, within 64 bits; anything else names no article.
std::optional<std::int64_t> assetIDFromText(std::string_view text)
{
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::int64_t id = 0;
    // The whole text must be used up: "123abc" stops at the "a" and is refused. Nineteen digits
    // can still overflow, as 9999999999999999999 does, and that sets ec. from_chars accepts a
    // minus sign, hence the test for negatives.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id < 0)
        return std::nullopt;
    return id;
}

bool beginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}

HVQPushPayload::HVQPushPayload(core::Value const& payload)
    : m_payload(payload.isDictionary() ? payload : core::Value::dictionary({}))
{
    // A payload that is not a dictionary was replaced by an empty one, so the lookups from here on
    // find nothing.
    auto const& aps = m_payload["aps"];
    readAPS(aps, false);
    if (m_alertText.empty()) {
        if (auto text = string(m_payload, "alert"))
            m_alertText = *text;
    }
    if (m_title.empty()) {
        if (auto title = string(m_payload, "title"))
            m_title = *title;
    }
    // Unlike the text and the title, an empty section string in "aps" counts as present and keeps
    // the top-level one out.
    if (!m_sectionString)
        m_sectionString = string(m_payload, "section");
    // A "tags" array in "aps" wins even when it is empty; entries that are not strings are
    // skipped.
    if (m_tags.empty() && arrayForKey(aps, "tags") == nullptr) {
        if (auto const* tags = arrayForKey(m_payload, "tags")) {
            for (auto const& tag : *tags) {
                if (auto const* text = tag.asString())
                    m_tags.emplace_back(*text);
            }
        }
    }
    m_action = string(m_payload, "action").value_or(std::string());
    if (auto article = string(m_payload, "article"); article && !article->empty())
        m_articleURL = core::URL::parse(*article);
    // Has to come after readAPS, which sets m_webViewURL from "tinyURL".
    if (auto deeplink = string(m_payload, "deeplink"); deeplink && !deeplink->empty()) {
        // A web address replaces "tinyURL"; anything else is the app's own link.
        if (beginsWith(*deeplink, "http://") || beginsWith(*deeplink, "https://"))
            m_webViewURL = core::URL::parse(*deeplink);
        else
            m_deeplinkURL = core::URL::parse(*deeplink);
    }
    m_actionIdentifier = string(m_payload, HVQPushPayloadActionIdentifierKey).value_or(std::string());
}

HVQPushPayload HVQPushPayload::withAPSDictionary(core::Value const& aps)
{
    HVQPushPayload alert;
    alert.m_payload = core::Value::dictionary({ { "aps", aps.isDictionary() ? aps : core::Value::dictionary({}) } });
    alert.readAPS(alert.m_payload["aps"], true);
    return alert;
}

void HVQPushPayload::readAPS(core::Value const& aps, bool alertStringOnly)
{
    auto const& alert = aps["alert"];
    // With alertStringOnly a dictionary alert is ignored, so the text stays empty and isValid is
    // false.
    if (auto const* text = alert.asString()) {
        m_alertText = std::string(*text);
    } else if (!alertStringOnly && alert.isDictionary()) {
        m_alertText = string(alert, "body").value_or(std::string());
        m_title = string(alert, "title").value_or(std::string());
    }
    if (m_title.empty())
        m_title = string(aps, "title").value_or(std::string());
    m_sectionString = string(aps, "section");
    if (auto const* tags = arrayForKey(aps, "tags")) {
        for (auto const& tag : *tags) {
            if (auto const* text = tag.asString())
                m_tags.emplace_back(*text);
        }
    }
    if (auto id = string(aps, "content_id"))
        m_assetID = assetIDFromText(*id);
    if (auto date = string(aps, "pubDate"))
        m_pubDate = core::uppercased(*date);
    // NaN and infinities are refused; isValid takes 0 to mean that there is no date.
    if (auto const* time = numberForKey(aps, "unixPubDate"); time && std::isfinite(time->doubleValue()))
        m_unixPubDate = time->doubleValue();
    if (auto tiny = string(aps, "tinyURL"); tiny && !tiny->empty())
        m_webViewURL = core::URL::parse(*tiny);
}

bool HVQPushPayload::isValid() const
{
    // The id and the web address are alternatives, so a valid alert may have no asset id.
    return !m_alertText.empty() && !m_pubDate.empty() && m_unixPubDate != 0 && (m_assetID || m_webViewURL);
}

HVQPushPayload::ActionType HVQPushPayload::notificationActionType() const
{
    if (m_actionIdentifier == "Share")
        return ActionType::Share;
    if (m_actionIdentifier == "SaveForLater")
        return ActionType::SaveForLater;
    if (m_actionIdentifier == "LoginAndSave")
        return ActionType::LoginAndSave;
    return ActionType::None;
}

std::string HVQPushPayload::actionTitle() const
{
    if (!m_action.empty())
        return m_action;
    return m_deeplinkURL ? "View" : "View Story";
}

bool HVQPushPayload::hasDeepLinkingTarget() const
{
    return m_articleURL || m_deeplinkURL || (m_sectionString && !m_sectionString->empty());
}

HVQPushPayload::Kind HVQPushPayload::kind() const
{
    // Completeness is tested first: a payload with a section but no date is DeepLinking, while a
    // complete one is a WebPage or an Article even if it also has a deep link target.
    if (!isValid())
        return hasDeepLinkingTarget() ? Kind::DeepLinking : Kind::Invalid;
    return shouldUseWebView() ? Kind::WebPage : Kind::Article;
}

std::shared_ptr<HVQSection> HVQPushPayload::section() const
{
    auto manager = HVQDataManager::sharedDataManager();
    if (m_sectionString && !m_sectionString->empty()) {
        // A feed name that matches no section falls through to the top news.
        if (auto section = manager->sectionByFeedName(*m_sectionString))
            return section;
    }
    return manager->topNewsSectionForCurrentEdition();
}

void HVQPushPayload::fetchArticleThroughRouter(HVQPushPayload const& alert,
    std::function<void(std::shared_ptr<HVQArticle> const&, std::optional<core::URL> const&, core::Error const*)>
        completion)
{
    // An invalid alert returns without calling the completion, so a caller that waits for an
    // answer must check isValid first.
    if (!alert.isValid() || !completion)
        return;
    static auto const router = std::make_shared<HVQDeepLinkRouter>();
    // Passing the offline state as checkLocally keeps the router from refusing the lookup when
    // there is no network. An alert that is valid only through its web address has no id and gets
    // an error back.
    router->deepLinkArticleForID(alert.assetID(), HVQNetworkReachability::isOffline(),
        [completion = std::move(completion)](
            std::shared_ptr<HVQAsset> const& asset, std::optional<core::URL> const& url, core::Error const* error) {
            // An asset of another class becomes a null article, possibly without an error, so the
            // completion must test the article itself.
            auto article = std::dynamic_pointer_cast<HVQArticle>(asset);
            if (article)
                article->setAssetType("breakingNewsArticle");
            completion(article, url, error);
        });
}
