// The app's process. The screens don't exist yet, so it runs the app's data
// core on its own: it starts the demo content service (or uses the feed base
// URL it is given), points the router at it through the development feed
// setting, loads the sections kept in the container, runs an update of all
// sections and prints every notification of the update as it arrives, then
// the status the update ended with.
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/Backend.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQNetworkSettings.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/security/Digest.h"
#include "platform/security/SecureRandom.h"

#include <algorithm>
#include <chrono>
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
// The tablet's screen scale, at which images are decoded.
constexpr double screenScale = 2;
// The demo service's feeds name the address they are served from, so a
// service on another port would change every feed; it keeps its port.
constexpr std::string_view demoServicePortKey = "HVQDemoServicePort";

struct Options {
    std::optional<std::string> feedBaseURL;
    std::uint64_t seed = 1;
    int edition = 1;
    double timeoutSeconds = 120;
};

void printUsage()
{
    std::printf("usage: hovaquin [--feed-url URL] [--seed N] [--edition N] [--timeout SECONDS]\n"
                "  --feed-url URL     read the content service at URL (scheme, host and port)\n"
                "                     instead of starting the built-in demo service\n"
                "  --seed N           seed of the demo content (default 1)\n"
                "  --edition N        edition of the demo content (default 1)\n"
                "  --timeout SECONDS  give up on the update after this long (default 120)\n");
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
        } else if (arg == "--timeout" && hasValue) {
            options.timeoutSeconds = std::strtod(argv[++i], nullptr);
        } else {
            return std::nullopt;
        }
    }
    if (!(options.timeoutSeconds > 0))
        return std::nullopt;
    return options;
}

char const* statusMeaning(int status)
{
    switch (status) {
    case HVQUpdateStatusUnspecified:
        return "stopped";
    case HVQUpdateStatusFailed:
        return "update failed";
    case HVQUpdateStatusNetworkError:
        return "network error";
    case HVQUpdateStatusAlreadyRunning:
        return "an update is already running";
    case HVQUpdateStatusTimeLimitExceeded:
        return "time limit exceeded";
    case HVQUpdateStatusNothingToUpdate:
        return "nothing to update";
    case HVQUpdateStatusCompleted:
        return "update completed";
    default:
        return "unknown";
    }
}

using SteadyClock = std::chrono::steady_clock;

double secondsSince(SteadyClock::time_point start)
{
    return std::chrono::duration<double>(SteadyClock::now() - start).count();
}

// How long the main thread spent running work in its run loop's turns: the
// time the main queue was blocked for whatever was posted behind.
class MainQueueMeter {
public:
    MainQueueMeter()
    {
        auto& loop = core::RunLoop::main();
        m_begin = loop.addPhaseHook(core::RunLoop::Phase::Events, [this] {
            m_turnStart = SteadyClock::now();
            return false;
        });
        m_end = loop.addPhaseHook(core::RunLoop::Phase::Commit, [this] {
            auto busy = SteadyClock::now() - m_turnStart;
            m_total += busy;
            m_longest = std::max(m_longest, busy);
            return false;
        });
    }
    ~MainQueueMeter()
    {
        core::RunLoop::main().removePhaseHook(m_begin);
        core::RunLoop::main().removePhaseHook(m_end);
    }
    MainQueueMeter(MainQueueMeter const&) = delete;
    MainQueueMeter& operator=(MainQueueMeter const&) = delete;

    double totalMilliseconds() const { return std::chrono::duration<double, std::milli>(m_total).count(); }
    double longestMilliseconds() const { return std::chrono::duration<double, std::milli>(m_longest).count(); }

private:
    core::RunLoop::HookId m_begin = 0;
    core::RunLoop::HookId m_end = 0;
    SteadyClock::time_point m_turnStart = SteadyClock::now();
    SteadyClock::duration m_total {};
    SteadyClock::duration m_longest {};
};

class LoadWatcher : public iDataConsumerDelegate {
public:
    void sectionsUpdated() override { }
    void dataManagerDidLoadSections() override { loaded = true; }
    bool loaded = false;
};

// Prints each notification of an update as the main queue receives it.
std::vector<core::ObserverToken> observeUpdate(SteadyClock::time_point start)
{
    auto& center = core::NotificationCenter::defaultCenter();
    std::vector<core::ObserverToken> tokens;
    auto stamp = [start] { return secondsSince(start); };
    auto plain = [&](std::string_view name) {
        tokens.push_back(center.addObserver(name, nullptr, [stamp, name = std::string(name)](core::Notification const&) {
            std::printf("%7.3f  %s\n", stamp(), name.c_str());
        }));
    };
    plain(HVQSectionsStartedUpdateNotification);
    plain(HVQSectionDownloadStartedNotification);
    plain(HVQSectionsDidFinishLatestFeedUpdateNotification);
    plain(HVQDataManagerSectionsDidFinishDownloadingNotification);
    plain(HVQSectionsDidFinishLoadingNotification);
    tokens.push_back(center.addObserver(HVQSectionUpdateDidFailNotification, nullptr,
        [stamp](core::Notification const& notification) {
            auto const* status = numberForKey(notification.userInfo, HVQDataManagerUpdateStatusKey);
            std::printf("%7.3f  %s (status %lld)\n", stamp(), std::string(HVQSectionUpdateDidFailNotification).c_str(),
                static_cast<long long>(status ? status->integerValue() : -1));
        }));
    tokens.push_back(center.addObserver(HVQDataManagerSectionWasRemovedNotification, nullptr,
        [stamp](core::Notification const& notification) {
            auto const* name = stringForKey(notification.userInfo, HVQDataManagerSectionNameKey);
            std::printf("%7.3f  %s: %s\n", stamp(), std::string(HVQDataManagerSectionWasRemovedNotification).c_str(),
                name ? name->c_str() : "?");
        }));
    tokens.push_back(center.addObserver(HVQSectionDownloadedNotification, nullptr,
        [stamp](core::Notification const& notification) {
            auto progress = notification.payloadAs<HVQDownloadProgress>();
            if (!progress)
                return;
            std::printf("%7.3f  %s: feed %lld of %lld (%3.0f%%)\n", stamp(),
                std::string(HVQSectionDownloadedNotification).c_str(),
                static_cast<long long>(progress->completedUnitCount), static_cast<long long>(progress->totalUnitCount),
                progress->fractionCompleted() * 100);
        }));
    tokens.push_back(center.addObserver(HVQSectionUpdatedNotification, nullptr,
        [stamp](core::Notification const& notification) {
            auto section = notification.payloadAs<HVQSection>();
            if (!section) {
                std::printf("%7.3f  %s: a feed that could not be read\n", stamp(),
                    std::string(HVQSectionUpdatedNotification).c_str());
                return;
            }
            std::printf("%7.3f  %s: %-20s %-24s %3zu articles, %3zu media, %zu groups%s\n", stamp(),
                std::string(HVQSectionUpdatedNotification).c_str(), section->uniqueFeedName().c_str(),
                section->title().c_str(), section->articles().size(), section->multimedia().size(),
                section->sectionGroups().size(), section->package() ? ", a package" : "");
        }));
    return tokens;
}

} // namespace

int main(int argc, char** argv)
{
    auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }

    std::printf("hovaquin: the screens are not built yet; this run shows the app's data core:\n"
                "the sections kept on the device, then an update of all sections.\n");
    std::printf("container: %s\n", core::Container::home().c_str());
    // Two copies on one container would merge each other's settings and
    // hash lists: the first one keeps it.
    if (auto locked = core::Container::lockHomeExclusively(); !locked) {
        std::fprintf(stderr, "hovaquin: %s; this copy exits\n", locked.error().localizedDescription().c_str());
        return 3;
    }
    // With the container ours alone, temporary files left by killed writes are stale.
    auto leftovers = core::removeAtomicWriteTemporaries(core::Container::home())
        + core::removeAtomicWriteTemporaries(core::Container::applicationGroupsFolder());
    if (leftovers > 0)
        std::fprintf(stderr, "hovaquin: removed %zu temporary files left by interrupted writes\n", leftovers);
    registerModelArchiveClasses();
    HVQImageResponseDeserializer::setScreenScale(screenScale);

    std::unique_ptr<demo::Backend> backend;
    std::string base;
    if (options->feedBaseURL) {
        base = *options->feedBaseURL;
    } else {
        // The demo service checks the CDN access cookie like the real one,
        // with a secret made for this run and given to both sides.
        auto secretBytes = security::secureRandomBytes(16);
        if (!secretBytes) {
            std::fprintf(stderr, "hovaquin: no random bytes for the access cookie secret\n");
            return 1;
        }
        std::string secret = security::Digest::hex(secretBytes.value());
        HVQNetworkSettings::setCDNCookieSecret(secret);
        backend = std::make_unique<demo::Backend>(demo::Backend::Options {
            .seed = options->seed, .edition = options->edition, .cdnCookieSecret = secret, .requireCDNCookie = true });
        auto& defaults = core::UserDefaults::standard();
        auto lastPort = defaults.integerForKey(demoServicePortKey);
        auto port = lastPort > 0 && lastPort < 65536 ? backend->start(static_cast<int>(lastPort))
                                                     : backend->start(0);
        if (!port && lastPort > 0)
            port = backend->start(0);
        if (port)
            defaults.set(demoServicePortKey, core::Value(static_cast<std::int64_t>(*port)));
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

    // The application delegate's part: the status that ends the update, and
    // the launch's request for an update when nothing is kept yet.
    std::optional<int> finalStatus;
    bool updateRequestedByLaunch = false;
    auto start = SteadyClock::now();
    HVQDataHooks::install([&](HVQDataHooks& hooks) {
        hooks.runBackgroundFetchCompletionHandlerIfReady = [&finalStatus, start](int status) {
            core::RunLoop::main().post([&finalStatus, start, status] {
                std::printf("%7.3f  status %d (%s)\n", secondsSince(start), status, statusMeaning(status));
                finalStatus = status;
            });
        };
        hooks.updateAllSections = [&updateRequestedByLaunch] { updateRequestedByLaunch = true; };
    });

    MainQueueMeter meter;
    auto tokens = observeUpdate(start);
    auto& loop = core::RunLoop::main();
    auto manager = HVQDataManager::sharedDataManager();
    auto watcher = std::make_shared<LoadWatcher>();
    manager->setConsumerDelegate(watcher);

    manager->loadSections();
    if (!updateRequestedByLaunch) {
        loop.runUntil([&] { return watcher->loaded; }, options->timeoutSeconds, options->timeoutSeconds);
        auto sections = manager->sections().value_or(HVQDataManager::Sections {});
        std::printf("%7.3f  %zu sections loaded from the container\n", secondsSince(start), sections.size());
    } else {
        std::printf("%7.3f  nothing kept in the container yet\n", secondsSince(start));
    }

    manager->updateAllSections();
    bool ended = loop.runUntil([&] { return finalStatus.has_value(); }, options->timeoutSeconds, options->timeoutSeconds);
    // A changed feed base URL restarts the update once it has ended; let
    // that one end too.
    auto idle = [&] { return !manager->isUpdatingAllSections() && !manager->allSectionsCurrentlyBeingParsed(); };
    if (ended && !idle())
        ended = loop.runUntil(idle, options->timeoutSeconds, options->timeoutSeconds);
    double wallSeconds = secondsSince(start);
    // Archives are written behind the parsing; let them reach the disk.
    HVQQueueManager::feedsWriteQueue()->sync([] { });
    loop.runUntilIdle();

    if (!ended) {
        std::printf("the update did not end within %.0f s\n", options->timeoutSeconds);
    } else {
        std::printf("update ended with status %d (%s) after %.3f s; the main queue was busy %.1f ms in all, "
                    "%.1f ms at most at once\n",
            *finalStatus, statusMeaning(*finalStatus), wallSeconds, meter.totalMilliseconds(),
            meter.longestMilliseconds());
        auto sections = manager->sections().value_or(HVQDataManager::Sections {});
        std::printf("%zu sections in the store\n", sections.size());
    }

    tokens.clear();
    if (backend)
        backend->stop();
    bool good = ended && (*finalStatus == HVQUpdateStatusCompleted || *finalStatus == HVQUpdateStatusNothingToUpdate);
    return good ? 0 : 1;
}
