#pragma once

#include "platform/core/Date.h"
#include "platform/net/URLRequest.h"

#include <memory>
#include <string>
#include <vector>

namespace sys {

class AssetDownload;
class NewsstandLibrary;

enum class NewsstandIssueContentStatus { None = 0, Downloading = 1, Available = 2 };

// One issue of the library: a name, a date, a content folder and the
// downloads still under way.
class NewsstandIssue : public std::enable_shared_from_this<NewsstandIssue> {
public:
    std::string const& name() const { return m_name; }
    core::Date date() const { return m_date; }
    // The issue's own folder; made when the issue is added.
    std::string const& contentURL() const { return m_contentPath; }

    // Downloading while the issue has downloads (downloadingAssets); else available
    // when the content folder holds anything; else none.
    NewsstandIssueContentStatus status() const;
    // Downloads added and not yet ended (or ended while nobody listened).
    std::vector<std::shared_ptr<AssetDownload>> downloadingAssets() const;
    // A new download of the request, not started until downloadWithDelegate.
    std::shared_ptr<AssetDownload> addAssetWithRequest(net::URLRequest request);

    NewsstandIssue(std::weak_ptr<NewsstandLibrary> library, std::string name, core::Date date, std::string folder,
        std::string contentPath);

private:
    friend class NewsstandLibrary;

    std::weak_ptr<NewsstandLibrary> const m_library;
    std::string const m_name;
    core::Date const m_date;
    std::string const m_folder;
    std::string const m_contentPath;
    // Guarded by the library's mutex.
    std::vector<std::shared_ptr<AssetDownload>> m_assets;
};

}
