// hovaquin-frontlayout: lays out sections of the tablet front as the app
// does and prints each section's layout records (kind, identifier, index
// path, frame, user info); draws a wireframe PNG of each when asked.

#include "frontlayout/FrontLayoutDemo.h"

#include "fronts/HVQDataDrivenCollectionViewCompositor.h"
#include "fronts/HVQiPadSectionFrontLayout.h"
#include "model/HVQSection.h"

#include "platform/core/Bundle.h"
#include "platform/core/Json.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/net/Reachability.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Prints the synopsis to stderr, so stdout carries layout records alone, and returns 2 so that
// main can end with return usage(argv[0]). Status 1 stands for input that could not be loaded and
// 3 for overlapping records.
int usage(char const* program)
{
    std::fprintf(stderr,
        "usage: %s [--portrait|--landscape|--both] [--collapsed] [--offline] [--png DIR] [--seed N] [--edition N]\n"
        "          (--demo FEED | --demo-all | --feed FILE.json [--name FEED] | --archive FILE.arc)\n"
        "  Lays out the sections on the tablet front and prints their layout records.\n"
        "  --demo FEED lays out the demo newspaper with that section shown; --demo-all shows every section.\n"
        "  --png DIR writes a wireframe <feed>-<orientation>.png of each shown section there.\n",
        program);
    return 2;
}

// Reads the whole file as raw bytes. Nothing comes back only when the file cannot be opened; an
// empty file gives an empty string, which goes on to the JSON parser.
std::optional<std::string> readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Parses a whole argument as a decimal number. It accepts the null that next() returns at the end
// of the command line, so callers need one check for a missing value and a malformed one.
std::optional<long> number(char const* text)
{
    // The empty string has to be turned away here: strtol would consume nothing, leave end on the
    // terminator and pass as 0.
    if (!text || !*text)
        return std::nullopt;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    // Anything left after the digits rejects the argument: "12" gives 12, "12x" stops at the x and
    // gives nothing. "-3" does parse, and the caller refuses it for being negative.
    return *end ? std::nullopt : std::optional(value);
}

}

int main(int argc, char** argv)
{
    // Landscape is the default. Each orientation option replaces the list, so the last one given
    // wins, and --both lays out portrait first.
    std::vector<ui::InterfaceOrientation> orientations { ui::InterfaceOrientation::LandscapeLeft };
    bool collapsed = false;
    bool offline = false;
    std::string pngFolder, demoFeed, feedFile, feedName, archive;
    bool demoAll = false;
    std::uint64_t seed = 1;
    int edition = 1;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Takes the following argument as an option's value and moves i past it, so the loop
        // doesn't read the value as an option. At the end of the command line it returns null and
        // leaves i alone.
        auto next = [&]() -> char const* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "--portrait") {
            orientations = { ui::InterfaceOrientation::Portrait };
        } else if (argument == "--landscape") {
            orientations = { ui::InterfaceOrientation::LandscapeLeft };
        } else if (argument == "--both") {
            orientations = { ui::InterfaceOrientation::Portrait, ui::InterfaceOrientation::LandscapeLeft };
        } else if (argument == "--collapsed") {
            collapsed = true;
        } else if (argument == "--offline") {
            offline = true;
        } else if (argument == "--demo-all") {
            demoAll = true;
        } else if (argument == "--png" || argument == "--demo" || argument == "--feed" || argument == "--name"
            || argument == "--archive") {
            auto const* value = next();
            if (!value)
                return usage(argv[0]);
            (argument == "--png"           ? pngFolder
                    : argument == "--demo" ? demoFeed
                    : argument == "--feed" ? feedFile
                    : argument == "--name" ? feedName
                                           : archive)
                = value;
        } else if (argument == "--seed" || argument == "--edition") {
            auto value = number(next());
            if (!value || *value < 0)
                return usage(argv[0]);
            if (argument == "--seed")
                seed = static_cast<std::uint64_t>(*value);
            else
                edition = static_cast<int>(*value);
        } else {
            return usage(argv[0]);
        }
    }
    // Exactly one source must be named: --demo sports --demo-all adds up to 2 and prints the
    // usage, as does naming none. An empty value counts as not given. --name is no source; it only
    // matters beside --feed.
    int sources = !demoFeed.empty() + demoAll + !feedFile.empty() + !archive.empty();
    if (sources != 1)
        return usage(argv[0]);

    // The tool has no network of its own: the front is laid out as online
    // unless asked otherwise, as the app on a connected tablet lays it out.
    net::Reachability::shared().setStatusForTesting(
        offline ? net::NetworkStatus::NotReachable : net::NetworkStatus::ReachableViaWiFi);
    // The parser and the sections read these hooks, so they go in before any of the branches below
    // creates a section.
    frontdemo::installTabletModelHooks();

    // sections is everything the front lays out, shown the feed names to report on. They differ
    // for --demo, where the whole newspaper is laid out and one section printed.
    std::vector<std::shared_ptr<HVQSection>> sections;
    std::vector<std::string> shown;
    if (!demoFeed.empty() || demoAll) {
        sections = frontdemo::demoSections(seed, edition);
        for (auto const& section : sections) {
            if (demoAll || section->uniqueFeedName() == demoFeed)
                shown.push_back(section->uniqueFeedName());
        }
        if (shown.empty()) {
            std::fprintf(stderr, "no demo section \"%s\"\n", demoFeed.c_str());
            return 1;
        }
    } else if (!feedFile.empty()) {
        auto bytes = readFile(feedFile);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", feedFile.c_str());
            return 1;
        }
        auto feed = core::Json::parse(*bytes);
        if (!feed) {
            std::fprintf(stderr, "%s is no JSON: %s\n", feedFile.c_str(), feed.error().localizedDescription().c_str());
            return 1;
        }
        // Without --name the feed is called after its file: feeds/sports.json becomes "sports".
        if (feedName.empty())
            feedName = std::filesystem::path(feedFile).stem().string();
        auto section = frontdemo::sectionFromFeed(feed.value(), feedName);
        if (!section) {
            std::fprintf(stderr, "%s is no section feed\n", feedFile.c_str());
            return 1;
        }
        sections.push_back(section);
        shown.push_back(section->uniqueFeedName());
    } else {
        // Two outcomes count as failure: an error from the unarchiver, and a success that holds a
        // null section. Only the first has an error to describe, hence the choice of message
        // below.
        auto decoded = core::KeyedUnarchiver::unarchiveObjectWithFile<HVQSection>(archive);
        if (!decoded || !*decoded) {
            std::fprintf(stderr, "%s holds no section: %s\n", archive.c_str(),
                decoded ? "another object" : decoded.error().localizedDescription().c_str());
            return 1;
        }
        sections.push_back(*decoded);
        shown.push_back((*decoded)->uniqueFeedName());
    }
    // Checked before the first front is built, so that missing templates end the run with the path
    // that was searched.
    if (!HVQSectionFrontLayout::layoutsDictionary()) {
        std::fprintf(stderr, "the layout templates (%s.plist) are missing from the bundle at %s\n",
            std::string(HVQiPadSectionFrontLayoutsResourceName).c_str(), core::Bundle::main().resourcePath().c_str());
        return 1;
    }

    // Counts overlapping pairs over every shown section and orientation; a single one turns the
    // exit status into 3.
    int overlapping = 0;
    for (auto orientation : orientations) {
        bool portrait = orientation == ui::InterfaceOrientation::Portrait;
        // The vector is copied but its pointers are shared, so with --both the two fronts lay out
        // the same section objects.
        frontdemo::LaidOutFront front(sections, { .orientation = orientation, .expandAll = !collapsed });
        fmt::print("front {} {} x {}\n", portrait ? "portrait" : "landscape", front.size().width, front.size().height);
        // Records and template names are looked up by a section's position in the front, so hidden
        // sections are skipped inside the loop and not removed beforehand.
        for (std::size_t index = 0; index < front.sections().size(); ++index) {
            auto const& section = front.sections()[index];
            if (std::find(shown.begin(), shown.end(), section->uniqueFeedName()) == shown.end())
                continue;
            auto const& records = front.sectionAttributes(index);
            // A section laid out from no template has an empty identifier; the dash keeps the
            // field visible in the output line.
            std::string identifier = front.templateIdentifier(index).empty() ? "-" : front.templateIdentifier(index);
            fmt::print("section {} \"{}\" template {} records {}\n", section->uniqueFeedName(), section->title(),
                identifier, records.size());
            for (auto const& record : records)
                fmt::print("  {}\n", frontdemo::describe(*record));
            for (auto const& overlap : frontdemo::overlapsIn(records)) {
                ++overlapping;
                fmt::print(
                    "  OVERLAP {} / {}\n", frontdemo::describe(*overlap.first), frontdemo::describe(*overlap.second));
            }
            if (!pngFolder.empty()) {
                std::filesystem::create_directories(pngFolder);
                // The orientation is part of the name so that --both doesn't overwrite its first
                // picture: feed "sports" gives sports-portrait.png and sports-landscape.png.
                std::string path = fmt::format(
                    "{}/{}-{}.png", pngFolder, section->uniqueFeedName(), portrait ? "portrait" : "landscape");
                // The band spans the full width of the front but only the height of this section's
                // records, so each picture shows its own section and not the whole front.
                auto band = frontdemo::bandOfAttributes(records, front.size().width);
                // A picture that cannot be written is reported and the run goes on with the next
                // section; the exit status reflects overlaps alone.
                if (auto written = frontdemo::writeWireframePNG(records, band, path); !written)
                    std::fprintf(
                        stderr, "cannot write %s: %s\n", path.c_str(), written.error().localizedDescription().c_str());
                else
                    fmt::print("  wireframe {}\n", path);
            }
        }
    }
    return overlapping ? 3 : 0;
}
