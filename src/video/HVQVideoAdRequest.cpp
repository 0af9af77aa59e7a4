/*
 * Builds the GET request for one pre-roll ad, sends it and turns the JSON answer into a response
 * object. The request's values become three parameter maps, which are escaped and joined into one
 * query behind the server's origin. The provider starts on the caller's thread, where it reads the
 * screen width, then moves to a queue of its own; there the answer is parsed and the VAST
 * addresses in it are resolved with blocking fetches. A failed ad request ends as an empty
 * response on the completion queue, without its error.
 */
#include "video/HVQVideoAdRequest.h"

#include "video/HVQSmartAdResponse.h"
#include "video/HVQVast.h"

#include "config/HVQNewsRouter.h"
#include "config/HVQRouter.h"
#include "foundation/StringAdditions.h"
#include "model/HVQVideoAsset.h"
#include "network/HVQNetworkClient.h"
#include "network/HVQNetworkRequestItem.h"
#include "network/HVQNetworkResponse.h"
#include "network/HVQRequestItemSerializer.h"

#include "platform/core/Bundle.h"
#include "platform/core/CharacterSet.h"
#include "platform/core/OperationQueue.h"
#include "platform/core/PercentEncoding.h"
#include "platform/core/Random.h"
#include "platform/net/URLResponse.h"
#include "platform/ui/Device.h"
#include "platform/ui/Screen.h"

#include <fmt/format.h>

#include <future>

namespace {

// A request's environment number is the index into the table below, 0 for production and 1 for
// test. serverOrigin checks the same range by itself, so a further row also needs a change there
// and an endpoint name.
struct Environment {
    char const* networkID;
    char const* profile;
};

// The publisher's ad-server account: production, then test.
constexpr Environment environments[] = {
    { "169843", "hovaquin_tablet_live" },
    { "42015", "hovaquin_tablet_test" },
};

// Seconds a request to the ad server or a VAST host may take; the content
// waits for the answer.
constexpr double adRequestTimeout = 8;

std::string lowercase(std::string text)
{
    // The cast matters in both case helpers: std::tolower and std::toupper are undefined for a
    // negative char, which is what a byte above 127 is where char is signed.
    for (auto& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string uppercase(std::string text)
{
    for (auto& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string durationText(double seconds) { return fmt::format("{}", seconds); }

// The search for the path starts three characters past the scheme, so the slashes of "://" aren't
// taken for its beginning. A URL without a path comes back whole; one without a scheme gives an
// empty string, which serverOrigin takes as no origin.
std::string originOf(std::string const& url)
{
    auto scheme = url.find("://");
    if (scheme == std::string::npos)
        return {};
    auto path = url.find('/', scheme + 3);
    return path == std::string::npos ? url : url.substr(0, path);
}

// Keys whose values come from the reader, the asset or the bundle.
bool isOutsideValue(std::string const& key) { return key == "caid" || key == "vclr" || key == "csid"; }

std::shared_ptr<HVQNetworkRequestItem> getItem(std::string const& url)
{
    auto serializer = HVQHTTPRequestItemSerializer::serializer();
    // The limit is set on a single request, so an ad request followed by several wrapper fetches
    // can take longer than this in total.
    serializer->setTimeoutInterval(adRequestTimeout);
    auto item = serializer->requestItemWithMethod("GET", url, core::Value());
    return item ? item.value() : nullptr;
}

// Blocks the calling thread, which is never the main one, until the client answers.
HVQVastHandler::FetchResult fetchSynchronously(std::shared_ptr<HVQNetworkClient> const& client, std::string const& url)
{
    auto item = getItem(url);
    if (!client || !item)
        return {};
    // The promise is shared because a std::promise can't be copied, while the std::function that
    // may hold the callback needs a copyable callable.
    auto promise = std::make_shared<std::promise<HVQVastHandler::FetchResult>>();
    auto future = promise->get_future();
    client->enqueueRequest(item, [promise](std::shared_ptr<HVQNetworkResponse const> const& response) {
        HVQVastHandler::FetchResult result;
        // The status is kept even when the response carries an error; the body is set only without
        // an error and when the response object holds bytes.
        if (response && response->URLResponse())
            result.status = response->URLResponse()->statusCode();
        if (response && !response->error()) {
            if (auto const* data = response->responseObject().asData())
                result.body = std::string(data->begin(), data->end());
        }
        // Each path through the callback must reach this line once: without it the waiting thread
        // would stay blocked in get(), and a second call would throw.
        promise->set_value(std::move(result));
    });
    return future.get();
}

}

// MARK: - Request

HVQVideoAdRequest::HVQVideoAdRequest(HVQVideoAsset const& asset, unsigned playContext, unsigned environment,
    std::string adUnit, std::optional<double> videoDuration, std::string videoSource)
    : m_assetID(asset.videoID())
    , m_playContext(playContext)
    , m_environment(environment)
    , m_adUnit(std::move(adUnit))
    , m_videoDuration(videoDuration)
    , m_videoSource(std::move(videoSource))
{
}

unsigned HVQVideoAdRequest::deviceType() const
{
    return ui::Device::current().userInterfaceIdiom() == ui::UserInterfaceIdiom::Pad ? 1 : 0;
}

// Joins device, source and context with underscores. On a tablet, source "Top News" with context 1
// gives "ipad_TopNews_article"; on a phone, an empty source with context 2 gives
// "iphone_playlist". A context of 3 or more has no name, so the text then ends in the underscore.
std::string HVQVideoAdRequest::sectionID() const
{
    std::string id = deviceType() == 1 ? "ipad" : "iphone";
    if (!m_videoSource.empty())
        id += "_" + stripCharactersInSet(m_videoSource, core::CharacterSet::alphanumeric().inverted());
    static constexpr char const* contexts[] = { "sectionFront", "article", "playlist" };
    id += "_" + (m_playContext < 3 ? lowercase(contexts[m_playContext]) : std::string());
    return id;
}

// MARK: - API client

std::optional<std::string> HVQFreewheelAPIClient::serverOrigin(unsigned environment)
{
    // Tested before the development feed, so an environment above 1 has no origin even while that
    // feed is set.
    if (environment > 1)
        return std::nullopt;
    if (HVQRouter::customFeedIdentifier() == HVQDevFeed) {
        // A feed base URL without a scheme yields no origin here, and the environment's own
        // endpoint is used instead.
        auto origin = originOf(HVQNewsRouter::feedBaseURLString());
        if (!origin.empty())
            return origin;
    }
    auto endpoint = HVQRouter::endpoint("videoAdServer", environment == 1 ? "test" : "production");
    if (endpoint.empty())
        return std::nullopt;
    return endpoint;
}

std::optional<std::string> HVQFreewheelAPIClient::networkIDForAdRequest(HVQVideoAdRequest const& request)
{
    // An environment outside the table gives no value instead of a read past its end, and the
    // caller then leaves the parameter out of the query.
    if (request.environment() >= std::size(environments))
        return std::nullopt;
    return std::string(environments[request.environment()].networkID);
}

std::optional<std::string> HVQFreewheelAPIClient::profileValueForAdRequest(HVQVideoAdRequest const& request)
{
    if (request.environment() >= std::size(environments))
        return std::nullopt;
    auto const& environment = environments[request.environment()];
    // Environment 0 gives "169843:hovaquin_tablet_live"; the number before the colon is the same
    // one that goes out as nw.
    return fmt::format("{}:{}", environment.networkID, environment.profile);
}

std::string HVQFreewheelAPIClient::pageViewRandomValue()
{
    // The number lies from 0 to 9,999,999 and is written without leading zeros. The page view and
    // the player each draw their own, so the two values of one request are independent.
    return std::to_string(core::Random::uniformBelow(10'000'000));
}

std::string HVQFreewheelAPIClient::videoPlayerRandomValue()
{
    return std::to_string(core::Random::uniformBelow(10'000'000));
}

std::string HVQFreewheelAPIClient::platformValue()
{
    auto& bundle = core::Bundle::main();
    // The name and version come from the bundle and may hold spaces or separators, which is why
    // vclr is among the keys that are escaped whole.
    return fmt::format("iOS-{}-{}", bundle.objectForInfoDictionaryKey(core::BundleNameKey).stringView(),
        bundle.objectForInfoDictionaryKey(core::BundleShortVersionStringKey).stringView());
}

HVQFreewheelAPIClient::Parameters HVQFreewheelAPIClient::queryGlobalParametersDictionaryFromAdRequest(
    HVQVideoAdRequest const& request)
{
    Parameters parameters;
    if (auto nw = networkIDForAdRequest(request))
        parameters["nw"] = *nw;
    if (auto profile = profileValueForAdRequest(request))
        parameters["prof"] = *profile;
    parameters["resp"] = "json";
    parameters["csid"] = request.sectionID();
    parameters["caid"] = request.assetID();
    parameters["pvrn"] = pageViewRandomValue();
    parameters["vprn"] = videoPlayerRandomValue();
    parameters["mode"] = "on-demand";
    parameters["vdty"] = "exact";
    // With no known duration both keys are left out, so the server isn't told a length of zero.
    // When it is known, both carry the same text.
    if (request.videoDuration()) {
        parameters["vdur"] = durationText(*request.videoDuration());
        parameters["vrdu"] = durationText(*request.videoDuration());
    }
    parameters["flag"] = "+amcb+slcb+sltp+emcr+aeti+vicb";
    parameters["metr"] = "2047";
    parameters["vclr"] = platformValue();
    return parameters;
}

HVQFreewheelAPIClient::Parameters HVQFreewheelAPIClient::queryKeyValuesParametersDictionaryFromAdRequest(
    HVQVideoAdRequest const&)
{
    // There are no key-values to send; the empty map still produces an empty section, which keeps
    // the slot section in third place.
    return {};
}

HVQFreewheelAPIClient::Parameters HVQFreewheelAPIClient::querySlotParametersDictionaryFromAdRequest(
    HVQVideoAdRequest const& request)
{
    // The ad unit goes out twice, in capitals as tpcl and unchanged as slau: "Home/Pre" gives
    // "HOME/PRE" and "Home/Pre".
    return { { "slid", "preroll1" }, { "tpcl", uppercase(request.adUnit()) }, { "tpos", "0" }, { "ptgt", "a" },
        { "slau", request.adUnit() } };
}

std::string HVQFreewheelAPIClient::hack_queryStringWithParams(Parameters const& parameters)
{
    // The map iterates in key order, so equal parameters give equal text whatever order they were
    // set in: tpos "0" and slid "preroll1" become "slid=preroll1&tpos=0". An empty map gives an
    // empty string.
    std::string section;
    for (auto const& [key, value] : parameters) {
        if (!section.empty())
            section += '&';
        // The server reads "+" and ":" of the fixed values literally; an
        // outside value has every separator escaped.
        section += fmt::format("{}={}", core::escapeURIComponent(key),
            isOutsideValue(key) ? core::escapeURIComponent(value) : core::escapeLegacy(value));
    }
    return section;
}

// Sections are told apart by position, so their order and the semicolons must stay even when one
// is empty. With no key-values, the result has the form "globals;;slot;".
std::string HVQFreewheelAPIClient::queryStringForAdRequest(HVQVideoAdRequest const& request)
{
    // Each section is escaped once, above; escaping the whole again would
    // turn every "%" into "%25" and the server would read the escapes as text.
    return fmt::format("{};{};{};", hack_queryStringWithParams(queryGlobalParametersDictionaryFromAdRequest(request)),
        hack_queryStringWithParams(queryKeyValuesParametersDictionaryFromAdRequest(request)),
        hack_queryStringWithParams(querySlotParametersDictionaryFromAdRequest(request)));
}

std::shared_ptr<HVQNetworkRequestItem> HVQFreewheelAPIClient::requestItemForAdRequest(HVQVideoAdRequest const& request)
{
    auto origin = serverOrigin(request.environment());
    // A null item stands for a request that can't be made; requestAdWithAdRequest turns it into
    // the "Invalid request." error.
    if (!origin)
        return nullptr;
    return getItem(fmt::format("{}{}?{}", *origin, adPath, queryStringForAdRequest(request)));
}

void HVQFreewheelAPIClient::requestAdWithAdRequest(HVQVideoAdRequest const& request,
    std::shared_ptr<HVQNetworkClient> const& networkClient, std::shared_ptr<core::OperationQueue> completionQueue,
    std::function<void(std::optional<std::string>, std::optional<core::Error>)> completion)
{
    // Without a completion or a queue to run it on, nobody could receive the answer, so nothing is
    // sent.
    if (!completion || !completionQueue)
        return;
    auto item = requestItemForAdRequest(request);
    if (!item || !networkClient) {
        // The failure goes through the queue as the answer does, so callers get their completion
        // in the same place either way.
        completionQueue->addOperation(
            [completion] { completion(std::nullopt, core::Error("HVQFreewheelAPIClient", 0, "Invalid request.")); });
        return;
    }
    networkClient->enqueueRequest(
        item, [completionQueue, completion](std::shared_ptr<HVQNetworkResponse const> const& response) {
            // Both values stay empty when the response has no error but holds no bytes either. A
            // caller must therefore test the body and not take a missing error for success.
            std::optional<std::string> body;
            std::optional<core::Error> error;
            if (!response || response->error()) {
                error = response && response->error() ? *response->error()
                                                      : core::Error("HVQFreewheelAPIClient", 0, "No response.");
            } else if (auto const* data = response->responseObject().asData()) {
                body = std::string(data->begin(), data->end());
            }
            completionQueue->addOperation(
                [completion, body = std::move(body), error = std::move(error)] { completion(body, error); });
        });
}

// MARK: - Provider

void HVQFreewheelAdProvider::adResponseForVideoAdRequest(HVQVideoAdRequest const& request,
    std::shared_ptr<HVQNetworkClient> const& networkClient, std::shared_ptr<core::OperationQueue> completionQueue,
    std::function<void(std::shared_ptr<HVQSmartAdResponse>)> completion)
{
    if (!completion || !completionQueue)
        return;
    double screenWidth = ui::Screen::main().bounds().size.width;
    // The blocking VAST fetches run on this queue and not on the completion queue, which may be
    // the main one. The operation captures it, as the ad request needs it for its own completion.
    auto queue = core::OperationQueue::make("com.hovaquin.video.adProvider");
    auto operation = core::BlockOperation::make(
        [request, networkClient, queue, completionQueue, completion, screenWidth] {
            HVQFreewheelAPIClient::requestAdWithAdRequest(request, networkClient, queue,
                [networkClient, completionQueue, completion, screenWidth](
                    std::optional<std::string> body, std::optional<core::Error>) {
                    // Stays null if the body is missing, empty or over the size limit; the error
                    // itself is dropped.
                    std::shared_ptr<HVQSmartAdResponse> response;
                    if (body && !body->empty() && body->size() <= maximumResponseBytes) {
                        // Holds its surroundings by reference, so it may only be called while the
                        // parser call below is running. Each address gets a new handler, since a
                        // handler's list of visited addresses belongs to one resolution.
                        auto resolve = [&](std::string const& url) {
                            HVQVastHandler handler(screenWidth,
                                [&](std::string const& address) { return fetchSynchronously(networkClient, address); });
                            return handler.videoFileFromVastAtURLString(url);
                        };
                        response = HVQSmartResponseParser::smartAdResponseFromJSONData(body, resolve);
                    }
                    // Reached with or without a response, so the caller, who is waiting to start
                    // the content, hears back after a failure too.
                    completionQueue->addOperation([completion, response] { completion(response); });
                });
        });
    operation->setQueuePriority(core::QueuePriority::Low);
    queue->addOperation(operation);
}
