/*
 * Turns a push payload, or an archived copy, into a breaking-news alert and answers what the app
 * should do with it. The payload constructor reads the "aps" dictionary first and fills gaps from
 * the top level; isValid() and kind() then sort the result into article, web page, deep link or
 * invalid. Once an article is fetched, setArticle compares it with the previous one to track
 * changes and carry over the read state. Age and length limits come from user-adjustable defaults
 * with built-in fallbacks.
 */
#include "alerts/HVQBreakingNewsAlert.h"

#include "config/HVQConfiguration.h"
#include "config/HVQDefaults.h"
#include "data/HVQDataManager.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQArticle.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/Clock.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Strings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <mutex>

namespace {

// These name fields in stored archives, and the decoding constructor and encodeWithCoder must
// share them; renaming one makes that field unreadable in archives already written.
constexpr std::string_view alertKey = "alert";
constexpr std::string_view pubDateKey = "pubDate";
constexpr std::string_view unixPubDateKey = "unixPubDate";
constexpr std::string_view linkedKey = "linked";
constexpr std::string_view articleChangedKey = "articleChanged";
constexpr std::string_view sectionKey = "section";
// Added later: archives written before it have no asset id.
constexpr std::string_view assetIDKey = "HVQBreakingNewsAlertCodingKeyAssetID";

std::optional<std::string> string(core::Value const& dictionary, std::string_view key)
{
    if (auto const* value = stringForKey(dictionary, key))
        return std::string(*value);
    return std::nullopt;
}

// Digits only, within 64 bits; anything else names no article.
std::optional<std::int64_t> assetIDFromText(std::string_view text)
{
    // The largest 64-bit signed number has 19 digits, so longer text is refused even when it has
    // leading zeros.
    if (text.empty() || text.size() > 19)
        return std::nullopt;
    std::int64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // from_chars stops at the first character that does not fit, so "12a" parses as 12 but ends
    // early and is refused here. A 19-digit number that is too large is caught by the error code.
    if (ec != std::errc() || end != text.data() + text.size() || id < 0)
        return std::nullopt;
    return id;
}

bool beginsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::vector<std::string> stringsOf(core::Array const& array)
{
    std::vector<std::string> strings;
    for (auto const& item : array) {
        if (auto const* text = item.asString())
            strings.emplace_back(*text);
    }
    return strings;
}

// Text length as the platform counts it: UTF-16 code units.
std::uint64_t utf16Length(std::string_view text)
{
    std::uint64_t units = 0;
    for (unsigned char byte : text) {
        // Continuation bytes (10xxxxxx) add nothing; a lead byte from 0xF0 up starts a four-byte
        // sequence, which takes a surrogate pair. A plain letter, an accented e and an emoji are 1
        // + 2 + 4 = 7 bytes but 1 + 1 + 2 = 4 units.
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::string localized(std::string_view text) { return core::Bundle::main().localizedString(text, ""); }

}

// A payload that is not a dictionary becomes an empty one, so the lookups below find nothing and
// the alert ends up without text.
HVQBreakingNewsAlert::HVQBreakingNewsAlert(core::Value const& payload)
    : m_payload(payload.isDictionary() ? payload : core::Value::dictionary({}))
{
    auto const& aps = m_payload["aps"];
    readAPS(aps, false);
    // From here to the tags, the top level is used only where "aps" left the field empty, so "aps"
    // wins when both carry a value.
    if (m_alertText.empty())
        m_alertText = string(m_payload, "alert").value_or(std::string());
    if (m_title.empty())
        m_title = string(m_payload, "title").value_or(std::string());
    if (!m_sectionString || m_sectionString->empty())
        m_sectionString = string(m_payload, "section");
    if (m_forcedSubscriptions.empty()) {
        if (auto const* tags = arrayForKey(m_payload, "tags"))
            m_forcedSubscriptions = stringsOf(*tags);
    }
    m_actionTitle = string(m_payload, "action").value_or(std::string());
    if (auto article = string(m_payload, "article"); article && !article->empty())
        m_articleURL = core::URL::parse(*article);
    if (auto deeplink = string(m_payload, "deeplink"); deeplink && !deeplink->empty()) {
        // A web address replaces "tinyURL"; anything else is the app's own link.
        if (beginsWith(*deeplink, "http://") || beginsWith(*deeplink, "https://"))
            m_webViewURL = core::URL::parse(*deeplink);
        else
            m_deeplinkURL = core::URL::parse(*deeplink);
    }
    m_notificationActionIdentifier = string(m_payload, HVQBreakingNewsAlertActionIdentifierKey).value_or(std::string());
    // Judged on the whole payload: an alert whose text comes as a title and
    // body dictionary is as current as one with a plain text.
    m_active = isValid();
}

// Wraps a bare "aps" dictionary as a payload. Only a plain-text alert is accepted here: a title
// and body dictionary leaves the text empty, so the alert is not active.
HVQBreakingNewsAlert HVQBreakingNewsAlert::withAPSDictionary(core::Value const& aps)
{
    HVQBreakingNewsAlert alert;
    alert.m_payload = core::Value::dictionary({ { "aps", aps.isDictionary() ? aps : core::Value::dictionary({}) } });
    alert.readAPS(alert.m_payload["aps"], true);
    alert.m_active = alert.isValid();
    return alert;
}

// With no alert text this can't pass isValid(); kind() gives DeepLinking when the address parses
// and Invalid when it doesn't.
HVQBreakingNewsAlert::HVQBreakingNewsAlert(std::string title, std::string articleURL)
    : m_title(std::move(title))
    , m_articleURL(articleURL.empty() ? std::nullopt : core::URL::parse(articleURL))
{
}

void HVQBreakingNewsAlert::readAPS(core::Value const& aps, bool alertStringOnly)
{
    auto const& alert = aps["alert"];
    if (auto const* text = alert.asString()) {
        m_alertText = std::string(*text);
    } else if (!alertStringOnly && alert.isDictionary() && alert.size() > 0) {
        m_alertText = string(alert, "body").value_or(std::string());
        m_title = string(alert, "title").value_or(std::string());
    }
    // A non-empty alert dictionary without a title does not fall back to the "aps" title; the
    // payload constructor may still take one from the top level.
    if (m_title.empty() && !(alert.isDictionary() && alert.size() > 0))
        m_title = string(aps, "title").value_or(std::string());
    m_sectionString = string(aps, "section");
    if (auto const* tags = arrayForKey(aps, "tags"))
        m_forcedSubscriptions = stringsOf(*tags);
    // An id that is not a number leaves none, and the alert can then be valid only as a web page.
    if (auto id = string(aps, "content_id"))
        m_assetID = assetIDFromText(*id);
    if (auto date = string(aps, "pubDate"))
        m_publishedDateText = core::uppercased(*date);
    // NaN and infinity are ignored: both would pass the nonzero test in isValid(), and a positive
    // infinite time would never expire.
    if (auto const* time = numberForKey(aps, "unixPubDate"); time && std::isfinite(time->doubleValue()))
        m_timeSinceUNIXEpoch = time->doubleValue();
    if (auto tiny = string(aps, "tinyURL"); tiny && !tiny->empty())
        m_webViewURL = core::URL::parse(*tiny);
}

// Restores only what encodeWithCoder writes; the title, links, section string and payload are not
// archived.
HVQBreakingNewsAlert::HVQBreakingNewsAlert(core::KeyedUnarchiver& coder)
    : m_alertText(coder.decodeString(alertKey).value_or(""))
    , m_publishedDateText(coder.decodeString(pubDateKey).value_or(""))
    , m_timeSinceUNIXEpoch(coder.decodeDouble(unixPubDateKey))
    , m_sectionUniqueFeedName(coder.decodeString(sectionKey).value_or(""))
    , m_linked(coder.decodeBool(linkedKey))
    , m_articleChanged(coder.decodeBool(articleChangedKey))
{
    // Checked first, so an archive without an id yields no id and not a number.
    if (coder.containsValue(assetIDKey))
        m_assetID = coder.decodeInt64(assetIDKey);
}

void HVQBreakingNewsAlert::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(alertKey, m_alertText);
    coder.encodeString(pubDateKey, m_publishedDateText);
    coder.encodeDouble(unixPubDateKey, m_timeSinceUNIXEpoch);
    coder.encodeBool(linkedKey, m_linked);
    coder.encodeBool(articleChangedKey, m_articleChanged);
    coder.encodeString(sectionKey, m_sectionUniqueFeedName);
    if (m_assetID)
        coder.encodeInt64(assetIDKey, *m_assetID);
}

void HVQBreakingNewsAlert::registerArchiveClass()
{
    static std::once_flag once;
    std::call_once(
        once, [] { core::ArchiveClassRegistry::registerClass<HVQBreakingNewsAlert>("HVQBreakingNewsAlert"); });
}

std::string const& HVQBreakingNewsAlert::actionTitle() const
{
    // Filled on first use and kept: the payload's own title wins, otherwise the localized wording
    // depends on whether there is an app link.
    if (m_actionTitle.empty())
        m_actionTitle = localized(m_deeplinkURL ? "View" : "View Story");
    return m_actionTitle;
}

// --- the fetched article ---

bool HVQBreakingNewsAlert::bodyUnchangedInNewArticle(HVQArticle const* article) const
{
    // With no earlier article there is nothing to differ from, so this counts as unchanged;
    // replacing an article with null counts as changed.
    return !m_article || (article && m_article->body() == article->body());
}

bool HVQBreakingNewsAlert::headlineUnchangedInNewArticle(HVQArticle const* article) const
{
    return !m_article || (article && m_article->headline() == article->headline());
}

bool HVQBreakingNewsAlert::bylineUnchangedInNewArticle(HVQArticle const* article) const
{
    return !m_article || (article && m_article->byline() == article->byline());
}

void HVQBreakingNewsAlert::setArticle(std::shared_ptr<HVQArticle> article)
{
    // Each field is compared only while the ones before it are unchanged.
    bool unchanged = bodyUnchangedInNewArticle(article.get()) && headlineUnchangedInNewArticle(article.get())
        && bylineUnchangedInNewArticle(article.get());
    m_articleChanged = !unchanged;
    // Taken from the old article before it is replaced below.
    bool wasRead = m_article && m_article->isRead();
    if (article) {
        // A read article stays read if the new copy matches and becomes unread if its body,
        // headline or byline differs. An unread one is forced to unread only on a change;
        // otherwise the new copy keeps its own flag, as a first article does.
        if (wasRead)
            article->setRead(unchanged);
        else if (!unchanged)
            article->setRead(false);
    }
    m_article = std::move(article);
}

// --- derived ---

bool HVQBreakingNewsAlert::isValid() const
{
    // A time of 0 counts as missing. The alert also needs something to open: an article id or a
    // web page.
    return !m_alertText.empty() && !m_publishedDateText.empty() && m_timeSinceUNIXEpoch != 0
        && (m_assetID || shouldUseWebView());
}

HVQBreakingNewsAlert::ActionType HVQBreakingNewsAlert::notificationActionType() const
{
    if (m_notificationActionIdentifier == "Share")
        return ActionType::Share;
    if (m_notificationActionIdentifier == "SaveForLater")
        return ActionType::SaveForLater;
    if (m_notificationActionIdentifier == "LoginAndSave")
        return ActionType::LoginAndSave;
    // "ReadNow" and an absent identifier both end here.
    return ActionType::None;
}

bool HVQBreakingNewsAlert::hasDeepLinkingTarget() const
{
    return m_articleURL || m_deeplinkURL || (m_sectionString && !m_sectionString->empty());
}

HVQBreakingNewsAlert::Kind HVQBreakingNewsAlert::kind() const
{
    // Validity is tested first, so a complete alert that also has a deep link is still treated as
    // an article or web page.
    if (!isValid())
        return hasDeepLinkingTarget() ? Kind::DeepLinking : Kind::Invalid;
    return shouldUseWebView() ? Kind::WebPage : Kind::Article;
}

std::shared_ptr<HVQSection> HVQBreakingNewsAlert::section() const
{
    auto manager = HVQDataManager::sharedDataManager();
    if (m_sectionString && !m_sectionString->empty()) {
        if (auto found = manager->sectionByFeedName(*m_sectionString)) {
            if (HVQDefaults::currentEdition() == 1) {
                // A section with no international counterpart is returned as found.
                if (auto international = manager->internationalSectionCorrespondingToUSSection(found))
                    return international;
            }
            return found;
        }
    }
    // Reached when the alert names no section or one the data manager doesn't find.
    return manager->topNewsSectionForCurrentEdition();
}

std::string HVQBreakingNewsAlert::alertViewTitle() const
{
    return m_title.empty() ? HVQConfiguration::displayName() : m_title;
}

double HVQBreakingNewsAlert::maximumDisplayTimeInSeconds()
{
    auto minutes = HVQDefaults::maximumBreakingNewsDisplayTimeInMinutes();
    // A setting of 15 gives 900 seconds; zero or a negative one falls back to ten minutes.
    return minutes > 0 ? static_cast<double>(minutes) * 60.0 : 600.0;
}

std::uint64_t HVQBreakingNewsAlert::maximumArticleLengthForActiveAlerts()
{
    auto length = HVQDefaults::maximumBreakingNewsArticleLength();
    // The sign is tested before the cast, since a negative length would turn into a huge limit.
    return length > 0 ? static_cast<std::uint64_t>(length) : 2000;
}

bool HVQBreakingNewsAlert::ageIsWithinExpirationPeriod() const
{
    // The limit itself is already too old: with 600 seconds, an age of 599 passes and 600 does
    // not. A date ahead of the clock gives a negative age and passes.
    return core::Clock::now().timeIntervalSince1970() - m_timeSinceUNIXEpoch < maximumDisplayTimeInSeconds();
}

bool HVQBreakingNewsAlert::articleIsWithinLengthLimit() const
{
    // Without an article the length is 0, which passes. The limit is inclusive: at 2000, a body of
    // 2000 units passes and 2001 does not.
    std::uint64_t length = m_article ? utf16Length(m_article->body()) : 0;
    return length <= maximumArticleLengthForActiveAlerts();
}

bool HVQBreakingNewsAlert::shouldShowExpiredBreakingNewsAlert() const
{
    return m_notificationActionIdentifier == "Share" || m_notificationActionIdentifier == "ReadNow";
}

bool HVQBreakingNewsAlert::shouldIndicateUpdated() const
{
    return m_articleChanged || (m_article && !m_article->isRead());
}

// Alerts without an id all hash to 0, so they collide in a hashed container.
std::size_t HVQBreakingNewsAlert::hash() const { return m_assetID ? std::hash<std::int64_t>()(*m_assetID) : 0; }

std::string HVQBreakingNewsAlert::description() const
{
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<void const*>(this));
    auto flag = [](bool value) { return std::string(value ? "YES" : "NO"); };
    return "<HVQBreakingNewsAlert " + std::string(address) + ">\nassetID: "
        + (m_assetID ? std::to_string(*m_assetID) : "(none)") + "\nalert: " + m_alertText + "\npubDate: "
        + m_publishedDateText + "\nunixPubDate: " + std::to_string(m_timeSinceUNIXEpoch) + "\nactive: " + flag(m_active)
        + "\narticle: " + (m_article ? m_article->url() : "(none)") + "\narticleChanged: " + flag(m_articleChanged)
        + "\nlinked: " + flag(m_linked) + "\nnotificationActionIdentifier: " + m_notificationActionIdentifier;
}
