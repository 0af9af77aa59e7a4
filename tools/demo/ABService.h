#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

namespace sql {
    class Database;
}

// The A/B testing service, as the app's A/B client speaks to it:
//
//   POST /v1/checkout {"deviceId", "appVersion", "deviceType", "experiments": [<id>, ...]}
//     200 {"sessionId", "assignments": [{"experimentId", "variation"}, ...]}
//     Each experiment the service runs and the device names gets one of its
//     variations, the same for the device every time; the others none.
//   POST /v1/checkin {"sessionId", "deviceId", "events": [{"name", "timestamp", "parameters"}, ...]}
//     200 {"accepted": <count>} once the events are kept; 404 for a session
//     the service never opened for that device.
//
// Anything else on those paths is a 400 naming what is wrong. Sessions and
// events are kept in SQLite: in the file given, or in memory for the
// service's life. Thread-safe.
class ABService {
public:
    struct Answer {
        int status = 200;
        std::string body; // JSON
    };

    static constexpr std::string_view checkoutPath = "/v1/checkout";
    static constexpr std::string_view checkinPath = "/v1/checkin";
    // Bounds on what one request may carry.
    static constexpr std::size_t maxIdentifierLength = 200;
    static constexpr std::size_t maxExperiments = 100;
    static constexpr std::size_t maxEvents = 1000;

    // An empty path keeps the state in memory.
    explicit ABService(std::string const& databasePath = {});
    ~ABService();
    ABService(ABService const&) = delete;
    ABService& operator=(ABService const&) = delete;

    static bool handlesPath(std::string_view path);
    // The answer to a POST of body to path; none for a path not the service's.
    std::optional<Answer> post(std::string_view path, std::string_view body);

    // The variation the service gives the device in the experiment; none for
    // an experiment it does not run.
    static std::optional<std::string> variationFor(std::string_view deviceId, std::string_view experimentId);
    std::size_t sessionCount() const;
    std::size_t eventCount(std::string_view sessionId) const;

private:
    Answer checkout(std::string_view body);
    Answer checkin(std::string_view body);

    mutable std::mutex m_mutex; // guards m_db
    std::unique_ptr<sql::Database> m_db; // none when it could not be opened
};

}
