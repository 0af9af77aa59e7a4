#include "alerts/HVQBreakingNewsAlert.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <mutex>

namespace {

constexpr std::string_view alertKey = "alert";
constexpr std::string_view pubDateKey = "pubDate";
constexpr std::string_view unixPubDateKey = "unixPubDate";
constexpr std::string_view linkedKey = "linked";
constexpr std::string_view articleChangedKey = "articleChanged";
constexpr std::string_view sectionKey = "section";
// Added later: archives written before it have no asset id.
constexpr std::string_view assetIDKey = "HVQBreakingNewsAlertCodingKeyAssetID";

}

HVQBreakingNewsAlert::HVQBreakingNewsAlert(std::string title, std::string articleURL)
    : m_title(std::move(title))
    , m_articleURL(std::move(articleURL))
{
}

HVQBreakingNewsAlert::HVQBreakingNewsAlert(core::KeyedUnarchiver& coder)
    : m_alertText(coder.decodeString(alertKey).value_or(""))
    , m_publishedDateText(coder.decodeString(pubDateKey).value_or(""))
    , m_timeSinceUNIXEpoch(coder.decodeDouble(unixPubDateKey))
    , m_sectionUniqueFeedName(coder.decodeString(sectionKey).value_or(""))
    , m_linked(coder.decodeBool(linkedKey))
    , m_articleChanged(coder.decodeBool(articleChangedKey))
{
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
