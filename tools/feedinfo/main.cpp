// hovaquin-feedinfo: reads one section feed (a file, a URL, or a section of
// the demo generator) the way the app does and prints the section it makes.

#include "demo/ContentGenerator.h"
#include "model/HVQModelHooks.h"
#include "model/HVQSection.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

#include "platform/core/Gzip.h"
#include "platform/core/Json.h"

#include <fmt/format.h>
#include <httplib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

// Returns 2 for bad arguments, so main can return it directly. Failures to read, inflate or parse
// the feed return 1.
int usage(char const* program)
{
    std::fprintf(stderr,
        "usage: %s [--phone|--tablet] [--small-phone] [--name FEED] [--ranks] (FILE | URL | --demo FEED [--seed N] "
        "[--edition N])\n"
        "  Reads a section feed into a section and prints its ranks, groups, package and counts.\n"
        "  The feed name (default: the file name without \".json\") selects the top-news, photo and video rules.\n",
        program);
    return 2;
}

// Binary mode matters because the feed may be gzip data, whose bytes must arrive unchanged. Only a
// failed open gives nullopt; an empty file comes back as an empty string and is turned down later
// by the JSON step.
std::optional<std::string> readFile(std::string const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Splits the URL by hand because the client wants the origin and the path separately. On failure
// it returns nullopt and fills error; on success error is left untouched.
std::optional<std::string> fetch(std::string const& url, std::string& error)
{
    auto schemeEnd = url.find("://");
    auto pathStart = url.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
    std::string origin = url.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    httplib::Client client(origin);
    client.set_follow_location(true);
    client.set_connection_timeout(10);
    client.set_read_timeout(30);
    auto response = client.Get(path);
    // No response means that the transfer itself failed, for example on connecting. A response
    // outside 200 to 299 is reported separately, so that an error page is not handed to the JSON
    // parser as a feed.
    if (!response) {
        error = httplib::to_string(response.error());
        return std::nullopt;
    }
    if (response->status < 200 || response->status > 299) {
        error = fmt::format("HTTP status {}", response->status);
        return std::nullopt;
    }
    return response->body;
}

// Derives the name by cutting the folders, then the query, then the suffixes.
// "news/world.json.gz?x=1" becomes "world.json.gz?x=1", then "world.json.gz", then "world".
std::string feedNameFromPath(std::string const& path)
{
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (auto query = name.find('?'); query != std::string::npos)
        name.resize(query);
    // The order matters: ".gz" has to go first so that ".json" is at the end when its turn comes.
    // The size test keeps a name that consists of nothing but a suffix, so ".json" does not become
    // empty.
    for (auto const* suffix : { ".gz", ".json" }) {
        std::string_view s(suffix);
        if (name.size() > s.size() && name.ends_with(s))
            name.resize(name.size() - s.size());
    }
    return name;
}

// Builds one table row with rank, kind, id and headline. The kind comes from the object's dynamic
// type, and the first matching cast wins, so a class derived from another one in this chain has to
// be tested before its base.
std::string describe(HVQAsset const& asset)
{
    std::string kind = "asset";
    if (dynamic_cast<HVQArticle const*>(&asset))
        kind = "article";
    else if (dynamic_cast<HVQSlideshow const*>(&asset))
        kind = "slideshow";
    else if (dynamic_cast<HVQNewsVideo const*>(&asset))
        kind = "video";
    else if (dynamic_cast<HVQInteractive const*>(&asset))
        kind = "interactive";
    else if (dynamic_cast<HVQImage const*>(&asset))
        kind = "image";
    // The widths keep rows aligned, and an asset without an id shows "-" in that column. Longer
    // values are not cut; they push the rest of the row to the right.
    return fmt::format("{:>4}  {:<11} {:>10}  {}", asset.rank(), kind,
        asset.assetID() ? std::to_string(*asset.assetID()) : std::string("-"), asset.headline());
}

// Stands in readable words for whatever is absent: the media itself, its URL or its id. The id is
// dereferenced only after it has been tested.
std::string mediaName(std::shared_ptr<HVQMultimedia> const& media)
{
    if (!media)
        return "none";
    return fmt::format("{} ({})", media->url().empty() ? std::string("no URL") : media->url(),
        media->assetID() ? std::to_string(*media->assetID()) : std::string("no id"));
}

// Writes the section from the outside in: names, counts, front, groups, package, then the optional
// extras. The ranks flag chooses between a full list of assets and a one-line span.
void print(HVQSection const& section, bool ranks)
{
    fmt::print("section {} \"{}\"\n", section.uniqueFeedName(), section.title());
    if (!section.taxonomySectionName().empty() || !section.taxonomySubsectionName().empty())
        fmt::print("  taxonomy: {} / {}\n", section.taxonomySectionName(), section.taxonomySubsectionName());
    fmt::print("  articles {}, slideshows {}, videos {}, interactives {}, multimedia {}\n", section.articleSet().size(),
        section.slideshowSet().size(), section.videoSet().size(), section.interactiveSet().size(),
        section.multimediaSet().size());

    auto assets = section.articlesAndOtherAssets();
    if (ranks) {
        fmt::print("  front, by rank:\n");
        for (auto const& asset : assets)
            fmt::print("    {}\n", describe(*asset));
        for (auto const& media : section.multimedia())
            fmt::print("    {}\n", describe(*media));
    } else if (!assets.empty()) {
        // Shows the ranks of the first and last entries as the list stands, without searching for
        // the smallest and largest. The emptiness test above is what permits front and back.
        fmt::print("  ranks {} to {}\n", assets.front()->rank(), assets.back()->rank());
    }

    fmt::print("  front groups: {}\n", section.sectionGroups().size());
    for (auto const& group : section.sectionGroups()) {
        std::string ids;
        // An entry with a large image gets a star after its id, so " 101* 102" means that the
        // first of two entries has one. Entries without an id still appear, as "-", and the ids
        // therefore match the printed count.
        for (auto const& entry : group->assets())
            ids += fmt::format(" {}{}", entry->assetID() ? std::to_string(*entry->assetID()) : std::string("-"),
                entry->showLargeImage() ? "*" : "");
        fmt::print("    {} \"{}\" type {} ({}) status {} ({}): {} entries:{}\n", group->groupID(), group->title(),
            group->type(), group->groupType(), group->status(), group->groupStatus(), group->assets().size(), ids);
    }

    if (auto const package = section.package()) {
        static char const* const types[] = { "lede", "photo spot", "cover image" };
        // The type is used as an index into the names above, so it is checked against 0 to 2
        // first. Type 1 prints "photo spot", and 3 would print "unknown" instead of reading past
        // the array.
        int type = package->type();
        fmt::print("  package: {}{}, {} items, valid {}\n", type >= 0 && type <= 2 ? types[type] : "unknown",
            package->hasBannerHeadline() ? " with banner" : "", package->packageItems().size(), package->isValid());
        for (auto const& item : package->packageItems())
            fmt::print("    {}\n", describe(*item));
        // Each media slot is printed only when filled, so a missing line means that the package
        // has no media in that slot.
        if (package->spanMultimedia())
            fmt::print("    span media: {}\n", mediaName(package->spanMultimedia()));
        if (package->primaryMultimedia())
            fmt::print("    primary media: {}\n", mediaName(package->primaryMultimedia()));
        if (package->portraitCoverMultimedia())
            fmt::print("    portrait cover: {}\n", mediaName(package->portraitCoverMultimedia()));
        if (package->landscapeCoverMultimedia())
            fmt::print("    landscape cover: {}\n", mediaName(package->landscapeCoverMultimedia()));
    } else {
        fmt::print("  package: none\n");
    }

    if (auto const live = section.liveResultsInteractive())
        fmt::print("  live results: {} span {} heights {}/{} size {}x{}\n", live->url(), live->isSpanInteractive(),
            live->portraitHeight(), live->landscapeHeight(), live->size().width, live->size().height);
    if (auto const& carousel = section.carouselGroup())
        fmt::print("  carousel \"{}\" -> {}: {} stories (min {}, max {})\n", carousel->displayName(),
            carousel->sectionUniqueFeedName(), carousel->articles().size(), carousel->minimumArticles(),
            carousel->maximumArticles());
    if (auto const& missed = section.whatYouMissedGroup())
        fmt::print("  \"{}\": {} stories\n", missed->displayName(), missed->whatYouMissedArticles().size());
}

}

// Runs in one direction: read the arguments, obtain the bytes from one of three sources, inflate
// them if needed, parse the JSON, build the section and print it. Each step stops with a message
// and code 1 when it fails.
int main(int argc, char** argv)
{
    bool phone = false;
    // Matters just for the phone reading; the tablet configuration ignores it. A later "--tablet"
    // therefore overrides an earlier "--small-phone" completely.
    bool largerPhone = true;
    bool ranks = false;
    std::string name;
    std::string demoFeed;
    std::string source;
    demo::GeneratorOptions options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        // Hands out the next argument and advances i past it, or gives null at the end of the list
        // without moving.
        auto next = [&]() -> char const* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (argument == "--phone") {
            phone = true;
        } else if (argument == "--tablet") {
            phone = false;
        } else if (argument == "--small-phone") {
            phone = true;
            largerPhone = false;
        } else if (argument == "--ranks") {
            ranks = true;
        } else if (argument == "--name") {
            auto const* value = next();
            if (!value)
                return usage(argv[0]);
            name = value;
        } else if (argument == "--demo") {
            auto const* value = next();
            if (!value)
                return usage(argv[0]);
            demoFeed = value;
        } else if (argument == "--seed" || argument == "--edition") {
            auto const* value = next();
            if (!value)
                return usage(argv[0]);
            char* end = nullptr;
            auto number = std::strtoll(value, &end, 10);
            // Both tests are needed. For an empty value strtoll stops at once on the terminator,
            // so *end alone would let it through as 0; a value such as "12x" is caught by *end.
            if (!*value || *end)
                return usage(argv[0]);
            if (argument == "--seed")
                options.seed = static_cast<std::uint64_t>(number);
            else
                options.edition = static_cast<int>(number);
        } else if (argument.starts_with("--") || !source.empty()) {
            return usage(argv[0]);
        } else {
            source = argument;
        }
    }
    // The two sides are equal when both sources are missing or both are given, and either case is
    // refused. From here on exactly one of them is set.
    if (source.empty() == demoFeed.empty())
        return usage(argv[0]);

    std::optional<std::string> bytes;
    if (!demoFeed.empty()) {
        // Generates the complete content even though one feed is wanted. The name is looked up as
        // a plain feed first and then under "blogs/", so a plain feed wins if both exist.
        auto content = demo::ContentGenerator(options).generate();
        bytes = content.feed(demoFeed + ".json")
            ? std::optional(*content.feed(demoFeed + ".json"))
            : (content.feed("blogs/" + demoFeed + ".json") ? std::optional(*content.feed("blogs/" + demoFeed + ".json"))
                                                           : std::nullopt);
        if (!bytes) {
            std::fprintf(stderr, "no demo section \"%s\"\n", demoFeed.c_str());
            return 1;
        }
        if (name.empty())
            name = demoFeed;
    } else if (source.starts_with("http://") || source.starts_with("https://")) {
        std::string error;
        bytes = fetch(source, error);
        if (!bytes) {
            std::fprintf(stderr, "cannot fetch %s: %s\n", source.c_str(), error.c_str());
            return 1;
        }
    } else {
        bytes = readFile(source);
        if (!bytes) {
            std::fprintf(stderr, "cannot read %s\n", source.c_str());
            return 1;
        }
    }
    // A name from "--name" is kept, and the demo branch has already filled in its own. What
    // remains is a file or URL, so source is not empty here.
    if (name.empty())
        name = feedNameFromPath(source);

    // Feed files may arrive compressed.
    if (bytes->size() >= 2 && static_cast<unsigned char>((*bytes)[0]) == 0x1f
        && static_cast<unsigned char>((*bytes)[1]) == 0x8b) {
        auto inflated = core::gzip::inflateAuto(*bytes);
        if (!inflated) {
            std::fprintf(stderr, "cannot inflate the feed: %s\n", inflated.error().localizedDescription().c_str());
            return 1;
        }
        // Replaces the compressed bytes, so the byte count printed at the end is the inflated
        // size.
        bytes = std::move(inflated.value());
    }
    auto feed = core::Json::parse(*bytes);
    if (!feed) {
        std::fprintf(stderr, "not JSON: %s\n", feed.error().localizedDescription().c_str());
        return 1;
    }

    // Both answers come from the same flag, so exactly one of them is true. The inner lambdas copy
    // the flag and do not depend on main's local variable.
    HVQModelHooks::install([&](HVQModelHooks& model) {
        model.isPhoneUserInterface = [phone] { return phone; };
        model.isPadUserInterface = [phone] { return !phone; };
    });
    auto configuration = HVQParserConfiguration::vestralConfiguration(
        { .isiPadUserInterface = !phone, .isiPhone6OrAboveSize = !phone ? true : largerPhone });
    auto metadata = std::make_shared<HVQSectionMetadata>();
    // The feed name doubles as the title. It is set before parsing because the name helps to
    // choose the parsing rules, as the usage text says.
    metadata->setUniqueFeedName(name);
    metadata->setTitle(name);

    HVQSectionParser parser;
    auto section = parser.sectionWithDictionary(feed.value(), metadata, configuration.get());
    // Valid JSON can still give no section. Checking here keeps the dereference in the print call
    // below valid.
    if (!section) {
        std::fprintf(stderr, "the feed is not a section feed (no JSON object)\n");
        return 1;
    }
    fmt::print("{} reading of {} bytes\n", phone ? "phone" : "tablet", bytes->size());
    print(*section, ranks);
    return 0;
}
