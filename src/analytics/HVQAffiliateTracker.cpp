#include "analytics/HVQAffiliateTracker.h"

#include "platform/core/UserDefaults.h"
#include "platform/core/Value.h"
#include "platform/sdk/CallLog.h"

#include <atomic>

namespace {

std::atomic<bool> began { false };

bool isDisabled() { return core::UserDefaults::standard().boolForKey(HVQAffiliateTrackerDisabledDefaultsKey); }

}

void HVQAffiliateTracker::beginTracking()
{
    if (isDisabled() || began.exchange(true))
        return;
    sdk::CallLog::shared().record("attribution", "beginTracking");
}

void HVQAffiliateTracker::resumeTracking()
{
    if (isDisabled() || !began)
        return;
    sdk::CallLog::shared().record("attribution", "resumeTracking");
}

void HVQAffiliateTracker::trackWatchEnabledWithUserID(std::string const& userID)
{
    if (isDisabled())
        return;
    sdk::CallLog::shared().record("attribution", "watch", core::Value(userID));
}

void HVQAffiliateTracker::resetForTesting() { began = false; }
