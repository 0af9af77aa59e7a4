/*
 * Turns asset documents of the feed into images, slideshows, videos and interactives.
 * assetFromAssetDictionary picks the reader by the document's type; the readers share
 * newImageFromDictionary, which filters the crops and chooses one, and
 * parsePromotionalMediaForAsset, which goes back through the dispatcher for nested media. The
 * flags in m_device steer the choice of crops, the sizes and which interactives are read. A null
 * from a reader means that the item is left out. Most interactives also receive an article parsed
 * from the same document, so this code and the article parser call each other.
 */
#include "parsing/HVQFeedParser+Values.h"
#include "parsing/HVQFeedParser.h"

#include "config/HVQConfiguration.h"
#include "foundation/StringAdditions.h"
#include "model/HVQArticleEmbeddedInteractive.h"
#include "model/HVQArticleInteractive.h"
#include "model/HVQEmbeddedInteractive.h"
#include "model/HVQLiveResultsInteractive.h"
#include "model/HVQModelKinds.h"
#include "model/HVQRankableInteractive.h"
#include "model/HVQSection.h"
#include "model/HVQTapToLaunchInteractive.h"
#include "text/HVQHTMLStripper.h"

#include "platform/core/CharacterSet.h"
#include "platform/core/Strings.h"
#include "platform/core/URL.h"

#include <algorithm>
#include <cmath>

using namespace feed_values;

namespace {

// Asking assetFromAssetDictionary for one of these crops makes the image a thumbnail. The list is
// needed beside the "thumb" substring test, which would miss names such as "smallSquare168".
constexpr std::string_view thumbnailCropNames[] = { "thumbnail", "thumbLarge", "thumbStandard", "smallSquare168",
    "smallSquare252", "mediumThreeByTwo252", "mediumThreeByTwo378" };

bool isThumbnailCropName(std::string_view name)
{
    return std::find(std::begin(thumbnailCropNames), std::end(thumbnailCropNames), name)
        != std::end(thumbnailCropNames);
}

// Missing text gives an empty string. Trimming comes after stripping, so that blanks left at the
// ends by removed tags go too.
std::string strippedAndTrimmed(core::String const* html)
{
    if (!html)
        return {};
    HVQHTMLStripper stripper;
    auto text = stripper.stringWithHTMLStripped(*html).value_or(std::string());
    return core::trimmed(text, core::CharacterSet::whitespaceAndNewline());
}

// Every interactive reader and the section-front video reader give nothing
// in the in-store demo build.
bool readsInteractives() { return !HVQConfiguration::isAppleDemoConfiguration(); }

// The crop points into the dictionary handed to cropsByWidth, which must outlive the list and stay
// unchanged while it is in use.
struct NamedCrop {
    std::string name;
    core::Value const* crop;
};

// Sorts from narrow to wide, so the last entry is the widest. Crops of equal width keep the
// dictionary's order, which makes the later one count as wider.
std::vector<NamedCrop> cropsByWidth(core::Dictionary const& crops)
{
    std::vector<NamedCrop> list;
    for (auto const& [name, crop] : crops)
        list.push_back({ std::string(name), &crop });
    std::stable_sort(list.begin(), list.end(), [](NamedCrop const& a, NamedCrop const& b) {
        return (*a.crop)["width"].doubleValue() < (*b.crop)["width"].doubleValue();
    });
    return list;
}

}

// MARK: Crops

bool HVQFeedParser::cropIsValid(core::Value const& crop)
{
    // Checks that both sizes are numbers, not that they are positive; a zero width passes here and
    // is refused by cropIsSquare.
    return numberForKey(crop, "width") && numberForKey(crop, "height");
}

// The test for a positive width keeps a crop of zero by zero from counting as square.
bool HVQFeedParser::cropIsSquare(core::Value const& crop)
{
    auto const width = crop["width"].integerValue();
    return width > 0 && width == crop["height"].integerValue();
}

// Case-sensitive: "thumbLarge" matches, "smallSquare168" does not.
bool HVQFeedParser::cropDictionaryKeyIsThumbnail(std::string_view name)
{
    return name.find("thumb") != std::string_view::npos;
}

// Collects the usable crops in a new dictionary, which the caller may then trim without touching
// the document. The result is empty if "crops" is missing or no dictionary.
core::Dictionary HVQFeedParser::validMutableCropsDictionaryFromCrops(core::Value const* crops, bool forThumbnail) const
{
    core::Dictionary valid;
    auto const* dictionary = crops ? crops->asDictionary() : nullptr;
    if (!dictionary)
        return valid;
    for (auto const& [name, crop] : *dictionary) {
        if (!crop.isDictionary() || !cropIsValid(crop))
            continue;
        // Keeps small crops out of the choice for a full picture. A thumbnail request keeps the
        // large crops as well.
        if (!forThumbnail && cropDictionaryKeyIsThumbnail(name))
            continue;
        valid.set(name, crop);
    }
    return valid;
}

// Returns values in place of pointers, so the result does not depend on the dictionary passed in.
std::vector<core::Value> HVQFeedParser::sortImagesBySizeFromDictionary(core::Dictionary const& crops)
{
    std::vector<core::Value> sorted;
    for (auto const& named : cropsByWidth(crops))
        sorted.push_back(*named.crop);
    return sorted;
}

// The first of the three names that is present decides, even if its crop is not square. On a
// retina device a "thumbLarge" of 150 by 100 gives null, although a square "thumbStandard" may
// exist. The result points into crops, so it is valid as long as they are.
core::Value const* HVQFeedParser::prefererredThumbnailFromCrops(core::Dictionary const& crops) const
{
    auto const squareOrNone = [](core::Value const* crop) { return cropIsSquare(*crop) ? crop : nullptr; };
    std::string_view const first = m_device.isRetina ? "thumbLarge" : "thumbStandard";
    std::string_view const second = m_device.isRetina ? "thumbStandard" : "thumbLarge";
    if (auto const* crop = crops.find(first))
        return squareOrNone(crop);
    if (auto const* crop = crops.find(second))
        return squareOrNone(crop);
    if (auto const* crop = crops.find("thumbnail"))
        return squareOrNone(crop);
    // Reached when none of the three names exists: the widest square crop is taken, searching from
    // the wide end.
    auto const sorted = cropsByWidth(crops);
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        if (cropIsSquare(*it->crop))
            return crops.find(it->name);
    }
    return nullptr;
}

// Callers require the exact crop, so an image lacking this name gets no square thumbnail; no other
// size is tried.
std::string_view HVQFeedParser::promotionalMediaThumbnailSquareCrop() const
{
    if (m_device.isPhoneUserInterface)
        return m_device.isiPhone6PlusSize ? "smallSquare252" : "smallSquare168";
    return m_device.isRetina ? "thumbLarge" : "thumbStandard";
}

std::string_view HVQFeedParser::promotionalMediaThumbnailWideCrop() const
{
    if (m_device.isPhoneUserInterface)
        return m_device.isiPhone6PlusSize ? "mediumThreeByTwo378" : "mediumThreeByTwo252";
    return "large3x2";
}

// promotionalMediaWithDictionary requires this crop, so an image without it gives no promotional
// picture.
std::string_view HVQFeedParser::promotionalMediaLargeImageCrop() const
{
    if (m_device.isPhoneUserInterface)
        return m_device.isiPhone6PlusSize ? "superJumbo" : "jumbo";
    return m_device.isRetina ? "superJumbo" : "jumbo";
}

// A missing or unknown size gives 0, the same as no special size.
unsigned HVQFeedParser::displaySizeFromFeedDisplaySize(core::String const* displaySize)
{
    if (!displaySize)
        return 0;
    if (*displaySize == "large")
        return 1;
    if (*displaySize == "jumbo")
        return 2;
    if (*displaySize == "full_bleed")
        return 3;
    return 0;
}

// MARK: Images

std::shared_ptr<HVQImage> HVQFeedParser::newImageFromDictionary(core::Value const& document,
    std::optional<std::string_view> preferredCrop, bool isThumbnail, bool preferredCropRequired)
{
    // Chooses in this order: the named crop; failing that the widest, unless the named one is
    // required; with no name, the preferred thumbnail or the widest, depending on isThumbnail.
    // Null means that no crop qualified.
    if (!document.isDictionary())
        return nullptr;
    auto crops = validMutableCropsDictionaryFromCrops(anyValue(document, "crops"), isThumbnail);
    // Removed before sorting, so that on other devices neither a request by name nor the fallback
    // to the widest crop can return it.
    bool const keepsSuperJumbo = m_device.isRetina && (!m_device.isPhoneUserInterface || m_device.isiPhone6PlusSize);
    if (!keepsSuperJumbo)
        crops.remove("superJumbo");
    // Also protects the size() - 1 below, which would wrap around for an empty list.
    if (crops.empty())
        return nullptr;

    // The list points into crops, which must not be changed from here on.
    auto const sorted = cropsByWidth(crops);
    std::optional<std::size_t> widest = sorted.size() - 1;
    // "large3x2" is meant to be asked for by name, so it does not win as the widest. With a
    // "jumbo" 600 wide and a "large3x2" 800 wide the fallback steps back to "jumbo". If "large3x2"
    // is the sole crop, nothing is left to fall back on.
    if (preferredCrop != std::string_view("large3x2")) {
        auto const* large3x2 = crops.find("large3x2");
        if (large3x2 && *sorted[*widest].crop == *large3x2)
            widest = *widest == 0 ? std::nullopt : std::optional<std::size_t>(*widest - 1);
    }

    std::string chosenName;
    core::Value const* chosen = nullptr;
    auto const takeWidest = [&] {
        if (widest) {
            chosenName = sorted[*widest].name;
            chosen = sorted[*widest].crop;
        }
    };
    if (preferredCrop) {
        // Looks in the filtered crops: a "thumb" name is not found here unless isThumbnail is set.
        if (auto const* crop = crops.find(*preferredCrop)) {
            chosenName = std::string(*preferredCrop);
            chosen = crop;
        } else if (!preferredCropRequired) {
            // Leaves chosen null if no widest crop remains, which ends in the null return below.
            takeWidest();
        }
    } else if (isThumbnail) {
        // This lookup returns the crop without its name, so the loop finds the name again by
        // comparing. With several equal crops the last match supplies the name; the chosen crop
        // stays the same.
        chosen = prefererredThumbnailFromCrops(crops);
        if (chosen) {
            for (auto const& named : sorted) {
                if (named.crop == chosen || *named.crop == *chosen)
                    chosenName = named.name;
            }
        }
    } else {
        takeWidest();
    }
    if (!chosen)
        return nullptr;

    auto image = imageForDictionary(document, *chosen);
    image->setIsThumbnail(isThumbnail);
    // The crop's name is recorded just in builds that are not for the App Store.
    if (!HVQConfiguration::isAppStore())
        image->setCrop(chosenName);
    return image;
}

// The document supplies the id, type and texts, the crop the address and size. Credit and caption
// may contain HTML, so they are stripped.
std::shared_ptr<HVQImage> HVQFeedParser::imageForDictionary(core::Value const& document, core::Value const& crop) const
{
    auto image = std::make_shared<HVQImage>();
    image->setAssetID(integer(document, "id"));
    image->setAssetType(string(document, "type"));
    image->setWidth(number(crop, "width"));
    image->setHeight(number(crop, "height"));
    image->setUrl(string(crop, "url"));
    image->setCanonicalURLString(string(crop, "url"));
    image->setCredit(strippedAndTrimmed(stringForKey(document, "credit")));
    image->setCaption(strippedAndTrimmed(stringForKey(document, "caption")));
    return image;
}

// The first image element that yields a picture wins; those without usable crops are passed over.
std::shared_ptr<HVQImage> HVQFeedParser::thumbnailImageFromSectionFrontImagesArray(core::Value const& images)
{
    auto const* list = images.asArray();
    if (!list)
        return nullptr;
    for (auto const& element : *list) {
        if (!assetDictionaryIsImage(element) || !dictionaryForKey(element, "crops"))
            continue;
        if (auto image = newImageFromDictionary(element, true))
            return image;
    }
    return nullptr;
}

// MARK: Media items

bool HVQFeedParser::assetDictionaryIsImage(core::Value const& document) { return string(document, "type") == "image"; }

bool HVQFeedParser::assetDictionaryIsSlideshow(core::Value const& document)
{
    return string(document, "type") == "slideshow";
}

bool HVQFeedParser::assetDictionaryIsVideo(core::Value const& document) { return string(document, "type") == "video"; }

// The crop arguments matter just for images. An image without "crops" or a slideshow without
// "slides" is not handed to its reader but falls through to the later tests.
std::shared_ptr<HVQMultimedia> HVQFeedParser::assetFromAssetDictionary(
    core::Value const& document, std::string_view preferredCropKey, bool preferredCropRequired)
{
    if (!document.isDictionary())
        return nullptr;
    // The crop's name decides whether this is a thumbnail request, which in turn decides whether
    // "thumb" crops survive the filter.
    if (anyValue(document, "crops") && assetDictionaryIsImage(document))
        return newImageFromDictionary(
            document, preferredCropKey, isThumbnailCropName(preferredCropKey), preferredCropRequired);
    if (anyValue(document, "slides") && assetDictionaryIsSlideshow(document))
        return newSlideShowFromDictionary(document);
    if (assetDictionaryIsVideo(document))
        return parseVideoFromDictionary(document, false);
    if (isPromoType(stringForKey(document, "type"))) {
        // An embedded promo goes to a reader that gives nothing on phones, so there it is left
        // out.
        if (flag(document, "urlEmbedded"))
            return parseEmbeddedInteractiveFromDictionary(document);
        return parsePromoForArticleFromDictionary(document);
    }
    if (assetDictionaryIsArticleInteractive(document))
        return parseArticleInteractiveFromDictionary(document);
    return nullptr;
}

// Reads just the first element of "promotionalMedia". Without a usable one the asset keeps what it
// has.
void HVQFeedParser::parsePromotionalMediaForAsset(HVQAsset& asset, core::Value const& document)
{
    auto const* list = arrayForKey(document, "promotionalMedia");
    if (!list || list->empty() || !(*list)[0].isDictionary())
        return;
    auto const& element = (*list)[0];
    auto item = promotionalMediaWithDictionary(element);
    asset.setPromotionalMedia(item);
    // For an image the three extra pictures are other crops of the same element. A slideshow,
    // video or interactive has no crops of its own here, but its reader has already run this
    // method on it, so its pictures are taken over. With no item at all the three are cleared.
    if (isImage(item.get())) {
        asset.setPromotionalMediaSquareThumbnail(promotionalMediaSquareThumbnailWithDictionary(element));
        asset.setPromotionalMediaWideThumbnail(promotionalMediaWideThumbnailWithDictionary(element));
        asset.setPromotionalMedia3x2Image(promotionalMedia3x2ImageWithDictionary(element));
    } else {
        asset.setPromotionalMediaSquareThumbnail(item ? item->promotionalMediaSquareThumbnail() : nullptr);
        asset.setPromotionalMediaWideThumbnail(item ? item->promotionalMediaWideThumbnail() : nullptr);
        asset.setPromotionalMedia3x2Image(item ? item->promotionalMedia3x2Image() : nullptr);
    }
}

std::shared_ptr<HVQMultimedia> HVQFeedParser::promotionalMediaWithDictionary(core::Value const& element)
{
    return assetFromAssetDictionary(element, promotionalMediaLargeImageCrop(), true);
}

std::shared_ptr<HVQImage> HVQFeedParser::promotionalMediaSquareThumbnailWithDictionary(core::Value const& element)
{
    // Required, so a missing square crop gives null and not a picture of another shape.
    return newImageFromDictionary(element, promotionalMediaThumbnailSquareCrop(), true, true);
}

std::shared_ptr<HVQImage> HVQFeedParser::promotionalMediaWideThumbnailWithDictionary(core::Value const& element)
{
    return newImageFromDictionary(element, promotionalMediaThumbnailWideCrop(), true, true);
}

std::shared_ptr<HVQImage> HVQFeedParser::promotionalMedia3x2ImageWithDictionary(core::Value const& element)
{
    // Naming the crop also avoids the step back from "large3x2" in newImageFromDictionary.
    return newImageFromDictionary(element, std::string_view("large3x2"), false, true);
}

// Keeps the order of "relatedAssets" and leaves out elements that give no item. The crop is a
// preference here, unlike for promotional media.
std::vector<std::shared_ptr<HVQMultimedia>> HVQFeedParser::multimediaAssetsFromDictionary(
    core::Value const& document, std::string_view preferredCropKey, bool includingInteractives)
{
    std::vector<std::shared_ptr<HVQMultimedia>> items;
    auto const* list = arrayForKey(document, "relatedAssets");
    if (!list)
        return items;
    for (auto const& element : *list) {
        if (!element.isDictionary())
            continue;
        if (!includingInteractives && assetDictionaryIsEmbeddedInteractive(element))
            continue;
        if (auto item = assetFromAssetDictionary(element, preferredCropKey, false)) {
            // Set after the reader has run, so it also covers kinds whose readers do not look at
            // "displaySize".
            item->setDisplaySize(displaySizeFromFeedDisplaySize(stringForKey(element, "displaySize")));
            items.push_back(std::move(item));
        }
    }
    return items;
}

// MARK: Slideshows

std::shared_ptr<HVQSlideshow> HVQFeedParser::newSlideShowFromDictionary(core::Value const& document)
{
    // Gives a slideshow even if there are no slides; the caller checks the document's type
    // beforehand or accepts it as it is.
    auto slideshow = std::make_shared<HVQSlideshow>();
    slideshow->setCaption(string(document, "summary"));
    slideshow->setTitle(string(document, "title"));
    slideshow->setAssetID(integer(document, "id"));
    slideshow->setKicker(string(document, "kicker"));
    slideshow->setUrl(string(document, "url"));
    slideshow->setCanonicalURLString(string(document, "url"));
    slideshow->setAssetType(string(document, "type"));
    slideshow->setParentSectionName(string(document, "sectionDisplayName"));
    std::vector<std::shared_ptr<HVQImage>> slides;
    if (auto const* list = arrayForKey(document, "slides")) {
        std::int64_t rank = 0;
        for (auto const& element : *list) {
            // The rank advances just for slides that were built, so a skipped one leaves no gap.
            if (auto slide = newImageFromDictionary(element, false)) {
                slide->setRank(rank++);
                slides.push_back(std::move(slide));
            }
        }
    }
    slideshow->setSlides(std::move(slides));
    parsePromotionalMediaForAsset(*slideshow, document);
    // Must follow the promotional media call, which sets the square thumbnail copied here.
    slideshow->setShareThumbnail(slideshow->promotionalMediaSquareThumbnail());
    return slideshow;
}

void HVQFeedParser::addSlideShowsFromDictionary(core::Value const& document, HVQSection& section)
{
    auto const* list = arrayForKey(document, "assets");
    if (!list)
        return;
    // The rank is the position in "assets", so skipped elements leave gaps: if the second of three
    // is no dictionary, the ranks are 0 and 2.
    for (std::size_t index = 0; index < list->size(); ++index) {
        auto const& element = (*list)[index];
        if (!element.isDictionary())
            continue;
        auto slideshow = newSlideShowFromDictionary(element);
        slideshow->setRank(static_cast<std::int64_t>(index));
        section.addMultimedia(slideshow);
    }
}

// MARK: Videos

std::shared_ptr<HVQNewsVideo> HVQFeedParser::parseVideoFromDictionary(core::Value const& document, bool forSectionFront)
{
    // One reader for both uses: forSectionFront adds the short address and date, and selects which
    // validity test the finished video has to pass.
    if (!document.isDictionary())
        return nullptr;
    auto video = std::make_shared<HVQNewsVideo>();
    video->setCaption(string(document, "caption"));
    video->setTitle(string(document, "title"));
    video->setCredit(string(document, "credit"));
    video->setAssetID(integer(document, "id"));
    video->setKicker(string(document, "kicker"));
    video->setUrl(string(document, "url"));
    video->setCanonicalURLString(string(document, "url"));
    video->setAssetType(string(document, "type"));
    video->setParentSectionName(string(document, "kicker"));
    video->setChannel(string(document, "channel"));
    video->setShow(string(document, "show"));
    video->setAdsDisabled(adsDisabledForAssetDictionary(document));
    if (forSectionFront) {
        video->setTinyShareURL(string(document, "tinyUrl"));
        video->setPubDate(dateWithObject(anyValue(document, "pubDate")));
    }

    std::vector<std::shared_ptr<HVQImage>> stills;
    if (auto const* list = dictionaryForKey(document, "stills")) {
        std::int64_t rank = 0;
        // The stills are ranked in the dictionary's order. Entries that are no dictionaries use up
        // no rank.
        for (auto const& [name, still] : *list) {
            if (!still.isDictionary())
                continue;
            auto image = std::make_shared<HVQImage>();
            image->setUrl(string(still, "url"));
            image->setCanonicalURLString(string(still, "url"));
            image->setWidth(number(still, "width"));
            image->setHeight(number(still, "height"));
            // Stills carry the video's id, so the video's setAssetID has to come before this loop.
            image->setAssetID(video->assetID());
            image->setRank(rank++);
            image->setIsThumbnail(cropDictionaryKeyIsThumbnail(name));
            stills.push_back(std::move(image));
        }
    }
    video->setStills(std::move(stills));

    auto const& encodings = document["encodings"];
    std::string low = string(encodings["video_l_3g_mob"], "url");
    std::string high = string(encodings["video_xl_bb_mm"], "url");
    if (!encodings.isDictionary())
        low.clear(), high.clear();
    // Each address stands in for the other. If just "video_xl_bb_mm" has a URL, both bitrates use
    // it; if neither has one, both stay empty.
    if (low.empty())
        low = high;
    if (high.empty())
        high = low;
    video->setLowBitrateURLString(low);
    video->setHighBitrateURLString(high);

    parsePromotionalMediaForAsset(*video, document);
    video->setGeometry(flag(document, "is_360") ? 1 : 0);

    // Tested last, once the addresses and promotional media it may look at are set.
    bool const valid = forSectionFront ? video->isValidForSectionFront() : video->isValid();
    return valid ? video : nullptr;
}

std::shared_ptr<HVQNewsVideo> HVQFeedParser::parseSectionFrontVideoFromDictionary(core::Value const& document)
{
    if (!readsInteractives())
        return nullptr;
    return parseVideoFromDictionary(document, true);
}

void HVQFeedParser::addVideosFromDictionary(core::Value const& document, HVQSection& section)
{
    auto const* list = arrayForKey(document, "assets");
    if (!list)
        return;
    for (std::size_t index = 0; index < list->size(); ++index) {
        // As with slideshows, a rejected video leaves a gap in the ranks, because the rank is its
        // index in the list.
        if (auto video = parseVideoFromDictionary((*list)[index], false)) {
            video->setRank(static_cast<std::int64_t>(index));
            section.addMultimedia(video);
        }
    }
}

// MARK: Interactives

void HVQFeedParser::addAttributesFromDictionary(core::Value const& document, HVQInteractive& interactive)
{
    // An interactive too wide for the screen is left as it was passed in: with a minimumWidth of
    // 768 on a screen 320 wide, no id, title or URL is read. Callers have to check the result
    // afterwards. Without a minimum width the reading goes on.
    if (auto const minimumWidth = number(document, "minimumWidth");
        minimumWidth && *minimumWidth > m_device.screenWidth)
        return;
    interactive.setAssetID(integer(document, "id"));
    interactive.setTitle(string(document, "title"));
    // The title serves as the body too, so height text in it is present in both.
    interactive.setBody(string(document, "title"));
    interactive.setUrl(string(document, "url"));
    interactive.setCanonicalURLString(string(document, "url"));
    interactive.setAssetType(string(document, "type"));
    if (assetDictionaryIsArticleInteractive(document)) {
        interactive.setTinyShareURL(string(document, "tinyShareUrl"));
        interactive.setKicker(string(document, "multimediaLabel"));
    }
    // Must come before the heights are removed, because it reads them out of the title.
    parseSizeFromTitleHackForInteractive(interactive);
    // The heights read, the title keeps only what is shown.
    interactive.removeHeightsFromTitles();
    interactive.setNumberOfRows(number(document, "rows").value_or(0));
    interactive.setNumberOfColumns(number(document, "columns").value_or(0));
    auto const width = number(document, "width");
    auto const height = number(document, "height");
    // Explicit sizes replace a height taken from the title, but just if both numbers are given.
    if (width && height)
        interactive.setSize({ static_cast<float>(*width), static_cast<float>(*height) });
    if (!assetDictionaryIsTapToLaunchPromo(document))
        parsePromotionalMediaForAsset(interactive, document);
}

// Reads a height written into the title. On a phone "Map,HeightPhone400" splits at the comma, the
// marker is cut from the second part, and 400 becomes the height; the width stays. If several
// parts have the marker, the last one wins. An iPad looks for "HeightTablet", so the two heights
// can share one title.
void HVQFeedParser::parseSizeFromTitleHackForInteractive(HVQInteractive& interactive) const
{
    std::string_view const marker = m_device.isPadUserInterface ? "HeightTablet" : "HeightPhone";
    for (auto const& part : core::componentsSeparatedBy(interactive.title(), ",")) {
        auto const range = core::rangeOf(core::toU16(part), core::toU16(marker), { .caseInsensitive = true });
        if (range == core::Range::notFound())
            continue;
        // Remove every occurrence of the marker, ignoring case.
        std::u16string rest = core::toU16(part);
        // The ranges are erased from the back, since erasing an earlier one first would shift the
        // positions of those after it.
        for (auto const& found : [&] {
                 auto ranges = core::rangesOf(rest, core::toU16(marker), { .caseInsensitive = true });
                 std::reverse(ranges.begin(), ranges.end());
                 return ranges;
             }())
            rest.erase(found.location, found.length);
        auto size = interactive.size();
        size.height = core::floatValue(core::fromU16(rest));
        interactive.setSize(size);
    }
}

// The article comes from the same document with no valid body required, so a bare title or summary
// is enough. It reads the raw title, which may still contain height text, so the removal is
// repeated once the article is attached.
void HVQFeedParser::addSyntheticArticleWithDictionary(core::Value const& document, HVQInteractive& interactive)
{
    interactive.setArticle(parseArticleWithDictionary(document, false, false, true));
    interactive.removeHeightsFromTitles();
}

std::shared_ptr<HVQRankableInteractive> HVQFeedParser::parseSectionFrontInteractiveFromDictionary(
    core::Value const& document)
{
    if (!readsInteractives() || !document.isDictionary())
        return nullptr;
    auto interactive = std::make_shared<HVQRankableInteractive>();
    addAttributesFromDictionary(document, *interactive);
    return interactive->isValid() ? interactive : nullptr;
}

std::shared_ptr<HVQTapToLaunchInteractive> HVQFeedParser::parseTapToLaunchInteractiveFromDictionary(
    core::Value const& document)
{
    if (!readsInteractives() || !document.isDictionary())
        return nullptr;
    auto interactive = std::make_shared<HVQTapToLaunchInteractive>();
    addAttributesFromDictionary(document, *interactive);
    // Checked before the article is made, which saves parsing one for an interactive that is
    // dropped.
    if (!interactive->isValid())
        return nullptr;
    addSyntheticArticleWithDictionary(document, *interactive);
    return interactive;
}

std::shared_ptr<HVQEmbeddedInteractive> HVQFeedParser::parseEmbeddedInteractiveFromDictionary(
    core::Value const& document)
{
    // Phones get no interactive of this kind.
    if (!readsInteractives() || !document.isDictionary() || m_device.isPhoneUserInterface)
        return nullptr;
    auto interactive = std::make_shared<HVQEmbeddedInteractive>();
    addAttributesFromDictionary(document, *interactive);
    return interactive->isValid() ? interactive : nullptr;
}

std::shared_ptr<HVQArticleInteractive> HVQFeedParser::parsePromoForArticleFromDictionary(core::Value const& document)
{
    if (!readsInteractives() || !document.isDictionary())
        return nullptr;
    auto interactive = std::make_shared<HVQArticleInteractive>();
    addAttributesFromDictionary(document, *interactive);
    // The URL is the sole requirement here. It is also empty when addAttributesFromDictionary gave
    // up because of the minimum width.
    if (interactive->url().empty())
        return nullptr;
    // Set after the shared attributes, so these values replace a kicker and short address read
    // there.
    interactive->setKicker(string(document, "kicker"));
    interactive->setMultimediaLabelText(string(document, "multimediaLabel"));
    interactive->setTinyShareURL(string(document, "tinyUrl"));
    // If the first related asset is an image with a "large3x2" crop, it replaces the promotional
    // media read by addAttributesFromDictionary. Other kinds, or an image without that crop, leave
    // it as it was.
    if (auto const* related = arrayForKey(document, "relatedAssets"); related && !related->empty()) {
        auto item = assetFromAssetDictionary((*related)[0], "large3x2", true);
        if (isImage(item.get())) {
            interactive->setPromotionalMedia(item);
            interactive->setDisplaySize(displaySizeFromFeedDisplaySize(stringForKey(document, "displaySize")));
        }
    }
    addSyntheticArticleWithDictionary(document, *interactive);
    return interactive;
}

// Fills just the fields peculiar to the embedded kind; the caller adds the shared ones. Missing
// widths become 0.
std::shared_ptr<HVQArticleInteractive> HVQFeedParser::articleEmbeddedInteractiveFromDictionary(
    core::Value const& document)
{
    auto interactive = std::make_shared<HVQArticleEmbeddedInteractive>();
    // Only a URL the platform can read is kept.
    auto const embedded = string(document, "embeddedUrl");
    if (core::URL::parse(embedded))
        interactive->setEmbeddedURL(embedded);
    interactive->setMaximumWidth(static_cast<float>(number(document, "maximumWidth").value_or(0)));
    interactive->setMinimumWidth(static_cast<float>(number(document, "minimumWidth").value_or(0)));
    return interactive;
}

std::shared_ptr<HVQArticleInteractive> HVQFeedParser::parseArticleInteractiveFromDictionary(core::Value const& document)
{
    if (!readsInteractives() || !document.isDictionary())
        return nullptr;
    std::shared_ptr<HVQArticleInteractive> interactive;
    // An embedded interactive placed at the top is read as a plain one.
    if (flag(document, "embedded") && string(document, "placementType") != "top")
        interactive = articleEmbeddedInteractiveFromDictionary(document);
    else
        interactive = std::make_shared<HVQArticleInteractive>();
    addAttributesFromDictionary(document, *interactive);
    interactive->setMultimediaLabelText(string(document, "multimediaLabel"));
    addSyntheticArticleWithDictionary(document, *interactive);
    // The label falls back on the article's kicker, so the article has to exist first and the
    // validity test comes last.
    if (interactive->multimediaLabelText().empty() && interactive->article())
        interactive->setMultimediaLabelText(interactive->article()->kicker());
    return interactive->isValid() ? interactive : nullptr;
}

// An entry needs a pad URL or a span URL. If both are present the pad URL wins and the span keys
// are ignored.
std::shared_ptr<HVQLiveResultsInteractive> HVQFeedParser::parseLiveResultsInteractiveFromDictionary(
    core::Value const& entry, std::string const& sectionFeedName) const
{
    if (!readsInteractives() || !entry.isDictionary())
        return nullptr;
    auto const* padURL = stringForKey(entry, "IOS_IPAD_URL");
    auto const* spanURL = stringForKey(entry, "span_embed_url");
    if (!padURL && !spanURL)
        return nullptr;
    auto interactive = std::make_shared<HVQLiveResultsInteractive>();
    interactive->setSectionUniqueFeedName(sectionFeedName);
    interactive->setName(string(entry, "NAME"));
    interactive->setTitle(interactive->name());
    interactive->setInteractiveDescription(string(entry, "DESCRIPTION"));
    if (padURL) {
        interactive->setIsSpanInteractive(false);
        interactive->setUrl(std::string(*padURL));
        interactive->setCanonicalURLString(*padURL);
        interactive->setAssetType(string(entry, "type"));
        if (!m_device.isPhoneUserInterface) {
            interactive->setSize({ 235, 500 });
        } else {
            double height = 150;
            // The height may be a number or numeric text. It is clamped to 44 to 500 and then
            // rounded: 620 becomes 500, 20 becomes 44 and 99.6 becomes 100. Without a value it is
            // 150.
            if (auto const value = numberOrNumericText(anyValue(entry, "IOS_IPHONE_HEIGHT")))
                height = std::round(std::clamp(*value, 44.0, 500.0));
            interactive->setSize({ 320, height });
        }
        return interactive;
    }
    if (m_device.isPhoneUserInterface)
        return interactive;
    // The pointer is not null here: entries with neither URL were refused above, and those with a
    // pad URL have returned.
    interactive->setUrl(std::string(*spanURL));
    interactive->setCanonicalURLString(*spanURL);
    auto const portrait = numberOrNumericText(anyValue(entry, "span_embed_portrait_height"));
    auto const landscape = numberOrNumericText(anyValue(entry, "span_embed_landscape_height"));
    // Both orientations need a height; with one missing the entry gives nothing.
    if (!portrait || !landscape)
        return nullptr;
    interactive->setIsSpanInteractive(true);
    interactive->setPortraitHeight(*portrait);
    interactive->setLandscapeHeight(*landscape);
    return interactive;
}

// Fills at most one package and one live-results interactive. The first entry that yields one
// wins, and later entries do not replace it.
void HVQFeedParser::addSectionInteractivesFromDictionary(core::Value const& document, HVQSection& section)
{
    auto const* entries = arrayForKey(document, "liveResults");
    if (!entries)
        return;
    for (auto const& entry : *entries) {
        if (!entry.isDictionary())
            continue;
        // If building the package fails, the section still has none, so a later cover entry gets
        // its chance. Once a package is set, further cover entries are tried as live results.
        if (!section.package() && dictionaryIsSectionFrontCoverPackage(entry)) {
            if (m_device.isPhoneUserInterface) {
                if (anyValue(entry, "cover_image_iphone")) {
                    if (auto package = iPhoneSectionFrontCoverPackageFromDictionary(
                            entry, section.articlesAndOtherAssetsIfOnline())) {
                        section.setPackage(package);
                        section.adjustArticlesAndOtherAssetsForPackage();
                    }
                }
            } else {
                auto const articles = section.articles();
                // The builder takes a vector of base-class pointers, and a vector of article
                // pointers does not convert to it, so the pointers are copied over.
                std::vector<std::shared_ptr<HVQAsset>> assets(articles.begin(), articles.end());
                if (auto package = sectionFrontCoverPackageFromDictionary(entry, assets))
                    section.setPackage(package);
            }
            // A cover entry is finished here even if it gave no package; it is not tried as live
            // results.
            continue;
        }
        if (!section.liveResultsInteractive()) {
            if (auto interactive = parseLiveResultsInteractiveFromDictionary(entry, section.uniqueFeedName()))
                section.setLiveResultsInteractive(interactive);
        }
    }
}
