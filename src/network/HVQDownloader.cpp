/*
 * Turns a list of items into one operation per non-null item plus a closing operation, and runs
 * them on the downloader's queue. Each download adds its response to a list made for that call and
 * then finishes. The closing operation depends on all the downloads, so it runs last and hands the
 * collected list to the completion. The session is made from the configuration or is the shared
 * one, and only one made here is ended by the destructor.
 */
#include "network/HVQDownloader.h"

#include "network/HVQURLRequestAdditions.h"

#include <algorithm>
#include <mutex>

HVQDownloadRequestItem::HVQDownloadRequestItem(core::URL url, std::int64_t priority)
    : m_url(std::move(url))
    , m_priority(priority)
{
}

HVQDownloadResponse::HVQDownloadResponse(net::URLRequest originalRequest, std::optional<std::string> data,
    std::shared_ptr<net::HTTPURLResponse const> URLResponse, std::optional<core::Error> error)
    : m_originalRequest(std::move(originalRequest))
    , m_data(std::move(data))
    , m_URLResponse(std::move(URLResponse))
    , m_error(std::move(error))
{
}

net::URLRequest HVQDownloadRequestSerializer::URLRequestForURL(core::URL const& url) const
{
    return HVQURLRequestWithURL(url);
}

std::shared_ptr<HVQDownloaderConfiguration> HVQDownloaderConfiguration::defaultDownloaderConfiguration()
{
    return std::make_shared<HVQDownloaderConfiguration>();
}

HVQDownloaderConfiguration::HVQDownloaderConfiguration()
    : m_requestSerializer(std::make_shared<HVQDownloadRequestSerializer>())
{
}

namespace {

// One download: finishes when its load has ended and been reported.
class DownloadOperation : public core::Operation {
public:
    DownloadOperation(std::shared_ptr<net::URLSession> session, net::URLRequest request,
        std::function<void(std::shared_ptr<HVQDownloadResponse const> const&)> report)
        : m_session(std::move(session))
        , m_request(std::move(request))
        , m_report(std::move(report))
    {
    }
    // main returns once the load has started, so the operation ends at finish() and not when main
    // returns.
    bool isAsynchronous() const override { return true; }
    void main() override
    {
        auto self = std::static_pointer_cast<DownloadOperation>(shared_from_this());
        m_session
            ->dataTaskWithRequest(m_request,
                [self](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
                    std::optional<core::Error> error) {
                    self->m_report(std::make_shared<HVQDownloadResponse>(
                        self->m_request, std::move(data), std::move(response), std::move(error)));
                    // Comes after the report: finishing releases the closing operation, which must
                    // find this response already in the list.
                    self->finish();
                })
            ->resume();
    }

private:
    std::shared_ptr<net::URLSession> m_session;
    net::URLRequest m_request;
    std::function<void(std::shared_ptr<HVQDownloadResponse const> const&)> m_report;
};

struct Batch {
    std::mutex mutex; // guards responses
    std::vector<std::shared_ptr<HVQDownloadResponse const>> responses;
};

}

HVQDownloader::HVQDownloader(HVQDownloaderConfiguration const& configuration)
    : m_configuration(configuration)
    , m_queue(core::OperationQueue::make("com.hovaquin.downloader"))
{
    // The configuration may hold a null serializer; filling in the default here lets
    // downloadRequests use it unchecked.
    if (!m_configuration.requestSerializer())
        m_configuration.setRequestSerializer(std::make_shared<HVQDownloadRequestSerializer>());
    if (m_configuration.sessionConfiguration()) {
        m_session = net::URLSession::make(*m_configuration.sessionConfiguration());
        // The shared session has other users, so the destructor may invalidate only a session made
        // here.
        m_ownsSession = true;
    } else {
        m_session = net::URLSession::shared();
    }
    m_queue->setMaxConcurrentOperationCount(maxConcurrentDownloads);
}

HVQDownloader::~HVQDownloader()
{
    if (m_ownsSession)
        m_session->finishTasksAndInvalidate();
}

void HVQDownloader::downloadRequests(std::vector<std::shared_ptr<HVQDownloadRequestItem>> const& items,
    ItemBlock downloadedItemBlock, Completion completion)
{
    auto batch = std::make_shared<Batch>();
    auto const serializer = m_configuration.requestSerializer();
    auto finalOperation = core::BlockOperation::make([batch, completion = std::move(completion)] {
        if (!completion)
            return;
        std::vector<std::shared_ptr<HVQDownloadResponse const>> responses;
        {
            // The list is copied under the lock and the completion called after it, so the
            // caller's code runs without the mutex held.
            std::lock_guard lock(batch->mutex);
            responses = batch->responses;
        }
        completion(responses, nullptr);
    });
    std::vector<std::shared_ptr<core::Operation>> operations;
    for (auto const& item : items) {
        // Null items are left out. If nothing remains, the closing operation has no dependency and
        // the completion gets an empty list.
        if (!item)
            continue;
        auto operation = std::make_shared<DownloadOperation>(
            m_session, serializer->URLRequestForURL(item->URL()), [batch, downloadedItemBlock](auto const& response) {
                {
                    // The lock ends before the item block runs, so a slow block does not hold up
                    // the reports of other downloads.
                    std::lock_guard lock(batch->mutex);
                    batch->responses.push_back(response);
                }
                if (downloadedItemBlock)
                    downloadedItemBlock(response);
            });
        // Priorities are held to -8 to 8: 100 becomes 8, -20 becomes -8 and 3 stays 3. The value
        // is read now, so a later setPriority on the item does not reach this operation.
        operation->setQueuePriority(
            static_cast<core::QueuePriority>(std::clamp<std::int64_t>(item->priority(), -8, 8)));
        finalOperation->addDependency(operation);
        operations.push_back(std::move(operation));
    }
    operations.push_back(finalOperation);
    m_queue->addOperations(operations, false);
}
