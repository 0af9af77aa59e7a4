/*
 * Keeps named lists of image files that must survive cleaning, and deletes from the image folder
 * whatever neither those lists nor the caller's dictionary names. Adding, removing, archiving and
 * deleting are queued as operations on a queue the constructor makes serial, so each sees the
 * effect of those asked for before it. A mutex guards the lists, flags and handler, because other
 * threads may read or set them directly. Cleaning asked for before the sections have loaded is
 * only noted; sectionsDidLoad then has the handler ask again. The lists reach the disk only
 * through persistCurrentExclusionList and are read back in the constructor.
 */
#include "data/HVQAssetsCleaner.h"

#include "data/HVQDataHooks.h"
#include "data/HVQMediaLoader.h"
#include "foundation/FileManagerAdditions.h"
#include "model/HVQMultimedia.h"

#include "platform/core/Container.h"
#include "platform/core/DispatchQueue.h"
#include "platform/core/FileManager.h"
#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Guards the shared cleaner in sharedSlot().
std::mutex sharedMutex;
// Hands out a reference to the slot itself, so a caller must hold sharedMutex for as long as it
// uses that reference.
std::shared_ptr<HVQAssetsCleaner>& sharedSlot()
{
    static std::shared_ptr<HVQAssetsCleaner> slot;
    return slot;
}

constexpr std::string_view errorDomain = "HVQAssetsCleaner";

core::Error notCorrectlyArchived(std::optional<core::Error> underlying = {})
{
    core::Error error(std::string(errorDomain), 1, std::string(HVQAssetsCleanerNotCorrectlyArchivedReason));
    return underlying ? error.withUnderlying(*underlying) : error;
}

// The view points into the data and must not outlive it.
std::string_view bytesOf(core::Data const& data) { return { reinterpret_cast<char const*>(data.data()), data.size() }; }

// The lists in the archive at path: a keyed archive whose root is data that
// is itself a keyed archive of the array of lists. None when the root is
// missing or empty data.
core::Result<std::optional<HVQAssetsCleaner::ExclusionLists>> readExclusionLists(std::string const& path)
{
    auto bytes = core::readFile(path);
    if (!bytes)
        return bytes.error();
    auto made = core::KeyedUnarchiver::make(*bytes);
    if (!made)
        return made.error();
    auto& unarchiver = **made;
    core::Value root = unarchiver.decodeValue(core::KeyedArchiver::rootKey);
    // A failed decode must be told apart from an empty root, so the error is checked before the
    // null test below.
    if (unarchiver.error())
        return *unarchiver.error();
    if (root.isNull()) {
        // "$null" holds nothing; an object of an app class reads as null here too.
        if (unarchiver.decodeObject<core::Coding>(core::KeyedArchiver::rootKey) || unarchiver.error())
            return notCorrectlyArchived(unarchiver.error());
        // Success without lists: the caller starts empty and leaves the file alone, whereas an
        // error makes it remove the file.
        return std::optional<HVQAssetsCleaner::ExclusionLists>();
    }
    auto const* data = root.asData();
    if (!data)
        return notCorrectlyArchived();
    if (data->empty())
        return std::optional<HVQAssetsCleaner::ExclusionLists>();
    // The second layer: the root's bytes are themselves an archive, matching the nesting
    // writeExclusionLists produces.
    auto lists = core::KeyedUnarchiver::unarchiveObjects<HVQExclusionList>(bytesOf(*data));
    if (!lists)
        return notCorrectlyArchived(lists.error());
    return std::optional<HVQAssetsCleaner::ExclusionLists>(
        HVQAssetsCleaner::ExclusionLists(lists->begin(), lists->end()));
}

core::Value reasonParameters(core::Error const& error)
{
    core::Dictionary parameters;
    parameters.set(std::string(HVQAssetsCleanerErrorReasonKey), core::Value(error.localizedDescription()));
    return core::Value(std::move(parameters));
}

// One background task, ended once: by the work when it is done or by the
// expiry, whichever comes first, also when the expiry runs before the begin
// call has returned the task's id.
class BackgroundTask {
public:
    static std::shared_ptr<BackgroundTask> begin(std::string_view name)
    {
        auto task = std::make_shared<BackgroundTask>();
        auto hooks = HVQDataHooks::current();
        // Set before the begin call, because the expiry may run during that call and the ending
        // below needs the hook.
        task->m_end = hooks.endBackgroundTask;
        // The expiry handler holds the task weakly, so it does not keep it alive; the queued work
        // that is to end the task does.
        std::weak_ptr<BackgroundTask> weakTask = task;
        auto identifier = hooks.beginBackgroundTask(std::string(name), [weakTask] {
            if (auto expiring = weakTask.lock(); expiring && expiring->end())
                core::log::info("Background time ran out before the exclusion lists were written; their archive "
                                "stays as it was");
        });
        std::unique_lock lock(task->m_mutex);
        // The id is stored and the request checked under one lock, so an early end is not lost. If
        // the expiry runs inside the begin call, end() finds no id, sets m_endRequested and
        // returns true; this code then sees the request and sends the end itself.
        task->m_identifier = identifier;
        if (task->m_endRequested && !task->m_ended) {
            task->m_ended = true;
            lock.unlock();
            task->sendEnd(identifier);
        }
        return task;
    }

    // Whether this call ended the task (or will, once the begin call returns).
    bool end()
    {
        std::unique_lock lock(m_mutex);
        // The first caller wins. If the work ended the task first, a late expiry gets false here
        // and logs nothing.
        if (m_endRequested)
            return false;
        m_endRequested = true;
        if (!m_identifier)
            return true;
        m_ended = true;
        auto identifier = *m_identifier;
        // Unlocked first, so the hook does not run with the task's mutex held.
        lock.unlock();
        sendEnd(identifier);
        return true;
    }

private:
    void sendEnd(std::uint64_t identifier) const
    {
        // An id of 0 is not passed to the hook, though the task still counts as ended.
        if (identifier != 0)
            m_end(identifier);
    }

    std::function<void(std::uint64_t)> m_end;
    // Guards the three below: the expiry may come on any thread.
    std::mutex m_mutex;
    // Empty until the begin hook has returned.
    std::optional<std::uint64_t> m_identifier;
    bool m_endRequested { false };
    // Differs from m_endRequested only while an end has been asked for but the id is not yet
    // known.
    bool m_ended { false };
};

}

std::shared_ptr<HVQAssetsCleaner> HVQAssetsCleaner::sharedInstance()
{
    // Held while the instance is made, so two first callers get the same one. The constructor
    // reads the archive and may call the log hook under this lock; nothing it reaches may call
    // sharedInstance, since the mutex is not recursive.
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot)
        slot = std::make_shared<HVQAssetsCleaner>();
    return slot;
}

void HVQAssetsCleaner::resetForTesting()
{
    std::shared_ptr<HVQAssetsCleaner> cleaner;
    {
        std::lock_guard lock(sharedMutex);
        // Moving out empties the slot, so the next sharedInstance call makes a new cleaner that
        // reads the archive again.
        cleaner = std::move(sharedSlot());
    }
    // Waits without sharedMutex, so a running operation may still call sharedInstance. The local
    // reference keeps the cleaner alive meanwhile; without it the queued operations would find it
    // gone and skip their work.
    if (cleaner)
        cleaner->exclusionOperationQueue()->waitUntilAllOperationsAreFinished();
}

HVQAssetsCleaner::HVQAssetsCleaner()
{
    // Comes before the load, which decodes objects of this class.
    HVQExclusionList::registerForArchiving();
    loadExclusionLists();
    auto queue = core::OperationQueue::make("HVQAssetsCleaner.exclusionOperationQueue");
    // One at a time: an archive write or a cleaning must not overtake an earlier change to the
    // lists.
    queue->setMaxConcurrentOperationCount(1);
    m_exclusionOperationQueue = std::move(queue);
}

std::string HVQAssetsCleaner::exclusionListFilePath()
{
    return core::joinPath(core::Container::cachesPath(), "HVQAssetsCleaner.arc");
}

// Runs only while the cleaner is being constructed, so it sets the lists without the mutex. A
// missing file is no error and leaves them empty.
void HVQAssetsCleaner::loadExclusionLists()
{
    auto path = exclusionListFilePath();
    if (!core::FileManager::defaultManager().fileExists(path))
        return;
    auto lists = readExclusionLists(path);
    if (lists) {
        if (*lists)
            m_exclusionLists = std::move(**lists);
        return;
    }
    // Reached for any read error, be it the file, either archive layer or the root's type. The
    // lists stay empty and the file goes, so the next launch does not meet the same damage.
    core::log::warning(
        "The exclusion lists {} are damaged ({}); they are removed", path, lists.error().localizedDescription());
    auto hooks = HVQDataHooks::current();
    hooks.logSystemEvent(std::string(HVQAssetsCleanerErrorEvent), reasonParameters(lists.error()));
    if (auto removed = removeExclusionListArchive(); !removed)
        hooks.logSystemEvent(std::string(HVQAssetsCleanerErrorEvent), removed.error().userInfo());
}

core::Result<void> HVQAssetsCleaner::removeExclusionListArchive()
{
    return core::FileManager::defaultManager().removeItem(exclusionListFilePath());
}

void HVQAssetsCleaner::addOperation(std::function<void(HVQAssetsCleaner&)> work)
{
    // Operations hold the cleaner weakly: work still queued when it goes away is skipped.
    // shared_from_this requires the cleaner to be owned by a shared_ptr, and so rules out calls
    // from the constructor.
    std::weak_ptr<HVQAssetsCleaner> weakSelf = shared_from_this();
    exclusionOperationQueue()->addOperation([weakSelf, work = std::move(work)] {
        if (auto self = weakSelf.lock())
            work(*self);
    });
}

void HVQAssetsCleaner::addMultimediaToExclusionList(HVQMultimedia const& media, std::string const& key)
{
    // The name the media loader stores the image under; a NUL can be in no
    // file name, and would keep every list from being archived.
    std::string name = media.url().empty() ? std::string() : HVQMediaLoader::fileNameForURLString(media.url());
    if (name.find('\0') != std::string::npos)
        name.clear();
    addOperation([name, key](HVQAssetsCleaner& self) {
        std::lock_guard lock(self.m_mutex);
        bool matched = false;
        // Every list with this key is brought up to date, as setExclusionLists may install
        // several. With lists A{x} and A{y}, adding x under A skips the first and turns the second
        // into A{y, x}. An empty name leaves existing lists as they are.
        for (auto& list : self.m_exclusionLists) {
            if (list->key() != key)
                continue;
            matched = true;
            if (name.empty() || list->containsFilename(name))
                continue;
            // A changed copy replaces the list, because snapshots from exclusionLists() share the
            // list objects and may be in use on another thread.
            auto changed = std::make_shared<HVQExclusionList>(*list);
            changed->addExcludedFilename(name);
            list = std::move(changed);
        }
        // An unknown key gets its list here, even when the name is empty.
        if (!matched) {
            auto added = std::make_shared<HVQExclusionList>(key, std::vector<std::string>());
            added->addExcludedFilename(name);
            self.m_exclusionLists.push_back(std::move(added));
        }
    });
}

void HVQAssetsCleaner::removeMultimediaFromExclusionListForKey(std::string const& key, bool clean)
{
    // Only the lists are dropped here; the files they protected stay until a cleaning finds
    // nothing else naming them. The inner scope releases the mutex before requestCleaning, which
    // locks it again.
    addOperation([key, clean](HVQAssetsCleaner& self) {
        {
            std::lock_guard lock(self.m_mutex);
            std::erase_if(self.m_exclusionLists, [&](auto const& list) { return list->key() == key; });
        }
        if (clean)
            self.requestCleaning();
    });
}

void HVQAssetsCleaner::persistCurrentExclusionList()
{
    // Begun on the caller's thread before queueing, so the time spent waiting behind earlier
    // operations is covered too. An expiry ends only the task and does not cancel the queued
    // write.
    auto task = BackgroundTask::begin(HVQArchiveExceptionListsBackgroundTaskName);
    addOperation([task](HVQAssetsCleaner& self) {
        self.writeExclusionLists();
        task->end();
    });
}

void HVQAssetsCleaner::writeExclusionLists() const
{
    // Works on a snapshot, so the mutex is not held during archiving and file writing. A failure
    // in either archiving step returns before the file is touched.
    auto lists = exclusionLists();
    auto inner = core::KeyedArchiver::archivedDataWithRootObjects(lists);
    if (!inner) {
        core::log::warning("Could not archive the exclusion lists: {}", inner.error().localizedDescription());
        return;
    }
    // The list archive is wrapped as data under the root key of a second archive;
    // readExclusionLists expects exactly this nesting, so the two must change together.
    core::KeyedArchiver outer;
    outer.encodeData(core::KeyedArchiver::rootKey, core::Data(inner->begin(), inner->end()));
    auto bytes = outer.finishEncoding();
    if (!bytes) {
        core::log::warning("Could not archive the exclusion lists: {}", bytes.error().localizedDescription());
        return;
    }
    if (auto written = core::writeFileAtomically(exclusionListFilePath(), *bytes); !written)
        core::log::warning("Could not write the exclusion lists: {}", written.error().localizedDescription());
}

void HVQAssetsCleaner::cleanAssetsWithDictOfAssetsToKeep(core::Dictionary assetsToKeep)
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_sectionsLoaded) {
            // Only the wish is kept, not the dictionary, which was built before the sections were
            // known. Three early calls thus lead to one request from sectionsDidLoad.
            m_cleaningPending = true;
            core::log::info("Cleaning of the image folder waits until the sections have loaded");
            return;
        }
    }
    addOperation(
        [assetsToKeep = std::move(assetsToKeep)](HVQAssetsCleaner& self) { self.removeAssetsNotKept(assetsToKeep); });
}

void HVQAssetsCleaner::removeAssetsNotKept(core::Dictionary const& assetsToKeep) const
{
    auto& files = core::FileManager::defaultManager();
    auto folder = assetsDirectoryURL().path();
    // Listed before the names to keep are gathered, so a file stored after this point is not
    // considered. If the folder can't be listed, nothing is removed.
    auto names = files.contentsOfDirectory(folder);
    if (!names)
        return;

    // One set of every name that stays, so each entry costs one look-up.
    std::unordered_set<std::string> keep;
    // Room for two names per entry, since keepName may add both a raw and a converted form.
    keep.reserve(assetsToKeep.size() * 2);
    auto keepName = [&keep](std::string const& name) {
        keep.insert(name);
        // Such a name may be a URL string and not the stored file name, so the loader's form is
        // kept as well. For "a/b.jpg" the slash adds the converted name beside the raw one;
        // "b.jpg" is kept just as it is.
        if (name.size() > HVQMediaLoader::maximumFileNameLength || name.find_first_of("/:") != std::string::npos)
            keep.insert(HVQMediaLoader::fileNameForURLString(name));
    };
    // Only the keys count; the values are ignored.
    for (auto const& entry : assetsToKeep)
        keepName(std::string(entry.first));
    // Read when the operation runs, so exclusions queued before this cleaning are honoured.
    for (auto const& list : exclusionLists()) {
        for (auto const& name : list->excludedItems())
            keepName(name);
    }

    for (auto const& name : *names) {
        if (keep.contains(name))
            continue;
        // A temporary is a write under way (the media loader's, renamed into
        // place when complete); the ones killed writes left behind go at the
        // next launch, while the container is held and no write runs.
        if (core::isAtomicWriteTemporaryName(name))
            continue;
        // A link is removed itself, never what it points to.
        if (auto removed = files.removeItem(core::joinPath(folder, name)); !removed)
            core::log::debug(
                "Could not remove {} from the image folder: {}", name, removed.error().localizedDescription());
    }
}

bool HVQAssetsCleaner::fileNameExistsInExclusionList(std::string_view fileName) const
{
    // Sees the lists as they are now; an addition or removal still waiting in the queue does not
    // count yet.
    std::lock_guard lock(m_mutex);
    return std::any_of(m_exclusionLists.begin(), m_exclusionLists.end(),
        [&](auto const& list) { return list->containsFilename(fileName); });
}

void HVQAssetsCleaner::sectionsDidLoad()
{
    bool pending = false;
    {
        // Both flags change under the lock that cleanAssetsWithDictOfAssetsToKeep checks them
        // with. A request is therefore either noted in time to be picked up here, or finds the
        // sections loaded and is queued directly. Resetting the pending flag keeps a second call
        // from asking again.
        std::lock_guard lock(m_mutex);
        m_sectionsLoaded = true;
        pending = std::exchange(m_cleaningPending, false);
    }
    if (pending)
        requestCleaning();
}

void HVQAssetsCleaner::setCleaningRequestHandler(std::function<void()> handler)
{
    std::lock_guard lock(m_mutex);
    m_cleaningRequestHandler = std::move(handler);
}

void HVQAssetsCleaner::requestCleaning()
{
    std::function<void()> handler;
    {
        std::lock_guard lock(m_mutex);
        // Copied so that it runs without the mutex, on a global queue: the handler may call back
        // into the cleaner, and it does not hold up the exclusion queue. Without a handler the
        // request is dropped.
        handler = m_cleaningRequestHandler;
    }
    if (handler)
        core::DispatchQueue::global().async(std::move(handler));
}

HVQAssetsCleaner::ExclusionLists HVQAssetsCleaner::exclusionLists() const
{
    std::lock_guard lock(m_mutex);
    // Copies the vector but shares the lists in it, so callers must treat them as read-only.
    return m_exclusionLists;
}

void HVQAssetsCleaner::setExclusionLists(ExclusionLists lists)
{
    // Takes effect at once, not through the queue; changes already queued are then applied to the
    // new lists.
    std::lock_guard lock(m_mutex);
    m_exclusionLists = std::move(lists);
}

std::shared_ptr<core::OperationQueue> HVQAssetsCleaner::exclusionOperationQueue() const
{
    std::lock_guard lock(m_mutex);
    return m_exclusionOperationQueue;
}

void HVQAssetsCleaner::setExclusionOperationQueue(std::shared_ptr<core::OperationQueue> queue)
{
    std::lock_guard lock(m_mutex);
    // Operations already queued stay on the old queue, with no order between them and those on the
    // new one. The new queue must not be null and must be serial for changes, writes and cleanings
    // to keep their order.
    m_exclusionOperationQueue = std::move(queue);
}
