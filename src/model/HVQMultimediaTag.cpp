/*
 * Stores a tag's asset ID and position under two keys and reads them back, keeping an absent
 * number distinct from 0.
 */
#include "model/HVQMultimediaTag.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view assetIDKey = "assetID";
inline constexpr std::string_view positionKey = "position";

}

HVQMultimediaTag::HVQMultimediaTag(std::optional<std::int64_t> assetID, std::optional<std::int64_t> position)
    : m_assetID(assetID)
    , m_position(position)
{
}

// Starts from the archive alone: a number that is missing or of another type leaves its member
// empty.
HVQMultimediaTag::HVQMultimediaTag(core::KeyedUnarchiver& coder)
    : m_assetID(model_coding::decodeOptionalInteger(coder, assetIDKey))
    , m_position(model_coding::decodeOptionalInteger(coder, positionKey))
{
}

void HVQMultimediaTag::encodeWithCoder(core::KeyedArchiver& coder) const
{
    model_coding::encodeOptionalInteger(coder, assetIDKey, m_assetID);
    model_coding::encodeOptionalInteger(coder, positionKey, m_position);
}
