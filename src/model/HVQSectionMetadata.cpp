/*
 * Saves and restores a section record under named keys, and translates between style names and the
 * numbers kept in the record. The style numbers come from positions in one table, which both
 * lookup directions share. Encoding and decoding must agree on key and value type for each field,
 * while the order of the calls mirrors the field list. Decoding also brings an out-of-range style
 * number back to 0.
 */
#include "model/HVQSectionMetadata.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <array>
#include <limits>

namespace {

// These strings are the stored form of the fields. With a changed key, archives written earlier no
// longer supply that field, and it decodes as if it were missing.
inline constexpr std::string_view titleKey = "HVQSectionMetadataCodingKeyTitle";
inline constexpr std::string_view sectionHashKey = "HVQSectionMetadataCodingKeySectionHash";
inline constexpr std::string_view uniqueFeedNameKey = "HVQSectionMetadataCodingKeyUniqueFeedName";
inline constexpr std::string_view rankKey = "HVQSectionMetadataCodingKeyRank";
inline constexpr std::string_view defaultSectionKey = "HVQSectionMetadataCodingKeyDefaultSection";
inline constexpr std::string_view inTopSectionsKey = "HVQSectionMetadataCodingKeyInTopSections";
inline constexpr std::string_view topSectionRankKey = "HVQSectionMetadataCodingKeyTopSectionRank";
inline constexpr std::string_view styleKey = "HVQSectionMetadataCodingKeyStyle";
inline constexpr std::string_view internationalKey = "HVQSectionMetadataCodingKeyInternational";
inline constexpr std::string_view localFeedNameKey = "HVQSectionMetadataCodingKeyLocalFeedName";
inline constexpr std::string_view blogSectionKey = "HVQSectionMetadataCodingKeyBlogSection";
inline constexpr std::string_view premierSectionKey = "HVQSectionMetadataCodingKeyPremierSection";

// Position decides the number: the style is the index plus one. Add new names at the end, because
// inserting or reordering would give a different meaning to numbers already archived.
constexpr std::array<std::string_view, 4> styleNames
    = { "HVQMagazineStyle", "HVQNewsStyle", "HVQFeaturesStyle", "HVQOpinionStyle" };

}

unsigned HVQSectionMetadata::styleForName(std::string_view name)
{
    // "HVQNewsStyle" is found at index 1 and gives 2. The shift by one keeps 0 free for "no known
    // style".
    for (std::size_t index = 0; index < styleNames.size(); ++index) {
        if (styleNames[index] == name)
            return static_cast<unsigned>(index + 1);
    }
    return 0;
}

std::optional<std::string_view> HVQSectionMetadata::nameForStyle(unsigned style)
{
    // The lower bound must be tested before the subtraction below, since 0 - 1 would wrap around
    // in unsigned arithmetic. With four names, 2 gives "HVQNewsStyle", while 0 and 5 give nullopt.
    if (style < 1 || style > styleNames.size())
        return std::nullopt;
    return styleNames[style - 1];
}

void HVQSectionMetadata::encodeWithCoder(core::KeyedArchiver& coder) const
{
    coder.encodeString(titleKey, m_title);
    coder.encodeString(sectionHashKey, m_sectionHash);
    coder.encodeString(uniqueFeedNameKey, m_uniqueFeedName);
    coder.encodeInt32(rankKey, m_rank);
    coder.encodeBool(defaultSectionKey, m_defaultSection);
    coder.encodeBool(inTopSectionsKey, m_inTopSections);
    coder.encodeInt32(topSectionRankKey, m_topSectionRank);
    // Written as 64 bits because the field is an unsigned 32-bit number: 3000000000 would not fit
    // a signed 32-bit value.
    coder.encodeInt64(styleKey, m_style);
    coder.encodeBool(internationalKey, m_international);
    coder.encodeString(localFeedNameKey, m_localFeedName);
    coder.encodeBool(blogSectionKey, m_blogSection);
    coder.encodeBool(premierSectionKey, m_premierSection);
}

// A missing key gives the coder's default, not the value of a new record:
// older archives decode their rank as 0.
void HVQSectionMetadata::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_title = model_coding::decodeString(coder, titleKey);
    m_sectionHash = model_coding::decodeString(coder, sectionHashKey);
    m_uniqueFeedName = model_coding::decodeString(coder, uniqueFeedNameKey);
    m_rank = coder.decodeInt32(rankKey);
    m_defaultSection = coder.decodeBool(defaultSectionKey);
    m_inTopSections = coder.decodeBool(inTopSectionsKey);
    m_topSectionRank = coder.decodeInt32(topSectionRankKey);
    std::int64_t style = coder.decodeInt64(styleKey);
    // The range is tested on the 64-bit value before narrowing, so -1 and 4294967296 both become 0
    // instead of wrapping. A number such as 5 passes and is kept, though nameForStyle() has no
    // name for it.
    m_style = style >= 0 && style <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(style) : 0;
    m_international = coder.decodeBool(internationalKey);
    m_localFeedName = model_coding::decodeString(coder, localFeedNameKey);
    m_blogSection = coder.decodeBool(blogSectionKey);
    m_premierSection = coder.decodeBool(premierSectionKey);
}
