#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
struct Response;
}

namespace demo {

// The publisher's markets service. The feed, which carries the key, is
// played over HTTPS on the account server; the charts are public pictures,
// served by the content service, whose address stays the same from run to
// run, so a cached feed's charts still load:
//   GET /services/topics/v2/markets/us,intl.json?api-key=KEY   the indexes, U.S. and international
//   GET /services/markets/charts/<symbol>.png?w=W&h=H[&s=S]    a day's chart of one index, W x H (times S)
//   GET /business/markets                                       the web site's markets page, on the content service
// A feed request without the right key gets 401. Quotes follow the seed, so
// one seed always shows the same markets.
class MarketsService {
public:
    static constexpr std::string_view feedPath = "/services/topics/v2/markets/us,intl.json";
    static constexpr std::string_view chartsPath = "/services/markets/charts/";
    // Where the banner's tap leads, on the publisher's web site.
    static constexpr std::string_view pagePath = "/business/markets";
    // The key the demo app is configured with.
    static constexpr std::string_view defaultAPIKey = "QrWxZkTmJv";

    // chartsBaseURL: the scheme and host the feed's chart templates name.
    MarketsService(std::uint64_t seed, std::string apiKey, std::function<std::string()> chartsBaseURL);

    std::string feedJSON() const;
    // The markets page: every index with its level, its change and its day's chart.
    std::string pageHTML() const;
    // Empty for an unknown symbol or a size out of range.
    std::string chartPNG(std::string_view symbol, int width, int height) const;
    void handle(httplib::Request const&, httplib::Response&) const;

    // The next feed requests get this answer instead (for a client's bad-input
    // paths); none goes back to the real feed.
    struct CannedAnswer {
        int status = 200;
        std::string body;
        std::string contentType = "application/json";
    };
    void setCannedFeedAnswer(std::optional<CannedAnswer> answer);
    std::size_t feedRequestCount() const;

private:
    std::uint64_t m_seed;
    std::string m_apiKey;
    std::function<std::string()> m_chartsBaseURL;
    mutable std::mutex m_mutex; // guards the two below, touched by the server's workers
    std::optional<CannedAnswer> m_canned;
    mutable std::size_t m_feedRequests = 0;
};

}
