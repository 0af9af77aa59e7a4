/*
 * Archives how one asset is presented within a group: its texts, the flags that hide or enlarge
 * parts of it, and its promotional media. Writing and reading mirror each other field by field
 * through the shared keys, so a new field needs a key and a line in both methods.
 */
#include "model/HVQSectionGroupAsset.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

// These keys are part of the archive format: renaming one means that values written under the old
// key are no longer found. They sit in an unnamed namespace, so "title" here does not clash with
// the constant of the same name in the group's .cpp.
inline constexpr std::string_view assetIDKey = "assetID";
inline constexpr std::string_view showLargeImageKey = "showLargeImage";
inline constexpr std::string_view hideImageKey = "hideImage";
inline constexpr std::string_view titleKey = "title";
inline constexpr std::string_view hideTitleKey = "hideTitle";
inline constexpr std::string_view subTitleKey = "subTitle";
inline constexpr std::string_view hideSubTitleKey = "hideSubTitle";
inline constexpr std::string_view summaryKey = "summary";
inline constexpr std::string_view summaryHTMLStringKey = "summaryHTMLString";
inline constexpr std::string_view hideSummaryKey = "hideSummary";
inline constexpr std::string_view kickerKey = "kicker";
inline constexpr std::string_view hideKickerKey = "hideKicker";
inline constexpr std::string_view hidePlaylistKey = "hidePlaylist";
inline constexpr std::string_view promotionalMediaKey = "promotionalMedia";
inline constexpr std::string_view promotionalMediaSquareThumbnailKey = "promotionalMediaSquareThumbnail";
inline constexpr std::string_view promotionalMediaWideThumbnailKey = "promotionalMediaWideThumbnail";
inline constexpr std::string_view promotionalMedia3x2ImageKey = "promotionalMedia3x2Image";

}

void HVQSectionGroupAsset::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // The ID goes through the optional-integer helper because it may be absent, which is not the
    // same as 0.
    model_coding::encodeOptionalInteger(coder, assetIDKey, m_assetID);
    coder.encodeBool(showLargeImageKey, m_showLargeImage);
    coder.encodeBool(hideImageKey, m_hideImage);
    coder.encodeString(titleKey, m_title);
    // The hide flags are stored beside the texts and do not replace them. A hidden title is still
    // written in full, so clearing the flag brings it back.
    coder.encodeBool(hideTitleKey, m_hideTitle);
    coder.encodeString(subTitleKey, m_subTitle);
    coder.encodeBool(hideSubTitleKey, m_hideSubTitle);
    coder.encodeString(summaryKey, m_summary);
    coder.encodeString(summaryHTMLStringKey, m_summaryHTMLString);
    coder.encodeBool(hideSummaryKey, m_hideSummary);
    coder.encodeString(kickerKey, m_kicker);
    coder.encodeBool(hideKickerKey, m_hideKicker);
    coder.encodeBool(hidePlaylistKey, m_hidePlaylist);
    coder.encodeObject(promotionalMediaKey, m_promotionalMedia);
    coder.encodeObject(promotionalMediaSquareThumbnailKey, m_promotionalMediaSquareThumbnail);
    coder.encodeObject(promotionalMediaWideThumbnailKey, m_promotionalMediaWideThumbnail);
    coder.encodeObject(promotionalMedia3x2ImageKey, m_promotionalMedia3x2Image);
}

void HVQSectionGroupAsset::initWithCoder(core::KeyedUnarchiver& coder)
{
    m_assetID = model_coding::decodeOptionalInteger(coder, assetIDKey);
    m_showLargeImage = coder.decodeBool(showLargeImageKey);
    m_hideImage = coder.decodeBool(hideImageKey);
    m_title = model_coding::decodeString(coder, titleKey);
    m_hideTitle = coder.decodeBool(hideTitleKey);
    m_subTitle = model_coding::decodeString(coder, subTitleKey);
    m_hideSubTitle = coder.decodeBool(hideSubTitleKey);
    m_summary = model_coding::decodeString(coder, summaryKey);
    m_summaryHTMLString = model_coding::decodeString(coder, summaryHTMLStringKey);
    m_hideSummary = coder.decodeBool(hideSummaryKey);
    m_kicker = model_coding::decodeString(coder, kickerKey);
    m_hideKicker = coder.decodeBool(hideKickerKey);
    m_hidePlaylist = coder.decodeBool(hidePlaylistKey);
    // The main media is read as HVQMultimedia, the general type, while the three crops below are
    // read as HVQImage. These types have to fit the members they fill.
    m_promotionalMedia = coder.decodeOwnedObject<HVQMultimedia>(promotionalMediaKey);
    m_promotionalMediaSquareThumbnail = coder.decodeOwnedObject<HVQImage>(promotionalMediaSquareThumbnailKey);
    m_promotionalMediaWideThumbnail = coder.decodeOwnedObject<HVQImage>(promotionalMediaWideThumbnailKey);
    m_promotionalMedia3x2Image = coder.decodeOwnedObject<HVQImage>(promotionalMedia3x2ImageKey);
}
