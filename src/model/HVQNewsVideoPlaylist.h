/*
 * Describes a playlist by id, headline and geometry. The values are set by one of the two
 * constructors and have no setters, so one instance can be shared between videos through a shared
 * pointer without one changing it for another.
 */
#pragma once

#include "model/HVQModelObject.h"

// The playlist a video belongs to.
class HVQNewsVideoPlaylist : public HVQModelObject {
public:
    static constexpr std::string_view archiveName = "HVQNewsVideoPlaylist";

    HVQNewsVideoPlaylist(std::string playlistID, std::string headline, int geometry);
    explicit HVQNewsVideoPlaylist(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    void encodeWithCoder(core::KeyedArchiver&) const override;

    std::string const& playlistID() const { return m_playlistID; }
    std::string const& headline() const { return m_headline; }
    int geometry() const { return m_geometry; }

private:
    std::string m_playlistID;
    std::string m_headline;
    int m_geometry = 0;
};
