/*
 * Marks an embedded post as a video, with its own archive name and analytics label but no new
 * members.
 */
#pragma once

#include "model/HVQSocialMediaEmbeddedInteractive.h"

class HVQYouTubeVideoInteractive : public HVQSocialMediaEmbeddedInteractive {
public:
    static constexpr std::string_view archiveName = "HVQYouTubeVideoInteractive";

    HVQYouTubeVideoInteractive(std::string postingID, std::string caption, std::string credit);
    explicit HVQYouTubeVideoInteractive(core::KeyedUnarchiver&);
    std::string_view archiveClassName() const override { return archiveName; }
    /* encodeWithCoder() is inherited unchanged, so this list and the archive name carry the type's
       identity. */
    std::vector<std::string> archiveClassHierarchy() const override;

    std::string_view analyticsType() const override { return "Video Post"; }
};
