/*
 * Turns the inner video dictionary into an HVQKAPINewsVideo and, through a translator, into an
 * HVQNewsVideo. Parsing builds a new object on each call and leaves the parser unchanged. The
 * translator is the one piece of state, created on first use unless one was set before. Input that
 * is not a dictionary gives a null HVQKAPINewsVideo, while missing keys still give an object.
 */
#include "parsing/HVQNewsVideoParser.h"

#include "config/HVQFeatureFlagManager.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQNewsVideo.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"

inline constexpr std::string_view lowBitrateType = "video_l_3g_mob";
inline constexpr std::string_view highBitrateType = "video_xl_bb_mm";

std::shared_ptr<HVQKAPINewsVideo> HVQNewsVideoParser::KAPINewsVideoWithDictionary(core::Value const& inner) const
{
    if (!inner.isDictionary())
        return nullptr;
    auto video = std::make_shared<HVQKAPINewsVideo>();
    // Geometry has to be set before the playlist step, which hands video->geometry() to the
    // playlist.
    video->setGeometry(asset_values::numberIsTrue(numberForKey(inner, "is_360")) ? 1 : 0);
    if (auto const* channel = dictionaryForKey(inner, "channel"))
        video->setChannel(asset_values::string(*channel, "display_name"));
    if (auto const* show = dictionaryForKey(inner, "show"))
        video->setShow(asset_values::string(*show, "display_name"));

    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagVideoPlaylistPromo)) {
        auto const* playlists = arrayForKey(inner, "playlists");
        // Just the first playlist counts: if it is not a dictionary, later ones are not tried.
        if (playlists && !playlists->empty() && playlists->front().isDictionary()) {
            auto const& first = playlists->front();
            auto const* id = numberForKey(first, "id");
            video->setPlaylist(
                std::make_shared<HVQNewsVideoPlaylist>(id ? asset_values::decimalString(*id) : std::string(),
                    asset_values::string(first, "headline"), video->geometry()));
        }
    }

    std::string low;
    std::string high;
    if (auto const* files = arrayForKey(inner, "video_files")) {
        // Until both URLs are filled, a later file of the same type replaces the earlier one, even
        // with an empty string when it has no URL.
        for (auto const& file : *files) {
            auto const* type = stringForKey(file, "type");
            auto const* url = stringForKey(file, "url");
            if (type && *type == lowBitrateType)
                low = url ? std::string(*url) : std::string();
            else if (type && *type == highBitrateType)
                high = url ? std::string(*url) : std::string();
            if (!low.empty() && !high.empty())
                break;
        }
    }
    // Each rendition stands in for the other. With only a high URL, low takes it here; with only a
    // low one, high takes it below; with neither, both stay empty.
    if (low.empty())
        low = high;
    if (high.empty())
        high = low;
    video->setLowBitrateURLString(std::move(low));
    video->setHighBitrateURLString(std::move(high));
    return video;
}

std::shared_ptr<HVQNewsVideo> HVQNewsVideoParser::newsVideoWithDictionary(core::Value const& inner)
{
    // The temporary shared pointer lives until the call returns, so the raw pointer is valid only
    // during translation.
    return multimediaTranslator()->translateNewsVideo(KAPINewsVideoWithDictionary(inner).get());
}

std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQNewsVideoParser::multimediaTranslator()
{
    // Setting a null translator therefore just makes the next call create a new one.
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
