/*
 * Turns one section feed into an HVQKAPISection and, through the translator, into an HVQSection.
 * Assets go in first, because the package and cover steps that follow are given the articles and
 * media the section already holds. The helper readers are made by their getters on first use
 * without a lock, so calls on one parser must not overlap. Asset reading may still spread over
 * several threads, each with its own reader and its own result slots; ranking and adding to the
 * section then happen on the calling thread, in feed order.
 */
#include "parsing/HVQSectionParser.h"

#include "model/HVQKAPISection.h"
#include "model/HVQSection.h"
#include "parsing/HVQAssetParser.h"
#include "parsing/HVQContentGroupParser.h"
#include "parsing/HVQKAPISectionTranslator.h"
#include "parsing/HVQLiveResultsInteractiveParser.h"
#include "parsing/HVQPackageParser.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionFeedValues.h"
#include "parsing/HVQSectionFrontCoverPackageParser.h"
#include "parsing/HVQSectionGroupParser.h"

#include "platform/core/DispatchQueue.h"

#include <algorithm>
#include <atomic>

using namespace section_feed_values;

namespace {

constexpr int promotionalInteractiveType = 3;
// Fewer assets than this per thread cost more to hand out than they save.
constexpr std::size_t assetsPerThread = 8;
// Beyond this, threads mostly wait on the shared XML queue (bodies, taglines)
// and cost processor time for no wall time (8 measured no faster).
constexpr std::size_t readingThreads = 6;
inline constexpr std::string_view carouselGroupName = "Carousel";

// A vector of article pointers does not convert to a vector of asset pointers, so the pointers are
// copied one by one; the articles themselves stay shared with the section.
std::vector<std::shared_ptr<HVQKAPIAsset>> asAssets(std::vector<std::shared_ptr<HVQKAPIArticle>> const& articles)
{
    return { articles.begin(), articles.end() };
}

}

// Each reader may be null, and its getter then makes a default one when first asked. A non-null
// asset reader leaves m_madeAssetParser false, which keeps readAssets on the calling thread with
// that reader.
HVQSectionParser::HVQSectionParser(std::shared_ptr<HVQAssetParser> assetParser,
    std::shared_ptr<HVQSectionGroupParser> sectionGroupParser, std::shared_ptr<HVQPackageParser> packageParser,
    std::shared_ptr<HVQSectionFrontCoverPackageParser> sectionFrontCoverPackageParser,
    std::shared_ptr<HVQLiveResultsInteractiveParser> liveResultsInteractiveParser,
    std::shared_ptr<HVQContentGroupParser> contentGroupParser)
    : m_assetParser(std::move(assetParser))
    , m_sectionGroupParser(std::move(sectionGroupParser))
    , m_packageParser(std::move(packageParser))
    , m_sectionFrontCoverPackageParser(std::move(sectionFrontCoverPackageParser))
    , m_liveResultsInteractiveParser(std::move(liveResultsInteractiveParser))
    , m_contentGroupParser(std::move(contentGroupParser))
{
}

HVQSectionParser::HVQSectionParser()
    : HVQSectionParser(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
}

std::shared_ptr<HVQAssetParser> const& HVQSectionParser::assetParser()
{
    if (!m_assetParser) {
        m_assetParser = std::make_shared<HVQAssetParser>();
        // Marks the reader as made here, so readAssets may still use several threads for later
        // feeds. Without the flag, one call of this getter would look like a reader given from
        // outside and keep every later feed on one thread.
        m_madeAssetParser = true;
    }
    return m_assetParser;
}

std::shared_ptr<HVQSectionGroupParser> const& HVQSectionParser::sectionGroupParser()
{
    if (!m_sectionGroupParser)
        m_sectionGroupParser = std::make_shared<HVQSectionGroupParser>();
    return m_sectionGroupParser;
}

std::shared_ptr<HVQPackageParser> const& HVQSectionParser::packageParser()
{
    if (!m_packageParser)
        m_packageParser = std::make_shared<HVQPackageParser>();
    return m_packageParser;
}

std::shared_ptr<HVQSectionFrontCoverPackageParser> const& HVQSectionParser::sectionFrontCoverPackageParser()
{
    if (!m_sectionFrontCoverPackageParser)
        m_sectionFrontCoverPackageParser = std::make_shared<HVQSectionFrontCoverPackageParser>();
    return m_sectionFrontCoverPackageParser;
}

std::shared_ptr<HVQLiveResultsInteractiveParser> const& HVQSectionParser::liveResultsInteractiveParser()
{
    if (!m_liveResultsInteractiveParser)
        m_liveResultsInteractiveParser = std::make_shared<HVQLiveResultsInteractiveParser>();
    return m_liveResultsInteractiveParser;
}

std::shared_ptr<HVQContentGroupParser> const& HVQSectionParser::contentGroupParser()
{
    if (!m_contentGroupParser)
        m_contentGroupParser = std::make_shared<HVQContentGroupParser>();
    return m_contentGroupParser;
}

std::shared_ptr<HVQKAPISectionTranslator> const& HVQSectionParser::translator()
{
    if (!m_translator)
        m_translator = std::make_shared<HVQKAPISectionTranslator>();
    return m_translator;
}

std::shared_ptr<HVQSection> HVQSectionParser::sectionWithDictionary(core::Value const& dictionary,
    std::shared_ptr<HVQSectionMetadata> const& sectionMetadata, HVQParserConfiguration const* configuration)
{
    auto section = KAPISectionWithDictionary(dictionary, sectionMetadata, configuration);
    // Refused input ends here as null, so the translator is not asked to translate a missing
    // section.
    if (!section)
        return nullptr;
    return translator()->translateSection(section);
}

std::shared_ptr<HVQKAPISection> HVQSectionParser::KAPISectionWithDictionary(core::Value const& dictionary,
    std::shared_ptr<HVQSectionMetadata> const& sectionMetadata, HVQParserConfiguration const* configuration)
{
    if (!dictionary.isDictionary() || !sectionMetadata || !configuration)
        return nullptr;
    auto section = std::make_shared<HVQKAPISection>(sectionMetadata);

    // Has to run before the package and live-results steps: both build from the articles and
    // assets that this call puts into the section.
    if (auto const* assets = array(dictionary, "assets"))
        addAssetsWithDictionaries(*assets, *section, configuration);

    if (auto const* groups = array(dictionary, "section_front_groups"))
        section->setSectionGroups(sectionGroupsWithArray(*groups, configuration));

    // Front groups and a "groups" package exclude each other.
    if (section->sectionGroups().empty()) {
        // The test above looks at the groups that were read, not at the key. A feed whose front
        // groups all fail to read therefore still gets its package from "groups".
        if (auto const* groups = object(dictionary, "groups")) {
            section->setPackage(
                packageParser()->KAPIPackageWithDictionary(*groups, section->articlesAndOtherAssets(), configuration));
            // A package without items stays set but leaves the section's lists as they are. It
            // still counts as the section's package, so the live-results step below will not put a
            // cover in its place.
            if (section->package() && !section->package()->packageItems().empty())
                section->adjustArticlesAndOtherAssetsForPackage();
        }
    }

    if (auto const* liveResults = array(dictionary, "liveResults"))
        addSectionInteractivesWithArray(*liveResults, *section, configuration);

    // Only the U.S. top news carries the extra groups.
    if (sectionMetadata->uniqueFeedName() == HVQTopNewsFeedName) {
        if (auto const* clusters = object(dictionary, "clusters")) {
            if (auto const* features = object(*clusters, "feeds.features"))
                section->setCarouselGroup(contentGroupParser()->KAPIContentGroupWithDictionary(
                    *features, carouselGroupName, HVQContentGroupTypeCarousel, configuration));
            if (auto const* mostViewed = object(*clusters, "mostviewed"))
                section->setWhatYouMissedGroup(
                    contentGroupParser()->KAPIWhatYouMissedContentGroupWithDictionary(*mostViewed, configuration));
        }
    }

    if (auto const* krux = object(dictionary, "krux"))
        section->setKruxProperties(*krux);
    if (auto const* name = string(dictionary, "section"))
        section->setTaxonomySectionName(std::string(*name));
    if (auto const* name = string(dictionary, "subsection"))
        section->setTaxonomySubsectionName(std::string(*name));
    return section;
}

void HVQSectionParser::addAssetsWithDictionaries(
    core::Array const& dictionaries, HVQKAPISection& section, HVQParserConfiguration const* configuration)
{
    std::string const feedName = section.uniqueFeedName();
    bool const photoSection = feedName == HVQPhotoSectionFeedName;
    bool const videoSection = feedName == HVQVideoSectionFeedName;
    // Holds one entry per dictionary, null where one did not read, so the same index serves both
    // the feed and the result.
    auto const assets = readAssets(dictionaries, configuration);

    for (std::size_t index = 0; index < dictionaries.size(); ++index) {
        auto const& asset = assets[index];
        if (!asset)
            continue;
        // Taken from the feed position, not from the number of assets added: if the second of
        // three does not read, the others get ranks 1 and 3.
        auto rank = static_cast<std::int64_t>(index + 1);
        // The asset reader makes articles (type 0) and media items (type 1) only.
        bool const isArticle = asset->KAPIAssetType() == 0;
        // Neither static cast checks the type at run time, and whatever is not type 0 is taken for
        // a media item. A further asset type from the reader would need its own branch here.
        auto article = isArticle ? std::static_pointer_cast<HVQKAPIArticle>(asset) : nullptr;
        auto media = isArticle ? nullptr : std::static_pointer_cast<HVQKAPIMultimedia>(asset);
        if (article)
            article->setRank(rank);
        else
            media->setRank(rank);
        // An article has no media, so it counts as Plain and drops out of the photo and video
        // branches without a test of its own.
        auto const kind = media ? media->kind() : HVQKAPIMultimedia::Kind::Plain;

        // Photo and video sections keep just their own kind and put it straight into the
        // multimedia set. Whatever else the feed holds is dropped, yet has still used up its rank.
        if (photoSection) {
            if (kind == HVQKAPIMultimedia::Kind::Slideshow)
                kapi_set::add(section.multimediaSet(), media);
            continue;
        }
        if (videoSection) {
            if (kind == HVQKAPIMultimedia::Kind::NewsVideo)
                kapi_set::add(section.multimediaSet(), media);
            continue;
        }
        // A media item that is neither video, slideshow nor interactive matches no branch and is
        // left out of the section.
        if (article) {
            section.addArticle(article);
        } else if (auto video = kapi_kind::as<HVQKAPINewsVideo>(media)) {
            section.addVideo(video);
        } else if (auto slideshow = kapi_kind::as<HVQKAPISlideshow>(media)) {
            section.addSlideshow(slideshow);
        } else if (auto interactive = kapi_kind::as<HVQKAPIInteractive>(media)) {
            if (interactive->type() == promotionalInteractiveType) {
                interactive->setSectionUniqueFeedName(feedName);
                section.addInteractive(interactive);
            } else if (auto const& carried = interactive->article()) {
                // Other interactives stand on the front as the article they carry.
                carried->setRank(interactive->rank());
                // The article takes over the interactive's place: an interactive at index 3 has
                // rank 4, and so does its article. If it carries no article, nothing is added.
                section.addArticle(carried);
            }
        }
    }
}

std::vector<std::shared_ptr<HVQKAPIAsset>> HVQSectionParser::readAssets(
    core::Array const& dictionaries, HVQParserConfiguration const* configuration)
{
    // Sized in advance so that each thread writes to slots no other thread touches. The vector
    // never grows while it is being filled, and the order is the feed's whichever thread finishes
    // first.
    std::vector<std::shared_ptr<HVQKAPIAsset>> assets(dictionaries.size());
    // Assets read apart from each other, so a long feed is read on several
    // threads, each with readers of its own (a reader serves one thread). A
    // reader given from outside reads them all here.
    std::size_t const width
        = std::min({ core::concurrentPerformWidth(), readingThreads, dictionaries.size() / assetsPerThread });
    // The division rounds down: 15 assets give 15 / 8 = 1 and stay on this thread, 16 give 2, and
    // from 48 on the limit is 6, unless concurrentPerformWidth() is lower. An empty feed gives 0
    // and returns an empty vector.
    if ((m_assetParser && !m_madeAssetParser) || width < 2) {
        auto& reader = *assetParser();
        for (std::size_t index = 0; index < dictionaries.size(); ++index)
            assets[index] = reader.KAPIAssetWithDictionary(dictionaries[index], configuration);
        return assets;
    }
    // Threads draw the next index from one counter instead of getting fixed shares, so one slow
    // document does not hold up a whole share. Relaxed order is enough, because fetch_add alone
    // hands out each index once.
    std::atomic<std::size_t> next { 0 };
    // The lambda refers to locals of this method, so it relies on concurrentPerform returning only
    // after all workers are done. They also share the configuration, which must not change while
    // they read.
    core::concurrentPerform(width, [&](std::size_t) {
        HVQAssetParser reader;
        // Each worker ends by drawing an index at or past the size. The test comes before the use,
        // so that index never reaches either array.
        for (std::size_t index; (index = next.fetch_add(1, std::memory_order_relaxed)) < dictionaries.size();)
            assets[index] = reader.KAPIAssetWithDictionary(dictionaries[index], configuration);
    });
    return assets;
}

std::vector<std::shared_ptr<HVQKAPISectionGroup>> HVQSectionParser::sectionGroupsWithArray(
    core::Array const& array, HVQParserConfiguration const* configuration)
{
    std::vector<std::shared_ptr<HVQKAPISectionGroup>> groups;
    auto& reader = *sectionGroupParser();
    for (auto const& element : array) {
        // Groups that do not read are left out, so the result can be shorter than the array, or
        // empty.
        if (auto group = reader.KAPISectionGroupWithDictionary(element, configuration))
            groups.push_back(std::move(group));
    }
    return groups;
}

bool HVQSectionParser::dictionaryIsSectionFrontCoverPackage(core::Value const& dictionary)
{
    return nonEmptyString(dictionary, "cover_image_url") != nullptr;
}

void HVQSectionParser::addSectionInteractivesWithArray(
    core::Array const& array, HVQKAPISection& section, HVQParserConfiguration const* configuration)
{
    // KAPISectionWithDictionary has already refused a null configuration; this guards direct
    // calls, since the configuration is dereferenced below.
    if (!configuration)
        return;
    for (auto const& element : array) {
        // A package read from "groups", or from an earlier cover element, is not replaced: this
        // branch needs the place to be free.
        if (!section.package() && dictionaryIsSectionFrontCoverPackage(element)) {
            // Can be dereferenced without a null check because the cover test has just found this
            // key to hold a non-empty string.
            auto const& coverURL = *string(element, "cover_image_url");
            // Other devices build the cover from the articles alone and leave the section's lists
            // untouched. A phone also needs "cover_image_iphone", is given the other assets too,
            // and has the lists adjusted afterwards.
            if (!configuration->isiPhoneOriPod()) {
                section.setPackage(
                    sectionFrontCoverPackageParser()->KAPIiPadSectionFrontCoverPackageWithLiveResultsDictionary(
                        element, asAssets(section.articles()), coverURL));
            } else if (string(element, "cover_image_iphone")) {
                section.setPackage(
                    sectionFrontCoverPackageParser()->KAPIiPhoneSectionFrontCoverPackageWithLiveResultsDictionary(
                        element, section.articlesAndOtherAssets(), coverURL, configuration));
                // When no package came back, the lists stay as they are and a later cover element
                // gets its try.
                if (section.package())
                    section.adjustArticlesAndOtherAssetsForPackage();
            }
            // A cover element is never also read as live results.
            continue;
        }
        // The first element that reads wins and later ones are not parsed; one that gives null
        // leaves the place open for the next.
        if (!section.liveResultsInteractive()) {
            if (auto interactive = liveResultsInteractiveParser()->KAPILiveResultsInteractiveWithDictionary(
                    element, section.uniqueFeedName(), configuration))
                section.setLiveResultsInteractive(std::move(interactive));
        }
    }
}
