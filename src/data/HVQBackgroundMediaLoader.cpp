/*
 * Keeps a list of image URLs still to fetch and works it off in bounded passes, each handing some
 * URLs to the current Newsstand issue as asset downloads. A request checks the push flag and the
 * number of running downloads, then queues a pass on the main queue. Each finished or failed
 * download asks for the next pass while URLs remain and the application is not active, which keeps
 * the chain going. The list is shared between threads, so it is copied or changed only under the
 * member mutex.
 */
#include "data/HVQBackgroundMediaLoader.h"

#include "data/HVQBackgroundMediaHooks.h"
#include "data/HVQDataManager.h"
#include "data/HVQMediaLoader.h"
#include "data/HVQMediaRequest.h"
#include "data/HVQiPadBackgroundMediaDatasource.h"
#include "model/HVQImage.h"

#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/URL.h"
#include "platform/system/NewsstandIssue.h"

#include <algorithm>

namespace {

// Guards the shared loader in sharedSlot().
std::mutex sharedMutex;
std::shared_ptr<HVQBackgroundMediaLoader>& sharedSlot()
{
    static std::shared_ptr<HVQBackgroundMediaLoader> slot;
    return slot;
}

}

std::shared_ptr<HVQBackgroundMediaLoader> HVQBackgroundMediaLoader::sharedLoader()
{
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<HVQBackgroundMediaLoader>();
    return slot;
}

void HVQBackgroundMediaLoader::resetForTesting()
{
    std::lock_guard lock(sharedMutex);
    sharedSlot().reset();
}

std::optional<std::vector<std::string>> HVQBackgroundMediaLoader::imageURLs() const
{
    std::lock_guard lock(m_mutex);
    return m_imageURLs;
}

void HVQBackgroundMediaLoader::refreshFeedImageArray()
{
    auto sections = HVQDataManager::sharedDataManager()->sectionsSortedByRankAscending(true);
    std::vector<std::string> URLs;
    for (auto const& item : HVQiPadBackgroundMediaDatasource::backgroundDownloadableImagesForSections(sections)) {
        // An image without a URL has nothing to fetch.
        if (std::dynamic_pointer_cast<HVQImage>(item) && !item->url().empty())
            URLs.push_back(item->url());
    }
    // The new list is gathered without the lock and only swapped in under it, so readers are not
    // held up by the walk over the sections.
    std::lock_guard lock(m_mutex);
    m_imageURLs = std::move(URLs);
}

void HVQBackgroundMediaLoader::downloadImagesInBackground()
{
    auto hooks = HVQBackgroundMediaHooks::current();
    if (!hooks.isUpdatingFromPush())
        return;
    // Only a list that was never made is gathered here. One that has been worked off is empty but
    // present, so it is not refilled and the chain can end.
    if (!imageURLs())
        refreshFeedImageArray();
    auto issue = hooks.currentIssue();
    std::size_t downloading = issue ? issue->downloadingAssets().size() : 0;
    if (downloading >= maximumDownloadingAssets)
        return;
    // With 2 assets downloading the limit is 10 - 2 = 8; the check above lets through 0 to 2, so
    // it lies between 8 and 10.
    int limit = passSize - static_cast<int>(downloading);
    core::DispatchQueue::main().async([self = shared_from_this(), limit] { self->runPass(limit); });
}

void HVQBackgroundMediaLoader::runPass(int limit)
{
    auto issue = HVQBackgroundMediaHooks::current().currentIssue();
    // The loop walks this copy, so erasing from the member list during the pass does not disturb
    // the iteration.
    auto candidates = imageURLs();
    if (!issue || !candidates)
        return;
    auto mediaLoader = HVQMediaLoader::sharedLoader();
    // The issue's state before this pass adds anything: downloads this pass
    // starts must not keep the rest of the pass from starting theirs.
    bool issueIsIdle = issue->status() == sys::NewsstandIssueContentStatus::None;
    std::vector<std::string> onDisk;
    int counter = 0;
    for (auto const& URLString : candidates.value()) {
        // Images already on disk skip the counter below, so they use up none of the pass; they
        // leave the list together at the end.
        if (mediaLoader->imageWithURLIsDownloaded(URLString)) {
            onDisk.push_back(URLString);
            continue;
        }
        auto downloading = issue->downloadingAssets();
        bool alreadyDownloading = std::any_of(downloading.begin(), downloading.end(),
            [&](auto const& asset) { return asset->URLRequest().URL().absoluteString() == URLString; });
        auto URL = core::URL::parse(URLString);
        // A URL not started now stays for a later pass, unless it never can be.
        bool leaves = alreadyDownloading || issueIsIdle || !URL;
        if (leaves) {
            // Refreshes replace the list but nothing sets it back to none, so it still has a value
            // here. Erasing by value also works on a list replaced since the copy was taken.
            std::lock_guard lock(m_mutex);
            std::erase(*m_imageURLs, URLString);
        }
        if (!alreadyDownloading && issueIsIdle && URL) {
            HVQMediaRequest request(*URL);
            auto asset = issue->addAssetWithRequest(request.urlRequest());
            asset->setUserInfo(core::Value::dictionary(
                { { std::string(HVQNewsstandContentTypeKey), core::Value(HVQNewsstandContentTypeImage) } }));
            asset->downloadWithDelegate(shared_from_this());
        }
        // The test comes before the increment, so a limit of 8 handles nine URLs: the ninth
        // arrives with the counter at 8 and ends the loop.
        if (counter >= limit)
            break;
        ++counter;
    }
    std::lock_guard lock(m_mutex);
    for (auto const& URLString : onDisk)
        std::erase(*m_imageURLs, URLString);
}

void HVQBackgroundMediaLoader::didFinishDownloading(sys::AssetDownload& download, std::string const& destinationPath)
{
    // Named from the URL the asset was asked for: a redirect must not move
    // the image to a file no media item looks for.
    std::string URLString = download.URLRequest().URL().absoluteString();
    auto response = download.response();
    // A download without a response counts as status 0 and so falls into the branch that writes
    // nothing.
    int status = response ? response->statusCode() : 0;
    if (status < 200 || status > 299) {
        core::log::info("background media: {} answered {}; nothing written", URLString, status);
    } else if (auto data = core::readFile(destinationPath); !data) {
        core::log::error("background media: the download of {} cannot be read", URLString);
    } else if (auto saved = HVQMediaLoader::sharedLoader()->saveDataToFile(*data, URLString); !saved) {
        core::log::info("background media: {} not kept: {}", URLString, saved.error().localizedDescription());
    }
    finishBackgroundTaskForConnection(download);
    (void)core::FileManager::defaultManager().removeItem(destinationPath);
}

void HVQBackgroundMediaLoader::didFailWithError(sys::AssetDownload& download, core::Error const& error)
{
    core::log::info(
        "background media: {} failed: {}", download.URLRequest().URL().absoluteString(), error.localizedDescription());
    finishBackgroundTaskForConnection(download);
}

void HVQBackgroundMediaLoader::finishBackgroundTaskForConnection(sys::AssetDownload&)
{
    auto URLs = imageURLs();
    if (URLs && !URLs->empty() && !HVQBackgroundMediaHooks::current().isApplicationActive())
        downloadImagesInBackground();
}
