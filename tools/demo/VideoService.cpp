/*
 * Answers the video service's requests from a path and the content set. videoServiceAnswer picks
 * the branch: paths under the files prefix go to clipFile, and those under the service prefix
 * become JSON documents for one video or a playlist. A playlist is built from the same video
 * documents, and the rendition URLs in a document lead back to clipFile. Content videos all share
 * one set of encoded clips, while a few special ids stand for cases such as damaged, live or
 * spherical video. The only state used is that shared clip set, encoded on first need.
 */
#include "demo/VideoService.h"

#include "demo/JsonText.h"
#include "demo/VideoClips.h"

#include "platform/core/Json.h"
#include "platform/core/Value.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <mutex>

namespace demo {

namespace {

    using core::Value;

    // substr shortens the count to what s has, so a text shorter than the prefix simply compares
    // unequal.
    bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

    VideoServiceAnswer notFound(std::string const& path, std::string message)
    {
        return { 404,
            toJSON(Value::dictionary({ { "type", 404 }, { "message", std::move(message) }, { "path", path } })),
            "application/json", {} };
    }

    // The video asset of the content set with this id, else null.
    Value const* videoAsset(ContentSet const& set, std::string_view id)
    {
        // The whole id has to be a number: "12a" stops before the end, an empty id parses nothing
        // and one too large for 64 bits sets ec, and all three give null.
        std::int64_t number = 0;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), number);
        if (ec != std::errc() || end != id.data() + id.size())
            return nullptr;
        auto it = set.assets.find(number);
        // An asset of another type counts as absent. The returned pointer leads into the set and
        // lasts only as long as its entry there.
        if (it == set.assets.end() || it->second["data_type"].stringView() != "video")
            return nullptr;
        return &it->second;
    }

    // The special ids are accepted even though the content set need not hold an asset for them.
    bool knownID(ContentSet const& set, std::string_view id)
    {
        return id == damagedVideoID || id == videoWithoutRenditionsID || id == liveVideoID || id == sphericalVideoID
            || videoAsset(set, id);
    }

    Value rendition(std::string const& url, int width, int height, std::string_view mime, std::string_view type)
    {
        return Value::dictionary({ { "url", url }, { "width", width }, { "height", height },
            { "mimetype", std::string(mime) }, { "video_codec", "H264" }, { "type", std::string(type) } });
    }

    VideoServiceAnswer videoDocument(ContentSet const& set, std::string const& path, std::string const& id)
    {
        Value const* asset = videoAsset(set, id);
        // Past this check a null asset means one of the special ids, so everything below that
        // reads the asset needs a fallback.
        if (!asset && !knownID(set, id))
            return notFound(path, "no such video");
        // The prefix of every rendition URL. clipFile takes such a path apart again at the first
        // slash after the id, so the file names used here must match the ones it knows.
        std::string files = fmt::format("{}{}{}", set.baseURL, videoFilesPath, id);
        core::Array renditions;
        if (id == liveVideoID) {
            renditions.push_back(rendition(
                files + "/hls/live.m3u8", clip::lowWidth, clip::lowHeight, "application/vnd.apple.mpegurl", "hls"));
        } else if (id == sphericalVideoID) {
            renditions.push_back(
                rendition(files + "/sphere.mp4", clip::sphereWidth, clip::sphereHeight, "video/mp4", "video_360p_mp4"));
        } else if (id != videoWithoutRenditionsID) {
            // Low and high are the two MP4 files, followed by the HLS list that offers both sizes.
            renditions.push_back(
                rendition(files + "/low.mp4", clip::lowWidth, clip::lowHeight, "video/mp4", "video_240p_mp4"));
            renditions.push_back(
                rendition(files + "/high.mp4", clip::highWidth, clip::highHeight, "video/mp4", "video_360p_mp4"));
            renditions.push_back(rendition(
                files + "/hls/master.m3u8", clip::highWidth, clip::highHeight, "application/vnd.apple.mpegurl", "hls"));
        }
        core::Array images;
        if (asset) {
            if (auto const* crops = (*asset)["promotional_media"]["image"]["image_crops"].asDictionary()) {
                for (auto const& [name, crop] : *crops) {
                    // A copy, because the base is cut off below while the content set stays const.
                    std::string url(crop["url"].stringView());
                    // Paths on the image host.
                    if (startsWith(url, set.baseURL))
                        url = url.substr(set.baseURL.size() + 1);
                    images.push_back(Value::dictionary({ { "type", std::string(name) }, { "url", url },
                        { "width", crop["width"].integerValue() }, { "height", crop["height"].integerValue() } }));
                }
            }
        }
        // The fallback serves only ids without an asset; an asset's own field is used as it
        // stands.
        auto text = [&](char const* key, std::string fallback) {
            return asset ? std::string((*asset)[key].stringView()) : fallback;
        };
        // Duration is in milliseconds: 4 seconds give 4000 for every video, since they share the
        // same clips, and the live one says 0. Without an asset, only the spherical id has a title
        // of its own; the other special ids share one.
        Value document = Value::dictionary({
            { "id", id },
            { "display_name", text("headline", id == sphericalVideoID ? "All around" : "A damaged clip") },
            { "headline", text("headline", id == sphericalVideoID ? "All around" : "A damaged clip") },
            { "summary", text("summary", "") },
            { "byline", text("byline", "") },
            { "section",
                Value::dictionary({ { "display_name",
                    asset ? std::string((*asset)["section"]["display_name"].stringView()) : "" } }) },
            { "keywords", Value::array({ Value("video") }) },
            { "duration", id == liveVideoID ? std::int64_t(0) : std::int64_t(clip::seconds * 1000) },
            { "live", id == liveVideoID },
            { "publish_url", text("url", "") },
            { "is_360", asset ? (*asset)["video"]["is_360"].boolValue() : id == sphericalVideoID },
            { "images", Value(std::move(images)) },
            { "renditions", Value(std::move(renditions)) },
        });
        return { 200, toJSON(document), "application/json; charset=utf-8", {} };
    }

    // Playlist <n> holds n videos: the content's videos in id order, round
    // again when there are fewer.
    VideoServiceAnswer playlistDocument(ContentSet const& set, std::string const& path, std::string const& id)
    {
        int count = 0;
        auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), count);
        // The id is the count itself, from 1 to 50: "3" asks for three videos, while "0", "51",
        // "3x" and a number too large for int get a 404.
        if (ec != std::errc() || end != id.data() + id.size() || count < 1 || count > 50)
            return notFound(path, "no such playlist");
        std::vector<std::string> ids;
        for (auto const& [number, asset] : set.assets) {
            // Kept as text because videoDocument takes an id as it stands in a path.
            if (asset["data_type"].stringView() == "video")
                ids.push_back(std::to_string(number));
        }
        // Has to come before the loop and the header: the remainder by ids.size() would divide by
        // zero and ids.front() needs an element.
        if (ids.empty())
            return notFound(path, "no videos");
        core::Array videos;
        for (int i = 0; i < count; ++i) {
            // The remainder starts over at the end of the list: 3 videos and a count of 5 give the
            // entries 0, 1, 2, 0, 1.
            auto answer = videoDocument(set, path, ids[std::size_t(i) % ids.size()]);
            // videoDocument returns JSON text, so it is parsed back to nest as an object; put in
            // directly it would appear as one quoted string.
            auto document = core::Json::parse(answer.body);
            if (document)
                videos.push_back(document.value().detached());
        }
        // The header image: the first video's square picture, a path on the image host.
        core::Array header;
        if (auto const* first = videoAsset(set, ids.front())) {
            std::string url((*first)["promotional_media"]["image"]["image_crops"]["square320"]["url"].stringView());
            // A picture outside the base URL is left out, and headerImage is then an empty array.
            if (startsWith(url, set.baseURL))
                header.push_back(
                    Value::dictionary({ { "type", "slide" }, { "content", url.substr(set.baseURL.size() + 1) } }));
        }
        Value playlist = Value::dictionary({
            { "id", std::int64_t(count) },
            { "headerImage", Value(std::move(header)) },
            { "display_name", fmt::format("{} videos to watch", count) },
            { "headline", "Watch" },
            { "description", "The day's stories in pictures that move." },
            { "publish_url", fmt::format("/video/playlist-{}", count) },
            { "keywords", Value::array({ Value("video") }) },
            { "videos", Value(std::move(videos)) },
        });
        return { 200, toJSON(playlist), "application/json; charset=utf-8", {} };
    }

    std::string_view contentTypeOf(std::string_view file)
    {
        if (file.ends_with(".mp4"))
            return "video/mp4";
        if (file.ends_with(".m3u8"))
            return "application/vnd.apple.mpegurl";
        // Whatever is left counts as a transport stream segment. Callers ask only about the live
        // list or a name already found in the clip set.
        return "video/mp2t";
    }

    // The low rendition as a live stream: no end, segments from its folder.
    std::string livePlaylist(std::string const& vod)
    {
        std::string out;
        std::size_t at = 0;
        while (at < vod.size()) {
            auto end = vod.find('\n', at);
            std::string line = vod.substr(at, end == std::string::npos ? std::string::npos : end - at);
            // A last line without a line break ends the loop here, and it still gets one in the
            // output.
            at = end == std::string::npos ? vod.size() : end + 1;
            // Without the end tag a player treats the list as still growing and keeps loading it
            // again. The playlist type goes too, as it could declare the list finished or only
            // appended to.
            if (line.rfind("#EXT-X-ENDLIST", 0) == 0 || line.rfind("#EXT-X-PLAYLIST-TYPE", 0) == 0)
                continue;
            // Lines not starting with "#" name segments relative to the list. This list is served
            // from "hls/" while the segments lie in "hls/low/", so "seg0.ts" becomes
            // "low/seg0.ts". Tags and blank lines pass unchanged.
            out += (!line.empty() && line[0] != '#' ? "low/" : "") + line + "\n";
        }
        return out;
    }

    // Bytes of the middle third overwritten: headers read, decoding fails.
    std::string damaged(std::string bytes)
    {
        // In 300 bytes this overwrites 100 to 199. The length stays the same, so sizes and offsets
        // stored in the untouched parts still fit, and the pattern depends only on the position,
        // so each request gets the same bytes.
        for (std::size_t i = bytes.size() / 3; i < 2 * bytes.size() / 3; ++i)
            bytes[i] = char(0x5a ^ (i & 0xff));
        return bytes;
    }

    VideoServiceAnswer clipFile(ContentSet const& set, std::string const& path, std::string_view rest)
    {
        // The first slash ends the id and later ones belong to the file: "12/hls/low/index.m3u8"
        // splits into "12" and "hls/low/index.m3u8".
        auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return notFound(path, "no such clip");
        std::string id(rest.substr(0, slash));
        std::string file(rest.substr(slash + 1));
        // The id without renditions is a known video but has no files, so it gets a 404 here
        // although its document exists.
        if (!knownID(set, id) || id == videoWithoutRenditionsID)
            return notFound(path, "no such clip");
        // The first request waits here for the encoding. The check covers the spherical id too: if
        // the common set failed, that clip is answered with 500 as well.
        auto clips = sharedVideoClips();
        if (!clips)
            return { 500, "{\"type\":500,\"message\":\"the clips could not be encoded\"}", "application/json", {} };
        if (id == sphericalVideoID) {
            auto sphere = sharedSphericalClip();
            // The spherical id has this one file and none of the common set.
            if (file != "sphere.mp4")
                return notFound(path, "no such clip file");
            if (!sphere)
                return { 500, "{\"type\":500,\"message\":\"the clip could not be encoded\"}", "application/json", {} };
            return { 200, *sphere, "video/mp4", { { "Accept-Ranges", "bytes" } } };
        }
        // Not a file of the set: it is made from the low rendition's list on each request. The
        // segments it names are then fetched through the lookup below.
        if (file == "hls/live.m3u8")
            return { 200, livePlaylist(clips->files.at("hls/low/index.m3u8")), std::string(contentTypeOf(file)), {} };
        // The name is only compared with the map's keys, and no file on disk is opened for it.
        auto it = clips->files.find(file);
        if (it == clips->files.end())
            return notFound(path, "no such clip file");
        // The damaged video's playlists stay intact, so a player gets as far as the media before
        // it fails. The bytes are copied because the set is shared by all requests and must not
        // change.
        std::string bytes = id == damagedVideoID && !file.ends_with(".m3u8") ? damaged(it->second) : it->second;

        // Accept-Ranges tells the client it may ask for parts of the file; the body set here is
        // the whole file.
        VideoServiceAnswer answer { 200, {}, std::string(contentTypeOf(file)), { { "Accept-Ranges", "bytes" } } };
        answer.body = std::move(bytes);
        return answer;
    }

}

// No value means the path lies outside both prefixes, so another handler may take it. Under the
// prefixes an unknown name is answered with a 404 instead.
std::optional<VideoServiceAnswer> videoServiceAnswer(ContentSet const& set, std::string const& path)
{
    if (startsWith(path, videoFilesPath))
        return clipFile(set, path, std::string_view(path).substr(videoFilesPath.size()));
    if (!startsWith(path, videoServicePath))
        return std::nullopt;
    std::string_view rest = std::string_view(path).substr(videoServicePath.size());
    // "video/" has 6 characters, so the size check sends a path without an id to the 404 at the
    // end. For "video/12" the id is "12".
    if (startsWith(rest, "video/") && rest.size() > 6)
        return videoDocument(set, path, std::string(rest.substr(6)));
    // The same with the 9 characters of "playlist/": "playlist/5" passes on "5".
    if (startsWith(rest, "playlist/") && rest.size() > 9)
        return playlistDocument(set, path, std::string(rest.substr(9)));
    return notFound(path, "no such document");
}

}
