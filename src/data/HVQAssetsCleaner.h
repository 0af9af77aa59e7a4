#pragma once

#include "data/HVQExclusionList.h"

#include "platform/core/Result.h"
#include "platform/core/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class HVQMultimedia;

namespace core {
class OperationQueue;
}

inline constexpr std::string_view HVQAssetsCleanerErrorEvent = "HVQAssetsCleanerErrorEvent";
inline constexpr std::string_view HVQArchiveExceptionListsBackgroundTaskName = "ArchiveExceptionLists";
inline constexpr std::string_view HVQAssetsCleanerNotCorrectlyArchivedReason
    = "exclusionLists was not correctly archived";
// The "reason" entry of a logged HVQAssetsCleanerErrorEvent.
inline constexpr std::string_view HVQAssetsCleanerErrorReasonKey = "reason";

// Deletes the files of the image folder (Caches/"assets") that neither the
// caller's keep set nor one of the exclusion lists names; an atomic write's
// temporary file stays, as its writer still holds it. The lists live in
// memory and are written to Caches/"HVQAssetsCleaner.arc" only when asked.
//
// Threads: every change of the lists, every write and every cleaning runs in
// submission order on the serial exclusion queue; m_mutex owns the members
// so the accessors are safe from any thread. A list in m_exclusionLists is
// never changed in place: a change replaces it.
class HVQAssetsCleaner : public std::enable_shared_from_this<HVQAssetsCleaner> {
public:
    using ExclusionLists = std::vector<std::shared_ptr<HVQExclusionList const>>;

    static std::shared_ptr<HVQAssetsCleaner> sharedInstance();
    // Waits for the queued work, then forgets the shared instance.
    static void resetForTesting();

    // Reads the lists from their archive; a damaged archive is logged and removed.
    HVQAssetsCleaner();
    HVQAssetsCleaner(HVQAssetsCleaner const&) = delete;
    HVQAssetsCleaner& operator=(HVQAssetsCleaner const&) = delete;

    static std::string exclusionListFilePath();

    // Each returns at once; the work runs on the exclusion queue.
    void addMultimediaToExclusionList(HVQMultimedia const& media, std::string const& key);
    // With clean, asks the cleaning request handler for a fresh cleaning after the removal.
    void removeMultimediaFromExclusionListForKey(std::string const& key, bool clean);
    // Inside the "ArchiveExceptionLists" background task, begun now so that it
    // also covers the wait behind queued work. When the time runs out the
    // archive stays as it is: the atomic write leaves it old or new, never half.
    void persistCurrentExclusionList();
    // The keys are the image file names to keep; values are not looked at. A
    // key also keeps the media loader's shortened form of a long name. Before
    // sectionsDidLoad() nothing is deleted: the keep set was gathered from a
    // store still loading, so the cleaning waits and is asked for afresh then.
    void cleanAssetsWithDictOfAssetsToKeep(core::Dictionary assetsToKeep);

    // Whether any list names the file; on the calling thread.
    bool fileNameExistsInExclusionList(std::string_view fileName) const;
    static core::Result<void> removeExclusionListArchive();

    // The data manager's launch load has finished (its consumer heard
    // dataManagerDidLoadSections, or nothing was on disk to load). Cleaning
    // is allowed from now on; one asked for earlier is asked for again.
    void sectionsDidLoad();
    // Gathers the names to keep and calls cleanAssetsWithDictOfAssetsToKeep
    // (the data manager's cleanAssets); runs on a global queue. None: a
    // cleaning is never asked for by the cleaner itself.
    void setCleaningRequestHandler(std::function<void()> handler);

    ExclusionLists exclusionLists() const;
    void setExclusionLists(ExclusionLists lists);
    std::shared_ptr<core::OperationQueue> exclusionOperationQueue() const;
    void setExclusionOperationQueue(std::shared_ptr<core::OperationQueue> queue);

private:
    void addOperation(std::function<void(HVQAssetsCleaner&)> work);
    void requestCleaning();
    void loadExclusionLists();
    void removeAssetsNotKept(core::Dictionary const& assetsToKeep) const;
    void writeExclusionLists() const;

    // Guards the members below.
    mutable std::mutex m_mutex;
    ExclusionLists m_exclusionLists;
    // Serial: the cleaner's jobs (exclusions, their file, the cleaning) run one at a time, in order.
    std::shared_ptr<core::OperationQueue> m_exclusionOperationQueue;
    std::function<void()> m_cleaningRequestHandler;
    bool m_sectionsLoaded { false };
    bool m_cleaningPending { false };
};
