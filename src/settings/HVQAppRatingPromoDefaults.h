#pragma once

#include "config/HVQDefaults.h"

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view HVQDefaultsAppRatingCurrentVersion = "HVQDefaultsAppRatingCurrentVersion";
inline constexpr std::string_view HVQDefaultsAppRatingSessionCount = "HVQDefaultsAppRatingSessionCount";
inline constexpr std::string_view HVQDefaultsAppRatingDisplayThisVersion = "HVQDefaultsAppRatingDisplayThisVersion";
inline constexpr std::string_view HVQDefaultsAppRatingDisplayThisSession = "HVQDefaultsAppRatingDisplayThisSession";
inline constexpr std::string_view HVQDefaultsAlwaysShowAppRatingPromo = "HVQDefaultsAlwaysShowAppRatingPromo";

// The settings' rules of the app-rating card (the defaults facade's
// rating-prompt operations): in which session of an app version the card
// is due, and its texts from the remote configuration. Each activation of
// the app is one session.
class HVQAppRatingPromoDefaults {
public:
    static void updateAppRatingPromoDefaultsForNewSession();
    // The session of a version in which the card is due; 0 never matches.
    static std::int64_t sessionToDisplayAppRatingPromo();
    static bool appRatingPromoDisplayForEveryVersion();

    static core::Value appRatingPromoConfigSection();
    static std::optional<std::string> appRatingPromoUserPrompt();
    static std::optional<std::string> appRatingPromoYesTitle();
    static std::optional<std::string> appRatingPromoNoTitle();
    static std::optional<std::string> appRatingPromoRateUsOnAppStoreRequest();
    static std::optional<std::string> appRatingPromoTellUsHowToImproveRequest();

    static bool alwaysShowAppRatingPromo();
    static std::optional<std::string> appRatingPromoCurrentVersion();
    static void setAppRatingPromoCurrentVersion(std::string const& version);
    static std::int64_t appRatingPromoSessionCount();
    static void setAppRatingPromoSessionCount(std::int64_t count);
    static bool appRatingPromoDisplayThisVersion();
    static void setAppRatingPromoDisplayThisVersion(bool display);
    static bool appRatingPromoDisplayThisSession();
    static void setAppRatingPromoDisplayThisSession(bool display);
    static void clearAllAppRatingPromoSettings();

    // Treatment 1 of the session experiment: the 2nd session, 2: the 3rd,
    // any other: none.
    static std::int64_t sessionForTreatment(std::int64_t treatment);

    // The draw of a first run's per-version flag (an integer below 10000)
    // and the experiment's treatment, as a test sets them.
    static void setRandomDrawForTesting(std::function<std::int64_t()> draw);
    static void setTreatmentForTesting(std::optional<std::int64_t> treatment);
};
