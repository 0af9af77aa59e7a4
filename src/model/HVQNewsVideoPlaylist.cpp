/*
 * Builds a playlist record from its three values or from an archive, and writes it back under the
 * same keys, so the decoding constructor and encodeWithCoder must change together.
 */
#include "model/HVQNewsVideoPlaylist.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

// These strings are stored in archives, so renaming one makes the value in existing archives
// unreadable under the new key.
inline constexpr std::string_view playlistIDKey = "playlistID";
inline constexpr std::string_view headlineKey = "headline";
inline constexpr std::string_view geometryKey = "geometry";

}

HVQNewsVideoPlaylist::HVQNewsVideoPlaylist(std::string playlistID, std::string headline, int geometry)
    : m_playlistID(std::move(playlistID))
    , m_headline(std::move(headline))
    , m_geometry(geometry)
{
}

HVQNewsVideoPlaylist::HVQNewsVideoPlaylist(core::KeyedUnarchiver& coder)
    : m_playlistID(model_coding::decodeString(coder, playlistIDKey))
    , m_headline(model_coding::decodeString(coder, headlineKey))
    , m_geometry(coder.decodeInt32(geometryKey))
{
}

void HVQNewsVideoPlaylist::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(playlistIDKey, m_playlistID);
    coder.encodeString(headlineKey, m_headline);
    // Written as a 32-bit integer to match the decodeInt32 in the decoding constructor.
    coder.encodeInt32(geometryKey, m_geometry);
}
