#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace sdk {

// The install-attribution SDK: measures the install (once per install),
// sessions and named actions at the attribution service.
//
// Every measurement is kept in Application Support ("InstallAttribution.json",
// written atomically) until the service has taken it, so one made while the
// service is unreachable, or before the SDK is initialized, goes out at a
// later measurement or launch. The first initialization of an install adds
// the install ping. They are posted one at a time, oldest first, to
// <base>/v1/measure as a form (see tools/demo/AttributionService.h), with the
// advertiser id, the conversion key, the advertising identifier (only while
// tracking is allowed) and the existing-user flag as they are when sent; a
// measurement the service refuses as malformed (a 4xx answer) is dropped.
//
// Thread-safe; the file and the posts are handled on the SDK's own queue.
class InstallAttribution {
public:
    static InstallAttribution& shared();
    // The posts carry the conversion key and the advertising identifier: a
    // base that is not HTTPS is refused (with a warning) and the last kept.
    static void setServiceBaseURL(std::string base);
    static std::string serviceBaseURL();
    // Forgets what is in memory, as a relaunch would (the file stays), once
    // the work under way has finished.
    static void resetForTesting();

    // Sending starts on the next turn of the main run loop, so the setters
    // called right after it are in the first post.
    void initialize(std::string advertiserID, std::string conversionKey);
    bool isInitialized() const;
    void setAdvertisingIdentifier(std::string identifier, bool trackingEnabled);
    void setExistingUser(bool existing);
    void setUserID(std::string userID);
    void measureSession();
    void measureAction(std::string const& name);

    // Measurements not yet taken by the service.
    std::size_t pendingCount() const;
    static constexpr std::size_t maximumPending = 100;

    struct State;

private:
    InstallAttribution();
    std::shared_ptr<State> m_state;
};

}
