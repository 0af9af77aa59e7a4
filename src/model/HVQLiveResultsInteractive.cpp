/*
 * Archives the live results item by letting the base class write and read its part first, then
 * adding three values of its own.
 */
#include "model/HVQLiveResultsInteractive.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

// Both encoding and decoding use these keys; changing one leaves values in existing archives
// unread.
inline constexpr std::string_view isSpanInteractiveKey = "isSpanInteractive";
inline constexpr std::string_view portraitHeightKey = "portraitHeight";
inline constexpr std::string_view landscapeHeightKey = "landscapeHeight";

}

std::vector<std::string> HVQLiveResultsInteractive::archiveClassHierarchy() const
{
    // Runs from the class itself up to the root, so a new class in between needs its place here.
    return { std::string(archiveName), std::string(HVQInteractive::archiveName),
        std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQLiveResultsInteractive::encodeWithCoder(core::KeyedArchiver& coder) const
{
    HVQInteractive::encodeWithCoder(coder);
    coder.encodeBool(isSpanInteractiveKey, m_isSpanInteractive);
    coder.encodeDouble(portraitHeightKey, m_portraitHeight);
    coder.encodeDouble(landscapeHeightKey, m_landscapeHeight);
}

void HVQLiveResultsInteractive::initWithCoder(core::KeyedUnarchiver& coder)
{
    HVQInteractive::initWithCoder(coder);
    m_isSpanInteractive = coder.decodeBool(isSpanInteractiveKey);
    m_portraitHeight = coder.decodeDouble(portraitHeightKey);
    m_landscapeHeight = coder.decodeDouble(landscapeHeightKey);
}
