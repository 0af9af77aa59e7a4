/*
 * Saves and restores an embedded interactive through a keyed archive, adding an address and two
 * widths to what the base class stores.
 */
#include "model/HVQArticleEmbeddedInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

// Encoding and decoding share these keys, so renaming one leaves the value in existing archives
// unread.
inline constexpr std::string_view embeddedURLKey = "embeddedURL";
inline constexpr std::string_view maximumWidthKey = "maximumWidth";
inline constexpr std::string_view minimumWidthKey = "minimumWidth";

}

std::vector<std::string> HVQArticleEmbeddedInteractive::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQArticleInteractive::archiveName),
        std::string(HVQInteractive::archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQArticleEmbeddedInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // The base part goes into the same coder, so the keys above must differ from those used up the
    // chain, such as "multimediaLabelText".
    HVQArticleInteractive::encodeWithCoder(coder);
    coder.encodeString(embeddedURLKey, m_embeddedURL);
    coder.encodeDouble(maximumWidthKey, m_maximumWidth);
    coder.encodeDouble(minimumWidthKey, m_minimumWidth);
}

void HVQArticleEmbeddedInteractive::initWithCoder(core::KeyedUnarchiver& coder)
{
    HVQArticleInteractive::initWithCoder(coder);
    m_embeddedURL = model_coding::decodeString(coder, embeddedURLKey);
    m_maximumWidth = coder.decodeDouble(maximumWidthKey);
    m_minimumWidth = coder.decodeDouble(minimumWidthKey);
}
