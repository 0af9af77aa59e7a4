#pragma once

#include "platform/core/Error.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class HVQNetworkClient;
class HVQNetworkRequestItem;

inline constexpr std::string_view HVQTwitterTweetFetcherErrorDomain = "HVQTwitterTweetFetcherError";
// The oEmbed service's base URL, a setting: the public host by default, the
// demo backend's in the demo and in tests.
inline constexpr std::string_view HVQTwitterAPIBaseURLKey = "HVQTwitterAPIBaseURL";
inline constexpr std::string_view HVQTwitterAPIDefaultBaseURL = "https://api.twitter.com";

// Fetches the HTML the embedding service gives for a tweet.
class HVQTwitterTweetFetcher {
public:
    using Completion = std::function<void(std::optional<std::string> html, std::optional<core::Error> error)>;

    explicit HVQTwitterTweetFetcher(std::shared_ptr<HVQNetworkClient> networkClient);

    std::shared_ptr<HVQNetworkClient> const& networkClient() const { return m_networkClient; }
    // The completion runs once on the network client's threads; never when it is empty.
    void fetchTweetWithID(std::string const& tweetID, bool hideMedia, Completion completion) const;
    static std::shared_ptr<HVQNetworkRequestItem> requestItemWithTweetID(std::string const& tweetID, bool hideMedia);
    // The id is percent-escaped, so an id from a feed can add no parameter of its own.
    static std::string URLWithTweetID(std::string const& tweetID, bool hideMedia);
    static std::string baseURL();

    static core::Error missingParameterError();
    static core::Error noResultsError();
    static core::Error unexpectedResultsError();
    static core::Error unknownErrorWithUnderlyingError(core::Error const* underlying);

private:
    std::shared_ptr<HVQNetworkClient> m_networkClient;
};
