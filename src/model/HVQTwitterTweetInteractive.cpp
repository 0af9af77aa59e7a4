/*
 * Builds a tweet from given values or from an archive, extending the embedded post with a screen
 * name, a text and a media flag. Construction and decoding run from base to derived, and encoding
 * follows the same order.
 */
#include "model/HVQTwitterTweetInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view screenNameKey = "screenName";
inline constexpr std::string_view textKey = "text";
inline constexpr std::string_view shouldShowMediaKey = "shouldShowMedia";

}

HVQTwitterTweetInteractive::HVQTwitterTweetInteractive(
    std::string postingID, std::string screenName, std::string name, std::string text, bool shouldShowMedia)
    : HVQSocialMediaEmbeddedInteractive(std::move(postingID))
    , m_screenName(std::move(screenName))
    , m_text(std::move(text))
    , m_shouldShowMedia(shouldShowMedia)
{
    // The name belongs to a base class, so it cannot be set in the initializer list and goes
    // through the setter once the bases exist.
    setName(std::move(name));
}

// The base constructor reads its fields from the coder before the three members here are decoded
// by key.
HVQTwitterTweetInteractive::HVQTwitterTweetInteractive(core::KeyedUnarchiver& coder)
    : HVQSocialMediaEmbeddedInteractive(coder)
    , m_screenName(model_coding::decodeString(coder, screenNameKey))
    , m_text(model_coding::decodeString(coder, textKey))
    , m_shouldShowMedia(coder.decodeBool(shouldShowMediaKey))
{
}

std::vector<std::string> HVQTwitterTweetInteractive::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQSocialMediaEmbeddedInteractive::archiveName),
        std::string(HVQInteractive::archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQTwitterTweetInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // Needed to write the posting id and the interactive's fields; the lines below add just the
    // tweet's own.
    HVQSocialMediaEmbeddedInteractive::encodeWithCoder(coder);
    coder.encodeString(screenNameKey, m_screenName);
    coder.encodeString(textKey, m_text);
    coder.encodeBool(shouldShowMediaKey, m_shouldShowMedia);
}
