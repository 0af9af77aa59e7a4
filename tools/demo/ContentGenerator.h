#pragma once

#include "demo/Images.h"

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// Paths the content service answers, as the app builds them.
inline constexpr std::string_view dataFeedPath = "/cms/mobile/v5/json";
inline constexpr std::string_view articleAPIServicePath = "/services/asset/v1";
inline constexpr std::string_view sectionListFileName = "latestfeed.json";

struct GeneratorOptions {
    std::uint64_t seed = 1;
    // The content edition: each one adds three new stories at the top of
    // every section, so hashes change and updates can be seen.
    int edition = 1;
    // Scheme, host and port that absolute URLs in the documents start with.
    std::string baseURL = "http://127.0.0.1";
};

struct Page {
    std::string body;
    std::string contentType;
};

// Everything one edition serves. Feed files are keyed by their name under
// the device folder: "latestfeed.json", "world.json", "blogs/fieldnotes.json".
struct ContentSet {
    std::string baseURL;
    std::map<std::string, std::string> feeds;
    // Feeds in the older content system's format (see OlderFeeds.h), kept
    // apart from the content service's; the server answers both alike.
    std::map<std::string, std::string> olderFeeds;
    // The asset documents the article API returns, by asset id, and the
    // request strings (article URL, story name) that name them.
    std::map<std::int64_t, core::Value> assets;
    std::map<std::string, std::int64_t> assetKeys;
    // Image renditions and other files, by URL path.
    std::map<std::string, ImageSpec> images;
    std::map<std::string, Page> pages;

    std::string const* feed(std::string_view name) const;
    // Records an asset document, the media inside it and the keys that name it.
    void addAsset(core::Value const& asset);
    std::optional<std::int64_t> assetIdForRequestString(std::string_view) const;

    // A content set from a folder: "latestfeed.json" and the feed files at
    // its top ("blogs/" for blogs), any other file served at its relative
    // path. The text "{{baseURL}}" in a JSON file stands for the server's
    // base URL.
    static core::Result<ContentSet> loadFolder(std::string const& folder, std::string const& baseURL);
    // Writes the feeds and pages of this set into a folder in that layout,
    // with the base URL written as "{{baseURL}}"; the pictures too when asked
    // (every rendition is drawn, which takes a while).
    core::Result<void> writeFolder(std::string const& folder, bool withImages = false) const;
};

// Section-list facts of one generated section, for tests and the server.
struct SectionInfo {
    std::string name;
    std::string title;
    bool blog = false;
};

// A generated newspaper, deterministic for its seed, edition and base URL.
class ContentGenerator {
public:
    explicit ContentGenerator(GeneratorOptions);

    GeneratorOptions const& options() const { return m_options; }
    ContentSet generate() const;

    static std::vector<SectionInfo> sections();

    // The crop names every promotional image is offered in, with their
    // sizes for a landscape original.
    struct Crop {
        std::string_view name;
        int width;
        int height;
    };
    static std::vector<Crop> const& crops();

private:
    GeneratorOptions m_options;
};

// MD5 of the bytes, lower-case hex: the section hash of a feed.
std::string md5Hex(std::string_view bytes);

}
