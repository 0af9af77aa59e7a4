/*
 * Passes installs, sessions and account actions to the attribution SDK's shared instance.
 * beginTracking configures the SDK once per process, guarded by an atomic flag, while the login,
 * registration and watch calls go through measureAction. The off switch is read from user defaults
 * at each of these calls, so a change takes effect with the next one.
 */
#include "analytics/HVQAffiliateTracker.h"

#include "analytics/HVQAnalyticsHooks.h"
#include "analytics/HVQAnalyticsSettings.h"

#include "platform/core/UserDefaults.h"
#include "platform/sdk/InstallAttribution.h"
#include "platform/system/AdvertisingIdentifier.h"

#include <atomic>

namespace {

std::atomic<bool> began { false };

void measureAction(std::string const& action, std::string const& userID, bool setEmptyUserID)
{
    if (HVQAffiliateTracker::trackingIsDisabled())
        return;
    auto& sdk = sdk::InstallAttribution::shared();
    // The user ID is set before the action is measured, so that the action goes out under it.
    // Login and registration pass true, which lets an empty ID replace an earlier one; the watch
    // action passes false and leaves the earlier ID in place.
    if (setEmptyUserID || !userID.empty())
        sdk.setUserID(userID);
    sdk.measureAction(action);
}

}

bool HVQAffiliateTracker::trackingIsDisabled()
{
    return core::UserDefaults::standard().boolForKey(HVQAffiliateTrackerDisabledDefaultsKey);
}

void HVQAffiliateTracker::beginTracking()
{
    // The switch is tested first, so a call made while tracking is off does not use up the single
    // start. exchange returns the old value, which lets just one of several concurrent callers
    // through.
    if (trackingIsDisabled() || began.exchange(true))
        return;
    auto settings = HVQAnalyticsSettings::values();
    auto& sdk = sdk::InstallAttribution::shared();
    sdk.initialize(settings.attributionAdvertiserID, settings.attributionConversionKey);
    auto& advertising = sys::AdvertisingIdentifierManager::shared();
    sdk.setAdvertisingIdentifier(advertising.advertisingIdentifier(), advertising.isAdvertisingTrackingEnabled());
    sdk.setExistingUser(!HVQAnalyticsHooks::current().isFirstLaunch());
}

void HVQAffiliateTracker::resumeTracking()
{
    if (trackingIsDisabled())
        return;
    sdk::InstallAttribution::shared().measureSession();
}

void HVQAffiliateTracker::trackLoginWithUserID(std::string const& userID) { measureAction("login", userID, true); }

void HVQAffiliateTracker::trackRegistrationWithUserID(std::string const& userID)
{
    measureAction("registration", userID, true);
}

void HVQAffiliateTracker::trackWatchEnabledWithUserID(std::string const& userID)
{
    measureAction("watch", userID, false);
}

// Clears only the start flag; the SDK keeps what it was given.
void HVQAffiliateTracker::resetForTesting() { began = false; }
