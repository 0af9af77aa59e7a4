/*
 * Builds the addresses of the section-list feed and the article service from choices kept in the
 * standard user defaults. Each address is a host, usually from the endpoint table, followed by a
 * path put together here, so hosts must come without a trailing slash. The feed's host is picked
 * in a fixed order: the development feed's hand-set address, then the host for a stored snapshot,
 * then the chosen environment's. Nothing is cached here, so a changed setting takes effect on the
 * next call.
 */
#include "config/HVQNewsRouter.h"

#include "config/HVQConfigHooks.h"
#include "config/HVQDefaults.h"
#include "platform/core/UserDefaults.h"

#include <fmt/format.h>

namespace {

core::UserDefaults& standard() { return core::UserDefaults::standard(); }

// A negative stored number wraps to a huge one: -1 becomes 2^64 - 1, which matches no environment
// and so takes the default branch of the switches below.
std::uint64_t storedUnsigned(std::string_view key) { return static_cast<std::uint64_t>(standard().integerForKey(key)); }

constexpr std::string_view feedVersion = "v5";

// Takes off one slash at most, so "host//" becomes "host/".
std::string withoutTrailingSlash(std::string string)
{
    if (!string.empty() && string.back() == '/')
        string.pop_back();
    return string;
}

}

std::uint64_t HVQNewsRouter::kestovaEnvironment() { return storedUnsigned(HVQRouterDefaultsKeyKestovaEnvironment); }

void HVQNewsRouter::setKestovaEnvironment(std::uint64_t environment)
{
    // Stored unchecked; kestovaBaseURLString sorts out unknown numbers when the value is used.
    standard().set(HVQRouterDefaultsKeyKestovaEnvironment, core::Value(environment));
}

std::optional<std::string> HVQNewsRouter::kestovaSnapshotPath()
{
    if (auto const* path = standard().objectForKey(HVQNewsRouterKestovaSnapshotPathDefaultsKey).asString())
        return std::string(*path);
    return std::nullopt;
}

void HVQNewsRouter::setKestovaSnapshotPath(std::optional<std::string> const& path)
{
    if (path)
        standard().set(HVQNewsRouterKestovaSnapshotPathDefaultsKey, core::Value(*path));
    else
        standard().remove(HVQNewsRouterKestovaSnapshotPathDefaultsKey);
}

std::uint64_t HVQNewsRouter::kestovaSnapshotEnvironment()
{
    return storedUnsigned(HVQRouterKestovaSnapshotEnvironmentDefaultsKey);
}

void HVQNewsRouter::setKestovaSnapshotEnvironment(std::uint64_t environment)
{
    standard().set(HVQRouterKestovaSnapshotEnvironmentDefaultsKey, core::Value(environment));
}

bool HVQNewsRouter::willLoadKestovaSnapshot() { return kestovaSnapshotPath().has_value(); }

std::string HVQNewsRouter::kestovaBaseURLString(std::uint64_t environment)
{
    switch (environment) {
    case KestovaStaging:
        return endpoint("content", "staging");
    case KestovaDevelopment:
        return endpoint("content", "development");
    case KestovaTestStaging:
        return endpoint("content", "testStaging");
    default:
        return endpoint("content", "production");
    }
}

std::string HVQNewsRouter::dataFeedPath()
{
    // Snapshot "a/b" on a phone gives /cms/mobile/snapshot/a/b/v5/json/iphone, and no snapshot
    // gives /cms/mobile/v5/json/iphone. An empty stored path counts as no snapshot.
    auto const snapshot = kestovaSnapshotPath();
    std::string path = snapshot && !snapshot->empty()
        ? fmt::format("/cms/mobile/snapshot/{}/{}/json", *snapshot, feedVersion)
        : fmt::format("/cms/mobile/{}/json", feedVersion);
    return fmt::format("{}/{}", path, deviceType());
}

std::string HVQNewsRouter::feedsURLString()
{
    // When the development feed has no address set, control falls through to the ordinary choice
    // of host.
    if (customFeedIdentifier() == HVQDevFeed) {
        auto const* editable = standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString();
        if (editable && !editable->empty())
            return withoutTrailingSlash(std::string(*editable)) + dataFeedPath();
    }
    std::string base;
    auto const snapshot = kestovaSnapshotPath();
    // A snapshot has its own environment setting, where 1 means test staging and any other number
    // production; kestovaEnvironment is ignored meanwhile.
    if (snapshot && !snapshot->empty())
        base = kestovaBaseURLString(kestovaSnapshotEnvironment() == 1 ? KestovaTestStaging : KestovaProduction);
    else
        base = kestovaBaseURLString(kestovaEnvironment());
    return base + dataFeedPath();
}

std::string HVQNewsRouter::feedBaseURLString()
{
    auto stored = HVQDefaults::feedBaseURL();
    return withoutTrailingSlash(stored ? *stored : feedsURLString());
}

std::uint64_t HVQNewsRouter::articleAPIEnvironment()
{
    return storedUnsigned(HVQRouterDefaultsKeyArticleAPIEnvironment);
}

void HVQNewsRouter::setArticleAPIEnvironment(std::uint64_t environment)
{
    standard().set(HVQRouterDefaultsKeyArticleAPIEnvironment, core::Value(environment));
}

std::optional<std::string> HVQNewsRouter::articleAPIBaseURLString()
{
    std::string_view host;
    std::string_view batch = "publish";
    switch (articleAPIEnvironment()) {
    case ArticleAPIProductionPublish:
        host = "production";
        break;
    case ArticleAPIStagingPublish:
        host = "staging";
        break;
    case ArticleAPITestStagingPublish:
        host = "testStaging";
        break;
    case ArticleAPIProductionPreview:
        host = "production";
        batch = "preview";
        break;
    case ArticleAPITestStagingPreview:
        host = "testStaging";
        batch = "preview";
        break;
    // Unlike the content service, an unknown number does not fall back to production here.
    default:
        return std::nullopt;
    }
    // A device asks the development feed's server for the articles its
    // stored sections lack, as it reads the feeds there.
    std::string base = developmentFeedServerBaseURLString().value_or(endpoint("articleAPI", host));
    // A host the endpoint table lacks arrives as an empty string; without this check the result
    // would be a bare path with no server.
    if (base.empty())
        return std::nullopt;
    // Environment 3 gives the production host followed by /services/asset/v1/batch/preview.
    return fmt::format("{}{}/batch/{}", base, articleAPIServicePath(), batch);
}

std::string HVQNewsRouter::articleAPIServicePath() { return fmt::format("{}/{}", "/services/asset", "v1"); }

std::int64_t HVQNewsRouter::adFetcherEnvironment()
{
    // Checked on reading as well as on writing, so a value stored earlier under another
    // configuration has no effect.
    if (isDistributionConfiguration())
        return 0;
    return standard().integerForKey(HVQNewsRouterAdFetcherEnvironmentDefaultsKey);
}

void HVQNewsRouter::setAdFetcherEnvironment(std::int64_t environment)
{
    if (isDistributionConfiguration())
        return;
    // Stored before the hook runs, so adFetcherEnvironment already gives the new value during that
    // call.
    standard().set(HVQNewsRouterAdFetcherEnvironmentDefaultsKey, core::Value(environment));
    HVQConfigHooks::current().setAdFetcherEnvironment(environment);
}
