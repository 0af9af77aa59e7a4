// The app's process: it takes the container, starts the content service
// (the built-in demo one, or the one it is given), then launches the tablet
// application delegate. With a display it shows the window; without one (or
// with --headless) it runs headless, playing a text script and drawing a PNG
// after each step when asked.
#include "accounts/HVQAccountSettings.h"
#include "accounts/HVQAuth.h"
#include "alerts/HVQMessagingEnvironmentProvider.h"
#include "analytics/HVQAnalyticsSettings.h"
#include "app/HVQApplicationHooks.h"
#include "app/HVQLaunchTracker.h"
#include "app/HVQPushServices.h"
#include "app/HVQiPadAppDelegate.h"
#include "comments/HVQCommentsFetcher.h"
#include "config/HVQDefaults.h"
#include "config/HVQRouter.h"
#include "data/HVQDataHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQQueueManager.h"
#include "demo/AttributionService.h"
#include "demo/AudienceService.h"
#include "demo/Backend.h"
#include "demo/EventCollector.h"
#include "demo/TeamDocument.h"
#include "demo/VideoAds.h"
#include "demo/VideoClips.h"
#include "demo/WeatherService.h"
#include "foundation/DictionaryAdditions.h"
#include "markets/HVQBusinessMarketsDataProvider.h"
#include "markets/HVQWeatherSettings.h"
#include "model/HVQModelArchive.h"
#include "model/HVQSection.h"
#include "network/HVQImageResponseDeserializer.h"
#include "network/HVQNetworkSettings.h"
#include "settings/HVQTeamProvider.h"

#include "platform/core/Allocator.h"
#include "platform/core/Clock.h"
#include "platform/core/Container.h"
#include "platform/core/Date.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/RunLoop.h"
#include "platform/core/UserDefaults.h"
#include "platform/core/WorkTracker.h"
#include "platform/media/Player.h"
#include "platform/media/SdlAudioOutput.h"
#include "platform/net/TransferEngine.h"
#include "platform/sdk/AdServer.h"
#include "platform/sdk/AudienceData.h"
#include "platform/sdk/InstallAttribution.h"
#include "platform/sdk/Measurement.h"
#include "platform/sdk/SocialSignIn.h"
#include "platform/security/Digest.h"
#include "platform/security/SecureRandom.h"
#include "platform/system/PushChannel.h"
#include "platform/text/FontRegistry.h"
#include "platform/ui/Device.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemURLOpener.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowHost.h"
#include "platform/ui/testing/AppDriver.h"
#include "platform/ui/testing/Script.h"
#include "platform/web/WebView.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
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
// Exit codes of a run that never started: another copy holds the
// container, or the container cannot be written.
constexpr int exitContainerInUse = 3;
constexpr int exitContainerNotWritable = 4;
// How long the end of a run waits for the work still in flight (a download,
// a write) before it leaves anyway.
constexpr double endOfRunSeconds = 30;

struct Options {
    std::optional<std::string> feedBaseURL;
    std::uint64_t seed = 1;
    int edition = 1;
    double timeoutSeconds = 120;
    bool headless = false;
    std::optional<std::string> scriptPath;
    std::optional<std::string> screenshotsDirectory;
    std::optional<long> turns;
    std::optional<double> exitAfterSeconds;
    // Delivered once the app has launched, in this order: URLs, then pushes.
    std::vector<std::string> openURLs;
    std::vector<std::string> pushes;
};

void printUsage()
{
    std::printf("usage: hovaquin [--feed-url URL] [--seed N] [--edition N] [--timeout SECONDS] [--headless]\n"
                "                [--script FILE] [--screenshots DIR] [--turns N | --exit-after SECONDS]\n"
                "                [--open-url URL]... [--push JSON]...\n"
                "  --feed-url URL     read the content service at URL (scheme, host and port)\n"
                "                     instead of starting the built-in demo service\n"
                "  --seed N           seed of the demo content (default 1)\n"
                "  --edition N        edition of the demo content (default 1)\n"
                "  --timeout SECONDS  give up on the update after this long (default 120)\n"
                "  --headless         no window even when there is a display\n"
                "  --script FILE      play the text script FILE (headless)\n"
                "  --screenshots DIR  a PNG of the window after each script step and at the end\n"
                "  --turns N          stop after N turns of the main loop\n"
                "  --exit-after S     stop after S seconds\n"
                "  --open-url URL     open URL in the app once it has launched, as another app would\n"
                "  --push JSON        deliver the push payload JSON once the app has launched\n"
                "Without --turns or --exit-after a headless run stops when the launch's update has ended;\n"
                "a window stays until it is closed.\n");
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
        } else if (arg == "--open-url" && hasValue) {
            options.openURLs.emplace_back(argv[++i]);
        } else if (arg == "--push" && hasValue) {
            options.pushes.emplace_back(argv[++i]);
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--script" && hasValue) {
            options.scriptPath = argv[++i];
        } else if (arg == "--screenshots" && hasValue) {
            options.screenshotsDirectory = argv[++i];
        } else if (arg == "--turns" && hasValue) {
            options.turns = std::strtol(argv[++i], nullptr, 10);
            if (*options.turns < 0)
                return std::nullopt;
        } else if (arg == "--exit-after" && hasValue) {
            options.exitAfterSeconds = std::strtod(argv[++i], nullptr);
            if (!(*options.exitAfterSeconds >= 0))
                return std::nullopt;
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

std::vector<core::ObserverToken> observeUpdate(SteadyClock::time_point start);

// The headless app as a script's environment: the key window, touches on
// it, the main loop, and the system's events through the application driver.
// A script plays on the virtual clock, as the tests do: the clock moves only
// once the background work in flight (loads from the demo services, parses,
// decoders) has ended, so a loaded machine makes a run longer but never
// changes what it sees.
class AppScriptEnvironment : public ui::testing::ScriptEnvironment {
public:
    // Background work that neither posts nor ends for this long of real time
    // is taken for hung, and the wait gives up on it.
    static constexpr double stallSeconds = 120;

    explicit AppScriptEnvironment(ui::testing::AppDriver& driver)
        : m_driver(driver)
    {
    }
    // Before the launch: everything the app starts follows the frozen clock.
    static void freezeClock() { core::Clock::setMode(core::Clock::Mode::Virtual); }

    ui::Window* scriptWindow() override { return ui::Window::keyWindow(); }
    ui::testing::TouchScript& scriptTouches() override { return m_touches; }
    bool scriptRunUntil(std::function<bool()> const& predicate, double timeoutSeconds) override
    {
        return core::RunLoop::main().runUntil(predicate, timeoutSeconds, stallSeconds);
    }
    // "wait N": the clock moves N seconds on, from due date to due date, each
    // step once the work in flight has ended; then what came due runs out.
    void scriptAdvance(double seconds) override
    {
        if (!(seconds >= 0))
            return;
        double end = core::Clock::nowSeconds() + seconds;
        core::RunLoop::main().runUntil([] { return false; }, seconds, stallSeconds);
        if (end > core::Clock::nowSeconds())
            core::Clock::advanceTo(core::Date::fromTimeIntervalSince1970(end));
        settle();
    }
    // Runs what is due and waits for the work in flight to end, without moving the clock.
    void settle()
    {
        core::RunLoop::main().runUntil([] { return false; }, 0, stallSeconds);
        if (core::WorkTracker::inFlight() > 0)
            std::fprintf(
                stderr, "hovaquin: work on other threads stalled for %.0f s; the script goes on\n", stallSeconds);
    }
    core::Result<void> launch() override { return m_driver.launch(); }
    core::Result<void> openURL(std::string const& url) override { return m_driver.perform("open-url", { url }); }
    core::Result<void> push(std::string const& payload) override { return m_driver.perform("push", { payload }); }
    core::Result<void> systemEvent(std::string const& event) override { return m_driver.perform(event, {}); }
    core::Result<void> rotate(ui::InterfaceOrientation orientation) override { return m_driver.rotate(orientation); }
    core::Result<void> appCommand(std::string const& name, std::string const& argument) override
    {
        if (name == "login")
            return logIn(argument);
        return m_driver.perform(name, { argument });
    }

    // "login EMAIL PASSWORD": the shared facade logs the reader in, as the
    // log-in form would.
    core::Result<void> logIn(std::string const& argument)
    {
        auto space = argument.find(' ');
        std::string email = argument.substr(0, space);
        std::string password = space == std::string::npos ? std::string() : argument.substr(space + 1);
        bool done = false;
        std::optional<core::Error> failure;
        HVQAuth::authController()->loginWithUsername(
            email, password, [&](HVQUserPtr user, std::optional<core::Error> error) {
                failure = error;
                done = true;
                if (user && !error)
                    std::printf("account: logged in as %s (registration id %lld)\n", user->email().value_or("").c_str(),
                        static_cast<long long>(user->registrationID().value_or(0)));
            });
        if (!scriptRunUntil([&] { return done; }, 60))
            return core::Error("hovaquin.script", 1, "login: the account server did not answer");
        if (failure) {
            std::string reason = failure->localizedDescription();
            if (auto const* under = failure->underlyingError())
                reason += " (" + under->localizedDescription() + ")";
            std::printf("account: the log-in of %s failed: %s\n", email.c_str(), reason.c_str());
            return core::Error("hovaquin.script", 2, "login " + email + ": " + reason);
        }
        return {};
    }

private:
    ui::testing::AppDriver& m_driver;
    ui::testing::TouchScript m_touches;
};

bool writeScreenshot(std::string const& directory, std::string const& name)
{
    auto* window = ui::Window::keyWindow();
    if (!window)
        return false;
    auto path = directory + "/" + name;
    auto written = ui::testing::checkOutputFile(path);
    if (written)
        written = ui::Renderer::writePNG(*window, path);
    if (!written) {
        std::fprintf(stderr, "hovaquin: %s: %s\n", path.c_str(), written.error().localizedDescription().c_str());
        return false;
    }
    return true;
}

// One run of the app: the launch and what follows it (the window, the script
// or the main loop) until the run is asked to stop, then the end of the run.
class ApplicationRun {
public:
    ApplicationRun(Options const& options, SteadyClock::time_point processStart)
        : m_options(options)
        , m_processStart(processStart)
    {
    }
    ApplicationRun(ApplicationRun const&) = delete;
    ApplicationRun& operator=(ApplicationRun const&) = delete;

    int run();

private:
    bool loadScript();
    void openWindow();
    void handleDeviceKeys();
    bool launchFromCommandLine();
    void reportLoad();
    void printLoad();
    int playScript();
    bool runUntilStopped();
    int end(bool ended, int failures);

    Options const& m_options;
    SteadyClock::time_point const m_processStart;
    core::RunLoop& m_loop = core::RunLoop::main();
    std::optional<int> m_finalStatus;
    // Every update ends through the delegate's fetch hook; the run reports it.
    std::shared_ptr<HVQiPadAppDelegate> m_delegate = std::make_shared<HVQiPadAppDelegate>();
    ui::testing::AppDriver m_driver { m_delegate };
    std::vector<core::ObserverToken> m_tokens = observeUpdate(m_processStart);
    std::optional<MainQueueMeter> m_meter;
    std::optional<ui::testing::Script> m_script;
    std::unique_ptr<ui::WindowHost> m_host;
    // The window's sound, once its first frame is up.
    std::shared_ptr<media::DeviceAudioOutput> m_sound;
    std::shared_ptr<HVQDataManager> m_manager;
    // The launch fills the sections on the serial read queue after making the
    // collection, so the count is told once a marker queued behind that work
    // has run: a slow launch must not report an empty container.
    bool m_reportedLoad = false;
    bool m_markerQueued = false;
    std::shared_ptr<std::atomic<bool>> m_readsDone = std::make_shared<std::atomic<bool>>(false);
};

int ApplicationRun::run()
{
    // An update can fail during the launch, before the hook below is in
    // place (nothing stored, the content service unreachable): its failure
    // notice carries the status instead.
    m_tokens.push_back(core::NotificationCenter::defaultCenter().addObserver(
        HVQSectionUpdateDidFailNotification, nullptr, [this](core::Notification const& notification) {
            auto const* status = numberForKey(notification.userInfo, HVQDataManagerUpdateStatusKey);
            if (status && !m_finalStatus)
                m_finalStatus = static_cast<int>(status->integerValue());
        }));
    m_meter.emplace();

    if (!loadScript())
        return 2;
    bool scriptLaunches = m_script
        && std::any_of(m_script->commands().begin(), m_script->commands().end(),
            [](auto const& command) { return command.name == "launch"; });
    openWindow();
    if (!scriptLaunches && !launchFromCommandLine())
        return 1;
    // From here the update frees each feed's document and each picture's
    // pixels on worker threads while others are decoded: pages given back at
    // once keep the peak to what is live.
    core::returnFreedPagesAtOnce();
    m_manager = HVQDataManager::sharedDataManager();

    if (auto const& shots = m_options.screenshotsDirectory) {
        // The folder named on the command line is made; the pictures go only
        // to new or regular files in it.
        std::error_code ignored;
        std::filesystem::create_directories(*shots, ignored);
    }
    int failures = playScript();
    bool ended = runUntilStopped();
    return end(ended, failures);
}

bool ApplicationRun::loadScript()
{
    if (!m_options.scriptPath)
        return true;
    auto loaded = ui::testing::Script::load(*m_options.scriptPath);
    if (!loaded) {
        std::fprintf(stderr, "hovaquin: %s\n", loaded.error().localizedDescription().c_str());
        return false;
    }
    m_script = std::move(loaded).value();
    AppScriptEnvironment::freezeClock();
    return true;
}

void ApplicationRun::openWindow()
{
    if (!m_options.headless && !m_script) {
        if (auto opened = ui::WindowHost::open()) {
            m_host = std::move(opened).value();
            std::printf("window open\n");
            // On the desktop, links that leave the app go to its browser and mail program.
            ui::Application::shared().setURLOpener(ui::openURLWithSystem);
        } else {
            std::printf("no window (%s); running headless\n", opened.error().localizedDescription().c_str());
        }
    }

    // Videos sound in the window once its first frame is up; until then, and
    // headless or without a sound device, they still decode their sound and drop it.
    media::setAudioOutput(media::makeDroppingAudioOutput());
    if (m_host)
        handleDeviceKeys();
}

void ApplicationRun::handleDeviceKeys()
{
    // R, M, B and F: the app rotates, hears a memory warning, leaves the
    // screen and comes back, as the tablet would make it.
    m_host->setDeviceKeyHandler([&driver = m_driver](ui::DeviceKey key) {
        core::Result<void> done;
        char const* what = "";
        switch (key) {
        case ui::DeviceKey::Rotate: {
            bool landscape = ui::isLandscape(ui::Screen::main().interfaceOrientation());
            what = landscape ? "R: portrait" : "R: landscape";
            done = driver.rotate(
                landscape ? ui::InterfaceOrientation::Portrait : ui::InterfaceOrientation::LandscapeLeft);
            break;
        }
        case ui::DeviceKey::MemoryWarning:
            what = "M: memory warning";
            done = driver.perform("memory-warning", {});
            break;
        case ui::DeviceKey::Background:
            what = "B: background";
            done = driver.perform("background", {});
            break;
        case ui::DeviceKey::Foreground:
            what = "F: foreground";
            done = driver.perform("foreground", {});
            break;
        }
        std::printf("key %s%s\n", what, done ? "" : (": " + done.error().localizedDescription()).c_str());
        std::fflush(stdout);
    });
}

// The launch the command line asks for, with the links and pushes it
// names; false when the app could not launch.
bool ApplicationRun::launchFromCommandLine()
{
    if (auto launched = m_driver.launch(); !launched) {
        std::fprintf(stderr, "hovaquin: %s\n", launched.error().localizedDescription().c_str());
        return false;
    }
    // The delegate's hook sees the status every update ends with; the run reports it too.
    auto delegateHook = HVQDataHooks::current().runBackgroundFetchCompletionHandlerIfReady;
    HVQDataHooks::install([this, delegateHook](HVQDataHooks& hooks) {
        hooks.runBackgroundFetchCompletionHandlerIfReady = [this, delegateHook](int status) {
            delegateHook(status);
            core::RunLoop::main().post([this, status] { m_finalStatus = status; });
        };
    });
    for (auto const& url : m_options.openURLs) {
        auto opened = m_driver.openURL(url);
        std::printf("%7.3f  open-url %s: %s\n", secondsSince(m_processStart), url.c_str(),
            !opened              ? opened.error().localizedDescription().c_str()
                : opened.value() ? "handled"
                                 : "refused");
    }
    for (auto const& payload : m_options.pushes) {
        auto pushed = m_driver.perform("push", { payload });
        std::printf("%7.3f  push: %s\n", secondsSince(m_processStart),
            pushed ? "delivered" : pushed.error().localizedDescription().c_str());
    }
    // The first frame comes before anything the launch queued runs; in a
    // window the host draws it, headless it is drawn here.
    if (auto* window = ui::Window::keyWindow(); window && !m_host) {
        if (auto frame = ui::Renderer::render(*window)) {
            std::printf("%7.3f  first frame: the side panel and the front\n", secondsSince(m_processStart));
            // Whoever reads the output (a pipe is fully buffered) sees the frame when it is drawn.
            std::fflush(stdout);
        }
    }
    return true;
}

void ApplicationRun::printLoad()
{
    auto sections = m_manager->sections().value_or(HVQDataManager::Sections {});
    std::printf("%7.3f  %zu sections loaded from the container\n", secondsSince(m_processStart), sections.size());
    std::fflush(stdout);
}

void ApplicationRun::reportLoad()
{
    if (m_reportedLoad || !m_manager->sections())
        return;
    if (!m_markerQueued) {
        m_markerQueued = true;
        HVQQueueManager::feedsReadQueue()->async([readsDone = m_readsDone] { readsDone->store(true); });
        return;
    }
    if (!m_readsDone->load())
        return;
    m_reportedLoad = true;
    printLoad();
}

// The script's commands in order, a picture after each when asked; answers
// how many failed (the first failure ends the script).
int ApplicationRun::playScript()
{
    if (!m_script)
        return 0;
    AppScriptEnvironment environment(m_driver);
    auto outputDirectory = m_options.screenshotsDirectory.value_or(".");
    int step = 0;
    for (auto const& command : m_script->commands()) {
        auto done = m_script->runCommand(command, environment, outputDirectory);
        ++step;
        environment.settle();
        reportLoad();
        if (!done) {
            std::fprintf(
                stderr, "hovaquin: script line %d: %s\n", command.line, done.error().localizedDescription().c_str());
            return 1;
        }
        std::printf("%7.3f  step %d: %s\n", secondsSince(m_processStart), step, command.name.c_str());
        if (m_options.screenshotsDirectory)
            writeScreenshot(*m_options.screenshotsDirectory, fmt::format("step-{:02}.png", step));
    }
    return 0;
}

// The window's loop, the counted turns, the time asked for or the launch's
// update, as the command line says; false when the update did not end in time.
bool ApplicationRun::runUntilStopped()
{
    auto& options = m_options;
    auto stopRequested = [&, start = SteadyClock::now(), turns = 0L]() mutable {
        if (options.turns)
            return turns++ >= *options.turns;
        if (options.exitAfterSeconds)
            return secondsSince(start) >= *options.exitAfterSeconds;
        return false;
    };
    auto updateOver = [&] {
        return m_finalStatus.has_value() && !m_manager->isUpdatingAllSections()
            && !m_manager->allSectionsCurrentlyBeingParsed();
    };
    bool ended = true;
    if (m_host) {
        // The window's loop sleeps between events: a timer wakes it to stop.
        if (options.exitAfterSeconds)
            m_loop.postAfter(*options.exitAfterSeconds, [] {});
        bool firstFrameShown = false;
        m_host->run([&] {
            if (!firstFrameShown && m_host->framesPresented() > 0) {
                firstFrameShown = true;
                std::printf("%7.3f  first frame: the side panel and the front\n", secondsSince(m_processStart));
                std::fflush(stdout);
                // The first web page then finds the engine loaded and its
                // web process up; nothing of it runs before this frame.
                web::WebView::startEngineAheadOfNeed();
                m_sound = media::makeSdlAudioOutput();
                media::setAudioOutput(m_sound);
            }
            reportLoad();
            return stopRequested();
        });
    } else if (options.turns) {
        // Counted turns: one that finds nothing to do waits at most 10 ms.
        while (!stopRequested()) {
            if (!m_loop.runOnce())
                m_loop.runUntil([] { return false; }, 0.01, 0.01);
            reportLoad();
        }
    } else if (options.exitAfterSeconds) {
        m_loop.runUntil(
            [&] {
                reportLoad();
                return stopRequested();
            },
            *options.exitAfterSeconds, *options.exitAfterSeconds);
    } else if (!m_script) {
        ended = m_loop.runUntil(
            [&] {
                reportLoad();
                return updateOver();
            },
            options.timeoutSeconds, options.timeoutSeconds);
    }
    return ended;
}

// The tally of the run, then its end as the tablet closes an app; answers
// the process's status.
int ApplicationRun::end(bool ended, int failures)
{
    if (!m_reportedLoad && m_manager->sections()) {
        HVQQueueManager::feedsReadQueue()->sync([] {});
        m_reportedLoad = true;
        printLoad();
    }
    if (m_host)
        std::printf("%llu frames shown in the window\n", static_cast<unsigned long long>(m_host->framesPresented()));
    if (auto const& played = media::playbackCounts(); played.framesShown > 0 || played.soundFrames > 0)
        std::printf("videos: %llu frames shown, %.2f s of sound %s (peak level %.2f)\n",
            static_cast<unsigned long long>(played.framesShown), double(played.soundFrames) / 44100,
            m_sound && m_sound->hasPlayed() ? "played" : "decoded and dropped", played.peakLevel);
    double wallSeconds = secondsSince(m_processStart);
    // Archives are written behind the parsing; let them reach the disk.
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    if (auto const& shots = m_options.screenshotsDirectory) {
        // The last picture shows what the pictures still loading bring.
        m_loop.runUntilIdle();
        writeScreenshot(*shots, "final.png");
    }
    while (m_loop.runOnce()) { }
    // The run ends as the tablet closes an app: it leaves the screen, which
    // stores what the reader saved, then terminates. What is still loading
    // is cancelled rather than waited for, and the rest runs out.
    if (m_driver.application().applicationState() != ui::ApplicationState::Background)
        (void)m_driver.background();
    m_driver.application().terminate();
    net::detail::TransferEngine::shared().cancelAll();
    HVQQueueManager::feedsWriteQueue()->sync([] {});
    m_loop.runUntilIdle();

    if (!ended) {
        std::printf("the update did not end within %.0f s\n", m_options.timeoutSeconds);
    } else if (m_finalStatus) {
        std::printf("update ended with status %d (%s) after %.3f s; the main queue was busy %.1f ms in all, "
                    "%.1f ms at most at once\n",
            *m_finalStatus, statusMeaning(*m_finalStatus), wallSeconds, m_meter->totalMilliseconds(),
            m_meter->longestMilliseconds());
        auto sections = m_manager->sections().value_or(HVQDataManager::Sections {});
        std::printf("%zu sections in the store\n", sections.size());
    }
    m_tokens.clear();
    if (failures > 0)
        return 1;
    if (m_script || m_options.turns || m_options.exitAfterSeconds || m_host)
        return 0;
    bool good = ended && m_finalStatus
        && (*m_finalStatus == HVQUpdateStatusCompleted || *m_finalStatus == HVQUpdateStatusNothingToUpdate);
    return good ? 0 : 1;
}

// The launch and what follows it: the application delegate, then the
// window (or the script), until the run is asked to stop.
int runApplication(Options const& options, SteadyClock::time_point processStart)
{
    // Before the delegate is made: the app is the tablet's.
    ui::Device::current().setUserInterfaceIdiom(ui::UserInterfaceIdiom::Pad);
    ApplicationRun run(options, processStart);
    return run.run();
}

// Prints each notification of an update as the main queue receives it.
std::vector<core::ObserverToken> observeUpdate(SteadyClock::time_point start)
{
    auto& center = core::NotificationCenter::defaultCenter();
    std::vector<core::ObserverToken> tokens;
    auto stamp = [start] { return secondsSince(start); };
    auto plain = [&](std::string_view name) {
        tokens.push_back(
            center.addObserver(name, nullptr, [stamp, name = std::string(name)](core::Notification const&) {
                std::printf("%7.3f  %s\n", stamp(), name.c_str());
            }));
    };
    plain(HVQSectionsStartedUpdateNotification);
    plain(HVQSectionDownloadStartedNotification);
    plain(HVQSectionsDidFinishLatestFeedUpdateNotification);
    // The front reloads on the update's end in a block it posts then; a block
    // posted here runs after it, so the window tests click the reloaded cells.
    tokens.push_back(center.addObserver(
        HVQSectionsDidFinishLatestFeedUpdateNotification, nullptr, [stamp](core::Notification const&) {
            core::RunLoop::main().post(
                [stamp] { std::printf("%7.3f  the main queue ran what the update's end posted\n", stamp()); });
        }));
    plain(HVQDataManagerSectionsDidFinishDownloadingNotification);
    plain(HVQSectionsDidFinishLoadingNotification);
    // What the window tests wait for, instead of for a time of playing.
    plain(media::PlayerItemDidPlayToEndTimeNotification);
    tokens.push_back(center.addObserver(
        HVQSectionUpdateDidFailNotification, nullptr, [stamp](core::Notification const& notification) {
            auto const* status = numberForKey(notification.userInfo, HVQDataManagerUpdateStatusKey);
            std::printf("%7.3f  %s (status %lld)\n", stamp(), std::string(HVQSectionUpdateDidFailNotification).c_str(),
                static_cast<long long>(status ? status->integerValue() : -1));
        }));
    tokens.push_back(center.addObserver(
        HVQDataManagerSectionWasRemovedNotification, nullptr, [stamp](core::Notification const& notification) {
            auto const* name = stringForKey(notification.userInfo, HVQDataManagerSectionNameKey);
            std::printf("%7.3f  %s: %s\n", stamp(), std::string(HVQDataManagerSectionWasRemovedNotification).c_str(),
                name ? name->c_str() : "?");
        }));
    tokens.push_back(
        center.addObserver(HVQSectionDownloadedNotification, nullptr, [stamp](core::Notification const& notification) {
            auto progress = notification.payloadAs<HVQDownloadProgress>();
            if (!progress)
                return;
            std::printf("%7.3f  %s: feed %lld of %lld (%3.0f%%)\n", stamp(),
                std::string(HVQSectionDownloadedNotification).c_str(),
                static_cast<long long>(progress->completedUnitCount), static_cast<long long>(progress->totalUnitCount),
                progress->fractionCompleted() * 100);
        }));
    tokens.push_back(
        center.addObserver(HVQSectionUpdatedNotification, nullptr, [stamp](core::Notification const& notification) {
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

// Demo readers for the account server, one "EMAIL PASSWORD" a line, from
// the file $HVQ_DEMO_ACCOUNTS_FILE names.
static std::optional<std::string> demoAccountsFile()
{
    char const* file = std::getenv("HVQ_DEMO_ACCOUNTS_FILE");
    return file && *file ? std::optional<std::string>(file) : std::nullopt;
}

// The demo identity providers' readers, "EMAIL PASSWORD" a line.
static std::optional<std::string> demoIdentitiesFile()
{
    char const* file = std::getenv("HVQ_DEMO_IDENTITIES_FILE");
    return file && *file ? std::optional<std::string>(file) : std::nullopt;
}

namespace {

// The content service this run reads and, when it is the demo's, what of the
// demo this process started. The backend comes first so it is destroyed
// last, after the push channel that reads from it.
struct ContentService {
    std::unique_ptr<demo::Backend> backend;
    std::shared_ptr<sys::PushChannel> pushChannel;
    std::string baseURL;
};

// Takes the container for this process alone; the exit status when this copy
// must not run.
std::optional<int> takeContainer()
{
    std::printf("container: %s\n", core::Container::home().c_str());
    // Two copies on one container would merge each other's settings and
    // hash lists: the first one keeps it.
    auto locked = core::Container::lockHomeExclusively();
    if (locked)
        return std::nullopt;
    auto const& error = locked.error();
    if (error.is(core::Container::errorDomain, core::ContainerErrorHeldByAnotherProcess)) {
        std::fprintf(stderr, "hovaquin: %s; this copy exits\n", error.localizedDescription().c_str());
        return exitContainerInUse;
    }
    // Nothing could be stored: the run would lose every update it made.
    std::fprintf(
        stderr, "hovaquin: %s; the app needs a container it can write\n", error.localizedDescription().c_str());
    return exitContainerNotWritable;
}

void loadAhead(Options const& options)
{
    // The first frame draws text; the fonts are found on a worker while the
    // launch waits on the disk for its settings.
    core::DispatchQueue::global().async([] { text::FontRegistry::shared().preload(); });
    // So are the network library, which the launch's first request needs,
    // and the window system's.
    net::detail::TransferEngine::loadLibraryAhead();
    if (!options.headless && !options.scriptPath)
        ui::WindowHost::loadAhead();
}

void tidyContainer()
{
    // Whether this install ever stored anything, before this run stores its settings.
    HVQLaunchTracker::isFirstLaunch();
    // With the container ours alone, temporary files left by killed writes are stale.
    auto leftovers = core::removeAtomicWriteTemporaries(core::Container::home())
        + core::removeAtomicWriteTemporaries(core::Container::applicationGroupsFolder());
    if (leftovers > 0)
        std::fprintf(stderr, "hovaquin: removed %zu temporary files left by interrupted writes\n", leftovers);
}

void installAppHooks()
{
    registerModelArchiveClasses();
    installLaunchHooks();
    HVQImageResponseDeserializer::setScreenScale(screenScale);
}

// The demo service checks the CDN access cookie like the real one, with a
// secret made for this run and given to both sides.
std::optional<std::string> makeAccessCookieSecret()
{
    auto secretBytes = security::secureRandomBytes(16);
    if (!secretBytes) {
        std::fprintf(stderr, "hovaquin: no random bytes for the access cookie secret\n");
        return std::nullopt;
    }
    std::string secret = security::Digest::hex(secretBytes.value());
    HVQNetworkSettings::setCDNCookieSecret(secret);
    return secret;
}

// The demo's video clips are made before anything plays them, as a real
// service's files are there: made on a player's first request, a loaded
// machine could take longer than the player waits for bytes.
void makeDemoClips()
{
    (void)demo::sharedVideoClips();
    (void)demo::sharedAdClip(int(demo::videoAds::adSeconds));
    (void)demo::sharedAdClip(int(demo::videoAds::shortAdSeconds));
}

// On the port of the last run when it is free (see demoServicePortKey).
bool startDemoBackend(demo::Backend& backend)
{
    auto& defaults = core::UserDefaults::standard();
    auto lastPort = defaults.integerForKey(demoServicePortKey);
    auto port = lastPort > 0 && lastPort < 65536 ? backend.start(static_cast<int>(lastPort)) : backend.start(0);
    if (!port && lastPort > 0)
        port = backend.start(0);
    if (port)
        defaults.set(demoServicePortKey, core::Value(static_cast<std::int64_t>(*port)));
    if (!port) {
        std::fprintf(stderr, "hovaquin: the demo content service did not start: %s\n",
            port.error().localizedDescription().c_str());
        return false;
    }
    return true;
}

void useDemoContentServer(std::string const& base, Options const& options)
{
    // The ad server is the demo's too, on the content server.
    sdk::AdServer::setBaseURL(base);
    // The team list of the About screen comes from the demo's static folder.
    HVQTeamProvider::setStaticBaseURLString(base + std::string(demo::staticAppFolderPath));
    std::printf("demo content service (seed %llu, edition %d) on %s\n", static_cast<unsigned long long>(options.seed),
        options.edition, base.c_str());
}

// Every account environment, the web site's log-in refresh and the social
// service are the demo's, trusted through its own authority.
void useDemoAccounts(demo::AccountService& accounts, demo::IdentityProvider* identities)
{
    HVQAccountSettings::Values values;
    for (auto& environment : values.environmentBaseURLs)
        environment = accounts.baseURL();
    values.siteBaseURL = accounts.baseURL();
    values.cookieDomain = accounts.cookieDomain();
    values.trustedCertificateAuthorityFile = accounts.certificateAuthorityPath();
    HVQAccountSettings::setValues(values);
    std::printf("demo account server on %s\n", accounts.baseURL().c_str());
    // "Log in with ..." signs in at the demo's identity providers.
    if (identities) {
        sdk::SocialSignIn::setEndpoints(sdk::SocialSignIn::Provider::Facebook,
            { identities->authorizationURL("facebook"), identities->tokenURL("facebook") });
        sdk::SocialSignIn::setEndpoints(sdk::SocialSignIn::Provider::Google,
            { identities->authorizationURL("google"), identities->tokenURL("google") });
    }
}

// The services behind the account server: comments, markets, weather,
// messaging, and the trackers' collectors.
void useDemoAccountServerServices(std::string const& accountsBase, std::string const& base)
{
    // The comments service reads and writes on the account server, where
    // the session cookie may go; its metadata file is on the content server.
    HVQCommentsEnvironment::Hosts hosts;
    hosts.requests[0] = hosts.requests[1] = accountsBase;
    hosts.metadata[0] = hosts.metadata[1] = base;
    HVQCommentsEnvironment::setHosts(hosts);
    // The markets feed and its charts come from the account server too, over HTTPS.
    HVQBusinessMarketsDataProvider::setServiceBaseURL(accountsBase);
    // So do both weather services, the commercial one's host label as the first path segment.
    HVQWeatherSettings::setServiceBaseURLs(
        accountsBase + std::string(demo::WeatherService::accuWeatherPrefix) + "{subdomain}", accountsBase);
    // The push service and the channel list are the demo's too, and
    // the push channel's stream carries its alerts.
    HVQMessagingEnvironmentProvider::Values messagingHosts;
    for (auto& host : messagingHosts.messagingAPIBaseURLs)
        host = accountsBase;
    for (auto& host : messagingHosts.tagBaseURLs)
        host = accountsBase;
    HVQMessagingEnvironmentProvider::setValues(messagingHosts);
    // The event tracker's collector, where the posts' cookies may go.
    HVQAnalyticsSettings::Values analyticsValues = HVQAnalyticsSettings::values();
    for (auto& host : analyticsValues.eventTrackerBaseURLs)
        host = accountsBase + std::string(demo::EventCollector::pathPrefix);
    HVQAnalyticsSettings::setValues(analyticsValues);
    // The audience-data and install-attribution services, where the
    // reader's ids and the conversion key may go.
    sdk::AudienceTracker::setServiceBaseURL(accountsBase + std::string(demo::AudienceService::pathPrefix));
    // The vendor measurement services, each with a collector of its own.
    sdk::MeasurementUplink::setServiceBaseURL(accountsBase + std::string(demo::EventCollector::vendorPathPrefix));
    sdk::InstallAttribution::setServiceBaseURL(accountsBase + std::string(demo::AttributionService::pathPrefix));
}

std::shared_ptr<sys::PushChannel> connectDemoPushChannel(std::string const& accountsBase)
{
    sys::PushChannel::Options push;
    push.tokenURL = accountsBase + "/services/pushmobile/v1/token";
    push.streamBaseURL = accountsBase + "/services/pushmobile/v1/stream/";
    push.tokenPath = core::Container::libraryPath() + "/PushDeviceToken";
    auto pushChannel = sys::PushChannel::make(push);
    connectPushChannel(pushChannel);
    return pushChannel;
}

// The built-in demo backend on 127.0.0.1, with every service the app reaches
// pointed at it.
std::optional<ContentService> startDemoServices(Options const& options)
{
    auto secret = makeAccessCookieSecret();
    if (!secret)
        return std::nullopt;
    ContentService service;
    service.backend = std::make_unique<demo::Backend>(demo::Backend::Options { .seed = options.seed,
        .edition = options.edition,
        .cdnCookieSecret = *secret,
        .requireCDNCookie = true,
        .accountDataFolder = core::Container::home() + "/DemoServices/accounts",
        .accountsFile = demoAccountsFile(),
        .identitiesFile = demoIdentitiesFile() });
    makeDemoClips();
    if (!startDemoBackend(*service.backend))
        return std::nullopt;
    service.baseURL = service.backend->baseURL();
    useDemoContentServer(service.baseURL, options);
    if (auto* accounts = service.backend->accountService()) {
        useDemoAccounts(*accounts, service.backend->identityProvider());
        useDemoAccountServerServices(accounts->baseURL(), service.baseURL);
        service.pushChannel = connectDemoPushChannel(accounts->baseURL());
    }
    return service;
}

// The one given on the command line, or the demo's.
std::optional<ContentService> startContentService(Options const& options)
{
    if (!options.feedBaseURL)
        return startDemoServices(options);
    ContentService given;
    given.baseURL = *options.feedBaseURL;
    return given;
}

void printStoredAccount()
{
    if (auto user = HVQAuth::currentUser()) {
        std::printf("account: %s is %s\n", user->email().value_or("a reader").c_str(),
            HVQAuth::isCurrentUserLoggedIn() ? "logged in" : "not logged in");
    }
}

void useFeedBaseURL(std::string const& base)
{
    HVQRouter::setCustomFeedURLWithType(devFeedType);
    core::UserDefaults::standard().set(HVQDefaultsFeedEditableBaseURLKey, core::Value(base));
}

// The orderly end: exit destroys the statics that work on other threads
// uses, so none may still run. The push stream is closed, the work in
// flight runs out and the worker threads end, then the in-process services
// stop and join theirs.
void endProcess(ContentService& service)
{
    if (service.pushChannel)
        service.pushChannel->stop();
    if (!core::endBackgroundWork(endOfRunSeconds))
        std::fprintf(
            stderr, "hovaquin: work on other threads still ran %.0f s after the end of the run\n", endOfRunSeconds);
    if (service.backend)
        service.backend->stop();
}

} // namespace

int main(int argc, char** argv)
{
    auto start = SteadyClock::now();
    // Line by line even into a pipe: whoever watches the run (a test waiting
    // for the update to end) reads each line as it happens.
    std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    auto options = parseOptions(argc, argv);
    if (!options) {
        printUsage();
        return 2;
    }
    if (auto refused = takeContainer())
        return *refused;
    loadAhead(*options);
    tidyContainer();
    installAppHooks();
    auto service = startContentService(*options);
    if (!service)
        return 1;
    printStoredAccount();
    useFeedBaseURL(service->baseURL);

    int status = runApplication(*options, start);
    endProcess(*service);
    return status;
}
