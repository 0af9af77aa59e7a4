/*
 * Keeps issues and their downloads in memory, mirrors them to a property list and runs the
 * downloads through a background URL session. download() labels each session task with its asset's
 * identifier, and the session's events find the asset again by that label. taskFinishedFile keeps
 * the file, taskCompleted settles the state, and deliverEnd tells the delegate and drops the
 * asset. An end without a delegate stays in the index until download() is called for it. One mutex
 * guards issues and assets; delegates are called after it is released, so they may call back into
 * the library.
 */
#include "platform/system/NewsstandLibrary.h"

#include "platform/core/Container.h"
#include "platform/core/FileManager.h"
#include "platform/core/Log.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/PropertyList.h"
#include "platform/core/UUID.h"
#include "platform/net/URLCoding.h"
#include "platform/net/URLError.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandIssue.h"

#include <algorithm>
#include <stdexcept>

namespace sys {

namespace {

    // Separate from a library's own mutex, because the slot it guards outlives the library in it.
    std::mutex sharedMutex;
    std::shared_ptr<NewsstandLibrary>& sharedSlot()
    {
        static std::shared_ptr<NewsstandLibrary> slot;
        return slot;
    }

    // The state's numeric value is the position in this table, so it must lie between 0 and 3. The
    // words are written to the index: changing one makes load skip the assets stored under the old
    // word.
    char const* stateName(int state)
    {
        static char const* const names[] = { "waiting", "running", "finished", "failed" };
        return names[state];
    }

    // The inverse of stateName: "finished" gives 2. A value that is no string, or an unknown word,
    // gives nullopt.
    std::optional<int> stateFrom(core::Value const& value)
    {
        if (auto const* text = value.asString())
            for (int state = 0; state < 4; ++state)
                if (*text == stateName(state))
                    return state;
        return std::nullopt;
    }

    // Names read back from the index become paths: only our own UUIDs pass.
    bool isUUID(core::Value const& value)
    {
        auto const* text = value.asString();
        // The length is tested besides parse, so that just the 36-character form passes, whatever
        // forms parse accepts.
        return text && core::UUID::parse(*text) && text->size() == 36;
    }

}

// Hands the session's events to the library; the session holds its
// delegate weakly, the library holds this.
class NewsstandLibrary::SessionDelegate : public net::URLSessionDownloadDelegate {
public:
    explicit SessionDelegate(std::weak_ptr<NewsstandLibrary> library)
        : m_library(std::move(library))
    {
    }
    void didWriteData(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionDownloadTask> const& task,
        std::int64_t written, std::int64_t total, std::int64_t expected) override
    {
        // The lock owns the library for the length of the call; an event that comes after the
        // library is gone is dropped.
        if (auto library = m_library.lock())
            library->taskWroteData(task->taskDescription(), written, total, expected);
    }
    void didFinishDownloadingToURL(std::shared_ptr<net::URLSession> const&,
        std::shared_ptr<net::URLSessionDownloadTask> const& task, std::string const& location) override
    {
        if (auto library = m_library.lock())
            library->taskFinishedFile(task->taskDescription(), location);
    }
    void didCompleteWithError(std::shared_ptr<net::URLSession> const&, std::shared_ptr<net::URLSessionTask> const& task,
        core::Error const* error) override
    {
        if (auto library = m_library.lock())
            library->taskCompleted(task->taskDescription(), task->response(), error);
    }

private:
    std::weak_ptr<NewsstandLibrary> m_library;
};

std::shared_ptr<NewsstandLibrary> NewsstandLibrary::sharedLibrary()
{
    std::lock_guard lock(sharedMutex);
    auto& slot = sharedSlot();
    if (!slot) {
        slot = std::make_shared<NewsstandLibrary>();
        // Called after make_shared has returned, because start uses weak_from_this, which is still
        // empty inside the constructor. sharedMutex stays held, so no other caller gets the
        // library before it has loaded.
        slot->start();
    }
    return slot;
}

void NewsstandLibrary::resetForTesting()
{
    std::shared_ptr<NewsstandLibrary> library;
    {
        std::lock_guard lock(sharedMutex);
        // Swapped out under the lock but released after it, so if this was the last owner the
        // destructor runs with sharedMutex free.
        library.swap(sharedSlot());
    }
}

// Sets the paths only. m_session stays null until start, and download and removeIssue use it
// without a check, so start must come first.
NewsstandLibrary::NewsstandLibrary()
    : m_indexPath(core::Container::applicationSupportPath() + "/Newsstand/library.plist")
    , m_pendingFolder(core::Container::applicationSupportPath() + "/Newsstand/Downloads")
    , m_contentFolder(core::Container::cachesPath() + "/Newsstand")
{
}

NewsstandLibrary::~NewsstandLibrary() = default;

void NewsstandLibrary::start()
{
    {
        std::lock_guard lock(m_mutex);
        load();
    }
    // Made after the index is read: the session may at once report ends
    // that came while the app was gone.
    m_sessionDelegate = std::make_shared<SessionDelegate>(weak_from_this());
    m_session = net::URLSession::make(
        net::URLSessionConfiguration::backgroundSessionConfiguration(std::string(sessionIdentifier)), m_sessionDelegate,
        core::OperationQueue::mainQueue());
}

// Rebuilds m_issues from the index, with m_mutex held by start. A missing file means an empty
// library. A bad issue or asset entry is skipped alone; a document without an "issues" array is
// moved aside, so that the next save does not write over it.
void NewsstandLibrary::load()
{
    auto& files = core::FileManager::defaultManager();
    if (!files.fileExists(m_indexPath))
        return;
    auto bytes = core::readFile(m_indexPath);
    // A read error is turned into the same result type as a parse error, so the one test below
    // covers both.
    auto document = bytes ? core::PropertyList::read(*bytes) : core::Result<core::Value>(bytes.error());
    if (!document || !(*document)["issues"].isArray()) {
        core::log::error("Newsstand: the library {} is damaged; its issues are lost", m_indexPath);
        (void)files.moveItem(m_indexPath, m_indexPath + ".damaged");
        return;
    }
    auto self = weak_from_this();
    for (auto const& entry : *(*document)["issues"].asArray()) {
        auto const* name = entry["name"].asString();
        // Of two entries with the same name the first wins, which keeps names unique as
        // addIssueWithName does.
        if (!name || !isUUID(entry["folder"]) || issueWithNameLocked(*name))
            continue;
        std::string const folder(*entry["folder"].asString());
        // The index holds just the folder's name. The path is joined anew at each load, so the
        // index stays usable when the container's own path changes.
        auto issue = std::make_shared<NewsstandIssue>(self, std::string(*name),
            core::Date::fromTimeIntervalSince1970(entry["date"].doubleValue()), folder, m_contentFolder + "/" + folder);
        if (auto const* assets = entry["assets"].asArray()) {
            for (auto const& item : *assets) {
                auto request = net::decodeRequest(item["request"]);
                auto state = stateFrom(item["state"]);
                if (!request || !state || !isUUID(item["identifier"]))
                    continue;
                auto asset = std::make_shared<AssetDownload>(
                    self, issue, std::string(*item["identifier"].asString()), *request);
                asset->m_userInfo = item["userInfo"].detached();
                // An asset saved as Running comes back as Running, without a delegate. Its
                // background task may still exist, so download() reattaches to it and does not
                // start a second one.
                asset->m_state = static_cast<AssetDownload::State>(*state);
                asset->m_response = net::decodeResponse(item["response"]);
                asset->m_error = net::decodeError(item["error"]);
                issue->m_assets.push_back(asset);
            }
        }
        m_issues.push_back(issue);
    }
}

// Writes the entire index anew; the caller holds m_mutex. Errors are logged and not returned, so
// memory may be ahead of the disk until a later save succeeds. Delegates are not stored.
void NewsstandLibrary::saveLocked() const
{
    core::Array issues;
    for (auto const& issue : m_issues) {
        core::Array assets;
        for (auto const& asset : issue->m_assets) {
            core::Dictionary item;
            item.set("identifier", asset->m_identifier);
            item.set("request", net::encodeRequest(asset->m_request));
            item.set("state", stateName(static_cast<int>(asset->m_state)));
            if (!asset->m_userInfo.isNull())
                item.set("userInfo", asset->m_userInfo);
            if (asset->m_response)
                item.set("response", net::encodeResponse(*asset->m_response));
            if (asset->m_error)
                item.set("error", net::encodeError(*asset->m_error));
            assets.push_back(core::Value(std::move(item)));
        }
        issues.push_back(core::Value::dictionary({
            { "name", issue->m_name },
            { "date", issue->m_date.timeIntervalSince1970() },
            { "folder", issue->m_folder },
            { "assets", core::Value(std::move(assets)) },
        }));
    }
    auto bytes = core::PropertyList::write(
        core::Value::dictionary({ { "issues", core::Value(std::move(issues)) } }), core::PropertyListFormat::Binary);
    if (!bytes) {
        core::log::error("Newsstand: the library cannot be encoded: {}", bytes.error().localizedDescription());
        return;
    }
    auto& files = core::FileManager::defaultManager();
    (void)files.createDirectory(m_indexPath.substr(0, m_indexPath.rfind('/')), true);
    // Requests may carry cookies and tokens: readable by the app alone.
    auto written = core::writeFileAtomically(m_indexPath, *bytes, 0600);
    if (!written)
        core::log::error("Newsstand: cannot write the library: {}", written.error().localizedDescription());
}

// For callers that do not hold m_mutex; the mutex is not recursive, so code that holds it must
// call saveLocked.
void NewsstandLibrary::saveNow()
{
    std::lock_guard lock(m_mutex);
    saveLocked();
}

std::vector<std::shared_ptr<NewsstandIssue>> NewsstandLibrary::issues() const
{
    std::lock_guard lock(m_mutex);
    return m_issues;
}

std::shared_ptr<NewsstandIssue> NewsstandLibrary::issueWithName(std::string_view name) const
{
    std::lock_guard lock(m_mutex);
    return issueWithNameLocked(name);
}

// The caller holds m_mutex. Names are compared exactly, case included, and null means there is no
// such issue.
std::shared_ptr<NewsstandIssue> NewsstandLibrary::issueWithNameLocked(std::string_view name) const
{
    auto found
        = std::find_if(m_issues.begin(), m_issues.end(), [&](auto const& issue) { return issue->m_name == name; });
    return found == m_issues.end() ? nullptr : *found;
}

std::shared_ptr<NewsstandIssue> NewsstandLibrary::addIssueWithName(std::string name, core::Date date)
{
    std::lock_guard lock(m_mutex);
    // Checked under the same lock as the insertion, so two threads adding one name cannot both
    // succeed.
    if (issueWithNameLocked(name))
        throw std::invalid_argument("Newsstand: an issue named \"" + name + "\" exists already");
    // A fresh UUID names the folder, so the issue's name never becomes part of a path, and a name
    // used again after removal starts with a new folder.
    std::string folder = core::UUID::make().string();
    auto issue = std::make_shared<NewsstandIssue>(
        weak_from_this(), std::move(name), date, folder, m_contentFolder + "/" + folder);
    (void)core::FileManager::defaultManager().createDirectory(issue->m_contentPath, true);
    m_issues.push_back(issue);
    saveLocked();
    return issue;
}

// Works in two steps: the issue and its assets leave the lists under the lock, then tasks and
// files are cleared outside it. With the assets gone first, later events of the cancelled tasks
// find no asset and reach no delegate. An issue that is not in the library is ignored.
void NewsstandLibrary::removeIssue(std::shared_ptr<NewsstandIssue> const& issue)
{
    std::vector<std::string> identifiers;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find(m_issues.begin(), m_issues.end(), issue);
        if (found == m_issues.end())
            return;
        // Copied before the list is cleared, since the identifiers are what leads to the tasks and
        // the pending files.
        for (auto const& asset : issue->m_assets)
            identifiers.push_back(asset->m_identifier);
        issue->m_assets.clear();
        m_issues.erase(found);
        saveLocked();
    }
    auto& files = core::FileManager::defaultManager();
    for (auto const& task : m_session->allTasks())
        if (std::find(identifiers.begin(), identifiers.end(), task->taskDescription()) != identifiers.end())
            task->cancel();
    for (auto const& identifier : identifiers)
        (void)files.removeItem(pendingFilePath(identifier));
    (void)files.removeItem(issue->m_contentPath);
}

std::vector<std::shared_ptr<AssetDownload>> NewsstandLibrary::downloadingAssets() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::shared_ptr<AssetDownload>> assets;
    for (auto const& issue : m_issues)
        assets.insert(assets.end(), issue->m_assets.begin(), issue->m_assets.end());
    return assets;
}

// Uses downloadingAssets, which takes m_mutex, so it must not be called with the mutex held. Two
// pending assets, in one issue or in two, give one key with an array of two strings.
core::Value NewsstandLibrary::launchOptions() const
{
    core::Array identifiers;
    for (auto const& asset : downloadingAssets())
        identifiers.push_back(core::Value(asset->identifier()));
    if (identifiers.empty())
        return core::Value(core::Dictionary());
    return core::Value::dictionary(
        { { std::string(ApplicationLaunchOptionsNewsstandDownloadsKey), core::Value(std::move(identifiers)) } });
}

std::shared_ptr<AssetDownload> NewsstandLibrary::addAsset(NewsstandIssue& issue, net::URLRequest request)
{
    std::lock_guard lock(m_mutex);
    // Built before the check, so the caller gets an object either way. download() ignores one that
    // joined no list.
    auto asset = std::make_shared<AssetDownload>(
        weak_from_this(), issue.weak_from_this(), core::UUID::make().string(), std::move(request));
    // An issue already removed keeps no downloads.
    if (std::find(m_issues.begin(), m_issues.end(), issue.shared_from_this()) == m_issues.end())
        return asset;
    issue.m_assets.push_back(asset);
    saveLocked();
    return asset;
}

// The caller holds m_mutex. A null answer is how the event handlers recognise an asset that was
// removed or already delivered.
std::shared_ptr<AssetDownload> NewsstandLibrary::assetLocked(std::string_view identifier) const
{
    for (auto const& issue : m_issues)
        for (auto const& asset : issue->m_assets)
            if (asset->m_identifier == identifier)
                return asset;
    return nullptr;
}

// The path depends on the identifier alone, so the methods that write, check and delete the file
// agree on it, also after a relaunch.
std::string NewsstandLibrary::pendingFilePath(std::string_view identifier) const
{
    return m_pendingFolder + "/" + std::string(identifier) + ".download";
}

// Attaches the delegate and acts by state: Waiting starts a task, Running reports the progress so
// far, and Finished or Failed delivers the stored end. The choice is made under the mutex, the
// notifications follow after it. A second call replaces the delegate and starts no second task.
void NewsstandLibrary::download(AssetDownload& asset, std::shared_ptr<AssetDownloadDelegate> delegate)
{
    std::shared_ptr<net::URLSessionDownloadTask> started;
    bool reconnected = false;
    bool ended = false;
    {
        std::lock_guard lock(m_mutex);
        // Compares addresses: an asset no longer in the list, because its issue was removed or its
        // end delivered, is ignored and its delegate is not kept.
        if (assetLocked(asset.m_identifier).get() != &asset)
            return;
        asset.m_delegate = std::move(delegate);
        switch (asset.m_state) {
        case AssetDownload::State::Waiting:
            started = m_session->downloadTaskWithRequest(asset.m_request);
            // Label, state and index are all set before resume. An event without the label would
            // find no asset, and taskCompleted discards an end whose asset is not Running.
            started->setTaskDescription(asset.m_identifier);
            asset.m_state = AssetDownload::State::Running;
            saveLocked();
            break;
        case AssetDownload::State::Running:
            reconnected = true;
            break;
        case AssetDownload::State::Finished:
        case AssetDownload::State::Failed:
            ended = true;
            break;
        }
    }
    if (started)
        started->resume();
    auto self = shared_from_this();
    auto target = asset.shared_from_this();
    if (reconnected) {
        // These values stand if no task carries the identifier: nothing received, and -1 for an
        // unknown length.
        std::int64_t received = 0;
        std::int64_t expected = -1;
        for (auto const& task : m_session->allTasks()) {
            if (task->taskDescription() == target->m_identifier) {
                received = task->countOfBytesReceived();
                expected = task->countOfBytesExpectedToReceive();
            }
        }
        core::OperationQueue::mainQueue()->addOperation([target, received, expected] {
            std::shared_ptr<AssetDownloadDelegate> listener;
            if (auto library = target->m_library.lock()) {
                std::lock_guard lock(library->m_mutex);
                // State and delegate are read again here, because the download may have ended
                // between the call and this block. A Running report after the end would mislead
                // the delegate.
                if (target->m_state == AssetDownload::State::Running)
                    listener = target->m_delegate;
            }
            if (listener)
                listener->didResumeDownloading(*target, received, expected);
        });
    }
    // Queued, so the delegate hears the end on the main queue whatever thread called download. The
    // captured self keeps the library alive until then.
    if (ended)
        core::OperationQueue::mainQueue()->addOperation([self, target] { self->deliverEnd(target); });
}

void NewsstandLibrary::taskWroteData(
    std::string const& identifier, std::int64_t written, std::int64_t total, std::int64_t expected)
{
    std::shared_ptr<AssetDownload> asset;
    std::shared_ptr<AssetDownloadDelegate> delegate;
    {
        std::lock_guard lock(m_mutex);
        asset = assetLocked(identifier);
        // The delegate is copied under the lock and called after it. Progress for an asset that is
        // not Running is dropped.
        if (asset && asset->m_state == AssetDownload::State::Running)
            delegate = asset->m_delegate;
    }
    if (delegate)
        delegate->didWriteData(*asset, written, total, expected);
}

// Moves the file into place and leaves the state alone; the asset counts as Running until
// taskCompleted.
void NewsstandLibrary::taskFinishedFile(std::string const& identifier, std::string const& location)
{
    {
        std::lock_guard lock(m_mutex);
        if (!assetLocked(identifier))
            return;
    }
    // The session removes its file when this returns; the end is kept here
    // until a delegate has heard it, also across a relaunch.
    auto& files = core::FileManager::defaultManager();
    (void)files.createDirectory(m_pendingFolder, true);
    std::string path = pendingFilePath(identifier);
    (void)files.removeItem(path);
    if (!files.moveItem(location, path)) {
        // Second try when the move fails: copy the bytes. If that fails too, taskCompleted finds
        // no file and records a failure.
        auto bytes = core::readFile(location);
        if (!bytes || !core::writeFileAtomically(path, *bytes))
            core::log::error("Newsstand: the download {} could not be kept", identifier);
    }
}

// Settles the end after taskFinishedFile has run. Finished needs both no error and a file at the
// pending path.
void NewsstandLibrary::taskCompleted(
    std::string const& identifier, std::shared_ptr<net::HTTPURLResponse const> response, core::Error const* error)
{
    auto& files = core::FileManager::defaultManager();
    std::string path = pendingFilePath(identifier);
    std::shared_ptr<AssetDownload> asset;
    {
        std::lock_guard lock(m_mutex);
        asset = assetLocked(identifier);
        // removeIssue may have run since the file was kept; the file then belongs to no asset and
        // is deleted.
        if (!asset || asset->m_state != AssetDownload::State::Running) {
            (void)files.removeItem(path);
            return;
        }
        asset->m_response = std::move(response);
        if (error) {
            asset->m_state = AssetDownload::State::Failed;
            asset->m_error = *error;
        } else if (files.fileExists(path)) {
            asset->m_state = AssetDownload::State::Finished;
        } else {
            asset->m_state = AssetDownload::State::Failed;
            asset->m_error = net::makeURLError(net::URLError::CannotWriteToFile,
                asset->m_request.URL().absoluteString(), "the downloaded file was lost");
        }
        if (asset->m_state == AssetDownload::State::Failed)
            (void)files.removeItem(path);
        saveLocked();
        // The end is already saved, so a later download(), even after a relaunch, finds the state
        // and delivers it.
        if (!asset->m_delegate)
            return;
    }
    deliverEnd(asset);
}

void NewsstandLibrary::deliverEnd(std::shared_ptr<AssetDownload> const& asset)
{
    std::shared_ptr<AssetDownloadDelegate> delegate;
    bool finished = false;
    std::optional<core::Error> error;
    {
        std::lock_guard lock(m_mutex);
        if (!asset->m_delegate || assetLocked(asset->m_identifier) != asset)
            return;
        if (asset->m_state != AssetDownload::State::Finished && asset->m_state != AssetDownload::State::Failed)
            return;
        // Taking the delegate out under the lock makes the end arrive once: if two blocks were
        // queued, the second finds no delegate and returns.
        delegate = std::move(asset->m_delegate);
        asset->m_delegate.reset();
        finished = asset->m_state == AssetDownload::State::Finished;
        error = asset->m_error;
        // No longer downloading while the delegate hears the end; the index
        // forgets it only once the delegate has had it.
        if (auto issue = asset->m_issue.lock())
            std::erase(issue->m_assets, asset);
    }
    std::string path = pendingFilePath(asset->m_identifier);
    // The path is good only during this call, as the file is removed right after it. A delegate
    // that wants the file must move or copy it before returning.
    if (finished)
        delegate->didFinishDownloading(*asset, path);
    else
        delegate->didFailWithError(*asset, error ? *error : net::makeURLError(net::URLError::Unknown, ""));
    (void)core::FileManager::defaultManager().removeItem(path);
    // Until this save the index may still list the asset, so a process that ends during the
    // delegate's call can deliver the same end again after a relaunch.
    saveNow();
}

}
