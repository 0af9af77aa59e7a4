/*
 * Decides whether a feature is on: a flag table read once from the bundle gives the default, and
 * outside store builds a stored override wins over it. Overrides are kept inverted, as a disabled
 * mark under a prefixed key. Reading and writing choose the defaults store through the same
 * helper, so an override is looked up where it was put.
 */
#include "config/HVQFeatureFlagManager.h"

#include "config/BundlePropertyList.h"
#include "config/HVQConfigHooks.h"
#include "config/HVQConfiguration.h"
#include "config/UserDefaultsBetaSettings.h"
#include "platform/core/UserDefaults.h"

#include <mutex>

namespace {

// Guards shared.
std::mutex sharedMutex;
std::shared_ptr<HVQFeatureFlagManager> shared;

core::Dictionary readFlags()
{
    // Without a readable list the table is empty, so every flag is off unless an override turns it
    // on.
    auto flags = bundlePropertyListDictionary("HVQFeatureFlags");
    return flags ? *flags->asDictionary() : core::Dictionary();
}

}

HVQFeatureFlagManager::HVQFeatureFlagManager(Token)
    : m_flags(readFlags())
{
}

std::shared_ptr<HVQFeatureFlagManager> HVQFeatureFlagManager::sharedManager()
{
    std::lock_guard lock(sharedMutex);
    if (!shared)
        shared = std::make_shared<HVQFeatureFlagManager>(Token());
    return shared;
}

void HVQFeatureFlagManager::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    // Callers still holding the old pointer keep a working manager; the next sharedManager call
    // reads the list again.
    shared.reset();
}

std::string HVQFeatureFlagManager::overrideKeyForFlag(std::string_view key)
{
    std::string overrideKey(HVQBetaSettingsFeatureFlagsPrefix);
    overrideKey += key;
    return overrideKey;
}

std::shared_ptr<core::UserDefaults> HVQFeatureFlagManager::overrideDefaultsForKey(std::string_view key) const
{
    if (keyIsAppExtensionFeature(key))
        return HVQConfigHooks::current().sharedContainerDefaults();
    // The standard defaults live as long as the process (until a test resets them).
    return std::shared_ptr<core::UserDefaults>(std::shared_ptr<void>(), &core::UserDefaults::standard());
}

bool HVQFeatureFlagManager::flagIsEnabledForKey(std::string_view key) const
{
    if (!HVQConfiguration::isAppStore()) {
        std::string const overrideKey = overrideKeyForFlag(key);
        if (auto defaults = overrideDefaultsForKey(key);
            defaults && feedToggleBetaOverrideExistsForKey(*defaults, overrideKey))
            return !feedToggleBetaOverrideIsDisabledForKey(*defaults, overrideKey);
    }
    // Only a number counts: an "enabled" holding the string "YES" reads as off.
    core::Value const& enabled = m_flags[key]["enabled"];
    return enabled.isNumber() && enabled.boolValue();
}

bool HVQFeatureFlagManager::keyIsAppExtensionFeature(std::string_view key) const
{
    core::Value const& extension = m_flags[key]["appExtension"];
    return extension.isNumber() && extension.boolValue();
}

void HVQFeatureFlagManager::setDefaultsFlagForKey(std::string_view key, bool enabled) const
{
    if (HVQConfiguration::isAppStore())
        return;
    // The mark says disabled, hence the negation: enabling a flag stores false.
    if (auto defaults = overrideDefaultsForKey(key))
        setFeedToggleBetaOverrideForKey(*defaults, overrideKeyForFlag(key), !enabled);
}
