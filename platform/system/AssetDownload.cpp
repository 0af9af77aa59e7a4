/*
 * Downloads hold only weak references to their library and issue, and borrow the library's mutex
 * for their mutable fields. While the library lives, its mutex is taken first; once it is gone,
 * the accessors use the fields directly and starting a download does nothing.
 */
#include "platform/system/AssetDownload.h"

#include "platform/system/NewsstandIssue.h"
#include "platform/system/NewsstandLibrary.h"

namespace sys {

AssetDownload::AssetDownload(std::weak_ptr<NewsstandLibrary> library, std::weak_ptr<NewsstandIssue> issue,
    std::string identifier, net::URLRequest request)
    : m_library(std::move(library))
    , m_issue(std::move(issue))
    , m_identifier(std::move(identifier))
    , m_request(std::move(request))
{
}

std::shared_ptr<NewsstandIssue> AssetDownload::issue() const { return m_issue.lock(); }

core::Value AssetDownload::userInfo() const
{
    // The shared pointer outlives the guard below, since locals are destroyed in reverse order, so
    // the mutex cannot vanish while it is held.
    auto library = m_library.lock();
    if (!library)
        return m_userInfo;
    std::lock_guard lock(library->m_mutex);
    return m_userInfo;
}

void AssetDownload::setUserInfo(core::Value userInfo)
{
    auto library = m_library.lock();
    if (!library) {
        m_userInfo = userInfo.detached();
        return;
    }
    std::lock_guard lock(library->m_mutex);
    m_userInfo = userInfo.detached();
    library->saveLocked();
}

std::shared_ptr<net::HTTPURLResponse const> AssetDownload::response() const
{
    auto library = m_library.lock();
    if (!library)
        return m_response;
    std::lock_guard lock(library->m_mutex);
    return m_response;
}

void AssetDownload::downloadWithDelegate(std::shared_ptr<AssetDownloadDelegate> delegate)
{
    if (auto library = m_library.lock())
        library->download(*this, std::move(delegate));
}

}
