/*
 * Loads a ContentSet from a directory tree and writes one back out. JSON on disk holds a
 * placeholder where the server's address belongs, so one folder can be served under different
 * addresses: loadFolder puts the address in and writeFolder takes it out again. The relative path
 * decides whether a loaded file becomes a feed or a page, and the assets of each feed that parses
 * go into the set's index on the way. An unreadable file ends the load with an Error, while a
 * failed write leaves the files written before it in place.
 */
#include "demo/ContentGenerator.h"

#include "platform/core/FileManager.h"
#include "platform/core/Json.h"

#include <fmt/format.h>

#include <filesystem>
#include <memory>

namespace demo {

namespace fs = std::filesystem;

namespace {

    constexpr std::string_view placeholder = "{{baseURL}}";
    constexpr std::string_view errorDomain = "demo.ContentFolder";

    std::string replaceAll(std::string text, std::string_view from, std::string_view to)
    {
        // An empty search string matches at every position, so the loop below would never end. A
        // set whose baseURL is empty brings writeFolder here with one.
        if (from.empty())
            return text;
        size_t pos = 0;
        while ((pos = text.find(from, pos)) != std::string::npos) {
            text.replace(pos, from.size(), to);
            // Continuing behind the inserted text keeps a replacement that contains the search
            // string from being replaced again.
            pos += to.size();
        }
        return text;
    }

    std::string contentTypeFor(std::string const& path)
    {
        std::string ext = fs::path(path).extension().string();
        if (ext == ".json")
            return "application/json";
        if (ext == ".jpg" || ext == ".jpeg")
            return "image/jpeg";
        if (ext == ".png")
            return "image/png";
        if (ext == ".gif")
            return "image/gif";
        if (ext == ".html" || ext == ".htm")
            return "text/html; charset=utf-8";
        if (ext == ".txt")
            return "text/plain; charset=utf-8";
        return "application/octet-stream";
    }

    core::Result<void> writeAtomically(fs::path const& path, std::string_view bytes)
    {
        std::error_code ec;
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            return core::Error(
                std::string(errorDomain), 2, fmt::format("{}: {}", path.parent_path().string(), ec.message()));
        return core::writeFileAtomically(path.string(), bytes);
    }

}

core::Result<ContentSet> ContentSet::loadFolder(std::string const& folder, std::string const& baseURL)
{
    std::error_code ec;
    if (!fs::is_regular_file(fs::path(folder) / sectionListFileName, ec))
        return core::Error(std::string(errorDomain), 1, fmt::format("{} has no {}", folder, sectionListFileName));
    ContentSet set;
    set.baseURL = baseURL;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
    if (ec)
        return core::Error(std::string(errorDomain), 1, fmt::format("{}: {}", folder, ec.message()));
    for (; it != end; it.increment(ec)) {
        if (ec)
            return core::Error(std::string(errorDomain), 1, fmt::format("{}: {}", folder, ec.message()));
        if (!it->is_regular_file(ec))
            continue;
        std::string relative = fs::relative(it->path(), folder, ec).generic_string();
        // A path with ".tmp-" anywhere in it, directory names included, is left out of the set.
        if (ec || relative.empty() || relative.find(".tmp-") != std::string::npos)
            continue;
        auto bytes = core::readFile(it->path().string());
        if (!bytes)
            return core::Error(std::string(errorDomain), 1, fmt::format("{} could not be read", it->path().string()),
                {}, std::make_shared<core::Error const>(bytes.error()));
        std::string body = std::move(bytes.value());
        bool json = relative.ends_with(".json");
        if (json)
            body = replaceAll(std::move(body), placeholder, baseURL);
        // Feeds are the JSON files at the top level and those directly in blogs/; 6 is the length
        // of that prefix. So blogs/a.json is a feed, while blogs/a/b.json and other/a.json are
        // pages.
        bool feed = json
            && (relative.find('/') == std::string::npos
                || (relative.starts_with("blogs/") && relative.find('/', 6) == std::string::npos));
        if (feed) {
            // A feed that is not JSON is served as it is: a content set may
            // carry damaged feeds on purpose.
            if (auto parsed = core::Json::parse(body)) {
                if (auto const* assets = parsed.value()["assets"].asArray()) {
                    for (auto const& asset : *assets)
                        set.addAsset(asset);
                }
            }
            set.feeds[relative] = std::move(body);
        } else {
            // Pages are keyed like request paths, with a leading slash, which writeFolder strips
            // again with substr(1).
            set.pages["/" + relative] = Page { std::move(body), contentTypeFor(relative) };
        }
    }
    return set;
}

core::Result<void> ContentSet::writeFolder(std::string const& folder, bool withImages) const
{
    fs::path root(folder);
    for (auto const* list : { &feeds, &olderFeeds }) {
        for (auto const& [name, body] : *list) {
            if (auto r = writeAtomically(root / name, replaceAll(body, baseURL, placeholder)); !r)
                return r;
        }
    }
    for (auto const& [path, page] : pages) {
        std::string body = path.ends_with(".json") ? replaceAll(page.body, baseURL, placeholder) : page.body;
        if (auto r = writeAtomically(root / path.substr(1), body); !r)
            return r;
    }
    if (withImages) {
        for (auto const& [path, picture] : images) {
            // A set holds pictures as specifications, drawn at this point. Loaded back they are
            // ordinary pages with an image content type, since loadFolder fills no images.
            std::string bytes = renderImage(picture);
            if (bytes.empty())
                return core::Error(std::string(errorDomain), 3, fmt::format("{} could not be drawn", path));
            if (auto r = writeAtomically(root / path.substr(1), bytes); !r)
                return r;
        }
    }
    return {};
}

}
