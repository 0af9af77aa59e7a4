/*
 * Archives and restores a package and decides what it shows on the current device. Validity and
 * supported types depend on the phone or tablet answer of HVQModelHooks at the time of the call,
 * so the results are not stored. The lede story and banner headline are derived from the
 * collection's article list on each call.
 */
#include "model/HVQPackage.h"

#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

namespace {

inline constexpr std::string_view typeKey = "type";
inline constexpr std::string_view hasBannerHeadlineKey = "hasBannerHeadline";
inline constexpr std::string_view spanMultimediaKey = "spanMultimedia";
inline constexpr std::string_view portraitCoverMultimediaKey = "portraitCoverMultimedia";
inline constexpr std::string_view landscapeCoverMultimediaKey = "landscapeCoverMultimedia";

}

std::vector<std::string> HVQPackage::archiveClassHierarchy() const
{
    // Lists the class chain from the most derived to the root.
    return { std::string(archiveName), std::string(HVQSectionCollection::archiveName), "NSObject" };
}

void HVQPackage::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // The collection's part goes first, then the package's own fields; initWithCoder mirrors this
    // with the same keys and types.
    encodeCollectionWithCoder(coder);
    coder.encodeInt32(typeKey, m_type);
    coder.encodeBool(hasBannerHeadlineKey, m_hasBannerHeadline);
    coder.encodeObject(spanMultimediaKey, m_spanMultimedia);
    coder.encodeObject(portraitCoverMultimediaKey, m_portraitCoverMultimedia);
    coder.encodeObject(landscapeCoverMultimediaKey, m_landscapeCoverMultimedia);
}

void HVQPackage::initWithCoder(core::KeyedUnarchiver& coder)
{
    initCollectionWithCoder(coder);
    m_type = coder.decodeInt32(typeKey);
    m_hasBannerHeadline = coder.decodeBool(hasBannerHeadlineKey);
    m_spanMultimedia = coder.decodeOwnedObject<HVQMultimedia>(spanMultimediaKey);
    m_portraitCoverMultimedia = coder.decodeOwnedObject<HVQMultimedia>(portraitCoverMultimediaKey);
    m_landscapeCoverMultimedia = coder.decodeOwnedObject<HVQMultimedia>(landscapeCoverMultimediaKey);
}

std::shared_ptr<HVQMultimedia> HVQPackage::sectionFrontMedia() const
{
    // Span media wins over the collection's primary media; the result is null when neither exists.
    return m_spanMultimedia ? m_spanMultimedia : primaryMultimedia();
}

bool HVQPackage::isSupportedType() const
{
    if (HVQModelHooks::current().isPhoneUserInterface())
        return m_type == 0;
    if (HVQModelHooks::current().isPadUserInterface())
        return m_type == 0 || m_type == 1;
    // On a device that is neither phone nor tablet no type is supported.
    return false;
}

bool HVQPackage::isValid() const
{
    // Only tablets require media, and it must not be tall. A phone goes straight to the type
    // check, so a lede package without media is valid there but not on a tablet.
    if (HVQModelHooks::current().isPadUserInterface()) {
        auto const& media = m_spanMultimedia ? m_spanMultimedia : primaryMultimedia();
        if (!media || media->isTall())
            return false;
    }
    return isSupportedType();
}

std::shared_ptr<HVQArticle> HVQPackage::ledeStory() const
{
    auto list = articles();
    // The first entry of articles() leads; an empty list gives null, which callers must check.
    return list.empty() ? nullptr : list.front();
}

std::optional<std::string> HVQPackage::bannerHeadline() const
{
    // The flag alone is not enough: with it set but no articles, the result is still nothing
    // rather than an empty headline.
    if (!m_hasBannerHeadline)
        return std::nullopt;
    auto lede = ledeStory();
    if (!lede)
        return std::nullopt;
    return lede->headline();
}

std::shared_ptr<HVQMultimedia> HVQPackage::coverMultimediaForOrientation(int orientation) const
{
    return orientation == 1 || orientation == 2 ? m_portraitCoverMultimedia : m_landscapeCoverMultimedia;
}
