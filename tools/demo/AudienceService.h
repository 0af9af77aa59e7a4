#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace demo {

class AccountService;

// The audience-data service: takes the app's page views and answers each
// with the audience segments it assigns to the device. Served on the account
// server's HTTPS port, since the page views carry the reader's registration
// id. POST "/services/audience/v1/pageview" with a JSON object:
//   "configuration"  the publisher's configuration id, 8 letters or digits
//   "device"         the SDK's own id of the install (1-64 of A-Z a-z 0-9 -)
//   "page"           the page type's name ("" for a type without one)
//   "attributes"     an object of strings
// is kept in SQLite (audience.sqlite in the data folder) and answered with
// {"segments": [...]}: "sec_" and the section for each of the (at most four)
// sections the device viewed most, then "usr_" and the latest "hvq_user_type".
// Anything else is answered 400 and not kept.
class AudienceService {
public:
    static constexpr std::string_view pathPrefix = "/services/audience";
    static constexpr std::string_view pageViewPath = "/services/audience/v1/pageview";

    struct PageView {
        std::int64_t id = 0;
        double receivedAt = 0; // seconds since 1970
        std::string configuration;
        std::string device;
        std::string page;
        std::vector<std::pair<std::string, std::string>> attributes; // in the order posted

        std::string attribute(std::string_view name) const; // empty when absent
        bool hasAttribute(std::string_view name) const;
    };

    explicit AudienceService(std::string dataFolder);
    ~AudienceService();
    AudienceService(AudienceService const&) = delete;
    AudienceService& operator=(AudienceService const&) = delete;

    void attach(AccountService& accounts);

    // Every stored page view, oldest first (what an earlier run stored too).
    std::vector<PageView> pageViews() const;
    std::vector<std::string> segmentsForDevice(std::string_view device) const;
    // Answers the next `count` posts (-1: until cleared) with this status and
    // keeps nothing; 0 clears.
    void setFailing(int status, int count = -1);

    // One line a page view, for the command line.
    static std::string describe(std::vector<PageView> const& views);

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}
