#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

class AccountService;

// The install-attribution service: takes the app's install ping, its
// sessions and its measured actions. Served on the account server's HTTPS
// port, since the posts carry the conversion key and the device's
// advertising identifier. POST "/services/attribution/v1/measure" with a
// form body (application/x-www-form-urlencoded):
//   advertiser  the publisher's advertiser id, 5 digits
//   key         the conversion key, 32 lower-case hexadecimal digits
//   id          the measurement's own id (1-64 of A-Z a-z 0-9 -); a repeated
//               id is answered as done and not kept again, so a retry after a
//               lost answer counts once
//   kind        "install", "session" or "action"
//   action      the action's name, for kind "action" only
//   existing    "1" for a reader who had the app before, else "0"
//   user, ifa   the user id and the advertising identifier, when known
// Kept in SQLite (attribution.sqlite in the data folder) and answered
// {"status": "OK"}; anything else 400 and not kept.
class AttributionService {
public:
    static constexpr std::string_view pathPrefix = "/services/attribution";
    static constexpr std::string_view measurePath = "/services/attribution/v1/measure";

    struct Measurement {
        std::int64_t id = 0;
        double receivedAt = 0; // seconds since 1970
        std::string measurementID;
        std::string advertiser;
        std::string kind;
        std::string action;
        bool existingUser = false;
        std::optional<std::string> userID;
        std::optional<std::string> advertisingID;
    };

    explicit AttributionService(std::string dataFolder);
    ~AttributionService();
    AttributionService(AttributionService const&) = delete;
    AttributionService& operator=(AttributionService const&) = delete;

    void attach(AccountService& accounts);

    // Every stored measurement, oldest first (what an earlier run stored too).
    std::vector<Measurement> measurements() const;
    // Answers the next `count` posts (-1: until cleared) with this status and
    // keeps nothing; 0 clears.
    void setFailing(int status, int count = -1);

    // One line a measurement, for the command line.
    static std::string describe(std::vector<Measurement> const& measurements);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
