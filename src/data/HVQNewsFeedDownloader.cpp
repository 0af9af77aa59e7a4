/*
 * Turns a batch of feed requests into network items, sends them through the client and pairs the
 * answers with the requests behind them. Pairing tries the URL asked for, then the answer's own
 * URL. With background downloads on, the batch is also recorded through a serial queue in a map
 * that is archived to the user defaults when it changes; one factory reads that archive back, the
 * other removes it. Separately, updateFeedsBaseURL chooses the stored feed base, from the router
 * or from the locator. Instances must be owned by a shared_ptr, because queued work holds them
 * through weak_from_this.
 */
#include "data/HVQNewsFeedDownloader.h"

#include "config/HVQDefaults.h"
#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "model/HVQSection.h"
#include "parsing/HVQNewsFeedRequestSerializer.h"

#include "platform/core/KeyedArchiver.h"
#include "platform/core/KeyedUnarchiver.h"
#include "platform/core/Log.h"
#include "platform/core/Strings.h"
#include "platform/core/UserDefaults.h"
#include "platform/net/URLSession.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace {

// The archive holds two parallel lists, requests under this key and their URL strings under the
// next. Renaming either makes lists already stored unreadable.
inline constexpr std::string_view requestsArchiveKey = "root";
inline constexpr std::string_view URLStringsArchiveKey = "HVQNewsFeedDownloaderRequestURLStrings";

std::string lowercased(std::string text)
{
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for bytes above 127.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string trimmed(std::string_view text)
{
    auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return std::string(text);
}

// Searches from the start after each removal, so a ".gz" formed by joining the remains goes too:
// "news.json.gz" becomes "news.json", and ".g.gzz" becomes empty.
std::string withoutGz(std::string text)
{
    for (auto at = text.find(".gz"); at != std::string::npos; at = text.find(".gz"))
        text.erase(at, 3);
    return text;
}

core::Result<std::string> archive(HVQNewsFeedDownloader::RequestMap const& requests)
{
    std::vector<std::string> keys;
    std::vector<std::shared_ptr<HVQNewsFeedRequest>> values;
    for (auto const& [key, request] : requests) {
        // A null request is left out of both lists, which keeps key and value at the same index.
        if (!request)
            continue;
        keys.push_back(key);
        values.push_back(request);
    }
    core::KeyedArchiver archiver;
    archiver.encodeObjects(requestsArchiveKey, values);
    archiver.encodeStrings(URLStringsArchiveKey, keys);
    return archiver.finishEncoding();
}

std::optional<HVQNewsFeedDownloader::RequestMap> unarchive(std::string_view bytes)
{
    auto unarchiver = core::KeyedUnarchiver::make(bytes);
    if (!unarchiver)
        return std::nullopt;
    auto keys = (*unarchiver)->decodeStrings(URLStringsArchiveKey);
    auto values = (*unarchiver)->decodeObjects<HVQNewsFeedRequest>(requestsArchiveKey);
    // Entries are paired by index, so lists of different length could tie a URL to the wrong
    // request; the whole archive is rejected instead.
    if (keys.size() != values.size())
        return std::nullopt;
    HVQNewsFeedDownloader::RequestMap requests;
    for (std::size_t i = 0; i < keys.size(); ++i)
        requests[keys[i]] = values[i];
    return requests;
}

// Maps iterate in key order, so comparing them pair by pair is enough, and the size test keeps
// std::equal within b. Requests compare by pointer: a new object with the same content counts as a
// change.
bool sameRequests(HVQNewsFeedDownloader::RequestMap const& a, HVQNewsFeedDownloader::RequestMap const& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](auto const& x, auto const& y) {
        return x.first == y.first && x.second == y.second;
    });
}

}

std::shared_ptr<HVQNewsFeedDownloader> HVQNewsFeedDownloader::feedDownloaderWithNetworkClient(
    std::shared_ptr<HVQNetworkClient> client)
{
    auto downloader = std::make_shared<HVQNewsFeedDownloader>(std::move(client), false);
    // Otherwise a list left by an earlier background downloader would be read back by the next
    // one.
    core::UserDefaults::standard().remove(HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey);
    return downloader;
}

std::shared_ptr<HVQNewsFeedDownloader> HVQNewsFeedDownloader::backgroundFeedDownloaderWithNetworkClient(
    std::shared_ptr<HVQNetworkClient> client)
{
    // Construction has to come before unarchive, since the constructor registers the request class
    // with the archiver.
    auto downloader = std::make_shared<HVQNewsFeedDownloader>(std::move(client), true);
    if (auto data = core::UserDefaults::standard().dataForKey(HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey)) {
        auto requests = unarchive(std::string_view(reinterpret_cast<char const*>(data->data()), data->size()));
        // The new downloader's map is empty, so a restored list with entries counts as a change
        // and is written to the defaults again here.
        if (requests)
            downloader->setBackgroundFeedRequests(std::move(*requests));
        else
            // The answers of those requests will find no section; they are fetched again on the next update.
            core::log::error("feed downloader: the pending background requests could not be read; dropped");
    }
    return downloader;
}

HVQNewsFeedDownloader::HVQNewsFeedDownloader(std::shared_ptr<HVQNetworkClient> client, bool supportsBackgroundDownloads)
    : m_networkClient(std::move(client))
    , m_supportsBackgroundDownloads(supportsBackgroundDownloads)
    , m_queue(core::OperationQueue::make("HVQNewsFeedDownloader"))
{
    HVQNewsFeedRequest::registerArchiveClass();
    // Recording a request copies the map, changes the copy and sets it back, with the lock
    // released in between. Two such operations at once would lose entries, so the queue must stay
    // serial.
    m_queue->setMaxConcurrentOperationCount(1);
}

void HVQNewsFeedDownloader::downloadSections(
    Requests const& requests, SectionDownloaded sectionDownloaded, Completion completion)
{
    // This only queues the recording; the requests may be sent before the list is stored.
    addBackgroundRequestsToBackgroundQueue(requests);
    auto items = networkRequestItemsFromFeedRequests(requests);
    // One list for the whole batch, shared by every answer's match: a copy
    // per answer made memory grow with the square of the batch.
    struct Batch {
        Requests requests;
        // The URL each request was sent to, before any redirect, to its request.
        std::unordered_map<std::string, std::shared_ptr<HVQNewsFeedRequest>> byRequestedURL;
    };
    auto batch = std::make_shared<Batch>();
    batch->requests = requests;
    for (auto const& request : requests) {
        // Requests without a URL are left out, as they are from the items. When two share a URL,
        // emplace keeps the first.
        if (auto URL = request ? request->URL() : std::nullopt)
            batch->byRequestedURL.emplace(URL->absoluteString(), request);
    }
    std::weak_ptr<HVQNewsFeedDownloader> weakSelf = weak_from_this();
    // Both handlers below carry a copy of this closure, and the copies share one batch. If both
    // blocks are given, an answer is matched twice and each block gets its own
    // HVQNewsFeedResponse. The weak pointer lets the downloader go while answers are pending; they
    // are still delivered, without an original request.
    auto match = [weakSelf, batch = std::shared_ptr<Batch const>(batch)](HVQNetworkResponse const& networkResponse) {
        auto response = std::make_shared<HVQNewsFeedResponse>(networkResponse);
        // Once the downloader is gone, answers belong to no request.
        if (!weakSelf.lock())
            return response;
        // By what was asked for: a redirected answer carries another URL.
        std::shared_ptr<HVQNewsFeedRequest> request;
        if (auto const& asked = networkResponse.requestURL()) {
            if (auto found = batch->byRequestedURL.find(asked->absoluteString()); found != batch->byRequestedURL.end())
                request = found->second;
        }
        // Reached when the answer carries no request URL or one this batch did not record. If this
        // finds nothing either, the original request is set to null.
        if (!request)
            request = originalFeedRequestForNetworkResponse(networkResponse, batch->requests);
        response->setOriginalRequest(std::move(request));
        return response;
    };
    HVQNetworkClient::ResponseHandler itemHandler;
    if (sectionDownloaded) {
        itemHandler = [match, sectionDownloaded = std::move(sectionDownloaded)](
                          std::shared_ptr<HVQNetworkResponse const> const& response) {
            if (response)
                sectionDownloaded(match(*response));
        };
    }
    // Without a completion the client keeps no answer once its handler is done.
    HVQNetworkClient::CompletionHandler completionHandler;
    if (completion) {
        completionHandler = [match, completion = std::move(completion)](
                                std::vector<std::shared_ptr<HVQNetworkResponse const>> const& networkResponses,
                                core::Error const* error) {
            Responses responses;
            for (auto const& response : networkResponses) {
                // Null answers are dropped, so completion may get fewer responses than there were
                // requests and must not pair them by index.
                if (response)
                    responses.push_back(match(*response));
            }
            completion(responses, error);
        };
    }
    m_networkClient->enqueueRequestItems(items, std::move(itemHandler), std::move(completionHandler));
}

void HVQNewsFeedDownloader::downloadSection(
    std::shared_ptr<HVQNewsFeedRequest> const& request, SectionDownloaded completion)
{
    if (!request || !completion)
        return;
    // A batch of one goes out at high priority. Only the completion is passed, so the block runs
    // once the batch has ended, and with null if no answer came.
    downloadSections(
        { request }, {}, [request, completion = std::move(completion)](Responses const& responses, core::Error const*) {
            auto response = responses.empty() ? nullptr : responses.front();
            // Only one request was sent, so the answer belongs to it even where matching by URL
            // found nothing.
            if (response)
                response->setOriginalRequest(request);
            completion(response);
        });
}

void HVQNewsFeedDownloader::addBackgroundRequestsToBackgroundQueue(Requests const& requests)
{
    if (!m_supportsBackgroundDownloads)
        return;
    std::weak_ptr<HVQNewsFeedDownloader> weakSelf = weak_from_this();
    m_queue->addOperation([weakSelf, requests] {
        for (auto const& request : requests) {
            // Locked anew for each request, so a waiting operation does not keep the downloader
            // alive; once it is gone, the rest of the batch goes unrecorded.
            auto self = weakSelf.lock();
            if (!self)
                return;
            auto URL = request ? request->URL() : std::nullopt;
            if (!URL)
                continue;
            auto list = self->backgroundFeedRequests();
            // A later request for the same URL replaces the earlier one. Each changed entry is
            // archived separately, so a batch of five new URLs writes the defaults five times.
            list[URL->absoluteString()] = request;
            self->setBackgroundFeedRequests(std::move(list));
        }
    });
}

HVQNewsFeedDownloader::RequestMap HVQNewsFeedDownloader::backgroundFeedRequests() const
{
    std::lock_guard lock(m_mutex);
    return m_backgroundFeedRequests;
}

void HVQNewsFeedDownloader::setBackgroundFeedRequests(RequestMap requests)
{
    // Held until the defaults are written, so that the stored lists follow the order of the
    // changes in memory. The mutex is not recursive: nothing called from here may use the other
    // accessors of the map.
    std::lock_guard lock(m_mutex);
    if (sameRequests(requests, m_backgroundFeedRequests))
        return;
    m_backgroundFeedRequests = std::move(requests);
    auto bytes = archive(m_backgroundFeedRequests);
    // The map in memory has already changed at this point, while the defaults keep their earlier
    // bytes.
    if (!bytes) {
        core::log::error("feed downloader: the pending background requests could not be archived: {}",
            bytes.error().localizedDescription());
        return;
    }
    auto& defaults = core::UserDefaults::standard();
    defaults.set(
        HVQNewsFeedDownloaderBackgroundFeedRequestsDefaultsKey, core::Value(core::Data(bytes->begin(), bytes->end())));
    defaults.synchronize();
}

// Entries already recorded stay in the map and in the defaults, and requests handed to the client
// are not touched.
void HVQNewsFeedDownloader::cancelAllBackgroundFeedRequests() { m_queue->cancelAllOperations(); }

bool HVQNewsFeedDownloader::hasBackgroundFeedRequests() const
{
    std::lock_guard lock(m_mutex);
    return !m_backgroundFeedRequests.empty();
}

bool HVQNewsFeedDownloader::shouldLocateFeed()
{
    return HVQNewsRouter::kestovaEnvironment() == HVQNewsRouter::KestovaProduction && !HVQRouter::hasCustomFeed()
        && !HVQNewsRouter::willLoadKestovaSnapshot();
}

void HVQNewsFeedDownloader::storeFeedBaseURL(std::string const& URL) { HVQDefaults::saveFeedBaseURL(URL); }

void HVQNewsFeedDownloader::updateFeedsBaseURL(std::function<void(bool changed)> completion)
{
    if (!shouldLocateFeed()) {
        std::string feeds = HVQNewsRouter::feedsURLString();
        auto stored = HVQDefaults::feedBaseURL();
        // Having no stored base counts as a change, here and in the locator's answer below.
        bool changed = !stored || *stored != feeds;
        if (changed)
            storeFeedBaseURL(feeds);
        if (completion)
            completion(changed);
        return;
    }
    auto locator = core::URL::parse(HVQRouter::feedsLocatorString());
    // Takes the locator's answer; status 0 means there was none. It captures the completion but
    // not the downloader, so it can run after the downloader is gone.
    auto finish = [completion](std::optional<std::string> const& data, int status) {
        auto before = HVQDefaults::feedBaseURL();
        if (status == 200) {
            std::string text = data ? trimmed(*data) : std::string();
            // A blank body, or one such as an HTML page, is passed over without a log entry and
            // the stored base stays. The prefix is only a coarse filter; isAllowedFeedBaseURL
            // decides.
            if (!text.empty() && text.starts_with("http")) {
                if (isAllowedFeedBaseURL(text))
                    storeFeedBaseURL(text);
                else
                    core::log::error("feed locator: refused feed base {}; the stored base stays", text);
            }
        } else {
            // Any other status, such as 404 or 0, puts the router's own URL in place of whatever
            // was stored.
            storeFeedBaseURL(HVQNewsRouter::feedsURLString());
        }
        auto after = HVQDefaults::feedBaseURL();
        if (completion)
            completion(!before || before != after);
    };
    // With no usable locator the completion runs on the caller's thread, before this returns.
    if (!locator) {
        finish(std::nullopt, 0);
        return;
    }
    auto task = net::URLSession::shared()->dataTaskWithURL(*locator,
        [finish](std::optional<std::string> data, std::shared_ptr<net::HTTPURLResponse const> response,
            std::optional<core::Error>) { finish(data, response ? response->statusCode() : 0); });
    task->resume();
}

bool HVQNewsFeedDownloader::isAllowedFeedBaseURL(std::string_view URLString)
{
    auto URL = core::URL::parse(URLString);
    if (!URL)
        return false;
    std::string scheme = lowercased(URL->scheme());
    std::string host = lowercased(URL->host());
    // Must precede the comparisons below, where an empty host would equal the empty host of a
    // development URL.
    if (host.empty())
        return false;
    // Comes before the https test because this is the one way a plain http base can pass. Scheme
    // and host must both match, ignoring case; the path plays no part.
    if (auto const* development
        = core::UserDefaults::standard().objectForKey(HVQDefaultsFeedEditableBaseURLKey).asString();
        development && !development->empty()) {
        if (auto base = core::URL::parse(*development);
            base && lowercased(base->scheme()) == scheme && lowercased(base->host()) == host)
            return true;
    }
    if (scheme != "https")
        return false;
    // Hosts are compared whole: a subdomain of an environment's host does not pass unless it is
    // itself the host of one of the four.
    for (auto environment : { HVQNewsRouter::KestovaProduction, HVQNewsRouter::KestovaStaging,
             HVQNewsRouter::KestovaDevelopment, HVQNewsRouter::KestovaTestStaging }) {
        auto base = core::URL::parse(HVQNewsRouter::kestovaBaseURLString(environment));
        if (base && !base->host().empty() && lowercased(base->host()) == host)
            return true;
    }
    return false;
}

std::string HVQNewsFeedDownloader::latestFeedURL()
{
    return fmt::format("{}/{}", HVQNewsRouter::feedBaseURLString(), "latestfeed.json");
}

std::shared_ptr<HVQNetworkRequestItem> HVQNewsFeedDownloader::networkRequestItemForURL(core::URL const& URL) const
{
    HVQNewsFeedRequestSerializer serializer;
    return m_supportsBackgroundDownloads ? serializer.backgroundRequestItemForURL(URL)
                                         : serializer.requestItemForURL(URL);
}

std::vector<std::shared_ptr<HVQNetworkRequestItem>> HVQNewsFeedDownloader::networkRequestItemsFromFeedRequests(
    Requests const& requests) const
{
    std::vector<std::shared_ptr<HVQNetworkRequestItem>> items;
    for (auto const& request : requests) {
        auto URL = request ? request->URL() : std::nullopt;
        // Skipped requests leave no gap, so an item's index need not be its request's index;
        // answers are therefore matched by URL.
        if (!URL) {
            core::log::error(
                "feed downloader: no feed URL for {}", request ? request->description() : std::string("(null)"));
            continue;
        }
        auto item = networkRequestItemForURL(*URL);
        if (!item)
            continue;
        // The size counts the whole batch, skipped entries included: one valid request beside a
        // null one is not a lone request. A request without a section gets normal priority unless
        // it is alone.
        bool urgent = requests.size() == 1 || (request->section() && request->section()->isTopNewsForCurrentEdition());
        item->setPriority(urgent ? HVQNetworkRequestItem::highPriority : HVQNetworkRequestItem::normalPriority);
        items.push_back(std::move(item));
    }
    return items;
}

std::shared_ptr<HVQNewsFeedRequest> HVQNewsFeedDownloader::originalFeedRequestForNetworkResponse(
    HVQNetworkResponse const& response, Requests const& originalRequests)
{
    auto URL = response.URL();
    if (!URL)
        return nullptr;
    // The whole URL, not just its file name: a blog and a section may share a feed name.
    std::string answered = URL->absoluteString();
    std::string lastComponent = URL->lastPathComponent();
    // For a path ending in "a/news.json.gz" the last component is cut off and "news.json" put
    // back, giving "a/news.json"; a ".gz" in the directories stays. If the URL string does not end
    // in that component, as with a query after it, it is compared unchanged.
    if (lastComponent.ends_with(".gz") && answered.ends_with(lastComponent))
        answered = answered.substr(0, answered.size() - lastComponent.size()) + withoutGz(lastComponent);
    // Each request's URL is asked for again here, so it is compared as it stands now, not as it
    // was when sent.
    for (auto const& request : originalRequests) {
        auto requested = request ? request->URL() : std::nullopt;
        if (requested && requested->absoluteString() == answered)
            return request;
    }
    return nullptr;
}
