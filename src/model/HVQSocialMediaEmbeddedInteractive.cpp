/*
 * Adds a posting id to the archived form of an interactive, handling the inherited fields first in
 * both directions.
 */
#include "model/HVQSocialMediaEmbeddedInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view postingIDKey = "postingID";

}

HVQSocialMediaEmbeddedInteractive::HVQSocialMediaEmbeddedInteractive(std::string postingID)
    : m_postingID(std::move(postingID))
{
}

// Lets derived classes decode in their initializer lists: this part is complete before their own
// members are read.
HVQSocialMediaEmbeddedInteractive::HVQSocialMediaEmbeddedInteractive(core::KeyedUnarchiver& coder)
{
    HVQInteractive::initWithCoder(coder);
    m_postingID = model_coding::decodeString(coder, postingIDKey);
}

std::vector<std::string> HVQSocialMediaEmbeddedInteractive::archiveClassHierarchy() const
{
    // Skipping a level here would make the list disagree with the class's real ancestry.
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQSocialMediaEmbeddedInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
    coder.encodeString(postingIDKey, m_postingID);
}
