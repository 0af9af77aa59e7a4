/*
 * Turns the video service's JSON into a playlist and gives the height of an ad row. Parsing is
 * lenient: a text field that is missing or not a string becomes empty, and only a top level that
 * is not a dictionary yields null.
 */
#include "video/HVQPlaylist.h"

#include "ads/HVQAdView.h"

#include "platform/ui/View.h"

#include <fmt/format.h>

namespace {

std::string string(core::Value const& value)
{
    return value.isString() ? std::string(value.stringView()) : std::string();
}

}

std::shared_ptr<HVQPlaylist> HVQTamselPlaylistParser::playlistFromJSONDictionary(core::Value const& json)
{
    if (!json.isDictionary())
        return nullptr;
    auto playlist = std::make_shared<HVQPlaylist>();
    // Whole numbers are printed as integers and others as fmt writes a double, so 12 gives "12"
    // and 1.5 gives "1.5". An id that is not a number leaves playlistID empty.
    if (json["id"].isNumber())
        playlist->playlistID = json["id"].isInteger() ? std::to_string(json["id"].integerValue())
                                                      : fmt::format("{}", json["id"].doubleValue());
    playlist->displayName = string(json["display_name"]);
    playlist->headline = string(json["headline"]);
    auto const& images = json["headerImage"];
    for (std::size_t i = 0; i < images.size() && images.isArray(); ++i) {
        // The first "slide" entry with string content wins; without one headerImageUrl stays
        // unset.
        if (images[i]["type"].isString() && images[i]["type"].stringView() == "slide"
            && images[i]["content"].isString()) {
            playlist->headerImageUrl = std::string(images[i]["content"].stringView());
            break;
        }
    }
    playlist->playlistDescription = string(json["description"]);
    playlist->publishUrl = string(json["publish_url"]);
    for (std::size_t i = 0; json["keywords"].isArray() && i < json["keywords"].size(); ++i) {
        if (json["keywords"][i].isString())
            playlist->keywords.emplace_back(json["keywords"][i].stringView());
    }
    playlist->headerTitle = string(json["headerTitle"]);
    playlist->headerKicker = string(json["headerKicker"]);
    auto const& videos = json["videos"];
    for (std::size_t i = 0; videos.isArray() && i < videos.size(); ++i) {
        if (!videos[i].isDictionary())
            continue;
        // A video the parser rejects is dropped, so the list holds no null pointers and its users
        // may dereference the entries.
        if (auto video = HVQTamselVideoParser::videoFromJSONDictionary(videos[i]))
            playlist->videos.push_back(std::move(video));
    }
    return playlist;
}

double HVQPlaylistAdItem::cellHeightForAdItem(HVQPlaylistAdItem const& item)
{
    // Height 0 keeps the row closed until its ad arrives.
    return item.adView ? item.adView->view().frame().size.height : 0;
}
