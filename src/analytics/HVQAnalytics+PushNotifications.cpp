// What the reader does with push notifications: channel switches and where
// an opened notification came from.
#include "analytics/HVQAnalytics.h"

void HVQAnalytics::logPushNotificationSubscriptionTag(std::string const& tag, bool enabled)
{
    if (tag.empty())
        return;
    logEvent(std::string(enabled ? "Push Channel Enabled: " : "Push Channel Disabled: ") + tag);
}

int HVQAnalytics::pushNotificationSourceForUserInfo(core::Value const& payload)
{
    return payload["aps"]["guid"].isString() ? 0 : 1;
}

std::optional<std::string> HVQAnalytics::pushNotificationsSourceNameForSource(int source)
{
    switch (source) {
    case 0:
        return "1st Party";
    case 1:
        return "3rd Party";
    default:
        return std::nullopt;
    }
}
