/*
 * Turns feed dictionaries into sections on the thread they arrive on, queues them for storing, and
 * brings a finished update to its close. Each arriving feed is counted on its run before its
 * section is queued, so that the insert step can compare parsed with downloaded. closeUpdate then
 * waits for up to three items, the reading list, the Today data and the Watch feed, and the last
 * one to arrive triggers asset cleaning and the final status. The cleaning relies on
 * getImagesInFeeds, which names the files that loaded sections still need.
 */
#include "data/HVQDataManager.h"

#include "data/HVQDataHooks.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQQueueManager.h"

#include "config/HVQDefaults.h"
#include "model/HVQArticle.h"
#include "model/HVQModelHooks.h"
#include "model/HVQNewsVideo.h"
#include "model/HVQPackage.h"
#include "model/HVQSectionGroup.h"
#include "model/HVQSectionGroupAsset.h"
#include "parsing/HVQFeedParser.h"
#include "parsing/HVQParserConfiguration.h"
#include "parsing/HVQSectionParser.h"

namespace {

// Takes what the older-feed reader hands over, so the store can insert it
// as part of the right update.
class CollectingParserDelegate : public iDataParserDelegate {
public:
    // The flag is dropped, because the caller passes its run along with the collected sections.
    void insertOrUpdateSection(std::shared_ptr<HVQSection> const& section, bool) override
    {
        sections.push_back(section);
    }
    std::vector<std::shared_ptr<HVQSection>> sections;
};

}

void HVQDataManager::feedLoaderDidDownloadSection(core::Dictionary const& feed,
    std::shared_ptr<HVQSectionMetadata> const& metadata, core::Value const& metadataDictionary,
    bool isUpdatingAllSections)
{
    // The flag is turned into a run here; false gives a null run, so nothing is counted for this
    // feed.
    feedLoaderDidDownloadSection(feed, metadata, metadataDictionary, runForFlag(isUpdatingAllSections));
}

void HVQDataManager::feedLoaderDidDownloadSection(core::Dictionary const& feed,
    std::shared_ptr<HVQSectionMetadata> const& metadata, core::Value const& metadataDictionary, RunPtr const& run)
{
    // Counted before the section is queued. Were it counted afterwards, the write queue could see
    // parsed 1 against downloaded 0 and take the run for finished too early.
    if (run && run->counts()) {
        std::lock_guard lock(m_stateMutex);
        ++run->downloaded;
    }
    // Read here, on the thread the feed arrived on, which then lets its
    // decoded document go: only the section waits for the write queue (feeds
    // kept decoded for the queue piled up during a large update). The
    // reader gets a copy of its own: the section keeps parts of what it
    // reads, and a part of the decoded document would keep all of it.
    auto configuration = HVQParserConfiguration::vestralConfiguration();
    HVQSectionParser parser;
    auto section = parser.sectionWithDictionary(core::Value(feed).detached(), metadata, configuration.get());
    // A null section is still queued below: insertOrUpdateSection counts it as parsed, which keeps
    // the two counters in step.
    if (section)
        section->configureWithDictionary(metadataDictionary);
    // The queued block does not keep the manager alive; if the manager is gone by then, the
    // section is dropped.
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    HVQQueueManager::feedsWriteQueue()->async([weakSelf, section, run] {
        if (auto self = weakSelf.lock())
            self->insertOrUpdateSection(section, run);
    });
}

void HVQDataManager::feedLoaderDidDownloadSection(core::Value const& dictionary, bool isUpdatingAllSections)
{
    feedLoaderDidDownloadSection(dictionary, runForFlag(isUpdatingAllSections));
}

void HVQDataManager::feedLoaderDidDownloadSection(core::Value const& dictionary, RunPtr const& run)
{
    if (run && run->counts()) {
        std::lock_guard lock(m_stateMutex);
        ++run->downloaded;
    }
    // Read where it arrived, as above.
    auto delegate = std::make_shared<CollectingParserDelegate>();
    HVQFeedParser parser(delegate);
    // A null run, or one that does not count, is read as an update of single sections.
    parser.setIsUpdatingAllSections(run && run->counts());
    parser.parseSectionDictionary(dictionary["section_dict"].detached(), dictionary["section"]);
    // A feed the reader refused still counts as parsed, or the update would never end.
    if (delegate->sections.empty())
        delegate->sections.push_back(nullptr);
    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    HVQQueueManager::feedsWriteQueue()->async([weakSelf, sections = std::move(delegate->sections), run] {
        if (auto self = weakSelf.lock())
            for (auto const& section : sections)
                self->insertOrUpdateSection(section, run);
    });
}

// Adds entries only for sections the info list does not have yet: with A listed, passing A and B
// updates just B. Existing entries stay untouched. Without a stored list, every named section
// counts as missing.
void HVQDataManager::feedLoaderDidGetSectionsToUpdateSectionsInfo(Sections const& sections)
{
    auto list = sectionsInfoDictionary().value_or(core::Dictionary());
    Sections missing;
    for (auto const& section : sections) {
        if (section && !section->uniqueFeedName().empty() && !list.contains(section->uniqueFeedName()))
            missing.push_back(section);
    }
    if (!missing.empty())
        updateHashesForSections(missing);
}

void HVQDataManager::allSectionsParsed() { allSectionsParsedWithStatus(HVQUpdateStatusUnspecified); }

// A null run is treated like an update of all sections, so the shared flags are cleared.
void HVQDataManager::allSectionsParsedWithStatus(int status) { closeUpdate(status, nullptr); }

// Works in three stages: decide which items this update has to wait for, install a block that
// collects them, then start the work that reports them. The block must be installed before any of
// that work starts, or a quick answer would find nothing to report to.
void HVQDataManager::closeUpdate(int status, RunPtr const& run)
{
    // An update of named sections leaves a running update of all sections alone.
    if (!run || run->isAllSections()) {
        // From here updateAllSections accepts a new start, even though the finishing work below
        // may still be going on. That is why blocks carry an id.
        std::lock_guard lock(m_stateMutex);
        m_state.allSectionsCurrentlyBeingParsed = false;
        m_state.updatingAllSections = false;
    }
    auto hooks = HVQDataHooks::current();
    auto state = hooks.applicationState();
    // In the background the reading list is updated only if the setting allows it; logged-out
    // users never wait for it.
    bool readingList = hooks.isUserLoggedIn()
        && (state != HVQApplicationState::Background || HVQDefaults::shouldUpdateReadingListInBackground());
    bool watch = HVQModelHooks::current().isPhoneUserInterface() && hooks.shouldDownloadWatchFeed();

    // Items arrive on different threads: one mutex makes marking, checking
    // and finishing one step, and the finish happen once.
    struct Marks {
        // Guards the flags below.
        std::mutex mutex;
        bool readingList = false;
        bool today = false;
        bool watch = false;
        bool finished = false;
    };
    auto marks = std::make_shared<Marks>();
    // An item that is not awaited starts out as done. For a completed update on a pad with no user
    // logged in, the reading list and Watch marks start true, and only Today is awaited.
    marks->today = status != HVQUpdateStatusCompleted;
    marks->readingList = !readingList;
    marks->watch = !watch;

    std::weak_ptr<HVQDataManager> weakSelf = weak_from_this();
    std::uint64_t id = 0;
    std::function<void(int)> block;
    {
        // The id is raised and the block installed under one lock, so the stored id always belongs
        // to the stored block.
        std::lock_guard lock(m_stateMutex);
        id = ++m_state.updateFinishedCompletionBlockID;
        block = [weakSelf, status, marks, id](int item) {
            {
                // Held only while marking; the cleaning and the status report run after it is
                // released.
                std::lock_guard lock(marks->mutex);
                if (marks->finished)
                    return;
                if (item == HVQUpdateFinishedItemReadingList)
                    marks->readingList = true;
                else if (item == HVQUpdateFinishedItemToday)
                    marks->today = true;
                else if (item == HVQUpdateFinishedItemWatch)
                    marks->watch = true;
                if (!(marks->readingList && marks->today && marks->watch))
                    return;
                marks->finished = true;
            }
            auto self = weakSelf.lock();
            if (!self)
                return;
            // Assets are cleaned before the status goes out, so listeners hear of the end after
            // the cleaning call has returned.
            self->cleanAssets();
            self->finishContentUpdate(status);
            // A later close may have installed its own block meanwhile.
            std::lock_guard lock(self->m_stateMutex);
            if (self->m_state.updateFinishedCompletionBlockID == id)
                self->m_state.updateFinishedCompletionBlock = nullptr;
        };
        m_state.updateFinishedCompletionBlock = block;
    }

    if (state == HVQApplicationState::Active)
        core::postNotificationOnMainQueue(HVQSectionsDidFinishLoadingNotification);

    if (readingList)
        hooks.updateReadingList();
    // All marks are already true here, so the None item sets nothing yet passes the check and
    // finishes at once. The Today data is not written in this case.
    if (status != HVQUpdateStatusCompleted && !readingList && !watch) {
        block(HVQUpdateFinishedItemNone);
        return;
    }
    writeTodaySectionsAndThumbnailsWithCompletion([weakSelf, id] {
        auto self = weakSelf.lock();
        if (!self)
            return;
        // Only this close's block waits for this Today data.
        std::function<void(int)> current;
        {
            std::lock_guard lock(self->m_stateMutex);
            // If a later close has raised the id, this answer is dropped, so it cannot mark Today
            // as done for the newer update.
            if (self->m_state.updateFinishedCompletionBlockID == id)
                current = self->m_state.updateFinishedCompletionBlock;
        }
        // Called after the lock is released, because the block takes the same mutex itself when it
        // finishes.
        if (current)
            current(HVQUpdateFinishedItemToday);
    });
    if (watch)
        updateWatchArticlesFromFeed();
}

// Writes the top news section for Today at once, then fetches missing thumbnails and writes again
// as each one arrives. The completion belongs to the first write and does not wait for images.
void HVQDataManager::writeTodaySectionsAndThumbnailsWithCompletion(std::function<void()> completion)
{
    auto top = topNewsSectionForCurrentEdition();
    // The completion still has to run without a top news section, or closeUpdate would wait for
    // Today forever.
    if (!top) {
        if (completion)
            completion();
        return;
    }
    auto hooks = HVQDataHooks::current();
    Sections sections { top };
    hooks.writeSections(sections, completion);
    bool pad = HVQModelHooks::current().isPadUserInterface();
    for (auto const& article : hooks.widgetArticlesForSection(top)) {
        if (!article)
            continue;
        auto image = pad ? article->promotionalMedia3x2Image() : article->promotionalMediaSquareThumbnail();
        if (!image || image->isDownloaded())
            continue;
        HVQMediaLoader::sharedLoader()->downloadImage(*image, [sections](core::Error const* error) {
            // Written again so the new image is picked up. No completion is passed, as the first
            // write already carries it. A failed download leaves the earlier data in place.
            if (!error)
                HVQDataHooks::current().writeSections(sections, nullptr);
        });
    }
}

void HVQDataManager::didCompleteReadingListUpdate(core::Notification const&)
{
    // The saved section may not be loaded, in which case null is logged.
    logSectionWasParsed(sectionByFeedName(HVQSavedSectionFeedName));
    runUpdateFinishedCompletionWithItem(HVQUpdateFinishedItemReadingList);
}

void HVQDataManager::cleanAssets()
{
    auto keep = getImagesInFeeds();
    auto hooks = HVQDataHooks::current();
    // Merged into the same dictionary before the single cleaning call, so both sources are
    // protected together. For a name in both, the value from the hooks replaces the earlier one.
    for (auto const& [name, value] : hooks.mediaToKeep())
        keep.set(name, value);
    hooks.cleanAssetsWithDictOfAssetsToKeep(keep);
}

// Collects candidate images from each loaded section, then turns them into a dictionary keyed by
// file name. An image used by several articles therefore ends up as one entry. A kind of image
// left out here is open to removal by cleanAssets, unless mediaToKeep names it.
core::Dictionary HVQDataManager::getImagesInFeeds() const
{
    bool largePhone = HVQFeedParser::currentDevice().isiPhone6PlusSize;
    bool phone = HVQModelHooks::current().isPhoneUserInterface();
    std::vector<std::shared_ptr<HVQImage>> images;
    auto add = [&](std::shared_ptr<HVQImage> const& image) {
        if (image)
            images.push_back(image);
    };
    auto addPromotional = [&](auto const& item) {
        add(item.promotionalMedia3x2Image());
        // Only one thumbnail shape is kept for each item: wide on large phones, square on all
        // other devices.
        add(largePhone ? item.promotionalMediaWideThumbnail() : item.promotionalMediaSquareThumbnail());
    };
    // Articles differ from other items in that their large image is kept too.
    auto addArticle = [&](HVQArticle const& article) {
        add(article.promotionalMedia3x2Image());
        add(article.promotionalMediaLargeImage());
        add(largePhone ? article.promotionalMediaWideThumbnail() : article.promotionalMediaSquareThumbnail());
    };
    auto addMultimedia = [&](std::shared_ptr<HVQMultimedia> const& item) {
        if (item)
            add(item->multimediaImage());
    };

    for (auto const& section : sections().value_or(Sections())) {
        if (!section)
            continue;
        for (auto const& item : section->multimedia()) {
            if (item)
                addPromotional(*item);
        }
        for (auto const& article : section->articles()) {
            if (!article)
                continue;
            for (auto const& item : article->multimedia()) {
                if (item)
                    addPromotional(*item);
            }
            addArticle(*article);
        }
        if (!section->isVideoSection()) {
            for (auto const& video : section->videoSet()) {
                if (!video)
                    continue;
                add(video->multimediaImage());
                add(largePhone ? video->promotionalMediaWideThumbnail() : video->promotionalMediaSquareThumbnail());
            }
        }
        for (auto const& group : section->sectionGroups()) {
            // A null group yields an empty vector, so the loop simply does nothing. The
            // conditional produces a vector of its own, which lives until the loop ends.
            for (auto const& asset : group ? group->assets() : std::vector<std::shared_ptr<HVQSectionGroupAsset>>()) {
                if (asset && asset->promotionalMedia())
                    addPromotional(*asset);
            }
        }
        if (auto package = section->package()) {
            addMultimedia(package->sectionFrontMedia());
            addMultimedia(package->spanMultimedia());
            addMultimedia(package->landscapeCoverMultimedia());
            addMultimedia(package->portraitCoverMultimedia());
            // For a cover image package on a phone, the thumbnail of the first article is kept as
            // well; later articles of the package are not added here.
            if (phone && package->isCoverImagePackage()) {
                auto articles = package->articles();
                if (!articles.empty() && articles.front())
                    add(largePhone ? articles.front()->promotionalMediaWideThumbnail()
                                   : articles.front()->promotionalMediaSquareThumbnail());
            }
        }
    }

    core::Dictionary keep;
    for (auto const& image : images) {
        // The media loader's own file name, so the cleaner keeps the very file.
        if (!image->url().empty())
            keep.set(HVQMediaLoader::fileNameForURLString(image->url()), core::Value(true));
    }
    return keep;
}
