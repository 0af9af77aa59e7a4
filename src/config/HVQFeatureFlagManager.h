#pragma once

#include "platform/core/Value.h"

#include <memory>
#include <string>
#include <string_view>

namespace core {
class UserDefaults;
}

inline constexpr std::string_view HVQFeatureFlagKestovaSprinkling = "HVQFeatureFlagKestovaSprinkling";
inline constexpr std::string_view HVQFeatureFlagVideoPlaylistPromo = "HVQFeatureFlagVideoPlaylistPromo";
inline constexpr std::string_view HVQFeatureFlagCommentWriting = "HVQFeatureFlagCommentWriting";
inline constexpr std::string_view HVQFeatureFlagArticleTextSearchPad = "HVQFeatureFlagArticleTextSearchPad";
inline constexpr std::string_view HVQFeatureFlagRenderTwitterSocialEmbeds = "HVQFeatureFlagRenderTwitterSocialEmbeds";
inline constexpr std::string_view HVQFeatureFlagRenderYouTubeSocialEmbeds = "HVQFeatureFlagRenderYouTubeSocialEmbeds";
inline constexpr std::string_view HVQFeatureFlagDisplaySaveButtonForWebView
    = "HVQFeatureFlagDisplaySaveButtonForWebView";
inline constexpr std::string_view HVQFeatureFlagKeychainPersistence = "HVQFeatureFlagKeychainPersistence";
inline constexpr std::string_view HVQFeatureFlagFacebookAppEvents = "HVQFeatureFlagFacebookAppEvents";

// The prefix of a flag's debug override key (the override itself sits under
// that key followed by "BetaOverride").
inline constexpr std::string_view HVQBetaSettingsFeatureFlagsPrefix = "HVQBetaSettingsFeatureFlags___";

// The feature flags of the bundle's HVQFeatureFlags.plist: flag key ->
// {"enabled", "appExtension", "description"}. Outside store builds a tester's
// override wins; it lives in the standard defaults, or in the app group's
// for flags the extensions share. Safe from any thread.
class HVQFeatureFlagManager {
public:
    static std::shared_ptr<HVQFeatureFlagManager> sharedManager();

    core::Dictionary const& featureFlags() const { return m_flags; }
    // NO for a flag the list does not name.
    bool flagIsEnabledForKey(std::string_view key) const;
    bool keyIsAppExtensionFeature(std::string_view key) const;
    // Stores the override (outside store builds only).
    void setDefaultsFlagForKey(std::string_view key, bool enabled) const;
    static std::string overrideKeyForFlag(std::string_view key);

    static void resetForTesting();

private:
    struct Token {
        explicit Token() = default;
    };

public:
    explicit HVQFeatureFlagManager(Token);

private:
    // The defaults holding key's override; none when its suite is missing.
    std::shared_ptr<core::UserDefaults> overrideDefaultsForKey(std::string_view key) const;

    core::Dictionary m_flags; // read once, never changed
};
