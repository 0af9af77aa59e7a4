/*
 * Answers for one issue from two sources: the download list, read under the owning library's
 * mutex, and the content folder on disk. The library is held weakly, so each method that needs it
 * has an answer ready for when it is gone.
 */
#include "platform/system/NewsstandIssue.h"

#include "platform/core/FileManager.h"
#include "platform/system/AssetDownload.h"
#include "platform/system/NewsstandLibrary.h"

namespace sys {

NewsstandIssue::NewsstandIssue(std::weak_ptr<NewsstandLibrary> library, std::string name, core::Date date,
    std::string folder, std::string contentPath)
    : m_library(std::move(library))
    , m_name(std::move(name))
    , m_date(date)
    , m_folder(std::move(folder))
    , m_contentPath(std::move(contentPath))
{
}

NewsstandIssueContentStatus NewsstandIssue::status() const
{
    // Tested first, so a folder that already holds files still reports Downloading while the list
    // has an entry.
    if (!downloadingAssets().empty())
        return NewsstandIssueContentStatus::Downloading;
    auto contents = core::FileManager::defaultManager().contentsOfDirectory(m_contentPath);
    return contents && !contents->empty() ? NewsstandIssueContentStatus::Available : NewsstandIssueContentStatus::None;
}

std::vector<std::shared_ptr<AssetDownload>> NewsstandIssue::downloadingAssets() const
{
    auto library = m_library.lock();
    if (!library)
        return {};
    std::lock_guard lock(library->m_mutex);
    return m_assets;
}

std::shared_ptr<AssetDownload> NewsstandIssue::addAssetWithRequest(net::URLRequest request)
{
    auto library = m_library.lock();
    // With no library the asset gets an empty identifier and joins no list.
    if (!library)
        return std::make_shared<AssetDownload>(library, weak_from_this(), std::string(), std::move(request));
    return library->addAsset(*this, std::move(request));
}

}
