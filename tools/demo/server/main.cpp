// hovaquin-demo-server: the publisher's content service on 127.0.0.1, with
// generated content (or a content folder), for the app's demo run.

#include "demo/AttributionService.h"
#include "demo/AudienceService.h"
#include "demo/Backend.h"
#include "demo/EventCollector.h"

#include <fmt/format.h>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

// The signal handler writes this and the wait loop at the end of main reads it. A volatile
// sig_atomic_t is a type that a handler may set while other code is interrupted.
volatile std::sig_atomic_t stopRequested = 0;

// Does nothing but set the flag, because few library calls are allowed inside a signal handler.
// The actual shutdown runs in main after pause returns.
void onSignal(int) { stopRequested = 1; }

// Returns 2 so that callers can write "return usage(...)". Bad arguments thus exit with 2, while a
// run that fails later exits with 1.
int usage(char const* program)
{
    std::fprintf(stderr,
        "usage: %s [--port N] [--seed N] [--edition N] [--content FOLDER] [--export FOLDER [--with-images]]\n"
        "          [--public-key PEM] [--require-signature] [--cookie-secret-file FILE] [--require-cookie]\n"
        "          [--data DIR [--accounts FILE] [--identities FILE]]\n"
        "       %s push --port N --device TOKEN PAYLOAD   send an alert to a running server's device\n"
        "       %s events --data DIR [--name EVENT | --provider P]  print what the measurement collectors\n"
        "                                                 stored in DIR, by provider (eventTracker,\n"
        "                                                 appAnalytics, appEvents, tagManager)\n"
        "       %s page-views --data DIR                   print the page views the audience service stored\n"
        "       %s attribution --data DIR                  print the installs, sessions and actions measured\n",
        program, program, program, program, program);
    return 2;
}

// Gives nullopt when the file cannot be opened, whereas an empty file gives an empty string.
// Callers must keep the two apart.
std::optional<std::string> readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

// Sends one alert through the admin path of a server running on 127.0.0.1.
static int sendPush(int argc, char** argv)
{
    // Zero means that no port was given. The range check below refuses 0 as a value, so the two
    // cases cannot be confused.
    int port = 0;
    std::string device;
    std::string payload;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            long n = std::strtol(argv[++i], &end, 10);
            // The end pointer must have reached the terminator, so "80x" is refused although
            // strtol would read 80 from it.
            if (*end || n <= 0 || n > 65535)
                return usage(argv[0]);
            port = static_cast<int>(n);
        } else if (arg == "--device" && i + 1 < argc) {
            device = argv[++i];
        } else if (payload.empty() && !arg.starts_with("--")) {
            // The first argument without leading dashes becomes the payload. A second one finds
            // payload filled and falls through to the usage text, so JSON containing spaces has to
            // be quoted in the shell.
            payload = arg;
        } else {
            return usage(argv[0]);
        }
    }
    if (port == 0 || device.empty() || payload.empty())
        return usage(argv[0]);
    httplib::Client client("127.0.0.1", port);
    auto answer = client.Post("/demo/push/" + device, payload, "application/json");
    // An empty result means that no HTTP answer came back at all. An answer with an error status
    // passes this test, is printed below, and still makes the exit code 1.
    if (!answer) {
        std::fprintf(stderr, "no demo server answers on 127.0.0.1:%d\n", port);
        return 1;
    }
    std::printf("%d %s\n", answer->status, answer->body.c_str());
    return answer->status == 200 ? 0 : 1;
}

// Prints what the event collector of a data folder stored, oldest first.
static int printEvents(int argc, char** argv)
{
    std::optional<std::string> folder;
    std::optional<std::string> name;
    std::optional<std::string> provider;
    for (int i = 2; i < argc; ++i) {
        std::string arg = argv[i];
        // An option standing last has no value to take, fails the bounds test and ends in the
        // usage text. When an option is repeated, the later value replaces the earlier one.
        if ((arg == "--data" || arg == "--name" || arg == "--provider") && i + 1 < argc)
            (arg == "--data" ? folder : arg == "--name" ? name : provider) = argv[++i];
        else
            return usage(argv[0]);
    }
    // The folder is required, and the two filters exclude each other because the lookup below
    // applies just one of them.
    if (!folder || (name && provider))
        return usage(argv[0]);
    // The collector reports trouble by exception. Catching it here turns it into one line on
    // stderr and exit code 1 instead of terminating the program.
    try {
        demo::EventCollector collector(*folder);
        auto events = name ? collector.eventsNamed(*name)
            : provider     ? collector.eventsOf(*provider)
                           : collector.events();
        std::fputs(demo::EventCollector::describe(events).c_str(), stdout);
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}

// Prints what the audience-data or the attribution service of a data folder stored, oldest first.
static int printMeasurements(int argc, char** argv)
{
    // The form is fixed at program, command, "--data" and folder, which makes exactly four
    // arguments. Checking the count first keeps the reads of argv[2] and argv[3] within bounds.
    if (argc != 4 || std::string_view(argv[2]) != "--data")
        return usage(argv[0]);
    try {
        if (std::string_view(argv[1]) == "page-views")
            std::fputs(demo::AudienceService::describe(demo::AudienceService(argv[3]).pageViews()).c_str(), stdout);
        else
            std::fputs(
                demo::AttributionService::describe(demo::AttributionService(argv[3]).measurements()).c_str(), stdout);
    } catch (std::exception const& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}

// Subcommands are tested first and only in the first position. Anything else is read as server
// options, after which the program either exports a folder and exits or serves until a signal
// arrives.
int main(int argc, char** argv)
{
    if (argc > 1 && (std::string_view(argv[1]) == "page-views" || std::string_view(argv[1]) == "attribution"))
        return printMeasurements(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "push")
        return sendPush(argc, argv);
    if (argc > 1 && std::string_view(argv[1]) == "events")
        return printEvents(argc, argv);
    demo::Backend::Options options;
    int port = 0;
    std::optional<std::string> exportFolder;
    bool withImages = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read the value again as an option. It gives nullopt at the end of the list.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc)
                return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "--port" || arg == "--seed" || arg == "--edition" || arg == "--content" || arg == "--export"
            || arg == "--public-key" || arg == "--cookie-secret-file" || arg == "--data" || arg == "--accounts"
            || arg == "--identities") {
            auto v = value();
            if (!v)
                return usage(argv[0]);
            char* end = nullptr;
            if (arg == "--port") {
                long n = std::strtol(v->c_str(), &end, 10);
                // Unlike the push command, this accepts 0, which is also the default when the
                // option is absent.
                if (*end || n < 0 || n > 65535)
                    return usage(argv[0]);
                port = static_cast<int>(n);
            } else if (arg == "--seed") {
                options.seed = std::strtoull(v->c_str(), &end, 10);
                if (*end)
                    return usage(argv[0]);
            } else if (arg == "--edition") {
                long n = std::strtol(v->c_str(), &end, 10);
                if (*end || n < 0 || n > 100000)
                    return usage(argv[0]);
                options.edition = static_cast<int>(n);
            } else if (arg == "--data") {
                options.accountDataFolder = *v;
            } else if (arg == "--accounts") {
                options.accountsFile = *v;
            } else if (arg == "--identities") {
                options.identitiesFile = *v;
            } else if (arg == "--content") {
                options.contentFolder = *v;
            } else if (arg == "--export") {
                exportFolder = *v;
            } else if (arg == "--public-key" || arg == "--cookie-secret-file") {
                // Both options name a file rather than carrying the text on the command line. An
                // unreadable file ends the run here with code 1, before a server is started.
                auto text = readFile(*v);
                if (!text) {
                    std::fprintf(stderr, "%s: cannot read %s\n", argv[0], v->c_str());
                    return 1;
                }
                if (arg == "--public-key") {
                    options.signingPublicKeyPEM = *text;
                } else {
                    // A secret saved with a text editor usually ends in a newline, which would
                    // otherwise become part of the secret. For example, "abc\r\n" becomes "abc".
                    // Newlines inside the text stay, and the PEM key above is kept exactly as
                    // read.
                    while (!text->empty() && (text->back() == '\n' || text->back() == '\r'))
                        text->pop_back();
                    options.cdnCookieSecret = *text;
                }
            }
        } else if (arg == "--with-images") {
            withImages = true;
        } else if (arg == "--require-signature") {
            options.requireSignature = true;
        } else if (arg == "--require-cookie") {
            options.requireCDNCookie = true;
        } else {
            return usage(argv[0]);
        }
    }

    // The server is a tool: its request log goes to stdout, one line each.
    options.requestLogger = [](demo::RequestRecord const& r) {
        // The question mark is added only when there is a query. A GET of /a with query q=1,
        // status 200, 512 bytes and 1.26 ms prints "GET /a?q=1 200 512 1.3ms".
        std::fputs(fmt::format("{} {} {} {} {:.1f}ms\n", r.method, r.path + (r.query.empty() ? "" : "?" + r.query),
                       r.status, r.bytes, r.milliseconds)
                       .c_str(),
            stdout);
        // Output to a pipe or file is block buffered, so without the flush the lines would show up
        // late there.
        std::fflush(stdout);
    };

    // Export takes just the seed and edition from the parsed options and returns before a backend
    // is created, so no port is opened.
    if (exportFolder) {
        demo::ContentGenerator generator({ options.seed, options.edition, "http://127.0.0.1" });
        auto set = generator.generate();
        if (auto written = set.writeFolder(*exportFolder, withImages); !written) {
            std::fprintf(stderr, "%s: %s\n", argv[0], written.error().localizedDescription().c_str());
            return 1;
        }
        std::printf("wrote %s\n", exportFolder->c_str());
        return 0;
    }

    demo::Backend backend(options);
    // The port printed below comes from the result of start, not from the requested value, which
    // may be 0.
    auto started = backend.start(port);
    if (!started) {
        std::fprintf(stderr, "%s: %s\n", argv[0], started.error().localizedDescription().c_str());
        return 1;
    }
    std::printf("listening on http://127.0.0.1:%d/\n", started.value());
    // Both services are optional, and a null pointer here simply leaves out its line.
    if (auto* accounts = backend.accountService())
        std::printf("account server on %s/, trust %s\n", accounts->baseURL().c_str(),
            accounts->certificateAuthorityPath().c_str());
    if (auto* identities = backend.identityProvider())
        std::printf("identity providers: %s, %s\n", identities->authorizationURL("facebook").c_str(),
            identities->authorizationURL("google").c_str());
    // The addresses must be out before the process goes to sleep, since a script reading them
    // through a pipe would otherwise wait for a full buffer.
    std::fflush(stdout);

    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    // pause returns once a handler has run, and the loop then tests the flag. Another handled
    // signal that leaves the flag at 0 would just put the process back to sleep.
    while (!stopRequested)
        pause();
    backend.stop();
    return 0;
}
