#pragma once

#include "network/HVQABEvent.h"
#include "network/HVQABExperiment.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQNetworkClient;

// The A/B client. It checks out the device's experiments from the A/B
// service, answers which treatment is active, records session events and
// checks them in.
//
// Wire protocol (JSON over HTTP, the app's identity headers on each request):
//
//   POST <service>/v1/checkout
//     {"deviceId": <text>, "appVersion": <text>, "deviceType": "ipad"|"iphone",
//      "experiments": [<identifier>, ...]}           the experiments the app defines
//   200 {"sessionId": <text>,
//        "assignments": [{"experimentId": <identifier>, "variation": <variation name>}, ...]}
//     Every assigned experiment the app defines becomes active with the local
//     variation of that name (none for a name it does not know); the others
//     are dropped. A forced (beta) variation survives a check-out.
//
//   POST <service>/v1/checkin
//     {"sessionId": <text>, "deviceId": <text>,
//      "events": [{"name": <text>, "timestamp": <seconds since 1970>, "parameters": {...}}, ...]}
//   2xx: the events sent are forgotten; anything else keeps them for the next check-in.
//
// The device id is a random UUID kept in the user defaults under
// "HVQABDeviceIdentifier"; the active experiments are archived in
// Library/Application Support/HVQABActiveExperiments.arc. Thread-safe.
class HVQAB : public std::enable_shared_from_this<HVQAB> {
public:
    static constexpr std::string_view checkoutPath = "/v1/checkout";
    static constexpr std::string_view checkinPath = "/v1/checkin";
    static constexpr std::string_view deviceIdentifierKey = "HVQABDeviceIdentifier";
    static constexpr std::string_view archiveFileName = "HVQABActiveExperiments.arc";

    // The experiments the app defines.
    static constexpr std::string_view endOfArticleExperimentIdentifier = "6F2C9A1E-3B7D-4E8A-9C51-0D2E7F4A8B13";
    static constexpr std::string_view pushPermissionExperimentIdentifier = "A4D81C57-90E2-4B6F-8A3D-5C7E19F0B2D4";
    static constexpr std::string_view iPadAppRatingPromoSessionExperimentIdentifier
        = "3E9B7F20-6C1A-4D85-B4E3-8F2A0D6C9E71";
    static constexpr std::string_view iPhoneAppRatingPromoSessionExperimentIdentifier
        = "C7150E8B-2F4D-4A96-9E0B-1D3C5A7F8E26";
    static constexpr std::string_view iPhoneAppRatingPromoPositionExperimentIdentifier
        = "58A0F3C9-D7E1-4B2A-8C64-E9B1F05D3A7C";
    static std::vector<std::shared_ptr<HVQABExperiment>> experimentDefinitions();

    // The shared client, on the shared network client and the A/B service of the router.
    static std::shared_ptr<HVQAB> defaultManager();
    static void resetForTesting();
    static void registerArchiveClasses();

    HVQAB(std::shared_ptr<HVQNetworkClient> networkClient, std::string serviceBaseURL, std::string archivePath);

    // Takes the enabled flag from the remote configuration, checks out when
    // enabled and online, then calls the block (on the network client's
    // threads after a check-out, else at once).
    void setupABTestingWithCompletion(std::function<void()> completion);
    // When enabled, checked out and holding events: sends them.
    void checkin();
    // The first treatment position of the experiment's variation; 0 when the
    // device has none or A/B testing is off.
    std::int64_t treatmentForExperimentWithIdentifier(std::string_view identifier) const;
    // Recorded for the next check-in while enabled.
    void logEvent(std::shared_ptr<HVQABEvent const> event);

    bool isEnabled() const;
    void setEnabled(bool enabled);
    std::optional<std::string> sessionIdentifier() const;
    std::map<std::string, std::shared_ptr<HVQABExperiment const>> activeExperiments() const;
    std::size_t pendingEventCount() const;

    void setBetaOverride(std::shared_ptr<HVQABVariation const> variation, std::string_view identifier);
    void clearBetaOverrideForExperimentWithIdentifier(std::string_view identifier);
    // Alpha and beta builds only: forgets every experiment, also on disk.
    void clearPersistedExperimentsForDebug();

    // The analytics code of the experiment's variation; none without one.
    std::optional<std::string> analyticsABTestEndOfArticle() const;
    std::optional<std::string> analyticsABTestPushPermissionTest() const;
    std::optional<std::string> analyticsABTestiPadAppRatingPromoSession() const;
    std::optional<std::string> analyticsABTestiPhoneAppRatingPromoSession() const;
    std::optional<std::string> analyticsABTestiPhoneAppRatingPromoPosition() const;

    std::string deviceIdentifier() const;

private:
    void checkout(std::function<void()> completion);
    void applyCheckout(core::Value const& answer);
    std::optional<std::string> analyticsCode(std::string_view identifier) const;
    void loadArchiveLocked();
    void saveArchiveLocked() const;

    std::shared_ptr<HVQNetworkClient> m_networkClient;
    std::string m_serviceBaseURL;
    std::string m_archivePath;

    mutable std::mutex m_mutex; // guards everything below
    bool m_enabled { true };
    std::optional<std::string> m_sessionIdentifier;
    std::map<std::string, std::shared_ptr<HVQABExperiment const>> m_activeExperiments;
    std::vector<std::shared_ptr<HVQABEvent const>> m_events;
    bool m_checkingIn { false };
};
