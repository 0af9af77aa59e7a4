#pragma once

#include "platform/core/Error.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk {

inline constexpr std::string_view AudienceDataErrorDomain = "sdk.AudienceData";
enum AudienceDataErrorCode : std::int64_t {
    AudienceDataErrorNoService = 1, // no service address, or one that does not read
    AudienceDataErrorNetwork = 2, // the post failed or was refused
    AudienceDataErrorInvalidResponse = 3, // an answer without a list of segments
};

// The audience-data SDK: page views go to the audience service, which
// answers each with the segments it assigns to this install; the latest
// segments are kept and told to observers.
//
// POST <base>/v1/pageview, a JSON object {"configuration", "device" (the
// SDK's own random id of the install, kept in Application Support), "page",
// "attributes": {string: string}}, answered {"segments": [string]}.
class AudienceTracker {
public:
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    using Completion = std::function<void(std::optional<core::Error>)>;
    using SegmentsObserver = std::function<void(std::vector<std::string> const&)>;

    // Where the service is, for every tracker of the process.
    static void setServiceBaseURL(std::string base);
    static std::string serviceBaseURL();
    static void resetForTesting();

    explicit AudienceTracker(std::string configurationID);
    AudienceTracker(AudienceTracker const&) = delete;
    AudienceTracker& operator=(AudienceTracker const&) = delete;

    std::string const& configurationID() const { return m_configurationID; }
    std::string const& deviceID() const { return m_deviceID; }

    // Sends one page view; the completion runs on the network thread once
    // it is answered (and the segments observers have been told).
    void trackPageView(std::string const& name, Attributes attributes, Completion completion = {});

    // Nullopt until the service first answered.
    std::optional<std::vector<std::string>> segments() const;
    // Observers hear every new list of segments, on the network thread.
    std::uint64_t addSegmentsObserver(SegmentsObserver observer);
    void removeSegmentsObserver(std::uint64_t token);

private:
    struct Shared;

    std::string m_configurationID;
    std::string m_deviceID;
    std::shared_ptr<Shared> m_shared;
};

}
