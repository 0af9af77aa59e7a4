// The app's process. The screens and the update of all sections don't exist
// yet, so it runs the road that does: it starts the demo content service (or
// uses the feed base URL it is given), points the router at it through the
// development feed setting, fetches and reads the section list, applies its
// remote configuration, picks the feeds to download, downloads them through
// the feed downloader and reads each into a section, printing what arrives.
#include "config/HVQDefaults.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "data/HVQNewsFeedDownloader.h"
#include "data/HVQNewsFeedRequest.h"
#include "model/HVQArticle.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "model/HVQSectionMetadata.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkSettings.h"
#include "parsing/HVQKAPISectionMetadataTranslator.h"
#include "parsing/HVQLatestFeedsParser.h"
#include "parsing/HVQNewsFeedResponse.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionMetadataContainerParser.h"
#include "parsing/HVQSectionMetadataProvider.h"
#include "parsing/HVQSectionMetadataRequestItemSerializer.h"
#include "parsing/HVQSectionMetadataResponse.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Container.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/security/Digest.h"
#include "platform/security/SecureRandom.h"


#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// "Dev HVQFeed": the custom feed whose base URL is the editable setting.
constexpr std::int64_t devFeedType = 408;
constexpr double fetchTimeoutSeconds = 60;

struct Options {
    std::optional<std::string> feedBaseURL;
    std::uint64_t seed = 1;
    int edition = 1;
};

void printUsage()
{
    std::printf("usage: hovaquin [--feed-url URL] [--seed N] [--edition N]\n"
                "  --feed-url URL  read the content service at URL (scheme, host and port)\n"
                "                  instead of starting the built-in demo service\n"
                "  --seed N        seed of the demo content (default 1)\n"
                "  --edition N     edition of the demo content (default 1)\n");
}

std::optional<Options> parseOptions(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        bool hasValue = i + 1 < argc;
        if (arg == "--feed-url" && hasValue) {
            options.feedBaseURL = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--edition" && hasValue) {
            options.edition = std::atoi(argv[++i]);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Turns the main run loop until done() holds; work from the network
// client's threads comes back to the main queue.
bool waitFor(std::function<bool()> const& done)
{
    return core::RunLoop::main().runUntil(done, fetchTimeoutSeconds);
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }

    std::printf("hovaquin: the screens and the update of all sections are not built yet; this run\n"
                "shows the content road that exists: section list, remote configuration, feed\n"
                "downloads and section feeds read into sections.\n");
    std::printf("container: %s\n", core::Container::home().c_str());
    registerModelArchiveClasses();

    std::unique_ptr<demo::Backend> backend;
    std::string base;
    if (options->feedBaseURL) {
        base = *options->feedBaseURL;
    } else {
        // The demo service checks the CDN access cookie like the real one,
        // with a secret made for this run and given to both sides.
        auto secretBytes = security::secureRandomBytes(16);
        std::string secret = secretBytes ? security::Digest::hex(secretBytes.value()) : std::string("demo");
        HVQNetworkSettings::setCDNCookieSecret(secret);
        backend = std::make_unique<demo::Backend>(demo::Backend::Options {
            .seed = options->seed, .edition = options->edition, .cdnCookieSecret = secret, .requireCDNCookie = true });
        auto port = backend->start(0);
        if (!port) {
            std::fprintf(stderr, "hovaquin: the demo content service did not start: %s\n",
                port.error().localizedDescription().c_str());
            return 1;
        }
        base = backend->baseURL();
        std::printf("demo content service (seed %llu, edition %d) on %s\n",
            static_cast<unsigned long long>(options->seed), options->edition, base.c_str());
    }
    HVQRouter::setCustomFeedURLWithType(devFeedType);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(base));
    std::printf("section list: %s/latestfeed.json\n", HVQNewsRouter::feedsURLString().c_str());

    auto client = HVQNetworkClient::sharedClient();
    auto provider = std::make_shared<HVQSectionMetadataProvider>(client,
        std::make_shared<HVQSectionMetadataRequestItemSerializer>(), std::make_shared<HVQSectionMetadataContainerParser>());
    std::shared_ptr<HVQSectionMetadataResponse const> list;
    provider->fetchLatestSectionMetadataWithCompletionBlock([&list](auto const& response) {
        core::RunLoop::main().post([&list, response] { list = response; });
    });
    if (!waitFor([&] { return list != nullptr; }) || list->error() || !list->sectionMetadataArray()) {
        std::fprintf(stderr, "hovaquin: the section list could not be read: %s\n",
            list && list->error() ? list->error()->localizedDescription().c_str() : "no answer");
        return 1;
    }
    auto const& records = *list->sectionMetadataArray();
    HVQDefaultsParser::updateDefaultsFromDictionary(list->feedConfigDictionary().value_or(core::Dictionary {}), std::nullopt);
    std::printf("%zu sections and blogs listed; remote configuration applied\n", records.size());

    // Nothing is stored on the device yet, so every listed feed is new.
    auto latestFeeds = HVQKAPISectionMetadataTranslator().latestFeedDictionaryForSectionMetadataArray(records);
    HVQSectionArray toUpdate;
    HVQLatestFeedsParser::placeholderSectionsToUpdateFromLatestFeedsDictionary(
        latestFeeds, {}, {}, nullptr, [&toUpdate](HVQSectionArray const& sections, HVQSectionArray const&) { toUpdate = sections; });
    HVQNewsFeedDownloader::Requests requests;
    for (auto const& section : toUpdate) {
        for (auto const& record : records) {
            if (record->uniqueFeedName() == section->uniqueFeedName() && record->isBlogSection() == section->isBlog()) {
                requests.push_back(std::make_shared<HVQNewsFeedRequest>(section, record));
                break;
            }
        }
    }
    std::printf("%zu feeds to download\n", requests.size());

    auto downloader = HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(client);
    auto configuration = HVQParserConfiguration::vestralConfiguration();
    HVQSectionParser parser;
    size_t finished = 0;
    int failed = 0;
    downloader->downloadSections(
        requests,
        [&](std::shared_ptr<HVQNewsFeedResponse> const& response) {
            core::RunLoop::main().post([&, response] {
                ++finished;
                auto const& request = response->originalRequest();
                std::string name = request ? request->section()->uniqueFeedName() : std::string("?");
                std::shared_ptr<HVQSection> section;
                if (response->responseDictionary() && request)
                    section = parser.sectionWithDictionary(
                        core::Value(*response->responseDictionary()), request->sectionMetadata(), configuration.get());
                if (!section) {
                    ++failed;
                    std::printf("  [%zu/%zu] %-22s failed: %s\n", finished, requests.size(), name.c_str(),
                        response->error() ? response->error()->localizedDescription().c_str() : "not a section feed");
                    return;
                }
                std::printf("  [%zu/%zu] %-22s %-26s %3zu articles, %3zu media, %zu groups%s\n", finished,
                    requests.size(), name.c_str(), section->title().c_str(), section->articles().size(),
                    section->multimedia().size(), section->sectionGroups().size(), section->package() ? ", a package" : "");
            });
        },
        {});
    waitFor([&] { return finished == requests.size(); });
    std::printf("%zu feeds downloaded and read, %d failed\n", finished - static_cast<size_t>(failed), failed);

    if (backend)
        backend->stop();
    return failed == 0 && finished == requests.size() ? 0 : 1;
}
