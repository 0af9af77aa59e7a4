/*
 * Turns content-API media into the model's pictures, slideshows, videos and interactives.
 * translateMultimedia picks a builder by the item's kind, and setCommonFields then fills in what
 * all kinds share; the typed translate methods wrap this and cast the result. The work is
 * recursive, since an item's promotional media and thumbnails are items too, and an interactive
 * can carry an article. m_lastTexts lives on between calls and lets neighbouring items with the
 * same source texts share one translated set.
 */
#include "parsing/HVQKAPIMultimediaTranslator.h"

#include "config/HVQFeatureFlagManager.h"
#include "model/HVQArticle.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQImage.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSlideshow.h"
#include "model/HVQTwitterTweetInteractive.h"
#include "model/HVQYouTubeVideoInteractive.h"
#include "parsing/HVQKAPIArticleTranslator.h"

HVQKAPIMultimediaTranslator::HVQKAPIMultimediaTranslator(std::shared_ptr<HVQKAPIArticleTranslator> articleTranslator)
    : m_articleTranslator(std::move(articleTranslator))
{
}

// Made on first use rather than in the constructor: a new article translator makes a multimedia
// translator of its own, so building both eagerly would never end.
std::shared_ptr<HVQKAPIArticleTranslator> const& HVQKAPIMultimediaTranslator::articleTranslator()
{
    if (!m_articleTranslator)
        m_articleTranslator = std::make_shared<HVQKAPIArticleTranslator>();
    return m_articleTranslator;
}

// Promotional and default both mean the large full-frame picture. The pointer still belongs to the
// item and is null when the item lacks that crop or the type is not listed.
static HVQKAPIImage const* cropForType(HVQKAPIMultimedia const& item, HVQPreferredCropType type)
{
    switch (type) {
    case HVQPreferredCropTypeDefault:
    case HVQPreferredCropTypePromotional:
        return item.largeFullFrameImage().get();
    case HVQPreferredCropTypeSquareThumbnail:
        return item.squareThumbnailImage().get();
    case HVQPreferredCropTypeLargeWide:
        return item.largeWideImage().get();
    case HVQPreferredCropTypeMediumFullFrame:
        return item.mediumFullFrameImage().get();
    default:
        return nullptr;
    }
}

// Gives null for a null item, a plain item without the wanted crop, or an interactive of unknown
// type. The crop type is used for plain items only.
std::shared_ptr<HVQMultimedia> HVQKAPIMultimediaTranslator::translateMultimedia(
    HVQKAPIMultimedia const* item, HVQPreferredCropType cropType)
{
    if (!item)
        return nullptr;
    std::shared_ptr<HVQMultimedia> result;
    switch (item->kind()) {
    case HVQKAPIMultimedia::Kind::Image:
        // Returns at once because translatedPicture has already set the common fields.
        return translatedPicture(static_cast<HVQKAPIImage const&>(*item));
    case HVQKAPIMultimedia::Kind::Slideshow:
        result = slideshowForKAPISlideshow(static_cast<HVQKAPISlideshow const&>(*item));
        break;
    case HVQKAPIMultimedia::Kind::NewsVideo:
        result = newsVideoForKAPINewsVideo(static_cast<HVQKAPINewsVideo const&>(*item));
        break;
    case HVQKAPIMultimedia::Kind::Interactive:
        result = interactiveForKAPIInteractive(static_cast<HVQKAPIInteractive const&>(*item));
        break;
    case HVQKAPIMultimedia::Kind::Plain:
        // A plain item becomes its chosen crop, which also gives every field.
        if (auto const* crop = cropForType(*item, cropType))
            return translatedPicture(*crop);
        return nullptr;
    }
    if (!result)
        return nullptr;
    // Has to come before the heights are removed, as it is the step that writes the title. The
    // flag makes a video use its sixteen-by-nine picture.
    setCommonFields(*result, *item, item->kind() == HVQKAPIMultimedia::Kind::NewsVideo);
    // An interactive's heights were read from its headline; what is shown goes without them.
    if (auto interactive = std::dynamic_pointer_cast<HVQInteractive>(result))
        interactive->removeHeightsFromTitles();
    return result;
}

// The builder supplies only width and height; everything else comes from setCommonFields.
std::shared_ptr<HVQImage> HVQKAPIMultimediaTranslator::translatedPicture(HVQKAPIImage const& picture)
{
    auto image = imageForKAPIImage(picture);
    if (image)
        setCommonFields(*image, picture, false);
    return image;
}

void HVQKAPIMultimediaTranslator::setCommonFields(HVQMultimedia& result, HVQKAPIMultimedia const& source, bool isVideo)
{
    // These four calls lead back into this method for each nested picture, and end at items that
    // have none. They run before the texts are handled, so a nested picture with the same texts as
    // this item may already have left them in m_lastTexts.
    result.setPromotionalMedia(translateMultimedia(source.promotionalMedia().get(), HVQPreferredCropTypePromotional));
    result.setPromotionalMediaSquareThumbnail(translateImage(source.squareThumbnailImage().get()));
    result.setPromotionalMediaWideThumbnail(translateImage(source.wideThumbnailImage().get()));
    result.setPromotionalMedia3x2Image(
        translateImage(isVideo ? source.largeSixteenByNineImage().get() : source.largeWideImage().get()));

    result.setAssetID(source.assetID());
    result.setAssetType(source.assetType());
    result.setUrl(source.url());
    result.setCanonicalURLString(source.canonicalURLString());
    result.setAdsDisabled(source.adsDisabled());
    result.setIsThumbnail(source.isThumbnail());
    result.setRank(source.rank());

    // The renditions of one picture share their texts, and so do their
    // translations; only an item whose kicker is already set differs.
    if (m_lastTexts.source && m_lastTexts.source == source.texts() && result.kicker().empty()) {
        // Stands in for all the text setters of the other branch.
        result.setTexts(m_lastTexts.result);
    } else {
        // A kicker set by the interactive's builder, such as its multimedia label, is kept.
        if (result.kicker().empty())
            result.setKicker(source.kicker());
        result.setCredit(source.credit());
        result.setTitle(source.title());
        result.setCaption(source.captionFull());
        result.setParentSectionName(source.parentSectionName());
        result.setLowBitrateURLString(source.lowBitrateURLString());
        result.setHighBitrateURLString(source.highBitrateURLString());
        result.setTinyShareURL(source.tinyShareURL());
        // Remembered only if the kicker is the source's own. If the source says "Politics" but the
        // builder set "Map", storing the result would hand "Map" to the next item with the same
        // texts. An entry with null source texts is never matched.
        if (result.kicker() == source.kicker())
            m_lastTexts = { source.texts(), result.texts() };
    }
    // The content-API item's sections and articles are content-API objects;
    // the model's are filled by the section translation, so nothing is copied.
    result.setCrop(source.crop());
    result.setDisplaySize(source.displaySize());
    result.setKruxProperties(source.kruxProperties());
}

// Slideshows, videos and interactives give null here; no still is taken from them.
std::shared_ptr<HVQImage> HVQKAPIMultimediaTranslator::translateImage(HVQKAPIMultimedia const* item)
{
    // Only a picture, or a plain item's default crop, becomes an image.
    if (auto const* picture = kapi_kind::as<HVQKAPIImage>(item))
        return translatedPicture(*picture);
    if (item && item->kind() == HVQKAPIMultimedia::Kind::Plain) {
        if (auto const* crop = cropForType(*item, HVQPreferredCropTypeDefault))
            return translatedPicture(*crop);
    }
    return nullptr;
}

// The item is translated in full before the cast, so one of another kind costs the whole work and
// still gives null. The three methods below act the same way.
std::shared_ptr<HVQSlideshow> HVQKAPIMultimediaTranslator::translateSlideshow(HVQKAPIMultimedia const* item)
{
    return std::dynamic_pointer_cast<HVQSlideshow>(translateMultimedia(item, HVQPreferredCropTypeDefault));
}

std::shared_ptr<HVQNewsVideo> HVQKAPIMultimediaTranslator::translateNewsVideo(HVQKAPIMultimedia const* item)
{
    return std::dynamic_pointer_cast<HVQNewsVideo>(translateMultimedia(item, HVQPreferredCropTypeDefault));
}

std::shared_ptr<HVQInteractive> HVQKAPIMultimediaTranslator::translateInteractive(HVQKAPIMultimedia const* item)
{
    return std::dynamic_pointer_cast<HVQInteractive>(translateMultimedia(item, HVQPreferredCropTypeDefault));
}

// Of the interactive types, number 4 is the one built as this class.
std::shared_ptr<HVQLiveResultsInteractive> HVQKAPIMultimediaTranslator::translateLiveResults(
    HVQKAPIMultimedia const* item)
{
    return std::dynamic_pointer_cast<HVQLiveResultsInteractive>(translateMultimedia(item, HVQPreferredCropTypeDefault));
}

// Leaves all but the size unset; callers that need a complete picture go through
// translatedPicture.
std::shared_ptr<HVQImage> HVQKAPIMultimediaTranslator::imageForKAPIImage(HVQKAPIImage const& item)
{
    auto image = std::make_shared<HVQImage>();
    image->setWidth(item.width());
    image->setHeight(item.height());
    return image;
}

std::shared_ptr<HVQSlideshow> HVQKAPIMultimediaTranslator::slideshowForKAPISlideshow(HVQKAPISlideshow const& item)
{
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setIntroduction(item.introduction());
    // Without source slides the slideshow keeps its default. If there were slides but none could
    // be translated, an empty list is set.
    if (auto slides = imagesForKAPIImages(item.slides()))
        slideshow->setSlides(std::move(*slides));
    slideshow->setShareThumbnail(translateImage(item.shareThumbnail().get()));
    return slideshow;
}

// No value means the input was empty; an empty list means that no element gave a picture.
std::optional<std::vector<std::shared_ptr<HVQImage>>> HVQKAPIMultimediaTranslator::imagesForKAPIImages(
    std::vector<std::shared_ptr<HVQKAPIImage>> const& images)
{
    if (images.empty())
        return std::nullopt;
    std::vector<std::shared_ptr<HVQImage>> result;
    for (auto const& element : images) {
        auto image = translateImage(element.get());
        if (!image)
            continue;
        // Slides show their captions styled. Each has texts of its own, so
        // they are let go first and changed in place.
        m_lastTexts = {};
        // Replaces the plain caption that setCommonFields wrote, so it must follow translateImage.
        // With m_lastTexts cleared, the styled caption cannot pass to a later item that has the
        // same source texts.
        image->setCaption(element->captionFullHTML());
        model_set::add(result, std::move(image));
    }
    return result;
}

std::shared_ptr<HVQNewsVideo> HVQKAPIMultimediaTranslator::newsVideoForKAPINewsVideo(HVQKAPINewsVideo const& item)
{
    auto video = std::make_shared<HVQNewsVideo>();
    video->setChannel(item.channel());
    video->setShow(item.show());
    video->setHeight(item.height());
    video->setWidth(item.width());
    video->setPubDate(item.pubDate());
    video->setGeometry(item.geometry());

    std::vector<std::shared_ptr<HVQImage>> stills;
    // The order is fixed, but missing crops are skipped, so an index does not identify a crop:
    // without a wide thumbnail, the large wide picture moves from index 2 to 1.
    for (auto const* crop : { item.squareThumbnailImage().get(), item.wideThumbnailImage().get(),
             item.largeWideImage().get(), item.largeSixteenByNineImage().get() }) {
        if (auto still = translateImage(crop))
            stills.push_back(std::move(still));
    }
    video->setStills(std::move(stills));

    // With the flag off, the video keeps its default playlist even if the source has one.
    if (HVQFeatureFlagManager::sharedManager()->flagIsEnabledForKey(HVQFeatureFlagVideoPlaylistPromo))
        video->setPlaylist(item.playlist());
    return video;
}

// Builds the class that fits the numeric type, then sets the fields every interactive has. Titles,
// URL and pictures follow later in setCommonFields.
std::shared_ptr<HVQInteractive> HVQKAPIMultimediaTranslator::interactiveForKAPIInteractive(
    HVQKAPIInteractive const& item)
{
    std::shared_ptr<HVQInteractive> interactive;
    switch (item.type()) {
    case 0:
    case 1: {
        auto article = std::make_shared<HVQArticleInteractive>();
        article->setMultimediaLabelText(item.multimediaLabelText());
        // Set early so that setCommonFields leaves it alone. An empty label leaves the kicker
        // empty, and the source's kicker is then used.
        article->setKicker(item.multimediaLabelText());
        interactive = std::move(article);
        break;
    }
    case 2: {
        auto embedded = std::make_shared<HVQArticleEmbeddedInteractive>();
        embedded->setEmbeddedURL(item.embeddedURL());
        embedded->setMaximumWidth(item.maximumWidth());
        embedded->setMinimumWidth(item.minimumWidth());
        embedded->setKicker(item.multimediaLabelText());
        interactive = std::move(embedded);
        break;
    }
    case 3: {
        auto rankable = std::make_shared<HVQRankableInteractive>();
        // Here the item's own kicker comes first: an empty kicker with the label "Map" gives
        // "Map", while "Politics" with "Map" stays "Politics".
        rankable->setKicker(item.kicker().empty() ? item.multimediaLabelText() : item.kicker());
        interactive = std::move(rankable);
        break;
    }
    case 4: {
        // Sets no kicker, so the source's is filled in later; the same goes for the two social
        // posts below.
        auto results = std::make_shared<HVQLiveResultsInteractive>();
        results->setIsSpanInteractive(item.isSpanInteractive());
        results->setPortraitHeight(item.portraitHeight());
        results->setLandscapeHeight(item.landscapeHeight());
        interactive = std::move(results);
        break;
    }
    case 5:
        interactive = std::make_shared<HVQTwitterTweetInteractive>(
            item.postingID(), item.screenName(), item.name(), item.text(), item.shouldShowMedia());
        break;
    case 6:
        interactive = std::make_shared<HVQYouTubeVideoInteractive>(item.postingID(), item.captionFull(), item.credit());
        break;
    default:
        // translateMultimedia turns this into a null result before any common field is set.
        return nullptr;
    }

    // An interactive without an article passes null and gets null back.
    interactive->setArticle(articleTranslator()->translateArticle(item.article().get()));
    interactive->setBody(item.body());
    interactive->setSectionUniqueFeedName(item.sectionUniqueFeedName());
    interactive->setName(item.name());
    interactive->setInteractiveDescription(item.interactiveDescription());
    // Carries the height the parser read from a promo's headline, so it is still known once the
    // heights are gone from the titles.
    interactive->setSize(item.size());
    interactive->setNumberOfRows(item.numberOfRows());
    interactive->setNumberOfColumns(item.numberOfColumns());
    return interactive;
}
