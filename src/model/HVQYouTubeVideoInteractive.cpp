/*
 * Creates a video post whose caption and credit live in the inherited media fields, so decoding
 * needs nothing beyond the base constructor.
 */
#include "model/HVQYouTubeVideoInteractive.h"

HVQYouTubeVideoInteractive::HVQYouTubeVideoInteractive(std::string postingID, std::string caption, std::string credit)
    : HVQSocialMediaEmbeddedInteractive(std::move(postingID))
{
    // These are base-class fields, reached through setters after the base has been constructed.
    setCaption(std::move(caption));
    setCredit(std::move(credit));
}

// Caption and credit are the media item's own keys.
HVQYouTubeVideoInteractive::HVQYouTubeVideoInteractive(core::KeyedUnarchiver& coder)
    : HVQSocialMediaEmbeddedInteractive(coder)
{
}

std::vector<std::string> HVQYouTubeVideoInteractive::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQSocialMediaEmbeddedInteractive::archiveName),
        std::string(HVQInteractive::archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}
