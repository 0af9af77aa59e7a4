#pragma once

#include "parsing/iDataParserDelegate.h"

#include "platform/core/Date.h"
#include "platform/core/Value.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HVQArticle;
class HVQArticleInteractive;
class HVQAsset;
class HVQEmbeddedInteractive;
class HVQImage;
class HVQInteractive;
class HVQLiveResultsInteractive;
class HVQMultimedia;
class HVQNewsVideo;
class HVQPackage;
class HVQRankableInteractive;
class HVQSection;
class HVQSlideshow;
class HVQTapToLaunchInteractive;

// Which content system wrote a section feed, told from the decoded document
// alone: the content service keys its assets "data_type"/"data_id" and its
// package groups by name, the older system keys them "type"/"id" and lists
// its groups. A document that shows neither is Unknown.
enum class HVQSectionFeedFormat { Unknown, ContentService, Older };
HVQSectionFeedFormat sectionFeedFormatOfDocument(core::Value const& document);

// Reads a section feed of the older content system straight into the content
// model. One reader serves one feed (or one article) and is then released.
class HVQFeedParser {
public:
    // What the reader asks of the device once, when it is made.
    struct Device {
        bool isPhoneUserInterface = false;
        bool isPadUserInterface = true;
        bool isRetina = true;
        bool isiPhone6PlusSize = false;
        bool isiPhone6OrAboveSize = true;
        // The width of the main screen's bounds, in points.
        double screenWidth = 1024;
    };
    // The running device: the idiom from the model's hooks, scale and
    // height from the parsing hooks. The width comes from setScreenWidth
    // (the platform's default screen, 1024 points, until one is set).
    static Device currentDevice();
    static void setScreenWidth(double points);

    HVQFeedParser()
        : HVQFeedParser(std::weak_ptr<iDataParserDelegate>())
    {
    }
    explicit HVQFeedParser(std::weak_ptr<iDataParserDelegate> delegate);

    std::weak_ptr<iDataParserDelegate> parserDelegate() const;
    void setParserDelegate(std::weak_ptr<iDataParserDelegate> delegate);
    bool isUpdatingAllSections() const { return m_isUpdatingAllSections; }
    void setIsUpdatingAllSections(bool value) { m_isUpdatingAllSections = value; }
    Device const& device() const { return m_device; }
    void setDevice(Device device) { m_device = device; }

    // Reads the feed into a new section made from the section info and hands
    // it to the delegate. A document of the content service's format, or one
    // that is no object, is not read (an empty section made from it would
    // replace a good stored copy): then nothing is handed over and the
    // answer is false.
    bool parseSectionDictionary(core::Value const& document, core::Value const& sectionInfo);

    // Articles (older asset documents).
    std::shared_ptr<HVQArticle> parseArticleWithDictionary(core::Value const& document, bool isBlog);
    std::shared_ptr<HVQArticle> parseArticleWithDictionary(
        core::Value const& document, bool isBlog, bool needsValidBody, bool isInteractive);
    void addAssetsFromArray(core::Value const& assets, HVQSection& section);
    std::vector<std::shared_ptr<HVQAsset>> assetsForAssetDictionaries(core::Value const& assets);

    // Kind tests.
    static bool isArticleType(core::String const* type);
    static bool isBlogType(core::String const* type);
    static bool isPromoType(core::String const* type);
    static bool isInteractiveType(core::String const* type);
    static bool isVideoType(core::String const* type);
    static bool assetDictionaryIsArticle(core::Value const& document);
    static bool assetDictionaryIsBlog(core::Value const& document);
    static bool assetDictionaryIsEmbeddedInteractive(core::Value const& document);
    static bool assetDictionaryIsTapToLaunchPromo(core::Value const& document);
    static bool assetDictionaryIsSectionInteractive(core::Value const& document);
    static bool assetDictionaryIsArticleInteractive(core::Value const& document);
    static bool assetDictionaryIsSectionVideo(core::Value const& document);
    static bool assetDictionaryIsImage(core::Value const& document);
    static bool assetDictionaryIsSlideshow(core::Value const& document);
    static bool assetDictionaryIsVideo(core::Value const& document);

    static std::optional<core::Date> dateWithObject(core::Value const* object);
    static bool adsDisabledForAssetDictionary(core::Value const& document);
    // Blog name to rank, from the blog configuration in the user defaults.
    static core::Dictionary blogsRanksWithReset(bool reset);

    // Steps of the article reader.
    void parseBodyNode(core::Value const* body, HVQArticle& article, bool needsValidBody);
    void parseAssetsForArticle(HVQArticle& article, core::Value const& document);
    std::shared_ptr<HVQImage> parseAuthorImageArray(core::Value const* images, HVQArticle& article);
    static core::Value assetIDsByPlacement(core::Value const* relatedAssets);

    // Media items and interactives.
    std::shared_ptr<HVQMultimedia> assetFromAssetDictionary(
        core::Value const& document, std::string_view preferredCropKey, bool preferredCropRequired = false);
    std::shared_ptr<HVQImage> newImageFromDictionary(core::Value const& document,
        std::optional<std::string_view> preferredCrop, bool isThumbnail, bool preferredCropRequired = false);
    std::shared_ptr<HVQImage> newImageFromDictionary(core::Value const& document, bool isThumbnail)
    {
        return newImageFromDictionary(document, std::nullopt, isThumbnail, false);
    }
    std::shared_ptr<HVQImage> imageForDictionary(core::Value const& document, core::Value const& crop) const;

    // Crops.
    core::Dictionary validMutableCropsDictionaryFromCrops(core::Value const* crops, bool forThumbnail) const;
    static std::vector<core::Value> sortImagesBySizeFromDictionary(core::Dictionary const& crops);
    core::Value const* prefererredThumbnailFromCrops(core::Dictionary const& crops) const;
    static bool cropIsValid(core::Value const& crop);
    static bool cropIsSquare(core::Value const& crop);
    static bool cropDictionaryKeyIsThumbnail(std::string_view name);
    std::string_view promotionalMediaThumbnailSquareCrop() const;
    std::string_view promotionalMediaThumbnailWideCrop() const;
    std::string_view promotionalMediaLargeImageCrop() const;
    static unsigned displaySizeFromFeedDisplaySize(core::String const* displaySize);

    // Promotional media.
    void parsePromotionalMediaForAsset(HVQAsset& asset, core::Value const& document);
    std::shared_ptr<HVQMultimedia> promotionalMediaWithDictionary(core::Value const& element);
    std::shared_ptr<HVQImage> promotionalMediaSquareThumbnailWithDictionary(core::Value const& element);
    std::shared_ptr<HVQImage> promotionalMediaWideThumbnailWithDictionary(core::Value const& element);
    std::shared_ptr<HVQImage> promotionalMedia3x2ImageWithDictionary(core::Value const& element);

    std::vector<std::shared_ptr<HVQMultimedia>> multimediaAssetsFromDictionary(
        core::Value const& document, std::string_view preferredCropKey, bool includingInteractives);

    // Slideshows and videos.
    std::shared_ptr<HVQSlideshow> newSlideShowFromDictionary(core::Value const& document);
    void addSlideShowsFromDictionary(core::Value const& document, HVQSection& section);
    std::shared_ptr<HVQNewsVideo> parseVideoFromDictionary(core::Value const& document, bool forSectionFront);
    std::shared_ptr<HVQNewsVideo> parseSectionFrontVideoFromDictionary(core::Value const& document);
    void addVideosFromDictionary(core::Value const& document, HVQSection& section);

    // Interactives.
    std::shared_ptr<HVQRankableInteractive> parseSectionFrontInteractiveFromDictionary(core::Value const& document);
    std::shared_ptr<HVQTapToLaunchInteractive> parseTapToLaunchInteractiveFromDictionary(core::Value const& document);
    std::shared_ptr<HVQEmbeddedInteractive> parseEmbeddedInteractiveFromDictionary(core::Value const& document);
    std::shared_ptr<HVQArticleInteractive> parsePromoForArticleFromDictionary(core::Value const& document);
    std::shared_ptr<HVQArticleInteractive> parseArticleInteractiveFromDictionary(core::Value const& document);
    std::shared_ptr<HVQArticleInteractive> articleEmbeddedInteractiveFromDictionary(core::Value const& document);
    void addAttributesFromDictionary(core::Value const& document, HVQInteractive& interactive);
    void parseSizeFromTitleHackForInteractive(HVQInteractive& interactive) const;
    void addSyntheticArticleWithDictionary(core::Value const& document, HVQInteractive& interactive);
    std::shared_ptr<HVQLiveResultsInteractive> parseLiveResultsInteractiveFromDictionary(
        core::Value const& entry, std::string const& sectionFeedName) const;
    void addSectionInteractivesFromDictionary(core::Value const& document, HVQSection& section);
    std::shared_ptr<HVQImage> thumbnailImageFromSectionFrontImagesArray(core::Value const& images);

    // The cover package of "liveResults".
    static bool dictionaryIsSectionFrontCoverPackage(core::Value const& entry);
    std::shared_ptr<HVQPackage> sectionFrontCoverPackageFromDictionary(
        core::Value const& entry, std::vector<std::shared_ptr<HVQAsset>> const& assets) const;
    std::shared_ptr<HVQPackage> iPhoneSectionFrontCoverPackageFromDictionary(
        core::Value const& entry, std::vector<std::shared_ptr<HVQAsset>> const& assets) const;
    static std::shared_ptr<HVQImage> sectionFrontCoverImageFromDictionary(core::Value const& entry, int orientation);
    static std::shared_ptr<HVQImage> sectionFrontCoverFromLiveResultsDictionary(
        core::Value const& entry, bool foriPhone6OrAbove);

private:
    mutable std::mutex m_delegateMutex; // guards m_parserDelegate, which is atomic by contract
    std::weak_ptr<iDataParserDelegate> m_parserDelegate;
    bool m_isUpdatingAllSections = false;
    Device m_device;
};
