#pragma once

#include "platform/core/Error.h"
#include "platform/core/Value.h"
#include "platform/net/URLRequest.h"
#include "platform/net/URLResponse.h"

#include <cstdint>
#include <memory>
#include <string>

namespace sys {

class AssetDownload;
class NewsstandIssue;
class NewsstandLibrary;

// What hears of one asset's download, on the main thread: progress (and,
// after a relaunch, the reconnection), then either the finished file or the
// failure, once.
class AssetDownloadDelegate {
public:
    virtual ~AssetDownloadDelegate() = default;
    virtual void didWriteData(
        AssetDownload&, std::int64_t bytesWritten, std::int64_t totalBytesWritten, std::int64_t expectedTotalBytes)
    {
        (void)bytesWritten, (void)totalBytesWritten, (void)expectedTotalBytes;
    }
    virtual void didResumeDownloading(AssetDownload&, std::int64_t totalBytesWritten, std::int64_t expectedTotalBytes)
    {
        (void)totalBytesWritten, (void)expectedTotalBytes;
    }
    // The file at destinationPath is the delegate's to read or move; the
    // library removes whatever is left of it when this returns.
    virtual void didFinishDownloading(AssetDownload&, std::string const& destinationPath) = 0;
    virtual void didFailWithError(AssetDownload&, core::Error const&) { }
};

// One download of an issue, kept by the library (and in the container)
// from addAssetWithRequest until its delegate has heard how it ended.
class AssetDownload : public std::enable_shared_from_this<AssetDownload> {
public:
    // Unique in the library and stable across launches.
    std::string const& identifier() const { return m_identifier; }
    net::URLRequest const& URLRequest() const { return m_request; }
    std::shared_ptr<NewsstandIssue> issue() const;

    core::Value userInfo() const;
    void setUserInfo(core::Value userInfo);

    // The answer of the last hop, once one came; an HTTP error status is an
    // answer, and the download still finishes with its body.
    std::shared_ptr<net::HTTPURLResponse const> response() const;

    // Starts the download, or after a relaunch reconnects to it: an end that
    // came while nobody listened is delivered now. The delegate is held until
    // it has heard the end.
    void downloadWithDelegate(std::shared_ptr<AssetDownloadDelegate> delegate);

    AssetDownload(std::weak_ptr<NewsstandLibrary> library, std::weak_ptr<NewsstandIssue> issue, std::string identifier,
        net::URLRequest request);

private:
    friend class NewsstandLibrary;

    enum class State { Waiting, Running, Finished, Failed };

    std::weak_ptr<NewsstandLibrary> const m_library;
    std::weak_ptr<NewsstandIssue> const m_issue;
    std::string const m_identifier;
    net::URLRequest const m_request;

    // Everything below is guarded by the library's mutex.
    core::Value m_userInfo;
    State m_state { State::Waiting };
    std::shared_ptr<net::HTTPURLResponse const> m_response;
    std::optional<core::Error> m_error;
    std::shared_ptr<AssetDownloadDelegate> m_delegate;
    bool m_finishedInThisProcess { false };
};

}
