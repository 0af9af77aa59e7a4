#pragma once

#include "platform/core/Date.h"
#include "platform/core/Value.h"
#include "platform/net/URLSession.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sys {

class AssetDownload;
class AssetDownloadDelegate;
class NewsstandIssue;

// The launch option under which a launch caused by Newsstand downloads
// lists their identifiers (an array of strings).
inline constexpr std::string_view ApplicationLaunchOptionsNewsstandDownloadsKey
    = "ApplicationLaunchOptionsNewsstandDownloadsKey";

// The app's Newsstand library: its issues and their asset downloads, kept
// in the container (Application Support/Newsstand/library.json, written
// atomically; issue content under Caches/Newsstand/) and carried by one
// background URL session, so downloads go on while the app is gone and a
// library made again after a relaunch delivers their ends. Thread-safe;
// delegates hear everything on the main thread.
class NewsstandLibrary : public std::enable_shared_from_this<NewsstandLibrary> {
public:
    static constexpr std::string_view sessionIdentifier = "Newsstand.AssetDownloads";

    static std::shared_ptr<NewsstandLibrary> sharedLibrary();
    // Forgets the shared library (as a process that ends does); the container
    // keeps what it wrote.
    static void resetForTesting();

    std::vector<std::shared_ptr<NewsstandIssue>> issues() const;
    std::shared_ptr<NewsstandIssue> issueWithName(std::string_view name) const;
    // Adding a name that is already taken is a programming error.
    std::shared_ptr<NewsstandIssue> addIssueWithName(std::string name, core::Date date);
    // Cancels the issue's downloads and removes its content.
    void removeIssue(std::shared_ptr<NewsstandIssue> const& issue);
    std::vector<std::shared_ptr<AssetDownload>> downloadingAssets() const;

    // What a launch gets when downloads were pending: the key above with the
    // identifiers of every download not yet delivered; an empty dictionary
    // when there are none.
    core::Value launchOptions() const;

    NewsstandLibrary();
    ~NewsstandLibrary();

private:
    friend class AssetDownload;
    friend class NewsstandIssue;
    class SessionDelegate;

    void start();
    void load();
    void saveLocked() const;
    std::shared_ptr<AssetDownload> addAsset(NewsstandIssue& issue, net::URLRequest request);
    void download(AssetDownload& asset, std::shared_ptr<AssetDownloadDelegate> delegate);
    std::shared_ptr<AssetDownload> assetLocked(std::string_view identifier) const;
    std::shared_ptr<NewsstandIssue> issueWithNameLocked(std::string_view name) const;
    std::string pendingFilePath(std::string_view identifier) const;

    // Session events, on the main queue.
    void taskWroteData(std::string const& identifier, std::int64_t written, std::int64_t total, std::int64_t expected);
    void taskFinishedFile(std::string const& identifier, std::string const& location);
    void taskCompleted(
        std::string const& identifier, std::shared_ptr<net::HTTPURLResponse const> response, core::Error const* error);
    void deliverEnd(std::shared_ptr<AssetDownload> const& asset);
    void saveNow();

    std::string const m_indexPath;
    std::string const m_pendingFolder;
    std::string const m_contentFolder;
    std::shared_ptr<SessionDelegate> m_sessionDelegate;
    std::shared_ptr<net::URLSession> m_session;

    mutable std::mutex m_mutex; // guards the issues, their assets and the assets' mutable state
    std::vector<std::shared_ptr<NewsstandIssue>> m_issues;
};

}
