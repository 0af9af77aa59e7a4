// What the reader does with push notifications: opened ones, channel
// switches and where an opened notification came from.
#include "analytics/HVQAnalytics.h"

void HVQAnalytics::logPushNotificationSubscriptionTag(std::string const& tag, bool enabled)
{
    if (tag.empty())
        return;
    // The tag becomes part of the event name, not a parameter: enabling "sports" logs "Push
    // Channel Enabled: sports".
    logEvent(std::string(enabled ? "Push Channel Enabled: " : "Push Channel Disabled: ") + tag, launchCountParameter());
    sharedInstance().updateProfileAttributes();
}

int HVQAnalytics::pushNotificationSourceForUserInfo(core::Value const& payload)
{
    // A string under aps.guid marks the first source, 0. A missing guid or one of another type
    // gives 1.
    return payload["aps"]["guid"].isString() ? 0 : 1;
}

std::optional<std::string> HVQAnalytics::pushNotificationsSourceNameForSource(int source)
{
    switch (source) {
    case 0:
        return "1st Party";
    case 1:
        return "3rd Party";
    // Numbers other than the two that pushNotificationSourceForUserInfo returns have no name.
    default:
        return std::nullopt;
    }
}

void HVQAnalytics::logPushNotificationTappedWithUserInfo(core::Value const& payload)
{
    if (!payload.isDictionary() || payload.size() == 0)
        return;
    // Counted after the check for an empty or non-dictionary payload, so the counter and the event
    // below cover the same taps.
    incrementValueBy(1, "Push Notifications Tapped");
    logEvent("Push Notification Tapped",
        core::Value::dictionary(
            { { "Source",
                  core::Value(pushNotificationsSourceNameForSource(pushNotificationSourceForUserInfo(payload))
                                  .value_or(std::string())) },
                { "Payload", payload.detached() } }));
}
