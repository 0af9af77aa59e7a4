#pragma once

#include "model/HVQKAPIMultimedia.h"
#include "model/HVQMultimedia.h"

#include <memory>
#include <optional>
#include <vector>

class HVQImage;
class HVQInteractive;
class HVQKAPIArticleTranslator;
class HVQKAPIImage;
class HVQKAPIInteractive;
class HVQKAPIMultimedia;
class HVQKAPINewsVideo;
class HVQKAPISlideshow;
class HVQLiveResultsInteractive;
class HVQMultimedia;
class HVQNewsVideo;
class HVQSlideshow;

// Which crop slot stands for a plain content-API media item.
using HVQPreferredCropType = int;
inline constexpr HVQPreferredCropType HVQPreferredCropTypeDefault = 0;
inline constexpr HVQPreferredCropType HVQPreferredCropTypeSquareThumbnail = 1;
inline constexpr HVQPreferredCropType HVQPreferredCropTypeLargeWide = 2;
inline constexpr HVQPreferredCropType HVQPreferredCropTypeMediumFullFrame = 3;
inline constexpr HVQPreferredCropType HVQPreferredCropTypePromotional = 4;

// Turns content-API media items into model media items. It only creates
// new objects; one instance serves one thread at a time.
class HVQKAPIMultimediaTranslator {
public:
    explicit HVQKAPIMultimediaTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator = nullptr);

    // None for none, for an interactive kind it does not know, and for a
    // plain item without the crop the type names.
    std::shared_ptr<HVQMultimedia> translateMultimedia(HVQKAPIMultimedia const* item, HVQPreferredCropType);

    // The default translation, when it gives the named class.
    std::shared_ptr<HVQImage> translateImage(HVQKAPIMultimedia const*);
    std::shared_ptr<HVQSlideshow> translateSlideshow(HVQKAPIMultimedia const*);
    std::shared_ptr<HVQNewsVideo> translateNewsVideo(HVQKAPIMultimedia const*);
    std::shared_ptr<HVQInteractive> translateInteractive(HVQKAPIMultimedia const*);
    std::shared_ptr<HVQLiveResultsInteractive> translateLiveResults(HVQKAPIMultimedia const*);

    std::shared_ptr<HVQImage> imageForKAPIImage(HVQKAPIImage const&);
    std::shared_ptr<HVQSlideshow> slideshowForKAPISlideshow(HVQKAPISlideshow const&);
    std::shared_ptr<HVQNewsVideo> newsVideoForKAPINewsVideo(HVQKAPINewsVideo const&);
    std::shared_ptr<HVQInteractive> interactiveForKAPIInteractive(HVQKAPIInteractive const&);
    // None for no slides; otherwise a set, empty when none translates.
    std::optional<std::vector<std::shared_ptr<HVQImage>>> imagesForKAPIImages(
        std::vector<std::shared_ptr<HVQKAPIImage>> const& images);

    // Made on first use; it has a multimedia translator of its own.
    std::shared_ptr<HVQKAPIArticleTranslator> const& articleTranslator();
    void setArticleTranslator(std::shared_ptr<HVQKAPIArticleTranslator> value)
    {
        m_articleTranslator = std::move(value);
    }

private:
    // A picture item (or a plain one's chosen crop) as the image it becomes.
    std::shared_ptr<HVQImage> translatedPicture(HVQKAPIImage const& picture);
    void setCommonFields(HVQMultimedia& result, HVQKAPIMultimedia const& source, bool isVideo);

    std::shared_ptr<HVQKAPIArticleTranslator> m_articleTranslator;
    // The texts last translated, with what they became.
    struct TranslatedTexts {
        std::shared_ptr<HVQKAPIMultimedia::Texts const> source;
        std::shared_ptr<HVQMultimedia::Texts const> result;
    };
    TranslatedTexts m_lastTexts;
};
