// The app's process. The screens and the data manager don't exist yet, so it
// runs the road that does: it starts the demo content service (or uses the
// feed base URL it is given), points the router at it through the development
// feed setting, fetches the section list, applies its remote configuration to
// the user defaults and fetches every section feed, printing what arrives.
#include "config/HVQDefaults.h"
#include "config/HVQDefaultsParser.h"
#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "demo/Backend.h"
#include "foundation/DictionaryAdditions.h"

#include "platform/core/Container.h"
#include "platform/core/HTTPDate.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/core/URL.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLSession.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstdlib>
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

struct Fetched {
    std::optional<std::string> body;
    std::shared_ptr<net::HTTPURLResponse const> response;
    std::optional<core::Error> error;
};

// Loads one URL and turns the main run loop until the answer is in.
Fetched fetch(std::string const& urlString)
{
    Fetched result;
    auto url = core::URL::parse(urlString);
    if (!url) {
        result.error = core::Error("hovaquin", 1, fmt::format("not a URL: {}", urlString));
        return result;
    }
    bool done = false;
    auto task = net::URLSession::shared()->dataTaskWithURL(*url,
        [&result, &done](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
            std::optional<core::Error> error) {
            core::RunLoop::main().post([&, data = std::move(data), response = std::move(response),
                                           error = std::move(error)]() mutable {
                result.body = std::move(data);
                result.response = std::move(response);
                result.error = std::move(error);
                done = true;
            });
        });
    task->resume();
    if (!core::RunLoop::main().runUntil([&] { return done; }, fetchTimeoutSeconds))
        result.error = core::Error("hovaquin", 2, fmt::format("no answer from {}", urlString));
    return result;
}

std::optional<core::Value> fetchJSON(std::string const& url, std::string& failure)
{
    auto fetched = fetch(url);
    if (fetched.error) {
        failure = fetched.error->localizedDescription();
        return std::nullopt;
    }
    if (!fetched.response || fetched.response->statusCode() != 200) {
        failure = fmt::format("HTTP status {}", fetched.response ? fetched.response->statusCode() : 0);
        return std::nullopt;
    }
    auto parsed = core::Json::parse(fetched.body.value_or(""));
    if (!parsed) {
        failure = parsed.error().localizedDescription();
        return std::nullopt;
    }
    return std::move(parsed.value());
}

std::string textOf(core::Dictionary const& entry, std::string_view key)
{
    auto const* text = stringForKey(entry, key);
    return text ? *text : std::string("-");
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }

    std::printf("hovaquin: the screens and the data manager are not built yet; this run shows the\n"
                "content road that exists: section list, remote configuration, section feeds.\n");
    std::printf("container: %s\n", core::Container::home().c_str());

    std::unique_ptr<demo::Backend> backend;
    std::string base;
    if (options->feedBaseURL) {
        base = *options->feedBaseURL;
    } else {
        backend = std::make_unique<demo::Backend>(demo::Backend::Options { .seed = options->seed, .edition = options->edition });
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

    std::string sectionListURL = HVQNewsRouter::feedsURLString() + "/latestfeed.json";
    std::printf("section list: %s\n", sectionListURL.c_str());
    std::string failure;
    auto list = fetchJSON(sectionListURL, failure);
    if (!list || !list->asDictionary()) {
        std::fprintf(stderr, "hovaquin: the section list could not be read: %s\n",
            failure.empty() ? "not a JSON object" : failure.c_str());
        return 1;
    }
    auto const& configuration = *list->asDictionary();
    HVQDefaultsParser::updateDefaultsFromDictionary(configuration, std::nullopt);
    core::UserDefaults::standard().synchronize();
    std::printf("remote configuration applied (%zu top-level keys)\n", configuration.size());

    struct Feed {
        std::string name;
        std::string title;
        std::string path;
    };
    std::vector<Feed> feeds;
    if (auto const* sections = arrayForKey(configuration, "sections")) {
        for (auto const& item : *sections) {
            if (auto const* entry = item.asDictionary(); entry && stringForKey(*entry, "sectionName"))
                feeds.push_back({ textOf(*entry, "sectionName"), textOf(*entry, "title"), textOf(*entry, "sectionName") });
        }
    }
    if (auto const* blogs = arrayForKey(configuration, "blogs")) {
        for (auto const& item : *blogs) {
            if (auto const* entry = item.asDictionary(); entry && stringForKey(*entry, "blogName"))
                feeds.push_back({ textOf(*entry, "blogName"), textOf(*entry, "title"), "blogs/" + textOf(*entry, "blogName") });
        }
    }

    std::string feedBase = HVQNewsRouter::feedBaseURLString();
    int failed = 0;
    for (auto const& feed : feeds) {
        auto document = fetchJSON(feedBase + "/" + feed.path + ".json", failure);
        if (!document) {
            ++failed;
            std::printf("  %-24s %-28s failed: %s\n", feed.name.c_str(), feed.title.c_str(), failure.c_str());
            continue;
        }
        std::printf("  %-24s %-28s %zu top-level keys\n", feed.name.c_str(), feed.title.c_str(), document->size());
    }
    std::printf("%zu feeds listed, %zu read, %d failed\n", feeds.size(), feeds.size() - static_cast<size_t>(failed), failed);

    if (backend)
        backend->stop();
    return failed == 0 ? 0 : 1;
}
