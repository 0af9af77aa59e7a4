#pragma once

#include "config/HVQRouter.h"

inline constexpr std::string_view HVQRouterDefaultsKeyKestovaEnvironment = "HVQRouterDefaultsKeyKestovaEnvironment";
inline constexpr std::string_view HVQNewsRouterKestovaSnapshotPathDefaultsKey
    = "HVQNewsRouterKestovaSnapshotPathDefaultsKey";
inline constexpr std::string_view HVQRouterKestovaSnapshotEnvironmentDefaultsKey
    = "HVQRouterKestovaSnapshotEnvironmentDefaultsKey";
inline constexpr std::string_view HVQRouterDefaultsKeyArticleAPIEnvironment
    = "HVQRouterDefaultsKeyArticleAPIEnvironment";
inline constexpr std::string_view HVQNewsRouterAdFetcherEnvironmentDefaultsKey
    = "HVQNewsRouterAdFetcherEnvironmentDefaultsKey";

// The app's router: the content service, its snapshots and the article API.
class HVQNewsRouter : public HVQRouter {
public:
    enum KestovaEnvironment : std::uint64_t {
        KestovaProduction = 0,
        KestovaStaging = 1,
        KestovaDevelopment = 2,
        KestovaTestStaging = 3
    };
    enum ArticleAPIEnvironment : std::uint64_t {
        ArticleAPIProductionPublish = 0,
        ArticleAPIStagingPublish = 1,
        ArticleAPITestStagingPublish = 2,
        ArticleAPIProductionPreview = 3,
        ArticleAPITestStagingPreview = 4,
    };

    static std::uint64_t kestovaEnvironment();
    static void setKestovaEnvironment(std::uint64_t environment);
    static std::optional<std::string> kestovaSnapshotPath();
    // "yyyyMMdd/HHmm"; none removes it.
    static void setKestovaSnapshotPath(std::optional<std::string> const& path);
    static std::uint64_t kestovaSnapshotEnvironment();
    static void setKestovaSnapshotEnvironment(std::uint64_t environment);
    static bool willLoadKestovaSnapshot();

    // The section-list feed URL.
    static std::string feedsURLString();
    // The stored feed base URL, else feedsURLString, without a trailing "/".
    static std::string feedBaseURLString();
    // The content host of an environment (production for any other value).
    static std::string kestovaBaseURLString(std::uint64_t environment);
    static std::string dataFeedPath();

    static std::uint64_t articleAPIEnvironment();
    static void setArticleAPIEnvironment(std::uint64_t environment);
    // None for an environment without a host.
    static std::optional<std::string> articleAPIBaseURLString();
    static std::string articleAPIServicePath();

    // 0 in distribution configurations.
    static std::int64_t adFetcherEnvironment();
    // Stores and hands it to the ad fetcher; nothing in distribution configurations.
    static void setAdFetcherEnvironment(std::int64_t environment);
};
