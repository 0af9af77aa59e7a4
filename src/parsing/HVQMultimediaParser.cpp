/*
 * Reads a media document into the object its "data_type" calls for, then adds what all kinds
 * share. KAPIMultimediaWithDictionary picks the reader, and addCommonPropertiesToMultimedia fills
 * in identity, promotional medium, pictures and texts. The two call each other for nested
 * promotional media, so a per-thread depth count bounds the recursion. The specific reader has to
 * run first, because most shared texts are written only where it left them empty. The readers are
 * made on first use unless the constructor was given them.
 */
#include "parsing/HVQMultimediaParser.h"

#include "foundation/DateAdditions.h"
#include "foundation/DictionaryAdditions.h"
#include "model/HVQKAPIArticle.h"
#include "model/HVQKAPIImage.h"
#include "model/HVQKAPIInteractive.h"
#include "model/HVQKAPINewsVideo.h"
#include "model/HVQKAPISlideshow.h"
#include "model/HVQMultimedia.h"
#include "parsing/HVQArticleParser.h"
#include "parsing/HVQAssetValues.h"
#include "parsing/HVQImageParser.h"
#include "parsing/HVQInteractiveParser.h"
#include "parsing/HVQKAPIMultimediaTranslator.h"
#include "parsing/HVQNewsVideoParser.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSlideshowParser.h"

namespace {

// How many media readings are under way on this thread, across every
// reader instance (an interactive's article reads through readers of its own).
thread_local int nestingDepth = 0;

// Ties the depth count to a block, so every way out of a reading, an exception included, takes
// back its one step.
struct NestingScope {
    NestingScope() { ++nestingDepth; }
    ~NestingScope() { --nestingDepth; }
    // A copy would count down a second time for a single count up.
    NestingScope(NestingScope const&) = delete;
    NestingScope& operator=(NestingScope const&) = delete;
};

bool isAdsSensitive(core::String const* sensitivity)
{
    return sensitivity && (*sensitivity == "noads" || *sensitivity == "tragedy");
}

}

// Any reader may be null; its accessor then makes one when it is first needed.
HVQMultimediaParser::HVQMultimediaParser(std::shared_ptr<HVQImageParser> imageParser,
    std::shared_ptr<HVQSlideshowParser> slideshowParser, std::shared_ptr<HVQNewsVideoParser> newsVideoParser,
    std::shared_ptr<HVQInteractiveParser> interactiveParser, std::shared_ptr<HVQArticleParser> articleParser)
    : m_imageParser(std::move(imageParser))
    , m_slideshowParser(std::move(slideshowParser))
    , m_newsVideoParser(std::move(newsVideoParser))
    , m_interactiveParser(std::move(interactiveParser))
    , m_articleParser(std::move(articleParser))
{
}

std::shared_ptr<HVQKAPIMultimedia> HVQMultimediaParser::KAPIMultimediaWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    // The depth is tested before the scope below counts this reading, so at most maximumNesting
    // readings are open on a thread at once. Anything deeper reads as none.
    if (!document.isDictionary() || !configuration || nestingDepth >= maximumNesting)
        return nullptr;
    NestingScope scope;

    std::string type = asset_values::string(document, "data_type");
    // The fields of a kind sit under a key named like the kind itself: a document with data_type
    // "video" keeps them under "video".
    core::Value const& inner = type.empty() ? core::Value::null() : document[type];
    std::shared_ptr<HVQKAPIMultimedia> multimedia;
    if (type == "image") {
        // A picture read here is a plain HVQKAPIMultimedia. Its renditions are added by
        // addCommonPropertiesToMultimedia, which skips objects of kind Image.
        multimedia = std::make_shared<HVQKAPIMultimedia>();
    } else if (type == "imageslideshow") {
        multimedia = slideshowParser()->KAPISlideShowWithDictionary(inner, configuration);
    } else if (type == "video") {
        multimedia = newsVideoParser()->KAPINewsVideoWithDictionary(inner);
    } else if (type == "interactivegraphics" || type == "promo") {
        // Interactives and promos are read from the whole document and not from inner, and so is
        // the article made for them.
        auto interactive = interactiveParser()->KAPIInteractiveWithDictionary(document, configuration);
        if (interactive)
            addSyntheticArticleWithDictionary(document, *interactive, configuration);
        multimedia = std::move(interactive);
    }
    // Covers an unknown or missing type as well as a reader that found nothing.
    if (!multimedia)
        return nullptr;

    // This must follow the specific reader, whose title, caption, kicker and URL take precedence
    // over the shared ones.
    addCommonPropertiesToMultimedia(multimedia.get(), document, configuration);
    if (auto const* krux = dictionaryForKey(document, "krux"))
        multimedia->setKruxProperties(core::Value(*krux));
    return multimedia;
}

void HVQMultimediaParser::addSyntheticArticleWithDictionary(
    core::Value const& document, HVQKAPIInteractive& interactive, HVQParserConfiguration const* configuration)
{
    auto article = articleParser()->KAPISynthesizedArticleWithDictionary(document, configuration);
    // The article should open the same page as the interactive, so its URL is replaced unless the
    // interactive has none.
    if (article && !interactive.url().empty())
        article->setUrl(interactive.url());
    interactive.setArticle(std::move(article));
}

// Has two manners of writing. Id, type, rank, display size and promotional medium are overwritten
// each time, while the texts and links at the end fill only empty fields. It also serves single
// images, which is why the kind is checked before renditions are made.
void HVQMultimediaParser::addCommonPropertiesToMultimedia(
    HVQKAPIMultimedia* multimedia, core::Value const& document, HVQParserConfiguration const* configuration)
{
    if (!multimedia || !document.isDictionary())
        return;

    multimedia->setAssetID(asset_values::idForKey(document, "data_id"));
    multimedia->setAssetType(asset_values::string(document, "data_type"));
    auto const* rank = numberForKey(document, "rank");
    multimedia->setRank(rank ? rank->integerValue() : 0);
    multimedia->setDisplaySize(displaySizeForString(stringForKey(document, "display_size")));
    // The flag is only ever switched on here, so a value set earlier by a reader is not cleared.
    if (isAdsSensitive(stringForKey(document, "advertising_sensitivity")))
        multimedia->setAdsDisabled(true);

    core::Value const& promotional = document["promotional_media"];
    // This leads back into KAPIMultimediaWithDictionary, one level deeper. It has to happen before
    // the pictures are chosen below, since they may be taken from the promotional medium. Beyond
    // the nesting limit the medium is null.
    multimedia->setPromotionalMedia(
        promotional.isDictionary() ? KAPIMultimediaWithDictionary(promotional, configuration) : nullptr);

    // Crops come from the promotional medium when there is one.
    core::Value const& source = promotional.isDictionary() ? promotional : document;
    auto* video = kapi_kind::as<HVQKAPINewsVideo>(multimedia);
    // Videos of this geometry use one crop list for every slot, in place of a list per slot.
    if (video && video->geometry() == 1 && configuration) {
        auto const& crops = configuration->preferredCropsFor360VideoImages();
        auto thumbnail = KAPIImageMultimediaWithDictionary(source, crops, configuration);
        if (thumbnail)
            thumbnail->setIsThumbnail(true);
        // The same crops are read a second time because the first image is marked as a thumbnail,
        // and the large slots need an object without that mark.
        auto large = KAPIImageMultimediaWithDictionary(source, crops, configuration);
        // The promotional medium gets the same pictures, which replace the renditions it made
        // while it was read.
        for (auto* target : { multimedia, video->promotionalMedia().get() }) {
            if (!target)
                continue;
            // If the source is no image, both pointers are null and the slots are emptied.
            target->setSquareThumbnailImage(thumbnail);
            target->setWideThumbnailImage(thumbnail);
            target->setLargeWideImage(large);
            target->setMediumFullFrameImage(large);
            target->setLargeFullFrameImage(large);
            target->setLargeSixteenByNineImage(large);
        }
    } else if (dictionaryForKey(source, "image") && multimedia->kind() != HVQKAPIMultimedia::Kind::Image
        && configuration) {
        bool const isImage = asset_values::stringView(source, "data_type") == "image";
        // A promotional picture read just above made its renditions from this
        // same document, with its own crops: the item takes those.
        auto const* promoted = multimedia->promotionalMedia().get();
        // The renditions can be shared only if the promotional medium drew them from this very
        // document. One with a promotional medium of its own took them from that deeper source, so
        // they are made afresh instead. The same happens when the nesting limit left no medium.
        if (isImage && promoted && &source == &promotional && !promotional["promotional_media"].isDictionary()) {
            multimedia->setSquareThumbnailImage(promoted->squareThumbnailImage());
            multimedia->setWideThumbnailImage(promoted->wideThumbnailImage());
            multimedia->setLargeWideImage(promoted->largeWideImage());
            multimedia->setMediumFullFrameImage(promoted->mediumFullFrameImage());
            multimedia->setLargeFullFrameImage(promoted->largeFullFrameImage());
            multimedia->setLargeSixteenByNineImage(promoted->largeSixteenByNineImage());
        } else {
            addRenditions(multimedia, source, isImage, configuration);
        }
    }

    // The square thumbnail is assigned in the picture step above, so this can't move before it.
    if (auto* slideshow = kapi_kind::as<HVQKAPISlideshow>(multimedia))
        slideshow->setShareThumbnail(slideshow->squareThumbnailImage());
    if (video) {
        video->setCredit(asset_values::string(document, "byline"));
        // Without a timestamp the date set by the video reader stays, whereas the credit is
        // overwritten even by an empty byline.
        if (auto const* published = numberForKey(document, "first_published_timestamp"))
            video->setPubDate(dateWithNumber(published));
    }

    if (multimedia->captionFull().empty())
        multimedia->setCaptionFull(asset_values::string(document, "summary"));
    if (multimedia->title().empty())
        multimedia->setTitle(asset_values::string(document, "headline"));
    if (multimedia->kicker().empty())
        multimedia->setKicker(asset_values::string(document, "kicker"));
    // The canonical URL is written only together with the URL, so the two don't come from
    // different places here.
    if (multimedia->url().empty()) {
        if (auto const* url = stringForKey(document, "url")) {
            multimedia->setUrl(std::string(*url));
            multimedia->setCanonicalURLString(*url);
        }
    }
    if (multimedia->parentSectionName().empty()) {
        if (auto const* section = dictionaryForKey(document, "section"))
            multimedia->setParentSectionName(asset_values::string(*section, "display_name"));
    }
    if (multimedia->tinyShareURL().empty())
        multimedia->setTinyShareURL(asset_values::string(document, "short_url"));
}

void HVQMultimediaParser::addRenditions(
    HVQKAPIMultimedia* multimedia, core::Value const& source, bool isImage, HVQParserConfiguration const* configuration)
{
    // The six renditions differ only in their crops: the picture's own
    // fields are read once and shared.
    core::Value const& picture = source["image"];
    // Stays blank when the source is no image, and then no rendition is made from it.
    HVQKAPIImage base;
    if (isImage) {
        HVQImageParser::setDocumentFields(base, picture);
        // The picture's own fields are set first, so the shared step fills only the gaps. It makes
        // no renditions for base, which is of kind Image; without that check the two methods would
        // call each other again.
        addCommonPropertiesToMultimedia(&base, source, configuration);
        // The URL is each crop's, or the document's for a crop without one.
        base.setCanonicalURLString({});
        base.setUrl({});
    }
    HVQImageParser::Renditions renditions(
        base, isImage ? picture : core::Value::null(), isImage ? stringForKey(source, "url") : nullptr);
    auto slot = [&](std::vector<std::string> const& crops, bool thumbnail) -> std::shared_ptr<HVQKAPIImage> {
        // A source that is no image gives null for each slot, which clears whatever the item had
        // there.
        return isImage ? renditions.make(crops, thumbnail) : nullptr;
    };
    multimedia->setSquareThumbnailImage(slot(configuration->preferredCropsForThumbSquare(), true));
    multimedia->setWideThumbnailImage(slot(configuration->preferredCropsForThumbWide(), true));
    multimedia->setLargeWideImage(slot(configuration->preferredCropsForLargeWide(), false));
    multimedia->setMediumFullFrameImage(slot(configuration->preferredCropsForMediumFullFrame(), false));
    multimedia->setLargeFullFrameImage(slot(configuration->preferredCropsForLargeFullFrame(), false));
    multimedia->setLargeSixteenByNineImage(slot(configuration->preferredCropsForLargeSixteenByNine(), false));
}

std::shared_ptr<HVQKAPIImage> HVQMultimediaParser::KAPIImageMultimediaWithDictionary(core::Value const& document,
    std::vector<std::string> const& preferredCrops, HVQParserConfiguration const* configuration)
{
    // The type is checked here because callers pass the source as it is; a video without
    // promotional media, for instance, passes its own document and gets null.
    if (!document.isDictionary() || asset_values::stringView(document, "data_type") != "image")
        return nullptr;
    auto image = imageParser()->KAPIImageWithDictionary(document["image"], preferredCrops);
    // Adds the shared fields but no renditions, since the image is itself one crop.
    if (image)
        addCommonPropertiesToMultimedia(image.get(), document, configuration);
    return image;
}

std::shared_ptr<HVQKAPIInteractive> HVQMultimediaParser::KAPIEmbeddedSocialMediaWithDictionary(
    core::Value const& document, std::optional<std::int64_t> assetID, HVQParserConfiguration const* configuration)
{
    if (!document.isDictionary() || !assetID || !configuration)
        return nullptr;
    // The id is passed in by the caller and is required, unlike in the other readings, which take
    // it from "data_id".
    auto post = interactiveParser()->KAPISocialMediaEmbeddedInteractiveWithDictionary(document, assetID, configuration);
    if (!post)
        return nullptr;
    // Only type and rank are added. The other shared properties, such as promotional media and
    // renditions, are not read for embedded posts.
    post->setAssetType(asset_values::string(document, "data_type"));
    auto const* rank = numberForKey(document, "rank");
    post->setRank(rank ? rank->integerValue() : 0);
    return post;
}

std::shared_ptr<HVQMultimedia> HVQMultimediaParser::multimediaWithDictionary(
    core::Value const& document, HVQParserConfiguration const* configuration)
{
    // The reading's result lives until the translator returns, so the raw pointer holds for the
    // call. It is null when the document could not be read.
    return multimediaTranslator()->translateMultimedia(
        KAPIMultimediaWithDictionary(document, configuration).get(), HVQPreferredCropTypeDefault);
}

unsigned HVQMultimediaParser::displaySizeForString(core::String const* text)
{
    // Missing and unknown texts both give 0, and the comparison is exact, so "large" in lower case
    // gives 0 too.
    if (!text)
        return 0;
    if (*text == "LARGE")
        return 1;
    if (*text == "JUMBO")
        return 2;
    if (*text == "FULL_BLEED")
        return 3;
    return 0;
}

std::shared_ptr<HVQImageParser> const& HVQMultimediaParser::imageParser()
{
    if (!m_imageParser)
        m_imageParser = std::make_shared<HVQImageParser>();
    return m_imageParser;
}

std::shared_ptr<HVQSlideshowParser> const& HVQMultimediaParser::slideshowParser()
{
    // The slide reader shares this reader's image reader.
    if (!m_slideshowParser)
        m_slideshowParser = std::make_shared<HVQSlideshowParser>(imageParser());
    return m_slideshowParser;
}

std::shared_ptr<HVQNewsVideoParser> const& HVQMultimediaParser::newsVideoParser()
{
    if (!m_newsVideoParser)
        m_newsVideoParser = std::make_shared<HVQNewsVideoParser>();
    return m_newsVideoParser;
}

std::shared_ptr<HVQInteractiveParser> const& HVQMultimediaParser::interactiveParser()
{
    if (!m_interactiveParser)
        m_interactiveParser = std::make_shared<HVQInteractiveParser>();
    return m_interactiveParser;
}

// Needed only for the article of an interactive or promo, so other documents never cause an
// article reader to be made.
std::shared_ptr<HVQArticleParser> const& HVQMultimediaParser::articleParser()
{
    if (!m_articleParser)
        m_articleParser = std::make_shared<HVQArticleParser>();
    return m_articleParser;
}

// Used only by multimediaWithDictionary; callers of the KAPI methods get the untranslated objects.
std::shared_ptr<HVQKAPIMultimediaTranslator> const& HVQMultimediaParser::multimediaTranslator()
{
    if (!m_multimediaTranslator)
        m_multimediaTranslator = std::make_shared<HVQKAPIMultimediaTranslator>();
    return m_multimediaTranslator;
}
