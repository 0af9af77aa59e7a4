/*
 * Archives a slideshow on top of its media base and answers display questions by choosing one
 * picture to stand for the whole. Size, crop text and hero suitability are passed on to that
 * picture, so they change together when the slides or the promotional image change. The tall and
 * article-top checks consult just the promotional 3:2 image.
 */
#include "model/HVQSlideshow.h"

#include "platform/core/Bundle.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"

#include <fmt/format.h>

namespace {

inline constexpr std::string_view introductionKey = "introduction";
inline constexpr std::string_view slidesKey = "slides";
inline constexpr std::string_view shareThumbnailKey = "shareThumbnail";

}

// Lists the names from the most derived class to the root, so the order mirrors the inheritance
// chain.
std::vector<std::string> HVQSlideshow::archiveClassHierarchy() const
{
    return { std::string(archiveName), std::string(HVQMultimedia::archiveName), "NSObject" };
}

void HVQSlideshow::encodeWithCoder(core::KeyedArchiver& coder) const
{
    // The media fields share the same coder, and initWithCoder() starts with the matching base
    // call.
    encodeMultimediaWithCoder(coder);
    coder.encodeString(introductionKey, m_introduction);
    coder.encodeObjectSet(slidesKey, m_slides);
    coder.encodeObject(shareThumbnailKey, m_shareThumbnail);
}

void HVQSlideshow::initWithCoder(core::KeyedUnarchiver& coder)
{
    initMultimediaWithCoder(coder);
    m_introduction = model_coding::decodeString(coder, introductionKey);
    // Applies the same uniqueness step as setSlides(), so a decoded slideshow keeps the rule that
    // slides form a set.
    m_slides = model_set::unique(coder.decodeOwnedObjects<HVQImage>(slidesKey));
    m_shareThumbnail = coder.decodeOwnedObject<HVQImage>(shareThumbnailKey);
}

std::vector<std::shared_ptr<HVQImage>> HVQSlideshow::slidesSortedByRank(bool ascending) const
{
    return model_set::sortedByRank(m_slides, ascending);
}

std::shared_ptr<HVQImage> HVQSlideshow::multimediaImage() const
{
    if (promotionalMedia3x2Image())
        return promotionalMedia3x2Image();
    auto slides = slidesSortedByRank(true);
    // With ranks 1 (tall), 2 and 3 (neither tall), the slide ranked 2 is returned. If all are
    // tall, the one ranked 1 is used, and with no slides the result is null.
    for (auto const& slide : slides) {
        if (!slide->isTall())
            return slide;
    }
    return slides.empty() ? nullptr : slides.front();
}

HVQLayoutSize HVQSlideshow::layoutSize() const
{
    auto image = multimediaImage();
    // Without a picture the default size is returned, so callers need no null check.
    return image ? image->layoutSize() : HVQLayoutSize();
}

// A tall slide has no influence: with no promotional image the answer is false, even if
// multimediaImage() returns a tall slide.
bool HVQSlideshow::isTall() const { return promotionalMedia3x2Image() && promotionalMedia3x2Image()->isTall(); }

bool HVQSlideshow::isValidArticleTopMultimedia() const
{
    return promotionalMedia3x2Image() && promotionalMedia3x2Image()->isValidArticleTopMultimedia();
}

bool HVQSlideshow::canBeHero() const
{
    auto image = multimediaImage();
    return image && image->canBeHero();
}

std::string HVQSlideshow::cropInformationForDisplay() const
{
    auto image = multimediaImage();
    return image ? image->cropInformationForDisplay() : std::string();
}

std::string HVQSlideshow::captionIntro() const
{
    // The label is localized, the title is not: "Harbour" gives "Slide Show | Harbour" when the
    // label is untranslated.
    return fmt::format("{} | {}", core::Bundle::main().localizedString("Slide Show"), title());
}

bool HVQSlideshow::allSlidesDownloaded() const
{
    // True for a slideshow without slides, because std::all_of finds no counterexample in an empty
    // range.
    return std::all_of(m_slides.begin(), m_slides.end(), [](auto const& slide) { return slide->isDownloaded(); });
}
